/*
 * Edits how staves are joined by braces, grand staff groups and barlines, all held as bit fields
 * in one flags word per staff. A button click runs its handler, which mostly goes through
 * ModifyBrackets: it writes new codes for the selected rows, then repairs the groups and rebuilds
 * the barlines as the check boxes ask, and repaints. The list rows hold only a staff index, and
 * OnDrawItem paints them from the current flags. Edits go straight into the CBracketingInfo passed
 * in, before OK is pressed. OK closes the dialog only when Bracket_VerifyBrackets finds no fault.
 */
#include "Source/UI/Dialogs/BracketDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/BracketingInfo.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "Source/UI/Themes/Theme.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace nv {

namespace {

constexpr const char* kBracketContext = "CBracketDlg";
// The three fields share one layout, at shifts 0, 4 and 8: bit 1 member, bit 2 first, bit 4 last.
// The codes in use are therefore 0 for no group, 1 inside, 3 first, 5 last and 7 for a group of
// one staff. Flags of 0x351 mean first in a grand staff group, last in a brace and inside a
// barline run.
constexpr unsigned kBarMember = 0x1, kBarFirst = 0x2, kBarLast = 0x4;
constexpr unsigned kBraceMember = 0x10, kBraceFirst = 0x20, kBraceLast = 0x40;
constexpr unsigned kGrandMember = 0x100, kGrandFirst = 0x200, kGrandLast = 0x400;
// Both the size of the selection buffer in ModifyBrackets and the limit passed to GetSelItems, so
// the list cannot write past the buffer.
constexpr int kMaxSelected = 100;

// COLORREF keeps red in the low byte: Rgb(0x30, 0x60, 0xC0) gives 0xC06030.
constexpr COLORREF Rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

QString BracketText(const char* text) {
    return FormText(kBracketContext, text);
}

// Any kind other than brace and grand staff gives shift 0, the barline field. ModifyBrackets
// therefore handles kAllButBarlines in a branch that does not use the shift.
int ShiftOf(unsigned kind) {
    return kind == CBracketDlg::kBrace ? 4 : kind == CBracketDlg::kGrandStaff ? 8 : 0;
}

// Replaces one field and leaves the other two as they are: 0x351 with shift 4 and code 7 becomes
// 0x371. The code must stay within 0 to 7 or it would spill past its field.
void SetCode(unsigned& flags, int shift, unsigned code) {
    flags = (flags & ~(7u << shift)) | (code << shift);
}

unsigned CodeOf(unsigned flags, int shift) {
    return (flags >> shift) & 7u;
}

// One field's walk over a staff: the table of consistent codes. True when the staff is at fault.
bool VerifyField(std::vector<CBracketingInfoStaff>& staffs, size_t i, int shift, bool& open, bool repair) {
    // The caller passes the staves in order and keeps "open" between calls; it is true while a
    // group begun above still awaits its last staff. With repair off, neither the flags nor the
    // result of an earlier staff are changed, only "open" moves on.
    unsigned& flags = staffs[i].m_nFlags;
    const unsigned first = 2u << shift;
    const unsigned last = 4u << shift;
    const unsigned code = CodeOf(flags, shift);
    if (!open) {
        // An inside or last code with no group open lacks its start. Repair makes this staff the
        // first one, so codes 0, 1, 5 become 0, 3, 5.
        if (code == 1 || code == 5) {
            if (repair) {
                flags |= first;
                open = true;
            }
            return true;
        }
        if (code == 3)
            open = true;
        return false;
    }
    if (code == 1)
        return false;
    if (code == 5) {
        open = false;
        return false;
    }
    // The open group was never ended, so the staff above becomes its last. Codes 3, 1, 0 become 3,
    // 5, 0, and codes 3, 3, 5 become 7, 3, 5.
    if (repair && i > 0)
        staffs[i - 1].m_nFlags |= last;
    // A group starting inside another keeps the state open; anything else ends the group above.
    if (code != 3 && repair)
        open = false;
    return true;
}

// The fallback serves while no theme exists, so rows can be painted without one.
COLORREF ThemeColor(int role, COLORREF fallback) {
    return CTheme::Get() ? CTheme::GetColorRef(static_cast<CTheme::PaletteRole>(role)) : fallback;
}

} // namespace

