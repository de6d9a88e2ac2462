/*
 * Lets the user rebuild a score's structure as a tree of documents, score parts, parts and voices,
 * and hands the result over once it passes the checks on OK. Edits go to m_treeWork, while
 * m_treeInit stays the starting point for Reset and for the comparison with the original until
 * ExportTree overwrites it. Handlers that change the tree's shape then call UpdateMatrix,
 * SetScrollMetrics, which reads the matrix size, and Repaint. A mouse press, its moves and its
 * release share m_clickState, which tells a click from a drag. Merging and joining remember their
 * target by id, since array indices shift when cells are added or removed.
 */
#include "Source/UI/Dialogs/ScrStrucDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Notavia4App.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText StrucText{"CScrStrucDlg"};

// The key held for multi-selection (mouse flag 8) is Control here; the hint names it so.
constexpr const char* kMultiSelectKey = "Ctrl";

// Texts of the check on OK, by code (1 to 6), and the limits that three of them quote.
constexpr unsigned kVerifyTexts[] = {1152, 1153, 1154, 1155, 1156, 1157};
// Indexed by code minus 1, like the texts: code 3 quotes kMaxScoreParts. A zero marks a text
// without a number to fill in, which OnOK shows as it is.
constexpr int kVerifyLimits[] = {
    0, 0, CScrStrucTree::kMaxScoreParts, CScrStrucTree::kMaxParts, CScrStrucTree::kMaxVoices, 0};
constexpr unsigned kStyleExclamation = 48;
constexpr unsigned kStyleInformation = 64;
// Texts of the item properties and of the mixing notice.
constexpr unsigned kInfoDerived = 1158;
constexpr unsigned kInfoDerivedRemoved = 1159;
constexpr unsigned kInfoNew = 1160;
constexpr unsigned kInfoChild = 1161;
constexpr unsigned kInfoNoParent = 1162;
constexpr unsigned kInfoOriginal = 1163;
constexpr unsigned kMixingNotice = 1164;
constexpr unsigned kDontShowAgain = 124;
constexpr unsigned kAppNameCaption = 0xE000;
constexpr int kCursorArrow = 32512;
constexpr int kCursorMove = 32646;

// Scroll-bar codes.
constexpr unsigned kLineUp = 0;
constexpr unsigned kLineDown = 1;
constexpr unsigned kPageUp = 2;
constexpr unsigned kPageDown = 3;
constexpr unsigned kThumbPosition = 4;
constexpr unsigned kThumbTrack = 5;
constexpr unsigned kTop = 6;
constexpr unsigned kBottom = 7;

CString LoadStrucString(unsigned id) {
    return CString::LoadString_(id);
}

CString FormatStrucString(unsigned id, const CString& argument) {
    CString text = LoadStrucString(id);
    // The first placeholder alone is replaced, and the argument is spliced in as plain text, so a
    // percent sign in a name is kept. A text without a placeholder comes back unchanged.
    const int at = text.Find("%s");
    if (at >= 0)
        text = text.Left(at) + argument + text.Mid(at + 2);
    return text;
}

} // namespace

// ---- CClickState

void CClickState::Reset() {
    // A negative pressed column means that no press is being followed; OnMouseMove and OnLButtonUp
    // test for it before using the rest.
    m_ptPressed = CPoint(-1, -1);
    m_ptUnder = CPoint(-1, -1);
    m_nCount = 0;
    m_nFlags = 0;
}

void CClickState::Set(const CPoint& pressed, const CPoint& under, bool wasSelected, int count) {
    m_ptPressed = pressed;
    m_ptUnder = under;
    m_nCount = count;
    // Just the was-selected bit is written here. A kMoved bit from an earlier drag would survive
    // and make the next click look like a drag, so OnLButtonDown resets the state first.
    m_nFlags = wasSelected ? (m_nFlags | kWasSelected) : (m_nFlags & ~kWasSelected);
}

// ---- The item properties dialog

namespace {

struct CScrStrucInfoForm {
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QLabel* text = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CScrStrucInfoDlg");
        auto* grid = new QGridLayout(dialog);
        label = NamedFormWidget(new QLabel(dialog), "label");
        grid->addWidget(label, 0, 0);
        lineEdit = NamedFormWidget(new QLineEdit(dialog), "lineEdit");
        grid->addWidget(lineEdit, 0, 1);
        text = NamedFormWidget(new QLabel(dialog), "text");
        text->setFrameShape(QFrame::Box);
        // The text quotes names the user typed. As plain text, a name that looks like markup is
        // shown literally instead of being rendered.
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMinimumSize(300, 60);
        grid->addWidget(text, 1, 0, 1, 2);
        buttonBox = NamedFormWidget(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        grid->addWidget(buttonBox, 0, 2, 2, 1);
        dialog->setWindowTitle(QCoreApplication::translate("CScrStrucInfoDlg", "Item Properties"));
        label->setText(QCoreApplication::translate("CScrStrucInfoDlg", "Name:"));
    }
};

} // namespace

CScrStrucInfoDlg::CScrStrucInfoDlg(CWnd* parent) : CDialog(kTemplateId, MainWindowIfNull(parent)) {
    // The Qt dialog is built by this stored callback and not by the constructor itself, so there
    // are no widgets to use until it has run. The ids given here are the ones that DoDataExchange
    // and OnInitDialog use to reach the controls.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CScrStrucInfoForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->lineEdit, kIdName, kKindEdit);
        SetControlID(pUI->text, kIdText, kKindStatic);
        return pDialog;
    });
}

void CScrStrucInfoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange works in both directions: the members fill the fields when the dialog opens and
    // take their contents on OK. OnItemInfo therefore sets them before DoModal and reads m_strName
    // after it.
    DDX_Text(pDX, kIdName, m_strName);
    DDX_Text(pDX, kIdText, m_strText);
}

bool CScrStrucInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // For a voice the opener passes m_bEditable as false: the name is shown, but its field is
    // disabled.
    if (CWnd* name = GetDlgItem(kIdName))
        name->EnableWindow(m_bEditable);
    return true;
}

// ---- The form of the Score Structure dialog

