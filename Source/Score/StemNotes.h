// The notes a stem holds, kept once for both kinds of stem (CStemChunk's notes on a staff, CTabulatureStemChunk's
// notes on tablature lines): the list, and what every stem does to all its notes when it is selected, copied,
// listed, saved or searched. TNote is the kind's note class, TList the list that holds them (a std::list of
// TNote*, or a class derived from one).
//
// A new kind of stem derives from TStemNotes<CItsNote, ItsList> and adds an explicit instantiation at the end of
// StemNotes.cpp; it then writes only its own record, how a note joins or leaves it (InsertNote, RemoveNote,
// ConnectSelfTo) and how it is drawn. It deletes its notes in its own destructor.
#pragma once

#include "Source/Score/DurationChunk.h"
#include "Source/Score/StemRecord.h"

#include <algorithm>
#include <list>
#include <utility>

namespace nv {

template <class TNote, class TList = std::list<TNote*>> class TStemNotes : public CDurationChunk {
public:
    // --- CScoreObject / CChunk ---
    // Each also applies to every note.
    void Select() override;
    void Unselect() override;
    void ToCopy(bool on) override;
    // The notes' records, in list order.
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override;
    // Every note first, then the stem.
    void AddToList(CScoreObjectList& list) override;
    // At least one note.
    bool IsComplete() const override { return !m_Notes.empty(); }
    // The note with that id; null when none.
    CChunk* FindSubChunkByID(unsigned id) override;

    // --- CDurationChunk ---
    CNoteBaseChunk* GetFirstNote() const override;
    CNoteBaseChunk* GetLastNote() const override;
    // The note after note in the list (the first for null); null after the last or for a note not held.
    CNoteBaseChunk* GetNextNote(CNoteBaseChunk* note) const override;

protected:
    template <class... TArgs> explicit TStemNotes(TArgs&&... args) : CDurationChunk(std::forward<TArgs>(args)...) {}

    // InsertNote's common part: false for a note of another kind; a note that is not yet this stem's first makes
    // the stem its parent (which offers it here again) and answers for it. A note it holds stays where it is;
    // otherwise it is appended and *appended set.
    bool AppendNote(CNoteBaseChunk* note, bool* appended);
    // ConnectSelfTo's common part for an object under the note tag (note: it as the note class, or null): the
    // note joins, this stem its parent, when stemrecord::TakesNote says stem takes it. Answers whether it joined.
    template <class TStem> bool JoinLoadedNote(const TStem& stem, TNote* note) {
        const auto holds = [this](TNote* held) {
            return std::find(m_Notes.begin(), m_Notes.end(), held) != m_Notes.end();
        };
        if (!stemrecord::TakesNote(stem, note, holds))
            return false;
        m_Notes.push_back(note);
        note->SetParent(this);
        return true;
    }
    // Create's common part: what the slot of event holds when it is not a rest (a rest there is removed first),
    // else null.
    static CDurationChunk* StemInSlot(CScoreOperator* op, CVerticalEventChunk* event, int slot);
    // A new stem of the tag with the id into the slot: through the creation atom when op records, directly
    // otherwise. Answers what the event then holds under the id.
    static CChunk* InsertNewStem(CScoreOperator* op, CVerticalEventChunk* event, int slot, unsigned tag,
                                 ENF_DURATION duration, unsigned id);
    // Moves a held note before the other note with nextId (0: to the end); false, moving nothing, when the note
    // is not held or no other note has nextId.
    bool MoveNoteBefore(CNoteBaseChunk* note, unsigned nextId);
    // The first note that test accepts; null when none.
    template <class TTest> TNote* FindNoteWhere(TTest test) const {
        for (TNote* note : m_Notes)
            if (test(note))
                return note;
        return nullptr;
    }

    TList m_Notes; // owned
};

} // namespace nv
