/*
 * Two dialog bases share this code. For list cells, a press arrives through ForwardListPresses in
 * dialog coordinates, SelectListRowAt makes its row current, GetListCell turns the position into a
 * cell and its rectangle, and BeginListEdit and EndListEdit show and hide the editor there. For
 * navigation, six buttons feed Navigate, which asks the virtual hook PreChangePrevNext, moves the
 * CScoreContext and then calls PostChangePrevNext so that a subclass can reload. The context has
 * to be set before OnInitDialog, since without it the buttons come up disabled.
 */
#include "Source/UI/Dialogs/EMFDialog.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <vector>

namespace nv {

namespace {

constexpr CFormText PrevNextText{"CEMFPrevNextWidget"};

QListWidget* EMFListWidget(CListBox* pList) {
    return pList ? qobject_cast<QListWidget*>(pList->GetSafeHwnd()) : nullptr;
}

} // namespace

// ---- CEMFDialog

CEMFDialog::CEMFDialog(unsigned nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

// The base has no row text. EndListEdit writes this result into the list, so a subclass that edits
// rows has to override it or the edited row turns blank.
CString CEMFDialog::FormatItemString(int) {
    return CString();
}

// MapDialogRect converts a whole rectangle in place, so the length travels as the right edge of a
// rectangle that starts at 0.
int CEMFDialog::DialogToScreenUnitX(int x) const {
    CRect rect(0, 0, x, 0);
    MapDialogRect(&rect);
    return rect.right;
}

int CEMFDialog::GetListCell(CListBox* pList, int*, POINT* pCell, RECT* pRect, bool bByMouse) {
    QListWidget* pWidget = EMFListWidget(pList);
    if (!pWidget)
        return -1;
    // The cursor is read in screen coordinates and mapped to the list's viewport, because
    // GetListCellAt compares it with item rectangles in that space.
    POINT screen{0, 0};
    GetCursorPos(&screen);
    const QPoint local = pWidget->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return GetListCellAt(pList, CPoint(local.x(), local.y()), pCell, pRect, bByMouse);
}

int CEMFDialog::GetListCellAt(CListBox* pList, CPoint cursor, POINT* pCell, RECT* pRect, bool bByMouse) {
    QListWidget* pWidget = EMFListWidget(pList);
    // Without a selected row there is no cell: its rectangle would be made up.
    const int row = pList ? pList->GetCurSel() : -1;
    if (!pWidget || row < 0 || !pCell || !pRect)
        return -1;
    RECT item{0, 0, 0, 0};
    pList->GetItemRect(row, &item);
    // Tab stops are the borders between cells, so n stops make n + 1 cells. With stops 50 and 120
    // and a row ending at 300, cell 0 spans 0 to 50, cell 1 spans 50 to 120 and cell 2 spans 120
    // to 300.
    const int n = pList->GetNumTabStops();
    std::vector<int> stops(static_cast<size_t>(n));
    if (n > 0)
        pList->GetTabStops(n, stops.data());
    const auto cellRect = [&](int i) {
        const int left = i == 0 ? 0 : stops[static_cast<size_t>(i - 1)];
        const int right = i < n ? stops[static_cast<size_t>(i)] : item.right;
        return CRect(left, item.top, right, item.bottom);
    };
    // The last cell is the fallback: the loop tests the n cells that end at a tab stop, and a
    // cursor in none of them counts as being in cell n.
    int cell = n;
    if (bByMouse) {
        for (int i = 0; i < n; ++i) {
            if (cellRect(i).PtInRect(cursor)) {
                cell = i;
                break;
            }
        }
    } else {
        // The clamp serves the rectangle alone. With two tab stops, a cell.x of 5 yields the
        // rectangle of cell 2, while the caller still gets 5 back.
        cell = pCell->x < 0 ? 0 : std::min(static_cast<int>(pCell->x), n);
    }
    CRect rect = cellRect(cell);
    // From the list's client area to the dialog's.
    if (QWidget* pDialog = GetSafeHwnd()) {
        const QPoint topLeft = pWidget->viewport()->mapTo(pDialog, QPoint(rect.left, rect.top));
        rect.MoveToXY(topLeft.x(), topLeft.y());
    }
    *pRect = rect;
    if (!bByMouse)
        return pCell->x;
    pCell->x = cell;
    pCell->y = row;
    return cell;
}

void CEMFDialog::BeginListEdit(CListBox* pList, int nEditorId, const RECT* pCell) {
    QListWidget* pListWidget = EMFListWidget(pList);
    QWidget* pEditor = GetDlgItem(nEditorId, nullptr);
    if (!pListWidget || !pEditor || !pCell)
        return;
    // An id outside the four editor ranges is ignored, so an unrelated control is not moved over
    // the list.
    if (!IsComboId(nEditorId) && !IsEditId(nEditorId) && !IsSpinId(nEditorId) && !IsStaticId(nEditorId))
        return;
    // The editors live beside the list in its container.
    QWidget* pDialog = GetSafeHwnd();
    // The cell is in dialog coordinates, but setGeometry works in those of the editor's parent,
    // hence the mapping when there is a container. The height gets 3 pixels more than the row: a
    // 17 pixel row gives a 20 pixel editor.
    QWidget* pContainer = pEditor->parentWidget();
    QPoint topLeft(pCell->left, pCell->top);
    if (pDialog && pContainer)
        topLeft = pContainer->mapFrom(pDialog, topLeft);
    const QRect rect(topLeft.x(), topLeft.y(), pCell->right - pCell->left, pCell->bottom - pCell->top + 3);
    pEditor->setGeometry(rect);
    if (IsEditId(nEditorId))
        if (auto* pLine = qobject_cast<QLineEdit*>(pEditor))
            pLine->selectAll();
    pEditor->show();
    // The editor and the list are siblings, so the editor has to be brought to the front or the
    // list could cover it.
    pEditor->raise();
    pEditor->setFocus();
    if (!IsStaticId(nEditorId))
        pEditor->update();
}

void CEMFDialog::EndListEdit(CListBox* pList, int nEditorId, POINT cell) {
    if (!pList)
        return;
    // The row's text is replaced by deleting it and inserting a newly formatted one at the same
    // index. A cell.y outside the list, such as -1, skips this and the editor is still hidden.
    if (cell.y >= 0 && cell.y < pList->GetCount()) {
        pList->DeleteString(static_cast<unsigned>(cell.y));
        pList->InsertString(cell.y, FormatItemString(cell.y));
    }
    if (auto* pScroll = dynamic_cast<CScrollListBox*>(pList))
        pScroll->SetExclusionRect(CRect(0, 0, 0, 0));
    // Spin buttons stay: a dialog that uses them hides them itself.
    if (IsComboId(nEditorId) || IsEditId(nEditorId) || IsStaticId(nEditorId))
        if (QWidget* pEditor = GetDlgItem(nEditorId, nullptr))
            pEditor->hide();
}

// ---- CEMFPrevNextDialog

struct CEMFPrevNextDialog::CPrevNextForm {
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnPrevPart = nullptr;
    QPushButton* btnPrevPage = nullptr;
    QPushButton* btnPrevSystem = nullptr;
    QPushButton* btnNextPart = nullptr;
    QPushButton* btnNextPage = nullptr;
    QPushButton* btnNextSystem = nullptr;

    void setupUi(QWidget* widget) {
        widget->setObjectName("CEMFPrevNextWidget");
        widget->setWindowTitle(PrevNextText("Form"));
        gridLayout = NamedFormWidget(new QGridLayout(widget), "gridLayout");
        gridLayout->setContentsMargins(0, 0, 0, 0);
        // Creates one button, stores it through the reference and places it in the grid. Auto
        // default is off so that Return elsewhere in the dialog does not trigger a move.
        const auto button = [&](QPushButton*& target, const char* name, const char* text, int row, int column) {
            target = NamedFormWidget(new QPushButton(PrevNextText(text), widget), name);
            target->setAutoDefault(false);
            gridLayout->addWidget(target, row, column);
        };
        button(btnPrevPart, "btnPrevPart", "<< Prev Part", 0, 0);
        button(btnPrevPage, "btnPrevPage", "<< Prev Page", 0, 1);
        button(btnPrevSystem, "btnPrevSystem", "<< Prev System", 0, 2);
        button(btnNextPart, "btnNextPart", "Next Part >>", 1, 0);
        button(btnNextPage, "btnNextPage", "Next Page >>", 1, 1);
        button(btnNextSystem, "btnNextSystem", "Next System >>", 1, 2);
    }
};

CEMFPrevNextDialog::CEMFPrevNextDialog(unsigned nIDTemplate, CWnd* pParent)
    : CEMFDialog(nIDTemplate, pParent), m_pForm(std::make_unique<CPrevNextForm>()) {
    // The subclass's form adopts the widget; until then it has no parent.
    m_pWidget = new QWidget;
    m_pForm->setupUi(m_pWidget);
    const struct {
        QPushButton* button;
        int id;
        void (CEMFPrevNextDialog::*handler)();
    } buttons[] = {
        {m_pForm->btnPrevPart, kIdPrevPart, &CEMFPrevNextDialog::OnPrevPart},
        {m_pForm->btnPrevPage, kIdPrevPage, &CEMFPrevNextDialog::OnPrevPage},
        {m_pForm->btnPrevSystem, kIdPrevSystem, &CEMFPrevNextDialog::OnPrevSystem},
        {m_pForm->btnNextSystem, kIdNextSystem, &CEMFPrevNextDialog::OnNextSystem},
        {m_pForm->btnNextPage, kIdNextPage, &CEMFPrevNextDialog::OnNextPage},
        {m_pForm->btnNextPart, kIdNextPart, &CEMFPrevNextDialog::OnNextPart},
    };
    // The control id is what DoDataExchange later uses to tie each button to its CButton member.
    // Passing this as the connection's context ends the connection when the dialog is destroyed.
    for (const auto& b : buttons) {
        SetControlID(b.button, b.id, kKindButton);
        // Through the virtual handler, so that a subclass's override runs.
        QObject::connect(b.button, &QPushButton::clicked, this, [this, handler = b.handler] { (this->*handler)(); });
    }
}

CEMFPrevNextDialog::~CEMFPrevNextDialog() {
    // A widget no form adopted is still ours; one a form adopted goes with the Qt dialog, or here.
    QPointer<QWidget> widget(m_pWidget);
    delete widget.data();
}

QWidget* CEMFPrevNextDialog::GetPrevNextWidget() const {
    return m_pWidget;
}

bool CEMFPrevNextDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sets the first state of the buttons from the context; later moves renew it in Navigate.
    EnablePrevNextBtns(true);
    return true;
}

void CEMFPrevNextDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdPrevPart, m_btnPrevPart);
    DDX_Control(pDX, kIdPrevPage, m_btnPrevPage);
    DDX_Control(pDX, kIdPrevSystem, m_btnPrevSystem);
    DDX_Control(pDX, kIdNextSystem, m_btnNextSystem);
    DDX_Control(pDX, kIdNextPage, m_btnNextPage);
    DDX_Control(pDX, kIdNextPart, m_btnNextPart);
}

