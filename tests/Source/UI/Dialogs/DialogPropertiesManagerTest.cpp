// The preferences window over settings laid out by the page generator: controls built from the descriptions
// show the values in force, what the user types reaches the items and the settings store, and values read again
// from the store show in the controls.
#include "Source/UI/Dialogs/DialogPropertiesManager.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace nv {
namespace {

// Adds nothing, so the tests run against the behaviour the interface class itself provides.
class COwner : public IPropertiesOwner {};

// What the store keeps under the setting id; invalid when nothing is stored.
QVariant StoredSetting(unsigned id) {
    // Opens the preferences afresh instead of asking the owner, so a value found here has really
    // left the items for the store.
    CMacPreferences store("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    if (!store.FindDictionary(kSettingsSection))
        return QVariant();
    return store.GetObject(GetSettingKey(id));
}

// Each number serves twice: as the setting id that gives the store key, and as the dialog id by
// which Control finds the widget. They must therefore differ from one another.
constexpr unsigned kCount = 83;
constexpr unsigned kFlag = 65;
constexpr unsigned kName = 86;
constexpr unsigned kScale = 85;
constexpr unsigned kOther = 90;

class DialogPropertiesManagerTest : public testing::Test {
protected:
    // The order of calls is the layout. A group belongs to the page created last, and an edit,
    // check or spin call names no id because it binds to the item created just before it.
    void SetUp() override {
        nvtest::EnsureApplication();
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
        owner.InitializeProperties(true);
        owner.SetPropertiesDialogCaption("Program Preferences");
        owner.CreatePage(CString("General"));
        owner.CreateGroup(CString("Values"), CRect(0, 0, 400, 200));
        owner.CreateItem_int(kCount, true, 4);
        // The range is 0 to 100, and the numbers the tests enter or store for this item (42, 17,
        // 23 and 99) stay inside it.
        owner.ItemEdit(CRect(0, 0, 80, 24), kBindValue, WndSpin, 0, 100);
        owner.CreateItem_bool(kFlag, true, false);
        owner.ItemCheck(CString("Flag"), CRect(0, 30, 120, 50), kBindValue);
        owner.CreateItem_string(kName, true, CString("name"), false);
        owner.ItemEdit(CRect(0, 60, 200, 84), kBindValue);
        owner.CreateItem_double(kScale, true, 1.5);
        owner.ItemSpin(CRect(0, 90, 80, 110), kBindValue, 0.0, 10.0);
        // A second page with a single item gives the page switching something to hide and show.
        owner.CreatePage(CString("Other"));
        owner.CreateGroup(CString("More"), CRect(0, 0, 400, 200));
        owner.CreateItem_int(kOther, true, 1);
        owner.ItemEdit(CRect(0, 0, 80, 24), kBindValue);
        // Borrowed from the owner; the fixture never deletes it.
        manager = owner.GetPropertiesManager();
    }

    // The dialog opened modelessly, as DialogDoModal would open it.
    std::unique_ptr<CDialogPropertiesManager> Open(bool bDocument = false, int initialPage = 0) {
        // The values are refreshed and the manager handed over before Create, after which the
        // controls exist and are filled. The tests close the window themselves with DestroyWindow
        // before the pointer goes.
        manager->UpdateValues(false);
        auto dialog = std::make_unique<CDialogPropertiesManager>(bDocument, initialPage, nullptr);
        dialog->SetManager(manager, nullptr);
        dialog->SetCaption(manager->GetDialogCaption());
        EXPECT_TRUE(dialog->Create(CDialogPropertiesManager::kDialogID));
        return dialog;
    }
    template <class W> W* Control(CDialog& dialog, unsigned id) {
        CWnd* pWnd = dialog.GetDlgItem(static_cast<int>(id));
        // Null when the id has no control or when the control is of another widget class, so the
        // cast also checks the kind of control built.
        return pWnd ? qobject_cast<W*>(pWnd->GetSafeHwnd()) : nullptr;
    }

    // Declared before the owner, so the sandbox is in place when the owner is constructed and
    // outlives it.
    nvtest::CSettingsSandbox sandbox;
    COwner owner;
    CPropertiesManager* manager = nullptr;
};

TEST_F(DialogPropertiesManagerTest, ControlsShowTheValuesInForce) {
    auto dialog = Open();
    ASSERT_NE(Control<QLineEdit>(*dialog, kCount), nullptr);
    EXPECT_EQ(Control<QLineEdit>(*dialog, kCount)->text(), "4");
    EXPECT_FALSE(Control<QCheckBox>(*dialog, kFlag)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(*dialog, kName)->text(), "name");
    EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>(*dialog, kScale)->value(), 1.5);
    EXPECT_EQ(dialog->GetQtDialog()->windowTitle(), "Program Preferences");

    // Only the selected page's controls show.
    auto* pList = Control<QListWidget>(*dialog, CDialogPropertiesManager::kPageListID);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->count(), 2);
    EXPECT_EQ(pList->currentRow(), 0);
    QWidget* pForm = dialog->GetSafeHwnd();
    // isVisibleTo asks whether the control would show if the form did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(Control<QLineEdit>(*dialog, kCount)->isVisibleTo(pForm));
    EXPECT_FALSE(Control<QLineEdit>(*dialog, kOther)->isVisibleTo(pForm));
    // Changing the row is what a click in the page list does: the controls of one page are hidden
    // and those of the other appear.
    pList->setCurrentRow(1);
    EXPECT_FALSE(Control<QLineEdit>(*dialog, kCount)->isVisibleTo(pForm));
    EXPECT_TRUE(Control<QLineEdit>(*dialog, kOther)->isVisibleTo(pForm));
    dialog->DestroyWindow();
}

