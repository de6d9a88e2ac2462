/*
 * Builds a frameless modal window whose grid of buttons comes from one table, kTaskButtons. The
 * constructor stores a callback that creates the form, puts an event filter on the task buttons
 * and connects the clicks. Hovering swaps the information line between a button's description and
 * the resting text in m_strInfo, and a click ends the modal run. The static pointer
 * CurrentDisplayedTaskDlg links these parts: OnInitDialog sets it, while a click, CloseTaskDlg and
 * the destructor clear it, so static code can reach the open window.
 */
#include "Source/UI/Dialogs/TaskDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Themes/IconStyleSheets.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/NVToolBtn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText TaskText{"CTaskDlg"};

// One task button: where it sits, its label, its command and the string that describes it.
struct CTaskButtonRow {
    // Row and column are zero-based cells of taskGrid, so {1, 2} is the third cell of the second
    // row.
    int row;
    int column;
    // Becomes the widget's object name. The constructor looks up two buttons by it, so a renamed
    // row must be renamed there too.
    const char* name;
    const char* label;
    int command;
    // String resource id, kept on the button as a property and loaded by InfoText when the pointer
    // enters.
    unsigned info;
};

// The length of this table sizes CTaskForm::buttons and bounds the loop in setupUi, so a row added
// here gets its widget, caption, filter and click handler without further code. The first grid row
// holds four buttons and the second three.
constexpr CTaskButtonRow kTaskButtons[] = {
    {0, 0, "btnOpenRecent", "Open recent", 63529, 63540},    {0, 1, "btnScanMusic", "Scan Music", 32867, 63531},
    {0, 2, "btnBrowseFiles", "Browse Files", 32914, 63541},  {0, 3, "btnRecognition", "Recognition", 32863, 63532},
    {1, 0, "btnImageEditor", "Image Editor", 63528, 63533},  {1, 1, "btnNewScore", "New Score", 57600, 63536},
    {1, 2, "btnViewMidi", "Import MIDI File", 63530, 63538},
};
// The close button's pictures: normal, pressed and checked, hover, disabled.
constexpr unsigned kCloseIcons[4] = {64245, 64246, 64247, 64247};
// The property a task button keeps its description's string id in.
constexpr const char* kInfoProperty = "nvTaskInfo";

// The form "CTaskDlg", built in code. The title bar's picture and the buttons' icons are drawn by the theme.
struct CTaskForm {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* titleBarBackgroundWidget = nullptr;
    QWidget* titleBarWidget = nullptr;
    QLabel* label = nullptr;
    QToolButton* btnClose = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* taskGrid = nullptr;
    // buttons[i] is built from kTaskButtons[i]. The widgets belong to their Qt parent, and these
    // are plain pointers to them.
    CNVToolBtn* buttons[std::size(kTaskButtons)] = {};
    QFrame* frame_2 = nullptr;
    QLabel* labelInfo = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CTaskDlg");
        dialog->resize(658, 460);
        dialog->setSizeGripEnabled(false);
        // The second rule selects by frame shape; 4 is the value of QFrame::HLine, so it colours
        // the lines of frame and frame_2 set up below.
        dialog->setStyleSheet("QDialog#CTaskDlg { border: 3px solid white; } "
                              "QFrame[frameShape=\"4\"] { color: #dedede; }");
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setContentsMargins(3, 0, 3, 0);
        verticalLayout->setSpacing(3);

