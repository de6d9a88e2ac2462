#include "Source/Score/StemNotes.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

template <class TNote, class TList> void TStemNotes<TNote, TList>::Select() {
    CDurationChunk::Select();
    for (TNote* note : m_Notes)
        note->Select();
}

template <class TNote, class TList> void TStemNotes<TNote, TList>::Unselect() {
    CDurationChunk::Unselect();
    for (TNote* note : m_Notes)
        note->Unselect();
}

template <class TNote, class TList> void TStemNotes<TNote, TList>::ToCopy(bool on) {
    CDurationChunk::ToCopy(on);
    for (TNote* note : m_Notes)
        note->ToCopy(on);
}

template <class TNote, class TList> void TStemNotes<TNote, TList>::SaveSubChunks(CENFSaver& saver, bool selectedOnly) {
    CDurationChunk::SaveSubChunks(saver, selectedOnly);
    for (TNote* note : m_Notes)
        note->Save(saver, selectedOnly);
}

template <class TNote, class TList> void TStemNotes<TNote, TList>::AddToList(CScoreObjectList& list) {
    for (TNote* note : m_Notes)
        note->AddToList(list);
    CDurationChunk::AddToList(list);
}

template <class TNote, class TList> CChunk* TStemNotes<TNote, TList>::FindSubChunkByID(unsigned id) {
    return FindNoteWhere([id](const TNote* note) { return note->GetID() == id; });
}

template <class TNote, class TList> CNoteBaseChunk* TStemNotes<TNote, TList>::GetFirstNote() const {
    return m_Notes.empty() ? nullptr : m_Notes.front();
}

template <class TNote, class TList> CNoteBaseChunk* TStemNotes<TNote, TList>::GetLastNote() const {
    return m_Notes.empty() ? nullptr : m_Notes.back();
}

template <class TNote, class TList> CNoteBaseChunk* TStemNotes<TNote, TList>::GetNextNote(CNoteBaseChunk* note) const {
    if (!note)
        return GetFirstNote();
    auto it = std::find(m_Notes.begin(), m_Notes.end(), note);
    if (it == m_Notes.end() || ++it == m_Notes.end())
        return nullptr;
    return *it;
}

template <class TNote, class TList>
bool TStemNotes<TNote, TList>::MoveNoteBefore(CNoteBaseChunk* note, unsigned nextId) {
    const auto from = std::find(m_Notes.begin(), m_Notes.end(), note);
    if (from == m_Notes.end())
        return false;
    auto to = m_Notes.end();
    if (nextId != 0) {
        to = std::find_if(m_Notes.begin(), m_Notes.end(),
                          [&](const TNote* other) { return other->GetID() == nextId && other != note; });
        if (to == m_Notes.end())
            return false;
    }
    m_Notes.splice(to, m_Notes, from);
    return true;
}

template <class TNote, class TList> bool TStemNotes<TNote, TList>::AppendNote(CNoteBaseChunk* base, bool* appended) {
    *appended = false;
    auto* note = base && base->GetTag() == TNote::kTag ? dynamic_cast<TNote*>(base) : nullptr;
    if (!note)
        return false;
    // The note makes this stem its parent first, which calls back here.
    if (note->GetParent() != this)
        return note->InsertSelf(this);
    if (std::find(m_Notes.begin(), m_Notes.end(), note) == m_Notes.end()) {
        m_Notes.push_back(note);
        *appended = true;
    }
    return true;
}

template <class TNote, class TList>
CDurationChunk* TStemNotes<TNote, TList>::StemInSlot(CScoreOperator* op, CVerticalEventChunk* event, int slot) {
    CDurationChunk* present = event->GetStem(slot);
    if (!present || present->GetTag() != CRestChunk::kTag)
        return present;
    present->Remove(op, nullptr);
    return nullptr;
}

template <class TNote, class TList>
CChunk* TStemNotes<TNote, TList>::InsertNewStem(CScoreOperator* op, CVerticalEventChunk* event, int slot, unsigned tag,
                                                ENF_DURATION duration, unsigned id) {
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpStemIns(event, slot, tag, duration, id));
    } else {
        int voice = slot;
        COpStemIns::DoIt(event, voice, tag, duration, id);
    }
    return event->FindSubChunkByID(id);
}

template class TStemNotes<CNoteChunk, CNoteChunksStorageType>;
template class TStemNotes<CTabulatureNoteChunk>;

} // namespace nv
