// The preferences window over the program's and a document's real settings and pages: which pages show, how the
// page unit converts, how each kind of control exchanges its value, the hairpin couplings, what reaches the
// settings store, the colour buttons, and the language choice.
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Dialogs/DialogPropertiesManager.h"
#include "Source/UI/DocumentSettings.h"
#include "Source/UI/LanguageManager.h"
#include "Source/UI/Preferences/PropertiesPages.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace nv {
namespace {

// Reads the store by itself, past the dialog and its items, so it shows what was really written. A
// missing section gives an invalid QVariant, which reads as 0 through toInt and as an empty text
// through toString.
QVariant StoredSetting(const char* key) {
    CMacPreferences store("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    if (!store.FindDictionary(kSettingsSection))
        return QVariant();
    return store.GetObject(key);
}

// Puts a number where the program keeps its own settings, under the key made from the id. It has
// to run before the settings are declared, because that is when stored values are taken over.
void Store(unsigned id, int value) {
    CProfileStore::GetApplicationProfile().WriteProfileInt(kSettingsSection, GetSettingKey(id), value);
}

// The names come from the voice template, the same list for each test, and go into the declaration
// of the program's settings.
std::list<CString> VoiceNames() {
    CVoices voices;
    voices.LoadTemplate();
    std::list<CString> names;
    for (int i = 0; i < voices.GetCount(); ++i)
        names.push_back(CString(voices.GetVoice(i).name));
    return names;
}

QStringList Rows(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

class PreferencesPagesTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
        // Replaces the colour dialog: the colour offered is noted, and the answer is Cancel unless
        // a test has put a colour into chosen. Without this a click on a colour button would wait
        // for a user.
        CDialogPropertiesManager::SetColorChooser([this](unsigned& color, CWnd*) {
            offered.push_back(color);
            if (!chosen)
                return IDCANCEL;
            color = *chosen;
            return IDOK;
        });
    }
    void TearDown() override {
        // The chooser set in SetUp holds a pointer to this fixture, so it must be replaced before
        // the fixture is gone.
        CDialogPropertiesManager::SetColorChooser([](unsigned&, CWnd*) { return IDCANCEL; });
        Close();
    }

    // The program's dialog, as the settings would be declared at start-up from what the store holds now.
    CDialogPropertiesManager& OpenProgram(int initialPage = 0) {
        Close(); // the settings are declared anew
        // Declaring is what reads the store, so values a test has stored beforehand show up in the
        // dialog opened next.
        DeclareApplicationProperties(program, VoiceNames());
        return Open(program, false, initialPage);
    }
    CDialogPropertiesManager& OpenDocument() {
        Close();
        DeclareDocumentProperties(document);
        return Open(document, true, 0);
    }
    // May be called with no dialog open or after a test has destroyed the window itself. The
    // window goes first and the object after it.
    void Close() {
        if (dialog)
            dialog->DestroyWindow();
        dialog.reset();
    }
    // Opens a window for settings that are already declared. A test can call it directly to keep
    // an owner's present values, where OpenProgram and OpenDocument declare them anew. The window
    // is created without a modal loop, so a test can call OnOK, OnApply or OnCancel and go on.
    CDialogPropertiesManager& Open(IPropertiesOwner& owner, bool bDocument, int initialPage) {
        Close();
        CPropertiesManager* manager = owner.GetPropertiesManager();
        manager->UpdateValues(false);
        dialog = std::make_unique<CDialogPropertiesManager>(bDocument, initialPage, nullptr);
        // The manager and the caption are set before Create, so that the window is built with its
        // items and title in place.
        dialog->SetManager(manager, nullptr);
        dialog->SetCaption(manager->GetDialogCaption());
        EXPECT_TRUE(dialog->Create(CDialogPropertiesManager::kDialogID));
        return *dialog;
    }
    // Finds a control by its number, which for most settings is the setting's own id. The result
    // is null both when the number is unknown and when the control is of another kind than asked
    // for.
    template <class W> W* Control(unsigned id) {
        CWnd* pWnd = dialog->GetDlgItem(static_cast<int>(id));
        return pWnd ? qobject_cast<W*>(pWnd->GetSafeHwnd()) : nullptr;
    }
    QListWidget& List() { return *Control<QListWidget>(CDialogPropertiesManager::kPageListID); }
    // The item's kind is not checked, so the caller must name the right type for the id. The
    // item's m_tempValue is the value being edited, which reaches the setting with OK or Apply and
    // is dropped by Cancel.
    template <class Item> Item& TempItem(unsigned id) {
        return *static_cast<Item*>(dialog->GetManager()->FindItem(id));
    }

    // Stands first so that it is built before the owners and the dialog and destroyed after them,
    // since members are destroyed in reverse order.
    nvtest::CSettingsSandbox sandbox;
    IPropertiesOwner program;
    IPropertiesOwner document;
    std::unique_ptr<CDialogPropertiesManager> dialog;
    // The colours with which the chooser was called, in the order of the clicks.
    std::vector<unsigned> offered;
    // The colour the chooser answers with; while it is empty the chooser cancels.
    std::optional<unsigned> chosen;
};

TEST_F(PreferencesPagesTest, EachOwnerListsItsOwnPagesInOrder) {
    OpenProgram();
    EXPECT_EQ(Rows(List()),
              QStringList({"User Interface", "Page Type & Printing", "Units & zoom", "Tabulature", "Color settings",
                           "Midi", "Karaoke settings", "Dynamics", "Systems", "Score symbols", "Page numbers"}));
    EXPECT_EQ(List().currentRow(), 0);
    EXPECT_EQ(dialog->GetQtDialog()->windowTitle(), "Program Preferences");
    EXPECT_EQ(Control<QLabel>(CDialogPropertiesManager::kTitleID)->text(), "User Interface");
    // Each row shows its own form.
    auto* pStack = dialog->GetSafeHwnd()->findChild<QStackedWidget*>("stackedWidget");
    // Rows count from 0, so row 5 is "Midi". The form and the title above it must change together.
    List().setCurrentRow(5);
    EXPECT_EQ(pStack->currentWidget()->objectName(), "PropertiesMidiPage");
    EXPECT_EQ(Control<QLabel>(CDialogPropertiesManager::kTitleID)->text(), "Midi");
    dialog->DestroyWindow();

    OpenDocument();
    // Three of these pages, "Systems", "Score symbols" and "Page numbers", also stand in the
    // program's list. A document has its own values for them.
    EXPECT_EQ(Rows(List()),
              QStringList({"Text symbols", "Systems", "Score symbols", "Page numbers", "Chord symbols", "Playback"}));
    EXPECT_EQ(dialog->GetQtDialog()->windowTitle(), "Document Preferences");
}

TEST_F(PreferencesPagesTest, AnInitialPageIsShownFirstAndAnUnknownOneFallsBackToTheFirst) {
    // The initial page is given by its id, not by its row.
    OpenProgram(54008);
    EXPECT_EQ(List().currentItem()->text(), "Dynamics");
    dialog->DestroyWindow();
    OpenProgram(64778); // "MP3 Export" is built but never listed
    EXPECT_EQ(List().currentRow(), 0);
}

TEST_F(PreferencesPagesTest, ThePageUnitConvertsTheCalibrationAndBothAreStored) {
    OpenProgram();
    // 48 is the unit and 49 the calibration length, which depends on it.
    auto* pUnits = Control<QComboBox>(48);
    auto* pLength = Control<QLineEdit>(49);
    ASSERT_TRUE(pUnits && pLength);
    EXPECT_EQ(pUnits->currentText(), "inches");
    // The edit shows a length with two decimals.
    EXPECT_EQ(pLength->text(), "4.30");
    // 4.30 in. * 2.54 = 10.922 cm, shown as 10.92. Going back, 10.92 / 2.54 is 4.299 and shows as
    // 4.30 again.
    pUnits->setCurrentIndex(1);
    EXPECT_EQ(pLength->text(), "10.92");
    pUnits->setCurrentIndex(0);
    EXPECT_EQ(pLength->text(), "4.30");

    // Restore Defaults shows the defaults as they are, converting nothing.
    pUnits->setCurrentIndex(1);
    // The default unit is inches while centimetres are showing. If putting the unit back counted
    // as a user's change, the default 4.30 would be converted too and show as 1.69.
    dialog->OnDefault();
    EXPECT_EQ(pUnits->currentText(), "inches");
    EXPECT_EQ(pLength->text(), "4.30");

    // The unit shown after Restore Defaults is the one a later change converts from.
    pUnits->setCurrentIndex(1);
    Control<QComboBox>(50)->setCurrentIndex(1); // "A4 (210 x 297 mm)"
    dialog->OnOK();
    EXPECT_EQ(dialog->GetResult(), IDOK);
    // The keys are the ids in hexadecimal: 48 is "30", 49 is "31" and 50 is "32".
    EXPECT_EQ(StoredSetting("30").toInt(), 1);
    EXPECT_EQ(StoredSetting("31").toInt(), 1092); // hundredths
    EXPECT_EQ(StoredSetting("32").toInt(), 1);
    EXPECT_DOUBLE_EQ(program.GetPropertyValue_double(49), 10.92);
}

TEST_F(PreferencesPagesTest, FreshSettingsShowTheDefaultsOfEveryKindOfControl) {
    OpenProgram();
    // Each control shows its value in its own way: as the text of a choice, a number, a check mark
    // or a checked radio button. The ids tie them to the settings.
    EXPECT_EQ(Control<QComboBox>(50)->currentText(), "Letter (8.5 x 11 in.)");
    EXPECT_EQ(Control<QComboBox>(8244)->currentText(), "None");
    EXPECT_EQ(Control<QComboBox>(8245)->currentText(), "Middle");
    EXPECT_EQ(Control<QComboBox>(8246)->currentText(), "Bottom");
    auto* pStartPage = Control<QSpinBox>(8301);
    ASSERT_NE(pStartPage, nullptr);
    EXPECT_EQ(pStartPage->value(), 1);
    EXPECT_EQ(pStartPage->maximum(), 10000);
    EXPECT_EQ(Control<QComboBox>(1872)->currentText(), "Nylon Guitar");
    EXPECT_TRUE(Control<QRadioButton>(1449)->isChecked());
    EXPECT_EQ(Control<QComboBox>(1452)->currentText(), "Medium");
    EXPECT_EQ(Control<QComboBox>(8372)->currentText(), "Vertical");
    EXPECT_TRUE(Control<QCheckBox>(67)->isChecked());
    EXPECT_EQ(Control<QComboBox>(8240)->currentText(), "Don't show");
    EXPECT_EQ(Control<QLineEdit>(8242)->text(), "1");
    EXPECT_EQ(Control<QSpinBox>(71)->value(), 4);
    EXPECT_EQ(Control<QSpinBox>(71)->maximum(), 60);
    // The unbound check boxes never show.
    QWidget* pForm = dialog->GetSafeHwnd();
    // Asks whether the box would show if the form did, because the window itself need not be on
    // the screen here.
    for (const char* name : {"chBoxCenterMusic", "chBoxMinimizeReformating", "chBoxShowSummary"})
        EXPECT_FALSE(pForm->findChild<QCheckBox*>(name)->isVisibleTo(pForm)) << name;
    dialog->DestroyWindow();

    OpenDocument();
    // These labels show the values of sliders. The one numbered 8327 belongs to the slider 8326.
    EXPECT_EQ(Control<QLabel>(8325)->text(), "5%");
    EXPECT_EQ(Control<QLabel>(8327)->text(), "15%");
    EXPECT_EQ(Control<QSpinBox>(8204)->maximum(), 500);
    EXPECT_EQ(Control<QSpinBox>(8202)->maximum(), 300);
    EXPECT_EQ(Control<QSpinBox>(8261)->value(), 100);
    // A moved slider shows its value at once; Cancel keeps the setting.
    Control<QSlider>(8326)->setValue(50);
    EXPECT_EQ(Control<QLabel>(8327)->text(), "50%");
    // The label has already changed to 50%, but the setting behind it must still be 15 after
    // Cancel.
    dialog->OnCancel();
    EXPECT_EQ(document.GetPropertyValue_int(8326), 15);
}

TEST_F(PreferencesPagesTest, ARadioItemWithNoneCheckedSavesItsRadioCount) {
    OpenProgram();
    // Setting 1449 stands for a group of two radio buttons and bears the id of the first. Its
    // value is the position of the checked one: 0 for 1449 and 1 for 1450.
    auto* pLyrics = Control<QRadioButton>(1449);
    auto* pBall = Control<QRadioButton>(1450);
    pBall->setChecked(true);
    dialog->OnApply();
    EXPECT_EQ(program.GetPropertyValue_int(1449), 1);
    for (QRadioButton* pRadio : {pLyrics, pBall}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the exclusion
        // is lifted before both are cleared.
        pRadio->setAutoExclusive(false);
        pRadio->setChecked(false);
    }
    dialog->OnApply();
    // With none checked, the value is the number of buttons, 2, one past the last position.
    EXPECT_EQ(program.GetPropertyValue_int(1449), 2);
}

TEST_F(PreferencesPagesTest, AFontChoiceKeepsItsSelectionOrItsText) {
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    // The combo box is filled from the installed families. With none there would be no first row
    // to fall back on.
    ASSERT_FALSE(families.isEmpty());
    // A family surely absent: the first installed one stays shown, and OK stores it.
    CProfileStore::GetApplicationProfile().WriteProfileString(kSettingsSection, GetSettingKey(8213),
                                                              "No Such Family Anywhere");
    OpenProgram();
    auto* pFont = Control<QComboBox>(8213);
    ASSERT_NE(pFont, nullptr);
    ASSERT_GT(pFont->count(), 0);
    const QString first = pFont->itemText(0);
    EXPECT_EQ(pFont->currentIndex(), 0);
    // With nothing selected the text stays.
    pFont->setCurrentIndex(-1);
    dialog->OnApply();
    EXPECT_STREQ(program.GetPropertyValue_string(8213), "No Such Family Anywhere");
    pFont->setCurrentIndex(0);
    dialog->OnOK();
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(program.GetPropertyValue_string(8213))), first);
    // 8213 is 2015 in hexadecimal, the key of this setting.
    EXPECT_EQ(StoredSetting("2015").toString(), first);
}

