/*
 * Builds a tool bar around a tab widget whose pages each hold a row of buttons that scrolls
 * sideways when it does not fit. Callers name a page by its tab value; Page turns that value into
 * the page widget, and the per-tab methods go through it, so a value without a page is ignored or
 * answered with null or 0. The constructor creates the pages from one table and keeps them in the
 * same order, which that lookup relies on. Hiding a tab takes its page out of the tab widget but
 * keeps the page and its buttons, so it can return later.
 */
#include "Source/UI/tools/BlueTabBar.h"

#include "Source/Mac/MacMFC/FormText.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/NVToolBtn.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace nv {

namespace {

// One row of the page table. A row with tab value 0 still gets a page object, but no caller can
// reach it and its tab is removed at the end of the bar's constructor.
struct PageInfo {
    const char* objectName;
    const char* caption;
    unsigned tab; // 0: the page has no tab value
};

// The form's pages in page order.
constexpr PageInfo kTabBarPages[] = {
    {"tabInputOutput", "Input/Output", CBlueTabBar::InputOutput},
    {"tabNoteEditor", "Note Editor", 0},
    {"tabTools", "Tools", 0},
    {"tabPlayback", "Playback", CBlueTabBar::Playback},
    {"tabImageEditor", "Image Editor", 0},
    {"tabPrintPreview", "Print Preview", CBlueTabBar::PrintPreview},
    {"tabSymbolLocator", "Symbol Locator", 0},
};
// Counts from the start of the table: Input/Output to Image Editor get a fixed height, Print
// Preview and Symbol Locator do not. Reordering the rows changes which pages are covered.
constexpr int kFixedHeightPages = 5;
// The tab values the mask operations go through, in order.
constexpr unsigned kMaskTabs[] = {1, 2, 4, 8, 16, 32};
// The command icon table's keys of the pages' scroll arrows.
constexpr int kScrollLeftIcons = 647965;
constexpr int kScrollRightIcons = 647966;

} // namespace

