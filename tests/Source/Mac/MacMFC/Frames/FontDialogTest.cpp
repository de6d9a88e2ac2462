/*
 * Checks how the font dialog exchanges data with a caller's LOGFONTA and CHARFORMAT, and how an
 * inert property sheet answers. Each modal font case queues a zero-delay QTimer before DoModal, so
 * the callback runs inside the modal loop and ends it by accepting, rejecting or calling
 * ReEnterModalLoop. DoModal then returns 1 for an accept and 2 for a cancel, and the expectations
 * compare the caller's structure with what went in.
 */
#include "Source/Mac/MacMFC/CFontDialog.h"
#include "Source/Mac/MacMFC/PropertySheet.h"
#include "tests/support/QtApp.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace nv {
namespace {

// lfCharSet starts at 1 so that a later 0 proves the dialog wrote the structure back, while a 1
// proves it was left alone.
LOGFONTA ArialBold12() {
    LOGFONTA lf{};
    lf.lfHeight = 12;
    lf.lfWeight = 700;
    lf.lfCharSet = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

TEST(FontDialogTest, AcceptingWritesTheChosenFontBackAndCancellingLeavesIt) {
    nvtest::EnsureApplication();
    LOGFONTA lf = ArialBold12();
    {
        CFontDialog dialog(&lf);
        dialog.m_cf.rgbColors = 0x123456;
        EXPECT_EQ(dialog.m_cf.Flags & CFontDialog::CF_INITTOLOGFONTSTRUCT, CFontDialog::CF_INITTOLOGFONTSTRUCT);
        LOGFONTA shown{};
        // DoModal blocks, so the callback has to be queued first. The font is read before
        // accept(), which gives the later comparison its expected values.
        QTimer::singleShot(0, &dialog, [&dialog, &shown] {
            dialog.GetCurrentFont(&shown);
            dialog.accept();
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        // What the dialog showed is written back (face and weight as this machine's font database offers them).
        EXPECT_EQ(lf.lfWeight, shown.lfWeight);
        EXPECT_STREQ(lf.lfFaceName, shown.lfFaceName);
        EXPECT_NE(lf.lfFaceName[0], '\0');
        // Members Qt does not carry come back as 0.
        EXPECT_EQ(lf.lfCharSet, 0);
        EXPECT_EQ(dialog.m_cf.rgbColors, 0x123456u);
    }
    LOGFONTA untouched = ArialBold12();
    {
        CFontDialog dialog(&untouched);
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(untouched.lfCharSet, 1);
    }
    {
        // The application becoming active again closes a running font dialog as cancelled.
        CFontDialog dialog(&untouched);
        QTimer::singleShot(0, &dialog, [] { EXPECT_TRUE(CFontDialog::ReEnterModalLoop()); });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(CFontDialog::sm_fontDialog, nullptr);
    }
}

TEST(FontDialogTest, ACharacterFormatGivesOnlyItsColour) {
    nvtest::EnsureApplication();
    // The mask decides whether crTextColor counts: with 0x40000000 set, 0x00112233 reaches
    // rgbColors, and with a mask of 0 the colour is 0 although crTextColor holds the same value.
    struct Case {
        unsigned dwMask;
        unsigned nExpectedColour;
    };
    for (const Case& c : {Case{0x40000000u, 0x00112233u}, Case{0u, 0u}}) {
        SCOPED_TRACE(c.dwMask);
        CHARFORMAT format;
        format.dwMask = c.dwMask;
        format.crTextColor = 0x00112233u;
        // A height other than 0 is supplied so that lfHeight staying 0 shows the format's height
        // is not taken over.
        format.yHeight = 240;
        CFontDialog dialog(format);
        EXPECT_EQ(dialog.m_cf.rgbColors, c.nExpectedColour);
        // Hook and initialise-from-LOGFONT flags, but the LOGFONT is the dialog's own and stays empty.
        EXPECT_EQ(dialog.m_cf.Flags & 0x48u, 0x48u);
        EXPECT_EQ(dialog.m_cf.lpLogFont, &dialog.m_lf);
        EXPECT_EQ(dialog.FillInLogFont(format), 0u);
        EXPECT_EQ(dialog.m_lf.lfHeight, 0);
        EXPECT_EQ(dialog.InstallHandlersEx(), 0);
        EXPECT_EQ(dialog.CreateEventTarget(), 0);
    }
}

TEST(PropertySheetTest, ASheetShowsNothingAndHoldsNoPage) {
    nvtest::EnsureApplication();
    CPropertySheet sheet("Options");
    CPropertyPage page(100);
    sheet.AddPage(&page);
    EXPECT_EQ(sheet.DoModal(), 0);
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(sheet.GetPageIndex(&page), -1);
    EXPECT_EQ(page.GetPSP(), nullptr);
    EXPECT_TRUE(page.OnQueryCancel());
    EXPECT_EQ(page.OnWizardNext(), 0);
}

} // namespace
} // namespace nv
