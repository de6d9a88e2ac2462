/*
 * Builds and runs the modal message box, then adds a bitmap strip with button areas and a modeless
 * notice window that uses it. The free functions make a box on the stack and call a show
 * operation, which stores texts, style and check state in members and enters the modal loop
 * through Show. OnInitDialog copies those members into the widgets, and a pressed button goes
 * through EndWithButton, which reads the check box back and turns the position into a result code.
 * The low four style bits steer the captions, the number of visible buttons and the results alike,
 * so the tables here must stay in step.
 */
#include "Source/UI/Dialogs/CheckedMessageBox.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Strings/StringIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <cstdint>
#include <memory>

namespace nv {

namespace {

// Used as the caption when a caption id equals kAppNameCaption, which is therefore not looked up
// in the string table.
constexpr const char* kCheckedBoxAppName = "Notavia Reader";

// The form "CCheckedMessageBox", built in code.
struct CCheckedMessageBoxForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label2 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* pushButton1 = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CCheckedMessageBox");
        dialog->resize(523, 229);
        // Icon and message share row 0, the check box stands under the message in row 1, and the
        // buttons span both columns in row 2. The two expanding spacers keep the buttons centred.
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        gridLayout->addWidget(label, 0, 0);
        label2 = NamedFormWidget(new QLabel(dialog), "label2");
        label2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // The message may name a file or carry a reader's error: it is shown as it stands, never as markup.
        label2->setTextFormat(Qt::PlainText);
        gridLayout->addWidget(label2, 0, 1);
        checkBox1 = NamedFormWidget(new QCheckBox(dialog), "checkBox1");
        gridLayout->addWidget(checkBox1, 1, 1);
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        horizontalLayout->addWidget(buttonBox);
        pushButton1 = NamedFormWidget(new QPushButton(dialog), "pushButton1");
        horizontalLayout->addWidget(pushButton1);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 2, 0, 1, 2);

        // Placeholders: OnInitDialog and SetButtonTexts put the stored title, message, check text
        // and button captions over them before the box is used.
        dialog->setWindowTitle(QCoreApplication::translate("CCheckedMessageBox", "[Message Box Title]"));
        label->setText(QCoreApplication::translate("CCheckedMessageBox", "Icon"));
        label2->setText(QCoreApplication::translate("CCheckedMessageBox", "[Message Text] [Message Text]"));
        checkBox1->setText(QCoreApplication::translate("CCheckedMessageBox", "[CheckBox Text]"));
        pushButton1->setText(QCoreApplication::translate("CCheckedMessageBox", "[Button]"));
    }
};

// A box of one button, OK, is a notice: nothing else can answer it.
bool IsNotice(unsigned buttonSet) {
    // Sets above 5 have no row in the tables and count as the single OK button. ButtonResult and
    // SetButtonTexts make the same choice, so a style ending in 6 shows one button and answers
    // IDOK.
    return buttonSet == 0 || buttonSet > 5;
}

// The result of each button (1, 2, 3) for each button set; 0 leaves the box open. The second button of a notice
// is the one Escape and the window's close button reach: they answer it as OK does, as a notice cannot be refused.
int ButtonResult(unsigned buttonSet, int button) {
    // Rows are button sets 0 to 5, columns the button positions. OnCancel ends the box as button
    // 2, so the middle column is also what Escape gives: Cancel for set 1, 4 (Retry) for set 2, 7
    // (No) for sets 3 and 4.
    static constexpr int kResults[6][3] = {
        {IDOK, IDOK, 0}, {IDOK, IDCANCEL, 0}, {3, 4, 5}, {6, 7, IDCANCEL}, {6, 7, 0}, {4, IDCANCEL, 0},
    };
    if (button < 1 || button > 3)
        return 0;
    // This must come before the lookup, which has only six rows.
    if (buttonSet > 5)
        return button <= 2 ? IDOK : 0;
    return kResults[buttonSet][button - 1];
}

} // namespace