// Without repair it stops at the first fault and returns that staff's index, with no flags
// changed. With repair it makes one pass over all staves, mends as it goes and returns the index
// of the last fault met, so a result of 0 or more does not mean that the fault is still there. It
// returns -1 for no fault, and also for null info or an empty list.
int Bracket_VerifyBrackets(CBracketingInfo* info, int repair) {
    if (!info)
        return -1;
    std::vector<CBracketingInfoStaff>& staffs = info->GetStaffs();
    bool braceOpen = false;
    bool grandOpen = false;
    int lastFault = -1;
    for (size_t i = 0; i < staffs.size(); ++i) {
        bool fault = VerifyField(staffs, i, 4, braceOpen, repair != 0);
        unsigned& flags = staffs[i].m_nFlags;
        // A brace that starts or ends within a grand staff group must start or end that group too.
        // Flags 0x131 become 0x331 here, and the grand staff walk below then ends the older group
        // on the staff above. This has to come before that walk, which reads the mended code.
        if ((flags & kGrandMember) && (flags & kBraceFirst) && !(flags & kGrandFirst)) {
            fault = true;
            if (repair)
                flags |= kGrandFirst;
        }
        if ((flags & kGrandMember) && (flags & kBraceLast) && !(flags & kGrandLast)) {
            fault = true;
            if (repair)
                flags |= kGrandLast;
        }
        // The call stands left of the || so that it runs even when a fault is already known;
        // skipping it would leave grandOpen out of step for the staves below.
        fault = VerifyField(staffs, i, 8, grandOpen, repair != 0) || fault;
        if (fault) {
            lastFault = static_cast<int>(i);
            if (!repair)
                return lastFault;
        }
    }
    return lastFault;
}

CBracketDrawer::CBracketDrawer() : m_pDC(nullptr), m_rcRow(0, 0, 0, 0), m_rcBox(0, 0, 0, 0), m_crColor(0), m_nCode(0) {}

// Codes without the member bit draw nothing and return false, even when no DC is set. The outline
// runs to the row's edge on each side where the group goes on and stops at the inset box where it
// ends, so the pieces in neighbouring rows meet as one shape.
bool CBracketDrawer::DoDrawing() {
    const int code = m_nCode & 7;
    if (code == 0 || code == 2 || code == 4 || code == 6)
        return false;
    if (!m_pDC)
        return true;
    CDC& dc = *m_pDC;
    const CRect& box = m_rcBox;
    const CRect& row = m_rcRow;
    CPen pen(PS_SOLID, 1, Rgb(0, 0, 0));
    // The pen is a local object, so the old one is selected back before the pen is destroyed.
    CPen* old = dc.SelectObject(&pen);
    switch (code) {
    case 1:
        dc.FillSolidRect(box.left, row.top, box.Width(), row.Height(), m_crColor);
        dc.MoveTo(box.left, row.top);
        dc.LineTo(box.left, row.bottom);
        dc.MoveTo(box.right, row.top);
        dc.LineTo(box.right, row.bottom);
        break;
    case 3:
        dc.FillSolidRect(box.left, box.top, box.Width(), row.bottom - box.top, m_crColor);
        dc.MoveTo(box.right, row.bottom);
        dc.LineTo(box.right, box.top);
        dc.LineTo(box.left, box.top);
        dc.LineTo(box.left, row.bottom);
        break;
    case 5:
        dc.FillSolidRect(box.left, row.top, box.Width(), box.bottom - row.top, m_crColor);
        dc.MoveTo(box.left, row.top);
        dc.LineTo(box.left, box.bottom);
        dc.LineTo(box.right, box.bottom);
        // GDI's LineTo leaves out its end point, so the line aims one pixel above the row to cover
        // the row's top pixel.
        dc.LineTo(box.right, row.top - 1);
        break;
    // Only code 7 gets here: a closed box for a group of one staff.
    default:
        dc.FillSolidRect(&box, m_crColor);
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.right, box.top);
        dc.LineTo(box.right, box.bottom);
        dc.LineTo(box.left, box.bottom);
        dc.LineTo(box.left, box.top);
        break;
    }
    dc.SelectObject(old);
    return true;
}

