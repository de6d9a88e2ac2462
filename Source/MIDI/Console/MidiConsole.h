// The MIDI console window exists at most once; its rows and controls reach it through static forwarders that do
// nothing while it is closed.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidi;

class CMidiConsole {
public:
    explicit CMidiConsole(CMidi* midi = nullptr);
    virtual ~CMidiConsole();
    CMidiConsole(const CMidiConsole&) = delete;
    CMidiConsole& operator=(const CMidiConsole&) = delete;

    // A row's lock box was unchecked: the console's model is no longer locked as a whole.
    static void OnChannelUnlocked();

    static CMidiConsole* m_pInstance;

    CMidi* m_pMidi = nullptr;
    // The global lock box.
    CButton m_btnLock;
    bool m_bFollowActiveDocument = true;
};

} // namespace nv
