/*
 * Drops down a list of undoable or redoable steps and performs as many as the user picks.
 * SetContents and m_nCommand must be set before the window is initialised, because OnInitDialog
 * fills and sizes the list from them. Pointer moves reach the window through an event filter; the
 * window hands those over the rows to the list box, which selects and then calls the window's
 * OnMouseMove again with a coded point that sets the label. The release stores the last selected
 * row, and the window reads it to run the steps and close.
 */
#include "Source/UI/Dialogs/DialogUndoRedo.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScoreViewDocument.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

// A "%i" in the two many-strings is replaced by the number of steps in OnMouseMove; the two
// one-strings are shown as loaded.
constexpr unsigned kUndoManyString = 61600;
constexpr unsigned kRedoManyString = 61601;
constexpr unsigned kUndoOneString = 61602;
constexpr unsigned kRedoOneString = 61603;

// The form "CDialogUndoRedo", built in code.
struct CDialogUndoRedoForm {
    QVBoxLayout* verticalLayout = nullptr;
    NVQtAutoSizeListWidget* listWidget = nullptr;
    QLabel* label = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CDialogUndoRedo");
        dialog->resize(282, 193);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setContentsMargins(0, 0, 0, 6);
        listWidget = NamedFormWidget(new NVQtAutoSizeListWidget(dialog), "listWidget");
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The list takes the spare height, so the label below keeps its own.
        policy.setVerticalStretch(1);
        listWidget->setSizePolicy(policy);
        listWidget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        // SelItemRange marks a run of rows at once, which a single-selection list could not hold.
        listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
        verticalLayout->addWidget(listWidget);
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        verticalLayout->addWidget(label);
        dialog->setWindowTitle(QCoreApplication::translate("CDialogUndoRedo", "Dialog"));
        label->setText(QCoreApplication::translate("CDialogUndoRedo", "Undo 1 action"));
    }
};

// Hands a pointer move over the list (or its viewport) to the window, in the window's coordinates, so that the
// selection follows the pointer wherever the move lands; the list still sees the move.
class CUndoListMoveForwarder : public QObject {
public:
    // The dialog is the QObject parent, so the forwarder is deleted together with the window it
    // points to.
    CUndoListMoveForwarder(CDialogUndoRedo* owner, QWidget* dialog)
        : QObject(dialog), m_pOwner(owner), m_pDialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The framework fits a dialog to its contents before it shows; the list's place and size win over that.
        if (event->type() == QEvent::Show && watched == m_pDialog) {
            m_pOwner->ApplyListPlace();
            return false;
        }
        // The filter returns false on every path, so the watched widget still gets each event; a
        // move is only copied to the window.
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* move = static_cast<QMouseEvent*>(event);
        if (widget && m_pDialog) {
            // The viewport and the list frame have different origins, so the position is mapped
            // from whichever widget was hit.
            const QPoint at = widget->mapTo(m_pDialog, move->position().toPoint());
            m_pOwner->OnMouseMove(MouseKeyFlags(move->buttons(), move->modifiers()), CPoint(at.x(), at.y()));
        }
        event->ignore();
        return false;
    }

private:
    CDialogUndoRedo* m_pOwner;
    QWidget* m_pDialog;
};

// Null while the list has no widget or one that does not scroll; callers take that as having no
// list.
QAbstractScrollArea* ListWidgetOf(const CWnd& list) {
    return qobject_cast<QAbstractScrollArea*>(list.GetSafeHwnd());
}

} // namespace

// ---- CMenuListBox

void CMenuListBox::RegisterQtEvents() {
    // A scroll area gets its mouse events on the viewport, so the points that arrive count from
    // the first visible row and not from the frame.
    if (QAbstractScrollArea* area = ListWidgetOf(*this))
        RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, area->viewport());
}

// The right and bottom edges are outside: in a viewport of 200 by 100, (199, 99) is inside and
// (200, 99) is not. Without a widget no point is inside.
bool CMenuListBox::IsInside(CPoint point) const {
    const QAbstractScrollArea* area = ListWidgetOf(*this);
    if (!area)
        return false;
    const QSize size = area->viewport()->size();
    return point.x >= 0 && point.y >= 0 && point.x < size.width() && point.y < size.height();
}

// Index -1 addresses all rows at once.
void CMenuListBox::DeselectAll() {
    if (GetSafeHwnd())
        SetSel(-1, false);
}

