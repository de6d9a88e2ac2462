// The small dialogs of the application: custom colours, the colour chooser's opaque start, the missing-image
// question, the notice window with a bitmap, the user-guide dialog that has no form, and message-box texts shown
// as they stand.
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/DownloadManualDlg.h"
#include "Source/UI/Dialogs/ImageAssociateNotFoundDlg.h"
#include "Source/UI/Dialogs/NVColorDlg.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace small_dialogs_test {

using namespace nv;

// The table is the process's: the steps build on each other in this one test.
TEST(SmallDialogsTest, CustomColoursMatchFilledSlotsAndFillTheFirstEmptyOneThenSlotZero) {
    // MatchCustomColor returns 1 for a colour that a filled slot holds; otherwise it returns 0 and
    // stores the colour. 0xFFFFFFFF is the value of an empty slot, which is why storing it leaves
    // the slot as free as before and the next colour, 0x00000001, lands in slot 8.
    const struct {
        unsigned colour;
        int expected;
    } steps[] = {
        {0xF0F0F0, 1},   // slot 6 at the start
        {0x123456, 0},   // stored in slot 7
        {0x123456, 1},   // now there
        {0xFFFFFFFF, 0}, // an empty slot never matches, and storing it leaves slot 8 empty
        {0xFFFFFFFF, 0}, // so it never matches
        {0x00000001, 0}, // slot 8
        {0x00000001, 1},
    };
    for (const auto& step : steps)
        EXPECT_EQ(MatchCustomColor(step.colour), step.expected) << std::hex << step.colour;
    // Fill slots 9 to 15; the next new colour overwrites slot 0, whose tint is then gone.
    for (unsigned colour = 0x10; colour < 0x17; ++colour)
        EXPECT_EQ(MatchCustomColor(colour), 0);
    // Seven colours, 0x10 to 0x16, have filled slots 9 to 15. A hit stores nothing, so this
    // question leaves slot 0 alone until the next line overwrites it.
    EXPECT_EQ(MatchCustomColor(0xF0FFFF), 1) << "slot 0 still holds its tint";
    EXPECT_EQ(MatchCustomColor(0xABCDEF), 0);
    EXPECT_EQ(MatchCustomColor(0xABCDEF), 1);
    // A miss stores the colour it was asked about, so this question changes the table itself and
    // has to come after the one that finds 0xABCDEF.
    EXPECT_EQ(MatchCustomColor(0xF0FFFF), 0) << "slot 0 was overwritten";
}

TEST(SmallDialogsTest, TheColourChooserStartsOnTheOpaqueColour) {
    nvtest::EnsureApplication();
    // The top byte 0x80 would make the colour half transparent; the chooser drops it, starts at
    // alpha 255 and hands back the lower three bytes only.
    CNVColorDlg dialog(0x80336699u, 0, nullptr);
    EXPECT_EQ(dialog.currentColor().alpha(), 255);
    EXPECT_EQ(dialog.GetColor(), 0x336699u);
}

TEST(SmallDialogsTest, TheMissingImageQuestionIgnoresTheImageUnlessAnotherChoiceIsMade) {
    nvtest::EnsureApplication();
    const struct {
        const char* radio; // null: OK untouched
        int expected;
    } cases[] = {{nullptr, 2}, {"radioButtonSearch", 0}, {"radioButtonOpen", 1}, {"radioButtonIgnore", 2}};
    for (const auto& c : cases) {
        CImageAssociateNotFoundDlg dialog(nullptr);
        // The choice is readable before the dialog is shown, and 2, ignoring the image, is where
        // it starts; the untouched case then returns the same 2 through OK.
        EXPECT_EQ(dialog.GetSelectedOption(), 2);
        nvtest::ModalAnswerer answerer;
        QString title;
        answerer.Handle([&](QWidget* pDialog) {
            title = pDialog->windowTitle();
            if (c.radio)
                pDialog->findChild<QRadioButton*>(c.radio)->click();
            pDialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(title, "Associated Image File");
        EXPECT_EQ(dialog.GetSelectedOption(), c.expected) << (c.radio ? c.radio : "untouched");
    }
}

TEST(SmallDialogsTest, TheUserGuideDialogHasNoFormAndTheMissingGuideNoticeNamesTheManualFolder) {
    nvtest::EnsureApplication();
    nvtest::ModalAnswerer answerer;
    // Each message box takes one queued answer, and it has to be queued first, because the call
    // that opens the box blocks until it is answered.
    answerer.Answer(QMessageBox::Ok);
    CDownloadManualDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), 2);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "Not implemented yet. ");
    EXPECT_TRUE(dialog.m_strFolder.IsEmpty()) << "its set-up never ran";

    answerer.Answer(QMessageBox::Ok);
    CDownloadManualDlg::ShowWarning();
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text,
              QString("Manual not found in %1 directory.\nReturn to Help > Notavia Manual (PDF) "
                      "and select 'Download Using Notavia 64' and follow installation "
                      "directions.")
                  .arg(AppPaths::ManualsDir()));
    EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Information);
    EXPECT_EQ(QString(GetManualDirectory().GetString()), AppPaths::ManualsDir());
}

