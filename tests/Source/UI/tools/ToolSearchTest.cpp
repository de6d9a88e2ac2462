// The tool-search model's rows and the search box: which table rows a text offers, in which order, and what
// choosing a row runs.
#include "Source/UI/tools/ToolSearch.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Notavia4App.h"
#include "tests/support/AppEnvironment.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tool_search_test {

using namespace nv;

// The table rows (numbered from 1) that the box offers for its current text, in the order offered.
std::vector<int> OfferedRows(const CToolSearchWidget& box) {
    std::vector<int> rows;
    QCompleter* pCompleter = box.GetCompleter();
    auto* pProxy = qobject_cast<QAbstractProxyModel*>(pCompleter->completionModel());
    for (int i = 0; i < pCompleter->completionCount(); ++i)
        rows.push_back(pProxy->mapToSource(pProxy->index(i, 0)).row() + 1);
    return rows;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

TEST(ToolSearchTest, RowsCarryTheCommandItsNameTipAndPhraseInTableOrder) {
    nvtest::EnsureApplication();
    CToolSearchModel model(nullptr);
    ASSERT_EQ(model.rowCount(), 166);
    EXPECT_EQ(model.columnCount(), 1);
    struct Row {
        int row;
        unsigned id;
        const char* phrase;
        const char* text;
        const char* tip;
    };
    const Row rows[] = {
        {1, 16416, "palette accidental sharp", "Sharp", "Sharp (Cmd+3)"},
        // Without a tip of its own the name serves as the tip.
        {2, 16417, "palette accidental sharp double", "Double Sharp", "Double Sharp"},
        // The bowing phrases and names cross over: the phrase decides what is found.
        {79, 16549, "palette ex bowing up", "Down Bow", "Down Bow"},
        {112, 16416, "palette note accidental sharp", "Sharp", "Sharp (Cmd+3)"},
        {166, 16503, "palette rhytmic group custom n/m", "Custom Rhythmic Group", "Custom Rhythmic Group"},
    };
    for (const Row& expected : rows) {
        const QModelIndex index = model.index(expected.row - 1, 0);
        EXPECT_EQ(index.data(CToolSearchModel::kCommandRole).toUInt(), expected.id) << expected.row;
        EXPECT_EQ(index.data(CToolSearchModel::kPhraseRole).toString(), expected.phrase) << expected.row;
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), expected.text) << expected.row;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), expected.tip) << expected.row;
    }
}

TEST(ToolSearchTest, ATextOffersEveryRowWhosePhraseHoldsItIgnoringCaseInTableOrder) {
    nvtest::EnsureApplication();
    CToolSearchModel model(nullptr);
    CToolSearchWidget box(nullptr);
    box.SetModel(&model);

    std::vector<int> sharp = {1, 2};
    for (int row : Range(82, 88))
        sharp.push_back(row);
    sharp.push_back(112);
    sharp.push_back(113);
    struct Case {
        const char* text;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"", Range(1, 166)},
        {"coda", {39, 40, 45, 46}},
        {"SHARP", sharp},
        // Both rows of a command that stands twice with the same phrase are offered.
        {"sharp double", {2, 113}},
        {"nothing of the kind", {}},
    };
    for (const Case& c : cases) {
        box.SetText(c.text);
        EXPECT_EQ(OfferedRows(box), c.rows) << c.text;
    }
    // Three phrases lack the word.
    box.SetText("palette");
    EXPECT_EQ(box.GetCompleter()->completionCount(), 163);
}

TEST(ToolSearchTest, AHiddenBoxOnlyFollowsTheTextAndAShownOneOpensTheListOnItsFirstRow) {
    nvtest::EnsureApplication();
    CToolSearchModel model(nullptr);
    CToolSearchWidget box(nullptr);
    box.SetModel(&model);
    box.SetText("coda");
    EXPECT_EQ(box.GetCompleter()->completionPrefix(), "coda");
    EXPECT_FALSE(box.GetCompleter()->popup()->isVisible());

    box.show();
    box.SetText("tempo");
    QAbstractItemView* pPopup = box.GetCompleter()->popup();
    EXPECT_TRUE(pPopup->isVisible());
    EXPECT_EQ(pPopup->currentIndex().row(), 0);
    pPopup->hide();
    box.SetText("nothing of the kind");
    EXPECT_FALSE(pPopup->currentIndex().isValid());
}