TEST_F(PreferencesPagesTest, ApplyTakesTheValuesBeforeAFailingControl) {
    OpenProgram();
    nvtest::ModalAnswerer answerer;
    // Two answers, one for the message from Apply and one for the first OK. A test that queued
    // fewer would leave a message box unanswered.
    answerer.Answer(QMessageBox::Ok).Answer(QMessageBox::Ok);
    // Apply takes the controls in order and stops at the one that fails. 8240 comes before the bad
    // number and is taken; 8243 comes after it and keeps its 2 although the control shows 0.
    Control<QComboBox>(8240)->setCurrentIndex(0); // before the starting number
    Control<QLineEdit>(8242)->setText("3a");
    Control<QComboBox>(8243)->setCurrentIndex(0); // after it
    dialog->OnApply();
    EXPECT_EQ(program.GetPropertyValue_int(8240), 0);
    EXPECT_EQ(program.GetPropertyValue_int(8243), 2);
    // OK applies nothing and stays open.
    Control<QComboBox>(8254)->setCurrentIndex(1);
    dialog->OnOK();
    EXPECT_EQ(program.GetPropertyValue_int(8254), 0);
    EXPECT_TRUE(dialog->GetQtDialog()->isVisible() || dialog->GetResult() != IDOK);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].text, "Please enter an integer");
    // A negative number is an integer.
    Control<QLineEdit>(8242)->setText("-3");
    dialog->OnOK();
    EXPECT_EQ(program.GetPropertyValue_int(8242), -3);
}

