// The generator's control descriptions and the items' dialog controls: control ids by binding, ranges and entries
// reaching the controls, radio-button helpers and auxiliary descriptions.
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

const CRect kRect(0, 0, 100, 20);

// A settings dialog without a form: controls are built in code or put on it by the test.
class CTestPropertiesDialog : public CPropertiesDialog {
public:
    CTestPropertiesDialog() : CPropertiesDialog(4711u) {
        // Stored in the constructor so that the callback is in place before a test calls Create.
        // It supplies an empty dialog as the form.
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] { return new NVQtDialog(nullptr, nullptr, this); });
    }
    // Records the visit instead of drawing, so that a test can count which items were visited. The
    // stored pointers are not owned.
    void UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) override { updated.push_back({pItem, pDescr}); }
    void PaintAuxControl(CPropertyItem*, SWndDescr*, CDC*) override {}
    void SetManager(CPropertiesManager*, CWnd*) override {}
    void SetCaption(const CString&) override {}

    std::vector<std::pair<CPropertyItem*, SWndDescr*>> updated;
};

class PMGeneratorControlsTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // Set for the whole process and not restored by this fixture.
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
        // Ties the generator to the manager, so that Item can find by id what the generator
        // creates.
        generator.SetPM(&manager);
    }
    CPropertyItem* Item(unsigned id) { return manager.FindItem(id); }

    // The order of these members matters: the sandbox is built before the manager and outlives it,
    // and the generator, which holds on to the manager through SetPM, is destroyed first.
    nvtest::CSettingsSandbox sandbox;
    CPropertiesManager manager{false};
    CPMGenerator generator;
};

TEST_F(PMGeneratorControlsTest, ControlIdsFollowTheBinding) {
    generator.CreatePage(CString("Page"));
    generator.CreateGroup(CString("Group"), kRect);
    // The new item becomes the current one, and every description up to the next CreateItem call
    // belongs to it, including the static text and the button that are not bound to its value.
    generator.CreateItem_int(83, false, 0);
    generator.ItemRadio(CString("a"), kRect, kBindValue, 0);
    generator.ItemRadio(CString("c"), kRect, kBindValue, 2);
    generator.ItemRadio(CString("x"), kRect, kBindAux, 1); // radio buttons have no auxiliary binding
    generator.ItemStatic(CString("free"), kRect, 0);
    generator.ItemButton(CString("free"), kRect, 7);
    generator.CreateItem_dword(1552, false, 0xFF);
    generator.ItemStatic(0u, kRect, kBindAux);

    const auto& radios = Item(83)->GetDescriptions();
    ASSERT_EQ(radios.size(), 5u);
    // A value-bound radio button gets the item's id plus its index: 83 + 0 = 83 and 83 + 2 = 85.
    // The index comes from the call, not from the position in the list, so the gap at 84 stays.
    EXPECT_EQ(radios[0]->m_nControlID, 83u);
    EXPECT_EQ(radios[1]->m_nControlID, 85u);
    EXPECT_EQ(radios[2]->m_nControlID, 0xFFFFu);
    EXPECT_EQ(radios[3]->m_nControlID, 0u);
    EXPECT_EQ(radios[4]->m_nControlID, 0xFFFFu);
    EXPECT_EQ(radios[1]->m_nPageIndex, 0);
    EXPECT_EQ(Item(83)->m_nWndType, static_cast<unsigned>(WndRadio));

    const auto& swatch = Item(1552)->GetDescriptions();
    ASSERT_EQ(swatch.size(), 1u);
    // An auxiliary control gets the item's id plus 16384: 1552 + 16384 = 17936. That keeps it
    // apart from the item's value-bound id.
    EXPECT_EQ(swatch[0]->m_nControlID, 17936u);
    EXPECT_TRUE(swatch[0]->IsAuxiliary());
    ASSERT_EQ(swatch[0]->m_texts.size(), 1u);
    EXPECT_TRUE(swatch[0]->m_texts[0].IsEmpty());
    EXPECT_EQ(Item(1552)->m_nWndType, 0u); // an auxiliary control does not carry the value
}

TEST_F(PMGeneratorControlsTest, DescriptionsWithoutACurrentItemAreIgnored) {
    generator.ItemCheck(CString("lost"), kRect, kBindValue);
    generator.CreateItem_bool(65, false, true);
    generator.ItemCheck(CString("kept"), kRect, kBindValue);
    // Only the second check box counts; the first is dropped and not kept back for the item
    // created after it.
    EXPECT_EQ(Item(65)->GetDescriptions().size(), 1u);
}

