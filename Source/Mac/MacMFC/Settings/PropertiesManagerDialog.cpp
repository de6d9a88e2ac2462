// The dialog side of the settings managers: the page list, code-built pages and running the preferences window.
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"

#include <QStackedWidget>
#include <QWidget>

namespace nv {

namespace {
constexpr unsigned kStyleGroupBox = 0x50000007; // a visible child button of the group-box type
// All bits set: the frame is only shown and hidden as a whole, so nothing needs to find it by a
// control id.
constexpr unsigned kNoControlID = static_cast<unsigned>(-1);
// Where a group's items start inside its box: below the title, right of the frame.
constexpr int kGroupInsetX = 9;
constexpr int kGroupInsetY = 20;

// A nonzero string id wins over the literal text, so a title that has both shows the loaded string
// and the text is ignored.
CString TitleOf(const CString& text, unsigned stringId) {
    if (stringId == 0)
        return text;
    CString title;
    title.LoadStringA(stringId);
    return title;
}
} // namespace

// ---- CPropertiesGroup

CPropertiesGroup::~CPropertiesGroup() = default;

// The stored rectangle is relative to the page, and x and y are the page's origin in the dialog.
// With m_rect at left 10, top 30 and an origin of 100, 5, the frame goes to 110, 35 and the items
// start at 119, 55.
void CPropertiesGroup::CreateDialogGroup(CPropertiesDialog* pDialog, int x, int y, CFont* pFont) {
    if (!pDialog)
        return;
    // A copy is shifted, so m_rect stays relative and the group can be created again at another
    // origin.
    CRect box(m_rect);
    box.OffsetRect(x, y);
    auto pGroupBox = std::make_unique<CButton>();
    pGroupBox->Create(TitleOf(m_strTitle, m_nTitleID), kStyleGroupBox, box, pDialog, kNoControlID);
    if (pFont)
        pGroupBox->SetFont(pFont, false);
    // The style carries the visible bit, so the frame is hidden at once and appears only when
    // ShowDialogPage selects its page.
    pGroupBox->ShowWindow(SW_HIDE);
    m_controls.push_back(std::move(pGroupBox));
    // Items get the dialog as their parent, not the frame, so their origin is in dialog
    // coordinates and already includes the shift.
    for (const auto& [id, pItem] : m_items)
        pItem->CreateDialogItem(pDialog, box.left + kGroupInsetX, box.top + kGroupInsetY, pFont);
}

// Only the controls go; the group keeps its items, so CreateDialogGroup can build it again.
void CPropertiesGroup::DestroyDialogGroup() {
    for (const auto& [id, pItem] : m_items)
        pItem->DestroyDialogItem();
    m_controls.clear();
}

void CPropertiesGroup::ShowDialogGroup(unsigned nShow) {
    for (const auto& [id, pItem] : m_items)
        pItem->ShowDialogItem(nShow);
    for (const auto& pControl : m_controls)
        pControl->ShowWindow(static_cast<int>(nShow));
}

// ---- CPropertiesPage

CString CPropertiesPage::GetTitle() const {
    return TitleOf(m_strTitle, m_nTitleID);
}

void CPropertiesPage::CreateDialogPage(CPropertiesDialog* pDialog, int x, int y, CFont* pFont) {
    for (const auto& [key, pGroup] : m_groups)
        pGroup->CreateDialogGroup(pDialog, x, y, pFont);
}

void CPropertiesPage::DestroyDialogPage() {
    for (const auto& [key, pGroup] : m_groups)
        pGroup->DestroyDialogGroup();
}

void CPropertiesPage::ShowDialogPage(unsigned nShow) {
    for (const auto& [key, pGroup] : m_groups)
        pGroup->ShowDialogGroup(nShow);
}

// ---- CPropertiesManager

int CPropertiesManager::DialogDoModal(CWnd* pParent, bool bFlag, int initialPage) {
    // Runs before the dialog is made, so it happens even when Make fails.
    UpdateValues(false);
    std::unique_ptr<CPropertiesDialog> pDialog = CPropertiesDialog::Make(bFlag, initialPage);
    // IPropertiesOwner::UserPropertiesDialog also answers -1 when it has no visible set, so a
    // caller cannot tell the two cases apart.
    if (!pDialog)
        return -1;
    pDialog->SetManager(this, pParent);
    pDialog->SetCaption(m_strDialogCaption);
    return pDialog->DoModal();
}

void CPropertiesManager::FillPagesList(CListBox* pList) {
    if (!pList)
        return;
    for (const auto& [key, pPage] : m_pages)
        pList->AddString(pPage->GetTitle());
}

// Row and widget are added in the same pass, so if both containers start empty and the list does
// not sort, row n belongs to stack widget n.
void CPropertiesManager::FillPages(CListBox* pList, QStackedWidget* pStack, std::map<unsigned, QWidget*>& pages) {
    for (const auto& [key, pPage] : m_pages) {
        if (pList)
            pList->AddString(pPage->GetTitle());
        if (!pStack)
            continue;
        QWidget* pWidget = nullptr;
        // Widgets are matched by title id. An entry that maps to null counts as absent, and of two
        // pages with the same title id only the first finds the widget, because its entry is
        // erased.
        if (auto it = pages.find(pPage->m_nTitleID); it != pages.end() && it->second) {
            pWidget = it->second;
            pages.erase(it); // the stack owns it now
        } else {
            // The blank placeholder keeps later pages at the right stack index.
            pWidget = new QWidget;
        }
        pStack->addWidget(pWidget);
    }
}

void CPropertiesManager::CreateDialogPages(CPropertiesDialog* pDialog, int x, int y, CFont* pFont) {
    for (const auto& [key, pPage] : m_pages)
        pPage->CreateDialogPage(pDialog, x, y, pFont);
}

void CPropertiesManager::DestroyDialogPages() {
    for (const auto& [key, pPage] : m_pages)
        pPage->DestroyDialogPage();
    // Items outside every group keep controls only when attached to a form; they forget them too.
    for (const auto& [id, pItem] : m_items)
        pItem->DestroyDialogItem();
}

// The key is the one used in m_pages, not a list row; a key that matches no page hides them all.
void CPropertiesManager::ShowDialogPage(unsigned key) {
    for (const auto& [pageKey, pPage] : m_pages)
        pPage->ShowDialogPage(pageKey == key ? SW_SHOW : SW_HIDE);
}

// This walks the manager's whole item map, whichever page is showing, and so does
// PaintAuxControls.
void CPropertiesManager::UpdateAuxControls(CPropertiesDialog* pDialog) {
    for (const auto& [id, pItem] : m_items)
        pItem->UpdateAuxControls(pDialog);
}

void CPropertiesManager::PaintAuxControls(CPropertiesDialog* pDialog, CDC* pDC) {
    for (const auto& [id, pItem] : m_items)
        pItem->PaintAuxControls(pDialog, pDC);
}

} // namespace nv
