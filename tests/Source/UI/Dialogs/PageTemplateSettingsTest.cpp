// The page template editor's rules and its preview's geometry: lengths shown and typed in inches and
// centimetres, page sizes from paper and orientation, the margin lines under a point and their cursors, and a
// page without area that is neither divided by nor drawn; then the editor's window as the user works it: the
// fields it shows, spin steps, typed lengths, paper and orientation, and dragging the margin lines.
#include "Source/UI/Dialogs/PageTemplateSettings.h"

#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/UI/Notavia4App.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace page_template_settings_test {

using namespace nv;

// Whether anything but white was drawn.
bool AnyInk(const QImage& image) {
    // Stops at the first pixel that is not white. The mask drops the alpha byte, so the opacity of
    // the image does not count as ink.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Runs in a child process, since it starts the whole application and changes its settings. The
// suite's name ends in DeathTest, which makes googletest run it ahead of the ordinary suites.
TEST(PageTemplateSettingsDeathTest, LengthsAreShownAndReadInTheChosenUnit) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        // Setting 48 is the page unit, with 0 for inches and 1 for centimetres. Both the text
        // functions and the spin position follow it.
        s.app.SetPropertyValue_int(48, 0);
        // An inch is 9144 layout units, so 77724 / 9144 = 8.5. The spin position counts tenths of
        // the shown unit, hence 85.
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(77724).GetString(), "8.5");
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(77724), 85);
        // 6858 / 9144 is 0.75, which one decimal shows as 0.8 and the spin as 8. The shown text is
        // therefore not exact, and reading it back would give another length.
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(6858).GetString(), "0.8") << "0.75 in. shows rounded";
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(6858), 8);
        // A spin step from 8 to 9 goes through the edit's text: 0.9 in., cut to whole layout units.
        const struct {
            const char* text;
            bool taken;
            int length;
        } cases[] = {
            {"0.9", true, 8229},   {"8.5", true, 77724},         {"abc", true, 0},   {"", true, 0},
            {"-1", true, -9144},   {"1e6", false, 42},           {"inf", false, 42}, {"nan", false, 42},
            {"-1e300", false, 42}, {"234000", true, 2139696000},
        };
        for (const auto& c : cases) {
            // The 42 stands for an earlier value. When a text is refused the length must come back
            // untouched, so a caller can go on using what it had.
            int length = 42;
            EXPECT_EQ(CPageTemplateSettings::LengthFromText(CString(c.text), length), c.taken) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
        // A centimetre is 3600 layout units: 75600 / 3600 = 21.0, the spin shows 210, and 2.5 cm
        // read back give 9000.
        s.app.SetPropertyValue_int(48, 1);
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(75600).GetString(), "21.0");
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(75600), 210);
        int length = 0;
        EXPECT_TRUE(CPageTemplateSettings::LengthFromText("2.5", length));
        EXPECT_EQ(length, 9000);
    });
}

TEST(PageTemplateSettingsTest, PaperAndOrientationGiveThePageSize) {
    // The sizes before are 1 by 2 for the standard papers, so a size that was not set would be
    // noticed. Legal is 8.5 by 14 in., which is 77724 by 128016, and landscape puts the long side
    // across. An orientation not set gives the portrait size. Custom has no size of its own to
    // look up: landscape turns 5000 by 9000 into 9000 by 5000, and portrait leaves it.
    const struct {
        int paper;
        int orientation;
        int width, height; // before
        int expectedWidth, expectedHeight;
    } cases[] = {
        {CPageInfo::pkLegal, CPageInfo::orLandscape, 1, 2, 128016, 77724},
        {CPageInfo::pkA4, CPageInfo::orPortrait, 1, 2, 75600, 106920},
        {CPageInfo::pkLetter, CPageInfo::orNotSet, 1, 2, 77724, 100584},
        {CPageInfo::pkCustom, CPageInfo::orLandscape, 5000, 9000, 9000, 5000}, // Custom keeps its own size
        {CPageInfo::pkCustom, CPageInfo::orPortrait, 5000, 9000, 5000, 9000},
    };
    for (const auto& c : cases) {
        CPageTemplateSettings editor(nullptr);
        editor.m_Page.m_nPaperKind = c.paper;
        editor.m_Page.m_nOrientation = c.orientation;
        editor.m_Page.m_nWidth = c.width;
        editor.m_Page.m_nHeight = c.height;
        // Works on m_Page in place: it reads the paper and the orientation and replaces the width
        // and height, so all four must be set before the call.
        editor.SetAutoHeightWidth();
        EXPECT_EQ(editor.m_Page.m_nWidth, c.expectedWidth) << c.paper << ' ' << c.orientation;
        EXPECT_EQ(editor.m_Page.m_nHeight, c.expectedHeight) << c.paper << ' ' << c.orientation;
        // Legal in landscape comes back as Custom even though m_nPaperKind still says Legal, so
        // the answer cannot be used to restore the paper of a turned page.
        EXPECT_EQ(editor.VerifyTypeOfPage(), c.orientation == CPageInfo::orLandscape ? CPageInfo::pkCustom : c.paper)
            << "only portrait sizes are recognised";
    }
}

