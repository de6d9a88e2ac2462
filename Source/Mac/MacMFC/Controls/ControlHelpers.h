// Small pieces that the control classes and the data exchange share: changing a widget from code without
// signals, the extended-style step of CreateEx, and the reflection of owner-draw messages.
//
// Every change a control makes from code must be silent, so that a dialog's form connections fire only for what
// the user does; ChangeSilently is the one place that blocks a widget's signals around such a change.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <utility>

namespace nv {

// Runs change(widget) with the widget's signals blocked (their earlier state comes back afterwards); nothing
// without a widget.
template <class Widget, class Change> void ChangeSilently(Widget* pWidget, Change&& change) {
    if (!pWidget)
        return;
    const NVQtSignalBlock block({pWidget});
    std::forward<Change>(change)(*pWidget);
}

// A radio group is silent only when every button of it is: the group blocks them all itself.
template <class Change> void ChangeSilently(NVQtRadioButtonG* pGroup, Change&& change) {
    if (!pGroup)
        return;
    pGroup->blockSignals(true);
    std::forward<Change>(change)(*pGroup);
    pGroup->blockSignals(false);
}

// A selection change is announced by the view's selection model as well: both are blocked.
template <class View, class Change> void ChangeSelectionSilently(View* pView, Change&& change) {
    if (!pView)
        return;
    const NVQtSignalBlock block({pView, pView->selectionModel()});
    std::forward<Change>(change)(*pView);
}

// The commonest silent change: a new value of a slider, scroll bar, spin box or progress bar.
template <class Widget> void SetValueSilently(Widget* pWidget, int nValue) {
    ChangeSilently(pWidget, [nValue](Widget& widget) { widget.setValue(nValue); });
}

// The Qt widget of a control, or null when the control has none or another kind. Each control file names its
// kinds once: constexpr auto* ListOf = &WidgetOf<QListWidget>;
template <class TWidget> TWidget* WidgetOf(const CWnd* pWnd) {
    return qobject_cast<TWidget*>(pWnd->GetSafeHwnd());
}

// The second half of every control's CreateEx: the extended style goes on only once Create has succeeded.
inline bool AddExStyleWhenCreated(CWnd* pWnd, bool bCreated, unsigned dwExStyle) {
    if (bCreated)
        pWnd->ModifyStyleEx(0, dwExStyle);
    return bCreated;
}

// WM_DRAWITEM reaches the control's own DrawItem; anything else goes to the window's reflection. For the
// OnChildNotify of the controls that draw their items and handle nothing else.
template <class Control>
bool ReflectDrawItem(Control* pControl, unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        pControl->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return true;
    }
    return pControl->CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// The owner-draw messages of combo and list boxes (draw, measure, delete, compare) reach the control's hooks,
// the comparison's answer into the result cell. False for any other message.
template <class Control> bool ReflectItemMessage(Control* pControl, unsigned message, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM:
        pControl->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return true;
    case WM_MEASUREITEM:
        pControl->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return true;
    case WM_DELETEITEM:
        pControl->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return true;
    case WM_COMPAREITEM: {
        const int result = pControl->CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        if (pResult)
            *pResult = result;
        return true;
    }
    default:
        return false;
    }
}

} // namespace nv
