// The small dialogs of turning a PDF file into page images and recognising them: the status window of a
// conversion, the question what to do with a page-image file that exists already, and a warning whose message and
// button texts the caller sets.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

// Tells the user which PDF file is being converted and where the pages go. It has no buttons.
class CPDFtoTIFFDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CPDFtoTIFFDlg)
public:
    static constexpr unsigned kTemplateId = 301;
    static constexpr int kIdPdfPath = 1185;
    static constexpr int kIdTiffPath = 1186;

    explicit CPDFtoTIFFDlg(CWnd* pParent = nullptr);
    ~CPDFtoTIFFDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strPdfPath;
    CString m_strTiffPath;
};

// The page-image file of a conversion exists: convert again (0) or use the file (1).
class CPdfToTiffFileExistDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CPdfToTiffFileExistDlg)
public:
    static constexpr unsigned kTemplateId = 302;
    static constexpr int kIdTiffPath = 1185;
    static constexpr int kIdChoice = 1179;
    static constexpr int kIdKeepFile = 1180;

    explicit CPdfToTiffFileExistDlg(CWnd* pParent = nullptr);
    ~CPdfToTiffFileExistDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strTiffPath;
    int m_nChoice = 0;
};

// A warning with the caller's message and button texts.
class CRecognitionWarningDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 359;
    static constexpr int kIdMessage = 2052;

    explicit CRecognitionWarningDlg(CWnd* pParent = nullptr);
    ~CRecognitionWarningDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strMessage;
    CString m_strOK;
    CString m_strCancel;
};

} // namespace nv
