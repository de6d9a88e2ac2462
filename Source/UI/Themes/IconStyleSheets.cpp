/*
 * Builds Qt style sheet text that shows bitmaps, named by id, on tool buttons, check boxes, scroll
 * bars, sliders, labels and tab bars. Each builder fills a rule template with a sub-control or
 * state and the path found for the id, and shared helpers add the optional parts.
 * InstallIconStyleSheets hands the builders to the scroll bar class and, with small functions that
 * query the current theme, to the console. Those functions look the theme up on every call, so
 * they can be installed before a theme exists.
 */
#include "Source/UI/Themes/IconStyleSheets.h"

#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/UI/Dialogs/NVColorDlg.h"
#include "Source/UI/Themes/Theme.h"

namespace nv {

namespace {

QString PathOf(unsigned id) {
    // The lookup returns null for an id it has no path for; that becomes an empty string, so the
    // rule is still written, with an empty url.
    const char* path = LookupBitmapPath(id, CBitmap::TypeBitmap);
    return path ? QString::fromUtf8(path) : QString();
}

// The pixel size of a handle's image; 0 x 0 when it does not load.
CSize HandleSize(unsigned id) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmapA(id, CBitmap::TypeBitmap))
        return CSize(0, 0);
    return bitmap.GetSize();
}

QString ScrollBarStyleSheet(bool horizontal, unsigned background, unsigned handle, unsigned addLine, unsigned subLine) {
    const QString orientation = horizontal ? "horizontal" : "vertical";
    // %1 takes the sub-control, %2 the image path and %3 extra declarations. Passing all three to
    // one arg call fills them in a single pass, so a percent sign within a path is not mistaken
    // for a placeholder.
    const QString rule = "QScrollBar%1:" + orientation + " { background: url(%2) top center no-repeat; %3 }\n";
    // For line buttons without an image: a size of zero removes them, where leaving out the rule
    // would leave their size to the style.
    const QString collapsed = "QScrollBar%1:" + orientation + " { width: 0px; height: 0px; }\n";
    QString sheet = rule.arg(QString(), PathOf(background), QString());
    if (handle != 0) {
        // The handle's minimum size is taken from its image, so a short handle does not shrink
        // below the picture. An image that does not load gives minimums of 0.
        const CSize size = HandleSize(handle);
        const QString extent = QString("min-width: %1; min-height: %2;")
                                   .arg(static_cast<qlonglong>(size.cx))
                                   .arg(static_cast<qlonglong>(size.cy));
        sheet += rule.arg("::handle", PathOf(handle), extent);
    }
    sheet += addLine != 0 ? rule.arg("::add-line", PathOf(addLine), QString()) : collapsed.arg("::add-line");
    sheet += subLine != 0 ? rule.arg("::sub-line", PathOf(subLine), QString()) : collapsed.arg("::sub-line");
    return sheet;
}

QString SliderStyleSheet(bool horizontal, unsigned groove, unsigned handle, unsigned addPage, unsigned subPage) {
    const QString orientation = horizontal ? "horizontal" : "vertical";
    // A collapsed page loses only its extent along the slider: width when horizontal, height when
    // vertical.
    const QString dimension = horizontal ? "width" : "height";
    const QString rule = "QSlider%1:" + orientation + " { image: url(%2) top center no-repeat; %3 }\n";
    const QString collapsed = "QSlider%1:" + orientation + " { " + dimension + ": 0px; }\n";
    QString sheet = rule.arg("::groove", PathOf(groove), QString());
    if (handle != 0) {
        // Unlike the scroll bar's handle, which may grow, this one gets a fixed width and height
        // equal to its image.
        const CSize size = HandleSize(handle);
        const QString extent =
            QString("width: %1; height: %2;").arg(static_cast<qlonglong>(size.cx)).arg(static_cast<qlonglong>(size.cy));
        sheet += rule.arg("::handle", PathOf(handle), extent);
    }
    sheet += addPage != 0 ? rule.arg("::add-page", PathOf(addPage), QString()) : collapsed.arg("::add-page");
    sheet += subPage != 0 ? rule.arg("::sub-page", PathOf(subPage), QString()) : collapsed.arg("::sub-page");
    return sheet;
}

// The rules of a control's states from a rule with the state (%1) and the image (%2) left open; a state whose
// image id is 0 gets none. A pressed button may show its checked image.
QString StateRules(const QString& rule, unsigned hover, unsigned checked, unsigned disabled, bool pressedAsChecked) {
    // The order of the rules matters: when several states of equal weight apply, Qt lets the later
    // rule win. So a checked button under the mouse shows its checked image, and a disabled one
    // its disabled image even when it is checked.
    QString rules;
    if (hover != 0)
        rules += rule.arg(":hover", PathOf(hover));
    if (checked != 0) {
        rules += rule.arg(":checked", PathOf(checked));
        if (pressedAsChecked)
            rules += rule.arg(":pressed", PathOf(checked));
    }
    if (disabled != 0)
        rules += rule.arg(":disabled", PathOf(disabled));
    return rules;
}

} // namespace