TEST(SmallDialogsTest, AMessageBoxShowsAFileNameAsItStandsNotAsMarkup) {
    nvtest::EnsureApplication();
    nvtest::ModalAnswerer answerer;
    // Starts at AutoText, the mode in which Qt would take the bold tags for markup, so the later
    // check passes only if the label was set to PlainText. text() gives the raw string in either
    // mode, so the format is what proves the point.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    answerer.Handle([&](QWidget* pBox) {
        auto* pLabel = pBox->findChild<QLabel*>("label2");
        format = pLabel->textFormat();
        shown = pLabel->text();
        pBox->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    int check = 0;
    ChxMessageBox("Open", "<b>Sonata</b>.enf could not be read", "", 0, &check);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, "<b>Sonata</b>.enf could not be read");
}

// The window's bitmap comes from the theme's icon map, which the started application sets up.
TEST(SmallDialogsDeathTest, TheNoticeWindowGrowsAroundItsBitmapAndClosingOnlyHidesIt) {
    // The whole body runs in a child, so the application started here leaves no state behind for
    // the other tests of this process.
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        constexpr unsigned kBitmap = 661; // the mini console's rewind picture
        CBtnBmpStatic probe;
        {
            // Nothing without a text or a bitmap.
            CCheckedWindow missingText;
            // The arguments begin with the IDs of the title, the text and the bitmap; 4 takes the
            // place of an ID that finds nothing. A null GetSafeHwnd then shows that no window was
            // made at all.
            missingText.DoCheckedWindow(64217, 4, kBitmap, 1);
            EXPECT_EQ(missingText.GetSafeHwnd(), nullptr);
            CCheckedWindow missingBitmap;
            missingBitmap.DoCheckedWindow(64217, 64218, 4, 1);
            EXPECT_EQ(missingBitmap.GetSafeHwnd(), nullptr);
        }
        CCheckedWindow window;
        window.DoCheckedWindow(64217, 64218, kBitmap, 1);
        QWidget* pWindow = window.GetSafeHwnd();
        ASSERT_NE(pWindow, nullptr);
        EXPECT_TRUE(pWindow->isVisible());
        EXPECT_EQ(pWindow->windowTitle(), "Notavia 64 User Guide");
        auto* pText = pWindow->findChild<QCheckBox*>("text");
        auto* pBitmap = pWindow->findChild<QLabel*>("bitmap");
        auto* pClose = pWindow->findChild<QPushButton*>("closeButton");
        ASSERT_NE(pText, nullptr);
        ASSERT_NE(pBitmap, nullptr);
        ASSERT_NE(pClose, nullptr);
        EXPECT_TRUE(pText->text().startsWith("Would you like to open"));
        const int w = window.m_wndBitmap.GetBitmapWidth();
        const int h = window.m_wndBitmap.GetBitmapHeight();
        ASSERT_GT(w, 0);
        EXPECT_EQ(pBitmap->geometry(), QRect(10, 10, w, h));
        // The form is laid out for a picture of 32 by 32, and the rest moves or grows by the
        // excess. With one of 48 by 40, dx is 16 and dy is 8: the button goes to (298, 60), the
        // text to (52, 18) with a width of 326, and the window to 388 by 94. The text's left edge
        // stays at 52 whatever the width.
        const int dx = w - 32;
        const int dy = h - 32;
        EXPECT_EQ(pClose->pos(), QPoint(282 + dx, 52 + dy));
        EXPECT_EQ(pText->geometry(), QRect(52, 10 + dy, 310 + dx, 32));
        EXPECT_EQ(pWindow->size(), QSize(372 + dx, 86 + dy));

        pText->setChecked(true);
        pClose->click();
        EXPECT_FALSE(pWindow->isVisible());
        EXPECT_EQ(window.m_nCheck, 1);
        EXPECT_EQ(window.GetSafeHwnd(), pWindow) << "hidden, not destroyed";
        window.ShowWindow(SW_SHOW);
        EXPECT_TRUE(pWindow->isVisible());
        // Closing only hides the window, so this call is what ends it, while the started
        // application still exists.
        window.DestroyWindow();
    });
}

} // namespace small_dialogs_test
