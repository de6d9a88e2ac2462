/*
 * Owns a document's MIDI instruments through raw pointers, hands out their IDs and keeps their
 * channel assignment up to date. The solo and percussion pointers are aliases into the same list,
 * so whatever deletes an instrument must clear them too. Reassignment is lazy: instruments carry a
 * flag, and a channel lookup first runs the update, which sorts the list and passes the model to
 * the instrument manager if a flag was set. The creating lookup at the end builds on that path and
 * inserts an instrument only when no staff or existing channel supplies one.
 */
#include "Source/MIDI/InstrumentList.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <algorithm>
#include <map>
#include <vector>

namespace nv {

CInstrumentList::CInstrumentList(IScoreDocument* doc) : m_pDocument(doc) {}

// The list is emptied into a local before the deletes, so code reached from an instrument's
// destructor would find no half-destroyed entries here.
CInstrumentList::~CInstrumentList() {
    m_pSolo = nullptr;
    m_pPercussion = nullptr;
    std::list<CMidiInstrument*> instruments;
    instruments.swap(m_Instruments);
    for (CMidiInstrument* instrument : instruments)
        delete instrument;
}

unsigned CInstrumentList::NextID() {
    return m_pDocument ? m_pDocument->GetIDGenerator().GetNewID() : ++m_nOwnCounter;
}

CMidiInstrument* CInstrumentList::MakeInstrument() {
    auto* instrument = new CMidiInstrument(NextID(), this);
    m_Instruments.push_back(instrument);
    return instrument;
}

// Takes ownership. Null and instruments already in the list are ignored, which prevents a double
// delete later; an ID other than kNoID is kept as it is.
void CInstrumentList::AddInstrument(CMidiInstrument* instrument) {
    if (!instrument || Contains(instrument))
        return;
    instrument->m_pList = this;
    if (instrument->GetID() == CMidiInstrument::kNoID)
        instrument->SetID(NextID());
    m_Instruments.push_back(instrument);
}

// The argument is only compared until it is found, so a pointer that is not in the list is never
// deleted.
void CInstrumentList::DeleteInstrument(CMidiInstrument* instrument) {
    const auto it = std::find(m_Instruments.begin(), m_Instruments.end(), instrument);
    if (it == m_Instruments.end())
        return;
    m_Instruments.erase(it);
    if (m_pSolo == instrument)
        m_pSolo = nullptr;
    if (m_pPercussion == instrument)
        m_pPercussion = nullptr;
    delete instrument;
}

CMidiInstrument* CInstrumentList::GetInstrumentByID(unsigned id) const {
    for (CMidiInstrument* instrument : m_Instruments)
        if (instrument->GetID() == id)
            return instrument;
    return nullptr;
}

bool CInstrumentList::Contains(const CMidiInstrument* instrument) const {
    return std::find(m_Instruments.begin(), m_Instruments.end(), instrument) != m_Instruments.end();
}

// Created on first use, and again on the next call after DeleteInstrument has cleared the pointer.
CMidiInstrument* CInstrumentList::GetPercussionInstrument() {
    if (!m_pPercussion) {
        m_pPercussion = MakeInstrument();
        m_pPercussion->SetName(GetMFCString(IDS_PERCUSSION_INSTRUMENT));
        m_pPercussion->SetPercussion(true);
        m_pPercussion->SetBasicInstrument(0);
        m_pPercussion->SetTransposition(0);
    }
    return m_pPercussion;
}

// Null ends solo; an instrument of another list leaves the current solo unchanged.
void CInstrumentList::SetSoloInstrument(CMidiInstrument* instrument) {
    if (instrument && !Contains(instrument))
        return;
    m_pSolo = instrument;
}

// The update may sort the list, so don't call this while iterating m_Instruments. Its result is
// ignored: when it declines, the lookup uses the channels as they stand, and the first match in
// list order wins.
CMidiInstrument* CInstrumentList::GetInstrumentForChannel(unsigned char channel) {
    UpdateInstrumentAssignment();
    for (CMidiInstrument* instrument : m_Instruments)
        if (instrument->GetChannel() == channel)
            return instrument;
    return nullptr;
}

// True also means that nothing needed reassigning; false means no document, a realized instrument
// or no manager. Those exits come before the flags are cleared, so a pending request survives
// until a later call.
bool CInstrumentList::UpdateInstrumentAssignment() {
    if (!m_pDocument)
        return false;
    const IMidiInstrumentManager* existing = GetExistingMidiInstrumentManager();
    // While anything plays, channels stay where the engine has them.
    if (existing)
        for (CMidiInstrument* instrument : m_Instruments)
            if (existing->IsInstrumentRealized(instrument))
                return false;
    IMidiInstrumentManager* manager = GetMidiInstrumentManager();
    if (!manager)
        return false;
    bool reassign = false;
    for (CMidiInstrument* instrument : m_Instruments) {
        // Once one flag is found the others are no longer read, but each is still cleared.
        reassign = reassign || instrument->NeedsReassign();
        instrument->SetReassign(false);
    }
    if (!reassign)
        return true;
    Sort();
    CMidi* midi = GetMidi();
    return midi ? manager->AssignInstrumentsForMidi(midi) : true;
}

// Only marks the instruments; the work happens in the next UpdateInstrumentAssignment that gets
// past its early exits.
void CInstrumentList::ForceUpdateInstrumentAssignment() {
    for (CMidiInstrument* instrument : m_Instruments)
        instrument->SetReassign(true);
}

void CInstrumentList::Sort() {
    std::vector<CMidiInstrument*> sorted(m_Instruments.begin(), m_Instruments.end());
    // Stable, so instruments that compare equal keep their relative order.
    std::stable_sort(sorted.begin(), sorted.end(), MidiInstrumentComparer);
    m_Instruments.assign(sorted.begin(), sorted.end());
}

void CInstrumentList::InitInstrumentStates() {
    for (CMidiInstrument* instrument : m_Instruments)
        if (instrument->GetUseCount() != 0)
            instrument->InitInstrumentState();
}

void CInstrumentList::ResetInstrumentStates(long time) {
    std::map<const CMidiInstrument*, CMidiTrack*> trackOf;
    if (const CMidi* midi = GetMidi())
        for (int p = 0; p < midi->GetNumParts(); ++p) {
            const CMidiPart* part = midi->GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t) {
                CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
                // A later track overwrites an earlier one: an instrument with positive counts in
                // tracks 0 and 2 of a part is reset with track 2.
                for (const auto& [instrument, count] : track->GetInstrumentUsage())
                    if (count > 0)
                        trackOf[instrument] = track;
            }
        }
    for (CMidiInstrument* instrument : m_Instruments) {
        if (instrument->GetUseCount() <= 0)
            continue;
        const auto found = trackOf.find(instrument);
        // An instrument in use but found in no track is still reset, with a null track.
        CMidiTrack* track = found == trackOf.end() ? nullptr : found->second;
        instrument->ResetPan(track, time);
        instrument->ResetVolume(track, time);
        instrument->ResetCurrentInstrument(track, time);
    }
}