struct CScrStrucDlg::CForm {
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnDuplicate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnArrange = nullptr;
    QPushButton* btnMerge = nullptr;
    QPushButton* btnJoin = nullptr;
    QCheckBox* checkBoxShowVoices = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QFrame* frame = nullptr;
    NVQtPaintFrame* paintFrame = nullptr;
    QScrollBar* scrollBar = nullptr;
    QWidget* widget = nullptr;
    QLabel* labels[4] = {};
    QLabel* labelInfo = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CScrStrucDlg");
        auto* grid = new QGridLayout(dialog);
        auto* buttons = new QHBoxLayout;
        auto button = [&](QPushButton*& b, const char* name, const char* text) {
            b = NamedFormWidget(new QPushButton(dialog), name);
            b->setText(StrucText(text));
            // Without this, Qt could let the Enter key press one of these buttons, and so change
            // the tree, in place of the dialog's OK button.
            b->setAutoDefault(false);
            buttons->addWidget(b);
        };
        button(btnAdd, "btnAdd", "Add");
        button(btnRemove, "btnRemove", "Remove");
        button(btnDuplicate, "btnDuplicate", "Duplicate");
        button(btnReset, "btnReset", "Reset");
        button(btnArrange, "btnArrange", "Arrange");
        button(btnMerge, "btnMerge", "Merge");
        button(btnJoin, "btnJoin", "Join");
        checkBoxShowVoices = NamedFormWidget(new QCheckBox(dialog), "checkBoxShowVoices");
        checkBoxShowVoices->setText(StrucText("Show Voices"));
        buttons->addWidget(checkBoxShowVoices);
        buttons->addStretch();
        grid->addLayout(buttons, 0, 0);

        frame = NamedFormWidget(new QFrame(dialog), "frame");
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        auto* inner = new QGridLayout(frame);
        inner->setContentsMargins(2, 2, 2, 2);
        inner->setSpacing(0);
        widget = NamedFormWidget(new QWidget(frame), "widget");
        widget->setMinimumHeight(20);
        static const char* const kLabelNames[] = {"labelEnfDocs", "labelScoreParts", "labelParts", "labelVoices"};
        static const char* const kLabelTexts[] = {"ENF Documents", "Score Parts", "Parts", "Voices"};
        for (int i = 0; i < 4; ++i) {
            labels[i] = new QLabel(widget);
            labels[i]->setObjectName(kLabelNames[i]);
            labels[i]->setText(StrucText(kLabelTexts[i]));
            labels[i]->setFrameShape(QFrame::Panel);
            labels[i]->setFrameShadow(QFrame::Sunken);
            // Provisional places: AdjustStrucTreeView moves the labels over their columns as soon
            // as the control's width is known.
            labels[i]->setGeometry(i * 100, 0, 80, 20);
        }
        inner->addWidget(widget, 0, 0);
        paintFrame = NamedFormWidget(new NVQtPaintFrame(frame), "paintFrame");
        paintFrame->setFrameShape(QFrame::StyledPanel);
        paintFrame->setFrameShadow(QFrame::Raised);
        // The white of this style is the picture's background; CScrStrucCtrl's OnEraseBkgnd paints
        // nothing of its own.
        paintFrame->setStyleSheet("background-color: rgb(255, 255, 255)");
        paintFrame->setMinimumSize(870, 450);
        inner->addWidget(paintFrame, 1, 0);
        scrollBar = NamedFormWidget(new QScrollBar(Qt::Vertical, frame), "scrollBar");
        inner->addWidget(scrollBar, 1, 1);
        grid->addWidget(frame, 1, 0);

        labelInfo = NamedFormWidget(new QLabel(dialog), "labelInfo");
        // The key's name is filled into %1, so a translation of this hint has to keep that
        // placeholder.
        labelInfo->setText(StrucText("Drag & drop to reorder o reconnect. | %1 + Click or Shift + Click for "
                                     "multiselection. | Right click for other functions menu.")
                               .arg(StrucText(kMultiSelectKey)));
        grid->addWidget(labelInfo, 2, 0);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->button(QDialogButtonBox::Ok)->setText(StrucText("Apply to New"));
        grid->addWidget(buttonBox, 3, 0);
        dialog->setWindowTitle(StrucText("Score Structure"));
    }
};

CScrStrucDlg::NVQtScrStrucDlg::NVQtScrStrucDlg(NVQtDialogUI* pUI, QWidget* parent, CScrStrucDlg* pDialog)
    : NVQtDialog(pUI, parent, pDialog), m_pStrucDlg(pDialog) {}

void CScrStrucDlg::NVQtScrStrucDlg::resizeEvent(QResizeEvent* event) {
    if (m_pStrucDlg) {
        // The view is measured first because the scroll range is compared with its height.
        // Measuring also sets the view back to the top, so a resized dialog shows the tree from
        // its first row.
        m_pStrucDlg->AdjustStrucTreeView();
        m_pStrucDlg->SetScrollMetrics(1);
    }
    NVQtDialog::resizeEvent(event);
}

// Shared by all instances of the dialog. OnMouseMove calls through it without a test, so it must
// always point to a function.
int (*CScrStrucDlg::s_pBeep)(unsigned) = &MessageBeep;

CScrStrucDlg::CScrStrucDlg(CWnd* parent) : CDialog(kTemplateId, parent) {
    // Four columns show the voices from the start; OnShowVoices lowers this to three to hide them.
    m_treeWork.m_sizeMatrix.cx = 4;
    // The control reads the working tree itself and not a copy, so an edit shows at the next
    // repaint.
    m_ctrl.m_pTree = &m_treeWork;
    m_clickState.Reset();
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtScrStrucDlg(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        m_pForm = pUI;
        const std::pair<QPushButton*, int> buttons[] = {
            {pUI->btnAdd, kIdAdd},     {pUI->btnRemove, kIdRemove},   {pUI->btnDuplicate, kIdDuplicate},
            {pUI->btnReset, kIdReset}, {pUI->btnArrange, kIdArrange}, {pUI->btnMerge, kIdMerge},
            {pUI->btnJoin, kIdJoin}};
        for (const auto& [button, id] : buttons)
            SetControlID(button, id, kKindButton);
        SetControlID(pUI->checkBoxShowVoices, kIdShowVoices, kKindCheckBox);
        SetControlID(pUI->paintFrame, kIdPaintFrame, kKindStatic);
        SetControlID(pUI->scrollBar, kIdScrollBar, kKindScrollBar);
        // Passing this as the context object makes Qt drop the connections when the dialog object
        // goes, so the lambdas are not called with a dead pointer.
        QObject::connect(pUI->btnAdd, &QPushButton::clicked, this, [this] { OnInsert(); });
        QObject::connect(pUI->btnRemove, &QPushButton::clicked, this, [this] { OnDelete(); });
        QObject::connect(pUI->btnDuplicate, &QPushButton::clicked, this, [this] { OnDuplicate(); });
        QObject::connect(pUI->btnReset, &QPushButton::clicked, this, [this] { OnReset(); });
        QObject::connect(pUI->btnArrange, &QPushButton::clicked, this, [this] { OnArrange(); });
        QObject::connect(pUI->btnMerge, &QPushButton::clicked, this, [this] { OnMerge(); });
        QObject::connect(pUI->btnJoin, &QPushButton::clicked, this, [this] { OnJoin(); });
        QObject::connect(pUI->checkBoxShowVoices, &QCheckBox::clicked, this, [this] { OnShowVoices(); });
        return pDialog;
    });
}

