// The associate dialog over a score's page list: the rows' texts, the image pages a file adds (a colour BMP file's
// too), pairing and clearing, what the caller reads back after OK, and the remembered Preview box.
#include "Source/ImageEditor/AssociateDlg.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TiffPages.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace associate_dlg_test {

using namespace nv;
using namespace nvtest;

// Drives the associate dialog through its real modal loop and checks both what it shows and what
// it leaves in the page list the caller keeps. A test fills dialog.m_imgList first, then RunDialog
// opens the dialog and hands the test's steps a Widgets view of its controls. The steps copy texts
// and flags into locals of the test, which are compared once DoModal has returned. The fixture
// supplies a three-page and a one-page TIFF file in a temporary folder and a settings scope in
// which the Preview box starts ticked.
struct Widgets {
    QDialog* dialog = nullptr;
    QTableWidget* table = nullptr;
    QListWidget* list = nullptr;
    QCheckBox* preview = nullptr;

    explicit Widgets(QWidget* widget) : dialog(qobject_cast<QDialog*>(widget)) {
        table = dialog->findChild<QTableWidget*>("tableWidget1");
        list = dialog->findChild<QListWidget*>("listWidget1");
        preview = dialog->findChild<QCheckBox*>("checkBox1");
    }
    // A cell without an item reads as an empty string, so the result has one text for each row and
    // a missing item looks the same as an empty one.
    QStringList Rows(int column) const {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }
    QStringList Entries() const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Gives -1 when nothing is selected. selectedRows counts a row only when all its columns are
    // selected, so a single selected cell would not do.
    int SelectedRow() const {
        const auto rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // click() emits the signal before it returns, so the steps can read the effect on the
    // following line. A disabled button ignores it.
    void Click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }
    void Ok() { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    void Cancel() { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); }
};

// Runs the dialog, handing its widgets to the test's steps; the dialog's result.
int RunDialog(CAssociateDlg& dialog, const std::function<void(Widgets&)>& steps) {
    // The handler has to be registered before DoModal, which does not return until the dialog is
    // closed. The steps therefore end with Ok or Cancel.
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* widget) {
        Widgets w(widget);
        steps(w);
    });
    const int result = dialog.DoModal();
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    return result;
}

class AssociateDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        three = (dir.path() + "/x.tif").toStdString();
        one = (dir.path() + "/y.tif").toStdString();
        const TiffPage page = BitonalPage(120, 160, 10, 10, 60, 80);
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // files.
        ASSERT_TRUE(WriteTiff(three, {page, page, page}));
        ASSERT_TRUE(WriteTiff(one, {page}));
    }
    QTemporaryDir dir;
    std::string three, one;
    HiddenSettingsScope settings{{}, {{CAssociateDlg::kPreviewSetting, true}}};
};

TEST_F(AssociateDlgTest, RowsNameThePagesByPartWhenThereAreSeveral) {
    struct Case {
        int parts;
        QStringList rows;
    };
    // The same three list entries are used in both cases. With one part the pages count on to 3;
    // with two, the last entry is the first page of part 2.
    const Case cases[] = {
        {1, {"page 1", "page 2", "page 3"}},
        {2, {"part 1, page 1", "part 1, page 2", "part 2, page 1"}},
    };
    for (const Case& c : cases) {
        CAssociateDlg dialog(nullptr);
        // The arguments after the path are the page in the file, counted from 1, the file's page
        // count, then the part and the score page, both counted from 0.
        dialog.m_imgList.AddItem(three.c_str(), 2, 3, 0, 0);
        dialog.m_imgList.AddItem("", 0, 0, 0, 1);
        // For one part this is part 0, page 2, shown as "page 3"; for two parts it is part 1, page
        // 0, shown as "part 2, page 1".
        dialog.m_imgList.AddItem(one.c_str(), 1, 1, c.parts - 1, c.parts == 1 ? 2 : 0);
        dialog.m_nParts = c.parts;
        QStringList rows, images;
        // SelectedRow never gives -2, so the check fails if the steps did not run.
        int selected = -2;
        RunDialog(dialog, [&](Widgets& w) {
            rows = w.Rows(0);
            images = w.Rows(1);
            selected = w.SelectedRow();
            w.Cancel();
        });
        EXPECT_EQ(rows, c.rows);
        // The page number is added only for a file of several pages: y.tif has one and appears by
        // its name alone.
        EXPECT_EQ(images, QStringList({"x.tif, p. 2", "", "y.tif"}));
        EXPECT_EQ(selected, 0);
    }
}

