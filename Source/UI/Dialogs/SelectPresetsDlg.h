// A notice on choosing instrument presets in the hosted sample player and on returning to General MIDI
// playback, with a "Don't show this window again" box whose answer the caller keeps.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CSelectPresetsDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CSelectPresetsDlg)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr unsigned kTemplateId = 374;
    static constexpr int kIdDontShowAgain = 1182;

    explicit CSelectPresetsDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // The box's state, taken at every click, so that Cancel still hands it back.
    virtual void OnBnClickedDontShowAfterRecog();

    int m_bDontShowAgain = 0;
};

} // namespace nv
