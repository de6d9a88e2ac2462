/*
 * Holds the list of text styles that texts refer to by index: it sets up the six fixed ones, finds
 * and merges styles of another list, and reads and writes the list in a score stream. New styles
 * are appended, so indexes already handed out stay valid; only loading an older file inserts one
 * in the middle. Two kinds of equality are in use: single styles are matched by selected fields,
 * whole lists by their bytes.
 */
#include "Source/Score/ETextStyleMgr.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/EncodingConversion.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFontRecord.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <cstdio>
#include <cstring>

namespace nv {

namespace {

constexpr const char* kRehearsalMarks = " Rehearsal Marks";
constexpr const char* kDefaultFace = "Times New Roman";

// The smallest a style can take in a stream: two empty strings without tag bytes and the numbers.
constexpr int64_t kMinStyleBytes = 2 + 5 * 4 + 8 + 2 + 4 + 4;

// Compares the text up to the terminator only. Bytes left behind it, such as those AddRecogStyle
// keeps, don't make two names differ.
bool SameField(const char* a, const char* b, size_t size) {
    const size_t length = TextLength(a, size);
    return length == TextLength(b, size) && std::memcmp(a, b, length) == 0;
}

struct DefaultStyle {
    int height;
    int weight;
    uint8_t italic;
    uint32_t colour;
    uint32_t attributes;
    uint8_t charSet;
};

// The order is the fixed index order and must match DefaultStyleName. Red is the lowest colour
// byte, so 0xFF0000 for lyrics is pure blue; attributes 1 sets the frame bit with shape 0, an
// ellipse.
constexpr DefaultStyle kDefaults[CETextStyleMgr::kDefaultStyles] = {
    {-16, 0, 0, 0, 0, 1},        // Default
    {-13, 0, 0, 0xFF0000, 0, 1}, // Lyric
    {-32, 700, 1, 0, 0, 1},      // Title
    {-18, 700, 1, 0, 0, 1},      // Composer
    {-12, 700, 1, 0, 0, 1},      // Part names
    {-16, 700, 0, 0, 1, 0},      // Rehearsal marks, framed
};

// The first five names come from the string table, while index 5 takes the constant with its
// leading space.
CString DefaultStyleName(int i) {
    switch (i) {
    case 0:
        return GetMFCString(IDS_STYLE_DEFAULT);
    case 1:
        return GetMFCString(IDS_STYLE_LYRIC);
    case 2:
        return GetMFCString(IDS_STYLE_TITLE);
    case 3:
        return GetMFCString(IDS_STYLE_COMPOSER);
    case 4:
        return GetMFCString(IDS_STYLE_PART_NAMES);
    default:
        return CString(kRehearsalMarks);
    }
}

// Sets only the fields that the table covers. Width, escapement, orientation, underline,
// strike-out and the precision, quality and pitch bytes keep what they held, so a fresh style must
// be zeroed before the call.
void WriteDefault(tagETextStyle& style, int i) {
    const DefaultStyle& d = kDefaults[i];
    CopyField(style.name, sizeof style.name, DefaultStyleName(i).GetString());
    style.lfHeight = d.height;
    style.lfWeight = d.weight;
    style.lfItalic = d.italic;
    style.lfCharSet = d.charSet;
    CopyField(style.lfFaceName, sizeof style.lfFaceName, kDefaultFace);
    style.colour = d.colour;
    style.attributes = d.attributes;
}

} // namespace

// Weight, character set and the remaining font fields take no part here, whereas
// CETextStyleMgr::operator== compares them all.
bool operator==(const tagETextStyle& a, const tagETextStyle& b) {
    return a.colour == b.colour && a.attributes == b.attributes && a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && SameField(a.name, b.name, sizeof a.name) &&
           SameField(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName);
}

CETextStyleMgr::CETextStyleMgr() {
    SetSize(kDefaultStyles);
    SetupDefaults();
}

void CETextStyleMgr::SetupDefaults() {
    for (int i = 0; i < kDefaultStyles && i < GetSize(); ++i)
        WriteDefault(ElementAt(i), i);
}

tagETextStyle CETextStyleMgr::RehearsalMarksStyle() {
    tagETextStyle style;
    // A local struct starts with undefined bytes, and WriteDefault doesn't fill them all.
    std::memset(&style, 0, sizeof style);
    WriteDefault(style, 5);
    return style;
}

int CETextStyleMgr::Find(const tagETextStyle& style) const {
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == style)
            return i;
    return -1;
}

int CETextStyleMgr::Find(const CETextStyleMgr* other, int i) const {
    if (!other || other->GetSize() == 0)
        return -1;
    return Find(other->GetAt(i >= 0 && i < other->GetSize() ? i : 0));
}

int CETextStyleMgr::AddTextStyleExt(const CETextStyleMgr* other, int i) {
    if (!other || other->GetSize() == 0)
        return -1;
    const tagETextStyle style = other->GetAt(i >= 0 && i < other->GetSize() ? i : 0);
    // Searching before adding keeps a repeated merge from growing the list: the second time, the
    // style appended by the first is found and its index answered.
    const int found = Find(style);
    if (found >= 0)
        return found;
    return Add(style);
}

