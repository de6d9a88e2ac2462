// The text styles dialog and its driver: names cut on a character boundary, a new name asked again when it is
// taken, deleted styles kept in the score's table with their texts on the default style, the library file written
// by "Save Style...", and OK as one undo step.
#include "Source/UI/Dialogs/TextStylesDlg.h"

#include "Source/Operations/Operation.h"
#include "Source/Score/ETextStyleLib.h"
#include "Source/Score/Score.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

namespace text_styles_dlg_test {

using namespace nv;

// Redirects the user data folder so that the style library is written to a temporary directory.
// m_dir comes first because m_env is initialized from its path.
class LibraryFolder {
public:
    LibraryFolder() { QDir().mkpath(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    nvtest::CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Copies a style and gives it another name. The whole name field is cleared first, so no bytes of
// a longer old name remain behind the new one's terminator; snprintf cuts a name that is too long
// and still terminates it.
tagETextStyle Named(const tagETextStyle& model, const char* name) {
    tagETextStyle style = model;
    std::memset(style.name, 0, sizeof style.name);
    std::snprintf(style.name, sizeof style.name, "%s", name);
    return style;
}

// Clicks a standard button of the box named "buttonBox"; the connected slots have run when this
// returns.
void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// Presses a button of the dialog from its own loop, then runs the rest.
void Later(QWidget* shown, const std::function<void()>& act) {
    // A zero timer fires on the next turn of the event loop, after the answerer's handler has
    // returned. The act opens further modal windows, which need handlers of their own while the
    // first dialog is still running. With shown as the context object, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, shown, act);
}

// The accents are 40 characters of two bytes, 80 in all. A cut at 63 would split the 32nd
// character, so 31 whole ones remain, which is 62 bytes. The name of exactly 63 bytes is kept
// whole.
TEST(TextStylesDlgTest, NamesAreCutToSixtyThreeBytesOnACharacterBoundary) {
    const std::string ascii(70, 'a');
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\xC3\xA9"; // two bytes each
    const struct {
        std::string name;
        size_t bytes;
    } cases[] = {{ascii, 63}, {std::string(63, 'b'), 63}, {accents, 62}, {"Lyric", 5}};
    for (const auto& c : cases) {
        const std::string cut = CTextStylesDlg::CutStyleName(CString(c.name.c_str())).GetString();
        EXPECT_EQ(cut.size(), c.bytes);
        EXPECT_EQ(c.name.compare(0, cut.size(), cut), 0);
        // Decoding replaces a broken sequence with a substitute character, so the bytes would
        // differ after the round trip if the cut had split a character.
        EXPECT_TRUE(QString::fromUtf8(cut.c_str()).toUtf8() == QByteArray(cut.c_str())) << "no split character";
    }
}

TEST(TextStylesDlgTest, ATakenNameIsAskedAgainAndTheNewStyleIsAppended) {
    nvtest::EnsureApplication();
    CETextStyleMgr styles;
    CTextStylesDlg dialog(&styles, "Sample", nullptr);
    QStringList asked;
    nvtest::ModalAnswerer answerer;
    // Handlers are used in the order in which the windows open: the styles dialog, the font
    // dialog, then the name dialog three times.
    answerer.Handle([&](QWidget* shown) {
        Later(shown, [&, shown] {
            shown->findChild<QPushButton*>("btnAddStyle")->click();
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    answerer.Handle([](QWidget* fonts) { static_cast<QDialog*>(fonts)->accept(); });
    // name is captured by value because the handlers run later, in DoModal, when the loop variable
    // is gone. The text asked is recorded before the new one is set, so it shows what the dialog
    // offered.
    for (const char* name : {"lyric", "", "Chorus"})
        answerer.Handle([&asked, name](QWidget* names) {
            auto* edit = names->findChild<QLineEdit*>("lineEdit");
            asked << edit->text();
            edit->setText(name);
            Press(names, QDialogButtonBox::Ok);
        });
    EXPECT_EQ(dialog.DoModal(), 1);
    // The first question starts empty. "lyric" is taken, so it is offered again; the empty name is
    // refused as well and comes back empty; "Chorus" ends the questions.
    EXPECT_EQ(asked, (QStringList{"", "lyric", ""})) << "the name typed before comes back";
    ASSERT_EQ(styles.GetSize(), CETextStyleMgr::kDefaultStyles + 1);
    EXPECT_STREQ(styles.GetAt(CETextStyleMgr::kDefaultStyles).name, "Chorus");
}

TEST(TextStylesDlgTest, DeletedStylesKeepTheirEntriesAndAddedOnesFollowTheScoresTable) {
    nvtest::EnsureApplication();
    CETextStyleMgr styles;
    // The standard styles fill positions 0 to 5, so the two added here land at 6 and 7.
    styles.Add(Named(styles.GetAt(0), "Six"));
    styles.Add(Named(styles.GetAt(0), "Seven"));
    CTextStylesDlg dialog(&styles, "Sample", nullptr);
    dialog.m_nCurrentStyle = 6;
    nvtest::ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        Later(shown, [&, shown] {
            auto* list = shown->findChild<QListWidget*>("listWidget");
            list->setCurrentRow(0);
            EXPECT_FALSE(shown->findChild<QPushButton*>("btnDeleteStyle")->isEnabled());
            // The button is disabled for a standard style, so the method is called directly to
            // reach its own refusal, which shows the first of the two message boxes.
            dialog.OnDeleteStyle(); // a standard style: refused
            EXPECT_EQ(list->count(), 8);
            list->setCurrentRow(6);
            shown->findChild<QPushButton*>("btnDeleteStyle")->click();
            EXPECT_EQ(list->count(), 7);
            EXPECT_EQ(list->currentRow(), 6) << "the row at the same index";
            EXPECT_EQ(dialog.m_nCurrentStyle, 6) << "Seven moved up in the working table";
            // The dialog edits a working table in which positions close up after a deletion, while
            // the score's table keeps them. CallerPosition translates: Seven is at 6 here and at 7
            // there.
            EXPECT_EQ(dialog.CallerPosition(6), 7) << "and is still at 7 in the score's table";
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    // One answer for the refusal and one for the confirmation. With the dialog itself, that makes
    // the three windows counted below.
    answerer.Answer(QMessageBox::Ok);
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(answerer.Seen().size(), 3u);
    EXPECT_EQ(answerer.Seen()[1].text, "You cannot delete standard 'Default' style!");
    EXPECT_TRUE(answerer.Seen()[2].text.startsWith("All texts associated with 'Six' style"));
    EXPECT_EQ(dialog.m_anDeleted, std::vector<int>{6});
    // Positions in the score's table must not move, because texts refer to styles by position. The
    // deletion is therefore only reported in m_anDeleted.
    ASSERT_EQ(styles.GetSize(), 8) << "the deleted style's entry stays";
    EXPECT_STREQ(styles.GetAt(6).name, "Six");
}

TEST(TextStylesDlgTest, SaveStyleWritesTheLibraryEvenWhenTheDialogIsCancelled) {
    nvtest::EnsureApplication();
    LibraryFolder folder;
    CETextStyleMgr styles;
    styles.Add(Named(styles.GetAt(0), "Chorus"));
    CTextStylesDlg dialog(&styles, "Sample", nullptr);
    dialog.m_nCurrentStyle = 6;
    nvtest::ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        Later(shown, [shown] {
            EXPECT_TRUE(shown->findChild<QPushButton*>("btnSaveStyle")->isEnabled());
            shown->findChild<QPushButton*>("btnSaveStyle")->click();
            Press(shown, QDialogButtonBox::Cancel);
        });
    });
    answerer.Answer(QMessageBox::Ok);
    // The result is Cancel, yet the library file is checked below: saving takes effect at the
    // click and does not wait for OK.
    EXPECT_EQ(dialog.DoModal(), 2);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_TRUE(answerer.Seen()[1].text.startsWith("Chorus has been successfully added"));
    const QByteArray file = nvtest::ReadAll(QString(CETextStyleLib::GetLibraryPath()));
    // Eight bytes of header and a single record, which starts with the style's name.
    ASSERT_EQ(file.size(), 8 + CETextStyleLib::kRecordSize);
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(file.left(8), QByteArray("STSL\0\0\0\1", 8));
    EXPECT_EQ(file.mid(8, 6), QByteArray("Chorus"));
}

TEST(TextStylesDlgTest, OkIsOneStepOfTheScoresStyles) {
    nvtest::EnsureApplication();
    nvtest::CAtomTestDocument doc;
    nvtest::BuildMusicScore(doc.m_score, 1, 2);
    // Read after the score is built, so it is also the position at which an appended style will
    // land.
    const int before = doc.m_score.GetTextStyles().GetSize();
    nvtest::ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        Later(shown, [shown] {
            shown->findChild<QPushButton*>("btnAddStyle")->click();
            Press(shown, QDialogButtonBox::Ok);
        });
    });
    answerer.Handle([](QWidget* fonts) { static_cast<QDialog*>(fonts)->accept(); });
    answerer.Handle([](QWidget* names) {
        names->findChild<QLineEdit*>("lineEdit")->setText("Verse");
        Press(names, QDialogButtonBox::Ok);
    });
    CTextStyleDlgInterface driver(&doc.m_score, &doc.m_operator);
    // The driver answers the position of the chosen style. The new one is appended, so that is the
    // old table size.
    EXPECT_EQ(driver.ProcessTextStyleDlg(0, false), before);
    ASSERT_EQ(doc.m_score.GetTextStyles().GetSize(), before + 1);
    // Adding the style and closing with OK leave one entry on the undo stack, and a single Undo
    // restores the table's size.
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44128u);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(doc.m_score.GetTextStyles().GetSize(), before);
}

} // namespace text_styles_dlg_test
