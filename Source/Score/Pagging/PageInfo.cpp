/*
 * Describes pages as templates of size and margins, and picks the template for a given page of a
 * part. A manager starts with four position templates, taken from a built-in table by the
 * application settings, and also keeps a list of templates for single pages. GetPageTemplate turns
 * a page index into a copy of one of these, depending on the layout type; type 5 also refits the
 * list entry to the chosen paper. Save and Load of both classes walk the same fields in the same
 * order, so a change to one needs the matching change to the other and a version check for older
 * streams.
 */
#include "Source/Score/Pagging/PageInfo.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

namespace nv {

namespace {

// Application settings: the paper kind and the orientation that pages are fitted to.
constexpr unsigned kSettingPaperKind = 50;
constexpr unsigned kSettingOrientation = 51;

constexpr unsigned kSettingUnits = 48; // 0 inches, otherwise centimetres

// An inch is 2.54 cm, and 2.54 x 3600 units = 9144.
constexpr int kUnitsPerInch = 9144;

// Paper sides, short and long.
constexpr int kLetterShort = 77724;
constexpr int kLetterLong = 100584;
// A4 is 21.0 x 29.7 cm: 21.0 x 3600 = 75600 and 29.7 x 3600 = 106920. The other papers are defined
// in inches, for example 8.5 x 9144 = 77724.
constexpr int kA4Short = 75600;
constexpr int kA4Long = 106920;
constexpr int kLegalLong = 128016;

// Margins of the built-in templates: 0.75, 1.5 and 2.5 inches.
constexpr int kNarrow = 6858;
constexpr int kWide = 13716;
constexpr int kHeader = 22860;

// The smallest a template record takes: 16-bit margins, no deltas, an empty string without tag byte.
constexpr int64_t kMinPageInfoBytes = 2 * 4 + 4 * 2 + 2 + 2 + 1;

// Save casts signed values to unsigned before writing; the cast back to int restores a negative
// margin or delta.
int ReadInt(CENFLoader& loader) {
    return static_cast<int>(ReadNumber(loader, 4));
}

// Legal is as wide as Letter and needs no case here. Custom, unset and unknown kinds also get the
// Letter size, here and in LongSide.
int ShortSide(int paperKind) {
    return paperKind == CPageInfo::pkA4 ? kA4Short : kLetterShort;
}

int LongSide(int paperKind) {
    switch (paperKind) {
    case CPageInfo::pkLegal:
        return kLegalLong;
    case CPageInfo::pkA4:
        return kA4Long;
    default:
        return kLetterLong;
    }
}

// The fallback 0 reads as Letter, portrait and inches for the three settings used here.
int ApplicationSetting(unsigned id) {
    // Without the application's settings the answer is the one an owner without settings gives.
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetPropertyValue_int(id) : 0;
}

} // namespace

CPageInfo::CPageInfo() = default;

void CPageInfo::SetDefault() {
    m_nWidth = kLetterShort;
    m_nHeight = kLetterLong;
    m_nTopMargin = m_nBottomMargin = m_nLeftMargin = m_nRightMargin = 4572;
    m_nPaperKind = pkNotSet;
    m_nOrientation = orNotSet;
    m_nPosition = kNoPosition;
}

// Any other orientation is stored but leaves the size as it was. The margins are not touched, so
// it is the area inside them that changes with the paper.
void CPageInfo::SetValues(int paperKind, int orientation) {
    m_nPaperKind = paperKind;
    m_nOrientation = orientation;
    if (orientation == orLandscape) {
        m_nWidth = LongSide(paperKind);
        m_nHeight = ShortSide(paperKind);
    } else if (orientation == orPortrait) {
        m_nWidth = ShortSide(paperKind);
        m_nHeight = LongSide(paperKind);
    }
}

// The deltas are not cleared, so a second call would add them again. GetPageTemplate calls this on
// a copy, which keeps the stored margins free of them.
void CPageInfo::MakeFitToPage() {
    m_nTopMargin += m_nTopDelta;
    m_nBottomMargin += m_nBottomDelta;
    m_nLeftMargin += m_nLeftDelta;
    m_nRightMargin += m_nRightDelta;
}

// The product is formed in 64 bits so that a long length does not overflow before the division.
// The kind becomes custom even at 100 percent, while the orientation stays.
void CPageInfo::Scale(int percent) {
    for (int* value : {&m_nWidth, &m_nHeight, &m_nTopMargin, &m_nBottomMargin, &m_nLeftMargin, &m_nRightMargin,
                       &m_nTopDelta, &m_nBottomDelta, &m_nLeftDelta, &m_nRightDelta})
        *value = static_cast<int>(static_cast<long long>(*value) * percent / 100);
    m_nPaperKind = pkCustom;
}

// For example, 2550 pixels at 300 dots per inch give 2550 x 9144 / 300 = 77724, the width of
// Letter. Margins and paper kind stay as they are.
void CPageInfo::SetDimensionsInPixels(int widthPx, int heightPx, int resolution) {
    if (resolution <= 0)
        return;
    m_nWidth = static_cast<int>(static_cast<long long>(widthPx) * kUnitsPerInch / resolution);
    m_nHeight = static_cast<int>(static_cast<long long>(heightPx) * kUnitsPerInch / resolution);
}

// The bottom margin must be computed first, because it needs the old height and top margin. Letter
// with margins of 4572, set to height 106920 and top 6858, gets bottom 4572 + 106920 + 4572 -
// 100584 - 6858 = 8622; the area inside stays 91440 high. A page too small for that area ends with
// a negative margin.
void CPageInfo::UnifyHeight(int height, int top) {
    m_nBottomMargin += height + m_nTopMargin - m_nHeight - top;
    m_nHeight = height;
    m_nTopMargin = top;
}

void CPageInfo::UnifyLeft(int width, int left) {
    m_nRightMargin += width + m_nLeftMargin - m_nWidth - left;
    m_nWidth = width;
    m_nLeftMargin = left;
}

void CPageInfo::UnifyRight(int width, int right) {
    m_nLeftMargin += width + m_nRightMargin - m_nWidth - right;
    m_nWidth = width;
    m_nRightMargin = right;
}

// What the kept area leaves of the new width is split evenly. Letter with side margins of 4572
// brought to 75600 has 75600 + 9144 - 77724 = 7020 left, so 3510 on each side. An odd rest loses
// one unit, and an area wider than the page gives negative margins.
void CPageInfo::UnifyCenterW(int width) {
    const int rest = width + m_nLeftMargin + m_nRightMargin - m_nWidth;
    m_nLeftMargin = m_nRightMargin = rest / 2;
    m_nWidth = width;
}

void CPageInfo::UnifyCenterH(int height) {
    const int rest = height + m_nTopMargin + m_nBottomMargin - m_nHeight;
    m_nTopMargin = m_nBottomMargin = rest / 2;
    m_nHeight = height;
}

// The index is taken apart by twelves, fours and ones. For example, 18 is landscape, (18 % 12) / 4
// = 1 is Letter and 18 % 4 = 2 is the left page: 100584 x 77724 with a right margin of 13716 and
// the others 6858.
void CPageInfo::LoadFromResources(int n) {
    if (n < 0 || n >= kBuiltInCount)
        return;
    const bool landscape = n >= 12;
    const int paper = (n % 12) / 4; // A4, Letter, Legal
    // The table counts A4 before Letter, the enum Letter before A4, so the number can't be used as
    // the kind directly.
    const int kind = paper == 0 ? pkA4 : paper == 1 ? pkLetter : pkLegal;
    const int page = n % 4; // header page, centered, left, right
    m_nPaperKind = kind;
    m_nOrientation = landscape ? orLandscape : orPortrait;
    m_nWidth = landscape ? LongSide(kind) : ShortSide(kind);
    m_nHeight = landscape ? ShortSide(kind) : LongSide(kind);
    m_nTopMargin = page == 0 ? kHeader : kNarrow;
    m_nBottomMargin = kNarrow;
    m_nLeftMargin = m_nRightMargin = kNarrow;
    // The wide margin of a left page lies on its right (its inner side) on A4 and Letter, on its left on Legal;
    // a right page mirrors it.
    const bool wideRight = (page == 2) != (kind == pkLegal);
    if (page == 2 || page == 3) {
        if (wideRight)
            m_nRightMargin = kWide;
        else
            m_nLeftMargin = kWide;
    }
    // Indexed by page, so the order must follow n % 4.
    static constexpr unsigned kNames[] = {IDS_PAGE_DEFAULT_HEADER, IDS_PAGE_DEFAULT_CENTERED, IDS_PAGE_DEFAULT_LEFT,
                                          IDS_PAGE_DEFAULT_RIGHT};
    m_strName = GetMFCString(kNames[page]);
}

// Writes the newest layout in all cases: 32-bit margins and all four deltas. Load expects that
// from version 578 on, so the stream must carry at least that version.
void CPageInfo::Save(CENFSaver& saver, bool) const {
    WriteNumber(saver, static_cast<unsigned>(m_nWidth), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nHeight), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nTopMargin), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nBottomMargin), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nLeftMargin), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nRightMargin), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nPaperKind), 1);
    WriteNumber(saver, static_cast<unsigned>(m_nOrientation), 1);
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF8);
    WriteNumber(saver, static_cast<unsigned>(m_nPosition), 1);
    WriteNumber(saver, static_cast<unsigned>(m_nTopDelta), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nBottomDelta), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nLeftDelta), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nRightDelta), 4);
}