TEST(ToolSearchTest, ChoosingARowTriggersItsCommandAndDataWithoutACommandRunsNothing) {
    nvtest::EnsureApplication();
    NVQtAction* pAction = NVQtActionManager::Get()->GetOrCreateAction(16403);
    ASSERT_NE(pAction, nullptr);
    // The score view serves the command; a refresh by an earlier test, with no view to serve it, left it greyed
    // out, and a greyed-out action does not trigger. Here it stands as an active view would have it.
    pAction->setEnabled(true);
    // The item links to the action only when the action exists while the model is filled.
    CToolSearchModel model(nullptr);
    CToolSearchWidget box(nullptr);
    box.SetModel(&model);
    QSignalSpy triggered(pAction, &QAction::triggered);
    QSignalSpy activated(&box, &CToolSearchWidget::Activated);

    box.Activate(model.index(98, 0)); // "palette note 1/4"
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(activated.count(), 1);

    // A command without an action runs nothing but still counts as a choice.
    box.Activate(model.index(0, 0));
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(activated.count(), 2);

    // No command in the row, or one that is not a number: nothing at all.
    box.Activate(QModelIndex());
    QStandardItem item("odd");
    item.setData("not a number", CToolSearchModel::kCommandRole);
    model.appendRow(item.clone());
    box.Activate(model.index(166, 0));
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(triggered.count(), 1);
}

TEST(ToolSearchTest, ARowFollowsTheEnabledStateOfItsCommandFromItsFirstChange) {
    nvtest::EnsureApplication();
    NVQtAction* pAction = NVQtActionManager::Get()->GetOrCreateAction(16409);
    ASSERT_NE(pAction, nullptr);
    pAction->setEnabled(true);
    CToolSearchModel model(nullptr);
    QStandardItem* pItem = model.item(104); // "palette note cluster"
    ASSERT_NE(pItem, nullptr);
    EXPECT_TRUE(pItem->isEnabled());
    pAction->setEnabled(false);
    EXPECT_FALSE(pItem->isEnabled());
    pAction->setEnabled(true);
    EXPECT_TRUE(pItem->isEnabled());
}

// The ids the icon map is asked for while a model is made.
BitmapPathLookup g_previousLookup = nullptr;
std::set<unsigned>* g_pAsked = nullptr;
const char* RecordingLookup(unsigned id, CBitmap::Type type) {
    if (g_pAsked && type == CBitmap::TypeBitmap)
        g_pAsked->insert(id);
    return g_previousLookup(id, type);
}

// A row's icon is its palette command's square picture for the normal and the disabled mode (type 1, small).
TEST(ToolSearchDeathTest, ARowsIconIsItsCommandsSquarePaletteIconInTheNormalAndTheDisabledLook) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CScopedEnv appearance("NV_APPEARANCE", "light");
        nvtest::CAppEnvironment environment;
        CNotavia4App app(nvtest::TestArgc(), nvtest::TestArgv());
        std::set<unsigned> asked;
        g_pAsked = &asked;
        g_previousLookup = SetBitmapPathLookup(&RecordingLookup);
        CToolSearchModel model(nullptr);
        SetBitmapPathLookup(g_previousLookup);
        g_pAsked = nullptr;
        // Treble clef (16447): small-size pattern B from 64559; the tuplet 16498 has no square variant: 41161.
        for (unsigned id : {64559u, 64561u, 41161u, 41163u})
            EXPECT_EQ(asked.count(id), 1u) << id;
        for (unsigned id : {64560u, 41229u, 41162u})
            EXPECT_EQ(asked.count(id), 0u) << id;
    });
}

} // namespace tool_search_test