TEST_F(PreferencesPagesTest, HairpinBoundsFollowEachOther) {
    struct Case {
        unsigned changed;
        int value;
        unsigned other;
        int before;
        int after;
    };
    // The bounds start at 70 and 130 for the crescendo, 1028 and 1029, and at 130 and 70 for the
    // decrescendo, 1024 and 1023. Moving one past the other takes the other along: a start of 150
    // lifts an end of 130 to 150.
    const Case cases[] = {
        {1028, 150, 1029, 130, 150}, // crescendo start raises its end
        {1029, 60, 1028, 70, 60},    // crescendo end lowers its start
        {1023, 140, 1024, 130, 140}, // decrescendo end raises its start
        {1024, 50, 1023, 70, 50},    // decrescendo start lowers its end
        {1028, 100, 1029, 130, 130}, // within the order nothing follows
    };
    for (const Case& c : cases) {
        // The window is opened again for each case so that it starts from the defaults. The check
        // of the value before makes sure of that.
        OpenProgram();
        ASSERT_EQ(Control<QSpinBox>(c.other)->value(), c.before) << c.changed;
        Control<QSpinBox>(c.changed)->setValue(c.value);
        EXPECT_EQ(Control<QSpinBox>(c.other)->value(), c.after) << c.changed;
        dialog->DestroyWindow();
    }
}