BEGIN_MESSAGE_MAP(CCheckedMessageBox, CDialog)
ON_COMMAND(CCheckedMessageBox::kIdButton3, &CCheckedMessageBox::OnButton3)
END_MESSAGE_MAP()

CCheckedMessageBox::CCheckedMessageBox(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The callback is only stored here and builds the form when the dialog is created. The ids set
    // in it are the ones that Button, ShowIcon, OnInitDialog and DoDataExchange use to find the
    // controls, so a control without its id would be skipped or left unfilled.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CCheckedMessageBoxForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->pushButton1, kIdButton3, kKindButton);
        SetControlID(pUI->label, kIdIcon, kKindStatic);
        SetControlID(pUI->label2, kIdMessage, kKindStatic);
        SetControlID(pUI->checkBox1, kIdCheckBox, kKindCheckBox);
        QObject::connect(pUI->pushButton1, &QPushButton::clicked, this, [this] { OnButton3(); });
        return pDialog;
    });
}

CString CCheckedMessageBox::LoadCaption(unsigned id) {
    return id == kAppNameCaption ? CString(kCheckedBoxAppName) : CString::LoadString_(id);
}

// The one place that sets m_bReady. The show operations end here after filling the members,
// DoModal and OnInitDialog test the flag, and OnDestroy clears it, so each run needs a new show
// call.
int CCheckedMessageBox::Show() {
    m_bReady = true;
    return DoModal();
}

int CCheckedMessageBox::DoMessageBox(const char* caption, const char* message, const char* checkText, unsigned style,
                                     int check) {
    m_caption = caption ? caption : "";
    m_message = message ? message : "";
    m_checkText = checkText ? checkText : "";
    m_nStyle = style;
    m_nCheck = check;
    // Captions left from an earlier set-up are dropped, so SetButtonTexts takes the standard ones
    // for the button set in the style.
    m_bCustomCaptions = false;
    m_button1.Empty();
    m_button2.Empty();
    m_button3.Empty();
    return Show();
}

int CCheckedMessageBox::DoMessageBox(unsigned captionId, unsigned messageId, unsigned checkId, unsigned style,
                                     int check) {
    // The loaded strings are temporaries that live until this whole expression ends, that is until
    // the box has closed, so the raw pointers stay valid throughout the call.
    return DoMessageBox(LoadCaption(captionId).GetString(), CString::LoadString_(messageId).GetString(),
                        CString::LoadString_(checkId).GetString(), style, check);
}

int CCheckedMessageBox::DoMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, const char* first,
                                        const char* second, const char* third, int check) {
    m_caption = LoadCaption(captionId);
    m_message = CString::LoadString_(messageId);
    m_checkText = CString::LoadString_(checkId);
    m_nCheck = check;
    // Starts from three buttons and narrows. Without a third caption the set becomes Yes/No;
    // without a second it becomes OK, even if a third was given. The caller must expect the
    // matching codes: the first button answers 6 in the two larger sets but 1 when it stands
    // alone.
    m_nStyle = MB_YESNOCANCEL;
    m_button1 = first ? first : "";
    if (third)
        m_button3 = third;
    else
        m_nStyle = MB_YESNO;
    if (second)
        m_button2 = second;
    else
        m_nStyle = MB_OK;
    m_bCustomCaptions = true;
    return Show();
}

int CCheckedMessageBox::DoMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, unsigned firstId,
                                        unsigned secondId, unsigned thirdId, unsigned iconFlags, int check,
                                        int defaultButton) {
    m_caption = LoadCaption(captionId);
    m_message = CString::LoadString_(messageId);
    m_checkText = CString::LoadString_(checkId);
    m_nCheck = check;
    m_nStyle = MB_YESNOCANCEL;
    m_button1 = CString::LoadString_(firstId);
    if (thirdId != 0)
        m_button3 = CString::LoadString_(thirdId);
    else
        m_nStyle = MB_YESNO;
    if (secondId != 0)
        m_button2 = CString::LoadString_(secondId);
    else
        m_nStyle = MB_OK;
    // Added only now because the lines above assign the whole style and would wipe the icon bits.
    // The flags must leave the low four bits clear, or they would change the button set just
    // chosen.
    m_nStyle |= iconFlags;
    m_bCustomCaptions = true;
    // Takes effect in OnShowWindow, and only for the values 2 and 3.
    m_nDefaultButton = defaultButton;
    return Show();
}