// With rows 16 high, the list scrolled to row 2 and y = 40, the row is 40 / 16 + 2 = 4, so rows 0
// to 4 are selected. In a list of four rows the same point gives row 3. Both callers rule out a
// negative y first.
int CMenuListBox::SelectDownTo(int y) {
    const int count = GetCount();
    const int height = GetItemHeight(0);
    // An empty list has no row to choose (and no row height to divide by).
    if (count <= 0 || height <= 0) {
        DeselectAll();
        return -1;
    }
    // y counts from the first visible row, so the scroll position is added to get an index into
    // the whole list.
    const int top = std::max(GetTopIndex(), 0);
    const int row = std::min(y / height + top, count - 1);
    SelItemRange(true, 0, row);
    SelItemRange(false, row + 1, count - 1);
    return row;
}

// Above the first row the selection goes and the window is told with x = 0; otherwise the row
// found is reported as (-1, row). The stored row is settled anew by the release.
void CMenuListBox::OnMouseMove(unsigned nFlags, CPoint point) {
    if (point.y < 0) {
        DeselectAll();
        if (m_pOwner)
            m_pOwner->OnMouseMove(0, CPoint(0, 0));
    } else {
        m_nNumOfSelected = SelectDownTo(point.y);
        if (m_pOwner && m_nNumOfSelected >= 0)
            m_pOwner->OnMouseMove(nFlags, CPoint(-1, m_nNumOfSelected));
    }
    SetHandlerResult(false);
    CWnd::OnMouseMove(nFlags, point);
}

void CMenuListBox::OnLButtonDown(unsigned /*nFlags*/, CPoint /*point*/) {
    // Only the release chooses; a press must not let the list change its selection.
    SetHandlerResult(true);
}

void CMenuListBox::OnLButtonUp(unsigned nFlags, CPoint point) {
    // A release off the list (dragged out before letting go) chooses nothing, whatever was selected on the way.
    if (!IsInside(point)) {
        // The row is set to -1 as well as deselected, since the window reads the stored row and
        // not the selection.
        DeselectAll();
        m_nNumOfSelected = -1;
    } else {
        m_nNumOfSelected = SelectDownTo(point.y);
    }
    // The row must be stored by now: the window reads it in this call and may end the dialog.
    if (m_pOwner)
        m_pOwner->OnLbnSelchangeListUndoredo();
    CWnd::OnLButtonUp(nFlags, point);
}

// ---- CDialogUndoRedo

CDialogUndoRedo::CDialogUndoRedo(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    m_wndList.m_pOwner = this;
    // This only stores the recipe; the widgets exist once the framework builds the window, so
    // nothing here may touch them directly.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CDialogUndoRedoForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // Qt::Dialog and Qt::Popup share the window bit: clearing the first removes it and adding
        // the second puts it back. A popup closes on a click outside it.
        pDialog->setWindowFlags((pDialog->windowFlags() & ~Qt::Dialog) | Qt::Popup);
        // Without tracking, Qt reports moves only while a button is held, and the selection would
        // not follow a free pointer.
        pDialog->setMouseTracking(true);
        SetControlID(pUI->listWidget, kIdList, kKindListBox);
        SetControlID(pUI->label, kIdLabel, kKindStatic);
        return pDialog;
    });
}

// The undo list is borrowed and read in OnInitDialog, so it must live until then; the anchor is
// copied.
void CDialogUndoRedo::SetContents(const CUndoManager* pUndoList, const CRect& anchor) {
    m_pContents = pUndoList;
    m_anchor = anchor;
}

void CDialogUndoRedo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_wndList);
}

bool CDialogUndoRedo::OnInitDialog() {
    // The base class comes first because its data exchange attaches m_wndList to the widget that
    // the code below asks for.
    CDialog::OnInitDialog();
    NVQtDialog* pDialog = GetQtDialog();
    if (pDialog)
        RegisterForQtEvents({QEvent::MouseMove}, pDialog);
    if (QAbstractScrollArea* area = ListWidgetOf(m_wndList)) {
        auto* forwarder = new CUndoListMoveForwarder(this, pDialog);
        if (pDialog)
            pDialog->installEventFilter(forwarder);
        // Moves over the rows arrive at the viewport and those over the border at the frame, so
        // both are watched.
        for (QWidget* widget : {area->viewport(), static_cast<QWidget*>(area)}) {
            widget->installEventFilter(forwarder);
            widget->setMouseTracking(true);
        }
    }
    m_wndList.RegisterQtEvents();
    if (m_pContents) {
        m_pContents->UpdateContentsList(&m_wndList, static_cast<unsigned short>(m_nCommand));
        // The height depends on the number of rows, so the list is filled first.
        SizeOnListLength(&m_anchor, m_wndList.GetCount());
    }
    return true;
}

