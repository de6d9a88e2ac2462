// The instrument templates dialog: adding a voice, the full table, editing cells in place (and values from a file
// outside the editors' lists), drum voices drawn in red, the user's default file written on OK and read back, and
// the System Manager's command and the document's command that apply the edited table as one undo step.
#include "Source/UI/Dialogs/InstrumentTemplatesDialog.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace instrument_templates_dialog_test {

using namespace nv;

// The dialog is created without a modal loop, so a test can call its handlers directly and look at
// m_voices and the list between steps. Apart from Open, the helpers need the dialog that Open
// builds.
class InstrumentTemplatesTest : public testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
    void TearDown() override { dialog.reset(); }
    // The dialog over a table of the given voices (the built-in table when none), open and shown.
    void Open(int voices = -1) {
        dialog = std::make_unique<CInstrumentTemplatesDialog>(nullptr);
        // The table is prepared before Create, so the list is filled from it when the window is
        // built.
        ASSERT_TRUE(dialog->m_voices.LoadTemplate());
        if (voices >= 0) {
            // A table larger than asked for is emptied outright and then refilled one voice at a
            // time. Open(3) on a longer built-in table thus gives three voices made by AddVoice,
            // not the first three built-in ones. AddVoice returns a negative index when it fails,
            // which stops the loop.
            while (dialog->m_voices.GetCount() > voices)
                dialog->m_voices.RemoveAllVoices();
            while (dialog->m_voices.GetCount() < voices)
                ASSERT_GE(dialog->m_voices.AddVoice(), 0);
        }
        ASSERT_TRUE(dialog->Create(CInstrumentTemplatesDialog::kTemplateId));
        dialog->GetSafeHwnd()->show();
        // Lets the showing and layout take place, since Click and Pixels rely on the positions of
        // rows and headings.
        QApplication::processEvents();
    }
    template <class W> W* Child(const char* name) const { return dialog->GetSafeHwnd()->findChild<W*>(name); }
    QListWidget* List() const { return Child<QListWidget>("listWidget"); }
    // A press inside the cell of a column (0 name .. 3 transposition) of a row, from its heading's position.
    void Click(int row, int column) {
        // The order of the headings is the dialog's column numbering. In m_ptEditCell the column
        // is x and the row is y, so (0, 3) is the name in the fourth row.
        const char* headings[] = {"labelName", "labelAbbr", "labelInstrument", "labelTranspose"};
        QWidget* form = dialog->GetSafeHwnd();
        QWidget* viewport = List()->viewport();
        // Both coordinates are mapped to the form, which OnLButtonDown is called on. The 8 pixels
        // put the press inside the column instead of on its edge.
        const int x = Child<QLabel>(headings[column])->mapTo(form, QPoint(0, 0)).x() + 8;
        const QRect item = List()->visualItemRect(List()->item(row));
        const int y = viewport->mapTo(form, item.center()).y();
        dialog->OnLButtonDown(0, CPoint(x, y));
    }
    // Pixels of the colour in a drawing of the row.
    int Pixels(int row, QColor colour) {
        const QRect item = List()->visualItemRect(List()->item(row));
        // The image is as large as the list's viewport, so the row can be drawn at its real
        // rectangle without shifting coordinates. The white fill gives the untouched part a known
        // colour.
        QImage image(List()->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DRAWITEMSTRUCT dis{};
        dis.itemID = static_cast<unsigned>(row);
        dis.rcItem = tagRECT{item.left(), item.top(), item.right(), item.bottom()};
        // The device context in this layer is a QPainter, so the owner-draw handler paints
        // straight into the image.
        dis.hDC = &painter;
        dialog->OnDrawItem(CInstrumentTemplatesDialog::kIdList, &dis);
        // Painting has to end before the pixels are read from the image.
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    }

    std::unique_ptr<CInstrumentTemplatesDialog> dialog;
};