int CCheckedMessageBox::DoMessageBox(unsigned captionId, unsigned messageId, unsigned firstId, unsigned secondId,
                                     unsigned thirdId) {
    m_caption = LoadCaption(captionId);
    m_message = CString::LoadString_(messageId);
    m_button1 = CString::LoadString_(firstId);
    m_button2 = CString::LoadString_(secondId);
    m_button3 = CString::LoadString_(thirdId);
    // The set is fixed at three buttons whatever the ids are, so the answers are 6, 7 and 2 from
    // first to third, and Escape counts as the second, 7.
    m_nStyle = MB_YESNOCANCEL;
    m_bCustomCaptions = true;
    m_bShowCheckBox = false;
    return Show();
}

int CCheckedMessageBox::DoMessageBox(unsigned captionId, const char* message, unsigned firstId, unsigned secondId) {
    m_caption = LoadCaption(captionId);
    m_message = message ? message : "";
    m_button1 = CString::LoadString_(firstId);
    m_button2 = CString::LoadString_(secondId);
    // The first button answers 6 and the second 7; Escape also gives 7, so a refusal has one code.
    m_nStyle = MB_YESNO;
    m_bCustomCaptions = true;
    m_bShowCheckBox = false;
    return Show();
}

int CCheckedMessageBox::DoModal() {
    if (!m_bReady)
        return -1;
    return CDialog::DoModal();
}

QAbstractButton* CCheckedMessageBox::Button(int nID) const {
    // Null while there is no window, and also when the control with this id is not a button, so
    // callers have to test the result.
    QWidget* pDialog = GetSafeHwnd();
    return pDialog ? qobject_cast<QAbstractButton*>(::nv::GetDlgItem(pDialog, nID)) : nullptr;
}

void CCheckedMessageBox::ShowIcon() {
    CWinApp* pApp = AfxGetApp();
    auto* pLabel = qobject_cast<QLabel*>(::nv::GetDlgItem(GetSafeHwnd(), kIdIcon));
    if (!pApp || !pLabel)
        return;
    // Only the icon bits remain: a style of 0x34 gives icon code 0x30 here and button set 4
    // elsewhere. The code travels in the pointer argument as a plain number and does not point to
    // any text.
    const auto code = static_cast<std::uintptr_t>(m_nStyle & 0xF0u);
    // The loaded icon belongs to this function and is freed on return; the label keeps only the
    // pixmap made from it.
    std::unique_ptr<QIcon> icon(pApp->LoadStandardIcon(reinterpret_cast<const char*>(code)));
    if (!icon || icon->isNull())
        return;
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    pLabel->setPixmap(icon->pixmap(size, size));
}