void CPageInfo::Load(CENFLoader& loader, bool embedded) {
    const unsigned short version = loader.GetVersion();
    // Embedded templates are those the manager stores. The short form depends on this flag as well
    // as on the version.
    const bool oldForm = embedded && version <= kShortMarginsVersion;
    m_nWidth = ReadInt(loader);
    m_nHeight = ReadInt(loader);
    const int marginBytes = oldForm ? 2 : 4;
    m_nTopMargin = static_cast<int>(ReadNumber(loader, marginBytes));
    m_nBottomMargin = static_cast<int>(ReadNumber(loader, marginBytes));
    m_nLeftMargin = static_cast<int>(ReadNumber(loader, marginBytes));
    m_nRightMargin = static_cast<int>(ReadNumber(loader, marginBytes));
    m_nPaperKind = static_cast<int>(ReadNumber(loader, 1));
    m_nOrientation = static_cast<int>(ReadNumber(loader, 1));
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_nPosition = static_cast<int>(ReadNumber(loader, 1));
    // Fields that the stream lacks keep the value they had, which is 0 for the deltas of a newly
    // constructed template.
    if (oldForm)
        return;
    m_nTopDelta = ReadInt(loader);
    m_nBottomDelta = ReadInt(loader);
    if (version >= kSideDeltasVersion) {
        m_nLeftDelta = ReadInt(loader);
        m_nRightDelta = ReadInt(loader);
    }
}