TEST_F(PreferencesPagesTest, LoadingRunsNoCouplingAndHiddenMarksKeepTheirZero) {
    // A pair out of order, with the crescendo starting at 150 and ending at 100. If filling the
    // controls ran the coupling, one value would be changed before the user touched anything.
    Store(1028, 150);
    Store(1029, 100);
    OpenProgram();
    EXPECT_EQ(Control<QSpinBox>(1028)->value(), 150);
    EXPECT_EQ(Control<QSpinBox>(1029)->value(), 100);
    EXPECT_EQ(Control<QSpinBox>(1038)->value(), 80); // mf
    // The marks of codes 0 to 2 have no control: OK leaves them at 0 instead of the spins' lowest 10.
    for (unsigned id : {1031u, 1032u, 1033u})
        EXPECT_EQ(dialog->GetDlgItem(static_cast<int>(id)), nullptr) << id;
    dialog->OnOK();
    for (unsigned id : {1031u, 1032u, 1033u})
        EXPECT_EQ(program.GetPropertyValue_int(id), 0) << id;
    // OK with nothing touched writes the pair back as it was found, still out of order.
    EXPECT_EQ(program.GetPropertyValue_int(1029), 100);
}

TEST_F(PreferencesPagesTest, ProgramSettingsAreStoredUnderTheirHexIdsAndDocumentSettingsNever) {
    OpenProgram();
    List().setCurrentRow(4);
    // 1539 is 603 in hexadecimal. The other key read below, "610", belongs to setting 1552, a
    // colour whose value is 0.
    Control<QCheckBox>(1539)->setChecked(true);
    dialog->OnOK();
    EXPECT_EQ(StoredSetting("610").toInt(), 0);
    EXPECT_EQ(StoredSetting("603").toInt(), 1);
    dialog.reset();

    Store(8242, 7);
    OpenDocument();
    EXPECT_EQ(Control<QLineEdit>(8242)->text(), "7"); // a new document starts from the program's value
    Control<QLineEdit>(8242)->setText("5");
    dialog->OnOK();
    EXPECT_EQ(document.GetPropertyValue_int(8242), 5);
    // The document's 5 stays in the document. The program's entry for the same id, 8242 or "2032",
    // must keep its 7.
    EXPECT_EQ(StoredSetting("2032").toInt(), 7);
    dialog->DestroyWindow();

    // Restore Defaults of the document shows the program's stored value of a common page, not the default 1.
    Store(8242, 9);
    // Opened without declaring the document again, so it still holds its own 5. The 9 shown after
    // Restore Defaults can then come only from the store.
    Open(document, true, 0);
    dialog->OnDefault();
    EXPECT_EQ(Control<QLineEdit>(8242)->text(), "9");
}