void CCheckedMessageBox::SetButtonTexts() {
    // The positions match the columns of kResults and kStandard and the order of the enable bits
    // below, so index i means the same button in all of them.
    QAbstractButton* pButtons[3] = {Button(IDOK), Button(IDCANCEL), Button(kIdButton3)};
    const unsigned buttonSet = m_nStyle & 0xFu;
    CString texts[3];
    int shown = 3;
    if (m_bCustomCaptions) {
        texts[0] = m_button1;
        texts[1] = m_button2;
        texts[2] = m_button3;
        // The caller's captions do not decide how many buttons appear; the button set does. Sets
        // 1, 4 and 5 show two, sets 2 and 3 show three, and any other shows one.
        shown = buttonSet == 1 || buttonSet == 4 || buttonSet == 5 ? 2 : buttonSet == 2 || buttonSet == 3 ? 3 : 1;
    } else {
        static constexpr unsigned kStandard[6][3] = {
            {IDS_BUTTON_OK, 0, 0},
            {IDS_BUTTON_OK, IDS_BUTTON_CANCEL, 0},
            {IDS_BUTTON_ABORT, IDS_BUTTON_RETRY, IDS_BUTTON_IGNORE},
            {IDS_BUTTON_YES, IDS_BUTTON_NO, IDS_BUTTON_CANCEL},
            {IDS_BUTTON_YES, IDS_BUTTON_NO, 0},
            {IDS_BUTTON_RETRY, IDS_BUTTON_CANCEL, 0},
        };
        const unsigned row = buttonSet > 5 ? 0 : buttonSet;
        shown = 0;
        for (int i = 0; i < 3; ++i) {
            if (kStandard[row][i] != 0) {
                texts[i] = CString::LoadString_(kStandard[row][i]);
                // Ends as the position after the last caption in the row: set 4 fills positions 0
                // and 1, so two buttons show and the third is hidden.
                shown = i + 1;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!pButtons[i])
            continue;
        pButtons[i]->setText(QString::fromUtf8(texts[i].GetString()));
        pButtons[i]->setVisible(i < shown);
    }
    // The bits run opposite to the positions: 4 is the first button and 1 the third. A mask of 6
    // therefore disables just the third, and the initial 7 disables none.
    const unsigned char bits[3] = {kEnableButton1, kEnableButton2, kEnableButton3};
    for (int i = 0; i < 3; ++i) {
        if (pButtons[i] && !(m_nEnabledButtons & bits[i]))
            pButtons[i]->setEnabled(false);
    }
}

bool CCheckedMessageBox::OnInitDialog() {
    // Catches a dialog that was started without going through Show, whose members may hold nothing
    // to display.
    if (!m_bReady) {
        EndDialog(-1);
        return false;
    }
    CDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::Show});
    if (QWidget* pDialog = GetSafeHwnd())
        pDialog->setWindowTitle(QString::fromUtf8(m_caption.GetString()));
    ShowIcon();
    QWidget* pCheck = ::nv::GetDlgItem(GetSafeHwnd(), kIdCheckBox);
    // Hiding the check box does not remove it: its state is still set below and read back on
    // closing.
    if (pCheck && !m_bShowCheckBox)
        pCheck->hide();
    if (auto* pMessage = qobject_cast<QLabel*>(::nv::GetDlgItem(GetSafeHwnd(), kIdMessage)))
        pMessage->setText(QString::fromUtf8(m_message.GetString()));
    if (auto* pCheckBox = qobject_cast<QCheckBox*>(pCheck)) {
        pCheckBox->setText(QString::fromUtf8(m_checkText.GetString()));
        // Any value other than 0 starts the box ticked.
        pCheckBox->setChecked(m_nCheck != 0);
    }
    SetButtonTexts();
    InstallQuitKeys();
    return true;
}

void CCheckedMessageBox::InstallQuitKeys() {
    QWidget* pDialog = GetSafeHwnd();
    NVQtAction* pExit = NVQtActionManager::Get()->GetAction(ID_APP_EXIT);
    // Questions are left out, because a quit key could not tell which of their answers the user
    // means.
    if (!pDialog || !pExit || !IsNotice(m_nStyle & 0xFu))
        return;
    // The box blocks the main window, whose quit keys would do nothing while it is up: a notice takes them, is
    // answered as by OK, and the quit goes on once it is closed.
    for (const QKeySequence& keys : pExit->shortcuts()) {
        InstallShortcut(
            keys, pDialog,
            [this] {
                EndWithButton(1);
                NVQtActionManager::Get()->PostAction(ID_APP_EXIT);
            },
            Qt::WidgetWithChildrenShortcut);
    }
}

void CCheckedMessageBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdCheckBox, m_nCheck);
}

void CCheckedMessageBox::EndWithButton(int button) {
    // The check state is fetched before the box closes, since callers read m_nCheck once the
    // widgets are gone. This happens for every button, so a tick is handed back even when the
    // answer is Cancel.
    UpdateData(true);
    const int result = ButtonResult(m_nStyle & 0xFu, button);
    // A 0 stands for a position the button set does not have, such as the third button of set 4,
    // and the box stays open.
    if (result != 0)
        EndDialog(result);
}

