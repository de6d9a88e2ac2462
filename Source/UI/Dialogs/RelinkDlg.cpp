/*
 * Lists the part's staves with check boxes and hands the checked ones, as positions in the part,
 * to the current line. InitData loads the list and the check array from the line and part that
 * m_pContext names, so it has to run again after each move or merge. A tick comes in through the
 * list model's dataChanged signal to OnRangePartCheck, which keeps m_anChecks and m_nChecked in
 * step; Apply compares that count with the line's rows and then builds the staff map. The
 * navigation handlers ask PreChangePrevNext first, then move or merge, then reload.
 */
#include "Source/UI/Dialogs/RelinkDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdlib>

namespace nv {

namespace {

// Goes to FormText with each text of the form and is the dialog's object name too, so a change
// here affects both.
constexpr const char* kRelinkContext = "CRelinkDlg";
// The scope levels of the System Manager's table: this line only, or this line and the bars after it.
constexpr int kRelinkLineLevel = 128;

QString RelinkText(const char* text) {
    return FormText(kRelinkContext, text);
}

} // namespace

// Starting stops that OnInitDialog gives the list; AdjustTabStops later passes one stop measured
// from the headers.
int CRelinkDlg::m_anTabStops[2] = {86, 140};

// The form "CRelinkDlg": the checked list of the part's staves beside the scope, Apply, OK and Cancel, the
// visibility picture, "Merge with" and the navigation.
struct CRelinkDlg::CForm {
    QGridLayout* gridLayout = nullptr;
    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    QLabel* labelPartName = nullptr;
    QLabel* labelAbbr = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBoxApply = nullptr;
    QPushButton* btnApply = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* labelVisibility = nullptr;
    QCheckBox* checkBoxMerge = nullptr;
    QHBoxLayout* prevNextLayout = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kRelinkContext);
        dialog->resize(460, 360);
        gridLayout = NamedWidget(new QGridLayout(dialog), "gridLayout");

        widget = NewNamedWidget<QWidget>(dialog, "widget");
        auto* list = new QGridLayout(widget);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        // An empty header 16 pixels wide, so that the name header starts to the right of the
        // list's left edge.
        label = NamedLabel(widget, "label", QString());
        label->setFixedWidth(16);
        labelPartName = NamedLabel(widget, "labelPartName", RelinkText("Part name "));
        labelAbbr = NamedLabel(widget, "labelAbbr", RelinkText("Abbr"));
        for (QLabel* header : {label, labelPartName, labelAbbr})
            header->setFrameShape(QFrame::Panel);
        listWidget = NewNamedWidget<QListWidget>(widget, "listWidget");
        listWidget->setUniformItemSizes(true);
        list->addWidget(label, 0, 0);
        list->addWidget(labelPartName, 0, 1);
        list->addWidget(labelAbbr, 0, 2);
        list->addWidget(listWidget, 1, 0, 1, 3);
        // The name column gets two thirds of the free width. In a widget 316 wide, 300 remain
        // beside the narrow header: 200 for the name and 100 for the abbreviation, which then
        // starts at 216, provided no minimum size interferes.
        list->setColumnStretch(1, 2);
        list->setColumnStretch(2, 1);
        gridLayout->addWidget(widget, 0, 0, 3, 1);

        auto* side = new QVBoxLayout;
        label_3 = NamedLabel(dialog, "label_3", RelinkText("Apply to"));
        comboBoxApply = NewNamedWidget<QComboBox>(dialog, "comboBoxApply");
        // The order of the two entries matters: the row index is what m_nScope holds and what
        // MapContextLevel turns into a scope level.
        comboBoxApply->addItem(RelinkText("System"));
        comboBoxApply->addItem(RelinkText("System +"));
        btnApply = NewNamedWidget<QPushButton>(dialog, "btnApply");
        btnApply->setText(RelinkText("Apply"));
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter
        // could then press Apply.
        btnApply->setAutoDefault(false);
        buttonBox = CenteredOkCancelButtons(dialog);
        buttonBox->setOrientation(Qt::Vertical);
        side->addWidget(label_3);
        side->addWidget(comboBoxApply);
        side->addWidget(btnApply);
        side->addStretch();
        side->addWidget(buttonBox);
        gridLayout->addLayout(side, 0, 1, 3, 1);