TEST_F(PreferencesPagesTest, EveryChangeButtonOffersItsSwatchColourAndACancelChangesNothing) {
    OpenProgram();
    const unsigned buttons[] = {1552, 1553, 1561, 1569, 1570, 1284, 1299, 1445, 1447, 8385, 8387};
    for (unsigned id : buttons) {
        offered.clear();
        // The value is taken before the click, because the colour offered must be the one the item
        // holds at that moment, not a fixed default.
        const unsigned before = TempItem<CPropertyItem_dword>(id).m_tempValue;
        auto* pButton = Control<QPushButton>(id);
        ASSERT_NE(pButton, nullptr) << id;
        pButton->click();
        // Exactly one call for a click: none would mean an unconnected button, and two a button
        // connected twice.
        ASSERT_EQ(offered.size(), 1u) << id;
        EXPECT_EQ(offered[0], before) << id;
        EXPECT_EQ(TempItem<CPropertyItem_dword>(id).m_tempValue, before) << id;
    }
    // An accepted colour shows in the swatch and is stored by OK.
    chosen = 0x0000FF;
    Control<QPushButton>(1286)->click();
    // The swatch is a control of its own, numbered by the button's id plus kAuxControlBit.
    auto* pSwatch = Control<QWidget>(1286 + kAuxControlBit);
    ASSERT_NE(pSwatch, nullptr);
    EXPECT_EQ(pSwatch->palette().color(QPalette::Window), QColor(255, 0, 0));
    dialog->OnOK();
    EXPECT_EQ(program.GetPropertyValue_dword(1286), 0x0000FFu);
    dialog.reset();

    OpenDocument();
    offered.clear();
    // Emptied so that the chooser cancels again; the red accepted above must not be answered for
    // the document.
    chosen.reset();
    Control<QPushButton>(8193)->click();
    EXPECT_EQ(offered, std::vector<unsigned>({0}));
}

