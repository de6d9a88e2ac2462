#include "Source/Score/Pagging/BrevinFont.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ScoreDocument.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace nv {

const unsigned char CBrevinFont::aszBrevin[kGlyphCount] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, // 0-9 time-signature digits
    0x45, 0x44, 0x4F, 0x4D,                                     // 10-13 breve, whole, half head, black head
    0x46, 0x47, 0x48, 0x49, 0x4A,                               // 14-18 flags, stem up
    0x54, 0x55, 0x56, 0x57, 0x58,                               // 19-23 flags, stem down
    0x6F, 0x70, 0x71, 0x6C, 0x6D, 0x6E,                         // 24-29 G, F, C clefs, then small ones
    0x43,                                                       // 30 repeat dots
    0x72, 0xA0, 0x73, 0xA1, 0x74, 0xA2, 0x75, 0xA3, 0x76, 0xA4, // 31-40 accidentals, plain and in parentheses
    0x6A, 0x6B,                                                 // 41-42 common time, alla breve
    0x62, 0x61, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,       // 43-51 rests, breve to 128th
    0x42,                                                       // 52 dot
    0x50, 0x51, 0x52, 0x53, 0x77, 0x78,                         // 53-58 tenuto, marcato, accent, mordents
    0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,             // 59-66 dynamics
    0x7E, 0x7C, 0x7A,                                           // 67-69 segno, fermatas
    0x9B, 0x9C, 0x9D, 0x9E,                                     // 70-73 trill signs
    0x8F, 0x90, 0x91, 0x92,                                     // 74-77 tremolo strokes
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, // 78-87 small digits
    0x5B, 0x3A, 0x3B, 0x7B, 0x24, 0x25, 0x5E,                   // 88-94 grace head and flags, bar rest, brace, trill
    0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, // 95-104 small accidentals
    0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, // 105-114 circled numbers
    0x4B, 0x59, 0x7D, 0x8B, 0xB3, 0x79, 0xB1, 0xB2, 0x21,       // 115-123 pedal, coda, repeat bar, clef, bows
    0xB4, 0xB5, 0xB6, 0xB7,                                     // 124-127 slashed grace flags
    0x60,                                                       // 128 arpeggio segment
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, // 129-138 circled letters
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8,                               // 139-143 note head shapes
    0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,                         // 144-149 grace flags without slash
    0xCF, 0xD0,                                                 // 150-151 program-change signs
};

namespace {

enum class Size { L, T, C }; // the size base of a slot: line distance, typical line distance, chord-label base

// One row of the slot table. A slot of a settings group g reads face g, bold g+1, italic g+2, underline g+3
// and size g+4; other slots have a fixed or separately set face and style.
struct SlotInfo {
    const char* face;     // fixed face, or null when a setting names it
    unsigned faceSetting; // string setting of the face (0: fixed)
    unsigned group;       // settings group (0: none)
    bool music;           // character set 2
    bool bold, italic;    // fixed style
    unsigned boldSetting, italicSetting;
    Size base;
    int mul, div;
    unsigned percent; // size percentage setting (0: none)
};

constexpr SlotInfo kSlots[CBrevinFont::kSlotCount] = {
    {"Brevin12", 0, 0, true, false, false, 0, 0, Size::L, 440, 75, 0},
    {"Brevin12", 0, 0, true, false, false, 0, 0, Size::L, 576, 75, 8278},
    {"Times New Roman", 0, 0, false, true, true, 0, 0, Size::L, 160, 75, 0},
    {"Times New Roman", 0, 0, false, true, true, 0, 0, Size::L, 240, 75, 0},
    {nullptr, 0, 8293, false, false, false, 0, 0, Size::T, 120, 75, 8297},
    {"Arial", 0, 0, false, true, false, 0, 0, Size::L, 168, 75, 0},
    {nullptr, 0, 8280, false, false, false, 0, 0, Size::T, 216, 75, 8284},
    {nullptr, 0, 8256, false, false, false, 0, 0, Size::L, 308, 75, 8260},
    {nullptr, 0, 8262, false, false, false, 0, 0, Size::L, 160, 75, 8266},
    {nullptr, 0, 8268, false, false, false, 0, 0, Size::T, 200, 75, 8272},
    {nullptr, 0, 8274, false, false, false, 0, 0, Size::L, 208, 75, 8278},
    {nullptr, 0, 8286, false, false, false, 0, 0, Size::T, 192, 75, 8290},
    {"Arial", 0, 0, false, false, false, 0, 0, Size::L, 160, 75, 0},
    {"Arial", 0, 0, false, true, false, 0, 0, Size::L, 100, 75, 0},
    {"Arial", 0, 0, false, false, false, 0, 0, Size::L, 100, 75, 0},
    {nullptr, 8213, 0, false, true, true, 0, 0, Size::L, 240, 75, 8214},
    {nullptr, 8197, 0, false, false, false, 8200, 8198, Size::C, 200, 75, 8201},
    {"Brevin12", 0, 0, true, false, false, 8200, 8198, Size::C, 408, 75, 8201},
    {nullptr, 8197, 0, false, false, false, 8200, 8198, Size::C, 300, 150, 8201},
    {"Brevin12", 0, 0, true, false, false, 8200, 8198, Size::C, 306, 75, 8201},
    {"Arial", 0, 0, false, true, true, 0, 0, Size::L, 160, 75, 0},
};

// The default face of the settings groups, which a slot falls back to without a document (only slot 4 can).
const char* GroupDefaultFace(unsigned group) {
    return group == 8293 ? "Arial" : "Times New Roman";
}

void CopyFace(tagLOGFONTA& lf, const char* face) {
    std::strncpy(lf.lfFaceName, face ? face : "", sizeof(lf.lfFaceName) - 1);
    lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = '\0';
}

} // namespace