namespace {

// The form "CBracketDlg": the list of staves beside the three groups' buttons and the options.
struct CBracketForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QListWidget* listWidget = nullptr;
    QGroupBox* groupBox = nullptr;
    QPushButton* btnBraceSet = nullptr;
    QPushButton* btnBraceClear = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QPushButton* btnGrandStaffSet = nullptr;
    QPushButton* btnGrandStaffClear = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QPushButton* btnBarlineSet = nullptr;
    QPushButton* btnBarlineClear = nullptr;
    QPushButton* btnClearSelectedParts = nullptr;
    QPushButton* btnBreakBarlinesByStaff = nullptr;
    QCheckBox* checkBoxGroupsCorrection = nullptr;
    QCheckBox* checkBoxByBrackets = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Hands the two new buttons back through the reference parameters, so the caller's form fields
    // are set by this call. The layout makes them children of the group box, which is itself a
    // child of the dialog.
    static QGroupBox* Group(QDialog* dialog, const char* name, const char* title, QPushButton*& set,
                            const char* setName, const char* setText, QPushButton*& clear, const char* clearName,
                            const char* clearText) {
        auto* group = NewNamedWidget<QGroupBox>(dialog, name);
        group->setTitle(BracketText(title));
        auto* layout = new QVBoxLayout(group);
        set = NamedWidget(new QPushButton(BracketText(setText), group), setName);
        clear = NamedWidget(new QPushButton(BracketText(clearText), group), clearName);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press the focused one instead of OK.
        for (QPushButton* button : {set, clear}) {
            button->setAutoDefault(false);
            layout->addWidget(button);
        }
        return group;
    }

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kBracketContext);
        dialog->resize(460, 420);
        gridLayout = NamedWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedLabel(dialog, "label", BracketText("Part List:"));
        listWidget = NewNamedWidget<QListWidget>(dialog, "listWidget");
        // Several rows must be selectable at once, since a group is made from the selected rows.
        listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        gridLayout->addWidget(label, 0, 0);
        // The list spans rows 1 to 7, level with the seven items in the right column; the OK and
        // Cancel buttons take row 8 across both columns.
        gridLayout->addWidget(listWidget, 1, 0, 7, 1);
        groupBox = Group(dialog, "groupBox", "Brace Group", btnBraceSet, "btnBraceSet", "[ Set Sel ]", btnBraceClear,
                         "btnBraceClear", "[ Clear Sel ]");
        groupBox_2 = Group(dialog, "groupBox_2", "Grand Staff Group", btnGrandStaffSet, "btnGrandStaffSet",
                           "{ Set Sel }", btnGrandStaffClear, "btnGrandStaffClear", "{ Clear Sel }");
        groupBox_3 = Group(dialog, "groupBox_3", "Barline Group", btnBarlineSet, "btnBarlineSet", "| Set Sel |",
                           btnBarlineClear, "btnBarlineClear", "| Clear Sel |");
        gridLayout->addWidget(groupBox, 1, 1);
        gridLayout->addWidget(groupBox_2, 2, 1);
        gridLayout->addWidget(groupBox_3, 3, 1);
        btnClearSelectedParts =
            NamedWidget(new QPushButton(BracketText("Clear Selected Parts"), dialog), "btnClearSelectedParts");
        btnBreakBarlinesByStaff =
            NamedWidget(new QPushButton(BracketText("Break all Barlines by Staff"), dialog), "btnBreakBarlinesByStaff");
        for (QPushButton* button : {btnClearSelectedParts, btnBreakBarlinesByStaff})
            button->setAutoDefault(false);
        checkBoxGroupsCorrection = NewNamedWidget<QCheckBox>(dialog, "checkBoxGroupsCorrection");
        checkBoxGroupsCorrection->setText(BracketText("Groups Correction"));
        checkBoxByBrackets = NewNamedWidget<QCheckBox>(dialog, "checkBoxByBrackets");
        checkBoxByBrackets->setText(BracketText("Break Barlines by Brackets"));
        gridLayout->addWidget(btnClearSelectedParts, 4, 1);
        gridLayout->addWidget(btnBreakBarlinesByStaff, 5, 1);
        gridLayout->addWidget(checkBoxGroupsCorrection, 6, 1);
        gridLayout->addWidget(checkBoxByBrackets, 7, 1);
        buttonBox = CenteredOkCancelButtons(dialog);
        gridLayout->addWidget(buttonBox, 8, 0, 1, 2);
        dialog->setWindowTitle(BracketText("Bracketing Options"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CBracketDlg, CDialog)

CBracketDlg::CBracketDlg(CBracketingInfo* info, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pInfo(info) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CBracketForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        CBracketForm& f = *pUI;
        SetFormControlIDs({
            {f.listWidget, kIdList, kKindListBox},
            {f.btnBraceSet, kIdBraceSet, kKindButton},
            {f.btnBraceClear, kIdBraceClear, kKindButton},
            {f.btnGrandStaffSet, kIdGrandStaffSet, kKindButton},
            {f.btnGrandStaffClear, kIdGrandStaffClear, kKindButton},
            {f.btnBarlineSet, kIdBarlineSet, kKindButton},
            {f.btnBarlineClear, kIdBarlineClear, kKindButton},
            {f.btnClearSelectedParts, kIdClearSelected, kKindButton},
            {f.checkBoxGroupsCorrection, kIdGroupsCorrection, kKindCheckBox},
            {f.checkBoxByBrackets, kIdByBrackets, kKindCheckBox},
        });
        // The button for breaking barlines by staff is wired here but has no control id above, so
        // GrayOut does not reach it and it works without a selection.
        const std::pair<QPushButton*, void (CBracketDlg::*)()> buttons[] = {
            {f.btnBraceSet, &CBracketDlg::OnBrace},
            {f.btnBraceClear, &CBracketDlg::OnClearBrace},
            {f.btnGrandStaffSet, &CBracketDlg::OnGrandStaff},
            {f.btnGrandStaffClear, &CBracketDlg::OnClearGrndStaff},
            {f.btnBarlineSet, &CBracketDlg::OnBarline},
            {f.btnBarlineClear, &CBracketDlg::OnClearBarline},
            {f.btnClearSelectedParts, &CBracketDlg::OnClear},
            {f.btnBreakBarlinesByStaff, &CBracketDlg::OnBreakBarlineByStaff},
        };
        // Using pDialog as the context ends the connections when the Qt dialog is destroyed, so
        // the captured "this" is not called from a dead form.
        for (const auto& [button, handler] : buttons)
            QObject::connect(button, &QPushButton::clicked, pDialog, [this, handler = handler] { (this->*handler)(); });
        // Qt emits clicked for a user's click but not when code sets the checked state, so setting
        // the box's initial state is not meant to start a repair.
        QObject::connect(f.checkBoxGroupsCorrection, &QCheckBox::clicked, pDialog, [this] { OnAutoVerify(); });
        QObject::connect(f.checkBoxByBrackets, &QCheckBox::clicked, pDialog, [this] { OnBreakBarlineByBracket(); });
        QObject::connect(f.listWidget, &QListWidget::itemSelectionChanged, pDialog, [this] { OnSelChangeList(); });
        return pDialog;
    });
}

void CBracketDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
}

bool CBracketDlg::OnInitDialog() {
    // Comes first because in MFC the base call runs DoDataExchange, which binds m_list for the
    // lines below.
    CDialog::OnInitDialog();
    m_list.SetupCustomDrawing();
    m_list.ResetContent();
    const int count = m_pInfo ? static_cast<int>(m_pInfo->GetStaffs().size()) : 0;
    // The rows carry no text: each stands for its staff by index.
    for (int i = 0; i < count; ++i) {
        const int row = m_list.AddString("");
        // OnDrawItem gets this value back as itemData and uses it to find the staff's flags and
        // name.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
        m_list.SetItemHeight(row, kRowHeight);
    }
    // Groups Correction starts switched on, but nothing is repaired at this point: the flags that
    // came in stay as they are until the first edit or a click on the box.
    CheckDlgButton(kIdGroupsCorrection, 1);
    GrayOut();
    return true;
}

bool CBracketDlg::IsChecked(int id) const {
    return const_cast<CBracketDlg*>(this)->IsDlgButtonChecked(id) != 0;
}

void CBracketDlg::Repaint() {
    // A QListWidget paints its rows on its viewport, so that is the widget to update. update()
    // only schedules the paint, so several calls in a row cost little.
    if (QWidget* list = m_list.GetSafeHwnd())
        if (auto* widget = qobject_cast<QListWidget*>(list))
            widget->viewport()->update();
}

void CBracketDlg::GrayOut() {
    // The window check covers a selection signal that arrives before m_list is bound.
    const bool selected = m_list.GetSafeHwnd() && m_list.GetSelCount() > 0;
    const bool byBrackets = IsChecked(kIdByBrackets);
    for (int id : {kIdBraceSet, kIdBraceClear, kIdGrandStaffSet, kIdGrandStaffClear, kIdClearSelected})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(selected);
    // While barlines follow the brackets, ModifyBrackets ends by rebuilding every barline code, so
    // a manual barline edit would be overwritten at once; both barline buttons are therefore
    // disabled.
    if (CWnd* control = GetDlgItem(kIdBarlineSet))
        control->EnableWindow(selected && !byBrackets);
    if (CWnd* control = GetDlgItem(kIdBarlineClear))
        control->EnableWindow(!byBrackets);
}