        titleBarBackgroundWidget = NamedFormWidget(new QWidget(dialog), "titleBarBackgroundWidget");
        titleBarBackgroundWidget->setMinimumHeight(77);
        titleBarBackgroundWidget->setMaximumHeight(110);
        auto* titleLayout = new QVBoxLayout(titleBarBackgroundWidget);
        titleLayout->setContentsMargins(0, 0, 0, 0);
        titleBarWidget = NamedFormWidget(new QWidget(titleBarBackgroundWidget), "titleBarWidget");
        titleBarWidget->setStyleSheet("QWidget#titleBarWidget { border-top: 3px solid white; }");
        auto* barLayout = new QHBoxLayout(titleBarWidget);
        barLayout->setAlignment(Qt::AlignTop);
        label = NamedFormWidget(new QLabel(titleBarWidget), "label");
        label->setStyleSheet("color: #ececec;");
        barLayout->addWidget(label, 0, Qt::AlignTop);
        barLayout->addStretch();
        btnClose = NamedFormWidget(new QToolButton(titleBarWidget), "btnClose");
        btnClose->setFixedSize(16, 16);
        barLayout->addWidget(btnClose, 0, Qt::AlignTop);
        titleLayout->addWidget(titleBarWidget);
        verticalLayout->addWidget(titleBarBackgroundWidget);
        verticalLayout->addSpacing(27);

        // This frame draws the separating line and is also the parent of the button grid.
        frame = NamedFormWidget(new QFrame(dialog), "frame");
        frame->setFrameShape(QFrame::HLine);
        taskGrid = NamedFormWidget(new QGridLayout(frame), "taskGrid");
        taskGrid->setSpacing(48);
        taskGrid->setContentsMargins(94, 28, 93, 26);
        QFont small = dialog->font();
        small.setPointSize(9);
        for (std::size_t i = 0; i < std::size(kTaskButtons); ++i) {
            const CTaskButtonRow& task = kTaskButtons[i];
            auto* cell = new QVBoxLayout();
            buttons[i] = NamedFormWidget(new CNVToolBtn(CSize(70, 70), task.command, frame, CTheme::TaskWindow, false),
                                         task.name);
            buttons[i]->setIconSize(QSize(70, 70));
            // The property does two jobs in eventFilter: its presence marks a widget as a task
            // button, and its value selects the description.
            buttons[i]->setProperty(kInfoProperty, task.info);
            cell->addWidget(buttons[i], 0, Qt::AlignHCenter);
            auto* caption = new QLabel(TaskText(task.label), frame);
            caption->setFont(small);
            caption->setAlignment(Qt::AlignHCenter);
            cell->addWidget(caption);
            taskGrid->addLayout(cell, task.row, task.column);
        }
        verticalLayout->addWidget(frame);

        frame_2 = NamedFormWidget(new QFrame(dialog), "frame_2");
        frame_2->setFrameShape(QFrame::HLine);
        verticalLayout->addWidget(frame_2);
        labelInfo = NamedFormWidget(new QLabel(dialog), "labelInfo");
        labelInfo->setStyleSheet("color: #a6a6a6;");
        labelInfo->setContentsMargins(6, 8, 40, 10);
        verticalLayout->addWidget(labelInfo);

        dialog->setWindowTitle(TaskText("Notavia Task Window"));
        label->setText(TaskText("Task Window"));
    }
};

// Loads the string resource and converts it from UTF-8 for Qt. It runs on each hover, so no
// description is cached.
QString InfoText(unsigned id) {
    CString text;
    text.LoadString(id);
    return QString::fromUtf8(static_cast<const char*>(text));
}

} // namespace

CTaskDlg* CTaskDlg::CurrentDisplayedTaskDlg = nullptr;