TEST(PageTemplateSettingsTest, MarginLinesUnderAPointAndTheirCursors) {
    CPageTemplateSettings editor(nullptr);
    editor.m_Page.SetValues(CPageInfo::pkLetter, CPageInfo::orPortrait); // 77724 x 100584
    editor.m_Page.m_nLeftMargin = editor.m_Page.m_nTopMargin = 6858;
    editor.m_Page.m_nRightMargin = editor.m_Page.m_nBottomMargin = 6858;
    // The reach of a line to either side: 77724 / 8 = 9715.5, cut to 9715. The same distance
    // serves the horizontal lines, although the page is higher than it is wide.
    const int t = 9715; // an eighth of the width
    const int right = 77724 - 6858, bottom = 100584 - 6858;
    // The mode is a set of bits: 0x20 left, 0x10 top, 0x02 right and 0x01 bottom. A point near two
    // lines gets both, as 0x30 at the top left corner. The band of the left line runs from 6858 -
    // 9715 = -2857, which still counts, up to 16573, which does not. Opposite corners share a
    // cursor: 32642 for top left and bottom right, 32643 for the other two.
    const struct {
        CPoint point;
        int mode;
        unsigned cursor;
    } cases[] = {
        {{6858, 6858}, 0x30, 32642},          {{6858 - t, 50000}, 0x20, 32644},
        {{6858 + t, 50000}, 0x00, 32512}, // the band's right edge lies outside
        {{6858 + t - 1, 50000}, 0x20, 32644}, {{right, 50000}, 0x02, 32644},
        {{38000, 6858 - t}, 0x10, 32645},     {{38000, bottom}, 0x01, 32645},
        {{right, bottom}, 0x03, 32642},       {{right, 6858}, 0x12, 32643},
        {{6858, bottom}, 0x21, 32643},        {{38000, 50000}, 0x00, 32512},
        {{6858, bottom + t}, 0x00, 32512}, // below the left line's reach and the bottom band
    };
    for (const auto& c : cases) {
        // SetDragMode both returns the mode and keeps it in m_nDragMode, where the mouse and
        // cursor handlers find it later. The two must agree.
        EXPECT_EQ(editor.SetDragMode(c.point), c.mode) << c.point.x << ',' << c.point.y;
        EXPECT_EQ(editor.m_nDragMode, c.mode);
        EXPECT_EQ(CPageTemplateSettings::CursorForDragMode(c.mode), c.cursor) << c.mode;
    }
}

