// Which notes of a chord an arpeggio covers, asked of the note, its stem and its vertical event.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

bool CNoteChunk::IsInArpeggio() const {
    const CVerticalEventChunk* event = m_pStem ? m_pStem->GetVerticalEvent() : nullptr;
    const CArpeggioChunk* arpeggio = event ? event->GetArpeggio() : nullptr;
    if (!arpeggio)
        return false;
    // A chain runs on to the staves it links to, so a linked side sets no limit.
    const bool belowTop = arpeggio->GetUpper() || m_nPitch <= arpeggio->GetTopPitch();
    const bool aboveBottom = arpeggio->GetLower() || m_nPitch >= arpeggio->GetBottomPitch();
    return belowTop && aboveBottom;
}

CNoteChunk* CStemChunk::GetTopArpeggioNote() const {
    // The notes stand in ascending pitch: the first covered one from the top is the highest.
    for (auto it = m_Notes.rbegin(); it != m_Notes.rend(); ++it)
        if ((*it)->IsInArpeggio())
            return *it;
    return nullptr;
}

CNoteChunk* CStemChunk::GetBottomArpeggioNote() const {
    for (CNoteChunk* note : m_Notes)
        if (note->IsInArpeggio())
            return note;
    return nullptr;
}

void CVerticalEventChunk::SetArpeggio(CArpeggioChunk* arpeggio) {
    m_pArpeggio = arpeggio;
}

void CVerticalEventChunk::RecalculateArpeggio() {
    // The covered notes are worked out when asked for (IsInArpeggio); what follows a change of the chord is the
    // MIDI arpeggio's note group.
    if (m_pArpeggio)
        m_pArpeggio->ReassociateMidi();
}

} // namespace nv