// The buttons' commands, those of the Add menu and the item properties reach the same handlers as the clicks.
BEGIN_MESSAGE_MAP(CScrStrucDlg, CDialog)
ON_COMMAND(CScrStrucDlg::kIdAdd, &CScrStrucDlg::OnInsert)
ON_COMMAND(CScrStrucDlg::kIdRemove, &CScrStrucDlg::OnDelete)
ON_COMMAND(CScrStrucDlg::kIdDuplicate, &CScrStrucDlg::OnDuplicate)
ON_COMMAND(CScrStrucDlg::kIdReset, &CScrStrucDlg::OnReset)
ON_COMMAND(CScrStrucDlg::kIdArrange, &CScrStrucDlg::OnArrange)
ON_COMMAND(CScrStrucDlg::kIdMerge, &CScrStrucDlg::OnMerge)
ON_COMMAND(CScrStrucDlg::kIdJoin, &CScrStrucDlg::OnJoin)
ON_COMMAND(CScrStrucDlg::kIdShowVoices, &CScrStrucDlg::OnShowVoices)
ON_COMMAND_RANGE(CScrStrucDlg::kCmdInsertFirst, CScrStrucDlg::kCmdInsertLast, &CScrStrucDlg::OnRangeInsert)
ON_COMMAND(CScrStrucDlg::kCmdItemInfo, &CScrStrucDlg::OnItemInfo)
END_MESSAGE_MAP()

CScrStrucDlg::~CScrStrucDlg() {
    // A control without a tree draws nothing and locates nothing, so a late paint or mouse call
    // does not read the tree while the dialog is being destroyed.
    m_ctrl.m_pTree = nullptr;
}

void CScrStrucDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Binds the two members to their widgets. Until then m_scrollBar has no window, and
    // SetScrollMetrics returns 0 without doing anything, for example on an early resize.
    DDX_Control(pDX, kIdScrollBar, m_scrollBar);
    DDX_Control(pDX, kIdPaintFrame, m_ctrl);
}

void CScrStrucDlg::InstallHandlers() {
    if (m_pForm)
        m_pForm->paintFrame->SetTarget(&m_ctrl);
    CDialog::InstallHandlers();
}

// ---- Trees, view and scrolling

int CScrStrucDlg::ImportTree() {
    // Copies the cells but not the matrix size: the column count belongs to the Show Voices box
    // and must survive a Reset. UpdateMatrix then refreshes the matrix for the new cells.
    for (int c = 0; c < CScrStrucTree::kColumns; ++c)
        m_treeWork.m_arCol[c] = m_treeInit.m_arCol[c];
    m_treeWork.UpdateMatrix();
    return 1;
}

void CScrStrucDlg::ExportTree() {
    // Called after both checks have passed, as it replaces the tree that Reset restores and that
    // the comparison reads. The matrix size goes along here, so the column count tells whether
    // voices were hidden, while the voices themselves are copied either way.
    for (int c = 0; c < CScrStrucTree::kColumns; ++c)
        m_treeInit.m_arCol[c] = m_treeWork.m_arCol[c];
    m_treeInit.m_sizeMatrix = m_treeWork.m_sizeMatrix;
}

void CScrStrucDlg::AdjustStrucTreeView() {
    if (!m_pForm)
        return;
    CRect client;
    m_ctrl.GetClientRect(&client);
    m_ctrl.m_rectView = CRect(0, 0, client.Width(), client.Height());
    // One gap is added to the width because the last column needs none after it. A width of 960
    // gives (960 + 40) / 4 = 250: boxes start at 0, 250, 500 and 750, are 210 wide, and the last
    // ends at 960.
    m_ctrl.m_sizeCell.cx = (client.Width() + CScrStrucCtrl::kColumnGap) / 4;
    const int pitch = m_ctrl.m_sizeCell.cx;
    for (int i = 0; i < 4; ++i)
        m_pForm->labels[i]->setGeometry(i * pitch, 0, std::max(pitch - CScrStrucCtrl::kColumnGap, 0),
                                        m_pForm->labels[i]->height());
}

int CScrStrucDlg::SetScrollMetrics(int redraw) {
    if (!m_scrollBar.GetSafeHwnd())
        return 0;
    const int rowHeight = m_ctrl.m_sizeCell.cy;
    const CScrStrucArr& voices = m_treeWork.m_arCol[3];
    const int rows = m_treeWork.m_sizeMatrix.cy;
    // The last voice may take several rows, of which the row count includes just one. With 30
    // rows, a last voice of 2 slots and 19 pixels a row, the height is (30 + 2 - 1) * 19 = 589.
    // The voice column is used for this even while it is hidden.
    const int max =
        voices.GetSize() ? (rows + voices[voices.GetSize() - 1].GetSlotCount() - 1) * rowHeight : rows * rowHeight;
    const int page = m_ctrl.m_rectView.Height();
    if (page < max) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = max;
        info.nPage = static_cast<unsigned>(page);
        info.nPos = m_ctrl.m_rectView.top;
        m_scrollBar.SetScrollInfo(&info, redraw != 0);
        m_scrollBar.EnableWindow(true);
        return 1;
    }
    // Everything fits, so a view that was scrolled before, say until cells were removed, goes back
    // to the top; otherwise the first rows would stay out of reach of the disabled bar.
    if (m_ctrl.m_rectView.top != 0)
        m_ctrl.m_rectView.OffsetRect(0, -m_ctrl.m_rectView.top);
    m_scrollBar.EnableWindow(false);
    return 0;
}