void CInstrumentList::AllPedalsOff() {
    for (CMidiInstrument* instrument : m_Instruments)
        instrument->AllPedalsOff();
}

int CInstrumentList::GetInstrumentSet() const {
    const CMidi* midi = GetMidi();
    const CScore* score = midi ? midi->GetCorrespondingScore() : nullptr;
    return score ? score->GetVoices().GetInstrumentSet() : 0;
}

void CInstrumentList::OpClearUnusedInstruments(CScoreOperator* op) {
    if (op)
        op->BeginOperation(0);
    // Iterates over a copy, so removals from m_Instruments during the loop cannot invalidate it.
    // The percussion instrument stays even when unused.
    const std::vector<CMidiInstrument*> instruments(m_Instruments.begin(), m_Instruments.end());
    for (CMidiInstrument* instrument : instruments)
        if (instrument->GetUseCount() == 0 && instrument != m_pPercussion)
            instrument->OpRemove(op);
    if (op)
        op->FinishOperation();
}

CMidiInstrument* CInstrumentList::OpGetInstrument(CScoreOperator* op, CMidiTrack* track, int voiceOrChannel,
                                                  int program, bool percussion) {
    // The number is a staff's instrument slot if the track has a staff, otherwise a channel. Both
    // are clamped, so -1 becomes 0 and too large a value becomes the last slot or channel. Program
    // and percussion matter only when a new instrument is inserted.
    const int value = std::max(voiceOrChannel, 0);
    if (CStaff* staff = track ? track->GetCorrespondingStaff() : nullptr)
        return staff->GetInstrument(std::min(value, CStaff::kInstrumentSlots - 1), nullptr);
    const auto channel = static_cast<unsigned char>(std::min(value, kLastChannel));
    if (CMidiInstrument* found = GetInstrumentForChannel(channel))
        return found;
    const IMidiInstrumentManager* manager = GetMidiInstrumentManager();
    // A negative default device counts as none and falls back to kDefaultDevice, as does a null
    // manager.
    const int device = manager && manager->GetDefaultDevice() >= 0 ? manager->GetDefaultDevice() : kDefaultDevice;
    CMidiInstrument* made = CMidiInstrument::OpInsert(op, GetMidi(), program, device, channel, percussion, true);
    if (made)
        made->SetTransposition(0);
    return made;
}

} // namespace nv
