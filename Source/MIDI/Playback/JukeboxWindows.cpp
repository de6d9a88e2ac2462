/*
 * Builds the jukebox's two windows in Qt and ties them to the one CJukebox, whose file list, index
 * and pause they use directly. Each constructor stores a callback that makes the Qt dialog and
 * gives its widgets the numeric ids by which the DDX calls find them. The play-list dialog changes
 * the list at once on a click, but hands the pause over only when its data is saved. The floating
 * window starts the jukebox when it is shown, follows it as a listener and stops it on cancel.
 * Apart from the play-list dialog's constructor, the code looks the jukebox up without creating it
 * and has to cope with null.
 */
#include "Source/MIDI/Playback/JukeboxWindows.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <utility>

namespace nv {

namespace {

constexpr unsigned kKeySpace = 32;
// The file kinds the play list offers: MIDI files and all files.
constexpr int kPlayListFilters = 55;

// Where no translation is installed, translate returns the source text, so the English literal is
// also the fallback.
QString DialogText(const char* text) {
    return QCoreApplication::translate("CJukeboxDialog", text);
}

// The separate context lets a text both windows use, such as "Jukebox", be translated differently
// in each.
QString FloatingText(const char* text) {
    return QCoreApplication::translate("CJukeboxFloating", text);
}

// Hands back the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The pointers own nothing: the widgets are children of the dialog and go with it. They are null
// until setupUi has run.
struct CJukeboxDialogForm {
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* moveup = nullptr;
    QPushButton* movedown = nullptr;
    QListWidget* listWidget = nullptr;
    QSlider* pauseSlider = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CJukeboxDialog");
        dialog->resize(642, 350);
        dialog->setMinimumSize(642, 350);
        dialog->setWindowTitle(DialogText("Jukebox"));
        auto* grid = new QGridLayout(dialog);
        grid->addWidget(Named(new QLabel(DialogText("Playlist"), dialog), "static0"), 0, 0);
        listWidget = Named(new QListWidget(dialog), "listWidget");
        // The list covers rows 1 to 5 of column 0; the four buttons stand beside it in rows 1 to
        // 4, and the pause and the button box share row 6.
        grid->addWidget(listWidget, 1, 0, 5, 1);
        add = Named(new QPushButton(DialogText("Add a file"), dialog), "add");
        remove = Named(new QPushButton(DialogText("Remove"), dialog), "remove");
        moveup = Named(new QPushButton(DialogText("Move up"), dialog), "moveup");
        movedown = Named(new QPushButton(DialogText("Move down"), dialog), "movedown");
        grid->addWidget(add, 1, 1, 1, 3);
        grid->addWidget(remove, 2, 1, 1, 3);
        grid->addWidget(moveup, 3, 1, 1, 3);
        grid->addWidget(movedown, 4, 1, 1, 3);
        auto* pauseRow = new QGridLayout();
        pauseRow->addWidget(Named(new QLabel(DialogText("Pause between files:"), dialog), "static1"), 0, 0, 1, 3);
        pauseSlider = Named(new QSlider(Qt::Horizontal, dialog), "pauseSlider");
        // The same limits are clamped in DoDataExchange and printed by the labels "0" and "5"
        // below; a change of range has to touch all three.
        pauseSlider->setRange(0, 5);
        pauseSlider->setTickPosition(QSlider::TicksBelow);
        pauseRow->addWidget(pauseSlider, 1, 0, 1, 3);
        pauseRow->addWidget(Named(new QLabel(DialogText("0"), dialog), "static2"), 2, 0);
        pauseRow->addWidget(Named(new QLabel(DialogText("5"), dialog), "static3"), 2, 1, Qt::AlignRight);
        pauseRow->addWidget(Named(new QLabel(DialogText("seconds"), dialog), "static4"), 2, 2);
        grid->addLayout(pauseRow, 6, 0);
        buttonBox = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        // Only the texts change. The buttons keep their Ok and Cancel roles, and PlayButton()
        // finds the first one by its role.
        buttonBox->button(QDialogButtonBox::Ok)->setText(DialogText("Play this list"));
        buttonBox->button(QDialogButtonBox::Cancel)->setText(DialogText("Close Jukebox"));
        grid->addWidget(buttonBox, 6, 1, 1, 3, Qt::AlignBottom);
    }
};

struct CJukeboxFloatingForm {
    QLineEdit* next = nullptr;
    QLineEdit* current = nullptr;
    QPushButton* pause = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* loadingStatic = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CJukeboxFloating");
        // Fitting a dialog to its contents would leave it smaller than the form's own size.
        dialog->resize(909, 66);
        dialog->setMinimumSize(909, 66);
        dialog->setWindowTitle(FloatingText("Jukebox"));
        auto* grid = new QGridLayout(dialog);
        next = Named(new QLineEdit(dialog), "next");
        current = Named(new QLineEdit(dialog), "current");
        // Both fields only display names that come from the jukebox, so the user cannot edit them.
        next->setReadOnly(true);
        current->setReadOnly(true);
        grid->addWidget(next, 0, 0);
        grid->addWidget(current, 0, 1);
        pause = Named(new QPushButton(FloatingText("Pause"), dialog), "pause");
        grid->addWidget(pause, 0, 4);
        buttonBox = Named(new QDialogButtonBox(QDialogButtonBox::Cancel, dialog), "buttonBox");
        grid->addWidget(buttonBox, 0, 5);
        grid->addWidget(Named(new QLabel(FloatingText("Next up"), dialog), "static0"), 1, 0);
        grid->addWidget(Named(new QLabel(FloatingText("Now playing"), dialog), "static1"), 1, 1);
        loadingStatic = Named(new QLabel(FloatingText("Loading. Please wait..."), dialog), "loadingStatic");
        // Stays hidden until the jukebox reports that loading has begun.
        loadingStatic->setVisible(false);
        grid->addWidget(loadingStatic, 1, 4, 1, 2);
    }
};