bool CScrStrucDlg::DlgToCtl(CPoint& out, CPoint point) {
    QWidget* control = m_ctrl.GetSafeHwnd();
    QWidget* dialog = GetQtDialog();
    if (!control || !dialog)
        return false;
    // Mouse points arrive relative to the dialog, whereas Locate expects them relative to the
    // control. For a point outside the control the result is false and out keeps its value.
    const QPoint inside = control->mapFrom(dialog, QPoint(point.x, point.y));
    if (inside.x() < 0 || inside.y() < 0 || inside.x() >= control->width() || inside.y() >= control->height())
        return false;
    out = CPoint(inside.x(), inside.y());
    return true;
}

int CScrStrucDlg::MakeVisible(int row) {
    const int rowHeight = m_ctrl.m_sizeCell.cy;
    CRect& view = m_ctrl.m_rectView;
    // The view moves by the least that brings the row in. With a view from 0 to 450, row 25 ends
    // at 26 * 19 = 494, so the view shifts by 44. The scroll bar is not touched here, so callers
    // follow up with SetScrollMetrics.
    if (row * rowHeight < view.top) {
        view.OffsetRect(0, row * rowHeight - view.top);
        return 1;
    }
    if ((row + 1) * rowHeight > view.bottom) {
        view.OffsetRect(0, (row + 1) * rowHeight - view.bottom);
        return 1;
    }
    return 0;
}

bool CScrStrucDlg::ScrollToRow(int row) {
    // The bar needs new values just when the view has moved; the result tells the caller whether
    // it did.
    if (!MakeVisible(row))
        return false;
    SetScrollMetrics(1);
    return true;
}

void CScrStrucDlg::Repaint() {
    m_ctrl.Invalidate();
}

void CScrStrucDlg::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // Codes above kBottom, such as the one that ends a scroll, carry no new position.
    if (pScrollBar != &m_scrollBar || nSBCode > kBottom)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    m_scrollBar.GetScrollInfo(&info, SIF_RANGE | SIF_PAGE | SIF_POS);
    // By the Windows convention the largest position is the maximum less the page plus 1: a range
    // to 589 with a page of 450 ends at 140.
    const int lastTop = info.nMax - static_cast<int>(info.nPage) + 1;
    const int rowHeight = m_ctrl.m_sizeCell.cy;
    int position = info.nPos;
    switch (nSBCode) {
    case kLineUp:
        position -= rowHeight;
        break;
    case kLineDown:
        position += rowHeight;
        break;
    case kPageDown:
    case kBottom:
        position = lastTop;
        break;
    case kThumbPosition:
    case kThumbTrack:
        position = static_cast<int>(nPos);
        break;
    case kPageUp:
    case kTop:
        position = 0;
        break;
    default:
        break;
    }
    // The inner max keeps the upper bound from falling below the lower one when the page is larger
    // than the range, which std::clamp does not allow.
    position = std::clamp(position, 0, std::max(lastTop, 0));
    if (position == m_ctrl.m_rectView.top)
        return;
    // The bar keeps its position within the range it was given; the view follows the bar, so that both agree.
    m_scrollBar.SetScrollPos(position);
    position = m_scrollBar.GetScrollPos();
    m_ctrl.m_rectView.OffsetRect(0, position - m_ctrl.m_rectView.top);
    Repaint();
}

// ---- Enabling

void CScrStrucDlg::EnableItem(int id, bool enable) {
    // An id without a control is skipped, so GrayOut can run whatever controls exist.
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable);
}

void CScrStrucDlg::GrayOut() {
    const int n = m_treeWork.CountSelection();
    bool voice = false;
    for (const CScrStrucElem& elem : m_treeWork.m_arCol[3].m_arr)
        voice = voice || elem.IsSel();
    CPoint first;
    const int f = m_treeWork.FindFirstSelection(first) ? first.x : -1;
    // Add works on one cell, or on none, in which case OnInsert asks for the kind. Merge and Join
    // need at least two cells, one to receive the others. Merge takes documents or score parts,
    // Join score parts alone, matching the column tests in OnMerge and OnJoin. A selected voice
    // leaves just Remove enabled.
    EnableItem(kIdAdd, n < 2 && !voice);
    EnableItem(kIdRemove, n > 0);
    EnableItem(kIdDuplicate, n == 1 && !voice);
    EnableItem(kIdMerge, !voice && n > 1 && (f == 0 || f == 1));
    EnableItem(kIdJoin, !voice && n > 1 && f == 1);
}

// ---- Opening and OK