CTaskDlg::CTaskDlg(CWnd* pParent) : CDialog(kTemplateId, pParent) {
    // The callback captures this and fills m_strInfo, so the resting text exists once the Qt
    // dialog has been created, not straight after construction.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTaskForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        pDialog->setWindowFlag(Qt::FramelessWindowHint, true);
        QString shortcut;
        // Without a registered action the shortcut stays empty and the line ends after "Open at
        // any time with ".
        if (NVQtAction* action = NVQtActionManager::Get()->GetAction(kShowTaskWindowCommand))
            shortcut = action->shortcut().toString(QKeySequence::NativeText);
        const QString info = TaskText("Open at any time with ") + shortcut;
        m_strInfo = CString(info.toUtf8().constData());
        pUI->labelInfo->setText(info);
        // The filter sends the buttons' events through CTaskDlg::eventFilter, which handles the
        // hover text. The click handler here only ends the window; the command id went to the
        // button in setupUi.
        for (CNVToolBtn* button : pUI->buttons) {
            button->installEventFilter(this);
            QObject::connect(button, &QToolButton::clicked, this, [this] { OnTaskClicked(); });
        }
        // Neither a new score nor the image editor starts from here, whatever their commands say.
        for (const char* name : {"btnNewScore", "btnImageEditor"}) {
            // The names must match rows of kTaskButtons, because the result is used directly.
            auto* button = pDialog->findChild<CNVToolBtn*>(name);
            button->setEnabled(false);
            // A tool button takes its enabled state from its default action whenever that action
            // changes, so disabling it once would not last. The button is also the connection's
            // context object, which ends the connection when the button is destroyed.
            if (QAction* action = button->defaultAction())
                QObject::connect(action, &QAction::changed, button, [button] { button->setEnabled(false); });
        }
        pUI->btnClose->setStyleSheet(
            QToolButtonStyleSheet(kCloseIcons[0], kCloseIcons[1], kCloseIcons[2], kCloseIcons[3]));
        // Goes through the static function, so the close button takes the same path as a caller
        // elsewhere in the program.
        QObject::connect(pUI->btnClose, &QToolButton::clicked, this, [] { CloseTaskDlg(); });
        return pDialog;
    });
}

CTaskDlg::~CTaskDlg() {
    // The comparison matters when another task window has registered itself since; destroying this
    // one must not clear that pointer.
    if (CurrentDisplayedTaskDlg == this)
        CurrentDisplayedTaskDlg = nullptr;
}

bool CTaskDlg::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    // Registered after the base initialisation succeeded, so a window that failed to start is
    // never offered to CloseTaskDlg.
    CurrentDisplayedTaskDlg = this;
    return true;
}

void CTaskDlg::OnTaskClicked() {
    // Cleared before the run ends, so from here on CloseTaskDlg returns false and does not close
    // the window a second time.
    CurrentDisplayedTaskDlg = nullptr;
    EndDialog(0);
}

// Handles hover events of widgets that carry the description property and passes other widgets on
// to the base class. The same base path is taken while the Qt dialog or its information line does
// not exist.
bool CTaskDlg::eventFilter(QObject* watched, QEvent* event) {
    const QVariant info = watched ? watched->property(kInfoProperty) : QVariant();
    NVQtDialog* dialog = GetQtDialog();
    auto* line = dialog ? dialog->findChild<QLabel*>("labelInfo") : nullptr;
    if (!info.isValid() || !line)
        return CDialog::eventFilter(watched, event);
    // Returning true ends the event here, so the button itself does not receive HoverEnter.
    // HoverLeave below restores the resting text and still reaches the button.
    if (event->type() == QEvent::HoverEnter) {
        line->setText(InfoText(info.toUInt()));
        return true;
    }
    if (event->type() == QEvent::HoverLeave)
        line->setText(QString::fromUtf8(static_cast<const char*>(m_strInfo)));
    return false;
}

// Returns true once the window is no longer visible. It returns false when no window is
// registered, when the registered one has no Qt dialog, or when the dialog is still visible after
// the close request.
bool CTaskDlg::CloseTaskDlg() {
    CTaskDlg* shown = CurrentDisplayedTaskDlg;
    if (!shown)
        return false;
    // Cleared before close(), so a nested call made during closing finds nothing to close and
    // returns at once.
    CurrentDisplayedTaskDlg = nullptr;
    NVQtDialog* dialog = shown->GetQtDialog();
    if (!dialog)
        return false;
    // The framework takes the close request and ends the modal run itself.
    dialog->close();
    return !dialog->isVisible();
}

} // namespace nv
