// The band of tabs at the top of the main window: a tool bar holding a tab widget whose pages are rows of tool
// buttons, separators and embedded widgets. The main window fills the pages by command id and decides which tabs
// are shown, enabled and current. A row wider than the window scrolls sideways with two arrow buttons.
//
// Tabs are named by bit values: 1 Input/Output, 8 Playback, 32 Print Preview. Any other value names no page: the
// row operations refuse it (null, 0 items, nothing placed) and the tab operations change nothing.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace nv {

class CNVToolBtn;

namespace detail {

// Tabs all as wide as the widest one measured so far; they never shrink.
class NVQtBlueTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit NVQtBlueTabBar(QWidget* parent);

protected:
    QSize tabSizeHint(int index) const override;

private:
    mutable int m_nMaxWidth = 0;
    mutable int m_nMaxIndex = 0;
};

class NVQtBlueTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit NVQtBlueTabWidget(QWidget* parent);
};

// One page: a row in a scroll area, with a scroll button on each side shown only while the row does not fit.
class NVQtBluePageWidget : public QWidget {
    Q_OBJECT
public:
    explicit NVQtBluePageWidget(QWidget* parent);

    QHBoxLayout* GetLayout() const;
    QWidget* GetContentsWidget() const { return m_pContents; }
    QScrollArea* GetScrollArea() const { return m_pScrollArea; }
    CNVToolBtn* GetLeftButton() const { return m_pLeftButton; }
    CNVToolBtn* GetRightButton() const { return m_pRightButton; }

private:
    void OnRangeChanged(int min, int max);

    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pContents = nullptr;
    CNVToolBtn* m_pLeftButton = nullptr;
    CNVToolBtn* m_pRightButton = nullptr;
};

} // namespace detail

class CBlueTabBar : public QToolBar {
    Q_OBJECT
public:
    enum Tab : unsigned {
        InputOutput = 1,
        NoteEditor = 2,
        Tools = 4,
        Playback = 8,
        ImageEditor = 16,
        PrintPreview = 32,
        SymbolLocator = 64,
    };
    static constexpr unsigned kAllTabs = 0xFFFF;

    explicit CBlueTabBar(QWidget* parent);

    // The page of a tab, and its row; null for a tab without a page.
    QWidget* GetTabWidget(unsigned tab) const;
    QHBoxLayout* GetTabLayout(unsigned tab) const;
    void SetCurrentTab(unsigned tab);
    // 1, 8 or 32 for the current page; 1 when it is none of them.
    unsigned GetCurrentTab() const;
    unsigned GetTabForPageWidget(QWidget* page) const;

    // A button of the tab-bar kind bound to the command, appended to the tab's row (null for a tab without one).
    CNVToolBtn* AddButton(unsigned tab, int commandId, const CSize& size);
    CNVToolBtn* CreateButton(int commandId, const CSize& size);
    void AddWidget(unsigned tab, QWidget* widget, int index = -1);
    void AddSeparator(unsigned tab);
    void AddSpacer(unsigned tab);
    // The buttons in a nested box of their own, appended to the tab's row.
    void AddButtonsInLayout(unsigned tab, const std::vector<std::pair<int, CSize>>& buttons);
    // Takes the widget out of the row without deleting it.
    void RemoveWidget(unsigned tab, QWidget* widget);
    int GetNumItems(unsigned tab) const;
    CNVToolBtn* GetButton(unsigned tab, int commandId) const;
    // Depth first, nested layouts before the widgets after them; null when nothing matches.
    static QWidget* FindWidget(QLayout* layout, const std::function<bool(QWidget*)>& predicate);

    void SetTabVisible(unsigned tab, bool visible);
    void SetTabsVisible(unsigned mask, bool visible);
    void SetTabEnabled(unsigned tab, bool enabled);
    void SetTabsEnabled(unsigned mask, bool enabled);

    QTabWidget* GetTabs() const { return m_pTabWidget; }

private:
    detail::NVQtBluePageWidget* Page(unsigned tab) const;

    QWidget* m_pForm = nullptr;
    detail::NVQtBlueTabWidget* m_pTabWidget = nullptr;
    // Pages in form order: Input/Output, Note Editor, Tools, Playback, Image Editor, Print Preview, Symbol Locator.
    std::vector<detail::NVQtBluePageWidget*> m_pages;
    // Captions of the named tabs, to give a hidden tab its caption back when it is shown again.
    std::map<unsigned, QString> m_captions;
};

} // namespace nv