bool CScrStrucDlg::OnInitDialog() {
    // The base class comes first, as the calls below need the bound controls. The tree is then
    // imported before the scroll range is computed from it, and the view is measured before it is
    // compared with that range.
    CDialog::OnInitDialog();
    RegisterForQtEvents(
        {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick});
    QObject::connect(&m_scrollBar, &CScrollBar::scrollActionTriggered, this,
                     [this](unsigned code, unsigned position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    ImportTree();
    AdjustStrucTreeView();
    SetScrollMetrics(1);
    CheckDlgButton(kIdShowVoices, m_treeWork.m_sizeMatrix.cx == 4 ? 1 : 0);
    GrayOut();
    // Clicking the button runs OnArrange through its connection, so the first picture the user
    // sees is already arranged.
    if (m_pForm)
        m_pForm->btnArrange->click();
    return true;
}

void CScrStrucDlg::OnOK() {
    // Runs before the checks, so that they and the export see the cells in their final order. The
    // working tree keeps this order even if a check then refuses it.
    m_treeWork.ReorderAll();
    CPoint bad;
    int code = m_treeWork.VerifyTree(bad);
    // The comparison with the original runs only on a tree that is valid in itself. Either check
    // leaves the cell it refused in bad and its reason in code.
    if (code == 0)
        code = m_treeWork.VerifyTreeWithOrgTree(m_treeInit, bad);
    if (code == 0) {
        ExportTree();
        CDialog::OnOK();
        return;
    }
    // From here on the dialog stays open and m_treeInit is unchanged. The refused cell is scrolled
    // into view, and the buttons are set again because a check may have changed the selection.
    CPoint matrix;
    if (m_treeWork.ArrayToMatrix(matrix, bad))
        ScrollToRow(matrix.y);
    Repaint();
    GrayOut();
    CString text;
    // Codes start at 1 and the tables at 0. Code 4, for example, formats text 1155 with kMaxParts,
    // while code 1 has a zero limit and is shown unformatted. A new code needs an entry in both
    // tables.
    if (kVerifyLimits[code - 1] > 0)
        text.Format(LoadStrucString(kVerifyTexts[code - 1]).GetString(), kVerifyLimits[code - 1]);
    else
        text = LoadStrucString(kVerifyTexts[code - 1]);
    AfxMessageBox(text, kStyleExclamation);
}

// ---- Commands

int CScrStrucDlg::Insert(const CPoint& cell) {
    // The selection is cleared first so that the new cell ends up as the only selected one. It is
    // already gone when InsertCell fails and the negative index is returned.
    m_treeWork.UnselectAll(-1);
    const int index = m_treeWork.InsertCell(cell);
    if (index < 0)
        return index;
    const int c = cell.x;
    if (c > 0) {
        CScrStrucArr& col = m_treeWork.m_arCol[c];
        int parent = -1;
        // The new cell takes the parent of the nearest cell above it that has one, then of the
        // nearest below, then the first cell of the column to its left. With parents 4 and -1
        // above it, the orphan is passed over and 4 is taken. If all three searches fail, it stays
        // at -1, without a parent.
        for (int i = index - 1; i >= 0 && parent < 0; --i)
            if (col[i].m_nParent >= 0)
                parent = col[i].m_nParent;
        for (int i = index + 1; i < col.GetSize() && parent < 0; ++i)
            if (col[i].m_nParent >= 0)
                parent = col[i].m_nParent;
        if (parent < 0 && m_treeWork.m_arCol[c - 1].GetSize() > 0)
            parent = m_treeWork.m_arCol[c - 1][0].m_nId;
        col[index].m_nParent = static_cast<short>(parent);
    } else {
        // A new document gets a score part of its own at the same row, so that it does not start
        // out childless.
        const int scorePart = m_treeWork.InsertCell(CPoint(1, cell.y));
        if (scorePart >= 0)
            m_treeWork.m_arCol[1][scorePart].m_nParent = m_treeWork.m_arCol[0][index].m_nId;
    }
    m_treeWork.m_arCol[c][index].SetSel(1);
    m_treeWork.UpdateMatrix();
    if (c > 0) {
        SetScrollMetrics(1);
        Repaint();
        GrayOut();
    } else {
        OnArrange();
    }
    return index;
}

void CScrStrucDlg::PopUp(const std::vector<std::pair<const char*, std::function<void()>>>& entries, CPoint screen) {
    CMenu::MenuNode root;
    root.kind = CMenu::MenuNode::SubMenu;
    // Each text is translated in this dialog's context, and each handler is stored in its menu
    // node, so the entries run without command ids of their own.
    for (const auto& [text, handler] : entries) {
        CMenu::MenuNode& node = root.children.emplace_back();
        node.kind = CMenu::MenuNode::Command;
        node.text = CString(StrucText(text).toUtf8().constData());
        node.function = handler;
    }
    // A menu deletes itself once its event is over, so it lives on the heap.
    auto* menu = new CMenu;
    if (menu->LoadMenu(root))
        menu->TrackPopupMenu(0, screen.x, screen.y, this, nullptr);
    menu->DestroyMenu();
}

void CScrStrucDlg::OnInsert() {
    CPoint first;
    if (m_treeWork.FindFirstSelection(first)) {
        // The limit on parts is enforced right here, without a message. The limits on score parts
        // and voices are left to the check on OK.
        if (first.x == 2 && m_treeWork.m_arCol[2].GetSize() >= CScrStrucTree::kMaxParts)
            return;
        // Insert expects a matrix row, whereas the selection gives an array index, hence the
        // lookup of m_nRow.
        Insert(CPoint(first.x, m_treeWork.m_arCol[first.x][first.y].m_nRow));
        return;
    }
    CPoint screen(0, 0);
    if (m_pForm) {
        const QPoint below = m_pForm->btnAdd->mapToGlobal(QPoint(0, m_pForm->btnAdd->height()));
        screen = CPoint(below.x(), below.y());
    }
    PopUp({{"Document", [this] { OnRangeInsert(kCmdInsertFirst); }},
           {"Score Part", [this] { OnRangeInsert(kCmdInsertFirst + 1); }},
           {"Part", [this] { OnRangeInsert(kCmdInsertFirst + 2); }},
           {"Voice", [this] { OnRangeInsert(kCmdInsertFirst + 3); }}},
          screen);
}

void CScrStrucDlg::OnRangeInsert(unsigned id) {
    if (id < kCmdInsertFirst || id > kCmdInsertLast)
        return;
    // The ids follow the column order: kCmdInsertFirst + 2 is column 2, a part. The new cell goes
    // to row 0, as there is no selection to place it by.
    const int column = static_cast<int>(id - kCmdInsertFirst);
    if (column == 2 && m_treeWork.m_arCol[2].GetSize() >= CScrStrucTree::kMaxParts)
        return;
    Insert(CPoint(column, 0));
}

void CScrStrucDlg::OnDelete() {
    CPoint cell;
    if (!m_treeWork.FindFirstSelection(cell))
        return;
    int removed = 0;
    // The next selected cell is looked up after each removal and not collected beforehand, because
    // a removal shifts the indices and may take further cells along with the branch.
    while (cell.x >= 0) {
        removed += m_treeWork.RemoveBranch(cell);
        if (!m_treeWork.FindNextSelection(cell))
            break;
    }
    if (removed == 0)
        return;
    m_treeWork.UpdateMatrix();
    SetScrollMetrics(1);
    Repaint();
    GrayOut();
}

void CScrStrucDlg::OnDuplicate() {
    CPoint cell;
    if (!m_treeWork.FindFirstSelection(cell))
        return;
    const int row = m_treeWork.m_arCol[cell.x][cell.y].m_nRow;
    // Cleared before copying, so that the copy alone is selected afterwards. If no copy could be
    // made, nothing is selected, and the repaint and the buttons below show that.
    m_treeWork.UnselectAll(-1);
    const int copy = m_treeWork.DuplicateBranch(cell, CPoint(cell.x, row + 1));
    if (copy >= 0) {
        m_treeWork.m_arCol[cell.x][copy].SetSel(1);
        m_treeWork.UpdateMatrix();
        SetScrollMetrics(1);
    }
    Repaint();
    GrayOut();
}

void CScrStrucDlg::OnReset() {
    // Drops the edits made since the dialog opened, which works because m_treeInit is not written
    // before a successful OK.
    ImportTree();
    SetScrollMetrics(1);
    Repaint();
    GrayOut();
    OnArrange();
}

void CScrStrucDlg::OnArrange() {
    // The order matters: arranging moves cells, the matrix is rebuilt from them, and the scroll
    // range is computed from the matrix.
    m_treeWork.Arrange();
    m_treeWork.UpdateMatrix();
    SetScrollMetrics(1);
    Repaint();
}

void CScrStrucDlg::OnShowVoices() {
    // Hiding changes just the number of columns that are drawn and can be hit. The voices stay in
    // the fourth array, so they are still checked and exported, and come back when the box is
    // ticked again.
    m_treeWork.m_sizeMatrix.cx = IsDlgButtonChecked(kIdShowVoices) ? 4 : 3;
    m_treeWork.UpdateMatrix();
    SetScrollMetrics(1);
    Repaint();
    GrayOut();
}

void CScrStrucDlg::OnMerge() {
    CPoint first;
    if (!m_treeWork.FindFirstSelection(first) || first.x > 1)
        return;
    const int c = first.x;
    CScrStrucArr& col = m_treeWork.m_arCol[c];
    // The first selected cell is the target. Unselecting it leaves exactly the sources selected,
    // so the loop can go by the selection alone.
    col[first.y].SetSel(0);
    const short targetId = col[first.y].m_nId;
    // Taken before any copying, so the inner loop ends after at most this many steps although each
    // copy lengthens the column. The std::min in the loop keeps the index valid once removed
    // sources have made the column shorter.
    const int known = m_treeWork.m_arCol[c + 1].GetSize();
    for (int s = 0; s < col.GetSize(); ++s) {
        if (!col[s].IsSel())
            continue;
        const short sourceId = col[s].m_nId;
        bool moved = false;
        for (int g = 0; g < std::min(known, m_treeWork.m_arCol[c + 1].GetSize()); ++g) {
            if (m_treeWork.m_arCol[c + 1][g].m_nParent != sourceId)
                continue;
            const int row = m_treeWork.m_arCol[c + 1][g].m_nRow;
            // A child is moved by copying its branch and giving the copy the target as its parent.
            // The original stays under the source and goes when the source's branch is removed
            // below.
            const int copy = m_treeWork.DuplicateBranch(CPoint(c + 1, g), CPoint(c + 1, row));
            if (copy >= 0)
                m_treeWork.m_arCol[c + 1][copy].m_nParent = targetId;
            m_treeWork.UpdateMatrix();
            moved = true;
        }
        if (moved) {
            // With B and C merged into A, removing B puts the following cell at B's index, so
            // without the step back that cell would be skipped.
            m_treeWork.RemoveBranch(CPoint(c, s));
            m_treeWork.UpdateMatrix();
            --s; // the next cell took this index
        } else {
            // A source without children has nothing to hand over: it stays in the tree and merely
            // loses its selection.
            col[s].SetSel(0);
        }
    }
    OnArrange();
}

void CScrStrucDlg::OnJoin() {
    CPoint first;
    if (!m_treeWork.FindFirstSelection(first) || first.x != 1)
        return;
    CScrStrucArr& col = m_treeWork.m_arCol[1];
    // As in OnMerge, the first selected cell receives the others and is taken out of the selection
    // that drives the loop.
    col[first.y].SetSel(0);
    const short targetId = col[first.y].m_nId;
    // Looked up by id each time, because joining and removing branches can change the target's
    // index.
    auto targetIndex = [&] { return col.FindIdx(targetId); };
    int slotCount = col[first.y].GetSlotCount();
    for (int s = 0; s < col.GetSize(); ++s) {
        if (!col[s].IsSel())
            continue;
        const short sourceId = col[s].m_nId;
        // Running total of the slots: a target with 1 slot joined by sources of 1 and then 2 slots
        // gives 2 and then 4.
        slotCount += col[s].GetSlotCount();
        // Occurrences of a name count within the children joined from one cell, so that the j-th child of a name
        // meets the j-th of the target, however many joins were made before.
        m_treeWork.m_counter.RemoveAll();
        bool joined = false;
        CScrStrucArr& parts = m_treeWork.m_arCol[2];
        const int count = parts.GetSize();
        for (int g = 0; g < count && g < parts.GetSize(); ++g) {
            if (parts[g].m_nParent != sourceId)
                continue;
            CPoint child(2, g);
            // Parts are matched by name, where OnMerge would set them side by side under the
            // target. A negative result means that there is no cell whose parent could be set.
            const int into = m_treeWork.JoinBranch(child, CPoint(2, parts[g].m_nRow), CPoint(1, targetIndex()),
                                                   slotCount, CScrStrucTree::jbmByName);
            if (into >= 0)
                parts[into].m_nParent = targetId;
            m_treeWork.UpdateMatrix();
            joined = true;
        }
        const int t = targetIndex();
        if (joined) {
            const CScrStrucElem source = col[s];
            // Links and names are appended in the same order, so that a slot's name and its link
            // keep the same index. The target's box grows with them, since its height follows the
            // number of links.
            col[t].m_lstLinks.insert(col[t].m_lstLinks.end(), source.m_lstLinks.begin(), source.m_lstLinks.end());
            col[t].m_lstNames.insert(col[t].m_lstNames.end(), source.m_lstNames.begin(), source.m_lstNames.end());
            m_treeWork.RemoveJoinBranch(CPoint(1, s));
            m_treeWork.UpdateMatrix();
            --s;
        } else {
            col[s].SetSel(0);
        }
        m_treeWork.FillChildBranches(CPoint(1, targetIndex()), slotCount);
    }
    OnArrange();
}

// ---- Item properties

CString CScrStrucDlg::ItemInfoText(int column, int index) {
    // Describes a cell's origin and then its parent. An empty link list also counts as new, so the
    // first link read further down exists.
    const CScrStrucElem& elem = m_treeWork.m_arCol[column][index];
    // A cell that Add made has only an empty slot: it stands for no source at all.
    if (std::none_of(elem.m_lstLinks.begin(), elem.m_lstLinks.end(), [](short link) { return link >= 0; }))
        return LoadStrucString(kInfoNew);
    CString text;
    // The first slot decides for the whole cell. A cell with id 7 whose first link is 7 is an
    // original; with link 3 it derives from cell 3 if that is still in the working tree, and
    // otherwise from a removed one.
    const int link = elem.m_lstLinks.front();
    if (link == elem.m_nId)
        text = LoadStrucString(kInfoOriginal);
    else if (const CScrStrucElem* origin = m_treeWork.GetElemFromID(column, link); origin && link >= 0)
        text = FormatStrucString(kInfoDerived, origin->JoinNames());
    else
        text = LoadStrucString(kInfoDerivedRemoved);
    const CScrStrucElem* parent =
        column > 0 && elem.m_nParent >= 0 ? m_treeWork.GetElemFromID(column - 1, elem.m_nParent) : nullptr;
    text += parent ? FormatStrucString(kInfoChild, parent->JoinNames()) : LoadStrucString(kInfoNoParent);
    return text;
}

void CScrStrucDlg::OnItemInfo() {
    CPoint cell;
    if (!m_treeWork.FindFirstSelection(cell))
        return;
    CScrStrucInfoDlg info(this);
    // The properties of the first selected cell are shown, with its slots' names joined into one
    // text.
    info.m_strName = m_treeWork.m_arCol[cell.x][cell.y].JoinNames();
    info.m_bEditable = cell.x < 3;
    info.m_strText = ItemInfoText(cell.x, cell.y);
    // A voice's name is not the user's to change.
    if (info.DoModal() != IDOK || !info.m_bEditable)
        return;
    // Fetched after the dialog has closed. The change goes into the working tree, so it takes
    // effect outside with OK and is lost with Reset.
    CScrStrucElem& elem = m_treeWork.m_arCol[cell.x][cell.y];
    // A cell keeps one name per slot: an edit that still has every slot's name renames each slot, any other
    // edit renames the first slot only.
    std::vector<CString> names;
    const QStringList parts = QString(info.m_strName).split(" / ");
    for (const QString& part : parts)
        names.emplace_back(part.toUtf8().constData());
    // With the two slot names Flute and Oboe, the edit "Flute I / Oboe I" renames both. The edit
    // "Winds" has one name for two slots, so Flute becomes Winds and Oboe stays.
    if (names.size() == elem.m_lstNames.size())
        elem.m_lstNames = names;
    else if (!elem.m_lstNames.empty())
        elem.m_lstNames.front() = info.m_strName;
    else
        elem.m_lstNames.push_back(info.m_strName);
    // Each name needs a link beside it, because the box's height is taken from the links. The
    // filler -1 stands for a slot without a source, as ItemInfoText reads it.
    if (elem.m_lstLinks.size() < elem.m_lstNames.size())
        elem.m_lstLinks.resize(elem.m_lstNames.size(), -1);
    Repaint();
}

// ---- The mouse

void CScrStrucDlg::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    // The second press of a quick pair arrives as a double click. Handling it as an ordinary press
    // lets two fast clicks act like two slow ones.
    CPoint inside;
    if (!DlgToCtl(inside, point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    OnLButtonDown(nFlags, point);
}

void CScrStrucDlg::OnLButtonDown(unsigned nFlags, CPoint point) {
    // Whatever an earlier press left behind is dropped before anything else, even when the press
    // lands outside the picture, so that later moves cannot continue an old drag.
    m_clickState.Reset();
    m_bMixingNotice = false;
    CPoint inside;
    if (!DlgToCtl(inside, point)) {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    const bool shift = (nFlags & kFlagShift) != 0;
    const bool multi = (nFlags & kFlagMulti) != 0;
    CPoint matrix;
    CPoint cell;
    if (m_ctrl.Locate(matrix, inside) && m_treeWork.MatrixToArray(cell, matrix, true)) {
        const bool selected = m_treeWork.m_arCol[cell.x][cell.y].IsSel();
        // Recorded before the selection changes below, because OnLButtonUp needs to know how
        // things stood when the button went down.
        m_clickState.Set(cell, matrix, selected, m_treeWork.CountSelection());
        // A press on a selected cell changes nothing yet: it may begin a drag of the whole
        // selection, which would be lost here. If no drag follows, OnLButtonUp applies the click.
        if (!selected) {
            CPoint first;
            if (shift && !multi) {
                // Shift selects the range from the first selected cell to the pressed one,
                // provided both are in the same column. Otherwise the pressed cell is selected
                // alone.
                const bool sameColumn = m_treeWork.FindFirstSelection(first) && first.x == cell.x;
                m_treeWork.UnselectAll(-1);
                if (sameColumn)
                    m_treeWork.SelectCells(first, cell);
                else
                    m_treeWork.SelectCells(cell, cell);
            } else if (multi && !shift) {
                // Passing the column keeps what is selected in it, so a multiple selection grows
                // within one column; -1 in the other branches clears everything.
                m_treeWork.UnselectAll(cell.x);
                m_treeWork.SelectCells(cell, cell);
            } else {
                m_treeWork.UnselectAll(-1);
                m_treeWork.SelectCells(cell, cell);
            }
        }
        // With the capture set, the release reaches this dialog even if the pointer has left it,
        // so the drag can be ended.
        SetCapture();
        if (QWidget* control = m_ctrl.GetSafeHwnd())
            nv::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorMove)), control);
    } else if (!multi) {
        // A press beside the cells clears the selection, unless the multi-selection key shows that
        // the user is still collecting cells.
        m_treeWork.UnselectAll(-1);
    }
    Repaint();
}

void CScrStrucDlg::OnMouseMove(unsigned nFlags, CPoint point) {
    CPoint inside;
    if (m_clickState.m_ptPressed.x < 0 || !DlgToCtl(inside, point)) {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    CPoint matrix;
    // Work is done just when the pointer enters another matrix cell; small movements within one
    // would otherwise repeat the same move or check.
    if (!m_ctrl.Locate(matrix, inside) || matrix == m_clickState.m_ptUnder)
        return;
    const CPoint pressed = m_clickState.m_ptPressed;
    if (matrix.x == pressed.x && m_treeWork.m_arCol[pressed.x].IsValidIndex(pressed.y)) {
        // The id is noted before the move, as the cells may change places in their array; the
        // dragged cell is then found again by it to keep it in view.
        const short pressedId = m_treeWork.m_arCol[pressed.x][pressed.y].m_nId;
        const int delta = matrix.y - m_treeWork.m_arCol[pressed.x][pressed.y].m_nRow;
        if (delta != 0 && m_treeWork.MoveSelection(pressed.x, delta)) {
            // Marks the press as a drag, so that the release does not also treat it as a click and
            // alter the selection.
            m_clickState.m_nFlags |= CClickState::kMoved;
            if (const CScrStrucElem* moved = m_treeWork.GetElemFromID(pressed.x, pressedId))
                MakeVisible(moved->m_nRow);
            m_clickState.m_ptUnder = matrix;
            m_treeWork.UpdateMatrix();
            SetScrollMetrics(1);
            Repaint();
            return;
        }
    }
    CPoint parent;
    if (matrix.x == pressed.x - 1 && m_treeWork.MatrixToArray(parent, matrix, true)) {
        // Dragging one column to the left reconnects: a part dragged onto a score part takes the
        // whole selection there. The tree is copied first, as both the new parents and the check
        // itself change it.
        const CScrStrucTree kept = m_treeWork;
        const short parentId = m_treeWork.m_arCol[parent.x][parent.y].m_nId;
        for (CScrStrucElem& elem : m_treeWork.m_arCol[pressed.x].m_arr)
            if (elem.IsSel())
                elem.m_nParent = parentId;
        CPoint bad;
        // Code 6 alone undoes the reconnection during the drag. Other findings are let through
        // here and come up again in the checks on OK, so the user may pass through incomplete
        // states.
        if (m_treeWork.VerifyTreeWithOrgTree(m_treeInit, bad) == 6) {
            s_pBeep(kStyleInformation);
            m_treeWork = kept;
            // The check selected the part it refused; the selection the user made comes back with the copy.
            m_clickState.Reset();
            m_bMixingNotice = true;
            CDialog::OnMouseMove(nFlags, point);
            return;
        }
        m_clickState.m_nFlags |= CClickState::kMoved;
        Repaint();
    }
    // Remembered even if nothing could be moved or reconnected, so the same cell is not tried
    // again at every mouse move.
    m_clickState.m_ptUnder = matrix;
    MakeVisible(matrix.y);
    m_treeWork.UpdateMatrix();
    SetScrollMetrics(1);
    Repaint();
}

void CScrStrucDlg::OnLButtonUp(unsigned nFlags, CPoint point) {
    // The cursor goes back to the arrow on each path, including a refused drag, which has already
    // reset the click state and so takes the first branch below.
    if (QWidget* control = m_ctrl.GetSafeHwnd())
        nv::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorArrow)), control);
    CPoint inside;
    const CPoint pressed = m_clickState.m_ptPressed;
    if (pressed.x < 0 || !DlgToCtl(inside, point)) {
        CDialog::OnLButtonUp(nFlags, point);
    } else {
        CPoint matrix;
        // A press and release without a move is a click. It applies to the pressed cell, even if
        // the pointer has since drifted to another place within the columns.
        if (m_ctrl.Locate(matrix, inside) && !(m_clickState.m_nFlags & CClickState::kMoved) &&
            m_treeWork.m_arCol[pressed.x].IsValidIndex(pressed.y)) {
            const bool shift = (nFlags & kFlagShift) != 0;
            const bool multi = (nFlags & kFlagMulti) != 0;
            const bool wasSelected = (m_clickState.m_nFlags & CClickState::kWasSelected) != 0;
            CScrStrucElem& elem = m_treeWork.m_arCol[pressed.x][pressed.y];
            if (multi && !shift) {
                // The press added an unselected cell; a press on a selected one takes it away here.
                elem.SetSel(wasSelected ? 0 : 1);
            } else if (!shift) {
                // A plain click leaves the pressed cell as the only one selected: one of three
                // selected cells stays, and the other two go. If it was the single selected cell,
                // the click clears it. With Shift, the selection made at the press stands.
                m_treeWork.UnselectAll(-1);
                elem.SetSel(m_clickState.m_nCount >= 2 || !wasSelected ? 1 : 0);
            }
            Repaint();
        }
    }
    // Released before the notice, since a message box needs the mouse for itself. The test leaves
    // a capture held by another window alone.
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_bMixingNotice) {
        CNotavia4App* app = CNotavia4App::GetInstance();
        if (app && app->GetHiddenPropertyValue_bool(kSettingMixingNotice)) {
            // The notice waits for the release because a message box during the drag would
            // interrupt it; the beep has already told of the refusal. Ticking the box turns the
            // stored setting off, so the notice no longer appears.
            int check = 0;
            ChxMessageBox(kAppNameCaption, kMixingNotice, kDontShowAgain, kStyleInformation, &check, nullptr);
            if (check)
                app->SetHiddenPropertyValue_bool(kSettingMixingNotice, false);
        }
        m_bMixingNotice = false;
    }
    // The buttons are updated once at the end of the gesture and not during it. The click state is
    // reset last, as the branches above still read it.
    GrayOut();
    m_clickState.Reset();
}

void CScrStrucDlg::OnRButtonDown(unsigned nFlags, CPoint point) {
    CPoint inside;
    if (!DlgToCtl(inside, point)) {
        CDialog::OnRButtonDown(nFlags, point);
        return;
    }
    CPoint matrix;
    CPoint cell;
    if (m_ctrl.Locate(matrix, inside) && m_treeWork.MatrixToArray(cell, matrix, true)) {
        m_treeWork.UnselectAll(cell.x);
        m_treeWork.SelectCells(cell, cell);
        // The repaint is forced before the menu opens, so that the user sees the cell as selected
        // while choosing a command for it.
        m_ctrl.Invalidate();
        m_ctrl.UpdateWindow();
        CPoint screen = point;
        ClientToScreen(&screen);
        PopUp({{"Insert", [this] { OnInsert(); }},
               {"Remove", [this] { OnDelete(); }},
               {"Duplicate", [this] { OnDuplicate(); }},
               {"Properties", [this] { OnItemInfo(); }}},
              screen);
    } else {
        Repaint();
    }
    // Runs after the menu call, so that the buttons match the selection also when the user picked
    // nothing.
    GrayOut();
}

} // namespace nv