TEST_F(InstrumentTemplatesTest, AddAppendsAPianoWithABlackSwatchAndOpensItsName) {
    Open(3);
    ASSERT_EQ(List()->count(), 3);
    ASSERT_TRUE(Child<QPushButton>("btnAdd")->isEnabled());
    Child<QPushButton>("btnAdd")->click();
    ASSERT_EQ(dialog->m_voices.GetCount(), 4);
    const tagVoice& voice = dialog->m_voices.GetVoice(3);
    EXPECT_STREQ(voice.name, "Piano");
    EXPECT_STREQ(voice.abbr, "Pia");
    EXPECT_EQ(voice.instrument, 0);
    EXPECT_EQ(voice.transposition, 0);
    EXPECT_FALSE(voice.flag);
    ASSERT_EQ(List()->count(), 4);
    EXPECT_EQ(dialog->GetList().GetItemData(3), 0u) << "black";
    // Adding to three voices puts the new one at index 3 and opens its name cell at once, which is
    // why Add is disabled until that edit ends.
    EXPECT_EQ(dialog->m_ptEditCell, CPoint(0, 3));
    EXPECT_TRUE(dialog->IsListEditMode());
    EXPECT_EQ(Child<QLineEdit>("hiddenEdt2")->text(), "Piano");
    // The same line edit serves the name and the abbreviation, and its limit is set on opening: 25
    // characters for a name and 11 for an abbreviation.
    EXPECT_EQ(Child<QLineEdit>("hiddenEdt2")->maxLength(), 25);
    EXPECT_FALSE(Child<QPushButton>("btnAdd")->isEnabled()) << "while the name is edited";
    // OK while editing commits the cell and keeps the dialog open.
    Child<QLineEdit>("hiddenEdt2")->setText("Celesta");
    // OnOK has two meanings. With a cell open it stores the cell and leaves the dialog up; with
    // none open it closes the dialog.
    dialog->OnOK();
    EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible());
    EXPECT_FALSE(dialog->IsListEditMode());
    EXPECT_STREQ(dialog->m_voices.GetVoice(3).name, "Celesta");
    EXPECT_EQ(dialog->GetList().GetCurSel(), 3) << "the edited row is selected again";
    EXPECT_TRUE(Child<QPushButton>("btnAdd")->isEnabled());
}

TEST_F(InstrumentTemplatesTest, AFullTableDisablesAdd) {
    Open(CVoices::kMaxVoices);
    EXPECT_FALSE(Child<QPushButton>("btnAdd")->isEnabled());
    // A disabled button would swallow a click, so the handler is called directly to show that it
    // refuses a full table by itself.
    dialog->OnAdd();
    EXPECT_EQ(dialog->m_voices.GetCount(), CVoices::kMaxVoices);
    EXPECT_FALSE(dialog->IsListEditMode());
}

TEST_F(InstrumentTemplatesTest, CellsOpenOnTheirValueAndACommitStoresTheChoice) {
    Open(3);
    Click(0, 3);
    ASSERT_TRUE(Child<QComboBox>("hiddenCmb7")->isVisible());
    EXPECT_EQ(Child<QComboBox>("hiddenCmb7")->currentText(), "0");
    // On a list that is not editable, setCurrentText selects the entry with that text, so "-12"
    // has to be one of the entries for the commit to store it.
    Child<QComboBox>("hiddenCmb7")->setCurrentText("-12");
    dialog->OnOK();
    EXPECT_EQ(dialog->m_voices.GetVoice(0).transposition, -12);
    // Copied into a string, because a pointer into the table would later be compared with its own
    // memory and hide a change.
    const std::string abbr = dialog->m_voices.GetVoice(1).abbr;
    Click(1, 1);
    ASSERT_TRUE(Child<QLineEdit>("hiddenEdt2")->isVisible());
    EXPECT_EQ(Child<QLineEdit>("hiddenEdt2")->maxLength(), 11);
    Child<QLineEdit>("hiddenEdt2")->setText("Changed");
    dialog->OnCancel();
    EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible()) << "Cancel while editing abandons the edit only";
    EXPECT_EQ(dialog->m_voices.GetVoice(1).abbr, abbr);
    Click(1, 2);
    ASSERT_TRUE(Child<QComboBox>("hiddenCmb2")->isVisible());
    // The position in the instrument list is the program number itself, so entry 40 is stored as
    // 40.
    Child<QComboBox>("hiddenCmb2")->setCurrentIndex(40);
    dialog->OnOK();
    EXPECT_EQ(dialog->m_voices.GetVoice(1).instrument, 40);
}