TEST_F(DialogPropertiesManagerTest, WhatTheUserEntersReachesTheStoreOnOK) {
    auto dialog = Open();
    Control<QLineEdit>(*dialog, kCount)->setText("42");
    Control<QCheckBox>(*dialog, kFlag)->setChecked(true);
    // Letters outside ASCII, given as UTF-8 bytes, have to come back unchanged from the item and
    // from the store.
    Control<QLineEdit>(*dialog, kName)->setText("Gr\xC3\xBC\xC3\x9F");
    Control<QDoubleSpinBox>(*dialog, kScale)->setValue(2.25);
    // Called directly in place of a button click. It moves the control texts into the items and
    // from there into the store.
    dialog->OnOK();
    EXPECT_EQ(dialog->GetResult(), IDOK);

    EXPECT_EQ(owner.GetPropertyValue_int(kCount), 42);
    EXPECT_TRUE(owner.GetPropertyValue_bool(kFlag));
    EXPECT_STREQ(owner.GetPropertyValue_string(kName), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_DOUBLE_EQ(owner.GetPropertyValue_double(kScale), 2.25);
    EXPECT_EQ(StoredSetting(kCount).toInt(), 42);
    EXPECT_EQ(StoredSetting(kFlag).toInt(), 1);
    EXPECT_EQ(StoredSetting(kName).toString(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"));
    // A double is stored as an integer in hundredths: 2.25 becomes 225. The flag above is likewise
    // stored as the integer 1.
    EXPECT_EQ(StoredSetting(kScale).toInt(), 225);
    dialog->DestroyWindow();
}

TEST_F(DialogPropertiesManagerTest, CancelChangesNothing) {
    auto dialog = Open();
    Control<QLineEdit>(*dialog, kCount)->setText("42");
    dialog->OnCancel();
    EXPECT_EQ(owner.GetPropertyValue_int(kCount), 4);
    // Nothing at all is stored, not even the default 4, because only OK writes.
    EXPECT_FALSE(StoredSetting(kCount).isValid());
    dialog->DestroyWindow();
}

TEST_F(DialogPropertiesManagerTest, ValuesChangedInTheStoreShowInTheControls) {
    const CProfileStore& store = CProfileStore::GetApplicationProfile();
    // Written past the owner, whose items learn of it through RestoreRegistryProperties below.
    store.WriteProfileInt(kSettingsSection, GetSettingKey(kCount), 17);
    store.WriteProfileString(kSettingsSection, GetSettingKey(kName), "stored");
    owner.RestoreRegistryProperties();
    {
        auto dialog = Open();
        EXPECT_EQ(Control<QLineEdit>(*dialog, kCount)->text(), "17");
        EXPECT_EQ(Control<QLineEdit>(*dialog, kName)->text(), "stored");
        dialog->DestroyWindow();
    }

    // Restore Defaults of a document's dialog goes back to the stored values; of the application's, to the
    // defaults.
    store.WriteProfileInt(kSettingsSection, GetSettingKey(kCount), 23);
    // Four numbers keep the sources apart: 17 was in force before, 99 is typed, 4 is the default,
    // and so the 23 expected after OnDefault can come only from the store.
    auto document = Open(true);
    Control<QLineEdit>(*document, kCount)->setText("99");
    document->OnDefault();
    EXPECT_EQ(Control<QLineEdit>(*document, kCount)->text(), "23");
    document->DestroyWindow();
    auto application = Open(false);
    application->OnDefault();
    EXPECT_EQ(Control<QLineEdit>(*application, kCount)->text(), "4");
    application->OnOK();
    // OK writes the restored default over the 23 that was stored.
    EXPECT_EQ(StoredSetting(kCount).toInt(), 4);
    application->DestroyWindow();
}

TEST_F(DialogPropertiesManagerTest, UserPropertiesDialogRunsTheInstalledWindow) {
    // Has to run before Install, which is given neither owner nor manager and so sets up something
    // shared beyond this test's objects.
    EXPECT_EQ(owner.UserPropertiesDialog(nullptr, false, 0), -1); // no window installed yet
    CDialogPropertiesManager::Install();
    // Confirm the dialog as soon as it runs.
    QTimer::singleShot(0, [] {
        // UserPropertiesDialog creates its window itself and hands out no pointer, so the handler
        // searches the visible top-level windows and casts its way to the manager dialog.
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (auto* pDialog = qobject_cast<NVQtDialog*>(pWidget); pDialog && pDialog->isVisible()) {
                if (auto* pManagerDialog = dynamic_cast<CDialogPropertiesManager*>(pDialog->GetDialog()))
                    pManagerDialog->OnOK();
            }
        }
    });
    // Blocks in the window's event loop, where the timer set above fires and confirms.
    EXPECT_EQ(owner.UserPropertiesDialog(nullptr, false, 0), IDOK);
    // The value was never edited, yet OK stores it: the default 4 is now in the store.
    EXPECT_EQ(StoredSetting(kCount).toInt(), 4);
}

} // namespace
} // namespace nv