CBrevinFont::CBrevinFont()
    : m_abCreated{}, m_anHeights{}, m_nLineDistance(-1), m_nTypicalLineDistance(-1), m_nChordLabelBase(-1),
      m_dUseZoom(-1.0), m_pFontDC(nullptr), m_pDocument(nullptr) {}

CBrevinFont::~CBrevinFont() {
    Reset();
}

QString CBrevinFont::aszBrevinToQString(char byte) {
    return QString(QChar(static_cast<char16_t>(0xF000 | static_cast<unsigned char>(byte))));
}

void CBrevinFont::Use(CDC* dc, int lineDistance, int typicalLineDistance, double zoom) {
    if (dc != m_pFontDC || lineDistance != m_nLineDistance || typicalLineDistance != m_nTypicalLineDistance ||
        zoom != m_dUseZoom) {
        Reset();
        m_pFontDC = dc;
        m_nLineDistance = lineDistance;
        m_nTypicalLineDistance = typicalLineDistance;
        m_dUseZoom = zoom;
        m_nChordLabelBase = static_cast<int>(zoom * 16 / 3);
    }
    if (dc) {
        dc->SetBkMode(1);
        dc->SetTextAlign(24);
    }
}

void CBrevinFont::Reset() {
    std::fill(std::begin(m_abCreated), std::end(m_abCreated), false);
}

bool CBrevinFont::IsSlotCreated(int slot) const {
    return slot >= 0 && slot < kSlotCount && m_abCreated[slot];
}

int CBrevinFont::GetSlotHeight(int slot) const {
    return slot >= 0 && slot < kSlotCount ? m_anHeights[slot] : 0;
}

int CBrevinFont::ResolveSlot(int slot) const {
    if (slot < 0 || slot >= kSlotCount)
        return -1;
    if (m_pDocument)
        return slot;
    switch (slot) {
    case 6:
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
    case 18:
        return 2;
    case 7:
    case 8:
        return 4;
    default:
        return slot;
    }
}

int CBrevinFont::DocPercent(unsigned id) const {
    IPropertiesOwner* settings = m_pDocument ? m_pDocument->GetDocProperties() : nullptr;
    return settings ? settings->GetPropertyValue_int(id) : 100;
}

bool CBrevinFont::GetSlotLogFont(int slot, tagLOGFONTA& lf) const {
    if (slot < 0 || slot >= kSlotCount)
        return false;
    const SlotInfo& info = kSlots[slot];
    IPropertiesOwner* settings = m_pDocument ? m_pDocument->GetDocProperties() : nullptr;
    std::memset(&lf, 0, sizeof(lf));

    // Integer arithmetic as the sizes have always been computed, in 64 bits: the typical line distance of a
    // layout without staff rows is the largest int, and its products must not overflow.
    const long long base = info.base == Size::L   ? m_nLineDistance
                           : info.base == Size::T ? m_nTypicalLineDistance
                                                  : m_nChordLabelBase;
    long long height = base * info.mul / info.div;
    if (info.percent)
        height = height * DocPercent(info.percent) / 100;
    if (slot == 15)
        height = (height * 60 + 50) / 100;
    lf.lfHeight = static_cast<int32_t>(std::clamp<long long>(height, INT_MIN, INT_MAX));

    bool bold = info.bold, italic = info.italic, underline = false;
    if (info.group) {
        CopyFace(lf,
                 settings ? settings->GetPropertyValue_string(info.group).GetString() : GroupDefaultFace(info.group));
        if (settings) {
            bold = settings->GetPropertyValue_bool(info.group + 1);
            italic = settings->GetPropertyValue_bool(info.group + 2);
            underline = settings->GetPropertyValue_bool(info.group + 3);
        }
    } else if (info.faceSetting) {
        CopyFace(lf, settings ? settings->GetPropertyValue_string(info.faceSetting).GetString() : "Times New Roman");
    } else {
        CopyFace(lf, info.face);
    }
    if (info.boldSetting && settings)
        bold = settings->GetPropertyValue_bool(info.boldSetting);
    if (info.italicSetting && settings)
        italic = settings->GetPropertyValue_bool(info.italicSetting);
    lf.lfWeight = bold ? 700 : 0;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfCharSet = info.music ? 2 : 1;
    return true;
}

} // namespace nv
