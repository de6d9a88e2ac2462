// The glossary of musical terms (the embedded file and its reader) and the expression dialog run as a user runs it.
#include "Source/UI/Dialogs/ExpressionDlg.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/UI/Dialogs/ExpressionList.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace expression_dlg_test {

using namespace nv;
using namespace nvtest;

// Gives the tests a std::string, which compares by content and prints readably on failure. The
// expected texts are UTF-8, even where the glossary file holds Latin-1.
std::string Utf8(const CString& text) {
    return std::string(static_cast<const char*>(text));
}

// The language is the section number stored with the entry. Repeated terms count each time, as
// nothing here looks at the text.
int CountOf(const CExpressionList& list, int language) {
    int count = 0;
    for (const auto& entry : list.Entries())
        count += entry.language == language ? 1 : 0;
    return count;
}

// Writes bytes to a file in a temporary folder and answers its path.
class GlossaryFile {
public:
    // Takes raw bytes, so a Latin-1 character reaches the disk unchanged. The QFile is local and
    // closes when the constructor ends, so the data is complete before a test loads the path.
    explicit GlossaryFile(const QByteArray& bytes) {
        QFile file(m_dir.filePath("glossary.mdt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CString Path() const { return CString(m_dir.filePath("glossary.mdt")); }

private:
    // Removes the folder when this object is destroyed, so the object has to live until the list
    // has been loaded.
    QTemporaryDir m_dir;
};

// ---- The embedded glossary

TEST(ExpressionListTest, TheEmbeddedGlossaryIsLatin1WithItsFourSections) {
    EnsureApplication();
    QFile file(CExpressionDlg::kGlossaryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file has 457 lines but gives 451 entries: six lines, such as section headers, add none.
    EXPECT_EQ(bytes.count('\n'), 457);
    EXPECT_TRUE(bytes.endsWith('\n'));
    // The literal is split because c is a hex digit: written in one piece, the escape would run on
    // into the next letter instead of ending after FC.
    EXPECT_TRUE(bytes.contains("zur\xFC"
                               "ckhaltend|"))
        << "the umlaut is one Latin-1 byte";
    EXPECT_FALSE(bytes.contains("\xC3\xBC")) << "no UTF-8 in the stored file";

    CExpressionList list;
    ASSERT_TRUE(list.Load(CExpressionDlg::kGlossaryPath));
    EXPECT_EQ(list.Entries().size(), 451u);
    // The four counts add up to 451, the size checked above, so no entry has a language outside
    // these sections.
    EXPECT_EQ(CountOf(list, CExpressionList::kItalian), 145);
    EXPECT_EQ(CountOf(list, CExpressionList::kGerman), 66);
    EXPECT_EQ(CountOf(list, CExpressionList::kFrench), 28);
    EXPECT_EQ(CountOf(list, CExpressionList::kEnglish), 212);

    // The term occurs twice in the English section and must be counted twice: repeated entries are
    // kept.
    int heldSustained = 0;
    for (const auto& entry : list.Entries()) {
        if (entry.language == CExpressionList::kEnglish) {
            EXPECT_TRUE(entry.definition.IsEmpty()) << Utf8(entry.term);
            EXPECT_NE(Utf8(entry.term), "new");
            EXPECT_NE(Utf8(entry.term), "or");
            heldSustained += Utf8(entry.term) == "held, sustained" ? 1 : 0;
        } else {
            // A line without a bar becomes a definition with an empty term, so this also shows
            // that the lines of the other three sections have text before a bar.
            EXPECT_FALSE(entry.term.IsEmpty());
        }
    }
    EXPECT_EQ(heldSustained, 2);
}

TEST(ExpressionListTest, LookUpsIgnoreCaseAndTakeTheFirstEntry) {
    EnsureApplication();
    CExpressionList list;
    ASSERT_TRUE(list.Load(CExpressionDlg::kGlossaryPath));
    // Unlisted and empty texts answer Italian with an empty description, and an English term has
    // an empty description too. Neither answer alone therefore tells whether a term is listed.
    const struct {
        const char* term;
        int language;
        const char* definition;
    } cases[] = {
        {"a capella", CExpressionList::kItalian, "for choral music without accompaniment"},
        {"DOLCE", CExpressionList::kItalian, "sweetly, softly"},
        {"ausdrucksvoll", CExpressionList::kGerman, "with expression"},
        {"Zurückhaltend", CExpressionList::kGerman, "holding back"},
        {"doux", CExpressionList::kFrench, "soft, light"},
        {"Animé", CExpressionList::kFrench, "animated, lively"},
        {"with spirit", CExpressionList::kEnglish, ""},
        // In the Italian section first, then the French one.
        {"come", CExpressionList::kItalian, "as, like"},
        {"no such term", CExpressionList::kItalian, ""},
        {"", CExpressionList::kItalian, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.FindLanguage(c.term), c.language) << c.term;
        EXPECT_EQ(Utf8(list.FindDescription(c.term)), c.definition) << c.term;
    }
}

// ---- The reader

TEST(ExpressionListTest, TheReaderSplitsTrimsSkipsAndSwitchesLanguages) {
    EnsureApplication();
    // Of these eleven lines three are headers and two are too short, which leaves six entries. An
    // unknown header is skipped without becoming an entry or changing the language.
    const QByteArray bytes = "  dolce|sweetly  \n"  // before any header: Italian
                             "ab|\n"                // three characters: skipped
                             "\t\n"                 //
                             "@GERMAN\n"            // headers ignore case
                             "m\xE4ssig|moderate\n" // Latin-1 becomes UTF-8
                             "@Latin\n"             // unknown: German goes on
                             "a|b|c\n"              // split at the first bar only
                             "no bar here\n"        // all definition
                             "@english\n"
                             "with spirit|\r\n"
                             "last line without end";
    GlossaryFile file(bytes);
    CExpressionList list;
    ASSERT_TRUE(list.Load(file.Path()));
    // The first column is the language number as text: 0 Italian, 1 German, 3 English. The empty
    // definition of "with spirit" shows that the carriage return is trimmed off as well.
    const std::vector<std::vector<std::string>> expected = {
        {"0", "dolce", "sweetly"}, {"1", "m\xC3\xA4ssig", "moderate"}, {"1", "a", "b|c"},
        {"1", "", "no bar here"},  {"3", "with spirit", ""},           {"3", "", "last line without end"},
    };
    // Turned into plain strings so that one comparison covers the number, order and content of the
    // entries and a failure prints them.
    std::vector<std::vector<std::string>> seen;
    for (const auto& entry : list.Entries())
        seen.push_back({std::to_string(entry.language), Utf8(entry.term), Utf8(entry.definition)});
    EXPECT_EQ(seen, expected);
}

TEST(ExpressionListTest, ReadingAppendsAndAMissingFileAddsNothing) {
    EnsureApplication();
    GlossaryFile file("@French\nvif|lively\n");
    CExpressionList list;
    ASSERT_TRUE(list.Load(file.Path()));
    // The second load of the same file adds its entry again; Load neither empties the list first
    // nor drops repeats.
    ASSERT_TRUE(list.Load(file.Path()));
    EXPECT_EQ(CountOf(list, CExpressionList::kFrench), 2);
    // A failed load answers false and leaves the two entries read so far in place.
    EXPECT_FALSE(list.Load("/nonexistent/folder/glossary.mdt"));
    EXPECT_EQ(list.Entries().size(), 2u);
}

TEST(ExpressionListTest, AnOverlongLineIsCutAtACharacterAndTheRestDropped) {
    EnsureApplication();
    // 1,022 bytes of term, then an a-umlaut whose two UTF-8 bytes would straddle the limit.
    QByteArray line = "t|" + QByteArray(1020, 'x') + "\xE4" + QByteArray(40, 'y');
    GlossaryFile file(line + "\nnext|entry\n");
    CExpressionList list;
    ASSERT_TRUE(list.Load(file.Path()));
    // Two entries, not three: the cut-off tail with its 40 y is dropped and does not come back as
    // a line of its own.
    ASSERT_EQ(list.Entries().size(), 2u);
    const auto& first = list.Entries().front();
    EXPECT_EQ(Utf8(first.term), "t");
    EXPECT_EQ(Utf8(first.definition), std::string(1020, 'x'));
    EXPECT_EQ(Utf8(list.Entries().back().term), "next");
}

// ---- The dialog

struct Shown {
    // These pointers belong to the shown dialog and are good only while it exists, so the checks
    // use them inside the modal handler.
    QComboBox* combo;
    QLabel* definition;
    // The index is the language number, so languages[kGerman] is the German button.
    std::vector<QRadioButton*> languages;

    explicit Shown(QWidget* dialog) {
        combo = dialog->findChild<QComboBox*>("combo1");
        definition = dialog->findChild<QLabel*>("definition");
        // The order of the names fixes that mapping: radio1 becomes index 0, Italian, and radio4
        // index 3, English.
        for (const char* name : {"radio1", "radio2", "radio3", "radio4"})
            languages.push_back(dialog->findChild<QRadioButton*>(name));
    }
    // Answers the language number of the checked button, or -1 if none is checked, which matches
    // no language.
    int Checked() const {
        for (size_t i = 0; i < languages.size(); ++i)
            if (languages[i]->isChecked())
                return static_cast<int>(i);
        return -1;
    }
    // Reads the rows of the list, not the edit field, whose text may be in no row.
    std::vector<QString> Terms() const {
        std::vector<QString> terms;
        for (int row = 0; row < combo->count(); ++row)
            terms.push_back(combo->itemText(row));
        return terms;
    }
};

void PressOk(QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Opens the dialog on text and hands the shown window to check; answers what DoModal answered.
int RunDialog(CExpressionDlg& dialog, const char* text, const std::function<void(QWidget*, Shown&)>& check) {
    // Set before DoModal, as the dialog opens on this text; after DoModal the same member holds
    // the text handed back.
    dialog.m_strExpression = text;
    ModalAnswerer answerer;
    // Runs inside DoModal, so check must close the dialog itself or RunDialog does not return.
    // Capturing check by reference is enough, since it outlives the modal loop.
    answerer.Handle([&check](QWidget* shown) {
        Shown controls(shown);
        check(shown, controls);
    });
    return static_cast<int>(dialog.DoModal());
}

TEST(ExpressionDlgTest, ATermInOtherCapitalsSelectsItsLanguageAndShowsItsDefinition) {
    EnsureApplication();
    // Starts from another language, so Italian below can come only from looking the term up.
    CExpressionDlg::m_nLanguage = CExpressionList::kEnglish;
    CExpressionDlg dialog;
    const int result = RunDialog(dialog, "Dolce", [](QWidget* shown, Shown& controls) {
        EXPECT_EQ(shown->windowTitle(), "Expression");
        EXPECT_EQ(controls.Checked(), CExpressionList::kItalian);
        EXPECT_EQ(controls.combo->currentText(), "Dolce");
        EXPECT_EQ(controls.definition->text(), "sweetly, softly");
        EXPECT_EQ(controls.combo->count(), 145);
        // As a user has it, the dialog is active with the edit field focused when OK is pressed.
        QApplication::setActiveWindow(shown);
        controls.combo->setFocus();
        PressOk(shown);
    });
    EXPECT_EQ(result, IDOK);
    // The capital D stays: the lookup ignores case but does not replace the user's spelling with
    // the listed one.
    EXPECT_EQ(Utf8(dialog.m_strExpression), "Dolce");
}

TEST(ExpressionDlgTest, FreeTextSelectsItalianWithNoDefinitionAndComesBackAsTyped) {
    EnsureApplication();
    CExpressionDlg::m_nLanguage = CExpressionList::kFrench;
    CExpressionDlg dialog;
    RunDialog(dialog, "like a bird", [](QWidget* shown, Shown& controls) {
        EXPECT_EQ(controls.Checked(), CExpressionList::kItalian);
        EXPECT_EQ(controls.definition->text(), "");
        // Changed after the dialog has opened; OK must hand back this text although no list row
        // matches it.
        controls.combo->lineEdit()->setText("very freely, like a bird");
        PressOk(shown);
    });
    EXPECT_EQ(Utf8(dialog.m_strExpression), "very freely, like a bird");
    // OK stores the language that was showing, so the French set before the dialog is overwritten.
    EXPECT_EQ(CExpressionDlg::m_nLanguage, CExpressionList::kItalian);
}

TEST(ExpressionDlgTest, EachLanguageButtonListsItsTermsAndKeepsTheTypedText) {
    EnsureApplication();
    CExpressionDlg dialog;
    RunDialog(dialog, "agitato", [](QWidget* shown, Shown& controls) {
        controls.languages[CExpressionList::kEnglish]->click();
        EXPECT_EQ(controls.combo->count(), 212);
        EXPECT_EQ(controls.combo->currentText(), "agitato") << "the typed text stays";
        // Samples rows 0, 7, 14 and so on up to 210. Choosing an English term must leave the
        // definition empty, as that section has none.
        for (int row = 0; row < controls.combo->count(); row += 7) {
            controls.combo->setCurrentIndex(row);
            EXPECT_EQ(controls.definition->text(), "") << controls.combo->currentText().toStdString();
        }

        controls.languages[CExpressionList::kGerman]->click();
        // The new section replaces the rows of the old one: 66 rows, not 212 and 66 together.
        EXPECT_EQ(controls.combo->count(), 66);
        const auto terms = controls.Terms();
        // Checked before the selection below, because findText answers -1 for a missing term and
        // setCurrentIndex(-1) would simply clear the choice.
        EXPECT_NE(std::find(terms.begin(), terms.end(), QString::fromUtf8("zurückhaltend")), terms.end());
        controls.combo->setCurrentIndex(controls.combo->findText(QString::fromUtf8("zurückhaltend")));
        EXPECT_EQ(controls.combo->currentText(), QString::fromUtf8("zurückhaltend"));
        EXPECT_EQ(controls.definition->text(), "holding back");

        controls.languages[CExpressionList::kFrench]->click();
        EXPECT_EQ(controls.combo->count(), 28);
        PressOk(shown);
    });
    // The group is exchanged as one index, so every language can be chosen and is kept.
    EXPECT_EQ(CExpressionDlg::m_nLanguage, CExpressionList::kFrench);
    // The German term survives the change to French: switching the list does not touch the edit
    // field.
    EXPECT_EQ(Utf8(dialog.m_strExpression), "zurückhaltend");
}

TEST(ExpressionDlgTest, TheLastLanguageIsPreselectedOnlyForAnEmptyText) {
    EnsureApplication();
    // For an empty text the language shown equals the one set before. For the others it comes from
    // the term: "come" opens Italian although French was last, and "unlisted" falls back to
    // Italian.
    const struct {
        const char* text;
        int before;
        int shown;
    } cases[] = {
        {"", CExpressionList::kGerman, CExpressionList::kGerman},
        {"", CExpressionList::kEnglish, CExpressionList::kEnglish},
        {"doux", CExpressionList::kGerman, CExpressionList::kFrench},
        {"come", CExpressionList::kFrench, CExpressionList::kItalian},
        {"mournfully", CExpressionList::kItalian, CExpressionList::kEnglish},
        {"unlisted", CExpressionList::kGerman, CExpressionList::kItalian},
    };
    // Indexed by language number, so the order must stay Italian, German, French, English.
    const int counts[] = {145, 66, 28, 212};
    for (const auto& c : cases) {
        // The language is a static member that outlives a dialog, so each case sets it before its
        // dialog is made.
        CExpressionDlg::m_nLanguage = c.before;
        CExpressionDlg dialog;
        const int result = RunDialog(dialog, c.text, [&c, &counts](QWidget* shown, Shown& controls) {
            EXPECT_EQ(controls.Checked(), c.shown) << c.text;
            EXPECT_EQ(controls.combo->count(), counts[c.shown]) << c.text;
            EXPECT_EQ(controls.combo->currentText().toStdString(), c.text);
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(result, IDCANCEL) << c.text;
        EXPECT_EQ(Utf8(dialog.m_strExpression), c.text) << "Cancel hands the text back unchanged";
    }
}

} // namespace expression_dlg_test
