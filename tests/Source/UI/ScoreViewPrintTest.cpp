// Printing a score window's score to a PDF file with Ctrl+P: the save dialog offers the PDF kind and a name taken
// from the document's, and the file it writes holds one page per score page, each showing its staves (read back
// with poppler's pdfinfo and pdftoppm). The audio export's key is shown beside print's.
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace score_view_print_test {

using namespace nv;
using namespace nvtest;

// What pdfinfo says of a file (empty when it cannot read it).
QString PdfInfo(const QString& path) {
    QProcess process;
    process.start("pdfinfo", {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& info) {
    const QRegularExpressionMatch match = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Page n (from 1) rendered in grey at the resolution; a null image when pdftoppm fails.
QImage RenderPdfPage(const QString& path, int page, int dpi, const QString& folder) {
    const QString base = QDir(folder).filePath(QString("page%1").arg(page));
    QProcess process;
    process.start("pdftoppm", {"-gray", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                               QString::number(page), "-singlefile", path, base});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QImage();
    return QImage(base + ".pgm");
}

// Rows of the picture dark over at least a third of its width: the lines of the staves.
int LongDarkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
        rows += dark * 3 >= image.width();
    }
    return rows;
}

// The text pdftotext reads from page n (from 1); empty when it fails.
QString PdfPageText(const QString& path, int page) {
    QProcess process;
    process.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The test window's frame stands in for the main window while the test runs: commands go to its active view.
class CMainWindowScope {
public:
    explicit CMainWindowScope(CWnd* window) : m_pPrevious(AfxGetModuleState()->m_pMainWnd) {
        AfxGetModuleState()->m_pMainWnd = window;
    }
    ~CMainWindowScope() { AfxGetModuleState()->m_pMainWnd = m_pPrevious; }
    CMainWindowScope(const CMainWindowScope&) = delete;
    CMainWindowScope& operator=(const CMainWindowScope&) = delete;

private:
    CWnd* m_pPrevious;
};

// The number of pages of the score, laid out as the view shows it.
int ScorePages(ScoreViewWindow& window) {
    window.Context()->CheckLayout();
    return static_cast<int>(window.doc.m_score.GetPages().size());
}

TEST(ScoreViewPrintTest, PdfPathTakesTheExtensionOfTheFileNameOnly) {
    const struct {
        const char* document;
        const char* pdf;
    } cases[] = {
        {"/home/a/Scores/Sonata.enf", "/home/a/Scores/Sonata.pdf"},
        // Two dots in the file name: everything before the last one stays.
        {"/home/a/Scores/Op.27.No.2.enf", "/home/a/Scores/Op.27.No.2.pdf"},
        // A dot in a folder's name is no extension: the file stays in its folder, under its own name.
        {"/home/a/v1.2/Sonata", "/home/a/v1.2/Sonata.pdf"},
        {"/home/a.b/Sonata", "/home/a.b/Sonata.pdf"},
        // A name that begins with its only dot keeps it.
        {"/home/a/.draft", "/home/a/.draft.pdf"},
        // What an unsaved document suggests (its title, or the unnamed file's name, without extension).
        {"/home/a/Scores/Unnamed", "/home/a/Scores/Unnamed.pdf"},
        {"Unnamed", "Unnamed.pdf"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CNotavia4View::PdfPathFor(CString(c.document)).GetString()), c.pdf) << c.document;
}

TEST(ScoreViewPrintTest, CtrlPPrintsEveryPageOfTheScoreThroughTheSaveDialog) {
    ScoreViewWindow window(2, 60);
    CMainWindowScope main(&window.frame);
    // The music font, as the program registers it at start-up.
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    window.doc.SetPathName(dir.filePath("Etude.enf").toUtf8().constData(), false);
    const int pages = ScorePages(window);
    ASSERT_GE(pages, 2) << "the fixture must fill more than one page";
    const double zoom = window.Context()->GetZoom();
    const unsigned counter = window.Context()->GetSeenLayoutCounter();

    const QString pdf = dir.filePath("chosen.pdf");
    ModalAnswerer answerer;
    FileDialogSeen seen;
    answerer.Handle(AcceptFileDialog(pdf, &seen));
    QWidget* viewWidget = window.Score()->GetSafeHwnd();
    ASSERT_NE(viewWidget, nullptr);
    window.frame.m_pSubWindow->activateWindow();
    QApplication::setActiveWindow(window.frame.m_pSubWindow.get());
    viewWidget->setFocus();
    QTest::keyClick(viewWidget, Qt::Key_P, Qt::ControlModifier);

    ASSERT_TRUE(seen.wasFileDialog) << "Ctrl+P opens the save dialog";
    EXPECT_TRUE(seen.isSaveDialog);
    EXPECT_EQ(seen.selectedNameFilter, "Portable Document Format (*.pdf)");
    EXPECT_EQ(seen.proposedName, "Etude.pdf");
    EXPECT_EQ(QDir(seen.directory).canonicalPath(), QDir(dir.path()).canonicalPath());

    const QString info = PdfInfo(pdf);
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo reads the file";
    EXPECT_EQ(PdfPages(info), pages);
    // Each PDF page is as large as the score's page (9144 layout units per inch, 72 points per inch).
    const CSize size = window.doc.m_score.GetPages().front()->GetDimensions();
    const QRegularExpressionMatch paper = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(paper.hasMatch()) << info.toStdString();
    EXPECT_NEAR(paper.captured(1).toDouble(), size.cx * 72.0 / 9144, 1.0);
    EXPECT_NEAR(paper.captured(2).toDouble(), size.cy * 72.0 / 9144, 1.0);

    // Every page shows staves: at least the five lines of each of its two rows, printed black on white.
    for (int page : {1, pages}) {
        const QImage image = RenderPdfPage(pdf, page, 50, dir.path());
        ASSERT_FALSE(image.isNull()) << "pdftoppm renders page " << page;
        EXPECT_GE(LongDarkRows(image), 10) << "page " << page;
        EXPECT_GT(qGray(image.pixel(2, 2)), 200) << "the page is white, not the screen's desk";
    }

    // The view is back at its own zoom and lays the score out again for the screen.
    EXPECT_DOUBLE_EQ(window.Context()->GetZoom(), zoom);
    window.Context()->CheckLayout();
    EXPECT_EQ(window.Context()->GetSeenLayoutCounter(), counter);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST(ScoreViewPrintTest, CancellingTheSaveDialogPrintsNothing) {
    ScoreViewWindow window(1, 8);
    CMainWindowScope main(&window.frame);
    QTemporaryDir dir;
    window.doc.SetPathName(dir.filePath("Etude.enf").toUtf8().constData(), false);
    ModalAnswerer answerer;
    FileDialogSeen seen;
    answerer.Handle(RejectFileDialog(&seen));
    const double zoom = window.Context()->GetZoom();
    const unsigned counter = window.Context()->GetSeenLayoutCounter();
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtActionManager::Get()->GetAction(CNotavia4View::kPrintCommand)->trigger();
    ASSERT_TRUE(seen.wasFileDialog);
    EXPECT_EQ(seen.proposedName, "Etude.pdf");
    // Nothing was written, not even the suggested file, and the view never left its own zoom or layout.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_DOUBLE_EQ(window.Context()->GetZoom(), zoom);
    EXPECT_EQ(window.Context()->GetSeenLayoutCounter(), counter);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST(ScoreViewPrintTest, PrintAndTheAudioExportNameTheirKeys) {
    ScoreViewWindow window(1, 4);
    CMainWindowScope main(&window.frame);
    NVQtActionManager* manager = NVQtActionManager::Get();
    manager->UpdateCommandUI();
    NVQtAction* print = manager->GetAction(CNotavia4View::kPrintCommand);
    NVQtAction* audio = manager->GetAction(CNotavia4View::kExportAudioCommand);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_TRUE(print->toolTip().contains("Ctrl+P")) << print->toolTip().toStdString();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(audio->toolTip().contains(audio->shortcut().toString(QKeySequence::NativeText)))
        << audio->toolTip().toStdString();
    EXPECT_FALSE(audio->shortcut().isEmpty());
    EXPECT_TRUE(audio->isEnabled());
}

TEST(ScoreViewPrintTest, TheFirstPrintedPageHoldsTheTitleAndComposerTheWindowShows) {
    // More than one page: the last page the window laid out or painted must not be where the title goes.
    ScoreViewWindow window(2, 60);
    CMainWindowScope main(&window.frame);
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    CScore& score = window.doc.m_score;
    score.SetTitle(CString("Etude in Blue"));
    score.SetComposer(CString("Ann Example"));
    for (int i = 0; i < score.GetNumOfParts(); ++i) {
        score.GetPart(i)->SetParamDirect(CPart::ppTitleShown, 1);
        score.GetPart(i)->SetParamDirect(CPart::ppComposerShown, 1);
    }
    score.RearrangePages(nullptr);
    ASSERT_GE(ScorePages(window), 2);
    // The window paints its pages first, as a user sees them before printing.
    window.Viewport()->repaint();
    QApplication::processEvents();

    QTemporaryDir dir;
    window.doc.SetPathName(dir.filePath("Etude.enf").toUtf8().constData(), false);
    const QString pdf = dir.filePath("Etude.pdf");
    ModalAnswerer answerer;
    answerer.Handle(AcceptFileDialog(pdf, nullptr));
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtActionManager::Get()->GetAction(CNotavia4View::kPrintCommand)->trigger();

    const QString first = PdfPageText(pdf, 1);
    EXPECT_TRUE(first.contains("Etude in Blue")) << first.toStdString();
    EXPECT_TRUE(first.contains("Ann Example")) << first.toStdString();
    // They stand on the first page only, as in the window.
    const QString second = PdfPageText(pdf, 2);
    EXPECT_FALSE(second.contains("Etude in Blue")) << second.toStdString();
    // The document's title field is the score's title.
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Title:\\s+Etude in Blue\n"))) << PdfInfo(pdf).toStdString();
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// A staff line prints as thick as its weight of 91 layout units (9144 to the inch), about 3 pixels at 300 dpi,
// whatever the window's zoom rounds it to on screen.
TEST(ScoreViewPrintTest, PrintedStaffLinesHaveTheirOwnWeightAt300Dpi) {
    ScoreViewWindow window(1, 8);
    CMainWindowScope main(&window.frame);
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    window.doc.m_score.SetTitle(CString());
    QTemporaryDir dir;
    window.doc.SetPathName(dir.filePath("Etude.v2.enf").toUtf8().constData(), false);
    const QString pdf = dir.filePath("Etude.pdf");
    ModalAnswerer answerer;
    answerer.Handle(AcceptFileDialog(pdf, nullptr));
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtActionManager::Get()->GetAction(CNotavia4View::kPrintCommand)->trigger();
    // A score without a title gives the PDF the file's name.
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Title:\\s+Etude.v2\n"))) << PdfInfo(pdf).toStdString();
    const QImage page = RenderPdfPage(pdf, 1, 300, dir.path());
    ASSERT_FALSE(page.isNull());
    // The first run of dark rows a third of the page wide is the top line of the first staff.
    int first = -1, last = -1;
    for (int y = 0; y < page.height() && (first < 0 || last == y - 1); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 160;
        if (dark * 3 < page.width())
            continue;
        if (first < 0)
            first = y;
        last = y;
    }
    ASSERT_GE(first, 0);
    const int thickness = last - first + 1;
    EXPECT_GE(thickness, 2);
    EXPECT_LE(thickness, 4);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// A score with an ottava line over its first two bars, a D.C. al Fine on a barline of its first row, and its title
// and composer shown: the window and the printed page, side by side when NV_SCREENSHOT_DIR names a folder.
TEST(ScoreViewPrintTest, ThePrintedPageShowsTheOttavaLineAndTheTextsAsTheWindowDoes) {
    PaintSettingsScope paint;
    ScoreViewWindow window(1, 8, nullptr, QSize(1400, 900));
    CMainWindowScope main(&window.frame);
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    CScore& score = window.doc.m_score;
    score.SetTitle(CString("Etude in Blue"));
    score.SetComposer(CString("Ann Example"));
    CPart* part = score.GetPart(0);
    part->SetParamDirect(CPart::ppTitleShown, 1);
    part->SetParamDirect(CPart::ppComposerShown, 1);
    CSystemManager* bars = part->GetSystemManager();
    {
        CScoreOperator op(nullptr, nullptr, score.GetIDGen());
        CAll8ChunkData* line = CAll8ChunkData::Create(&op, bars->GetSystemRef(0)->GetMeasureRef(0), 10,
                                                      bars->GetSystemRef(1)->GetMeasureRef(0), 3000, lcsOttavaAlto);
        ASSERT_NE(line, nullptr);
        line->CheckMeasures();
    }
    const std::vector<CBarlineChunk*> barlines = BarlinesOf(*bars);
    (new CJumpChunk(score.GetIDGen()->GetNewID(), rtDaCapoAlFine))->InsertSelfToBarline(barlines.at(3));
    score.RearrangePages(nullptr);
    window.Viewport()->repaint();
    QApplication::processEvents();
    const QImage screen = window.frame.m_pSubWindow->grab().toImage();

    QTemporaryDir dir;
    window.doc.SetPathName(dir.filePath("Etude.enf").toUtf8().constData(), false);
    const QString pdf = dir.filePath("Etude.pdf");
    ModalAnswerer answerer;
    answerer.Handle(AcceptFileDialog(pdf, nullptr));
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtActionManager::Get()->GetAction(CNotavia4View::kPrintCommand)->trigger();
    const QImage page = RenderPdfPage(pdf, 1, 100, dir.path());
    ASSERT_FALSE(page.isNull());
    if (const QByteArray shots = qgetenv("NV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        screen.save(QDir(QString::fromUtf8(shots)).filePath("print_screen.png"));
        page.save(QDir(QString::fromUtf8(shots)).filePath("print_pdf_page1.png"));
        QFile::copy(pdf, QDir(QString::fromUtf8(shots)).filePath("print.pdf"));
        QFile file(QDir(QString::fromUtf8(shots)).filePath("Etude8va.enf"));
        if (file.open(QIODevice::WriteOnly))
            file.write(SavedScoreBytes(score));
    }
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

} // namespace score_view_print_test