void CBracketDlg::ModifyBrackets(unsigned kind, bool fromSelection, bool set) {
    std::vector<int> rows;
    if (fromSelection && m_list.GetSafeHwnd()) {
        int selected[kMaxSelected];
        // A negative count, which list boxes return on error, is treated as an empty selection.
        // Sorting matters because the topmost row gets the first code and the lowest gets the last
        // code.
        const int n = m_list.GetSelItems(kMaxSelected, selected);
        rows.assign(selected, selected + std::max(n, 0));
        std::sort(rows.begin(), rows.end());
    }
    std::vector<CBracketingInfoStaff>* staffs = m_pInfo ? &m_pInfo->GetStaffs() : nullptr;
    // Drops rows that have no staff, and all rows when there is no info, so the indexing below
    // stays in range.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return !staffs || r < 0 || r >= static_cast<int>(staffs->size()); }),
               rows.end());
    if (rows.empty() || !staffs) {
        Repaint();
        return;
    }
    const auto flags = [&](int row) -> unsigned& { return (*staffs)[static_cast<size_t>(row)].m_nFlags; };
    const int shift = ShiftOf(kind);
    // Clears the brace and grand staff fields and leaves the barline field alone; the "set"
    // argument plays no part for this kind.
    if (kind == kAllButBarlines) {
        for (int row : rows) {
            SetCode(flags(row), 4, 0);
            SetCode(flags(row), 8, 0);
        }
    } else if (set) {
        // One row gets 7; rows 2, 3 and 4 get 3, 1 and 5. Gaps in the selection are not filled: a
        // brace set on rows 1 and 4, with no brace between them, is first 3 and 5, and Groups
        // Correction then turns it into two single groups, 7 and 7.
        for (size_t i = 0; i < rows.size(); ++i) {
            const unsigned code = rows.size() == 1 ? 7 : i == 0 ? 3 : i + 1 == rows.size() ? 5 : 1;
            SetCode(flags(rows[i]), shift, code);
        }
    } else {
        for (int row : rows)
            SetCode(flags(row), shift, 0);
        if (kind == kBarline) {
            // The outer staves stay joined to their neighbours outside the selection.
            if (rows.size() == 1) {
                SetCode(flags(rows.front()), 0, 3);
            } else {
                SetCode(flags(rows.front()), 0, 5);
                SetCode(flags(rows.back()), 0, 3);
            }
        }
    }
    // The check boxes can be read only while the window exists; without one, just the raw codes
    // are written.
    if (GetSafeHwnd()) {
        // The order matters: the groups are repaired first because BreakBarlines derives the
        // barlines from them. Setting a brace on the middle two staves of a five-staff brace, for
        // example, gives 3, 3, 5, 1, 5, which the repair turns into 7, 3, 5, 3, 5.
        if (IsChecked(kIdGroupsCorrection))
            Bracket_VerifyBrackets(m_pInfo, 1);
        if (IsChecked(kIdByBrackets))
            BreakBarlines();
        else if (kind == kBarline)
            VerifyBarlines();
        Repaint();
    }
}

// Rebuilds every barline code from the groups and ignores the old ones. Brace codes 3, 5, 0, 0
// with no grand staff give barline codes 3, 5, 3, 5: staves outside any group that stand together
// share one run.
void CBracketDlg::BreakBarlines() {
    std::vector<CBracketingInfoStaff>* staffs = m_pInfo ? &m_pInfo->GetStaffs() : nullptr;
    if (!staffs || staffs->empty())
        return;
    unsigned key = (*staffs)[0].m_nFlags & (kBraceMember | kGrandMember);
    SetCode((*staffs)[0].m_nFlags, 0, 3);
    for (size_t i = 1; i < staffs->size(); ++i) {
        unsigned& flags = (*staffs)[i].m_nFlags;
        const unsigned own = flags & (kBraceMember | kGrandMember);
        // A change of membership alone would miss two groups of the same kind that touch, so a
        // first bit also starts a new run.
        if (own != key || (flags & (kBraceFirst | kGrandFirst))) {
            (*staffs)[i - 1].m_nFlags |= kBarLast;
            SetCode(flags, 0, 3);
            key = own;
        } else {
            SetCode(flags, 0, 1);
        }
    }
    // No staff follows to close the final run, so it is closed here; with a single staff the code
    // goes from 3 to 7.
    staffs->back().m_nFlags |= kBarLast;
}

