/*
 * Adds behaviour to existing Qt widgets through shortcuts, event filters and callables that the
 * caller connects. The handlers run long after the function that made them has returned, so those
 * that refer to a widget or an action hold it in a QPointer and do nothing once it is gone.
 * Shortcuts and filters created by the install functions are children of a widget, which frees
 * them. The signal guard instead keeps plain pointers for its own lifetime.
 */
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QWheelEvent>
#include <QWidget>

namespace nv {

void InstallShortcut(const QKeySequence& keys, QWidget* pWidget, const std::function<void()>& fn,
                     const Qt::ShortcutContext& context) {
    if (!pWidget)
        return;
    auto* pShortcut = new QShortcut(keys, pWidget);
    pShortcut->setContext(context);
    // The shortcut is also the connection's context, so the connection and its copy of fn end with
    // it.
    QObject::connect(pShortcut, &QShortcut::activated, pShortcut, fn);
}

void InstallShortcut(const QKeySequence& keys, QWidget* pWidget, unsigned nID, const Qt::ShortcutContext& context) {
    // The action is looked up once, at installation; one registered later under this id is not
    // picked up.
    NVQtAction* pAction = NVQtActionManager::Get()->GetAction(nID);
    if (!pAction)
        return;
    InstallShortcut(
        keys, pWidget,
        [action = QPointer<NVQtAction>(pAction)] {
            if (action)
                action->activate(QAction::Trigger);
        },
        context);
}

// ---- NVQtSignalBlock

NVQtSignalBlock::NVQtSignalBlock(std::initializer_list<QObject*> objects) {
    for (QObject* pObject : objects) {
        if (!pObject)
            continue;
        // The spin box's own line edit keeps its signals: the box reads its text back through them.
        if (pObject->parent() && pObject->parent()->inherits("nv::NVQtSpinBox"))
            continue;
        // The pointer is not guarded: the object must outlive this guard, whose destructor calls
        // it again.
        m_objects.push_back(pObject);
    }
    BlockSignals(true);
}

NVQtSignalBlock::~NVQtSignalBlock() {
    BlockSignals(false);
}

void NVQtSignalBlock::BlockSignals(bool bBlock) {
    for (QObject* pObject : m_objects)
        pObject->blockSignals(bBlock);
}

// ---- NVQtStepSpinFilter

NVQtStepSpinFilter::NVQtStepSpinFilter(QSpinBox* pBox, QObject* parent) : LambdaEventFilter(parent) {
    QPointer<QSpinBox> box(pBox);
    RegisterLambdaFilterImpl(QEvent::Wheel, [box](QObject*, QEvent* event) {
        if (!box)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // One step per notch: Qt would multiply it with Control held. Through stepBy, so that a reversed box
        // steps its own way.
        if (wheel->angleDelta().y() > 0)
            box->stepUp();
        else
            box->stepDown();
        wheel->accept();
        // Returning true keeps the event from the box, whose own wheel handling would otherwise
        // step a second time.
        return true;
    });
    RegisterLambdaFilterImpl(QEvent::KeyPress, [box](QObject*, QEvent* event) {
        if (!box)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) {
            box->stepUp();
            return true;
        }
        if (key == Qt::Key_Down) {
            box->stepDown();
            return true;
        }
        return false;
    });
}

NVQtStepSpinFilter::~NVQtStepSpinFilter() = default;

// ---- Wheel over boxes in a scrolled area

void InstallWheelOnlyWithFocus(QWidget* pBox) {
    if (!pBox)
        return;
    // With the wheel focus the application would focus the box before any filter sees the wheel.
    if ((pBox->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        pBox->setFocusPolicy(Qt::StrongFocus);
    auto* pFilter = new LambdaEventFilter(pBox);
    QPointer<QWidget> box(pBox);
    pFilter->RegisterLambdaFilterImpl(QEvent::Wheel, [box](QObject*, QEvent* event) {
        // A focused box gets the event unfiltered and changes its value as usual.
        if (!box || box->hasFocus())
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Climbs to the nearest enclosing scroll area; plain panels and the viewport itself fail
        // the cast and are passed over.
        for (QWidget* pParent = box->parentWidget(); pParent; pParent = pParent->parentWidget()) {
            auto* pArea = qobject_cast<QAbstractScrollArea*>(pParent);
            if (!pArea || !pArea->viewport())
                continue;
            // The copy needs viewport coordinates: with the viewport's corner at global (100,
            // 200), a pointer at (130, 260) becomes (30, 60).
            const QPointF position = pArea->viewport()->mapFromGlobal(wheel->globalPosition());
            QWheelEvent scroll(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
            QApplication::sendEvent(pArea->viewport(), &scroll);
            break;
        }
        // Consumed even when no scroll area was found, so an unfocused box never changes.
        wheel->accept();
        return true;
    });
    pBox->installEventFilter(pFilter);
}

// ---- Resizing and list rows

void InstallResizingWithParent(QWidget* pParent, QWidget* pChild) {
    if (!pParent || !pChild)
        return;
    auto* pFilter = new LambdaEventFilter(pParent);
    QPointer<QWidget> child(pChild);
    pFilter->RegisterLambdaFilter(QEvent::Resize, [child](QEvent* event) {
        if (child)
            child->setGeometry(0, 0, static_cast<QResizeEvent*>(event)->size().width(),
                               static_cast<QResizeEvent*>(event)->size().height());
    });
    // Nothing is sized at installation; the child keeps its geometry until the parent's next
    // resize event.
    pParent->installEventFilter(pFilter);
}

std::function<void()> GetMoveListItemUp(QListWidget* pList) {
    return [list = QPointer<QListWidget>(pList)] {
        if (!list)
            return;
        // The row is -1 when nothing is current, so the test below covers both that and the top
        // row.
        const int row = list->currentRow();
        if (row <= 0)
            return;
        // takeItem hands the item over to this code until insertItem gives it back. With A, B, C,
        // D and row 2, taking C leaves A, B, D, and inserting at 1 gives A, C, B, D.
        QListWidgetItem* pItem = list->takeItem(row);
        list->insertItem(row - 1, pItem);
        list->setCurrentRow(row - 1);
    };
}

std::function<void()> GetMoveListItemDown(QListWidget* pList) {
    return [list = QPointer<QListWidget>(pList)] {
        if (!list)
            return;
        const int row = list->currentRow();
        if (row < 0 || row >= list->count() - 1)
            return;
        QListWidgetItem* pItem = list->takeItem(row);
        // The index counts rows after the removal: with A, B, C, D and row 1, the list is A, C, D,
        // and inserting at 2 gives A, C, B, D.
        list->insertItem(row + 1, pItem);
        list->setCurrentRow(row + 1);
    };
}

std::function<void()> GetRemoveListItem(QListWidget* pList) {
    return [list = QPointer<QListWidget>(pList)] {
        if (!list)
            return;
        const int row = list->currentRow();
        if (row < 0)
            return;
        // The list no longer owns a taken item, so it must be deleted here or it would leak.
        delete list->takeItem(row);
    };
}

} // namespace nv
