#include "Source/UI/Dialogs/ProgressDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <climits>
#include <cmath>

namespace nv {

// The Qt window of the dialog. Escape and the close request reach QDialog::reject, and an Enter key
// QDialog::accept; both go to the dialog's handlers, so the window closes only through EndDialog.
class CProgressDlg::CWindow : public QDialog {
public:
    CWindow(CProgressDlg& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    void accept() override { m_owner.OnOK(); }
    void reject() override { m_owner.OnCancel(); }
    void End(int result) { QDialog::done(result); }

private:
    CProgressDlg& m_owner;
};

CProgressDlg::CProgressDlg(CProgressState& state, CWnd* pParent) : m_state(state), m_pParent(pParent) {}

CProgressDlg::~CProgressDlg() {
    DestroyWindow();
}

void CProgressDlg::BuildWindow() {
    QWidget* parent = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    if (!parent) {
        if (CWnd* mainWnd = AfxGetMainWnd())
            parent = mainWnd->GetSafeHwnd();
    }
    m_pWindow = std::make_unique<CWindow>(*this, parent);
    QDialog* dialog = m_pWindow.get();
    dialog->setObjectName(QStringLiteral("CProgressDlg"));
    dialog->setWindowTitle(QCoreApplication::translate("CProgressDlg", "Please wait"));
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dialog->setFixedSize(508, 166);

    auto* grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto makeLabel = [dialog](const char* name, const QString& text, Qt::Alignment alignment) {
        auto* label = new QLabel(text, dialog);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(alignment);
        // Messages carry file names: never read them as markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

    m_pMessage = makeLabel("messageLabel", QString(), Qt::AlignCenter);
    grid->addWidget(m_pMessage, 0, 0, 1, 2);

    m_pProgress = new QProgressBar(dialog);
    m_pProgress->setObjectName(QStringLiteral("progressBar"));
    m_pProgress->setMinimumWidth(490);
    m_pProgress->setValue(0);
    grid->addWidget(m_pProgress, 1, 0, 1, 2);

    grid->addWidget(makeLabel("label", QCoreApplication::translate("CProgressDlg", "Current"), right), 2, 0);
    m_pElapsed = makeLabel("time1Label", QString(), left);
    grid->addWidget(m_pElapsed, 2, 1);
    grid->addWidget(makeLabel("label_2", QCoreApplication::translate("CProgressDlg", "Remaining"), right), 3, 0);
    m_pRemaining = makeLabel("time2Label", QString(), left);
    grid->addWidget(m_pRemaining, 3, 1);
    grid->addWidget(makeLabel("label_3", QCoreApplication::translate("CProgressDlg", "Total"), right), 4, 0);
    m_pTotal = makeLabel("time3Label", QString(), left);
    grid->addWidget(m_pTotal, 4, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setCenterButtons(true);
    grid->addWidget(buttons, 5, 0, 1, 2);
    m_pBtnCancel = buttons->button(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [this] { OnCancel(); });

    m_pTimer = new QTimer(dialog);
    m_pTimer->setInterval(kRefreshPeriodMs);
    QObject::connect(m_pTimer, &QTimer::timeout, dialog, [this] { OnTimer(kRefreshTimerId); });
}

int CProgressDlg::DoModal() {
    BuildWindow();
    OnInitDialog();
    // The window stays up at least until its first refresh, so that it never flashes; after that the end of the
    // work is looked for far more often than the refresh, so that the caller does not wait up to a whole refresh
    // period after the work has finished.
    QElapsedTimer shown;
    shown.start();
    QTimer donePoll;
    donePoll.setInterval(kDonePollMs);
    QObject::connect(&donePoll, &QTimer::timeout, m_pWindow.get(), [this, &shown] {
        if (m_state.IsDone() && shown.elapsed() >= kRefreshPeriodMs)
            Refresh();
    });
    donePoll.start();
    const int result = m_pWindow->exec();
    donePoll.stop();
    DestroyWindow();
    return result;
}

void CProgressDlg::EndDialog(int nResult) {
    if (m_pWindow)
        m_pWindow->End(nResult);
}

bool CProgressDlg::OnInitDialog() {
    UpdateLabels();
    if (m_pTimer)
        m_pTimer->start();
    // The window becomes visible when its modal run starts; showing it here is kept for a second opening.
    if (!m_bFirstShow && m_pWindow)
        m_pWindow->show();
    if (m_pProgress)
        m_pProgress->setRange(0, 1000);
    return true;
}

void CProgressDlg::OnTimer(unsigned) {
    Refresh();
}

void CProgressDlg::Refresh() {
    const double pos = m_state.GetPos();
    if (m_pProgress) {
        // Truncated toward zero; a value outside the bar's range is ignored by the bar, one outside int too.
        const double value = pos * 1000.0;
        if (std::isfinite(value) && value > INT_MIN && value < INT_MAX)
            m_pProgress->setValue(static_cast<int>(value));
    }
    FormatTimes(GetTickCount() - m_state.GetStartTick(), pos, m_strElapsed, m_strRemaining, m_strTotal);
    UpdateLabels();
    if (m_state.IsDone())
        EndDialog(0);
    else if (m_pWindow)
        m_pWindow->show();
}

void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() {
    m_state.SetCancel(true);
    if (m_pBtnCancel)
        m_pBtnCancel->setEnabled(false);
}

bool CProgressDlg::DestroyWindow() {
    if (!m_pWindow)
        return false;
    if (m_pTimer)
        m_pTimer->stop();
    m_pTimer = nullptr;
    m_pProgress = nullptr;
    m_pMessage = m_pElapsed = m_pRemaining = m_pTotal = nullptr;
    m_pBtnCancel = nullptr;
    m_pWindow.reset();
    return true;
}

void CProgressDlg::UpdateLabels() {
    if (m_pElapsed)
        m_pElapsed->setText(QString(m_strElapsed));
    if (m_pRemaining)
        m_pRemaining->setText(QString(m_strRemaining));
    if (m_pTotal)
        m_pTotal->setText(QString(m_strTotal));
    if (m_pMessage)
        m_pMessage->setText(QString(m_state.GetMessage()));
}

void CProgressDlg::FormatTimes(unsigned elapsedMs, double pos, CString& elapsed, CString& remaining, CString& total) {
    const unsigned seconds = elapsedMs / 1000;
    elapsed.Format("%02i:%02i:%02i", static_cast<int>(elapsedMs / 3600000), static_cast<int>((seconds % 3600) / 60),
                   static_cast<int>(seconds % 60));
    if (!(pos > 0.01))
        return;
    // Above 1 % the estimate is at most a hundred times the elapsed seconds, which fits in 32 bits.
    const int t = static_cast<int>(seconds / pos);
    const int r = t - static_cast<int>(seconds);
    total.Format("%02i:%02i:%02i", t / 3600, (t % 3600) / 60, t % 60);
    remaining.Format("%02i:%02i:%02i", r / 3600, (r % 3600) / 60, r % 60);
}

// CMultithreadProgressDlg

CMultithreadProgressDlg::CMultithreadProgressDlg(CMultithreadProgressInterface& progress, CWnd* pParent)
    : CProgressDlg(progress.GetState(), pParent), m_progress(progress) {}

void CMultithreadProgressDlg::Refresh() {
    m_state.SetPos(m_progress.GetPos());
    CProgressDlg::Refresh();
}

void CMultithreadProgressDlg::OnCancel() {
    CProgressDlg::OnCancel();
    m_progress.Cancel();
}

void CMultithreadProgressDlg::Reset() {
    m_state.RestartClock();
    m_state.SetPos(0.0);
}

// The runner that the framework's progress runs reach.

namespace {

// Widgets live on the application's thread only; elsewhere the run waits without a window.
bool CanShowWindows() {
    QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

class CProgressWindowRunner : public IProgressWindowRunner {
public:
    bool RunModal(CProgressInterface& progress) override {
        if (!CanShowWindows())
            return false;
        CProgressDlg dialog(progress.GetState());
        dialog.DoModal();
        return true;
    }
    bool RunModal(CMultithreadProgressInterface& progress) override {
        if (!CanShowWindows())
            return false;
        CMultithreadProgressDlg dialog(progress);
        dialog.DoModal();
        return true;
    }
};

} // namespace

void InstallProgressWindow() {
    static CProgressWindowRunner runner;
    SetProgressWindowRunner(&runner);
}

} // namespace nv