TEST_F(InstrumentTemplatesTest, ValuesOutsideTheEditorsListsOpenOnTheNearestEntryAndStayInRange) {
    // A file may carry a transposition beyond two octaves or a program above the 128 names.
    Open(3);
    // Written straight into the table, past the editors, as loading a file could do. Click then
    // opens the editor on the value it finds.
    dialog->m_voices.GetVoice(0).transposition = 30;
    dialog->m_voices.GetVoice(1).transposition = -40;
    dialog->m_voices.GetVoice(2).instrument = 200;
    const struct {
        int row;
        int column;
        const char* editor;
        int index;
    } cases[] = {{0, 3, "hiddenCmb7", 0}, {1, 3, "hiddenCmb7", 48}, {2, 2, "hiddenCmb2", 127}};
    // The transposition list runs downwards from 24 at index 0 to -24 at index 48, so an entry's
    // index is 24 minus its value. 30 opens on 24, which is index 0, and -40 on -24, which is
    // index 48. Program 200 opens on the last name, 127. Committing without a new choice stores
    // that nearest value.
    for (const auto& c : cases) {
        Click(c.row, c.column);
        ASSERT_TRUE(Child<QComboBox>(c.editor)->isVisible()) << c.row;
        EXPECT_EQ(Child<QComboBox>(c.editor)->currentIndex(), c.index) << c.row;
        dialog->OnOK();
    }
    EXPECT_EQ(dialog->m_voices.GetVoice(0).transposition, 24);
    EXPECT_EQ(dialog->m_voices.GetVoice(1).transposition, -24);
    EXPECT_EQ(dialog->m_voices.GetVoice(2).instrument, 127);
}

TEST_F(InstrumentTemplatesTest, ADrumVoiceIsDrawnInRedAndHasNoTransposition) {
    Open(2);
    // The flag is what makes a voice a drum voice. Row 0 stays an ordinary voice and shows that
    // the red comes from the flag.
    dialog->m_voices.GetVoice(1).flag = true;
    dialog->m_voices.GetVoice(1).instrument = 38;
    const QColor red(255, 0, 0);
    EXPECT_EQ(Pixels(0, red), 0);
    EXPECT_GT(Pixels(1, red), 0);
    Click(1, 3);
    EXPECT_FALSE(dialog->IsListEditMode()) << "a drum voice has no transposition to edit";
    Click(1, 2);
    // Instruments of a drum voice open in a list of their own, hiddenCmb9 instead of hiddenCmb2,
    // again with the stored number as the index.
    EXPECT_TRUE(Child<QComboBox>("hiddenCmb9")->isVisible()) << "the drum names";
    EXPECT_EQ(Child<QComboBox>("hiddenCmb9")->currentIndex(), 38);
    dialog->OnCancel();
}

