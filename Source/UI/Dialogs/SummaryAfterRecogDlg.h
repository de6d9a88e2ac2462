// The system report after recognition: how many systems were found on how many pages, the largest and the
// smallest system, the usual causes of wrongly joined or split systems, and three ways on. The caller fills the
// counts, runs it and acts on the end code (1 open the score, 3 the image editor, 4 the largest system, 2 nothing)
// and on the do-not-show choice.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CSummaryAfterRecogDlg : public CDialog {
    Q_OBJECT
    DECLARE_MESSAGE_MAP()
public:
    static constexpr unsigned kTemplateId = 281;
    static constexpr int kIdSummary = 1190;
    static constexpr int kIdAdvice = 1191;
    static constexpr int kIdDontShow = 1187;
    static constexpr int kEndImageEditor = 3;
    static constexpr int kEndSuperSystem = 4;

    explicit CSummaryAfterRecogDlg(CWnd* pParent = nullptr);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnImage();
    virtual void OnSystem();

    unsigned m_nSystems = 0;
    unsigned m_nPages = 0;
    unsigned m_nLargestParts = 0;
    unsigned m_nLargestCount = 0;
    unsigned m_nLargestPage = 0;
    unsigned m_nSmallestParts = 2147483647;
    unsigned m_nSmallestCount = 0;
    unsigned m_nSmallestPage = 0;
    int m_bDontShow = 0;
    CString m_strSummary;
    CString m_strAdvice;
};

} // namespace nv