QString QToolButtonEmptyStyleSheet() {
    return "QToolButton { border: none; }";
}

QString QToolButtonStyleSheet(unsigned normal, unsigned checked, unsigned hover, unsigned disabled) {
    const QString rule = "QToolButton%1 { border: none; image: url(%2) top center no-repeat;}\n";
    QString sheet = rule.arg(QString(), PathOf(normal));
    // StateRules takes hover before checked, the reverse of this function's own parameters. All
    // are unsigned, so the compiler would not notice a swap.
    return sheet + StateRules(rule, hover, checked, disabled, true);
}

QString QCheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled) {
    const QString rule = "QCheckBox::indicator%1 { image: url(%2); subcontrol-position: center; }";
    // The first rule is bound to the unchecked state; the hover rule comes later and so replaces
    // its image while the mouse is over the box.
    QString sheet = rule.arg(":unchecked", PathOf(unchecked));
    return sheet + StateRules(rule, hover, checked, disabled, false);
}

QString QScrollBarVerticalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine) {
    return ScrollBarStyleSheet(false, background, handle, addLine, subLine);
}

QString QScrollBarHorizontalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine) {
    return ScrollBarStyleSheet(true, background, handle, addLine, subLine);
}

QString QSliderVerticalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage) {
    return SliderStyleSheet(false, groove, handle, addPage, subPage);
}

QString QSliderHorizontalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage) {
    return SliderStyleSheet(true, groove, handle, addPage, subPage);
}

QString QSliderStyleSheet(unsigned groove, unsigned handle, unsigned checked, unsigned hover, unsigned disabled) {
    QString sheet = SliderStyleSheet(true, groove, handle, 0, 0);
    // The template's colon and the state's own make two; Qt's parser reads them as one.
    const QString rule = QString("QSlider::handle:") + "horizontal" + ":%1 { border: none; image: url(%2)}\n";
    // These rules name no width or height, so the handle keeps the size of its normal image in
    // every state. Pressing it shows the checked image.
    return sheet + StateRules(rule, hover, checked, disabled, true);
}

QString QLabelStyleSheet(unsigned image) {
    return QString("QLabel { image: url(%1) top center no-repeat; }").arg(PathOf(image));
}

QString QTabBarStyleSheet(unsigned normal, unsigned hover) {
    const QString rule = "QTabBar::close-button%1 {  border: none; image: url(%2) top center no-repeat; }";
    QString sheet = rule.arg(QString(), PathOf(normal));
    if (hover != 0)
        sheet += rule.arg(":hover", PathOf(hover));
    return sheet;
}

void InstallIconStyleSheets() {
    CScrollBar::StyleSheetBuilders builders;
    builders.slider = &QSliderStyleSheet;
    builders.scrollBarHorizontal = &QScrollBarHorizontalStyleSheet;
    builders.scrollBarVertical = &QScrollBarVerticalStyleSheet;
    builders.sliderHorizontal = &QSliderHorizontalStyleSheet;
    builders.sliderVertical = &QSliderVerticalStyleSheet;
    CScrollBar::SetStyleSheetBuilders(builders);

    // The console's controls sit below the theme and reach it through these.
    CConsoleTheme console;
    console.toolButtonStyleSheet = &QToolButtonStyleSheet;
    console.checkBoxStyleSheet = &QCheckBoxStyleSheet;
    // Without a theme the result is an invalid QColor, which the console has to expect.
    console.paletteColor = [](int role) {
        return CTheme::Get() ? CTheme::GetColor(static_cast<CTheme::PaletteRole>(role)) : QColor();
    };
    console.buttonIconId = [](int commandId, int state) -> unsigned {
        const CTheme* pTheme = CTheme::Get();
        if (!pTheme)
            return 0;
        // Asks as a tool-bar button of ordinary size, so a command with two entries gives its
        // tool-bar picture.
        const int id =
            pTheme->GetButtonIconId(commandId, static_cast<CTheme::ButtonState>(state), CTheme::ToolBar, false);
        return id > 0 ? static_cast<unsigned>(id) : 0;
    };
    console.sliderIconId = [](int sliderId, int part) -> unsigned {
        const CTheme* pTheme = CTheme::Get();
        return pTheme ? pTheme->GetSliderIconsId(sliderId, static_cast<CTheme::SliderIcon>(part)) : 0;
    };
    console.chooseColor = [](unsigned initial, unsigned* pChosen) {
        // Only a result of 1 from the dialog writes to pChosen; otherwise the caller's value stays
        // as it was and false is returned.
        CNVColorDlg dialog(initial, 0, nullptr);
        if (dialog.DoModal() != 1)
            return false;
        *pChosen = dialog.GetColor();
        return true;
    };
    // Comes last, once every field set here has been filled in.
    CConsoleTheme::Install(console);
}

} // namespace nv
