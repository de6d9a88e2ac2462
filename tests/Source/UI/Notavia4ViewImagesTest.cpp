// The score view's page-image commands: pages paired in the associate dialog are written into the score after OK
// and nothing changes after Cancel; Image Information is offered and shown for a page that has an image.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Themes/DarkTheme.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TiffPages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace notavia4_view_images_test {

using namespace nv;
using namespace nvtest;

class CImageInfoCmdUI : public CCmdUI {
public:
    CImageInfoCmdUI() { m_nID = CNotavia4View::kImageInfoCommand; }
    void Enable(bool on) override {
        m_bEnabled = on;
        m_bTold = true;
    }
    bool m_bEnabled = false;
    bool m_bTold = false;
};

// The file and page (from 1) of the first part's page, or "" and 0.
std::pair<std::string, int> PageImage(CScore& score, int page) {
    CString file;
    int inFile = -1;
    if (!score.GetPart(0)->GetImageData(page, file, inFile))
        return {"", 0};
    return {std::string(file), inFile + 1};
}

class Notavia4ViewImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiff = (dir.path() + "/x.tif").toStdString();
        const TiffPage page = BitonalPage(248, 350, 20, 20, 200, 300);
        ASSERT_TRUE(WriteTiff(tiff, {page, page, page}));
    }
    QTemporaryDir dir;
    std::string tiff;
    HiddenSettingsScope settings{{{193, 0}}, {{96, true}}};
};

void PairInDialog(QDialog* dialog, int pairs, QDialogButtonBox::StandardButton end, QStringList* rows);

// In the dialog: loads the file through Load Image, pairs its first pages with the first score pages, ends the
// dialog with the button.
std::function<void(QWidget*)> PairPages(int pairs, QDialogButtonBox::StandardButton end, QStringList* rows) {
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The file dialog runs from the dialog's own loop, where the answerer sees it.
        QTimer::singleShot(0, dialog, [=] { PairInDialog(dialog, pairs, end, rows); });
    };
}

void PairInDialog(QDialog* dialog, int pairs, QDialogButtonBox::StandardButton end, QStringList* rows) {
    {
        dialog->findChild<QPushButton*>("pushButton1")->click();
        auto* list = dialog->findChild<QListWidget*>("listWidget1");
        for (int i = 0; i < pairs; ++i) {
            list->setCurrentRow(0);
            dialog->findChild<QPushButton*>("pushButton2")->click();
        }
        auto* table = dialog->findChild<QTableWidget*>("tableWidget1");
        for (int row = 0; rows && row < table->rowCount(); ++row)
            *rows << table->item(row, 1)->text();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(end)->click();
    }
}

TEST_F(Notavia4ViewImagesTest, OkWritesThePairsIntoTheScoreAndCancelChangesNothing) {
    ScoreViewWindow w(12, 48);
    CScore& score = w.doc.m_score;
    ASSERT_GE(score.GetPart(0)->GetNumberOfPages(), 2);
    {
        ModalAnswerer answerer;
        answerer.Handle(PairPages(2, QDialogButtonBox::Cancel, nullptr));
        answerer.Handle(AcceptFileDialog(QString::fromStdString(tiff)));
        w.Score()->OnImageAssociate();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    }
    EXPECT_EQ(PageImage(score, 0).second, 0);
    EXPECT_FALSE(w.doc.IsModified());

    QStringList rows;
    {
        ModalAnswerer answerer;
        answerer.Handle(PairPages(2, QDialogButtonBox::Ok, &rows));
        answerer.Handle(AcceptFileDialog(QString::fromStdString(tiff)));
        w.Score()->OnImageAssociate();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    }
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], "x.tif, p. 1");
    EXPECT_EQ(rows[1], "x.tif, p. 2");
    EXPECT_EQ(PageImage(score, 0), std::make_pair(tiff, 1));
    EXPECT_EQ(PageImage(score, 1), std::make_pair(tiff, 2));
    EXPECT_TRUE(w.doc.IsModified());
}

