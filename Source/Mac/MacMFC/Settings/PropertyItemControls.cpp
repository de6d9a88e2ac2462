// The dialog side of the setting items: binding a form's controls to an item, building them in code, and the
// radio-button and auxiliary-control helpers.
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesItemCtrl.h"

#include <algorithm>
#include <limits>

namespace nv {

namespace {

// The check box, radio and slider styles below contain this value and add low bits that select the
// control's form.
constexpr unsigned kStyleChildVisibleTab = 0x50010000;
constexpr unsigned kStyleGroup = 0x20000;
constexpr unsigned kStyleCheckBox = 0x50010003;
constexpr unsigned kStyleRadio = 0x50010009;
constexpr unsigned kStyleSpinBeside = 0x50800014;
constexpr unsigned kStyleDropList = 0x50210203;
constexpr unsigned kStyleSorted = 0x100;
constexpr unsigned kStyleSlider = 0x50010010;

// Keeps the low 16 bits, so limits must lie within -32768 to 32767; 40000 would come out as
// -25536.
short To16(int value) {
    return static_cast<short>(value);
}

CString FirstText(const SWndDescr& descr) {
    return descr.m_texts.empty() ? CString() : descr.m_texts.front();
}

CRect Moved(const CRect& rect, int x, int y) {
    // Works on a copy so that the description keeps its own rectangle and can be placed again.
    // Left 10 and right 110 moved by x = 5 give 15 and 115.
    CRect moved(rect);
    moved.OffsetRect(x, y);
    return moved;
}

bool IsRadio(const CWnd* pControl) {
    // Asks for the control kind because the class does not tell: push buttons, check boxes and
    // radio buttons are all built as CButton.
    return pControl && pControl->GetControlKind() == kKindRadioButton;
}

} // namespace

void CPropertyItem::AddDescription(std::unique_ptr<SWndDescr> descr) {
    // Null is dropped here, which lets the loops over the descriptions dereference without a test.
    // The order of adding becomes the order of the controls, and so of the radio indices.
    if (descr)
        m_descriptions.push_back(std::move(descr));
}

void CPropertyItem::AddControl(CWnd* pControl, bool bOwned) {
    if (!pControl)
        return;
    // Every control is listed here, owned or not, and never as null. An owned pointer also goes
    // into a unique_ptr, so it must be added as owned only once.
    m_controls.push_back(pControl);
    if (bOwned)
        m_ownedControls.emplace_back(pControl);
}

// Controls are appended to the list, so DestroyDialogItem has to come before a second attach;
// otherwise radio buttons would be counted twice and combo entries added twice.
void CPropertyItem::AttachDialogItem(CPropertiesDialog* pDialog) {
    if (!pDialog)
        return;
    for (const auto& pDescr : m_descriptions) {
        // Free labels belong to no item: a form's untagged widgets must not be taken for them.
        if (pDescr->m_nControlID == 0 || pDescr->m_nControlID == kFreeControlID)
            continue;
        const int nID = static_cast<int>(pDescr->m_nControlID);
        CWnd* pControl = pDialog->GetDlgItem(nID);
        if (!pControl)
            continue;
        switch (pDescr->m_nKind) {
        case WndEdit:
            if (pDescr->m_subKind == WndSpin) {
                // The companion spin button has the id after the edit's: edit 1000, spin 1001.
                // CreateDialogItem numbers its companions the same way, so that next id must be
                // kept for them.
                auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(pDialog->GetDlgItem(nID + 1));
                if (pSpin) {
                    pSpin->SetRange32(pDescr->m_nMin, pDescr->m_nMax);
                    pSpin->SetBuddy(pControl);
                    // The spin goes into the list before its edit, which is added after the
                    // switch; CreateDialogItem lists the edit first.
                    AddControl(pSpin, false);
                }
            }
            break;
        case WndSpin:
            // A control of another class fails the cast and gets no range, but is still bound to
            // the item below.
            if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(pControl))
                pSpin->SetRange(To16(pDescr->m_nMin), To16(pDescr->m_nMax));
            break;
        case WndDoubleSpin:
            if (auto* pSpin = dynamic_cast<CDoubleSpinButtonCtrl*>(pControl))
                pSpin->SetRange(pDescr->m_dMin, pDescr->m_dMax);
            break;
        case WndCombo:
            if (auto* pCombo = dynamic_cast<CComboBox*>(pControl)) {
                for (const CString& text : pDescr->m_texts)
                    pCombo->AddString(text);
            }
            break;
        case WndSlider:
            if (auto* pSlider = dynamic_cast<CSliderCtrl*>(pControl))
                pSlider->SetRange(pDescr->m_nMin, pDescr->m_nMax, false);
            break;
        default:
            break;
        }
        // Not owned: the form's dialog destroys this control, so the item must only forget it.
        AddControl(pControl, false);
    }
}