// Leaving out the position lets Find match a template wherever it was stored. The name does count,
// so equal sizes under different names differ.
bool CPageInfo::operator==(const CPageInfo& other) const {
    return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_nTopMargin == other.m_nTopMargin &&
           m_nBottomMargin == other.m_nBottomMargin && m_nLeftMargin == other.m_nLeftMargin &&
           m_nRightMargin == other.m_nRightMargin && m_nPaperKind == other.m_nPaperKind &&
           m_nOrientation == other.m_nOrientation && m_nTopDelta == other.m_nTopDelta &&
           m_nBottomDelta == other.m_nBottomDelta && m_nLeftDelta == other.m_nLeftDelta &&
           m_nRightDelta == other.m_nRightDelta && m_strName == other.m_strName;
}

// The values used are 1 (orientation), 3 (resolution) and 5 to 10 (lengths); the rest are read to
// move past them. The resolution is handed back before the error check, and the fallback keeps it
// from being 0 as a divisor. Paper kind, name and deltas are left alone.
void CPageInfo::ImportFromENF1x(CENFLoader& loader, int& resolution) {
    unsigned values[11];
    for (unsigned& value : values)
        value = ReadNumber(loader, 2);
    // Every length is stored in pixels of that resolution. A page that names none was scanned at the usual
    // 300 dots per inch, which every other length of the file is then read with as well.
    resolution = values[3] != 0 ? static_cast<int>(values[3]) : kDefaultScanResolution;
    if (loader.HasError())
        return;
    m_nOrientation = static_cast<int>(values[1]);
    // This order is the order of the lengths in the record.
    int* lengths[] = {&m_nWidth, &m_nHeight, &m_nTopMargin, &m_nBottomMargin, &m_nLeftMargin, &m_nRightMargin};
    // The cast to 16 bits gives negative lengths their sign back. The product fits an int: 32767 x
    // 9144 is about 300 million.
    for (int i = 0; i < 6; ++i)
        *lengths[i] = static_cast<int>(static_cast<int16_t>(values[5 + i]) * kUnitsPerInch / resolution);
}