// For an anchor with left 40 and bottom 60, five rows of 16 give 6 * 16 + 19 = 115, so the window
// covers (40, 60) to (240, 175). A hundred rows count as 30 and give 31 * 16 + 19 = 515; the rest
// is reached by scrolling.
void CDialogUndoRedo::SizeOnListLength(CRect* anchor, int count) {
    if (!anchor)
        return;
    const int rows = std::min(std::max(count, 0), kMaxRows) + 1;
    m_place = CRect(anchor->left, anchor->bottom, anchor->left + kWidth,
                    anchor->bottom + rows * m_wndList.GetItemHeight(0) + kLabelBand);
    m_bPlaced = true;
    ApplyListPlace();
}

// The show event can come before a place was computed; the flag keeps the window from being moved
// to the empty rectangle.
void CDialogUndoRedo::ApplyListPlace() {
    if (!m_bPlaced)
        return;
    MoveWindow(&m_place, true);
    Invalidate();
}

void CDialogUndoRedo::SetLabelText(const CString& text) {
    // The label is found by the object name that setupUi gave it; before the window exists the
    // text is dropped.
    if (NVQtDialog* pDialog = GetQtDialog())
        if (auto* label = pDialog->findChild<QLabel*>("label"))
            label->setText(QString(text));
}

// Serves real pointer moves and the list's reports. A report with x = -1 cannot fall inside the
// visible rows, so it passes the first test and ends at the label instead of going back to the
// list.
void CDialogUndoRedo::OnMouseMove(unsigned nFlags, CPoint point) {
    if (QAbstractScrollArea* area = ListWidgetOf(m_wndList)) {
        // The list's visible rows, in the window's coordinates.
        QWidget* viewport = area->viewport();
        // With the viewport at (1, 1), the window point (50, 41) becomes the list point (49, 40).
        const QPoint origin = viewport->mapTo(area->window(), QPoint(0, 0));
        const QRect rows(origin, viewport->size());
        if (rows.contains(point.x, point.y)) {
            m_wndList.OnMouseMove(nFlags, CPoint(point.x - origin.x(), point.y - origin.y()));
            Invalidate();
            return;
        }
    }
    if (point.x == 0) {
        SetLabelText(CString());
    } else if (point.x == -1) {
        const bool undo = m_nCommand == kUndoCommand;
        CString text;
        // y is a row index, so row 0 means one step and row 4 is shown as 5.
        if (point.y == 0) {
            text.LoadString(undo ? kUndoOneString : kRedoOneString);
        } else {
            const QString many = QString(CString::LoadString_(undo ? kUndoManyString : kRedoManyString));
            text = CString(QString(many).replace("%i", QString::number(point.y + 1)));
        }
        SetLabelText(text);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDialogUndoRedo::OnLbnSelchangeListUndoredo() {
    const int last = m_wndList.GetNumOfSelected();
    // Nothing chosen (an empty list, a release off the list): the window closes as cancelled.
    if (last < 0) {
        ReleaseCapture();
        EndDialog(2);
        return;
    }
    // Any missing link in this chain leaves list null, and nothing is undone.
    CNotavia4View* view = m_pMainFrame ? m_pMainFrame->GetActiveScoreView() : nullptr;
    CDocument* document = view ? view->GetDocument() : nullptr;
    auto* scoreDocument = dynamic_cast<IScoreViewDocument*>(document);
    CScoreOperator* op = scoreDocument ? scoreDocument->GetScoreOperator() : nullptr;
    CUndoManager* list = op ? op->GetUndoManager() : nullptr;
    if (!list)
        return;
    // Row indices start at 0, so last = 2 runs three steps. The first step that fails ends the
    // loop, and the steps before it stay done; a command that is neither undo nor redo runs none.
    for (int i = 0; i <= last; ++i) {
        if (!(m_nCommand == kUndoCommand ? list->Undo() : m_nCommand == kRedoCommand ? list->Redo() : false))
            break;
    }
    if (CScore* score = scoreDocument->GetScore()) {
        // Twice: several steps undone at once can leave positions the first pass computes from the old layout.
        score->RearrangePages(nullptr);
        score->RearrangePages(nullptr);
    }
    document->UpdateAllViews(nullptr, 0);
    ReleaseCapture();
    EndDialog(1);
}

void CDialogUndoRedo::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // State 0 means the window lost activation.
    if (nState == 0) {
        ReleaseCapture();
        EndDialog(2);
    }
}

} // namespace nv