// With bEnable false, or without a context, all six buttons go grey. Otherwise each one follows
// its own question to the context, so on the first page, for instance, the button to the previous
// page depends on HasPrevPage alone.
void CEMFPrevNextDialog::EnablePrevNextBtns(bool bEnable) {
    const struct {
        QPushButton* button;
        bool (CScoreContext::*has)();
    } buttons[] = {
        {m_pForm->btnPrevPart, &CScoreContext::HasPrevPart},
        {m_pForm->btnPrevPage, &CScoreContext::HasPrevPage},
        {m_pForm->btnPrevSystem, &CScoreContext::HasPrevSystem},
        {m_pForm->btnNextSystem, &CScoreContext::HasNextSystem},
        {m_pForm->btnNextPage, &CScoreContext::HasNextPage},
        {m_pForm->btnNextPart, &CScoreContext::HasNextPart},
    };
    for (const auto& b : buttons)
        b.button->setEnabled(bEnable && m_pContext && (m_pContext->*b.has)());
}

void CEMFPrevNextDialog::RefreshEMFView() {
    if (m_pContext)
        m_pContext->InvalidateView();
}

void CEMFPrevNextDialog::Navigate(void (CScoreContext::*move)()) {
    // The hook runs before anything moves, while the pending edits still belong to the current
    // line. If it returns false, neither the view nor the dialog changes.
    if (!PreChangePrevNext())
        return;
    if (m_pContext) {
        (m_pContext->*move)();
        m_pContext->InvalidateView();
    }
    // Called after the move, so an override sees the new position. The buttons come last because
    // the new position may have no further neighbour in some direction.
    PostChangePrevNext();
    EnablePrevNextBtns(true);
}