using DialogUI = NVQtDialogUIImpl<CJukeboxDialogForm>;
using FloatingUI = NVQtDialogUIImpl<CJukeboxFloatingForm>;

} // namespace

// ---- the play-list dialog

CJukeboxDialog::CJukeboxDialog(CWnd* parent) : CDialog(kTemplateId, parent) {
    // The handlers below ask for the jukebox without creating it, so it has to exist before the
    // list can be edited.
    CJukebox* jukebox = CJukebox::GetInstance(true);
    m_nPauseSeconds = jukebox ? jukebox->m_nPauseSeconds : 2;
    // The callback keeps a raw this pointer and so must not run once this object is gone.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new DialogUI;
        auto* dialog = NewQtDialogOver(ui);
        SetControlID(ui->listWidget, kIdList, kKindListBox);
        SetControlID(ui->add, kIdAdd, kKindButton);
        SetControlID(ui->remove, kIdRemove, kKindButton);
        SetControlID(ui->moveup, kIdMoveUp, kKindButton);
        SetControlID(ui->movedown, kIdMoveDown, kKindButton);
        SetControlID(ui->pauseSlider, kIdPause, kKindSlider);
        // The dialog is the context object of these connections: Qt drops them when it is
        // destroyed, so no click reaches this object through a dead dialog.
        QObject::connect(ui->add, &QPushButton::clicked, dialog, [this] { OnBnClickedAdd(); });
        QObject::connect(ui->remove, &QPushButton::clicked, dialog, [this] { OnBnClickedRemove(); });
        QObject::connect(ui->moveup, &QPushButton::clicked, dialog, [this] { OnBnClickedMoveUp(); });
        QObject::connect(ui->movedown, &QPushButton::clicked, dialog, [this] { OnBnClickedMoveDown(); });
        return dialog;
    });
}

// Covers a dialog that goes without OnOK or OnCancel; after either of them the call does nothing.
CJukeboxDialog::~CJukeboxDialog() {
    UnregisterListener();
}

// Null as long as there is no Qt dialog, so callers must check. The cast relies on the
// constructor's callback having installed a DialogUI.
QListWidget* CJukeboxDialog::List() const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog ? static_cast<DialogUI*>(dialog->GetUI())->listWidget : nullptr;
}

QPushButton* CJukeboxDialog::PlayButton() const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog ? static_cast<DialogUI*>(dialog->GetUI())->buttonBox->button(QDialogButtonBox::Ok) : nullptr;
}

