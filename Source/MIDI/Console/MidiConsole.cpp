#include "Source/MIDI/Console/MidiConsole.h"

#include "Source/MIDI/Midi.h"

namespace nv {

CMidiConsole* CMidiConsole::m_pInstance = nullptr;

CMidiConsole::CMidiConsole(CMidi* midi) : m_pMidi(midi) {
    m_pInstance = this;
}

CMidiConsole::~CMidiConsole() {
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void CMidiConsole::OnChannelUnlocked() {
    CMidiConsole* pConsole = m_pInstance;
    if (!pConsole || !pConsole->m_pMidi)
        return;
    pConsole->m_pMidi->SetGlobalLock(false);
    if (pConsole->m_btnLock.GetSafeHwnd())
        pConsole->m_btnLock.SetCheck(0);
}

} // namespace nv