namespace {

CString PaperText(int kind) {
    switch (kind) {
    case CPageInfo::pkA4:
        return "A4";
    case CPageInfo::pkLetter:
        return "Letter";
    case CPageInfo::pkLegal:
        return "Legal";
    default:
        return "";
    }
}

// ", Portrait)", ", Landscape)" or ")".
CString OrientationSuffix(int orientation) {
    // The closing bracket belongs to the one that GetDescription opens.
    if (orientation == CPageInfo::orPortrait)
        return ", " + GetMFCString(IDS_PORTRAIT) + ")";
    if (orientation == CPageInfo::orLandscape)
        return ", " + GetMFCString(IDS_LANDSCAPE) + ")";
    return ")";
}

} // namespace

CString CPageInfo::GetDescription() const {
    CString text = m_strName;
    if (m_nPaperKind >= pkLetter && m_nPaperKind <= pkLegal) {
        text += " (" + PaperText(m_nPaperKind);
    } else if (m_nPaperKind == pkCustom) {
        CString size;
        // A millimetre is 360 units. The integer division drops fractions, so 75600 x 106920 shows
        // as 210 x 297 mm.
        if (ApplicationSetting(kSettingUnits) != 0)
            size.Format("%d x %d mm", m_nWidth / 360, m_nHeight / 360);
        else
            size.Format("%.1lf x %.1lf in.", m_nWidth / double(kUnitsPerInch), m_nHeight / double(kUnitsPerInch));
        text += " (" + size;
    } else {
        // A template that never got a paper kind has nothing to put in brackets.
        return text;
    }
    return text + OrientationSuffix(m_nOrientation);
}

CString CPageInfo::GetSizeDescription() const {
    CString text;
    if (ApplicationSetting(kSettingUnits) != 0)
        text.Format("%.1lf x %.1lf mm", m_nWidth / 360.0, m_nHeight / 360.0);
    else
        text.Format("%.1lf x %.1lf in.", m_nWidth / double(kUnitsPerInch), m_nHeight / double(kUnitsPerInch));
    CString suffix =
        m_nPaperKind >= pkLetter && m_nPaperKind <= pkLegal ? " (" + PaperText(m_nPaperKind) + ", " : CString(" (");
    if (m_nOrientation == orPortrait)
        suffix += GetMFCString(IDS_PORTRAIT) + ")";
    else if (m_nOrientation == orLandscape)
        suffix += GetMFCString(IDS_LANDSCAPE) + ")";
    else
        suffix += ")";
    // With neither a standard paper nor an orientation the brackets would be empty, so they are
    // dropped.
    if (suffix != " ()")
        text += suffix;
    return text;
}

CPageInfoManager::CPageInfoManager() {
    SetDefault();
}

// If the settings name no standard paper or orientation, the method returns before touching the
// position templates. The list and the page counter are not reset either.
void CPageInfoManager::SetDefault() {
    m_nLayoutType = 1;
    m_nFitPaperKind = ApplicationSetting(kSettingPaperKind);
    m_nFitOrientation = ApplicationSetting(kSettingOrientation);
    // Starts at the centered Letter page, 5 in portrait and 17 in landscape. A4 lies four entries
    // before it and Legal four after, so A4 landscape gives 13 and loads 12 to 15.
    int c = 5;
    if (m_nFitOrientation == CPageInfo::orLandscape)
        c = 17;
    else if (m_nFitOrientation != CPageInfo::orPortrait)
        return;
    switch (m_nFitPaperKind) {
    case 0:
        break;
    case 1:
        c -= 4;
        break;
    case 2:
        c += 4;
        break;
    default:
        return;
    }
    m_Positions[ppCentered].LoadFromResources(c);
    m_Positions[ppHeader].LoadFromResources(c - 1);
    m_Positions[ppLeft].LoadFromResources(c + 1);
    m_Positions[ppRight].LoadFromResources(c + 2);
}