// Runs in both directions: m_bSaveAndValidate is false when members go to the controls and true
// when they are read back.
void CJukeboxDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        RefreshFileList(-1);
    // Clamped before the exchange so that the slider never gets a value outside its range (a
    // stored 9 arrives as 5), and again afterwards for the value read back.
    m_nPauseSeconds = std::clamp(m_nPauseSeconds, 0, 5);
    DDX_Slider(pDX, kIdPause, m_nPauseSeconds);
    m_nPauseSeconds = std::clamp(m_nPauseSeconds, 0, 5);
    // Only a save reaches the jukebox, while edits of the list went into m_files when they were
    // made.
    if (pDX->m_bSaveAndValidate)
        if (CJukebox* jukebox = CJukebox::GetInstance(false))
            jukebox->m_nPauseSeconds = m_nPauseSeconds;
}

bool CJukeboxDialog::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // Registers only with a playback that already exists; m_bListening records that there is
    // something to undo.
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance) {
        playback->RegisterPlaybackListener(this);
        m_bListening = true;
    }
    // Notifications tell of changes only, so the state at opening has to be fetched here.
    RefreshPlayButton();
    return result;
}

void CJukeboxDialog::UnregisterListener() {
    if (!m_bListening)
        return;
    // Looked up again because the playback may have gone since OnInitDialog. Clearing the flag
    // makes further calls harmless, as when the destructor follows OnOK.
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
        playback->UnregisterPlaybackListener(this);
    m_bListening = false;
}

void CJukeboxDialog::OnOK() {
    // Leaves the playback before the base class closes the dialog, so no notification arrives
    // while it closes.
    UnregisterListener();
    CDialog::OnOK();
}

void CJukeboxDialog::OnCancel() {
    UnregisterListener();
    CDialog::OnCancel();
}

// The argument is not needed: RefreshPlayButton asks the playback itself for its state.
void CJukeboxDialog::OnMidiPlaybackStarted(bool) {
    OnMidiPlaybackStart();
}

void CJukeboxDialog::OnMidiPlaybackStopped() {
    OnMidiPlaybackStop();
}

void CJukeboxDialog::OnMidiPlaybackStart() {
    RefreshPlayButton();
}

void CJukeboxDialog::OnMidiPlaybackStop() {
    RefreshPlayButton();
}

// No playback object counts as nothing playing, which leaves the button enabled.
void CJukeboxDialog::RefreshPlayButton() {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (QPushButton* button = PlayButton())
        button->setEnabled(!playback || !playback->IsPlaying());
}

// Rebuilds all rows so that row i shows m_files[i]; the button handlers rely on this when they use
// the current row as an index.
void CJukeboxDialog::RefreshFileList(int selection) {
    QListWidget* list = List();
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (!list)
        return;
    list->clear();
    if (jukebox)
        for (int i = 0; i < static_cast<int>(jukebox->m_files.size()); ++i)
            list->addItem(QString::fromStdString(jukebox->GetFileName(i)));
    // Clearing loses the selection, so the caller passes the row to select. A row outside the new
    // list is ignored.
    if (selection >= 0 && selection < list->count())
        list->setCurrentRow(selection);
}

void CJukeboxDialog::OnBnClickedAdd() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    QListWidget* list = List();
    if (!jukebox || !list)
        return;
    // Taken before the file dialog opens. New entries go to the end, so the row still means the
    // same entry afterwards.
    const int selected = list->currentRow();
    const QStringList files = NVQtFileDialog::OpenMany(kPlayListFilters, 0, QString());
    // Paths are kept as UTF-8, which QString::fromStdString expects when the names are shown. A
    // path already in the list is added again.
    for (const QString& file : files)
        jukebox->m_files.push_back(file.toUtf8().toStdString());
    RefreshFileList(selected);
}

void CJukeboxDialog::OnBnClickedRemove() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    QListWidget* list = List();
    if (!jukebox || !list)
        return;
    const int row = list->currentRow();
    // The current row is -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(jukebox->m_files.size()))
        return;
    // The first entry of that path goes, which may stand before the selected row.
    const std::string path = jukebox->m_files[static_cast<size_t>(row)];
    // The search cannot fail, as the path was copied from this list. With A, B, A and row 2
    // selected it stops at entry 0, and B, A remains.
    const auto first = std::find(jukebox->m_files.begin(), jukebox->m_files.end(), path);
    jukebox->m_files.erase(first);
    RefreshFileList(-1);
}

