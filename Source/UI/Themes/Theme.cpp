/*
 * Holds the application's colours by role and hands them out in the forms other code uses: QColor,
 * packed colour values, a filled QPalette and style sheets. The constructor seeds the table from
 * the platform palette and fixed colours, and the lookups read that table. A lookup of a role
 * without an entry throws, so a role needs its colour before it is read. Karaoke view colours are
 * the exception: they live in the application's properties, not in the table.
 */
#include "Source/UI/Themes/Theme.h"

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Notavia4App.h"

#include <QGuiApplication>

namespace nv {

CTheme::CTheme() {
    // Read once, as a snapshot: a later change to the application's palette does not reach these
    // entries by itself.
    const QPalette platform = QGuiApplication::palette();
    auto active = [&](QPalette::ColorRole role) { return platform.color(QPalette::Active, role); };
    auto disabled = [&](QPalette::ColorRole role) { return platform.color(QPalette::Disabled, role); };
    SetColor(Base, active(QPalette::Base));
    SetColor(Text, active(QPalette::Text));
    // A copy of the entry made just above, so the order matters: at() throws if Text is not set
    // yet. The copy is independent, and a later change to Text does not alter CheckedText.
    SetColor(CheckedText, m_colors.at(Text));
    SetColor(Window, active(QPalette::Window));
    SetColor(Dark, active(QPalette::Dark));
    SetColor(TabBarBackground, "#0b74c3");
    SetColor(TabHoverBackground, "#1f5074");
    SetColor(TabText, m_colors.at(Window));
    SetColor(SelectedTabText, "#0b74c3");
    SetColor(DisabledTabText, "#78a5d6");
    SetColor(ChannelRow, m_colors.at(Base));
    SetColor(AlternateChannelRow, m_colors.at(Window));
    SetColor(ButtonBorder, "#d3d3d3");
    SetColor(ButtonHoverBackground, "#cccccc");
    SetColor(ButtonHoverBorder, "#b3b3b3");
    SetColor(ButtonCheckedBackground, "#0b74c3");
    SetColor(ButtonCheckedBorder, "#0b74c3");
    SetColor(DisabledText, disabled(QPalette::Text));
    SetColor(DisabledBase, disabled(QPalette::Base));
    SetColor(DisabledWindow, disabled(QPalette::Window));
    SetColor(DisabledDark, disabled(QPalette::Dark));
    SetColor(ToolTipBase, active(QPalette::ToolTipBase));
    SetColor(ToolTipText, active(QPalette::ToolTipText));
    SetColor(Highlight, active(QPalette::Highlight));
    SetColor(HighlightedText, active(QPalette::HighlightedText));
}

CTheme::~CTheme() = default;

// Replaces an existing entry. A literal Qt cannot parse leaves an invalid QColor under the role
// instead of failing.
void CTheme::SetColor(PaletteRole role, const char* literal) {
    m_colors[role] = QColor::fromString(QLatin1String(literal));
}

unsigned CTheme::FindSliderIcon(const SliderIconTable& table, int sliderId, SliderIcon icon) {
    const auto found = table.find(sliderId);
    // The index is checked at both ends before the cast to an unsigned type; an unknown slider, or
    // a row too short for the icon, gives 0.
    if (found == table.end() || icon < 0 || icon >= static_cast<int>(found->second.size()))
        return 0;
    return found->second[static_cast<std::size_t>(icon)];
}

CTheme* CTheme::Get() {
    CNotavia4App* pApp = CNotavia4App::GetInstance();
    return pApp ? pApp->GetTheme() : nullptr;
}

// Needs the application and its theme to exist, as the pointer from Get() is used directly;
// GetColorRef rests on the same condition.
QColor CTheme::GetColor(const PaletteRole& role) {
    return Get()->GetPaletteColor(role);
}

unsigned CTheme::GetColorRef(const PaletteRole& role) {
    return FromQColor(GetColor(role));
}

QColor CTheme::GetPaletteColor(const PaletteRole& role) const {
    return m_colors.at(role);
}

void CTheme::SetColors(QPalette& palette) const {
    struct Mapping {
        QPalette::ColorRole qtRole;
        PaletteRole normal;
        PaletteRole disabled;
    };
    // Button, Light, Midlight and Mid share the window colour, so shading drawn between those
    // roles comes out flat. Tool tips and highlights look the same when disabled. Palette roles
    // not listed keep what the caller's palette held.
    static const Mapping kMappings[] = {
        {QPalette::Base, Base, DisabledBase},
        {QPalette::Window, Window, DisabledWindow},
        {QPalette::Button, Window, DisabledWindow},
        {QPalette::Light, Window, DisabledWindow},
        {QPalette::Midlight, Window, DisabledWindow},
        {QPalette::Mid, Window, DisabledWindow},
        {QPalette::WindowText, Text, DisabledText},
        {QPalette::Text, Text, DisabledText},
        {QPalette::ButtonText, Text, DisabledText},
        {QPalette::PlaceholderText, Text, DisabledText},
        {QPalette::Dark, Dark, DisabledDark},
        {QPalette::Shadow, Dark, DisabledDark},
        {QPalette::ToolTipBase, ToolTipBase, ToolTipBase},
        {QPalette::ToolTipText, ToolTipText, ToolTipText},
        {QPalette::Highlight, Highlight, Highlight},
        {QPalette::HighlightedText, HighlightedText, HighlightedText},
    };
    for (const Mapping& mapping : kMappings) {
        const QBrush normal(GetPaletteColor(mapping.normal), Qt::SolidPattern);
        palette.setBrush(QPalette::Active, mapping.qtRole, normal);
        // Inactive gets the active brush, so colours stay put when a window loses focus.
        palette.setBrush(QPalette::Inactive, mapping.qtRole, normal);
        palette.setBrush(QPalette::Disabled, mapping.qtRole,
                         QBrush(GetPaletteColor(mapping.disabled), Qt::SolidPattern));
    }
}

std::optional<unsigned> CTheme::GetSystemColor(int index) const {
    static const std::map<int, PaletteRole> kRoles = {
        {5, Base},    {6, Text},  {7, Text},          {8, Text},          {12, Window},
        {15, Window}, {16, Dark}, {17, DisabledText}, {22, ButtonBorder},
    };
    const auto found = kRoles.find(index);
    // No value, rather than 0, for an unmapped index: 0 is itself a colour, black. Indexes 6, 7
    // and 8, for instance, share the Text colour.
    if (found == kRoles.end())
        return std::nullopt;
    return FromQColor(GetPaletteColor(found->second));
}

unsigned CTheme::GetKaraokeViewColor(const KaraokeViewRole& role) const {
    IPropertiesOwner* pOwner = CGProperties::getInstance();
    // Without a properties owner the getter gives 0 and the setter below drops the colour
    // silently. Both find the property id from the role in the same way.
    return pOwner ? pOwner->GetPropertyValue_dword(GetPropertyIdForKaraokeRole(role)) : 0;
}

void CTheme::SetKaraokeViewColor(const KaraokeViewRole& role, unsigned color) const {
    if (IPropertiesOwner* pOwner = CGProperties::getInstance())
        pOwner->SetPropertyValue_dword(GetPropertyIdForKaraokeRole(role), color);
}

// ---- Style sheets

QString CTheme::GetStatusBarStyleSheet() const {
    return QStringLiteral("QStatusBar { background-color: #ececec; }").replace(QLatin1String("#ececec"), Name(Window));
}

QString CTheme::GetBlueTabWidgetStyleSheet() const {
    QString sheet = QStringLiteral("QTabWidget:pane { background: #0b74c3;}\n"
                                   "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
                                   "QTabBar::tab { background: #0b74c3; color: #00ff40; border-top-left-radius: 5px; "
                                   "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
                                   "QTabBar::tab:selected { background: #ececec; color: #ff0505; }\n"
                                   "QTabBar::tab:hover:!selected { background: #1f5074;}\n"
                                   "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6;}");
    // In this order: a later step also sees what an earlier one put in.
    sheet.replace(QLatin1String("#ececec"), Name(Window));
    // Suppose TabBarBackground were #1f5074: this step writes it for the tabs, and the next would
    // turn those into TabHoverBackground as well.
    sheet.replace(QLatin1String("#0b74c3"), Name(TabBarBackground));
    sheet.replace(QLatin1String("#1f5074"), Name(TabHoverBackground));
    sheet.replace(QLatin1String("#00ff40"), Name(TabText));
    sheet.replace(QLatin1String("#ff0505"), Name(SelectedTabText));
    sheet.replace(QLatin1String("#78a5d6"), Name(DisabledTabText));
    return sheet;
}

QString CTheme::GetBlueTabPageStyleSheet() const {
    return QStringLiteral("QWidget {background: %1;}").arg(Name(Window));
}

QString CTheme::GetBlueTabBarStyleSheet() const {
    return QStringLiteral("QWidget {background: %1;}").arg(Name(TabBarBackground));
}

QString CTheme::GetBlueTabBarSeparatorStyleSheet(int width, int height) const {
    // Frame shape 5 is QFrame::VLine, so other frames keep their look. Equal minimum and maximum
    // sizes pin the separator to the given width and height.
    return QStringLiteral("QFrame[frameShape=\"5\"] {    border: none;    background: %1;    min-width: %2px;    "
                          "max-width: %2px;    min-height: %3px;    max-height: %3px; }")
        .arg(Name(Dark))
        .arg(width)
        .arg(height);
}

QString CTheme::GetPaletteBarStyleSheet() const {
    return QStringLiteral("QToolBar { border:none; background: #ececec; }")
        .replace(QLatin1String("#ececec"), Name(Window));
}

QString CTheme::GetGraphicalToolButtonStyleSheet() const {
    struct Block {
        const char* selector;
        PaletteRole color;
        PaletteRole border;
        PaletteRole background;
    };
    // The blocks' order decides between states that hold at once, because with equally specific
    // selectors Qt applies the later rule. A checked button under the mouse matches :hover and
    // :checked and takes the checked colours; :disabled comes last and so beats the other states.
    static const Block kBlocks[] = {
        {"", Text, ButtonBorder, Window},
        {":hover", Text, ButtonHoverBorder, ButtonHoverBackground},
        {":checked", CheckedText, ButtonCheckedBorder, ButtonCheckedBackground},
        {":pressed", CheckedText, ButtonCheckedBorder, ButtonCheckedBackground},
        {":disabled", DisabledText, ButtonBorder, Window},
    };
    QString sheet;
    for (const Block& block : kBlocks) {
        sheet += QStringLiteral("QToolButton%1 { color: %2; border: 1px solid %3; background-color: %4;}\n")
                     .arg(QLatin1String(block.selector), Name(block.color), Name(block.border), Name(block.background));
    }
    return sheet;
}

QString CTheme::GetContextMenuStyleSheet() const {
    // Uses the tab bar's background and text roles, so these labels follow a change to the tab
    // colours.
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; background: %1; center; font: bold; color: %2; }")
        .arg(Name(TabBarBackground), Name(TabText));
}

} // namespace nv