TEST_F(Notavia4ViewImagesTest, DisassociateThenOkClearsThePagesThatHadAnImage) {
    ScoreViewWindow w(12, 48);
    CScore& score = w.doc.m_score;
    score.AssociateImage(0, 0, tiff.c_str(), 3);
    score.AssociateImage(0, 1, (dir.path() + "/gone.tif").toUtf8().constData(), 1);
    ModalAnswerer answerer;
    answerer.Handle([](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("pushButton3")->click();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    w.Score()->OnImageAssociate();
    EXPECT_EQ(PageImage(score, 0).second, 0);
    // The page whose file could not be read keeps its association: its row had no image to clear.
    EXPECT_EQ(PageImage(score, 1).first, (dir.path() + "/gone.tif").toStdString());
}

TEST_F(Notavia4ViewImagesTest, ImageInformationIsOfferedAndShownForAPageWithAnImage) {
    ScoreViewWindow w(12, 48);
    CImageInfoCmdUI before;
    w.Score()->OnUpdateImageInfo(&before);
    EXPECT_TRUE(before.m_bTold);
    EXPECT_FALSE(before.m_bEnabled);
    w.doc.m_score.AssociateImage(0, 0, tiff.c_str(), 2);
    CImageInfoCmdUI after;
    w.Score()->OnUpdateImageInfo(&after);
    EXPECT_TRUE(after.m_bEnabled);

    QString title, page, width;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        title = dialog->findChild<QLabel*>("labelTitle")->text();
        page = dialog->findChild<QLabel*>("labelPage")->text();
        width = dialog->findChild<QLabel*>("labelWidth")->text();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    w.Score()->OnImageInfo();
    EXPECT_EQ(title, "x");
    EXPECT_EQ(page, "2");
    EXPECT_EQ(width, "248");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// Paging through a long score at 800 %: the zoomed page images held stay those of the pages in view and their
// neighbours, one bit a pixel, instead of growing by a page of 32-bit pixels with every page seen.
TEST_F(Notavia4ViewImagesTest, PagingAtEightHundredPercentHoldsTheZoomedImagesOfAFewPagesOnly) {
    ScoreViewWindow w(4, 100);
    CScore& score = w.doc.m_score;
    const int pages = score.GetPart(0)->GetNumberOfPages();
    ASSERT_GE(pages, 6) << pages;
    // A small scan at a resolution below 200 dpi is fitted to its page: every zoomed image is page-sized.
    TiffPage small = BitonalPage(85, 110, 0, 0, 40, 50);
    small.xres = small.yres = 10;
    const std::string scan = (dir.path() + "/small.tif").toStdString();
    ASSERT_TRUE(WriteTiff(scan, {small}));
    for (int page = 0; page < pages; ++page)
        score.AssociateImage(0, page, scan.c_str(), 1);
    CNotavia4View* pane = w.Images();
    pane->Zoom(800, nullptr, nullptr);
    pane->OnUpdate(nullptr, CNotavia4View::kHintImages, nullptr);
    CScoreContext* context = pane->GetContext();
    ASSERT_NE(context, nullptr);
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    long long most = 0;
    long long pageBits = 0;
    int inked = 0;
    for (int page = 0; page < pages; ++page) {
        context->CheckLayout();
        const CRect frame = context->GetDC().GetPageWithoutShadowRect(page);
        pageBits = static_cast<long long>(frame.Width()) * frame.Height();
        // The view over the page's top left corner, where the scan's black rectangle lies.
        CRect clip(frame.left, frame.top, frame.left + target.width(), frame.top + target.height());
        target.fill(Qt::red);
        {
            CDC dc(pane, new QPainter(&target), nullptr);
            dc.SetViewportOrg(-clip.left, -clip.top);
            context->DrawImages(&dc, clip);
        }
        inked += qGray(target.pixel(300, 250)) < 64;
        most = std::max(most, context->GetZoomedImagesBytes());
    }
    EXPECT_EQ(inked, pages);
    ASSERT_GT(pageBits, 1000000);
    // The page in view and one neighbour on each side, at one bit a pixel; 32-bit pixels would be 32 times as much.
    EXPECT_LE(most, 3 * pageBits / 8 + 3 * 4096);
}

// The associate dialog's empty preview takes the theme's colour, as every other pane does: dark in the dark theme.
TEST_F(Notavia4ViewImagesTest, TheEmptyPreviewOfTheAssociateDialogIsFilledInTheThemesColour) {
    ScoreViewWindow w(2, 8);
    CDarkTheme dark;
    SetSysColorSource([&dark](int index) { return dark.GetSystemColor(index); });
    QRgb fill = 0;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        auto* frame = dialog->findChild<QWidget*>("previewFrame");
        ASSERT_NE(frame, nullptr);
        const QImage shot = frame->grab().toImage();
        fill = shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    w.Score()->OnImageAssociate();
    SetSysColorSource(nullptr);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    EXPECT_EQ(fill, dark.GetPaletteColor(CTheme::Window).rgb() & 0xFFFFFF);
    EXPECT_LT(qGray(fill), 100);
}

} // namespace notavia4_view_images_test
