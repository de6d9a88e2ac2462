#include "Source/UI/Dialogs/PageTemplateSettings.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace nv {

namespace {

constexpr unsigned kSettingPageUnits = 48; // 0 inches, 1 centimetres
constexpr int kUnitsPerInch = 9144;
constexpr int kUnitsPerCm = 3600;

// Portrait sizes of the standard papers.
constexpr int kLetterWidth = 77724, kLetterHeight = 100584;
constexpr int kA4Width = 75600, kA4Height = 106920;
constexpr int kLegalWidth = 77724, kLegalHeight = 128016;

// System cursors of the drag modes.
constexpr unsigned kCursorArrow = 32512;
constexpr unsigned kCursorNWSE = 32642;
constexpr unsigned kCursorNESW = 32643;
constexpr unsigned kCursorWE = 32644;
constexpr unsigned kCursorNS = 32645;

} // namespace

CPageTemplateSettings::CPageTemplateSettings(CWnd* pParent) : CDialog(kIDD, pParent) {}

void CPageTemplateSettings::SetAutoHeightWidth() {
    int width = m_Page.m_nWidth;
    int height = m_Page.m_nHeight;
    switch (m_Page.m_nPaperKind) {
    case CPageInfo::pkLetter:
        width = kLetterWidth;
        height = kLetterHeight;
        break;
    case CPageInfo::pkA4:
        width = kA4Width;
        height = kA4Height;
        break;
    case CPageInfo::pkLegal:
        width = kLegalWidth;
        height = kLegalHeight;
        break;
    default:
        break;
    }
    const bool landscape = m_Page.m_nOrientation == CPageInfo::orLandscape;
    m_Page.m_nWidth = landscape ? std::max(width, height) : std::min(width, height);
    m_Page.m_nHeight = landscape ? std::min(width, height) : std::max(width, height);
}

void CPageTemplateSettings::VerifyOrientation(bool bUpdateControls) {
    const bool landscape = m_Page.m_nOrientation == CPageInfo::orLandscape;
    if (landscape ? m_Page.m_nWidth < m_Page.m_nHeight : m_Page.m_nWidth > m_Page.m_nHeight)
        std::swap(m_Page.m_nWidth, m_Page.m_nHeight);
    (void)bUpdateControls; // the editor has no size controls of its own to refresh yet
}

int CPageTemplateSettings::VerifyTypeOfPage() const {
    if (m_Page.m_nWidth == kA4Width && m_Page.m_nHeight == kA4Height)
        return CPageInfo::pkA4;
    if (m_Page.m_nWidth == kLetterWidth && m_Page.m_nHeight == kLetterHeight)
        return CPageInfo::pkLetter;
    if (m_Page.m_nWidth == kLegalWidth && m_Page.m_nHeight == kLegalHeight)
        return CPageInfo::pkLegal;
    return CPageInfo::pkCustom;
}

int CPageTemplateSettings::SetDragMode(CPoint point) {
    // 64-bit sums: margins are typed without bounds, and the bands must not wrap around.
    const long long t = m_Page.m_nWidth >> 3;
    const long long left = m_Page.m_nLeftMargin;
    const long long top = m_Page.m_nTopMargin;
    const long long right = (long long)m_Page.m_nWidth - m_Page.m_nRightMargin;
    const long long bottom = (long long)m_Page.m_nHeight - m_Page.m_nBottomMargin;
    const auto in = [](long long v, long long low, long long high) { return v >= low && v < high; };
    int mode = 0;
    const bool acrossHeight = in(point.y, top - t, bottom + t);
    if (acrossHeight && in(point.x, left - t, left + t))
        mode |= kDragLeft;
    else if (acrossHeight && in(point.x, right - t, right + t))
        mode |= kDragRight;
    const bool acrossWidth = in(point.x, left - t, right + t);
    if (acrossWidth && in(point.y, top - t, top + t))
        mode |= kDragTop;
    else if (acrossWidth && in(point.y, bottom - t, bottom + t))
        mode |= kDragBottom;
    m_nDragMode = mode;
    return mode;
}

unsigned CPageTemplateSettings::CursorForDragMode(int mode) {
    switch (mode) {
    case kDragBottom:
    case kDragTop:
        return kCursorNS;
    case kDragRight:
    case kDragLeft:
        return kCursorWE;
    case kDragBottom | kDragRight:
    case kDragTop | kDragLeft:
        return kCursorNWSE;
    case kDragTop | kDragRight:
    case kDragLeft | kDragBottom:
        return kCursorNESW;
    default:
        return kCursorArrow;
    }
}

int CPageTemplateSettings::LengthUnit() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner && owner->GetPropertyValue_int(kSettingPageUnits) != 0 ? kUnitsPerCm : kUnitsPerInch;
}

CString CPageTemplateSettings::FormatLength(int length) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(length) / LengthUnit());
    return CString(text);
}

int CPageTemplateSettings::SpinPosition(int length) {
    return static_cast<int>(double(length) / LengthUnit() * 10 + 0.5);
}

bool CPageTemplateSettings::LengthFromText(const CString& text, int& length) {
    const char* begin = text.GetString();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    if (end == begin) {
        length = 0;
        return true;
    }
    const double value = number * LengthUnit();
    // Cutting a value outside the field's range to an integer is undefined: such a text changes nothing.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return false;
    length = static_cast<int>(value);
    return true;
}

} // namespace nv
