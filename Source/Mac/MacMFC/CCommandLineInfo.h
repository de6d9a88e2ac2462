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

    // The framework's own parsing passes nothing on: arguments reach the fields only through the two below.
    virtual void ParseParam(const char*, bool, bool) {}
    void ParseParamFlag(const char*) {}
    // The first argument is the file; when printing to a printer the next ones name printer, driver and port.
    void ParseParamNotFlag(const char* pszParam) {
        const CString strParam = pszParam ? pszParam : "";
        if (m_strFileName.IsEmpty())
            m_strFileName = strParam;
        else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
            m_strPrinterName = strParam;
        else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
            m_strDriverName = strParam;
        else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
            m_strPortName = strParam;
    }
    // On the last argument: a new file with a name becomes an open; the splash shows unless embedded or
    // automated.
    void ParseLast(bool bLast) {
        if (!bLast)
            return;
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
            m_nShellCommand = FileOpen;
        m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
    }

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

} // namespace nv