void CEMFPrevNextDialog::OnPrevPart() {
    Navigate(&CScoreContext::ChangeToPrevPart);
}

void CEMFPrevNextDialog::OnPrevPage() {
    Navigate(&CScoreContext::ChangeToPrevPage);
}

void CEMFPrevNextDialog::OnPrevSystem() {
    Navigate(&CScoreContext::ChangeToPrevSystem);
}

void CEMFPrevNextDialog::OnNextSystem() {
    Navigate(&CScoreContext::ChangeToNextSystem);
}

void CEMFPrevNextDialog::OnNextPage() {
    Navigate(&CScoreContext::ChangeToNextPage);
}

void CEMFPrevNextDialog::OnNextPart() {
    Navigate(&CScoreContext::ChangeToNextPart);
}

// The base lets each move go on without a question. A subclass that wants the rule for pending
// edits calls PreChangePrevNextWithAsk from its override.
bool CEMFPrevNextDialog::PreChangePrevNext() {
    return true;
}

bool CEMFPrevNextDialog::PreChangePrevNextWithAsk() {
    if (m_nChangesPending == 0)
        return true;
    IPropertiesOwner* settings = CGProperties::getInstance();
    // Without settings the action is -1, which is neither 0 nor 1, so the move goes on with no
    // question and nothing applied.
    const int action = settings ? settings->GetPropertyValue_int(kSettingMoveAction) : -1;
    if (action == 1) {
        OnApply();
        return true;
    }
    if (action != 0)
        return true;
    int check = 0;
    const int answer =
        ChxMessageBoxExt(CCheckedMessageBox::kAppNameCaption, IDS_CHANGES_PENDING, IDS_DONT_DISPLAY_DIALOG,
                         IDS_BUTTON_APPLY, IDS_BUTTON_DISCARD, IDS_BUTTON_CANCEL, 0, &check, -1);
    // The answers follow the order of the buttons: IDYES is Apply, IDNO is Discard. A ticked box
    // stores 1 or 2 as the setting, so the question is skipped next time; Cancel stores nothing
    // and stops the move.
    switch (answer) {
    case IDYES:
        OnApply();
        if (check && settings)
            settings->SetPropertyValue_int(kSettingMoveAction, 1);
        return true;
    case IDNO:
        m_nChangesPending = 0;
        if (check && settings)
            settings->SetPropertyValue_int(kSettingMoveAction, 2);
        return true;
    case IDCANCEL:
        return false;
    default:
        return true;
    }
}