void CCheckedMessageBox::OnOK() {
    EndWithButton(1);
}

void CCheckedMessageBox::OnCancel() {
    EndWithButton(2);
}

void CCheckedMessageBox::OnButton3() {
    EndWithButton(3);
}

void CCheckedMessageBox::OnShowWindow(bool bShow, unsigned nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // With any other value, including the initial -1, the dialog keeps its own default button.
    if (m_nDefaultButton != 2 && m_nDefaultButton != 3)
        return;
    auto* pDefault = qobject_cast<QPushButton*>(Button(m_nDefaultButton == 2 ? IDCANCEL : kIdButton3));
    // A button greyed out by the enable mask cannot be the default, so the first choice is left
    // alone.
    if (!pDefault || !pDefault->isEnabled())
        return;
    if (auto* pFirst = qobject_cast<QPushButton*>(Button(IDOK))) {
        // Qt lets an auto-default button become the default again when it receives focus, so
        // clearing the default flag alone would not be enough.
        pFirst->setAutoDefault(false);
        pFirst->setDefault(false);
    }
    pDefault->setDefault(true);
    pDefault->setFocus();
}

// Clears what would let the box run again or leak captions into the next set-up. m_nCheck is kept
// on purpose: RunCheckedBox reads it after the box has been destroyed.
void CCheckedMessageBox::OnDestroy() {
    CDialog::OnDestroy();
    m_bReady = false;
    m_bCustomCaptions = false;
    m_button1.Empty();
    m_button2.Empty();
    m_button3.Empty();
}

// Counts line feeds, not lines: "a\r\nb" gives 1, and a trailing line feed counts too, so "a\nb\n"
// gives 2.
int CCheckedMessageBox::NumLineSep(const CString& text) {
    int count = 0;
    for (const char* p = text.GetString(); p && *p; ++p) {
        if (*p == '\n')
            ++count;
    }
    return count;
}

// ---- The free functions

namespace {
// Runs the set-up box and copies its check state back.
template <typename ShowFn> int RunCheckedBox(CWnd* pParent, int* pCheck, ShowFn show) {
    // A null pointer starts the box ticked and the final state is then dropped. Otherwise the
    // state is written back whatever the result is, so the caller has to look at the result if a
    // cancelled box should not change its setting.
    CCheckedMessageBox box(pParent);
    const int result = show(box, pCheck ? *pCheck : 1);
    if (pCheck)
        *pCheck = box.m_nCheck;
    return result;
}
} // namespace

int ChxMessageBox(const char* caption, const char* message, const char* checkText, unsigned style, int* pCheck) {
    return RunCheckedBox(nullptr, pCheck, [&](CCheckedMessageBox& box, int check) {
        return box.DoMessageBox(caption, message, checkText, style, check);
    });
}

int ChxMessageBox(unsigned captionId, unsigned messageId, unsigned checkId, unsigned style, int* pCheck,
                  CWnd* pParent) {
    return RunCheckedBox(pParent, pCheck, [&](CCheckedMessageBox& box, int check) {
        return box.DoMessageBox(captionId, messageId, checkId, style, check);
    });
}

int ChxMessageBox(unsigned captionId, const char* message, unsigned checkId, unsigned style, int* pCheck) {
    return RunCheckedBox(nullptr, pCheck, [&](CCheckedMessageBox& box, int check) {
        return box.DoMessageBox(CString::LoadString_(captionId).GetString(), message,
                                CString::LoadString_(checkId).GetString(), style, check);
    });
}

int ChxMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, const char* first, const char* second,
                     const char* third, int* pCheck) {
    return RunCheckedBox(nullptr, pCheck, [&](CCheckedMessageBox& box, int check) {
        return box.DoMessageBoxExt(captionId, messageId, checkId, first, second, third, check);
    });
}

int ChxMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, unsigned firstId, unsigned secondId,
                     unsigned thirdId, unsigned iconFlags, int* pCheck, int defaultButton) {
    return RunCheckedBox(nullptr, pCheck, [&](CCheckedMessageBox& box, int check) {
        return box.DoMessageBoxExt(captionId, messageId, checkId, firstId, secondId, thirdId, iconFlags, check,
                                   defaultButton);
    });
}