TEST_F(InstrumentTemplatesTest, ADoubleClickedSwatchTakesTheChosenColourAndACancelledChoiceKeepsIt) {
    Open(3);
    QWidget* form = dialog->GetSafeHwnd();
    QWidget* swatches = Child<QWidget>("colorsFrame");
    // The swatch is found by asking the dialog: points down the middle of the colour strip are
    // tried until one belongs to row 1. An x of -1 means none has been found yet, which ends in
    // the assertion below.
    CPoint onSecond(-1, -1);
    for (int y = 0; y < swatches->height() && onSecond.x < 0; ++y) {
        const QPoint at = swatches->mapTo(form, QPoint(swatches->width() / 2, y));
        if (dialog->GetColorClickIdx(CPoint(at.x(), at.y())) == 1)
            onSecond = CPoint(at.x(), at.y());
    }
    ASSERT_GE(onSecond.x, 0) << "the second row has a swatch";
    // While the dialog is open a row's colour lives in the list's item data. A value of its own
    // here makes both a kept and a replaced colour recognisable.
    dialog->GetList().SetItemData(1, 0x123456);
    const struct {
        bool choose;
        DWORD_PTR colour;
    } cases[] = {{false, 0x123456}, {true, 0x00FF00}};
    // The cancelled choice comes first, while the row still has its 0x123456. Pure green reads
    // 0x00FF00 whether red or blue is the low byte, so the check does not depend on the byte
    // order.
    for (const auto& c : cases) {
        nvtest::ModalAnswerer answerer;
        answerer.Handle([choose = c.choose](QWidget* shown) {
            auto* chooser = qobject_cast<QColorDialog*>(shown);
            ASSERT_NE(chooser, nullptr);
            if (!choose) {
                chooser->reject();
                return;
            }
            chooser->setCurrentColor(QColor(0, 255, 0));
            chooser->accept();
        });
        dialog->OnLButtonDblClk(0, onSecond);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(dialog->GetList().GetItemData(1), c.colour) << c.choose;
    }
    EXPECT_EQ(dialog->GetList().GetItemData(0), static_cast<DWORD_PTR>(dialog->m_voices.GetVoice(0).colour))
        << "the other rows keep theirs";
}

TEST_F(InstrumentTemplatesTest, OkWithTheCheckBoxWritesTheUsersDefaultWhichReadsBackEqual) {
    QTemporaryDir folder;
    // The data folder is redirected before the dialog is opened, so the default file is written
    // into the temporary folder and not into the user's own.
    nvtest::CScopedEnv data("XDG_DATA_HOME", folder.path().toUtf8().constData());
    Open(4);
    // Changes the list's item data alone. The table has the old colour until OnOK copies the
    // swatches over, which must happen before the file is written for the comparison at the end to
    // hold.
    dialog->GetList().SetItemData(2, 0x123456);
    // The selected row decides which name GetChosenPartName returns after OK.
    dialog->GetList().SetCurSel(2);
    Child<QCheckBox>("checkBoxApplySettings")->setChecked(true);
    dialog->OnOK();
    EXPECT_EQ(dialog->GetResult(), IDOK);
    EXPECT_EQ(dialog->m_voices.GetVoice(2).colour, 0x123456) << "the swatches reach the table at OK";
    CString chosen;
    ASSERT_TRUE(dialog->GetChosenPartName(chosen));
    EXPECT_STREQ(chosen.GetString(), dialog->m_voices.GetVoice(2).name);
    const CString path = GetDefaultUserDir(CInstrumentTemplatesDialog::kDefaultFileName);
    ASSERT_TRUE(QFile::exists(QString(path)));
    // A separate table is loaded from the file, so the comparison covers what was written and read
    // rather than what is still in memory.
    CVoices read;
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_TRUE(read == dialog->m_voices);
}