// Returns a copy, so callers can change the result without altering the stored templates.
CPageInfo CPageInfoManager::GetPageTemplate(int index) const {
    switch (m_nLayoutType) {
    case 0:
    case 5: {
        // Without a list there is no page of the part's own to take: a default page stands in.
        if (m_List.empty())
            return CPageInfo();
        // An index outside the list takes the last entry, so pages beyond the list repeat it.
        CPageInfo info =
            index >= 0 && index < static_cast<int>(m_List.size()) ? m_List[static_cast<size_t>(index)] : m_List.back();
        if (m_nLayoutType == 5) {
            // The refit must precede SetValues, since the Unify methods work out the kept area
            // from the old size. Letter with margins of 4572 fitted to A4 portrait gets 3510 at
            // the sides and (106920 + 9144 - 100584) / 2 = 7740 at top and bottom.
            const int shortSide = ShortSide(m_nFitPaperKind);
            const int longSide = LongSide(m_nFitPaperKind);
            if (m_nFitOrientation == CPageInfo::orLandscape) {
                info.UnifyCenterH(shortSide);
                info.UnifyCenterW(longSide);
            } else {
                info.UnifyCenterW(shortSide);
                info.UnifyCenterH(longSide);
            }
            info.SetValues(m_nFitPaperKind, m_nFitOrientation);
            // Comes last because centring would otherwise average a delta over both margins. With
            // a top delta of 360, a top margin of 7740 becomes 8100 and the bottom stays.
            info.MakeFitToPage();
        }
        return info;
    }
    case 1:
        return m_Positions[ppCentered];
    case 2:
        return m_Positions[index == 0 ? ppHeader : ppCentered];
    case 3:
        // Indices count from 0, so the part's first page is a left page here.
        return m_Positions[index % 2 == 0 ? ppLeft : ppRight];
    case 4:
        if (index == 0)
            return m_Positions[ppHeader];
        // After the header page the sides alternate from left: indices 0, 1, 2, 3 give header,
        // left, right, left.
        return m_Positions[index % 2 != 0 ? ppLeft : ppRight];
    default:
        return CPageInfo();
    }
}

void CPageInfoManager::SetPageAtPosition(int position, const CPageInfo& info) {
    m_Positions[position] = info;
    // The assignment also copied the position of info, so it is set again here.
    m_Positions[position].m_nPosition = position;
}

void CPageInfoManager::AppendRecognizedPageInfo(CPageInfo info) {
    info.m_strName.Format("Recognized page %i", static_cast<int>(m_List.size()) + 1);
    m_List.push_back(info);
}

// A negative index appends too, and an appended entry keeps its name even when that is empty.
void CPageInfoManager::SetAt(int index, const CPageInfo& info) {
    if (index < 0 || index >= static_cast<int>(m_List.size())) {
        m_List.push_back(info);
        return;
    }
    CPageInfo& entry = m_List[static_cast<size_t>(index)];
    entry = info;
    if (entry.m_strName.IsEmpty())
        entry.m_strName.Format("%i", index + 1);
}

int CPageInfoManager::Find(const CPageInfo& info) const {
    for (size_t i = 0; i < m_List.size(); ++i)
        if (m_List[i] == info)
            return static_cast<int>(i);
    return -1;
}

CPageInfo CPageInfoManager::GetLastRecognizedPageInfo() const {
    return m_List.empty() ? CPageInfo() : m_List.back();
}

// The pointer is valid until the list next grows, so callers use it at once.
CPageInfo* CPageInfoManager::GrowToPage(int page) {
    if (m_List.empty() || page < 0)
        return nullptr;
    // The copies keep the pages in between as they were, since GetPageTemplate already gave them
    // the last entry. With two entries and page 4, entries 2, 3 and 4 are added.
    while (static_cast<int>(m_List.size()) <= page)
        m_List.push_back(m_List.back());
    return &m_List[static_cast<size_t>(page)];
}