int MessageBoxA(unsigned captionId, unsigned messageId, unsigned firstId, unsigned secondId, unsigned thirdId,
                int defaultButton, unsigned char enabledButtons) {
    // The default button and the mask go straight into the members, since the show operation
    // called below leaves both untouched.
    CCheckedMessageBox box(nullptr);
    box.m_nDefaultButton = defaultButton;
    box.m_nEnabledButtons = enabledButtons;
    return box.DoMessageBox(captionId, messageId, firstId, secondId, thirdId);
}

// ---- CBtnBmpStatic

CBtnBmpStatic::CBtnBmpStatic() = default;

// Defined here because m_pBitmap needs the complete CBitmap type to delete it.
CBtnBmpStatic::~CBtnBmpStatic() = default;

// The order of the calls matters. An index below kDurationButtons doubles as the duration that
// StoreButton records, and where rectangles overlap or keys repeat, the button added first wins.
void CBtnBmpStatic::AddButton(int left, int top, int right, int bottom, unsigned command, unsigned key, int ctrl) {
    m_aButtons.push_back(CBtnData{CRect(left, top, right, bottom), command, key, ctrl});
}

void CBtnBmpStatic::StoreButton(int i) {
    if (i >= 0 && i < kDurationButtons)
        m_nSelectedDuration = i;
}