// Makes the barline codes consistent after a manual edit, so that each staff ends up in a run with
// a first and a last. Codes 1, 1, 0, 5 become 3, 5, 7, 7.
void CBracketDlg::VerifyBarlines() {
    std::vector<CBracketingInfoStaff>* staffs = m_pInfo ? &m_pInfo->GetStaffs() : nullptr;
    if (!staffs)
        return;
    const auto flags = [&](int i) -> unsigned& { return (*staffs)[static_cast<size_t>(i)].m_nFlags; };
    int start = -1;
    // Closes the run from "start" to "end" and resets "start". With no run open it returns at
    // once, so the calls below need no check, even for staff 0, where "end" is -1.
    const auto finish = [&](int end) {
        if (start < 0)
            return;
        for (int k = start; k <= end; ++k)
            flags(k) |= kBarMember;
        flags(start) |= kBarFirst;
        flags(end) |= kBarLast;
        start = -1;
    };
    const int count = static_cast<int>(staffs->size());
    for (int i = 0; i < count; ++i) {
        const unsigned f = flags(i);
        // A staff in no run becomes a run of its own, since a barline is still drawn through that
        // staff alone.
        if (!(f & kBarMember)) {
            finish(i - 1);
            flags(i) |= kBarMember | kBarFirst | kBarLast;
            continue;
        }
        // A first bit met while a run is open ends that run on the staff above, before the new one
        // starts here.
        if ((f & kBarFirst) && start >= 0)
            finish(i - 1);
        if (start < 0)
            start = i;
        if (f & kBarLast)
            finish(i);
    }
    finish(count - 1);
}

bool CBracketDlg::VerifyBrackets(int repair) {
    const int fault = Bracket_VerifyBrackets(m_pInfo, repair);
    // Null info also gives -1 and returns here, so m_pInfo can be used below.
    if (fault < 0)
        return true;
    // An index of -1 addresses all rows, so the old selection is cleared before the faulty row
    // alone is selected.
    m_list.SetSel(-1, false);
    m_list.SetSel(fault, true);
    CString number;
    // Counts from 1, as the numbers painted in the list do.
    number.Format("%d", fault + 1);
    CString message;
    // Both values go in one pass: a staff name holding "%2" is shown as it stands.
    AfxFormatString2(message, kErrorAtPart, number.GetString(), m_pInfo->GetPartName(fault).GetString());
    // Cancel closes the whole dialog, while Retry leaves it open with the faulty staff selected.
    // Both return false, so OnOK does not go on to accept.
    if (AfxMessageBox(message.GetString(), MB_RETRYCANCEL | MB_ICONSTOP) == IDCANCEL)
        EndDialog(IDCANCEL);
    return false;
}

void CBracketDlg::OnOK() {
    // Checks without repairing, so faults left while Groups Correction is off are reported to the
    // user and not silently mended.
    if (VerifyBrackets(0))
        CDialog::OnOK();
}

void CBracketDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = kRowHeight;
}