        auto* visibility = new QHBoxLayout;
        label_2 = NamedLabel(dialog, "label_2", QString());
        label_2->setFixedWidth(16);
        label_2->setPixmap(QIcon(":/icons/other/relinkVisibilityLine.svg").pixmap(16, 16));
        labelVisibility = NamedLabel(dialog, "labelVisibility", RelinkText("Visibility"));
        checkBoxMerge = NewNamedWidget<QCheckBox>(dialog, "checkBoxMerge");
        checkBoxMerge->setText(RelinkText("Merge with"));
        visibility->addWidget(label_2);
        visibility->addWidget(labelVisibility);
        visibility->addStretch();
        visibility->addWidget(checkBoxMerge);
        gridLayout->addLayout(visibility, 3, 0, 1, 2);
        // Stays empty here; the constructor puts the base class's navigation widget into it.
        prevNextLayout = NamedWidget(new QHBoxLayout, "prevNextLayout");
        gridLayout->addLayout(prevNextLayout, 4, 0, 1, 2);
        dialog->setWindowTitle(RelinkText("Re-link parts"));
    }
};

CRelinkDlg::CRelinkDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent) {
    // The form is built in this callback and not by the constructor itself. Until it has run,
    // m_pForm is null, which is why AdjustTabStops and IsMergeChecked test it.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // A borrowed pointer: the dialog uses the form through it but never deletes it.
        m_pForm = pUI;
        CForm& f = *pUI;
        // DoDataExchange finds the list and the scope box by these ids, so they must be set before
        // the first data exchange.
        SetControlID(f.checkBoxMerge, kIdMerge, kKindCheckBox);
        SetControlID(f.listWidget, kIdList, kKindListBox);
        SetControlID(f.listWidget->verticalScrollBar(), kIdScrollBar, kKindScrollBar);
        SetControlID(f.comboBoxApply, kIdScope, kKindComboBox);
        SetControlID(f.btnApply, kIdApply, kKindButton);
        if (QWidget* navigation = GetPrevNextWidget())
            f.prevNextLayout->addWidget(navigation);
        QObject::connect(f.btnApply, &QPushButton::clicked, pDialog, [this] { OnApply(); });
        // Only the user's ticks: the list blocks the model's signals while it sets rows itself.
        QObject::connect(f.listWidget->model(), &QAbstractItemModel::dataChanged, pDialog,
                         [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                             // An empty role list means in Qt that any role may have changed, so
                             // it counts as a tick too. The row travels as a control id: row 3
                             // becomes 1043, and OnRangePartCheck takes 1040 off again.
                             if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                                 OnRangePartCheck(static_cast<unsigned>(kIdFirstCheck + topLeft.row()));
                         });
        // The tab stop depends on where the Abbr header lies, so it is measured again whenever the
        // widget around the list is resized.
        auto* sizer = new LambdaEventFilter(f.widget);
        // The form's widgets may outlive the dialog object by a few events.
        sizer->RegisterLambdaFilterImpl(QEvent::Resize, [weak = m_weakFactory.GetWeakPtr()](QObject*, QEvent*) {
            if (auto dialog = weak.lock())
                dialog->AdjustTabStops();
            return false;
        });
        f.widget->installEventFilter(sizer);
        return pDialog;
    });
}

CRelinkDlg::~CRelinkDlg() = default;

void CRelinkDlg::DoDataExchange(CDataExchange* pDX) {
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
    // Works both ways: UpdateData(false) selects the entry for m_nScope, and UpdateData(true)
    // reads the user's choice back before an apply.
    DDX_CBIndex(pDX, kIdScope, m_nScope);
}

bool CRelinkDlg::OnInitDialog() {
    // Has to come first: the calls on m_list below need the list already bound to its control.
    CEMFPrevNextDialog::OnInitDialog();
    m_list.SetTabStops(2, m_anTabStops);
    m_list.SetFlags(0x10010);
    m_list.SetListSysBkColor(15);
    m_list.SetRightMargin(0);
    // Set before UpdateData(false), which carries it into the combo box. It is a row index here;
    // Apply turns it back into a level.
    m_nScope = CEMFSystemDlg::MapApplyContextIndex(kRelinkLineLevel);
    UpdateData(false);
    m_list.SetupCustomDrawing();
    InitData();
    // Posted rather than called, because the headers get their final places only when the layout
    // has run. The weak pointer keeps the task from reaching a dialog that is gone.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CRelinkDlg::AdjustTabStops);
    return true;
}