int CBtnBmpStatic::Point2Button(CPoint point) const {
    for (size_t i = 0; i < m_aButtons.size(); ++i)
        if (m_aButtons[i].rect.PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

int CBtnBmpStatic::Key2Button(unsigned key, int ctrl) const {
    // Ctrl is compared as yes or no, so different non-zero flags match each other.
    for (size_t i = 0; i < m_aButtons.size(); ++i)
        if (m_aButtons[i].key == key && (m_aButtons[i].ctrl != 0) == (ctrl != 0))
            return static_cast<int>(i);
    return -1;
}

void CBtnBmpStatic::Repaint() {
    if (GetSafeHwnd())
        Invalidate();
}

// A key only changes the look and the selected duration; it sends no notification, unlike a mouse
// click.
void CBtnBmpStatic::StepRecKey(unsigned key, int ctrl, int down) {
    if (down) {
        const int button = Key2Button(key, ctrl);
        // An unknown key is ignored, and so is the auto-repeat of a key held down, which would
        // otherwise repaint each time.
        if (button < 0 || button == m_nKeyPressed)
            return;
        m_nKeyPressed = button;
        m_bPressedLook = true;
        // Drops a mouse press in progress, so the later release of the mouse button sends no
        // command.
        m_nPressed = -1;
        StoreButton(button);
        Repaint();
        return;
    }
    // The key and Ctrl flag are not compared on the way up: the release of any key ends the
    // pressed look.
    if (m_nKeyPressed >= 0) {
        m_nKeyPressed = -1;
        Repaint();
    }
}

void CBtnBmpStatic::OnLButtonDown(unsigned, CPoint point) {
    const int button = Point2Button(point);
    if (button < 0 || button == m_nPressed)
        return;
    m_nPressed = button;
    m_bPressedLook = true;
    // With the mouse captured, the release arrives even if the pointer has left the control. The
    // flag prevents a second capture when hovering has already taken it.
    if (GetSafeHwnd() && !m_bCaptured) {
        SetCapture();
        m_bCaptured = true;
    }
    // The duration is selected on the press, while the command waits for the release; dragging off
    // the button cancels only the command.
    StoreButton(button);
    Repaint();
}

void CBtnBmpStatic::OnLButtonDblClk(unsigned flags, CPoint point) {
    // The second press of a quick pair arrives as a double click. Treated as an ordinary press, it
    // makes two fast clicks send two commands.
    OnLButtonDown(flags, point);
}

void CBtnBmpStatic::OnMouseMove(unsigned, CPoint point) {
    const int under = Point2Button(point);
    // While a button is held, only its look follows the pointer: with button 3 pressed, moving
    // onto button 4 raises 3 again and moving back lowers it. The hot button is not updated until
    // the release.
    if (m_nPressed >= 0) {
        const bool look = under == m_nPressed;
        if (look != m_bPressedLook) {
            m_bPressedLook = look;
            Repaint();
        }
        return;
    }
    if (under != m_nHot) {
        m_nHot = under;
        Repaint();
    }
    if (!GetSafeHwnd())
        return;
    // The capture is also held while hovering, so the move that leaves the buttons is still
    // reported and can clear the hot state; it is given back at that point.
    if (under >= 0 && !m_bCaptured) {
        SetCapture();
        m_bCaptured = true;
    } else if (under < 0 && m_bCaptured) {
        ReleaseCapture();
        m_bCaptured = false;
    }
}

void CBtnBmpStatic::OnLButtonUp(unsigned, CPoint point) {
    const int under = Point2Button(point);
    if (m_nPressed >= 0 && under == m_nPressed && m_pNotifyTarget) {
        // The header lives on the stack and is valid only during the call. The strip goes on using
        // its members afterwards, so the target must not destroy it from within OnNotify.
        tagNMHDR header{GetSafeHwnd(), m_nStripId, m_aButtons[static_cast<size_t>(m_nPressed)].command};
        LRESULT result = 0;
        m_pNotifyTarget->OnNotify(m_nStripId, reinterpret_cast<LPARAM>(&header), &result);
    }
    m_nHot = under;
    if (m_nPressed >= 0) {
        m_nPressed = -1;
        m_bPressedLook = false;
        Repaint();
        if (m_bCaptured) {
            ReleaseCapture();
            // The pointer may still be over a button; the next move then takes the capture again.
            m_bCaptured = false;
        }
    }
}

void CBtnBmpStatic::OnDraw(CDC* pDC) {
    // The picture is the label's own; only the pressed button's bevel is drawn over it.
    const int shown = m_nKeyPressed >= 0 ? m_nKeyPressed : m_nPressed;
    if (pDC && shown >= 0 && m_bPressedLook)
        DrawButton(pDC, nullptr, m_aButtons[static_cast<size_t>(shown)].rect, true);
}

void CBtnBmpStatic::DrawButton(CDC* pDC, CDC*, CRect rect, bool pressed) {
    if (!pDC)
        return;
    const COLORREF light = 0xFFFFFF;
    const COLORREF dark = 0x808080;
    const COLORREF topLeft = pressed ? dark : light;
    const COLORREF bottomRight = pressed ? light : dark;
    pDC->Draw3dRect(&rect, topLeft, bottomRight);
    // The rectangle is a copy, so shrinking it for the inner line leaves the caller's button area
    // as it was.
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, topLeft, bottomRight);
}

bool CBtnBmpStatic::SetBitmap(unsigned id) {
    // Loaded into a new object first, so a failure returns with the old bitmap and its size still
    // in place.
    auto pBitmap = std::make_unique<CBitmap>();
    if (!pBitmap->LoadBitmapA(id, CBitmap::TypeBitmap) || !pBitmap->GetPixmap())
        return false;
    const QPixmap pixmap = *pBitmap->GetPixmap();
    m_pBitmap = std::move(pBitmap);
    m_nBitmapWidth = pixmap.width();
    m_nBitmapHeight = pixmap.height();
    // The size is stored even if there is no label to show the picture yet.
    if (auto* pLabel = qobject_cast<QLabel*>(GetSafeHwnd()))
        pLabel->setPixmap(pixmap);
    return true;
}

// ---- CCheckedWindow

namespace {

// The form of the notice window: bitmap top left, the text beside it, the close button under the text. The
// window places them itself, since it grows them around the bitmap.
struct CCheckedWindowForm {
    QLabel* bitmap = nullptr;
    QCheckBox* text = nullptr;
    QPushButton* closeButton = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CCheckedWindow");
        // The parts leave a margin of 10: text and button both end at 362 of 372 across, and the
        // button ends at 76 of 86 down. DoCheckedWindow adds the bitmap's growth to these start
        // values.
        dialog->resize(372, 86);
        bitmap = NamedFormWidget(new QLabel(dialog), "bitmap");
        bitmap->setGeometry(10, 10, 32, 32);
        text = NamedFormWidget(new QCheckBox(dialog), "text");
        text->setGeometry(52, 10, 310, 32);
        closeButton = NamedFormWidget(new QPushButton(dialog), "closeButton");
        closeButton->setGeometry(282, 52, 80, 24);
        closeButton->setText(QCoreApplication::translate("CCheckedWindow", "Close"));
    }
};

} // namespace

