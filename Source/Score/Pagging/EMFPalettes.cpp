#include "Source/Score/Pagging/EMFPalettes.h"

#include "Source/Mac/MacMFC/WinApi/Input.h"

namespace nv {

CEMFPalettes* CEMFPalettes::GetInstance() {
    static CEMFPalettes instance;
    return &instance;
}

unsigned char CEMFPalettes::GetCmdState(unsigned id) const {
    if (id < kFirstCommand || id > kLastCommand)
        return 0;
    return m_aCmdState[id - kFirstCommand];
}

void CEMFPalettes::SetCmdState(unsigned id, unsigned char state) {
    if (id >= kFirstCommand && id <= kLastCommand)
        m_aCmdState[id - kFirstCommand] = state;
}

unsigned CEMFPalettes::GetActiveCommand() const {
    for (unsigned i = 0; i < m_aCmdState.size(); ++i) {
        if ((m_aCmdState[i] & 0xA0) == 0xA0)
            return kFirstCommand + i;
    }
    return 0;
}

unsigned CEMFPalettes::IsCommandActive(unsigned first, unsigned last) const {
    for (unsigned id = first; id <= last; ++id) {
        if (GetCmdState(id) & 0x20)
            return id;
    }
    return 0;
}

bool CEMFPalettes::IsClusterToolOn() const {
    return (GetCmdState(kClusterCommand) & 0x60) == 0x60;
}

bool CEMFPalettes::IsActiveStaffLocked() const {
    if ((m_nMode & kStaffLock) && GetKeyState(VK_SHIFT) < 0)
        return true;
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

void CEMFPalettes::StoreState() {
    SavedState state;
    state.mode = m_nMode & kToolMask;
    for (unsigned i = 0; i < m_aCmdState.size(); ++i) {
        if (m_aCmdState[i] & 0x20)
            state.checked.push_back(kFirstCommand + i);
    }
    if (!state.checked.empty())
        m_saved.push_back(std::move(state));
}

void CEMFPalettes::RestoreState() {
    if (m_saved.empty())
        return;
    const SavedState state = std::move(m_saved.back());
    m_saved.pop_back();
    Flags(kToolMask, state.mode);
    for (unsigned id : state.checked)
        SetCmdState(id, static_cast<unsigned char>(GetCmdState(id) | 0x20));
}

void CEMFPalettes::StoreCurrentState() {
    m_current.emplace_back(m_nMode, m_aCmdState);
}

void CEMFPalettes::RestoreCurrentState() {
    if (m_current.empty())
        return;
    m_nMode = m_current.back().first;
    m_aCmdState = m_current.back().second;
    m_current.pop_back();
}

void CEMFPalettes::UncheckAll(int all) {
    for (unsigned char& state : m_aCmdState) {
        if (all || (state & 0x80))
            state = static_cast<unsigned char>(state & ~0x20);
    }
}

void CEMFPalettes::Reset() {
    m_nMode = 0;
    m_aCmdState.fill(0);
    m_saved.clear();
    m_current.clear();
}

} // namespace nv
