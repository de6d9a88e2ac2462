// The start window: a frameless modal window with a drawn title bar and a grid of large buttons, each bound to
// one of the main commands. Pointing at a button describes it in the information line; clicking runs the command
// and closes the window. Only one is shown at a time, and it is known to the rest of the program so that opening
// a document can close it.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

class QEvent;

namespace nv {

class CTaskDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 348;
    static constexpr unsigned kShowTaskWindowCommand = 32899;

    explicit CTaskDlg(CWnd* pParent = nullptr);
    ~CTaskDlg() override;

    bool OnInitDialog() override;
    // Describes a task button while the pointer is over it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closes the shown task window; false when none is shown.
    static bool CloseTaskDlg();

    // The information line's resting text: where the window can be opened again.
    CString m_strInfo;
    // The window that is shown, or null.
    static CTaskDlg* CurrentDisplayedTaskDlg;

private:
    void OnTaskClicked();
};

} // namespace nv