void CRelinkDlg::AdjustTabStops() {
    if (!m_pForm || !m_list.GetSafeHwnd())
        return;
    // Both widgets are children of the same widget, so the difference of their x positions is the
    // abbreviation's offset within the list.
    int stop = m_pForm->labelAbbr->x() - m_pForm->listWidget->x();
    m_list.SetTabStops(1, &stop);
}

// The row counts the part's staves without ossias, not the rows of the line. The tab between name
// and abbreviation moves the latter to the measured stop; a missing staff gives an empty text.
CString CRelinkDlg::FormatItemString(int nRow) {
    CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    CStaff* staff = manager ? manager->GetNoOssiaStaffRef(nRow) : nullptr;
    if (!staff)
        return CString();
    CString text;
    text.Format("%s\t%s", staff->GetName().GetString(), staff->GetNameAbbr().GetString());
    return text;
}

void CRelinkDlg::InitData() {
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    m_nRows = line ? line->GetNumENFNoOssiaStaffs() : 0;
    // The count starts at the number of rows, which relies on each row finding a staff of its own
    // below. Afterwards only OnRangePartCheck changes it.
    m_nChecked = m_nRows;
    m_nStaffs = manager ? manager->GetNumOfNoOssiaStaffs() : 0;
    // A negative count cast to size_t would ask for an enormous array, hence the lower bound of 0.
    m_anChecks.assign(static_cast<size_t>(std::max(m_nStaffs, 0)), 0);
    m_list.ResetContent();
    for (int i = 0; i < m_nStaffs; ++i) {
        const int row = m_list.AddString(FormatItemString(i));
        m_list.SetChecked(row, false);
    }
    // Translates the line's rows into staff positions of the part. If a part has Flute, Oboe,
    // Violin and Cello and the line shows Flute and Violin, rows 0 and 1 find positions 0 and 2,
    // and the array becomes 1, 0, 1, 0.
    for (int r = 0; line && manager && r < m_nRows; ++r) {
        CENFStaff* row = line->GetNoOssiaStaffOfNum(r);
        const int master = row ? manager->FindNoOssiaStaffPosition(row->GetStaff()) : -1;
        if (master >= 0 && master < m_nStaffs)
            m_anChecks[static_cast<size_t>(master)] = 1;
    }
    for (int k = 0; k < m_nStaffs; ++k)
        m_list.SetChecked(k, m_anChecks[static_cast<size_t>(k)] != 0);
}

void CRelinkDlg::OnRangePartCheck(unsigned id) {
    const int row = static_cast<int>(id) - kIdFirstCheck;
    if (row < 0 || row >= static_cast<int>(m_anChecks.size()))
        return;
    const int checked = m_list.GetChecked(row) ? 1 : 0;
    // Counts only a real change of state, so a second signal for the same state leaves the count
    // alone.
    if (checked != m_anChecks[static_cast<size_t>(row)])
        m_nChecked += checked ? 1 : -1;
    m_anChecks[static_cast<size_t>(row)] = checked;
    m_list.SetCurSel(row);
    m_nChangesPending = 1;
}