void CJukeboxDialog::OnBnClickedMoveUp() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    QListWidget* list = List();
    if (!jukebox || !list)
        return;
    const int row = list->currentRow();
    // Row 0 has nothing above it, and -1 means no selection.
    if (row <= 0 || row >= static_cast<int>(jukebox->m_files.size()))
        return;
    std::swap(jukebox->m_files[static_cast<size_t>(row)], jukebox->m_files[static_cast<size_t>(row - 1)]);
    // The selection follows the entry, so repeated clicks carry it on: in A, B, C with row 2
    // selected the list becomes A, C, B and row 1 is selected.
    RefreshFileList(row - 1);
}

void CJukeboxDialog::OnBnClickedMoveDown() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    QListWidget* list = List();
    if (!jukebox || !list)
        return;
    const int row = list->currentRow();
    // The last row has nothing below it: with three entries and row 2, 3 >= 3 returns.
    if (row < 0 || row + 1 >= static_cast<int>(jukebox->m_files.size()))
        return;
    std::swap(jukebox->m_files[static_cast<size_t>(row)], jukebox->m_files[static_cast<size_t>(row + 1)]);
    RefreshFileList(row + 1);
}

// ---- the floating window

void CJukeboxButton::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    // Returning here keeps CButton from also treating the space as a press. Without an owner the
    // key takes the normal way.
    if (key == kKeySpace && m_pOwner) {
        m_pOwner->OnKeyDown(kKeySpace, repeat, flags);
        return;
    }
    CButton::OnKeyDown(key, repeat, flags);
}

// Does not own the window. OnCancel clears it before the window is deleted, so a closing window
// and its successor can exist side by side.
CJukeboxFloating* CJukeboxFloating::sm_pInstance = nullptr;

CJukeboxFloating::CJukeboxFloating(CWnd* parent) : CDialog(kTemplateId, parent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new FloatingUI;
        auto* dialog = NewQtDialogOver(ui);
        SetControlID(ui->next, kIdNext, kKindEdit);
        SetControlID(ui->current, kIdCurrent, kKindEdit);
        SetControlID(ui->pause, kIdPause, kKindButton);
        SetControlID(ui->loadingStatic, kIdLoading, kKindStatic);
        QObject::connect(ui->pause, &QPushButton::clicked, dialog, [this] { OnPause(); });
        return dialog;
    });
}

CJukeboxFloating::~CJukeboxFloating() {
    // A window deleted late must not clear the pointer when it already names a newer one.
    if (sm_pInstance == this)
        sm_pInstance = nullptr;
}

CJukeboxFloating* CJukeboxFloating::GetInstance(bool create, CWnd* parent) {
    if (sm_pInstance || !create)
        return sm_pInstance;
    auto* window = new CJukeboxFloating(parent);
    // Set before Create, so that code run while the window is being made already finds it.
    sm_pInstance = window;
    // On failure the destructor resets sm_pInstance, and a later call can try again.
    if (!window->Create(kTemplateId, parent)) {
        delete window;
        return nullptr;
    }
    return sm_pInstance;
}

void CJukeboxFloating::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdCurrent, m_strNowPlaying);
    DDX_Text(pDX, kIdNext, m_strNextUp);
    // These three bind member objects to widgets; the button setup in OnInitDialog and the loading
    // notice work through them.
    DDX_Control(pDX, kIdLoading, m_wndLoading);
    DDX_Control(pDX, kIdPause, m_btnPause);
    DDX_Control(pDX, kIdClose, m_btnClose);
}

bool CJukeboxFloating::OnInitDialog() {
    // Has to come first: as in MFC, the base call runs the data exchange that attaches the
    // buttons, whose widgets are needed below.
    const bool result = CDialog::OnInitDialog();
    m_btnPause.m_pOwner = this;
    m_btnClose.m_pOwner = this;
    RegisterForQtEvents({6, 5, 2, 3, 17, 18});
    // The buttons hand space on instead of taking it as a click.
    if (QWidget* pause = m_btnPause.GetSafeHwnd())
        m_btnPause.RegisterForQtEvents({6}, pause);
    if (QWidget* close = m_btnClose.GetSafeHwnd())
        m_btnClose.RegisterForQtEvents({6}, close);
    return result;
}