void CPropertyItem::CreateDialogItem(CDialog* pDialog, int x, int y, CFont* pFont) {
    if (!pDialog)
        return;
    for (const auto& pDescr : m_descriptions) {
        const SWndDescr& d = *pDescr;
        const CRect rect = Moved(d.m_rect, x, y);
        const unsigned nID = d.m_nControlID;
        // Gathers the one or two controls of a description so that font, hiding and ownership are
        // handled once, at the end of the loop.
        std::vector<CWnd*> made;
        switch (d.m_nKind) {
        case WndStatic: {
            auto* pStatic = new CPropertiesItemCtrl;
            // The cases exclude each other: a static of style 1 gets its colour and no link to the
            // item, even when it is auxiliary.
            if (d.m_nStaticStyle == 1)
                pStatic->m_color = d.m_nStaticColor;
            else if ((m_nType == TypeFont || m_nType == TypeDword) && d.IsAuxiliary())
                pStatic->m_pItem = this;
            pStatic->Create(FirstText(d), kStyleChildVisibleTab, rect, pDialog, nID);
            made.push_back(pStatic);
            break;
        }
        case WndButton:
        case WndCheck:
        case WndRadio: {
            unsigned nStyle = kStyleChildVisibleTab;
            // Radio index 0 adds the group style, 0x50010009 | 0x20000 = 0x50030009, which starts
            // a new group; the radios after it, with other indices, join that group.
            if (d.m_nKind == WndCheck)
                nStyle = kStyleCheckBox;
            else if (d.m_nKind == WndRadio)
                nStyle = kStyleRadio | (d.m_nRadioIndex == 0 ? kStyleGroup : 0);
            auto* pButton = new CButton;
            pButton->Create(FirstText(d), nStyle, rect, pDialog, nID);
            made.push_back(pButton);
            break;
        }
        case WndEdit: {
            // The edit is inset by 2 at top and bottom, so a 24-high rectangle gives a 20-high
            // edit.
            CRect editRect(rect.left, rect.top + 2, rect.right, rect.bottom - 2);
            if (d.m_subKind == WndSpin)
                editRect.right -= 20;
            auto* pEdit = new CEdit;
            pEdit->Create(WS_CHILD, editRect, pDialog, nID);
            made.push_back(pEdit);
            if (d.m_subKind == WndSpin) {
                auto* pSpin = new CSpinButtonCtrl;
                // The spin fills the 20 units cut from the edit, less a gap of 5. With a right
                // edge of 200 the edit ends at 180 and the spin runs from 185 to 200.
                const CRect spinRect(editRect.right + 5, editRect.top, editRect.right + 20, editRect.bottom);
                pSpin->Create(kStyleSpinBeside, spinRect, pDialog, nID + 1);
                // The edit must already be created here, since the spin is tied to it as its
                // buddy.
                pSpin->SetBuddy(pEdit);
                pSpin->SetRange(To16(d.m_nMin), To16(d.m_nMax));
                made.push_back(pSpin);
            } else if (d.m_subKind == WndButton) {
                auto* pButton = new CButton;
                pButton->Create(FirstText(d), kStyleChildVisibleTab, Moved(d.m_rect2, x, y), pDialog, nID + 1);
                made.push_back(pButton);
            }
            break;
        }
        case WndSpin: {
            auto* pSpin = new CSpinButtonCtrl;
            pSpin->Create(kStyleChildVisibleTab, rect, pDialog, nID);
            pSpin->SetRange(To16(d.m_nMin), To16(d.m_nMax));
            made.push_back(pSpin);
            break;
        }
        case WndDoubleSpin: {
            auto* pSpin = new CDoubleSpinButtonCtrl;
            pSpin->Create(kStyleChildVisibleTab, rect, pDialog, nID);
            pSpin->SetRange(d.m_dMin, d.m_dMax);
            made.push_back(pSpin);
            break;
        }
        case WndCombo: {
            auto* pCombo = new CComboBox;
            pCombo->Create(kStyleDropList | (d.m_bSorted ? kStyleSorted : 0), rect, pDialog, nID);
            // Entries get a leading space here, unlike in AttachDialogItem, so a search by text
            // must include it. With the sorted style, an entry's position need not be its index in
            // the description's texts.
            for (const CString& text : d.m_texts)
                pCombo->AddString(" " + text);
            made.push_back(pCombo);
            break;
        }
        case WndSlider: {
            auto* pSlider = new CSliderCtrl;
            pSlider->Create(kStyleSlider, rect, pDialog, nID);
            pSlider->SetRange(d.m_nMin, d.m_nMax, false);
            made.push_back(pSlider);
            // The slider's companion label has a rectangle of its own and takes the next id.
            if (d.m_subKind == WndStatic) {
                auto* pLabel = new CStatic;
                pLabel->Create("", kStyleChildVisibleTab, Moved(d.m_rect2, x, y), pDialog, nID + 1);
                made.push_back(pLabel);
            }
            break;
        }
        default:
            break;
        }
        for (CWnd* pControl : made) {
            if (pFont)
                pControl->SetFont(pFont, false);
            // Most styles above include the visible bit, so the controls are hidden explicitly and
            // stay so until ShowDialogItem.
            pControl->ShowWindow(SW_HIDE);
            AddControl(pControl, true);
        }
    }
}