void CETextStyleMgr::AddNonExistTextStyles(CETextStyleMgr* other, std::multimap<int, int>* map) {
    if (!other)
        return;
    for (int i = 0; i < other->GetSize(); ++i) {
        const int index = AddTextStyleExt(other, i);
        // If styles 2 and 7 of the other list are the same style and it lands at index 9 here, the
        // map gets (2, 9) and (7, 9).
        if (map)
            map->emplace(i, index);
    }
}

int CETextStyleMgr::AddRecogStyle(int size, bool italic) {
    tagETextStyle style;
    if (GetSize() > 0) {
        style = GetAt(0);
    } else {
        std::memset(&style, 0, sizeof style);
    }
    style.lfHeight = -size;
    style.lfItalic = italic ? 1 : 0;
    // Written over the start of the name field: what stood behind the new terminator stays.
    char name[sizeof style.name];
    // The longest result, "Recognition -2147483648", has 23 characters, so it is never cut and
    // length + 1 stays inside the field.
    const int length = std::snprintf(name, sizeof name, "Recognition %i", size);
    std::memcpy(style.name, name, static_cast<size_t>(length) + 1);
    return Add(style);
}

int CETextStyleMgr::FindRecogStyle(int size, bool italic) const {
    // The search starts behind the fixed styles, so FindRecogStyle(32, true) doesn't answer the
    // title style, although that is -32 and italic. The name isn't checked.
    for (int i = kDefaultStyles; i < GetSize(); ++i) {
        const tagETextStyle& style = GetAt(i);
        if (style.lfHeight == -size && (style.lfItalic != 0) == italic)
            return i;
    }
    return -1;
}

void CETextStyleMgr::Load(CENFLoader& loader) {
    const unsigned count = ReadNumber(loader, 4);
    // The count sizes the array: a damaged one must not ask for more styles than the record could hold.
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    // A style takes at least 2 + 20 + 8 + 2 + 4 + 4 = 40 bytes, so with 399 bytes left a count of
    // 9 passes and 10 is refused before the array is resized.
    if (count > static_cast<uint64_t>(remaining / kMinStyleBytes)) {
        loader.SetError();
        return;
    }
    SetSize(static_cast<int>(count));
    for (int i = 0; i < static_cast<int>(count) && !loader.HasError(); ++i)
        LoadStyle(loader, i);

    // In an older file, five styles become six with the rehearsal marks last. With eight, the
    // styles at 5 to 7 move up to 6 to 8, so stored indexes from 5 on no longer name the same
    // style.
    if (loader.GetVersion() < kRehearsalStyleVersion) {
        if (GetSize() < kDefaultStyles) {
            SetSize(kDefaultStyles);
            ElementAt(5) = RehearsalMarksStyle();
        } else {
            tagETextStyle style = RehearsalMarksStyle();
            InsertAt(5, style);
        }
    }
}

void CETextStyleMgr::Save(CENFSaver& saver) const {
    WriteNumber(saver, static_cast<unsigned>(GetSize()), 4);
    for (int i = 0; i < GetSize(); ++i)
        SaveStyle(saver, i);
}

// Reads the fields in the order SaveStyle writes them: name, font numbers, face name, colour,
// attributes. Both must change together, since the stream has no field tags to resynchronise on.
void CETextStyleMgr::LoadStyle(CENFLoader& loader, int index) {
    if (IsEmpty())
        SetSize(1);
    tagETextStyle& style = ElementAt(index >= 0 && index < GetSize() ? index : 0);
    // The reader keeps a terminator inside each field, so a name that fills its field is cut to 63 or 255 bytes.
    std::memset(style.name, 0, sizeof style.name);
    loader.GetString(style.name, sizeof style.name, CEncodingConversion::UTF8);
    ReadFontNumbers(loader, style);
    std::memset(style.lfFaceName, 0, sizeof style.lfFaceName);
    loader.GetString(style.lfFaceName, sizeof style.lfFaceName, CEncodingConversion::UTF8);
    style.colour = ReadNumber(loader, 4);
    style.attributes = ReadNumber(loader, 4);
}

void CETextStyleMgr::SaveStyle(CENFSaver& saver, int index) const {
    if (IsEmpty())
        return;
    const tagETextStyle& style = GetAt(index >= 0 && index < GetSize() ? index : 0);
    // TextLength is given the field size, so the search for the end stays inside the field.
    saver.AddString(style.name, static_cast<int>(TextLength(style.name, sizeof style.name)), CEncodingConversion::UTF8);
    WriteFontNumbers(saver, style);
    saver.AddString(style.lfFaceName, static_cast<int>(TextLength(style.lfFaceName, sizeof style.lfFaceName)),
                    CEncodingConversion::UTF8);
    WriteNumber(saver, style.colour, 4);
    WriteNumber(saver, style.attributes, 4);
}

// Bytes behind a terminator count here. Two lists whose styles match one by one can therefore
// still differ, for instance after AddRecogStyle left the tail of an older name.
bool CETextStyleMgr::operator==(const CETextStyleMgr& other) const {
    return GetSize() == other.GetSize() &&
           (IsEmpty() ||
            std::memcmp(GetData(), other.GetData(), static_cast<size_t>(GetSize()) * sizeof(tagETextStyle)) == 0);
}

} // namespace nv