CCheckedWindow::CCheckedWindow() : CDialog(kTemplateId, nullptr) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CCheckedWindowForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->text, kIdText, kKindCheckBox);
        SetControlID(pUI->bitmap, kIdBitmap, kKindStatic);
        SetControlID(pUI->closeButton, kIdClose, kKindButton);
        // The close button shares OnCancel with Escape, so both store the tick and hide the
        // window.
        QObject::connect(pUI->closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });
        return pDialog;
    });
}

void CCheckedWindow::DoDataExchange(CDataExchange* pDX) {
    // Ties the members to the widgets. DoCheckedWindow reaches the widgets through these members
    // and returns early if one of them has no window.
    DDX_Control(pDX, kIdText, m_wndText);
    DDX_Control(pDX, kIdBitmap, m_wndBitmap);
    DDX_Control(pDX, kIdClose, m_wndClose);
    DDX_Check(pDX, kIdText, m_nCheck);
}

void CCheckedWindow::DoCheckedWindow(unsigned captionId, unsigned textId, unsigned bitmapId, int show) {
    const CString caption = CString::LoadString_(captionId);
    const CString text = CString::LoadString_(textId);
    // Loaded just to learn whether it can be, before any window exists, so a bad id leaves nothing
    // half made.
    CBitmap probe;
    if (caption.IsEmpty() || text.IsEmpty() || !probe.LoadBitmapA(bitmapId, CBitmap::TypeBitmap))
        return;
    if (!Create(kTemplateId, MainWindowIfNull(nullptr)))
        return;
    QWidget* pWindow = GetSafeHwnd();
    QWidget* pBitmap = m_wndBitmap.GetSafeHwnd();
    QWidget* pText = m_wndText.GetSafeHwnd();
    QWidget* pClose = m_wndClose.GetSafeHwnd();
    if (!pWindow || !pBitmap || !pText || !pClose)
        return;
    SetWindowText(caption);
    m_wndText.SetWindowText(text);
    m_wndBitmap.SetBitmap(bitmapId);
    // Everything right of and below the bitmap moves by what the bitmap grew.
    const QRect old = pBitmap->geometry();
    pBitmap->setGeometry(old.x(), old.y(), m_wndBitmap.GetBitmapWidth(), m_wndBitmap.GetBitmapHeight());
    // A 100 by 50 bitmap in place of the 32 by 32 one moves the right edge from 41 to 109 and the
    // bottom from 41 to 59, so dx is 68 and dy 18. The button goes to 350, 70 and the window
    // becomes 440 by 104. A smaller bitmap gives negative values and shrinks the window.
    const int dx = pBitmap->geometry().right() - old.right();
    const int dy = pBitmap->geometry().bottom() - old.bottom();
    pClose->move(pClose->pos() + QPoint(dx, dy));
    const QRect textRect = pText->geometry();
    pText->setGeometry(textRect.x(), textRect.y() + dy, textRect.width() + dx, textRect.height());
    pWindow->resize(pWindow->width() + dx, pWindow->height() + dy);
    // With 0 the finished window stays hidden until its owner shows it.
    if (show != 0)
        ShowWindow(SW_SHOW);
}

void CCheckedWindow::OnCancel() {
    // Brings m_nCheck up to date before hiding, so the owner can read the tick while the window is
    // out of sight.
    UpdateData(true);
    ShowWindow(SW_HIDE);
}

} // namespace nv
