// The document page setup dialog as the user works it: the layout types offered with and without recognised
// pages, the separator, the paper and orientation filtering the layouts, which layouts can be edited and removed,
// adding through the template editor, removing duplicates, the all-parts check box, the end codes, and the
// unshown centring of recognised pages.
#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"

#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace dialog_document_page_setup_test {

using namespace nv;

// Each test has a user directory of its own, so that the layout file one writes never reaches another.
class PageSetupDialogTest : public ::testing::Test {
protected:
    // The data home is switched before any dialog or Path() call, so both resolve the layout file
    // inside this test's own temporary directory. The value found is kept for TearDown, because
    // the environment belongs to the whole process.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    // Whether the dialog saved is judged by this file alone: the tests ask whether it exists,
    // compare its bytes or load it again.
    static QString Path() { return CDialogDocumentPageSetup::CreateFullFileName(true).GetString(); }

    // The directory and what was written into it go with the fixture object, which happens after
    // TearDown has pointed the data home elsewhere.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// Returns null when the window has no combo of that name. Entries and Choose allow for that;
// callers that use the pointer directly rely on the combo being there.
QComboBox* Combo(QWidget* w, const char* name) {
    return w->findChild<QComboBox*>(name);
}

// A null combo gives an empty list, so a comparison with the expected entries fails instead of
// crashing inside the handler.
QStringList Entries(QComboBox* combo) {
    QStringList entries;
    for (int i = 0; combo && i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

QStringList Rows(QWidget* w) {
    QStringList rows;
    auto* list = w->findChild<QListWidget*>("listWidget");
    for (int i = 0; list && i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Selects by exact text, so a renamed or filtered-out entry fails here. The assertions leave only
// this function; the handler that called it goes on. Setting the index signals the change at once,
// so the dialog has reacted by the time the next line reads a widget.
void Choose(QWidget* w, const char* combo, const QString& text) {
    QComboBox* box = Combo(w, combo);
    ASSERT_NE(box, nullptr) << combo;
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// The click is handled before this returns. The button has to exist in the box, as nothing here
// checks for null.
void Press(QWidget* w, QDialogButtonBox::StandardButton button) {
    w->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// False for a missing child as well. A widget also counts as disabled when one of its parents is.
bool Enabled(QWidget* w, const char* name) {
    QWidget* child = w->findChild<QWidget*>(name);
    return child && child->isEnabled();
}

// Asks whether the child itself was hidden. isVisible would also require every ancestor to be on
// screen.
bool Shown(QWidget* w, const char* name) {
    QWidget* child = w->findChild<QWidget*>(name);
    return child && !child->isHidden();
}

// A manager that holds recognised page templates, laid out from them.
CPageInfoManager RecognisedPages(int width, int height, int orientation) {
    CPageInfoManager manager;
    CPageInfo page;
    page.m_nWidth = width;
    page.m_nHeight = height;
    page.m_nOrientation = orientation;
    manager.AppendRecognizedPageInfo(page);
    // Type 0 is the layout listed as "From Recognition". A test that wants recognised pages under
    // another layout changes the type afterwards.
    manager.SetLayoutType(0);
    return manager;
}

// Types 0 and 5 both need recognised pages, so the list lacks them here and the dialog falls back
// to "Loose Leaf", stored as type 1.
TEST_F(PageSetupDialogTest, WithoutRecognisedPagesOnlyTheLooseLeafAndFacingLayoutsAreOffered) {
    for (int stored : {0, 5}) {
        CDialogDocumentPageSetup dialog(nullptr);
        dialog.m_PageInfoManager.SetLayoutType(stored);
        // Copied before the dialog runs, since OK writes the choices back into the same manager.
        const CPageInfoManager before = dialog.m_PageInfoManager;
        nvtest::ModalAnswerer answerer;
        QStringList layouts;
        QString selected;
        // DoModal blocks until the window closes, so the handler is registered first. It records
        // what it sees in outer variables, and most checks follow once the dialog is gone.
        answerer.Handle([&](QWidget* w) {
            layouts = Entries(Combo(w, "comboBoxMargins"));
            selected = Combo(w, "comboBoxMargins")->currentText();
            Press(w, QDialogButtonBox::Ok);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << stored;
        EXPECT_EQ(layouts,
                  (QStringList{"Loose Leaf", "Loose Leaf with Header Page", "Facing", "Facing with Header Page"}));
        EXPECT_EQ(selected, "Loose Leaf") << stored;
        EXPECT_EQ(dialog.m_PageInfoManager.GetLayoutType(), 1) << "a type the list lacks is stored as loose leaf";
        // Loose leaf takes the main page from its combo: the built-in centred page of the paper chosen.
        EXPECT_EQ(dialog.m_PageInfoManager.GetPageAtPosition(0), before.GetPageAtPosition(0));
        EXPECT_TRUE(QFile::exists(Path())) << "OK writes the layout list";
    }
}

TEST_F(PageSetupDialogTest, RecognisedPagesOfferEveryLayoutAndTheSeparatorCannotStaySelected) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager = RecognisedPages(80000, 104000, 0);
    // Starting from type 1 gives the separator check its meaning: had "From Recognition" been
    // selected from the start, falling back to the first entry would look the same as restoring
    // the old choice.
    dialog.m_PageInfoManager.SetLayoutType(1);
    const CPageInfoManager before = dialog.m_PageInfoManager;
    nvtest::ModalAnswerer answerer;
    QStringList layouts, papers, centredPapers;
    QString afterSeparator;
    QStringList rowsFromRecognition;
    // Each flag starts at the value its check rejects, so a handler that never ran cannot pass.
    bool anyPageComboFromRecognition = true, listEnabledFromRecognition = true, paperEnabledCentred = false;
    bool anyPageComboCentred = true;
    answerer.Handle([&](QWidget* w) {
        layouts = Entries(Combo(w, "comboBoxMargins"));
        // The separator is an ordinary entry as far as the combo goes and can be selected by
        // index; it is the dialog that moves the selection on.
        Choose(w, "comboBoxMargins", "----- Custom Layouts -----");
        afterSeparator = Combo(w, "comboBoxMargins")->currentText();
        papers = Entries(Combo(w, "comboBoxTypes"));
        rowsFromRecognition = Rows(w);
        listEnabledFromRecognition = Enabled(w, "listWidget");
        anyPageComboFromRecognition = Shown(w, "comboBoxFront") || Shown(w, "comboBoxCenter") ||
                                      Shown(w, "comboBoxLeft") || Shown(w, "comboBoxRight");
        // The paper list is empty under "From Recognition", so the layout has to change before a
        // paper can be chosen below.
        Choose(w, "comboBoxMargins", "Center on Page");
        centredPapers = Entries(Combo(w, "comboBoxTypes"));
        paperEnabledCentred = Enabled(w, "comboBoxTypes");
        anyPageComboCentred = Shown(w, "comboBoxFront") || Shown(w, "comboBoxCenter") || Shown(w, "comboBoxLeft") ||
                              Shown(w, "comboBoxRight");
        Choose(w, "comboBoxTypes", "Legal (8.5 x 14 in.)");
        Choose(w, "comboBoxOrientation", "Landscape");
        Press(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Seven entries are the three checked next plus the four loose-leaf and facing layouts offered
    // without recognition.
    EXPECT_EQ(layouts.size(), 7);
    EXPECT_EQ(layouts.mid(0, 3), (QStringList{"From Recognition", "Center on Page", "----- Custom Layouts -----"}));
    EXPECT_EQ(afterSeparator, "From Recognition") << "the separator gives way to the first entry";
    EXPECT_TRUE(papers.isEmpty()) << "recognised pages keep their own paper";
    EXPECT_TRUE(rowsFromRecognition.isEmpty());
    EXPECT_FALSE(listEnabledFromRecognition);
    EXPECT_FALSE(anyPageComboFromRecognition);
    EXPECT_EQ(centredPapers, (QStringList{"A4 (210 x 297 mm)", "Letter (8.5 x 11 in.)", "Legal (8.5 x 14 in.)"}))
        << "centring needs a paper of known size";
    EXPECT_TRUE(paperEnabledCentred);
    EXPECT_FALSE(anyPageComboCentred);
    // "Center on Page" is stored as type 5. The paper and orientation are kept beside it as fit
    // values, and the page templates are not rewritten.
    EXPECT_EQ(dialog.m_PageInfoManager.GetLayoutType(), 5);
    EXPECT_EQ(dialog.m_PageInfoManager.GetFitPaperKind(), CPageInfo::pkLegal);
    EXPECT_EQ(dialog.m_PageInfoManager.GetFitOrientation(), CPageInfo::orLandscape);
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(dialog.m_PageInfoManager.GetPageAtPosition(position), before.GetPageAtPosition(position))
            << "hidden page combos take nothing: position " << position;
}

// One open window is looked at three times, under A4 portrait, Letter portrait and Legal
// landscape. Each time the list has to hold just the four built-in layouts of that combination.
TEST_F(PageSetupDialogTest, ThePaperAndOrientationFilterTheLayoutsAndOnlyCustomOnesCanBeEditedOrRemoved) {
    CDialogDocumentPageSetup dialog(nullptr);
    // Sets the paper the dialog opens on, so the first look needs no choice made in the window.
    dialog.m_PageInfoManager.SetFitValues(CPageInfo::pkA4, CPageInfo::orPortrait);
    nvtest::ModalAnswerer answerer;
    // A snapshot of the window for one combination, kept because the widgets have moved on by the
    // time the checks run.
    struct Seen {
        QString paper;
        QStringList rows;
        QString main;
        std::vector<bool> editable; // per row: Edit and Remove both enabled
        QString title;
    };
    std::vector<Seen> seen;
    answerer.Handle([&](QWidget* w) {
        auto look = [&] {
            Seen s;
            s.paper = Combo(w, "comboBoxTypes")->currentText();
            s.rows = Rows(w);
            s.main = Combo(w, "comboBoxCenter")->currentText();
            s.title = w->findChild<QGroupBox*>("groupBoxAvailableLayouts")->title();
            auto* list = w->findChild<QListWidget*>("listWidget");
            for (int i = 0; i < list->count(); ++i) {
                // Edit and Remove follow the current row, so each row is made current before the
                // buttons are read. The last row stays current afterwards.
                list->setCurrentRow(i);
                s.editable.push_back(Enabled(w, "btnEdit") && Enabled(w, "btnRemove"));
            }
            seen.push_back(s);
        };
        look();
        Choose(w, "comboBoxTypes", "Letter (8.5 x 11 in.)");
        look();
        Choose(w, "comboBoxTypes", "Legal (8.5 x 14 in.)");
        // Paper and orientation change one after the other with no look between them, so Legal
        // portrait is passed through without being recorded.
        Choose(w, "comboBoxOrientation", "Landscape");
        look();
        Press(w, QDialogButtonBox::Cancel);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    // The user directory starts empty for each test, so a file here could only come from this
    // dialog.
    EXPECT_FALSE(QFile::exists(Path())) << "Cancel writes nothing";
    // Has to stop the test on a mismatch, as the loop below indexes three snapshots.
    ASSERT_EQ(seen.size(), 3u);
    const char* const papers[] = {"A4", "Letter", "Legal"};
    const char* const orientations[] = {"Portrait", "Portrait", "Landscape"};
    for (size_t i = 0; i < 3; ++i) {
        // For i = 2 this gives " (Legal, Landscape)", so the first expected row reads "Default
        // Header Page (Legal, Landscape)".
        const QString suffix = QString(" (%1, %2)").arg(papers[i], orientations[i]);
        EXPECT_EQ(seen[i].rows, (QStringList{"Default Header Page" + suffix, "Default Centered" + suffix,
                                             "Default Left" + suffix, "Default Right" + suffix}))
            << papers[i];
        EXPECT_EQ(seen[i].main, "Default Centered" + suffix) << "the main page takes the centred built-in";
        EXPECT_EQ(seen[i].editable, std::vector<bool>(4, false)) << "the built-ins stay as they are";
        EXPECT_TRUE(seen[i].title.startsWith(QString("Available ") + papers[i])) << seen[i].title.toStdString();
    }
}

// Add opens a second modal window from within the first. The test answers the editor, then checks
// the outer list, the manager's stored sizes and finally the file.
TEST_F(PageSetupDialogTest, AddRunsTheEditorAndSwitchesToThePaperOfTheNewLayout) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager.SetFitValues(CPageInfo::pkA4, CPageInfo::orPortrait);
    nvtest::ModalAnswerer answerer;
    QString editorName, editorPaper, paperAfter;
    QStringList rowsAfter;
    bool editable = false;
    // A window opened from inside a handler needs an answerer of its own: one timer does not run nested.
    const auto answerEditor = [&](QWidget* editor) {
        editorName = editor->findChild<QLineEdit*>("lineEditName")->text();
        editorPaper = Combo(editor, "comboBoxType")->currentText();
        // The paper kind is used directly as the combo index, which holds only while the editor
        // lists its papers in the order of the kinds.
        Combo(editor, "comboBoxType")->setCurrentIndex(CPageInfo::pkLegal);
        editor->findChild<QLineEdit*>("lineEditName")->setText("  Wide margins ");
        Press(editor, QDialogButtonBox::Ok);
    };
    answerer.Handle([&](QWidget* w) {
        // The inner answerer must exist before the click: btnAdd returns only when the editor has
        // closed, so nothing after that line could answer it.
        nvtest::ModalAnswerer inner;
        inner.Handle(answerEditor);
        w->findChild<QPushButton*>("btnAdd")->click();
        EXPECT_TRUE(inner.AllAnswered());
        paperAfter = Combo(w, "comboBoxTypes")->currentText();
        rowsAfter = Rows(w);
        // The four built-ins for Legal portrait fill rows 0 to 3, and the new layout follows them
        // in row 4.
        w->findChild<QListWidget*>("listWidget")->setCurrentRow(4);
        editable = Enabled(w, "btnEdit") && Enabled(w, "btnRemove");
        Press(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(editorName, "New Layout");
    EXPECT_EQ(editorPaper, "A4 (210 x 297 mm)") << "the new layout starts on the paper chosen";
    EXPECT_EQ(paperAfter, "Legal (8.5 x 14 in.)") << "the list follows the layout to its paper";
    ASSERT_EQ(rowsAfter.size(), 5);
    // Both leading spaces survive. The two spaces before the parenthesis are the one typed at the
    // end and the one that starts the suffix.
    EXPECT_EQ(rowsAfter[4], "  Wide margins  (Legal, Portrait)") << "the name as typed";
    EXPECT_TRUE(editable) << "a layout of the user's own";
    // The 24 built-ins, four for each of three papers in two orientations, plus the layout just
    // added at the end.
    ASSERT_EQ(dialog.m_PageLayouts.size(), 25u);
    const CPageInfo& added = dialog.m_PageLayouts.back();
    // Sizes are counted in 9144 units to the inch: 8.5 x 9144 = 77724 across and 14 x 9144 =
    // 128016 down, so the margin of 4572 is half an inch.
    EXPECT_EQ(added.m_nWidth, 77724);
    EXPECT_EQ(added.m_nHeight, 128016);
    EXPECT_EQ(added.m_nLeftMargin, 4572) << "a new template's half-inch margins";
    EXPECT_EQ(added.m_nPosition, CPageInfo::kNoPosition);

    // A fresh dialog reads the file back, and the whole lists are compared, so a field lost in
    // writing shows for any layout.
    CDialogDocumentPageSetup again(nullptr);
    again.Load();
    EXPECT_EQ(again.m_PageLayouts, dialog.m_PageLayouts) << "OK wrote the list with the new layout";
}

// Three layouts share one text, and two of them are equal in all fields. Removing by way of the
// third shows that the text picks the layout and equality decides what else goes.
TEST_F(PageSetupDialogTest, RemovingALayoutTakesEveryEqualCopyAndCancelKeepsTheFile) {
    CPageInfo custom;
    custom.SetValues(CPageInfo::pkA4, CPageInfo::orPortrait);
    custom.m_strName = "Twice";
    {
        CDialogDocumentPageSetup writer(nullptr);
        // The built-ins go in first, which puts the three custom layouts in rows 4, 5 and 6 of the
        // A4 portrait list.
        writer.CreateDefaultPageLayouts();
        writer.m_PageLayouts.push_back(custom);
        writer.m_PageLayouts.push_back(custom);
        CPageInfo otherMargins = custom;
        otherMargins.m_nTopMargin = 9144;
        writer.m_PageLayouts.push_back(otherMargins); // the same text, other margins: it stays
        ASSERT_TRUE(writer.Save());
    }
    // Read after the writer has saved and before the dialog opens, so the last check can compare
    // the bytes.
    const QByteArray before = nvtest::ReadAll(Path());
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager.SetFitValues(CPageInfo::pkA4, CPageInfo::orPortrait);
    nvtest::ModalAnswerer answerer;
    QStringList rowsBefore, rowsAfter;
    nvtest::ModalAnswerer::Box box;
    answerer.Handle([&](QWidget* w) {
        rowsBefore = Rows(w);
        w->findChild<QListWidget*>("listWidget")->setCurrentRow(6); // the third "Twice", whose margins differ
        nvtest::ModalAnswerer inner;
        // The confirmation box is a modal window of its own, opened by the click below, so its
        // answer is prepared first.
        inner.Answer(QMessageBox::Ok);
        w->findChild<QPushButton*>("btnRemove")->click();
        if (!inner.Seen().empty())
            box = inner.Seen().front();
        rowsAfter = Rows(w);
        Press(w, QDialogButtonBox::Cancel);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(rowsBefore.size(), 7);
    // Remove acts on the first layout with the entry's text and takes every copy equal to it in all fields.
    EXPECT_EQ(rowsAfter.size(), 5);
    // Rows 4 and 5 go and the selected row 6 stays: 7 rows become 5, and one of them still carries
    // the text.
    EXPECT_EQ(rowsAfter.count("Twice (A4, Portrait)"), 1);
    // 24 built-ins and three custom layouts, less the two equal copies, leave 25. The top margin
    // checked next tells which of the three remained.
    ASSERT_EQ(dialog.m_PageLayouts.size(), 25u);
    EXPECT_EQ(dialog.m_PageLayouts.back().m_nTopMargin, 9144);
    EXPECT_EQ(box.text, "Do you want to remove the Twice (A4, Portrait) template?");
    EXPECT_EQ(box.caption, "Document Page Setup");
    EXPECT_EQ(nvtest::ReadAll(Path()), before) << "the removal reaches the file only with OK";
}

// Each row opens the dialog once and ends it with one button. OK and Apply write the list;
// "btnFitToPage" ends with a code of its own and "btnFormatScore" with IDCANCEL, both without
// writing.
TEST_F(PageSetupDialogTest, TheAllPartsBoxShowsForSeveralPartsAndTheButtonsEndWithTheirCodes) {
    const struct {
        int parts;
        QDialogButtonBox::StandardButton button; // NoButton: the named push button
        const char* pushButton;
        bool tick;
        int result;
        int allParts;
        bool written;
    } cases[] = {
        {1, QDialogButtonBox::Ok, nullptr, false, IDOK, 0, true},
        {3, QDialogButtonBox::Ok, nullptr, true, IDOK, 1, true},
        {3, QDialogButtonBox::Apply, nullptr, true, CDialogDocumentPageSetup::kEndApply, 1, true},
        {2, QDialogButtonBox::NoButton, "btnFitToPage", false, CDialogDocumentPageSetup::kEndFitToPage, 0, false},
        {2, QDialogButtonBox::NoButton, "btnFormatScore", false, IDCANCEL, 0, false},
    };
    for (const auto& c : cases) {
        // The cases share one directory, so the file left by an earlier OK or Apply is deleted
        // before each run.
        QFile::remove(Path());
        CDialogDocumentPageSetup dialog(nullptr);
        dialog.m_nScoreParts = c.parts;
        nvtest::ModalAnswerer answerer;
        bool boxShown = false;
        answerer.Handle([&](QWidget* w) {
            auto* box = w->findChild<QCheckBox*>("checkBoxAllParts");
            boxShown = !box->isHidden();
            if (c.tick)
                box->setChecked(true);
            // A row names either a push button or a standard button. NoButton must not reach
            // Press, which would find no button to click.
            if (c.pushButton)
                w->findChild<QPushButton*>(c.pushButton)->click();
            else
                Press(w, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.parts << ' ' << c.result;
        // The box belongs to scores of several parts: it is hidden for 1 and shown for 2 and 3.
        EXPECT_EQ(boxShown, c.parts > 1) << c.parts;
        EXPECT_EQ(dialog.m_bAllParts, c.allParts) << c.result;
        EXPECT_EQ(QFile::exists(Path()), c.written) << "only OK and Apply write the list: " << c.result;
    }
}

// With no orientation set, the page's shape decides: 110000 x 80000 is wider than high and gives
// landscape, 80000 x 110000 gives portrait. An orientation already set wins, as in the third case,
// where a high page stays landscape.
TEST_F(PageSetupDialogTest, CentringRecognisedPagesRunsUnshownAndTakesTheFirstPagesShape) {
    const struct {
        CPageInfoManager manager;
        int result;
        // -1 stands in the refused cases, where the loop moves on before comparing it.
        int orientation;
    } cases[] = {
        {RecognisedPages(110000, 80000, CPageInfo::orNotSet), IDOK, CPageInfo::orLandscape},
        {RecognisedPages(80000, 110000, CPageInfo::orNotSet), IDOK, CPageInfo::orPortrait},
        {RecognisedPages(80000, 110000, CPageInfo::orLandscape), IDOK, CPageInfo::orLandscape},
        // Templates not laid out from recognition, or without recognised pages, are left alone.
        {[] {
             CPageInfoManager m = RecognisedPages(80000, 110000, CPageInfo::orPortrait);
             m.SetLayoutType(1);
             return m;
         }(),
         IDCANCEL, -1},
        {CPageInfoManager(), IDCANCEL, -1},
    };
    CScoreDialogs& dialogs = CScoreDialogs::Instance();
    for (const auto& c : cases) {
        nvtest::ModalAnswerer answerer;
        CPageSettingsChoice choice;
        // The choice carries the templates in and the result out. The table keeps its own copy to
        // compare with.
        choice.templates = c.manager;
        // IDOK means the templates were centred, IDCANCEL that they did not qualify. Neither
        // answer comes from a user.
        EXPECT_EQ(dialogs.AskPageSettings(true, 1, choice), c.result);
        EXPECT_TRUE(answerer.Seen().empty()) << "nothing is shown";
        if (c.result != IDOK) {
            // A refusal must hand the templates back exactly as they came.
            EXPECT_EQ(choice.templates, c.manager);
            continue;
        }
        EXPECT_EQ(choice.templates.GetLayoutType(), 5);
        EXPECT_EQ(choice.templates.GetFitOrientation(), c.orientation);
        // Centring changes the layout type from 0 to 5 and the fit values; the pages at the four
        // positions and the page list stay as recognised.
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(choice.templates.GetPageAtPosition(position), c.manager.GetPageAtPosition(position));
        EXPECT_EQ(choice.templates.GetPageList(), c.manager.GetPageList());
    }
}

} // namespace dialog_document_page_setup_test
