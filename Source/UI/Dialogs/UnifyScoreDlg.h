// What Zivad Erido makes uniform in the current part, typically after recognition: key signatures (judged by the
// topmost staff line or by the first measure), time signatures, clef signs (optionally parsing for changes) and
// the spacing (taken from the active line or the first one); and whether it is launched after recognition.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CUnifyScoreDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CUnifyScoreDlg)
public:
    static constexpr unsigned kTemplateId = 157;
    static constexpr int kIdUnifyKeys = 1040;
    static constexpr int kIdUnifyTimes = 1041;
    static constexpr int kIdUnifyClefs = 1042;
    static constexpr int kIdUnifySpacing = 1043;
    static constexpr int kIdKeysBase = 1056;
    static constexpr int kIdSpacingBase = 1058;
    static constexpr int kIdParseForChanges = 1158;
    static constexpr int kIdDontLaunch = 1182;

    explicit CUnifyScoreDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnBnClickedUnifyKeySignatures();
    virtual void OnBnClickedDontShowAfterRecog();
    // The key radios follow "Unify Key Signatures", the parse box "Unify Clef Signs", the spacing radios
    // "Unify System, Staff and Line Spacing".
    void EnableItems();

    int m_bDontLaunch = 0;
    // The options block the unify operation reads, in this order.
    int m_bUnifyKeys = 1;
    int m_bUnifyTimes = 0;
    int m_bUnifyClefs = 0;
    int m_bUnifySpacing = 0;
    int m_nKeysBase = 1;
    int m_nSpacingBase = 0;
    int m_bParseForChanges = 0;
};

} // namespace nv