// False means only that the count was refused. With no operator, line, part or checked staff the
// answer is still true, so OnOK goes on to close the dialog.
bool CRelinkDlg::Apply() {
    UpdateData(true);
    if (m_nChecked != m_nRows) {
        // The difference either way: the message says how many to check or to uncheck.
        CString count;
        // With 3 rows and 5 staves checked the text is "2" in the too-many message; with 1 checked
        // it is "2" in the too-few message.
        count.Format("%d", std::abs(m_nChecked - m_nRows));
        CString message;
        AfxFormatString1(message, m_nChecked < m_nRows ? kTooFewChecked : kTooManyChecked, count.GetString());
        AfxMessageBox(message.GetString(), MB_OK);
        return false;
    }
    // Cleared only once the count fits, so a refused apply leaves the changes pending.
    m_nChangesPending = 0;
    std::vector<int> map;
    // Walks the staves from top to bottom, so the map is ascending: checks 0, 1, 1, 0 give 1, 2,
    // and the line's first row goes to staff 1, its second to staff 2.
    for (int i = 0; i < m_nStaffs; ++i)
        if (m_anChecks[static_cast<size_t>(i)])
            map.push_back(i);
    CScoreOperator* op = m_pContext ? m_pContext->GetOperator() : nullptr;
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    if (!op || !line || !part || map.empty())
        return true;
    op->BeginOperation(kRelinkName);
    line->RelinkStaves(map.data(), static_cast<int>(map.size()), op, CEMFSystemDlg::MapContextLevel(m_nScope));
    // Both clean-ups belong to the same operation, so one undo takes them back together with the
    // relinking.
    if (CSystemManager* manager = part->GetSystemManager()) {
        manager->CorrectLongSymbols(op);
        manager->RemoveEmptyOssias(op);
    }
    op->FinishOperation();
    return true;
}

void CRelinkDlg::OnApply() {
    Apply();
    if (CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr)
        part->RearrangePages();
    if (m_pContext)
        m_pContext->UpdateView();
}

// A refused apply keeps the dialog open so that the user can correct the checks.
void CRelinkDlg::OnOK() {
    UpdateData(true);
    if (!Apply())
        return;
    if (CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr)
        part->RearrangePages();
    CDialog::OnOK();
}

// A false answer stops each of the navigation handlers below before it moves or merges.
bool CRelinkDlg::PreChangePrevNext() {
    return CEMFPrevNextDialog::PreChangePrevNextWithAsk();
}

// Empty because the handlers and Merge call InitData themselves.
void CRelinkDlg::PostChangePrevNext() {}

bool CRelinkDlg::IsMergeChecked() const {
    return m_pForm && m_pForm->checkBoxMerge->isChecked();
}

void CRelinkDlg::Merge(bool withPrevious) {
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CScoreOperator* op = m_pContext ? m_pContext->GetOperator() : nullptr;
    if (!line || !op)
        return;
    // The line's own check tells the user why nothing happens.
    const bool equal = withPrevious ? line->CheckIfNumberOfBarlinesIsEqualWithPrevSystem()
                                    : line->CheckIfNumberOfBarlinesIsEqualWithNextSystem();
    // Tested before the operation begins, so unequal lines leave no undo step behind.
    if (!equal)
        return;
    op->BeginOperation(kMergeName);
    const bool merged = withPrevious ? line->MergeWithPrevSystem(op) : line->MergeWithNextSystem(op);
    // A merge that stops halfway would leave the two lines torn: either way it is all or nothing.
    if (merged)
        op->FinishOperation();
    else
        op->CancelOperation();
    // Runs after a cancelled merge as well, so the pages, the view and the list show the state
    // that resulted either way.
    m_pContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    EnablePrevNextBtns(true);
    InitData();
}

void CRelinkDlg::OnPrevPart() {
    if (!PreChangePrevNext())
        return;
    CEMFPrevNextDialog::OnPrevPart();
    InitData();
}

void CRelinkDlg::OnPrevPage() {
    if (!PreChangePrevNext())
        return;
    CEMFPrevNextDialog::OnPrevPage();
    InitData();
}

void CRelinkDlg::OnNextPage() {
    if (!PreChangePrevNext())
        return;
    CEMFPrevNextDialog::OnNextPage();
    InitData();
}

void CRelinkDlg::OnNextPart() {
    if (!PreChangePrevNext())
        return;
    CEMFPrevNextDialog::OnNextPart();
    InitData();
}

void CRelinkDlg::OnPrevSystem() {
    if (!PreChangePrevNext())
        return;
    // With the box checked the button merges instead of moving. Merge reloads the list itself, so
    // the base navigation and the InitData below are skipped.
    if (IsMergeChecked()) {
        Merge(true);
        return;
    }
    CEMFPrevNextDialog::OnPrevSystem();
    InitData();
}

void CRelinkDlg::OnNextSystem() {
    if (!PreChangePrevNext())
        return;
    if (IsMergeChecked()) {
        Merge(false);
        return;
    }
    CEMFPrevNextDialog::OnNextSystem();
    InitData();
}

} // namespace nv