TEST_F(PreferencesPagesTest, TextStylesTakesTheControlsFirst) {
    OpenDocument();
    Control<QSpinBox>(8261)->setValue(150);
    // The button has to collect what the controls show before it does its own work. The 150 typed
    // into 8261 is therefore found in the item 8260 without any OK or Apply.
    Control<QPushButton>(8292)->click();
    EXPECT_EQ(TempItem<CPropertyItem_int>(8260).m_tempValue, 150);
    dialog->OnCancel();
    // Collecting goes no further than the item being edited, so Cancel still drops the 150 and the
    // document keeps 100.
    EXPECT_EQ(document.GetPropertyValue_int(8260), 100);
}

// The language choice lives in the store of the application's names.
class PreferencesLanguageTest : public PreferencesPagesTest {
protected:
    void SetUp() override {
        PreferencesPagesTest::SetUp();
        // The names belong to the whole process and other tests use them, so they are kept here
        // and put back in TearDown.
        organization = QCoreApplication::organizationName();
        application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("Notavia Reader");
        // The page's mechanics need a second language to choose, whatever German covers.
        CLanguageManager::SetCoverageCheck([](QLocale::Language) { return true; });
    }
    void TearDown() override {
        CLanguageManager::SetCoverageCheck(nullptr);
        // The dialog is closed here, while the names it was opened under still hold. They are put
        // back after it.
        PreferencesPagesTest::TearDown();
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    }
    QString organization;
    QString application;
};

TEST_F(PreferencesLanguageTest, ALanguageChangeIsAnnouncedOnce) {
    CLanguageManager languages;
    // A choice is stored before the dialog opens, so the combo box starts from a known language
    // and "Deutsch" is a real change.
    languages.SetSelectedLanguage(CString("English"));
    OpenProgram();
    auto* pLanguage = dialog->GetSafeHwnd()->findChild<QComboBox*>("comboBoxLanguage");
    ASSERT_NE(pLanguage, nullptr);
    EXPECT_EQ(pLanguage->currentText(), "English");
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    pLanguage->setCurrentText("Deutsch");
    // Apply stores the new language at once and shows the message. The OK that follows finds
    // nothing changed since, so it must not show it again.
    dialog->OnApply();
    EXPECT_EQ(languages.GetSelectedLanguage(), QLocale::German);
    dialog->OnOK();
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "The language change will take effect after restart.");
    EXPECT_EQ(languages.GetSelectedLanguage(), QLocale::German);
}

TEST_F(PreferencesLanguageTest, TheDocumentDialogLeavesTheLanguageAlone) {
    // With no language stored the document's OK must neither store one nor announce a change.
    nvtest::ModalAnswerer answerer;
    // The document's dialog has no language page, and its OK runs through the same code as the
    // program's.
    OpenDocument();
    dialog->OnOK();
    EXPECT_TRUE(answerer.Seen().empty());
    CLanguageManager languages;
    // AnyLanguage is the answer when no choice is stored, so it shows that OK wrote nothing.
    EXPECT_EQ(languages.GetSelectedLanguage(), QLocale::AnyLanguage);
}