TEST_F(AssociateDlgTest, LoadedFilesAddOneEntryAPageAndAssociatingMovesThemToTheRows) {
    CAssociateDlg dialog(nullptr);
    // The returned pointers are read after the dialog has closed, so the items must outlive the
    // modal loop.
    CImgItem* first = dialog.m_imgList.AddItem("", 0, 0, 0, 0);
    CImgItem* second = dialog.m_imgList.AddItem("", 0, 0, 0, 1);
    dialog.m_nParts = 1;
    QStringList entries, afterFirst, rowsAfter;
    int selectionAfterFirst = -2, rowAfterFirst = -2, selectionAfterLast = -2, rowAfterLast = -2;
    // Both flags start as the opposite of what is expected, so neither check can pass unless the
    // steps set it.
    bool previewAfterFirst = false, previewAfterLast = true;
    const int result = RunDialog(dialog, [&](Widgets& w) {
        // The return value is the number of pages added; a missing file and a null path both give
        // 0 and add no entry.
        EXPECT_EQ(dialog.AddToListBox(three.c_str()), 3);
        EXPECT_EQ(dialog.AddToListBox(one.c_str()), 1);
        EXPECT_EQ(dialog.AddToListBox((dir.path() + "/missing.tif").toUtf8().constData()), 0);
        EXPECT_EQ(dialog.AddToListBox(nullptr), 0);
        entries = w.Entries();
        // Page 2 of x.tif to the first score page.
        w.list->setCurrentRow(1);
        // The button pairs the current entry with the selected row, here entry 1 with row 0. The
        // entry leaves the list, "x.tif, p. 3" moves up to index 1 and becomes current, and the
        // selection steps on to row 1.
        w.Click("pushButton2");
        afterFirst = w.Entries();
        selectionAfterFirst = w.list->currentRow();
        rowAfterFirst = w.SelectedRow();
        previewAfterFirst = dialog.m_wndPreview.m_bHasBitmap;
        // The last entry to the last row: no entry and no row is selected afterwards.
        w.list->setCurrentRow(w.list->count() - 1);
        w.Click("pushButton2");
        // A list can keep a current row while nothing is selected, so the selection is asked
        // first.
        selectionAfterLast = w.list->selectionModel()->hasSelection() ? w.list->currentRow() : -1;
        rowAfterLast = w.SelectedRow();
        previewAfterLast = dialog.m_wndPreview.m_bHasBitmap;
        rowsAfter = w.Rows(1);
        w.Ok();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(entries, QStringList({"x.tif, p. 1", "x.tif, p. 2", "x.tif, p. 3", "y.tif"}));
    EXPECT_EQ(afterFirst, QStringList({"x.tif, p. 1", "x.tif, p. 3", "y.tif"}));
    EXPECT_EQ(selectionAfterFirst, 1);
    EXPECT_EQ(rowAfterFirst, 1);
    EXPECT_TRUE(previewAfterFirst);
    EXPECT_EQ(selectionAfterLast, -1);
    EXPECT_EQ(rowAfterLast, -1);
    EXPECT_FALSE(previewAfterLast);
    EXPECT_EQ(rowsAfter, QStringList({"x.tif, p. 2", "y.tif"}));
    // The caller's list carries the pairs, each with its own score page.
    EXPECT_EQ(first->m_strFile, three.c_str());
    // The file page counts from 1 and the score page from 0, so page 2 of x.tif belongs to score
    // page 0.
    EXPECT_EQ(first->m_nFilePage, 2);
    EXPECT_EQ(first->m_nFilePages, 3);
    EXPECT_EQ(first->m_nPage, 0);
    EXPECT_EQ(second->m_strFile, one.c_str());
    EXPECT_EQ(second->m_nFilePages, 1);
    EXPECT_EQ(second->m_nPage, 1);
}

// Load Image with a colour BMP file (24 bits a pixel) adds its page, which previews and pairs with a score page.
TEST_F(AssociateDlgTest, AColourBmpFileAddsItsPageAndIsAssociated) {
    ColourPicture picture;
    picture.width = 120;
    picture.height = 160;
    picture.paper[2] = 210;
    picture.ink[0] = 20;
    picture.ink[1] = 40;
    picture.ink[2] = 120;
    picture.x0 = 10, picture.y0 = 10, picture.x1 = 60, picture.y1 = 80;
    const std::vector<uint8_t> bytes = ColourBmp(picture, 24);
    const std::string bmp = (dir.path() + "/scan.bmp").toStdString();
    {
        // The inner block closes the file, which flushes it, before the dialog reads it.
        QFile file(QString::fromStdString(bmp));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    CAssociateDlg dialog(nullptr);
    CImgItem* row = dialog.m_imgList.AddItem("", 0, 0, 0, 0);
    dialog.m_nParts = 1;
    QStringList entries, images;
    bool previewed = false;
    const int result = RunDialog(dialog, [&](Widgets& w) {
        EXPECT_EQ(dialog.AddToListBox(bmp.c_str()), 1);
        entries = w.Entries();
        w.list->setCurrentRow(0);
        // Read before the click, because pairing takes the entry out of the list and can clear the
        // preview.
        previewed = dialog.m_wndPreview.m_bHasBitmap;
        w.Click("pushButton2");
        images = w.Rows(1);
        w.Ok();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(entries, QStringList({"scan.bmp"}));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(images, QStringList({"scan.bmp"}));
    EXPECT_EQ(row->m_strFile, bmp.c_str());
    EXPECT_EQ(row->m_nFilePage, 1);
    EXPECT_EQ(row->m_nFilePages, 1);
}

// ASSERT macros need a function returning void, and they leave only this helper: the calling test
// carries on after a failure.
void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// This constructor copies the bytes, so the result stays valid after a temporary vector is gone.
QByteArray BytesOf(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Load Image with indexed BMP files (4 and 8 bits, plain and run-length compressed) adds a page of each; the files
// that still give none are named in one message with the reason, after the pages of the others were added.
TEST_F(AssociateDlgTest, IndexedBmpFilesAddTheirPagesAndAFileThatGivesNoneIsNamedWithWhy) {
    ColourPicture picture;
    picture.width = 120;
    picture.height = 160;
    picture.paper[2] = 210;
    picture.ink[0] = 20;
    picture.ink[1] = 40;
    picture.ink[2] = 120;
    picture.x0 = 10, picture.y0 = 10, picture.x1 = 60, picture.y1 = 80;
    // The order matters: the first three give pages, and the last two are expected in the message
    // in this order.
    const QStringList names = {"index4.bmp", "index8.bmp", "rle8.bmp", "rgb16.bmp", "notes.txt"};
    WriteFileBytes(dir.filePath(names[0]), BytesOf(IndexedBmp(picture, 4, 16, 0)));
    WriteFileBytes(dir.filePath(names[1]), BytesOf(IndexedBmp(picture, 8, 256, 0)));
    WriteFileBytes(dir.filePath(names[2]), BytesOf(IndexedBmp(picture, 8, 256, 1)));
    // A 16-bit BMP file: its header and two rows of four pixels.
    QByteArray rgb16("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x04\0\0\0\x02\0\0\0\x01\0\x10\0", 30);
    // The 30 bytes above and these 24 make the 54 bytes of the two headers. The 16 that follow are
    // two rows of four pixels at two bytes each.
    rgb16.append(QByteArray(24, '\0'));
    rgb16.append(QByteArray(16, '\x7f'));
    WriteFileBytes(dir.filePath(names[3]), rgb16);
    WriteFileBytes(dir.filePath(names[4]), "Not a picture.");

    CAssociateDlg dialog(nullptr);
    dialog.m_imgList.AddItem("", 0, 0, 0, 0);
    dialog.m_nParts = 1;
    QStringList entries;
    ModalAnswerer answerer;
    // The answers are used in the order in which windows open: the associate dialog, the file
    // dialog, then the message box, which is why the box is Seen()[2].
    answerer
        .Handle([&](QWidget* widget) {
            // Load Image runs from the dialog's own loop, so that the answerer meets the windows it opens.
            QTimer::singleShot(0, widget, [&, widget] {
                Widgets w(widget);
                // This returns only after the file dialog and the message have been answered, so
                // the entries read next are complete.
                dialog.OnOther();
                entries = w.Entries();
                w.Ok();
            });
        })
        .Handle([&](QWidget* widget) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            files->setDirectory(dir.path());
            QStringList quoted;
            for (const QString& name : names)
                quoted << '"' + name + '"';
            // Several names go into the one field in quotes, separated by spaces. The field is
            // found by its object name inside Qt's own file dialog, so a native one would not have
            // it.
            files->findChild<QLineEdit*>("fileNameEdit")->setText(quoted.join(' '));
            // done is protected in QFileDialog but public in QDialog, hence the cast; the call is
            // virtual and still reaches the file dialog's version.
            static_cast<QDialog*>(files)->done(QDialog::Accepted);
        })
        .Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(entries, QStringList({"index4.bmp", "index8.bmp", "rle8.bmp"}));
    ASSERT_EQ(answerer.Seen().size(), 3u);
    const ModalAnswerer::Box& box = answerer.Seen()[2];
    EXPECT_EQ(box.text, "No page image could be read from these files:\n\n" + dir.filePath(names[3]) +
                            "\nThe BMP file has 16 bits a pixel. BMP files are read with 1, 4, 8, 24 or 32 bits a "
                            "pixel.\n\n" +
                            dir.filePath(names[4]) +
                            "\nIt is not a TIFF, BMP or PDF file that the program reads, or it is damaged.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    // Plain text keeps characters in a file name from being taken as markup.
    EXPECT_EQ(box.textFormat, Qt::PlainText);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(AssociateDlgTest, DisassociateClearsEveryRowButKeepsWhatTheCallerNeedsToWriteBack) {
    CAssociateDlg dialog(nullptr);
    CImgItem* had = dialog.m_imgList.AddItem(three.c_str(), 3, 3, 0, 0);
    CImgItem* never = dialog.m_imgList.AddItem("", 0, 0, 0, 1);
    // A page count of -1 marks a file that could not be read; clearing must leave it, so that the
    // caller can tell this row from one that was cleared on purpose.
    CImgItem* unreadable = dialog.m_imgList.AddItem("/gone/z.tif", 1, -1, 0, 2);
    dialog.m_nParts = 1;
    QStringList images;
    RunDialog(dialog, [&](Widgets& w) {
        w.Click("pushButton3");
        images = w.Rows(1);
        w.Ok();
    });
    EXPECT_EQ(images, QStringList({"", "", ""}));
    // Written back as cleared: a page count of 1 or more with an empty path.
    EXPECT_TRUE(had->m_strFile.IsEmpty());
    EXPECT_EQ(had->m_nFilePage, 0);
    EXPECT_EQ(had->m_nFilePages, 3);
    // Not written back: no image before, or a file that could not be read.
    EXPECT_EQ(never->m_nFilePages, 0);
    EXPECT_EQ(unreadable->m_nFilePages, -1);
}

TEST_F(AssociateDlgTest, ThePreviewBoxClearsThePreviewAndIsRememberedOnlyOnOk) {
    bool shownWhenOff = true, shownWhenOn = false;
    // Cancel has to come first. It leaves the setting on, so the box is ticked again in the second
    // pass; after OK the setting is off and that check would fail.
    for (bool ok : {false, true}) {
        CAssociateDlg dialog(nullptr);
        dialog.m_imgList.AddItem("", 0, 0, 0, 0);
        RunDialog(dialog, [&](Widgets& w) {
            EXPECT_TRUE(w.preview->isChecked());
            dialog.AddToListBox(three.c_str());
            w.list->setCurrentRow(0);
            shownWhenOn = dialog.m_wndPreview.m_bHasBitmap;
            w.preview->setChecked(false);
            // Moving to another entry would normally load its picture, so this shows that the
            // cleared box also holds for later selections.
            w.list->setCurrentRow(1);
            shownWhenOff = dialog.m_wndPreview.m_bHasBitmap;
            ok ? w.Ok() : w.Cancel();
        });
        // The box was unticked in both passes: Cancel keeps the stored true, OK stores false.
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_bool(CAssociateDlg::kPreviewSetting), !ok);
    }
    EXPECT_TRUE(shownWhenOn);
    EXPECT_FALSE(shownWhenOff);
}

} // namespace associate_dlg_test