TEST(PageTemplateSettingsTest, ThePreviewScalesThePageIntoTheWindowAndSkipsAPageWithoutArea) {
    nvtest::EnsureApplication();
    CPagePreviewWnd preview;
    // A Letter page whose top margin of 22860 units, or 2.5 in., differs from the other three,
    // which are 0.75 in.
    SIZE size{77724, 100584};
    RECT margins{6858, 22860, 6858, 6858};
    EXPECT_EQ(preview.SetMeasure(&size, &margins, 1), 1);
    const CRect client(0, 0, 200, 300);
    CRect page;
    // Fills the page rectangle and returns pixels per layout unit. The tighter side decides: 200 /
    // 77724 is smaller than 300 / 100584, and 0.95 of it leaves a rim. The page becomes 200 * 0.95
    // = 190 pixels wide and is centred, which leaves 5 pixels on the left.
    const double scale = preview.CalcRatio(page, client);
    EXPECT_DOUBLE_EQ(scale, 200.0 / 77724 * 0.95);
    EXPECT_EQ(page.Width(), 190);
    EXPECT_EQ(page.left, 5);
    EXPECT_EQ(page.top, (300 - page.Height()) >> 1);
    // WndToImg goes the other way, from window pixels to layout units counted from the page's top
    // left corner.
    const CPoint corner = preview.WndToImg(CPoint(page.left, page.top), client);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    const CPoint far = preview.WndToImg(CPoint(page.right, page.bottom), client);
    // One pixel is 1 / scale, about 409 layout units here. Whole pixels cannot give the page's
    // edge more exactly than that.
    EXPECT_NEAR(far.x, 77724, 1 / scale);

    nvtest::CRecordingDC dc(200, 300);
    preview.DrawPreview(dc, client);
    EXPECT_TRUE(AnyInk(dc.Image())) << "the shadow and the margin lines";

    // A zero width, a zero height and a negative width: each would otherwise be divided by or give
    // a scale of no use.
    for (SIZE empty : {SIZE{0, 100584}, SIZE{77724, 0}, SIZE{-5, 10}}) {
        preview.SetMeasure(&empty, &margins, 1);
        EXPECT_EQ(preview.CalcRatio(page, client), 0.0);
        // The rectangle still holds the 190 pixels of the good page when the loop starts, so this
        // also shows that CalcRatio clears it and does not just leave early.
        EXPECT_EQ(page.Width(), 0);
        // With the scale 0 there is no way back to layout units, and the answer is the origin
        // instead of a division by zero.
        const CPoint origin = preview.WndToImg(CPoint(50, 50), client);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        nvtest::CRecordingDC blank(200, 300);
        preview.DrawPreview(blank, client);
        EXPECT_FALSE(AnyInk(blank.Image())) << empty.cx << 'x' << empty.cy;
    }
}

// ---- The window

QString Text(QWidget* w, const char* edit) {
    auto* line = w->findChild<QLineEdit*>(edit);
    // A missing edit gives a text no field would show, so the comparison fails with a readable
    // value instead of a crash.
    return line ? line->text() : QString("<none>");
}

// Gives null for an unknown name, and the callers use the result at once. The names here must
// therefore match the object names in the form.
QSpinBox* Spin(QWidget* w, const char* name) {
    return w->findChild<QSpinBox*>(name);
}

