/*
 * Keeps the two pointers of a score–MIDI link in step when a link is made, replaced or dropped, or
 * when an end is destroyed. Linking may start from either side: the MIDI side stores its pointer
 * and hands over to the score side, which detaches an older partner and completes the pair.
 */
#include "Source/MIDI/SyncObject.h"

namespace nv {

CScoreSyncObject::~CScoreSyncObject() {
    // The link can be one-sided: the MIDI object may have been linked to another score object
    // since, and clearing its pointer unchecked would cut that newer link.
    if (m_pCorrespondingMidiObject && m_pCorrespondingMidiObject->m_pCorrespondingScoreObject == this)
        m_pCorrespondingMidiObject->m_pCorrespondingScoreObject = nullptr;
    m_pCorrespondingMidiObject = nullptr;
}

CMidiSyncObject* CScoreSyncObject::DetachCorrespondingMidiObject() {
    CMidiSyncObject* partner = m_pCorrespondingMidiObject;
    if (partner) {
        partner->m_pCorrespondingScoreObject = nullptr;
        m_pCorrespondingMidiObject = nullptr;
    }
    return partner;
}

void CScoreSyncObject::SetCorrespondingMidiObject(CMidiSyncObject* midi) {
    if (midi == m_pCorrespondingMidiObject)
        return;
    // The old partner's detach is virtual (a MIDI note does more than drop the pointers); it clears both sides.
    if (m_pCorrespondingMidiObject && midi)
        m_pCorrespondingMidiObject->DetachCorrespondingScoreObject();
    m_pCorrespondingMidiObject = midi;
    if (midi && midi->m_pCorrespondingScoreObject != this)
        midi->m_pCorrespondingScoreObject = this;
}

CMidiSyncObject::~CMidiSyncObject() {
    if (m_pCorrespondingScoreObject && m_pCorrespondingScoreObject->m_pCorrespondingMidiObject == this)
        m_pCorrespondingScoreObject->m_pCorrespondingMidiObject = nullptr;
    m_pCorrespondingScoreObject = nullptr;
}

void CMidiSyncObject::DetachCorrespondingScoreObject() {
    if (m_pCorrespondingScoreObject) {
        m_pCorrespondingScoreObject->m_pCorrespondingMidiObject = nullptr;
        m_pCorrespondingScoreObject = nullptr;
    }
}

void CMidiSyncObject::SetCorrespondingScoreObject(CScoreSyncObject* score) {
    if (score == m_pCorrespondingScoreObject)
        return;
    // Stored before the call below, which then finds this side already pointing at score and has
    // no need to write it.
    m_pCorrespondingScoreObject = score;
    if (score)
        score->SetCorrespondingMidiObject(this);
}

} // namespace nv