namespace detail {

// ---- Tabs

NVQtBlueTabBar::NVQtBlueTabBar(QWidget* parent) : QTabBar(parent) {
    // This is the name Qt gives a tab widget's own tab bar, so style rules that select by it also
    // match this replacement.
    setObjectName("qt_tabwidget_tabbar");
    setDrawBase(false);
}

// Gives all tabs the width of the widest one measured so far. Hints of 80, 120 and 95 answer 80,
// 120 and 120, and the first tab also gets 120 when it is measured again. The maximum never
// shrinks, even when the widest tab is removed; the height stays each tab's own.
QSize NVQtBlueTabBar::tabSizeHint(int index) const {
    const QSize hint = QTabBar::tabSizeHint(index);
    if (hint.width() > m_nMaxWidth) {
        m_nMaxWidth = hint.width();
        m_nMaxIndex = index;
    }
    return QSize(m_nMaxWidth, hint.height());
}

NVQtBlueTabWidget::NVQtBlueTabWidget(QWidget* parent) : QTabWidget(parent) {
    // Qt requires a replacement tab bar to be set before the first tab is added, hence in the
    // constructor.
    setTabBar(new NVQtBlueTabBar(this));
}

// ---- Pages

NVQtBluePageWidget::NVQtBluePageWidget(QWidget* parent) : QWidget(parent) {
    if (objectName().isEmpty())
        setObjectName("NVQtBluePageWidget");
    resize(786, 84);
    auto* pLayout = NamedFormWidget(new QHBoxLayout(this), "horizontalLayout");
    pLayout->setSpacing(0);
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    pLayout->setContentsMargins(side, 9, side, 6);
    m_pScrollArea = NamedFormWidget(new QScrollArea(this), "scrollArea");
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget. The row
    // layout must be installed before that call, or Qt may not show the contents.
    m_pContents = NamedFormWidget(new QWidget(), "scrollAreaWidgetContents");
    m_pContents->setGeometry(0, 0, 710, 69);
    auto* pRow = NamedFormWidget(new QHBoxLayout(m_pContents), "horizontalLayout_2");
    pRow->setSpacing(9);
    pRow->setContentsMargins(0, 0, 0, 0);
    // The row never shrinks below its buttons: a row wider than the page then scrolls instead of squeezing.
    pRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_pScrollArea->setWidget(m_pContents);
    // The scroll area comes first, so both arrow buttons stand together at its right and not one
    // at each end.
    pLayout->addWidget(m_pScrollArea);
    m_pLeftButton = NamedFormWidget(new CNVToolBtn(this), "leftButton");
    pLayout->addWidget(m_pLeftButton);
    m_pRightButton = NamedFormWidget(new CNVToolBtn(this), "rightButton");
    pLayout->addWidget(m_pRightButton);
    setWindowTitle(QCoreApplication::translate("NVQtBluePageWidget", "Form"));

    for (CNVToolBtn* pButton : {m_pLeftButton, m_pRightButton}) {
        pButton->setText(QString());
        pButton->setFixedSize(15, 45);
        // The arrows start hidden; OnRangeChanged shows them once the row is too wide.
        pButton->hide();
    }
    m_pLeftButton->ChangeBitmaps(kScrollLeftIcons, false);
    m_pRightButton->ChangeBitmaps(kScrollRightIcons, false);
    m_pScrollArea->horizontalScrollBar()->setValue(0);
    // Only the visible bar is switched off. The scroll bar object still keeps its range and
    // position, which drive the arrows and the scrolling.
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setFocusPolicy(Qt::NoFocus);
    QScrollBar* pBar = m_pScrollArea->horizontalScrollBar();
    connect(pBar, &QScrollBar::rangeChanged, this, &NVQtBluePageWidget::OnRangeChanged);
    // The scroll bar is also the context object of the connection, so the lambda cannot run after
    // the bar it captured is gone.
    connect(m_pRightButton, &QToolButton::clicked, pBar,
            [pBar] { pBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    connect(m_pLeftButton, &QToolButton::clicked, pBar,
            [pBar] { pBar->triggerAction(QAbstractSlider::SliderSingleStepSub); });
}

QHBoxLayout* NVQtBluePageWidget::GetLayout() const {
    // This is the inner, scrolling row. A widget added to the page's own layout would instead land
    // beside the arrows and not scroll.
    return qobject_cast<QHBoxLayout*>(m_pContents->layout());
}

void NVQtBluePageWidget::OnRangeChanged(int min, int max) {
    // A row of 720 in a viewport of 710 gives the range 0 to 10 and shows the arrows. They take 2
    // x 15, so the viewport falls to 680 and the range grows to 40, which keeps them shown. They
    // go again only when the row fits beside them, so the display does not flicker between the two
    // states.
    if (min < max) {
        m_pLeftButton->show();
        m_pRightButton->show();
    } else if (min == 0 && max == 0) {
        m_pLeftButton->hide();
        m_pRightButton->hide();
    }
}

} // namespace detail

// ---- Bar

CBlueTabBar::CBlueTabBar(QWidget* parent) : QToolBar(parent) {
    m_pForm = new QWidget(this);
    if (m_pForm->objectName().isEmpty())
        m_pForm->setObjectName("CBlueTabBar");
    m_pForm->resize(1233, 110);
    m_pForm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is the sum of the 12 spacer and the 98 tab widget below it; change them together.
    m_pForm->setFixedHeight(110);
    auto* pLayout = NamedFormWidget(new QVBoxLayout(m_pForm), "verticalLayout");
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pTabWidget = NamedFormWidget(new detail::NVQtBlueTabWidget(m_pForm), "tabWidget");
    m_pTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTabWidget->setFixedHeight(98);
    pLayout->addWidget(m_pTabWidget);
    for (std::size_t i = 0; i < std::size(kTabBarPages); ++i) {
        auto* pPage = new detail::NVQtBluePageWidget(nullptr);
        pPage->setObjectName(kTabBarPages[i].objectName);
        if (i < kFixedHeightPages)
            pPage->setFixedHeight(60);
        m_pTabWidget->addTab(pPage, QCoreApplication::translate("CBlueTabBar", kTabBarPages[i].caption));
        // The index in m_pages must equal the row in kTabBarPages, because Page uses one index for
        // both.
        m_pages.push_back(pPage);
    }
    m_pForm->setWindowTitle(QCoreApplication::translate("CBlueTabBar", "Form"));
    // Index 3 is Playback while all seven pages are still present. The unused tabs are removed
    // later, which changes its index but not the current page.
    m_pTabWidget->setCurrentIndex(3);
    addWidget(m_pForm);

    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setObjectName("CBlueTabBar");

    if (const CTheme* pTheme = CTheme::Get()) {
        m_pTabWidget->setStyleSheet(pTheme->GetBlueTabWidgetStyleSheet());
        m_pForm->setStyleSheet(pTheme->GetBlueTabBarStyleSheet());
    }
    for (unsigned tab : {InputOutput, Playback, PrintPreview}) {
        // The result is used without a null test, so a tab value added to this list needs a row in
        // the page table.
        detail::NVQtBluePageWidget* pPage = Page(tab);
        if (const CTheme* pTheme = CTheme::Get()) {
            pPage->setStyleSheet(pTheme->GetBlueTabPageStyleSheet());
            pPage->GetContentsWidget()->setStyleSheet(pTheme->GetBlueTabPageStyleSheet());
        }
        // The translated caption is saved because removing a tab discards its text, and
        // SetTabVisible needs it to add the tab again.
        m_captions[tab] = m_pTabWidget->tabText(m_pTabWidget->indexOf(pPage));
    }

    QFont font = m_pTabWidget->font();
    // A font given in pixels has no point size to scale.
    if (font.pointSize() > 0)
        font.setPointSize(static_cast<int>(font.pointSize() * 1.2));
    font.setWeight(QFont::Bold);
    m_pTabWidget->setFont(font);

    // Only three tabs are in use; the other pages stay out of the tab widget.
    for (std::size_t i = 0; i < std::size(kTabBarPages); ++i) {
        // removeTab does not delete the page, so the entries of m_pages stay valid and keep their
        // positions.
        if (kTabBarPages[i].tab == 0)
            m_pTabWidget->removeTab(m_pTabWidget->indexOf(m_pages[i]));
    }
}

detail::NVQtBluePageWidget* CBlueTabBar::Page(unsigned tab) const {
    for (std::size_t i = 0; i < std::size(kTabBarPages); ++i) {
        // The test for 0 keeps a caller's 0 from matching the first unused page. Values are
        // compared whole, so a mask must go through SetTabsVisible or SetTabsEnabled.
        if (kTabBarPages[i].tab != 0 && kTabBarPages[i].tab == tab)
            return m_pages[i];
    }
    return nullptr;
}

QWidget* CBlueTabBar::GetTabWidget(unsigned tab) const {
    return Page(tab);
}

QHBoxLayout* CBlueTabBar::GetTabLayout(unsigned tab) const {
    detail::NVQtBluePageWidget* pPage = Page(tab);
    return pPage ? pPage->GetLayout() : nullptr;
}

void CBlueTabBar::SetCurrentTab(unsigned tab) {
    // A tab hidden by SetTabVisible is not in the tab widget and has to be made visible before it
    // can become current.
    if (detail::NVQtBluePageWidget* pPage = Page(tab))
        m_pTabWidget->setCurrentWidget(pPage);
}

unsigned CBlueTabBar::GetCurrentTab() const {
    return GetTabForPageWidget(m_pTabWidget->currentWidget());
}

unsigned CBlueTabBar::GetTabForPageWidget(QWidget* page) const {
    for (unsigned tab : {InputOutput, Playback, PrintPreview}) {
        if (page && page == Page(tab))
            return tab;
    }
    // A null or unknown page also answers InputOutput, so the caller cannot tell this fallback
    // from the real tab.
    return InputOutput;
}

CNVToolBtn* CBlueTabBar::CreateButton(int commandId, const CSize& size) {
    // The bar is only the first parent: adding the button to a page's row moves it to that page's
    // contents widget.
    return new CNVToolBtn(size, commandId, this, CTheme::ToolBar, true);
}

CNVToolBtn* CBlueTabBar::AddButton(unsigned tab, int commandId, const CSize& size) {
    QHBoxLayout* pRow = GetTabLayout(tab);
    if (!pRow)
        return nullptr;
    CNVToolBtn* pButton = CreateButton(commandId, size);
    pRow->addWidget(pButton);
    return pButton;
}

void CBlueTabBar::AddWidget(unsigned tab, QWidget* widget, int index) {
    if (QHBoxLayout* pRow = GetTabLayout(tab); pRow && widget)
        pRow->insertWidget(index, widget);
}

void CBlueTabBar::AddSeparator(unsigned tab) {
    QHBoxLayout* pRow = GetTabLayout(tab);
    if (!pRow)
        return;
    const CSize medium = CNVToolBtn::kDefaultMediumSize;
    auto* pContainer = new QWidget(this);
    auto* pBox = new QHBoxLayout(pContainer);
    // A quarter of the medium button width is left free on each side, rounded down: a width of 30
    // gives 7. The line and its margins count as one item of the row.
    pBox->setContentsMargins(medium.cx / 4, 0, medium.cx / 4, 0);
    auto* pLine = new QFrame(pContainer);
    pLine->setFrameShape(QFrame::VLine);
    pLine->setFrameShadow(QFrame::Plain);
    if (const CTheme* pTheme = CTheme::Get())
        pLine->setStyleSheet(pTheme->GetBlueTabBarSeparatorStyleSheet(2, medium.cy));
    pBox->addWidget(pLine);
    pRow->addWidget(pContainer);
}

void CBlueTabBar::AddSpacer(unsigned tab) {
    // The spacer takes up the free width and so pushes later items to the right. It can shrink to
    // nothing, so it gives way before the row has to scroll. GetNumItems counts it as an item.
    if (QHBoxLayout* pRow = GetTabLayout(tab))
        pRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void CBlueTabBar::AddButtonsInLayout(unsigned tab, const std::vector<std::pair<int, CSize>>& buttons) {
    QHBoxLayout* pRow = GetTabLayout(tab);
    if (!pRow)
        return;
    // The nested layout puts the buttons 3 apart instead of the row's 9. The group is a single
    // item of the row: four buttons raise GetNumItems by one, and an empty list does so too.
    auto* pBox = new QHBoxLayout;
    pBox->setSpacing(3);
    pBox->setContentsMargins(0, 0, 0, 0);
    for (const auto& [commandId, size] : buttons)
        pBox->addWidget(CreateButton(commandId, size));
    pRow->addLayout(pBox);
}

void CBlueTabBar::RemoveWidget(unsigned tab, QWidget* widget) {
    if (QHBoxLayout* pRow = GetTabLayout(tab); pRow && widget)
        pRow->removeWidget(widget);
}

int CBlueTabBar::GetNumItems(unsigned tab) const {
    QHBoxLayout* pRow = GetTabLayout(tab);
    return pRow ? pRow->count() : 0;
}

CNVToolBtn* CBlueTabBar::GetButton(unsigned tab, int commandId) const {
    // The cast is sound because the predicate accepts only widgets that are CNVToolBtn, and null
    // passes through it. If several buttons have the same command, the first in row order is
    // returned.
    return static_cast<CNVToolBtn*>(FindWidget(GetTabLayout(tab), [commandId](QWidget* pWidget) {
        auto* pButton = qobject_cast<CNVToolBtn*>(pWidget);
        return pButton && pButton->GetID() == commandId;
    }));
}

QWidget* CBlueTabBar::FindWidget(QLayout* layout, const std::function<bool(QWidget*)>& predicate) {
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* pItem = layout->itemAt(i);
        // Nested layouts are searched in place, so buttons from AddButtonsInLayout are found in
        // their visual order. The inside of a container widget is not searched: for a separator
        // only the container is tested, not its line. Spacers have neither a layout nor a widget
        // and are passed over.
        if (QLayout* pNested = pItem->layout()) {
            if (QWidget* pFound = FindWidget(pNested, predicate))
                return pFound;
        } else if (QWidget* pWidget = pItem->widget(); pWidget && predicate(pWidget)) {
            return pWidget;
        }
    }
    return nullptr;
}

void CBlueTabBar::SetTabVisible(unsigned tab, bool visible) {
    detail::NVQtBluePageWidget* pPage = Page(tab);
    if (!pPage)
        return;
    const int index = m_pTabWidget->indexOf(pPage);
    if (!visible) {
        if (index >= 0)
            m_pTabWidget->removeTab(index);
        pPage->hide();
        return;
    }
    // A tab already present is not added again, so repeated calls keep its place. A returning tab
    // is appended after the ones present.
    if (index < 0) {
        const auto caption = m_captions.find(tab);
        m_pTabWidget->addTab(pPage, caption != m_captions.end() ? caption->second : QString());
    }
    pPage->show();
}

void CBlueTabBar::SetTabsVisible(unsigned mask, bool visible) {
    for (unsigned tab : kMaskTabs) {
        // A mask of 5 calls SetTabVisible for 1 and then for 4. Bits without a page have no effect
        // there, and bits above 32 are not looked at.
        if (mask & tab)
            SetTabVisible(tab, visible);
    }
}

void CBlueTabBar::SetTabEnabled(unsigned tab, bool enabled) {
    detail::NVQtBluePageWidget* pPage = Page(tab);
    if (!pPage)
        return;
    pPage->setEnabled(enabled);
    const int index = m_pTabWidget->indexOf(pPage);
    // The page and its tab are switched separately. While the tab is hidden there is no index, and
    // only the page changes.
    if (index >= 0)
        m_pTabWidget->setTabEnabled(index, enabled);
}

void CBlueTabBar::SetTabsEnabled(unsigned mask, bool enabled) {
    // Goes through the same values as SetTabsVisible; a mask of 0 changes nothing.
    for (unsigned tab : kMaskTabs) {
        if (mask & tab)
            SetTabEnabled(tab, enabled);
    }
}

} // namespace nv