void CJukeboxFloating::OnShowWindow(bool show, unsigned status) {
    CDialog::OnShowWindow(show, status);
    CJukebox* jukebox = CJukebox::GetInstance(false);
    // Showing the window starts the list; the check keeps another show during playback from
    // starting it again.
    if (show && jukebox && !CJukebox::IsPlaying())
        jukebox->StartPlaying(this);
}

void CJukeboxFloating::OnJukeboxNextFile() {
    OnJukeboxNext();
}

void CJukeboxFloating::OnJukeboxLoadingStarted() {
    OnJukeboxLoadingStart();
}

void CJukeboxFloating::OnJukeboxLoadingStopped() {
    OnJukeboxLoadingStop();
}

void CJukeboxFloating::OnJukeboxNext() {
    // The names must be in the members before UpdateData(false) copies them to the fields.
    FillNamesFromJukebox();
    UpdateData(false);
}

void CJukeboxFloating::FillNamesFromJukebox() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (!jukebox)
        return;
    const int count = static_cast<int>(jukebox->m_files.size());
    const int c = jukebox->m_nCurrentIndex;
    // Each index is checked by itself. With three files and index 2 the third is playing and the
    // next shows "----"; an empty list gives "----" for both.
    m_strNowPlaying = c >= 0 && c < count ? CString(jukebox->GetFileName(c).c_str()) : CString("----");
    m_strNextUp = c + 1 >= 0 && c + 1 < count ? CString(jukebox->GetFileName(c + 1).c_str()) : CString("----");
}

void CJukeboxFloating::OnJukeboxLoadingStart() {
    m_wndLoading.ShowWindow(SW_SHOW);
}

void CJukeboxFloating::OnJukeboxLoadingStop() {
    m_wndLoading.ShowWindow(SW_HIDE);
}

void CJukeboxFloating::OnPause() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (!jukebox)
        return;
    // The pause itself is posted, so the label follows the returned future state and names the
    // opposite action: "paused" gives the resume text.
    const bool paused = jukebox->PauseResume();
    m_btnPause.SetWindowText(CString::LoadString_(paused ? kTextResume : kTextPause));
    // Gives up a mouse capture so that OnMouseMove does not go on dragging the window.
    ReleaseCapture();
}

void CJukeboxFloating::OnCancel() {
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (!jukebox)
        return;
    // Stops the jukebox while this listener is still whole, before the window is taken down.
    jukebox->StopPlaying(this);
    // Posted rather than called, so the parent handles the command after this window has finished
    // closing.
    if (m_pParentWnd)
        m_pParentWnd->PostMessage(WM_COMMAND, kCmdJukebox, 0);
    CDialog::OnCancel();
    DestroyWindow();
    // The close button's own signal is still running: the window goes once it has returned.
    sm_pInstance = nullptr;
    // Deletion waits for the event loop, while the pointer is cleared at once so that GetInstance
    // no longer hands out this window.
    deleteLater();
}

// Receives the space from the window itself and from both CJukeboxButtons; other keys are dropped.
void CJukeboxFloating::OnKeyDown(unsigned key, unsigned, unsigned) {
    if (key == kKeySpace)
        OnPause();
}

void CJukeboxFloating::OnLButtonDown(unsigned flags, CPoint point) {
    // A drag begins only when no window holds the capture.
    if (!GetCapture()) {
        m_lastCursor = QCursor::pos();
        SetCapture();
    }
    CDialog::OnLButtonDown(flags, point);
}

void CJukeboxFloating::OnMouseMove(unsigned flags, CPoint point) {
    if (GetCapture() == this) {
        // Screen coordinates are used because the window moves under the cursor, which would shift
        // a position relative to it. From (100, 100) to (110, 95) the window moves by (10, -5).
        const QPoint now = QCursor::pos();
        if (QWidget* window = GetSafeHwnd())
            window->move(window->pos() + (now - m_lastCursor));
        // Each step counts from the last one; without this the whole distance would be added at
        // every move.
        m_lastCursor = now;
    }
    CDialog::OnMouseMove(flags, point);
}

void CJukeboxFloating::OnLButtonUp(unsigned flags, CPoint point) {
    // Ends the drag, but leaves a capture held by another window alone.
    if (GetCapture() == this)
        ReleaseCapture();
    CDialog::OnLButtonUp(flags, point);
}

} // namespace nv