// Repeated calls add up. GetPageTemplate applies the deltas under layout type 5. If the entry is
// the last one, the pages after it follow the change too.
void CPageInfoManager::Set_FitToPageTopMarginPos_delta(int page, int delta) {
    if (CPageInfo* info = GrowToPage(page))
        info->m_nTopDelta += delta;
}

void CPageInfoManager::Set_FitToPageBottomMarginPos_delta(int page, int delta) {
    if (CPageInfo* info = GrowToPage(page))
        info->m_nBottomDelta += delta;
}

void CPageInfoManager::Set_FitToPageLeftMarginPos_delta(int page, int delta) {
    if (CPageInfo* info = GrowToPage(page))
        info->m_nLeftDelta += delta;
}

void CPageInfoManager::Set_FitToPageRightMarginPos_delta(int page, int delta) {
    if (CPageInfo* info = GrowToPage(page))
        info->m_nRightDelta += delta;
}

void CPageInfoManager::PrepareRecognitionPages(int n) {
    if (m_List.empty() || static_cast<int>(m_List.size()) > n)
        return;
    GrowToPage(n);
}

// The other manager must not be this one, because a vector can't insert a range of its own
// elements.
void CPageInfoManager::AddDataFrom(const CPageInfoManager& other) {
    m_List.insert(m_List.end(), other.m_List.begin(), other.m_List.end());
}

// The fit paper is not scaled, so layout type 5 still puts the scaled areas on a standard sheet.
void CPageInfoManager::Scale(int percent) {
    for (CPageInfo& info : m_List)
        info.Scale(percent);
    for (CPageInfo& info : m_Positions)
        info.Scale(percent);
}

// The position templates need no count, as there are always ppCount of them. The page counter is
// not saved.
bool CPageInfoManager::Save(CENFSaver& saver) const {
    WriteNumber(saver, static_cast<unsigned>(m_nLayoutType), 2);
    WriteNumber(saver, static_cast<unsigned>(m_nFitPaperKind), 2);
    WriteNumber(saver, static_cast<unsigned>(m_nFitOrientation), 2);
    for (const CPageInfo& info : m_Positions)
        info.Save(saver, true);
    WriteNumber(saver, static_cast<unsigned>(m_List.size()), 4);
    for (const CPageInfo& info : m_List)
        info.Save(saver, true);
    return !saver.HasError();
}

void CPageInfoManager::Load(CENFLoader& loader) {
    m_nLayoutType = static_cast<int>(ReadNumber(loader, 2));
    m_nFitPaperKind = static_cast<int>(ReadNumber(loader, 2));
    m_nFitOrientation = static_cast<int>(ReadNumber(loader, 2));
    for (CPageInfo& info : m_Positions)
        info.Load(loader, true);
    const unsigned count = ReadNumber(loader, 4);
    // The count sizes the list: a damaged one must not ask for more templates than the data could hold.
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    // Dividing by the smallest record size keeps every possible count acceptable: that size is 21
    // bytes, so 100 remaining bytes allow up to 4 templates. On refusal the list stays as it was,
    // though the layout and position templates are already replaced.
    if (loader.HasError() || count > static_cast<uint64_t>(remaining / kMinPageInfoBytes)) {
        loader.SetError();
        return;
    }
    m_List.resize(count);
    for (CPageInfo& info : m_List) {
        if (loader.HasError())
            break;
        info.Load(loader, true);
    }
}

// The template comparison skips the position, so it is checked separately for the four position
// templates; for list entries it does not count. The page counter is ignored.
bool CPageInfoManager::operator==(const CPageInfoManager& other) const {
    if (m_nLayoutType != other.m_nLayoutType || m_nFitPaperKind != other.m_nFitPaperKind ||
        m_nFitOrientation != other.m_nFitOrientation || m_List != other.m_List)
        return false;
    for (int i = 0; i < ppCount; ++i)
        if (m_Positions[i] != other.m_Positions[i] || m_Positions[i].m_nPosition != other.m_Positions[i].m_nPosition)
            return false;
    return true;
}

} // namespace nv