// Clicking OK or Cancel is what ends the modal loop, so the handlers below do this last, after
// they have taken their values.
void PressButton(QWidget* w, QDialogButtonBox::StandardButton button) {
    w->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// The built-in centred Letter portrait layout: 0.75 in. margins.
CPageInfo LetterCentred() {
    // Index 5 among the built-in layouts. The tests below count on its size of 77724 by 100584 and
    // its margins of 6858.
    CPageInfo info;
    info.LoadFromResources(5);
    return info;
}

TEST(PageTemplateSettingsWindowTest, TheFieldsShowTheTemplateAndSpinStepsAndTypedLengthsChangeOnlyTheirField) {
    nvtest::EnsureApplication();
    CPageTemplateSettings editor(nullptr);
    // The page has to be in place before DoModal, because the window fills its fields from it when
    // it opens.
    editor.m_Page = LetterCentred();
    editor.m_Page.m_strName = "  Default Centered ";
    nvtest::ModalAnswerer answerer;
    // The handler runs inside DoModal while the window is open and copies what it sees into these
    // locals. They are compared once the modal loop has ended.
    QString width, left, name, unit;
    int widthSpin = 0, leftSpin = 0;
    bool sizeEnabled = true;
    int afterSpinLeft = 0, afterSpinTop = 0;
    QString leftAfterSpin;
    int typedBottom = 0, bottomSpin = 0, keptRight = 0;
    answerer.Handle([&](QWidget* w) {
        width = Text(w, "lineEditPageWidth");
        widthSpin = Spin(w, "spinBoxPageWidth")->value();
        left = Text(w, "lineEditLeftMargin");
        leftSpin = Spin(w, "spinBoxLeftMargin")->value();
        name = Text(w, "lineEditName");
        // Joined with "or", so the false expected below means that neither the width's edit nor
        // the height's spin can be used.
        sizeEnabled =
            w->findChild<QLineEdit*>("lineEditPageWidth")->isEnabled() || Spin(w, "spinBoxPageHeight")->isEnabled();
        if (auto* label = w->findChild<QLabel*>("labelUnitLeftMargin"))
            unit = label->text();
        // The step goes from 8 to 9, writes "0.9" into the edit and takes the length from that
        // text. The result is 8229 and not the old 6858 plus a tenth of an inch, which would be
        // 7772.
        Spin(w, "spinBoxLeftMargin")->stepBy(1);
        afterSpinLeft = editor.m_Page.m_nLeftMargin;
        // The top margin also shows 0.8, which would read back as 7315. It stays at 6858 only if
        // changing one field does not read the others again.
        afterSpinTop = editor.m_Page.m_nTopMargin;
        leftAfterSpin = Text(w, "lineEditLeftMargin");
        // Setting the text takes effect at once, without leaving the field: 1.5 * 9144 = 13716,
        // and the spin follows to 15.
        w->findChild<QLineEdit*>("lineEditBottomMargin")->setText("1.5");
        typedBottom = editor.m_Page.m_nBottomMargin;
        bottomSpin = Spin(w, "spinBoxBottomMargin")->value();
        // A length beyond what the field holds keeps the old value.
        w->findChild<QLineEdit*>("lineEditRightMargin")->setText("1e12");
        // 1e12 in. does not fit into an int, so the text is refused and the margin stays at its
        // 6858.
        keptRight = editor.m_Page.m_nRightMargin;
        w->findChild<QLineEdit*>("lineEditName")->setText("Mine");
        PressButton(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(width, "8.5");
    EXPECT_EQ(widthSpin, 85);
    EXPECT_EQ(left, "0.8");
    EXPECT_EQ(leftSpin, 8);
    EXPECT_EQ(unit, "inches");
    EXPECT_EQ(name, "Default Centered") << "shown without its surrounding blanks";
    EXPECT_FALSE(sizeEnabled) << "a standard paper has its own size";
    EXPECT_EQ(afterSpinLeft, 8229) << "0.9 in., cut to whole layout units";
    EXPECT_EQ(leftAfterSpin, "0.9");
    EXPECT_EQ(afterSpinTop, 6858) << "a field keeps its exact length until it is changed";
    EXPECT_EQ(typedBottom, 13716);
    EXPECT_EQ(bottomSpin, 15);
    EXPECT_EQ(keptRight, 6858);
    // The typed name is looked for in the editor's own m_strName, not in the name of m_Page, which
    // held the preset one.
    EXPECT_EQ(editor.m_strName, CString("Mine")) << "the caller takes the name typed";
    EXPECT_EQ(editor.m_Page.m_nTopMargin, 6858);
}

TEST(PageTemplateSettingsWindowTest, PaperAndOrientationSetTheSizeAndOnlyCustomCanBeSized) {
    nvtest::EnsureApplication();
    CPageTemplateSettings editor(nullptr);
    editor.m_Page = LetterCentred();
    nvtest::ModalAnswerer answerer;
    QString legalWidth, legalHeight;
    int legalW = 0, legalH = 0, customW = 0, customH = 0;
    bool customEnabled = false;
    answerer.Handle([&](QWidget* w) {
        // The combo box is set by the CPageInfo constant itself, so the order of its rows must
        // match the values of those constants.
        w->findChild<QComboBox*>("comboBoxType")->setCurrentIndex(CPageInfo::pkLegal);
        w->findChild<QComboBox*>("comboBoxOrientation")->setCurrentIndex(CPageInfo::orLandscape);
        // The size is read while the window is still open: a choice of paper or orientation
        // changes m_Page straight away and does not wait for OK.
        legalW = editor.m_Page.m_nWidth;
        legalH = editor.m_Page.m_nHeight;
        legalWidth = Text(w, "lineEditPageWidth");
        legalHeight = Text(w, "lineEditPageHeight");
        // Custom takes over the Legal landscape size. The orientation is still landscape and the
        // width is already the longer side, so nothing is turned.
        w->findChild<QComboBox*>("comboBoxType")->setCurrentIndex(CPageInfo::pkCustom);
        customW = editor.m_Page.m_nWidth;
        customH = editor.m_Page.m_nHeight;
        // Joined with "and" here, since Custom has to open both the width's edit and the height's
        // spin.
        customEnabled =
            w->findChild<QLineEdit*>("lineEditPageWidth")->isEnabled() && Spin(w, "spinBoxPageHeight")->isEnabled();
        PressButton(w, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_EQ(legalW, 128016);
    EXPECT_EQ(legalH, 77724);
    EXPECT_EQ(legalWidth, "14.0");
    EXPECT_EQ(legalHeight, "8.5");
    EXPECT_EQ(customW, 128016) << "Custom keeps the size";
    EXPECT_EQ(customH, 77724);
    EXPECT_TRUE(customEnabled);
}

TEST(PageTemplateSettingsWindowTest, DraggingAMarginLineMovesItWithoutBoundsAndReleasingOutsideEndsTheDrag) {
    nvtest::EnsureApplication();
    CPageTemplateSettings editor(nullptr);
    editor.m_Page = LetterCentred();
    nvtest::ModalAnswerer answerer;
    int hoverMode = -1, offMode = -1, endMode = -1;
    bool cursorHandled = false;
    int draggedLeft = 0;
    QString leftText;
    answerer.Handle([&](QWidget* w) {
        QWidget* frame = w->findChild<QWidget*>("framePagePreview");
        ASSERT_NE(frame, nullptr);
        CRect page;
        // The same rectangle as the preview's own client area. With another size the scale and the
        // page's place would not match what the window uses, and the points below would miss the
        // line.
        const CRect client(0, 0, frame->width(), frame->height());
        const double scale = editor.m_Preview.CalcRatio(page, client);
        ASSERT_GT(scale, 0);
        // A dialog point over a page point, and one left of the page but still in the preview.
        auto dialogPoint = [&](int x, int y) {
            // The editor's mouse handlers take points in the dialog, while CalcRatio works in the
            // preview frame, so a point has to be moved from one to the other.
            const QPoint p = frame->mapTo(w, QPoint(x, y));
            return CPoint(p.x(), p.y());
        };
        // Layout units become pixels by the scale and the page's corner. The height of 50000 is
        // near the middle of a 100584 page, far from the top and bottom lines, so that the left
        // line alone is hit.
        const CPoint onLeftLine = dialogPoint(page.left + int(6858 * scale), page.top + int(50000 * scale));
        // A move with no button pressed merely finds the line under the pointer. The cursor asked
        // for next depends on the mode found here, so the order matters.
        editor.OnMouseMove(0, onLeftLine);
        hoverMode = editor.m_nDragMode;
        cursorHandled = editor.OnSetCursor(&editor, 1, 0);
        // The press on the line starts the drag; the moves after it with the button down shift the
        // margin.
        editor.OnLButtonDown(MK_LBUTTON, onLeftLine);
        // Three pixels left of the page, but not outside the preview. The rim that the factor 0.95
        // leaves around the page makes room for such a point.
        const CPoint leftOfPage = dialogPoint(std::max(0, page.left - 3), page.top + int(50000 * scale));
        // Left of the page's edge a distance from that edge is negative, and the margin takes it
        // as it is instead of stopping at 0. The edit follows during the drag, not just at its
        // end.
        editor.OnMouseMove(MK_LBUTTON, leftOfPage);
        draggedLeft = editor.m_Page.m_nLeftMargin;
        leftText = Text(w, "lineEditLeftMargin");
        // Far outside the preview: the release ends the drag.
        const CPoint outside = dialogPoint(-50, -50);
        // The mode must go back to 0 even though the button is released away from the page. If it
        // stayed set, the next move would go on dragging with no button held.
        editor.OnLButtonUp(0, outside);
        endMode = editor.m_nDragMode;
        // The middle of the page lies more than an eighth of the width from the lines, so a plain
        // move finds none and the mode stays 0.
        editor.OnMouseMove(0, dialogPoint(page.left + page.Width() / 2, page.top + page.Height() / 2));
        offMode = editor.m_nDragMode;
        PressButton(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(hoverMode, CPageTemplateSettings::kDragLeft);
    EXPECT_TRUE(cursorHandled) << "the resize cursor shows over a line";
    EXPECT_LT(draggedLeft, 0) << "left of the page the margin turns negative";
    EXPECT_TRUE(leftText.startsWith('-')) << leftText.toStdString();
    EXPECT_EQ(endMode, 0);
    EXPECT_EQ(offMode, 0) << "the middle of the page is no line";
}

} // namespace page_template_settings_test