TEST_F(PreferencesPagesTest, NoOwnerListsTheUnofferedPages) {
    const QStringList unoffered = {"MP3 Export", "Autosave", "Notifications", "ENF to PDF", "Scanning"};
    for (const bool bDocument : {false, true}) {
        if (bDocument)
            OpenDocument();
        else
            OpenProgram();
        // Checked for both dialogs, because a page could slip into one list and not the other.
        for (const QString& row : Rows(List()))
            EXPECT_FALSE(unoffered.contains(row)) << row.toStdString();
        // Built all the same, and gone with the window.
        EXPECT_NE(dynamic_cast<NVQtPropertiesMP3ExportPage*>(dialog->GetPage(64778)), nullptr);
    }
}

// The autosave page, which nothing offers, put into an open window: its two choices enable their own fields.
TEST_F(PreferencesPagesTest, TheAutosaveChoicesEnableTheirOwnFields) {
    OpenProgram();
    auto* pStack = dialog->GetSafeHwnd()->findChild<QStackedWidget*>("stackedWidget");
    // The pages join the window's own stack so that the dialog finds their controls by number. The
    // stack also takes them over and deletes them with the window.
    pStack->addWidget(new NVQtPropertiesAutosavePage(dialog.get(), nullptr));
    pStack->addWidget(new NVQtPropertiesScanningPage(dialog.get(), nullptr));
    auto* pMinutes = Control<QRadioButton>(112);
    auto* pActions = Control<QRadioButton>(113);
    ASSERT_TRUE(pMinutes && pActions);
    // 116 and 117 are the fields of the first choice, 118 and 119 those of the second.
    const auto enabled = [this](int id) { return dialog->GetDlgItem(id)->GetSafeHwnd()->isEnabled(); };
    // A click is used instead of setChecked because it also sends the clicked signal, as a user's
    // press does. Both choices are tried, so fields that were merely left in their first state
    // would fail.
    pActions->click();
    EXPECT_FALSE(enabled(116));
    EXPECT_FALSE(enabled(117));
    EXPECT_TRUE(enabled(118));
    EXPECT_TRUE(enabled(119));
    pMinutes->click();
    EXPECT_TRUE(enabled(116));
    EXPECT_TRUE(enabled(117));
    EXPECT_FALSE(enabled(118));
    EXPECT_FALSE(enabled(119));
    // The scanning button is a command without an item: nothing happens.
    dialog->GetSafeHwnd()->findChild<QPushButton*>("btnSelectScanner")->click();
    EXPECT_TRUE(offered.empty());
}

// Pictures of every page of both dialogs, on fresh settings, when a screenshot run asks for them.
TEST_F(PreferencesPagesTest, PicturesOfEveryPage) {
    // Without a folder to write to the test is skipped, not passed, so a run shows that no
    // pictures were made.
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    for (const bool bDocument : {false, true}) {
        if (bDocument)
            OpenDocument();
        else
            OpenProgram();
        QWidget* pWindow = dialog->GetQtDialog();
        pWindow->show();
        // A window that has not reached the screen yet may have no final layout, and its picture
        // would be wrong.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow));
        for (int row = 0; row < List().count(); ++row) {
            List().setCurrentRow(row);
            // Lets events run for a moment, so that the page just chosen is laid out and drawn
            // before it is grabbed.
            QTest::qWait(50);
            QString name = List().item(row)->text();
            // A run of other characters becomes one underscore: "Page Type & Printing" turns into
            // "Page_Type_Printing".
            name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
            // The row goes into the name before the title is added, as in
            // "program_1_Page_Type_Printing". This keeps the pictures in page order and the two
            // dialogs apart where they share a title.
            EXPECT_TRUE(pWindow->grab().save(
                nvtest::ScreenshotPath(QString(bDocument ? "document_%1_" : "program_%1_").arg(row) + name)));
        }
    }
}

} // namespace
} // namespace nv