TEST_F(InstrumentTemplatesTest, TheSystemManagerAppliesTheEditedTableAsOneUndoStep) {
    nvtest::PaintSettingsScope settings;
    nvtest::ScoreViewWindow window(2, 4);
    CScore& score = window.doc.m_score;
    ASSERT_TRUE(score.GetVoices().LoadTemplate());
    // Counted after the template is loaded, since that replaces the score's voices. The later
    // checks compare with this number.
    const int voices = score.GetVoices().GetCount();
    CEMFSystemDlg manager(nullptr);
    manager.SetContext(window.Context());
    ASSERT_TRUE(manager.Create(CEMFSystemDlg::kTemplateId));
    nvtest::ModalAnswerer answerer;
    // Queued beforehand because OnInstrumentTemplates does not return until the templates dialog
    // is closed.
    answerer.Handle([](QWidget* templates) {
        // Add leaves the new voice's name open for editing, so the first OK is used up by that
        // cell and it takes a second to close the dialog.
        templates->findChild<QPushButton*>("btnAdd")->click();
        QPushButton* ok = templates->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        ok->click(); // commits the name
        ok->click();
    });
    manager.OnInstrumentTemplates();
    EXPECT_EQ(score.GetVoices().GetCount(), voices + 1);
    // Adding the voice and committing its name both happened in the dialog's table, so the score
    // sees a single operation and one Undo removes it all.
    ASSERT_EQ(window.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_TRUE(window.doc.m_undo.Undo());
    EXPECT_EQ(score.GetVoices().GetCount(), voices);
}

// The document's command: Cancel changes nothing, OK applies the table as one step "Change score voices"; either
// way the main window shows its Playback tab afterwards.
TEST(InstrumentTemplatesCommandDeathTest, TheDocumentsCommandAppliesOnOkOnlyAndShowsThePlaybackTab) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Voices.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 2));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CBlueTabBar* tabs = s.Main()->GetBlueTabBar();
        ASSERT_NE(tabs, nullptr);
        // The starting count is taken once, before either case, and the final undo must lead back
        // to it.
        const int voices = doc->GetScore()->GetVoices().GetCount();
        const struct {
            bool ok;
            int voices;
            int steps;
        } cases[] = {{false, voices, 0}, {true, voices + 1, 1}};
        // Cancel runs first, on an untouched undo stack, so its 0 steps prove that nothing was
        // recorded. OK then brings the stack to exactly 1.
        for (const auto& c : cases) {
            // Moves away from Playback before each case, so finding that tab afterwards shows that
            // the command selected it.
            tabs->SetCurrentTab(CBlueTabBar::InputOutput);
            nvtest::ModalAnswerer answerer;
            answerer.Handle([ok = c.ok](QWidget* shown) {
                auto* buttons = shown->findChild<QDialogButtonBox*>("buttonBox");
                if (!ok) {
                    buttons->button(QDialogButtonBox::Cancel)->click();
                    return;
                }
                shown->findChild<QPushButton*>("btnAdd")->click();
                QPushButton* button = buttons->button(QDialogButtonBox::Ok);
                button->click(); // commits the name
                button->click();
            });
            // The first through the document's command, as the user gives it.
            if (!c.ok) {
                // Brings the actions' enabled state up to date first, as a disabled action would
                // ignore trigger().
                NVQtActionManager::Get()->UpdateCommandUI();
                NVQtAction* command = NVQtActionManager::Get()->GetAction(CNotavia4Doc::kCmdChangeVoice);
                ASSERT_NE(command, nullptr);
                EXPECT_TRUE(command->isEnabled());
                command->trigger();
            } else {
                doc->OnChangeVoice();
            }
            EXPECT_TRUE(answerer.AllAnswered());
            EXPECT_EQ(doc->GetScore()->GetVoices().GetCount(), c.voices) << c.ok;
            ASSERT_EQ(doc->GetUndoManager().GetUndoStackLength(), c.steps) << c.ok;
            if (c.steps > 0) {
                EXPECT_EQ(doc->GetUndoManager().GetLastOperation()->GetStringID(), 44091u);
            }
            EXPECT_EQ(tabs->GetCurrentTab(), static_cast<unsigned>(CBlueTabBar::Playback)) << c.ok;
        }
        // The one step on the stack is the one from the OK case, so a single Undo restores the
        // original voices.
        EXPECT_TRUE(doc->GetUndoManager().Undo());
        EXPECT_EQ(doc->GetScore()->GetVoices().GetCount(), voices);
    });
}

} // namespace instrument_templates_dialog_test