// The DC handle carries a QPainter here. A missing painter, missing info or an index outside the
// staves draws nothing.
void CBracketDlg::OnDrawItem(int, DRAWITEMSTRUCT* dis) {
    auto* painter = dis ? static_cast<QPainter*>(dis->hDC) : nullptr;
    const int index = dis ? static_cast<int>(dis->itemData) : -1;
    if (!painter || !m_pInfo || index < 0 || index >= static_cast<int>(m_pInfo->GetStaffs().size()))
        return;
    CDC dc;
    dc.Attach(painter);
    const unsigned flags = m_pInfo->GetStaffs()[static_cast<size_t>(index)].m_nFlags;
    const CRect row(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF highlight = ThemeColor(23, Rgb(0x30, 0x60, 0xC0));
    dc.FillSolidRect(&row, selected ? highlight : dc.GetBkColor());
    dc.SetTextColor(selected ? ThemeColor(24, Rgb(255, 255, 255)) : Rgb(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    LOGFONTA font{};
    font.lfHeight = kRowHeight / 2;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Geneva");
    CFont geneva;
    geneva.CreateFontIndirect(&font);
    // The font is destroyed before the DC at the end of the function, so the old font has to be
    // selected back before then.
    CFont* oldFont = dc.SelectObject(&geneva);

    // The entries are painted in this order, so the grand staff shape lies on top of the brace
    // shape and further in. The brace box runs from 8 pixels inside the left edge to 14 inside the
    // right, the grand staff box from 12 to 18.
    const struct {
        int dx, dy, narrow;
        int role;
        COLORREF fallback;
        int shift;
    } previews[] = {
        {8, 2, 6, 25, Rgb(0xC0, 0xD8, 0xF0), 4},
        {12, 5, 6, 26, Rgb(0xF0, 0xD8, 0xA0), 8},
        {6, 2, 0, 27, Rgb(0xA0, 0xC0, 0xA0), 0},
    };
    for (const auto& p : previews) {
        CBracketDrawer drawer;
        drawer.m_pDC = &dc;
        drawer.m_rcRow = row;
        drawer.m_rcBox = row;
        drawer.m_rcBox.DeflateRect(p.dx, p.dy);
        // The barline is a strip 3 pixels wide, from 9 to 6 pixels inside the row's right edge.
        if (p.shift == 0)
            drawer.m_rcBox.left = drawer.m_rcBox.right - 3;
        else
            drawer.m_rcBox.right -= p.narrow;
        // On a selected row the fill matches the highlight, so only the black outlines show the
        // groups.
        drawer.m_crColor = selected ? highlight : ThemeColor(p.role, p.fallback);
        drawer.m_nCode = static_cast<int>(CodeOf(flags, p.shift));
        drawer.DoDrawing();
    }
    CString number;
    number.Format("%d", index + 1);
    const CSize size = dc.GetTextExtent(number);
    // Right-aligns the number to end 32 pixels from the left edge: a number 14 pixels wide starts
    // at 18. The names all start at 40.
    dc.TextOut(row.left + 32 - size.cx, row.top + 5, number);
    dc.TextOut(row.left + 40, row.top + 5, m_pInfo->GetPartName(index));
    dc.SelectObject(oldFont);
    // The painter belongs to the caller, and a CDC in MFC deletes a handle it still holds when it
    // is destroyed, so the painter is released first.
    dc.Detach();
}

void CBracketDlg::OnGrandStaff() {
    ModifyBrackets(kGrandStaff, true, true);
}

void CBracketDlg::OnBrace() {
    ModifyBrackets(kBrace, true, true);
}

void CBracketDlg::OnBarline() {
    ModifyBrackets(kBarline, true, true);
}

// The barlines stay as they are unless Break Barlines by Brackets is on, in which case they are
// rebuilt from what is left.
void CBracketDlg::OnClear() {
    ModifyBrackets(kAllButBarlines, true, false);
}

void CBracketDlg::OnClearBarline() {
    ModifyBrackets(kBarline, true, false);
}

void CBracketDlg::OnClearBrace() {
    ModifyBrackets(kBrace, true, false);
}

void CBracketDlg::OnClearGrndStaff() {
    ModifyBrackets(kGrandStaff, true, false);
}

// Switching the box on repairs the present groups at once; switching it off keeps the flags as
// they stand.
void CBracketDlg::OnAutoVerify() {
    if (IsChecked(kIdGroupsCorrection)) {
        Bracket_VerifyBrackets(m_pInfo, 1);
        Repaint();
    }
}

// Switching the box off does not bring back earlier barlines; it only lets the barline buttons be
// used again, which is why GrayOut runs in both cases.
void CBracketDlg::OnBreakBarlineByBracket() {
    if (IsChecked(kIdByBrackets))
        BreakBarlines();
    Repaint();
    GrayOut();
}

// Gives each staff code 7 whatever is selected, and leaves the groups alone: 0x331 becomes 0x337.
void CBracketDlg::OnBreakBarlineByStaff() {
    if (m_pInfo)
        for (CBracketingInfoStaff& entry : m_pInfo->GetStaffs())
            SetCode(entry.m_nFlags, 0, 7);
    Repaint();
}

void CBracketDlg::OnSelChangeList() {
    GrayOut();
}

// Returns DoModal's result, by which the caller can tell OK from Cancel.
int CScoreDialogs::RunBracketingDialog(CBracketingInfo& info) {
    CBracketDlg dialog(&info, nullptr);
    return dialog.DoModal();
}

} // namespace nv
