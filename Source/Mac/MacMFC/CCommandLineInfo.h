// What a shell command line asked the application to do: the command, whether the program runs embedded and
// the file it names.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CCommandLineInfo {
public:
    enum {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppRegister = 5,
        AppUnregister = 6,
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    int m_nShellCommand = FileNew;
    bool m_bRunEmbedded = false;
    CString m_strFileName;
};

} // namespace nv
