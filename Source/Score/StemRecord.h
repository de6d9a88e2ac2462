// The end of a stem's record, the same for stems of notes and of tablature notes: the counted ids of its notes,
// then the counted ids of its spanning symbols, of which a stem writes its beam alone. A list counts its ids in 16
// bits. And the rule by which a stem takes its notes back while its file is connected.
// Stem is the stem class (with load lists llNotes and llSpans), Note its note class.
#pragma once

#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/LongChunk.h"

#include <cstddef>
#include <cstdint>

namespace nv::stemrecord {

// The most ids a saved list can count.
constexpr size_t kMaxListedIDs = 0xFFFF;

// The note list, then (withSpans; a file old enough has none) the span list, into stem's load-time lists.
template <class Stem> void LoadMembers(CENFLoader& loader, Stem& stem, bool withSpans) {
    CScoreObject::IDLists& lists = stem.GetLoadIDLists();
    CLongChunkData::LoadCountedIDs(loader, lists[Stem::llNotes]);
    if (withSpans)
        CLongChunkData::LoadCountedIDs(loader, lists[Stem::llSpans]);
}

// The ids of notes, then the span list: the beam's id, or none. A note list longer than its count can name is the
// saver's error tooMany, and neither list is written.
template <class Notes>
void SaveMembers(CENFSaver& saver, const Notes& notes, const CScoreObject* beam, const char* tooMany) {
    if (notes.size() > kMaxListedIDs) {
        saver.SetError(tooMany);
        return;
    }
    WriteNumber(saver, static_cast<uint32_t>(notes.size()), 2);
    for (const auto* note : notes)
        WriteNumber(saver, note->GetID(), 4);
    WriteNumber(saver, beam ? 1 : 0, 2);
    if (beam)
        WriteNumber(saver, beam->GetID(), 4);
}

// Whether stem takes note, offered while the file is connected (null: an object of another class under the note's
// tag); holds(note) tells whether stem holds it already. A note is taken once, by the stem its own record names: a
// damaged file that lists it in two stems, or twice in one, would otherwise have it deleted twice.
template <class Stem, class Note, class Holds> bool TakesNote(const Stem& stem, Note* note, Holds holds) {
    return note && stem.IsOnList(Stem::llNotes, note->GetID()) && note->GetStemID_Load() == stem.GetID() &&
           !note->GetStem() && !holds(note);
}

// A stem that no vertical event of the load took is removed by the common rule (answered), after it let its notes
// go: they are objects of the same load, which the loader may still visit, so they are not deleted, and each
// detached one clears itself up in turn. A stem that was taken stays (false).
template <class Stem, class Notes> bool RemoveIfUntaken(Stem& stem, Notes& notes, CScoreObjectList* removed) {
    const auto* event = stem.GetVerticalEvent();
    if (event && event->FindStem(&stem) >= 0)
        return false;
    while (!notes.empty()) {
        notes.front()->SetParent(nullptr);
        notes.pop_front();
    }
    return stem.CDurationChunk::RemoveSelfIfInvalid(removed);
}

} // namespace nv::stemrecord