void CEMFPrevNextDialog::PostChangePrevNext() {}

void CEMFPrevNextDialog::OnApply() {}

void CEMFDialog::ForwardListPresses(QListWidget* list, const std::function<void(CPoint)>& onPress) {
    // The viewport owns the filter, so the two go together. The callback is captured by value
    // because it is called long after this method has returned. The list must not be null.
    auto* clicks = new LambdaEventFilter(list->viewport());
    clicks->RegisterLambdaFilter(QEvent::MouseButtonPress, [this, list, onPress](QEvent* event) {
        const QPoint at = list->viewport()->mapTo(GetSafeHwnd(), static_cast<QMouseEvent*>(event)->pos());
        onPress(CPoint(at.x(), at.y()));
    });
    list->viewport()->installEventFilter(clicks);
}

int CEMFDialog::SelectListRowAt(QListWidget* list, CListBox& listBox, CPoint point, QPoint& at) {
    QWidget* dialog = GetSafeHwnd();
    if (!list || !dialog)
        return -1;
    QWidget* viewport = list->viewport();
    // The inverse of the mapping in ForwardListPresses. The point is stored in at before the tests
    // that follow, so it is also set when -1 is returned for a point outside the viewport or below
    // the last row.
    at = viewport->mapFrom(dialog, QPoint(point.x, point.y));
    if (!viewport->rect().contains(at))
        return -1;
    QListWidgetItem* item = list->itemAt(at);
    if (!item)
        return -1;
    const int row = list->row(item);
    // A row that is already current is left alone, so pressing it again causes no new selection.
    if (listBox.GetCurSel() != row) {
        list->setUpdatesEnabled(false);
        listBox.SetCurSel(row);
        list->setUpdatesEnabled(true);
    }
    return row;
}

} // namespace nv
