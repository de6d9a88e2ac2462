// The modal "Please wait" window shown while a long work runs on a worker thread: a message, a progress bar,
// the elapsed time and, once enough is done to estimate them, the remaining and the total time, and a Cancel
// button. The window does not run the work: it shows the shared progress fields every 500 ms and ends its
// modal run at the first refresh after the work has set the done flag. Cancel only asks the work to stop.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"

#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace nv {

class CWnd;

class CProgressDlg {
public:
    enum { IDD = 309 };
    // Window timer of the refresh and its period.
    static constexpr unsigned kRefreshTimerId = 17;
    static constexpr int kRefreshPeriodMs = 500;
    // How often a modal run looks for the end of the work between two refreshes.
    static constexpr int kDonePollMs = 10;

    // A window over the shared fields of one run. Without a parent window the main window is the parent.
    explicit CProgressDlg(CProgressState& state, CWnd* pParent = nullptr);
    virtual ~CProgressDlg();

    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Builds the window, runs it modally until EndDialog and destroys it; returns the EndDialog code.
    virtual int DoModal();
    // Ends the modal run with the code.
    void EndDialog(int nResult);

    virtual bool OnInitDialog();
    virtual void OnTimer(unsigned nIDEvent);
    // Shows position, times and message; ends the modal run when the work has finished, otherwise keeps the
    // window shown.
    virtual void Refresh();
    // There is no OK button; an OK request leaves the window open.
    virtual void OnOK();
    // The Cancel button, Escape and the window's close request: sets the cancel flag and greys the button out.
    // The window stays until the work has seen the request and returned.
    virtual void OnCancel();
    // Stops the refresh and destroys the window.
    virtual bool DestroyWindow();

    // The time texts for a run that has taken elapsedMs at position pos, each as "%02i:%02i:%02i" (hours are
    // not limited to two digits). Total and remaining are estimated only above 1 % and are left as they are
    // otherwise, so they keep their last estimate.
    static void FormatTimes(unsigned elapsedMs, double pos, CString& elapsed, CString& remaining, CString& total);

    CProgressState& GetState() { return m_state; }

protected:
    CProgressState& m_state;
    CWnd* m_pParent;
    // The first request to show the window has not been seen yet.
    bool m_bFirstShow = true;
    CString m_strElapsed;
    CString m_strRemaining;
    CString m_strTotal;

private:
    class CWindow;

    void BuildWindow();
    // Copies the texts into their labels.
    void UpdateLabels();

    std::unique_ptr<CWindow> m_pWindow;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pElapsed = nullptr;
    QLabel* m_pRemaining = nullptr;
    QLabel* m_pTotal = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QTimer* m_pTimer = nullptr;
};

// The window of several workers summed into one bar.
class CMultithreadProgressDlg : public CProgressDlg {
public:
    CMultithreadProgressDlg(CMultithreadProgressInterface& progress, CWnd* pParent = nullptr);

    // The position becomes the workers' summed position before the base refresh.
    void Refresh() override;
    // The base cancel, then every worker's.
    void OnCancel() override;
    // The clock starts again and the position is 0.
    void Reset();

private:
    CMultithreadProgressInterface& m_progress;
};

// Makes the progress runs of the framework show these windows. Called once at start-up, on the user-interface
// thread.
void InstallProgressWindow();

} // namespace nv