TEST_F(PMGeneratorControlsTest, AttachingSetsRangesAndEntriesAndVisitsAuxiliaryControls) {
    generator.CreateItem_int(90, false, 0);
    // Describes two controls in one call: the edit with the item's id 90 and its spin with the
    // next id, 91. An item with id 91 would collide with it.
    generator.ItemEdit(kRect, kBindValue, WndSpin, 0, 70000);
    generator.CreateItem_int(95, false, 0);
    generator.ItemSpin(kRect, kBindValue, 0, 70000);
    const std::vector<CString> entries{"one", "two"};
    generator.CreateItem_int(97, false, 0);
    generator.ItemCombo(&entries, kRect, kBindValue);
    generator.CreateItem_dword(1552, false, 0xFF);
    generator.ItemStatic(CString(), kRect, kBindAux, 1, 0xFF);

    CTestPropertiesDialog dialog;
    ASSERT_TRUE(dialog.Create(4711u));
    QWidget* pForm = dialog.GetSafeHwnd();
    auto* pEdit = new QLineEdit(pForm);
    auto* pBuddySpin = new QSpinBox(pForm);
    auto* pSpin = new QSpinBox(pForm);
    auto* pCombo = new QComboBox(pForm);
    // The widgets are matched to the descriptions by these ids, so they must equal the ids the
    // generator derived. No widget is made for item 1552, to cover a description without a
    // control.
    CWnd::SetControlID(pEdit, 90, 0);
    CWnd::SetControlID(pBuddySpin, 91, 0);
    CWnd::SetControlID(pSpin, 95, 0);
    CWnd::SetControlID(pCombo, 97, 0);

    for (unsigned id : {90u, 95u, 97u, 1552u})
        Item(id)->AttachDialogItem(&dialog);
    EXPECT_EQ(pBuddySpin->maximum(), 70000); // the edit's spin takes the 32-bit range
    // 70000 - 65536 = 4464, the low 16 bits of the requested maximum.
    EXPECT_EQ(pSpin->maximum(), 4464);       // a spin control's range is cut to 16 bits
    EXPECT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->itemText(1), "two");
    EXPECT_EQ(Item(90)->GetControls().size(), 2u); // the edit and its spin
    EXPECT_TRUE(Item(90)->HasWindowID(91));
    EXPECT_TRUE(Item(1552)->GetControls().empty()); // the form has no swatch

    manager.UpdateAuxControls(&dialog);
    // Item 1552 is visited although it has no control on the form; the other three items have
    // value-bound descriptions only and are passed over.
    ASSERT_EQ(dialog.updated.size(), 1u);
    EXPECT_EQ(dialog.updated[0].first, Item(1552));
    // Lets go of the controls while the dialog still exists. The items stay in the manager, so
    // they can still be queried afterwards.
    manager.DestroyDialogPages();
    EXPECT_TRUE(Item(90)->GetControls().empty());
    dialog.DestroyWindow();
}

TEST_F(PMGeneratorControlsTest, CodeBuiltRadioButtonsReportAndTakeTheCheckedIndex) {
    generator.CreatePage(CString("Page"));
    generator.CreateGroup(CString("Group"), CRect(10, 10, 300, 200));
    generator.CreateItem_int(83, false, 0);
    for (int i = 0; i < 3; ++i)
        generator.ItemRadio(CString("r"), CRect(0, 20 * i, 100, 20 * i + 18), kBindValue, i);

    CTestPropertiesDialog dialog;
    ASSERT_TRUE(dialog.Create(4711u));
    // Builds the controls from the descriptions, where the test above attached widgets that were
    // already on the form.
    manager.CreateDialogPages(&dialog, 0, 0, nullptr);
    CPropertyItem* pItem = Item(83);
    ASSERT_EQ(pItem->GetControls().size(), 3u);
    EXPECT_EQ(pItem->GetCheckedRadio(), 3); // none checked: the number of radio buttons
    // Takes the index within the group, not a control id.
    pItem->CheckRadio(2);
    EXPECT_EQ(pItem->GetCheckedRadio(), 2);
    // Takes a control id: 84 - 83 = 1. The id 99 belongs to none of the three buttons and yields
    // 0.
    EXPECT_EQ(pItem->GetRadioPos(84), 1);
    EXPECT_EQ(pItem->GetRadioPos(99), 0);
    // Built hidden; showing the page shows them.
    EXPECT_FALSE(pItem->GetControls()[0]->GetSafeHwnd()->isVisibleTo(dialog.GetSafeHwnd()));
    manager.ShowDialogPage(0);
    // isVisibleTo tells whether the button would show if the dialog did, so the check works
    // although the dialog itself is not shown by the test.
    EXPECT_TRUE(pItem->GetControls()[0]->GetSafeHwnd()->isVisibleTo(dialog.GetSafeHwnd()));
    manager.DestroyDialogPages();
    EXPECT_TRUE(pItem->GetControls().empty());
    dialog.DestroyWindow();
}

} // namespace
} // namespace nv