void CPropertyItem::DestroyDialogItem() {
    // The plain pointers go first, because the next line destroys the owned controls they point
    // to. The descriptions remain, so the controls can be built again.
    m_controls.clear();
    m_ownedControls.clear();
}

void CPropertyItem::ShowDialogItem(unsigned nShow) {
    for (CWnd* pControl : m_controls)
        pControl->ShowWindow(static_cast<int>(nShow));
}

void CPropertyItem::UpdateAuxControls(CPropertiesDialog* pDialog) {
    if (!pDialog)
        return;
    for (const auto& pDescr : m_descriptions) {
        // The dialog does the work; it gets a plain pointer to a description that the item still
        // owns.
        if (pDescr->IsAuxiliary())
            pDialog->UpdateAuxControl(this, pDescr.get());
    }
}

void CPropertyItem::PaintAuxControls(CPropertiesDialog* pDialog, CDC* pDC) {
    if (!pDialog)
        return;
    for (const auto& pDescr : m_descriptions) {
        if (pDescr->IsAuxiliary())
            pDialog->PaintAuxControl(this, pDescr.get(), pDC);
    }
}

int CPropertyItem::GetCheckedRadio() const {
    int nIndex = 0;
    for (CWnd* pControl : m_controls) {
        // Other controls do not advance the index. For a label, an unchecked radio and a checked
        // radio the result is 1; with three radios and none checked it is 3.
        if (!IsRadio(pControl))
            continue;
        if (auto* pButton = dynamic_cast<CButton*>(pControl); pButton && pButton->GetCheck())
            return nIndex;
        ++nIndex;
    }
    return nIndex;
}

void CPropertyItem::CheckRadio(int n) {
    int nIndex = 0;
    for (CWnd* pControl : m_controls) {
        if (!IsRadio(pControl))
            continue;
        // An n outside the radio range unchecks them all, so passing back GetCheckedRadio's result
        // for "none checked" restores that state.
        if (auto* pButton = dynamic_cast<CButton*>(pControl))
            pButton->SetCheck(nIndex == n ? 1 : 0);
        ++nIndex;
    }
}

bool CPropertyItem::HasWindowID(unsigned nID) const {
    // Companion controls are in the list too, so the id of an edit's spin or button also matches.
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [nID](CWnd* pControl) { return static_cast<unsigned>(pControl->GetDlgCtrlID()) == nID; });
}

int CPropertyItem::GetRadioPos(unsigned nID) const {
    int nIndex = 0;
    for (CWnd* pControl : m_controls) {
        if (!IsRadio(pControl))
            continue;
        if (static_cast<unsigned>(pControl->GetDlgCtrlID()) == nID)
            return nIndex;
        ++nIndex;
    }
    // 0 is also the position of the first radio, so a caller must already know that the id belongs
    // to one of the item's radios.
    return 0;
}

} // namespace nv
