#include "Source/MIDI/MidiInstrument.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/Score/Staff.h"
#include "Source/Score/Voices.h"

namespace nv {

namespace {

// The voice-table entry of the instrument's staff row, or null when none can be reached.
const tagVoice* FindTemplate(const CStaff* staff) {
    if (!staff)
        return nullptr;
    const CVoices* voices = staff->GetInstrumentTemplates();
    const int index = staff->GetTemplateIndex();
    if (!voices || index < 0 || index >= voices->GetCount())
        return nullptr;
    return &voices->GetVoice(index);
}

} // namespace

CMidiInstrument::CMidiInstrument() : CMidiObject(kNoID) {}

CMidiInstrument::CMidiInstrument(unsigned id, CInstrumentList* list) : CMidiObject(id), m_pList(list) {}

CMidiInstrument::~CMidiInstrument() {
    CStaff* staff = m_pStaff;
    m_pStaff = nullptr;
    if (staff && staff->GetInstrumentSlot(m_nVoice) == this)
        staff->SetInstrument(nullptr, m_nVoice);
}

CStaff* CMidiInstrument::GetCorrespondingScoreStaff(int* voice) const {
    if (voice)
        *voice = m_nVoice;
    return m_pStaff;
}

void CMidiInstrument::CopyInfoFrom(const CMidiInstrument* other) {
    if (!other || other == this)
        return;
    m_nProgram = other->m_nProgram;
    m_nChannel = other->m_nChannel;
    m_nDevice = other->m_nDevice;
    m_nTransposition = other->m_nTransposition;
    m_bLock = other->m_bLock;
    m_bPercussion = other->m_bPercussion;
}

void CMidiInstrument::SetCorrespondingScoreStaff(CStaff* staff, int voice) {
    if (staff == m_pStaff && voice == m_nVoice)
        return;
    m_pStaff = staff;
    m_nVoice = voice;
    if (staff)
        staff->SetInstrument(this, voice);
}

unsigned char CMidiInstrument::GetBasicInstrument() const {
    if (m_nProgram != kTemplateProgram)
        return m_nProgram;
    const tagVoice* voice = FindTemplate(m_pStaff);
    return voice ? static_cast<unsigned char>(voice->instrument) : 0;
}

void CMidiInstrument::SetTransposition(int transposition) {
    // The entry's own value is kept as "follow the entry", so that the row keeps following its voice table.
    const tagVoice* voice = FindTemplate(m_pStaff);
    m_nTransposition = voice && transposition == voice->transposition ? kTemplateTransposition : transposition;
}

int CMidiInstrument::GetTransposition() const {
    if (m_nTransposition != kTemplateTransposition)
        return m_nTransposition;
    const tagVoice* voice = FindTemplate(m_pStaff);
    return voice ? voice->transposition : 0;
}

void CMidiInstrument::SetPan(int pan) {
    m_nPan = pan;
    m_bPanSet = true;
}

void CMidiInstrument::SetVolume(int volume) {
    m_nVolume = volume;
    m_bVolumeSet = true;
}

void CMidiInstrument::SetName(const CString& name) {
    m_strName = name;
    if (m_pStaff && m_pStaff->GetName() != name)
        m_pStaff->SetNameDirect(name);
}

CString CMidiInstrument::GetName() const {
    return m_pStaff ? m_pStaff->GetName() : m_strName;
}

void CMidiInstrument::SetMute(bool mute) {
    m_bMute = mute;
    if (!m_pList)
        return;
    for (CMidiInstrument* other : m_pList->GetInstruments())
        if (IsSameDevChan(other))
            other->m_bMute = mute;
}

bool CMidiInstrument::GetMute() const {
    const CMidiInstrument* solo = m_pList ? m_pList->GetSoloInstrument() : nullptr;
    if (solo)
        return !solo->IsSameDevChan(this);
    return m_bMute;
}

void CMidiInstrument::SetSolo(bool solo) {
    if (!m_pList)
        return;
    if (solo)
        m_pList->SetSoloInstrument(this);
    else if (m_pList->GetSoloInstrument() && m_pList->GetSoloInstrument()->IsSameDevChan(this))
        m_pList->SetSoloInstrument(nullptr);
}

bool CMidiInstrument::GetSolo() const {
    const CMidiInstrument* solo = m_pList ? m_pList->GetSoloInstrument() : nullptr;
    return solo && solo->IsSameDevChan(this);
}

bool CMidiInstrument::IsSameDevChan(const CMidiInstrument* other) const {
    return !other || (other->m_nChannel == m_nChannel && other->m_nDevice == m_nDevice);
}

} // namespace nv
