/*
 * Holds a chord symbol with its fingering diagram: builds the name from packed codes, edits the
 * diagram string by string, matches it against a library, and draws, saves, deletes and pastes the
 * symbol. Everything about the chord sits in m_Data, where root and bass share one code and each
 * string has a 16-bit word for fret, marks and tie. The Mx setters first give an unsized diagram a
 * usable size, then clamp their arguments. Name, font and scale come from the document's settings,
 * which drawing and hit testing read afresh on each call, so both follow the same values.
 */
#include "Source/Score/GuitarChordChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/UI/GuchLibrary.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nv {

namespace {

// Points per centimetre: chord diagrams are measured in points, the score in 1/3600 cm.
constexpr double kGuchPointsPerCm = 28.346456692913385;
constexpr double kGuchStringSpacing = 14.4;
constexpr double kGuchFretSpacing = 16.0;

// The chord symbols' document settings, with the application's defaults where a symbol has no document.
struct CGuchSettings {
    unsigned colour = 0;
    int displayMode = 0;
    bool longNames = true;
    CString face = "Times New Roman";
    bool italic = false;
    bool bold = false;
    int fontSize = 100;
    int scale = 100;
};

// Without an owner the defaults of CGuchSettings stand: long names, scale 100, font size 100.
CGuchSettings ReadGuchSettings(const IPropertiesOwner* owner) {
    CGuchSettings s;
    if (!owner)
        return s;
    s.colour = owner->GetPropertyValue_dword(CGuitarChordChunk::kColourSetting);
    s.displayMode = owner->GetPropertyValue_int(CGuitarChordChunk::kDisplayModeSetting);
    s.longNames = owner->GetPropertyValue_bool(CGuitarChordChunk::kLongNamesSetting);
    s.face = owner->GetPropertyValue_string(CGuitarChordChunk::kFaceSetting);
    s.italic = owner->GetPropertyValue_bool(CGuitarChordChunk::kItalicSetting);
    s.bold = owner->GetPropertyValue_bool(CGuitarChordChunk::kBoldSetting);
    s.fontSize = owner->GetPropertyValue_int(CGuitarChordChunk::kFontSizeSetting);
    s.scale = owner->GetPropertyValue_int(CGuitarChordChunk::kScaleSetting);
    return s;
}

// Whether a fixed field holds text (compared up to size characters).
bool GuchFieldDiffers(const char* field, const char* text, size_t size) {
    // The comparison ends at a terminator or after size characters, so a field filled to its last
    // byte needs no terminator.
    return std::strncmp(field, text, size) != 0;
}

// The lowest fret above 0 among the first strings of a diagram; 0 when no string is fretted.
int LowestFret(const CGuitarChunkData& data, int strings) {
    // Zero doubles as "none found yet", which works because open strings are skipped. Frets 0, 3,
    // 5, 2 give 2.
    int lowest = 0;
    for (int i = 0; i < strings; ++i) {
        const int fret = data.shapes[i] & 0x0F;
        if (fret > 0 && (lowest == 0 || fret < lowest))
            lowest = fret;
    }
    return lowest;
}

} // namespace

CGuitarChordChunk::CGuitarChordChunk() : CGuitarChordChunk(0) {}

// The diagram starts with the default size, but root and names are left to SetDefault,
// SetChordData or Load.
CGuitarChordChunk::CGuitarChordChunk(unsigned id) : CMeasureSimplePosChunk(id, kTag, kDefaultPitchEx) {
    m_Data.diagramSize = CGuitarChunkData::kDefaultDiagramSize;
}

CGuitarChordChunk& CGuitarChordChunk::operator=(const CGuitarChordChunk& other) {
    if (&other == this)
        return *this;
    // Position and height are set directly, without an undo step. The id and the parent measure
    // are not assigned here, so the target keeps its place in the score.
    SetLogicalPos(other.GetLogicalPos());
    SetBasePitchExDirect(other.GetBasePitchEx());
    m_bHidden = other.m_bHidden;
    m_Data = other.m_Data;
    m_nDisplayMode = other.m_nDisplayMode;
    m_nViewScale = other.m_nViewScale;
    m_nViewMode = other.m_nViewMode;
    m_nCopiedValue = other.m_nCopiedValue;
    m_pPropertiesOwner = other.m_pPropertiesOwner;
    return *this;
}

// ---- Settings

IPropertiesOwner* CGuitarChordChunk::GetDocProperties() const {
    // A symbol outside any measure, such as one in an editor or a library search, has no document
    // to ask and uses the owner stored in it.
    return GetParentMeasure() ? CMeasureSimplePosChunk::GetDocProperties() : m_pPropertiesOwner;
}

int CGuitarChordChunk::GetViewScale() const {
    return ReadGuchSettings(GetDocProperties()).scale;
}

void CGuitarChordChunk::SetViewScale(int n) {
    m_nViewScale = std::clamp(n, 1, 100);
}

void CGuitarChordChunk::SetViewMode(int clear, int set) {
    // Clearing comes before setting, so a bit named in both arguments ends up set. Mode 6 with
    // clear 2 and set 1 becomes 5.
    m_nViewMode = (m_nViewMode & ~static_cast<unsigned>(clear)) | static_cast<unsigned>(set);
}

void CGuitarChordChunk::FillGuchFont(tagLOGFONTA* lf, const CString& face, bool bold, bool italic, int size, int mode) {
    if (!lf)
        return;
    // The zeroed structure supplies the terminator: strncpy copies at most one byte less than the
    // face name holds and adds none when the name is longer.
    std::memset(lf, 0, sizeof(*lf));
    std::strncpy(lf->lfFaceName, face.GetString(), sizeof(lf->lfFaceName) - 1);
    lf->lfItalic = italic ? 1 : 0;
    lf->lfWeight = bold ? 700 : 0;
    // A negative lfHeight asks for a character height rather than a cell height. Size 150 gives
    // -15 in mode 2 and -12 in the others.
    const double factor = mode == 2 ? -10.0 : -8.0;
    lf->lfHeight = static_cast<int>(size * factor / 100);
}

// ---- Names

CString CGuitarChordChunk::GetNormTonality(const char* kind, int longForms) {
    if (!kind)
        return CString();
    // Case matters, since "M" is major and "m" is minor. A kind outside the two groups passes
    // through unchanged.
    const std::string_view k(kind);
    if (k == "maj" || k == "ma" || k == "M")
        return longForms ? "maj" : "M";
    if (k == "min" || k == "mi" || k == "m")
        return longForms ? "min" : "m";
    return CString(kind);
}

CString CGuitarChordChunk::GetNormTonality() const {
    // A stored field may be full and lack a terminator, so its length is bounded before it becomes
    // a string.
    const std::string kind(m_Data.kind, strnlen(m_Data.kind, sizeof m_Data.kind));
    return GetNormTonality(kind.c_str(), ReadGuchSettings(GetDocProperties()).longNames);
}

// Appends to out without clearing it, so that the root and the bass can share it. The low six bits
// pick the letter from 1 for C to 7 for B, 0x40 adds a sharp and 0x80 a flat: 0x41 gives "C#",
// 0x87 gives "Bb". Code 0 adds a space.
void CGuitarChordChunk::ConstructChordRootName(CString& out, int root) {
    const int letter = root & 0x3F;
    // A letter code beyond the scale (only a damaged file has one) adds no letter.
    if (letter <= 7)
        out += " CDEFGAB"[letter];
    if (root & 0x40)
        out += "#";
    if (root & 0x80)
        out += "b";
}

int CGuitarChordChunk::ConstructChordName(CString& out, bool longForms) const {
    // The parts go in reading order and a bass of 0 means no slash. Root 0x46, kind "min", suffix
    // "7" and bass 5 give "A#m7/G" in short form and "A#min7/G" in long form.
    out.Empty();
    ConstructChordRootName(out, m_Data.root);
    const std::string kind(m_Data.kind, strnlen(m_Data.kind, sizeof m_Data.kind));
    out += GetNormTonality(kind.c_str(), longForms);
    out += std::string(m_Data.suffix, strnlen(m_Data.suffix, sizeof m_Data.suffix)).c_str();
    out += std::string(m_Data.additions, strnlen(m_Data.additions, sizeof m_Data.additions)).c_str();
    if (m_Data.bass != 0) {
        out += "/";
        ConstructChordRootName(out, m_Data.bass);
    }
    return out.GetLength();
}

int CGuitarChordChunk::ConstructChordName(CString& out) const {
    return ConstructChordName(out, ReadGuchSettings(GetDocProperties()).longNames);
}

// ---- Chord data

void CGuitarChordChunk::SetDataDirect(const CGuitarChunkData& data, int displayMode) {
    // Replaces the whole chord without an undo step; Remove and PasteCopyOfSelf go through
    // COpGuitarChordChunkChange instead.
    m_Data = data;
    m_nDisplayMode = displayMode;
}

// Answers whether the field changed. A null text empties it, and one byte is kept for the
// terminator, so a 12-character text in a 10-byte field is cut to 9.
bool CGuitarChordChunk::SetChordDataString(char* field, const char* text, int size) {
    // The largest name field is 10 bytes.
    size = std::min(size, 10);
    if (!field || size <= 0)
        return false;
    if (!text) {
        if (field[0] == '\0')
            return false;
        std::memset(field, 0, static_cast<size_t>(size));
        return true;
    }
    const size_t kept = strnlen(text, static_cast<size_t>(size - 1));
    // The lengths have to match as well: comparing only the kept characters would take a stored
    // "m7" for the new text "m".
    if (strnlen(field, static_cast<size_t>(size)) == kept && std::strncmp(field, text, kept) == 0)
        return false;
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, text, kept);
    return true;
}

// Answers whether anything changed. Root and bass are taken on every call, while a null name
// leaves its field alone; an empty string is how a name is cleared.
bool CGuitarChordChunk::SetChordData(int root, int bass, const char* kind, const char* suffix, const char* additions) {
    bool changed = false;
    if (m_Data.root != static_cast<uint8_t>(root)) {
        m_Data.root = static_cast<uint8_t>(root);
        changed = true;
    }
    if (m_Data.bass != static_cast<uint8_t>(bass)) {
        m_Data.bass = static_cast<uint8_t>(bass);
        changed = true;
    }
    auto replace = [&changed](char* field, size_t size, const char* text) {
        // The text is first brought to the field's size in a scratch buffer, so the comparison is
        // with what would be stored. Copying the full size also overwrites what a longer old name
        // left behind.
        char cut[16] = {};
        CopyField(cut, size, text);
        if (GuchFieldDiffers(field, cut, size)) {
            std::memcpy(field, cut, size);
            changed = true;
        }
    };
    // The kind is stored in its long form, so "M" and "ma" both become "maj"; the short form is
    // made when the name is built.
    if (kind)
        replace(m_Data.kind, sizeof m_Data.kind, GetNormTonality(kind, true).GetString());
    if (suffix)
        replace(m_Data.suffix, sizeof m_Data.suffix, suffix);
    if (additions)
        replace(m_Data.additions, sizeof m_Data.additions, additions);
    return changed;
}

bool CGuitarChordChunk::SetDefault() {
    // Code 1 is C. The kind, the other name fields and the diagram keep their values.
    m_Data.root = 1;
    m_Data.bass = 0;
    return true;
}

// Clears the diagram and leaves the names. A size of 0 means no strings and no fret lines, and the
// flags in the upper half of firstFret go too.
void CGuitarChordChunk::Reset() {
    m_Data.diagramSize = 0;
    m_Data.firstFret = 0;
    std::fill(std::begin(m_Data.shapes), std::end(m_Data.shapes), uint16_t{0});
}

bool CGuitarChordChunk::MxReset() {
    Reset();
    return true;
}

bool CGuitarChordChunk::MxSetDefault() {
    // Reset comes first because it zeroes the size and first fret that are then set.
    Reset();
    m_Data.diagramSize = CGuitarChunkData::kDefaultDiagramSize;
    m_Data.firstFret = 1;
    return true;
}

// The size byte holds the strings in its upper half and the fret lines in its lower. An empty half
// gets its default of 6 or 5 and a filled one is kept: 0 becomes 0x65, 0x40 becomes 0x45.
// ClampFret relies on this, as zero lines would give it an upper bound of -1.
void CGuitarChordChunk::NormaliseDiagram() {
    if (m_Data.GetLines() == 0)
        m_Data.diagramSize = static_cast<uint8_t>((m_Data.diagramSize & 0xF0) | 5);
    if (m_Data.GetStrings() == 0)
        m_Data.diagramSize = static_cast<uint8_t>((m_Data.diagramSize & 0x0F) | 0x60);
}

// An index within the diagram is kept; one beyond it falls back by less. With 6 strings, index 9
// becomes 5 for less 1 and 4 for less 2.
int CGuitarChordChunk::ClampString(int string, int less) const {
    const int strings = m_Data.GetStrings();
    if (string >= strings)
        string = strings - less;
    // A one-string diagram would otherwise give index -1 for "all but the last".
    return std::max(string, 0);
}

int CGuitarChordChunk::ClampFret(int fret) const {
    const int lines = m_Data.GetLines();
    // Five lines allow frets 0 to 4. The upper bound must not drop below 0, so callers normalise
    // the diagram first.
    return std::clamp(fret, 0, lines - 1);
}

void CGuitarChordChunk::MxGetShape(unsigned string, int& fret, int& marks) const {
    // Unlike the setters, this refuses a bad index instead of clamping it. As the index is
    // unsigned, a negative argument turns into a huge one and is refused too.
    if (string >= static_cast<unsigned>(m_Data.GetStrings()))
        throw std::out_of_range("string index out of bounds");
    fret = m_Data.shapes[string] & 0x0F;
    // The marks stay in place as bits 0x10 and 0x20, the form in which MxSetShape takes them.
    marks = m_Data.shapes[string] & 0x30;
}

bool CGuitarChordChunk::MxSetShape(int string, int fret, int marks) {
    NormaliseDiagram();
    uint16_t& word = m_Data.shapes[ClampString(string, 1)];
    // The upper nine bits belong to the tie and survive; the lower seven are replaced. Word 0x5280
    // with fret 3 and marks 0x10 becomes 0x5293.
    word = static_cast<uint16_t>((word & 0xFF80) | marks | ClampFret(fret));
    return true;
}

bool CGuitarChordChunk::MxClearString(int string) {
    NormaliseDiagram();
    // The whole word goes, so a tie starting on this string disappears with its fret and marks.
    m_Data.shapes[ClampString(string, 2)] = 0;
    return true;
}

bool CGuitarChordChunk::MxSetTieBeg(int string, int fret) {
    NormaliseDiagram();
    uint16_t& word = m_Data.shapes[ClampString(string, 2)];
    // The tie's fret goes into bits 8 to 11 and 0x80 marks it as begun. The top four bits, which
    // hold the end string, become 0, so the tie counts as open until MxSetTieEnd: 0x0002 with fret
    // 2 becomes 0x0282.
    word = static_cast<uint16_t>((ClampFret(fret) << 8) | (word & 0xFF) | 0x80);
    return true;
}

bool CGuitarChordChunk::MxSetTieEnd(int string, int endString) {
    NormaliseDiagram();
    const int index = ClampString(string, 2);
    if (endString >= m_Data.GetStrings())
        endString = m_Data.GetStrings() - 1;
    uint16_t& word = m_Data.shapes[index];
    // The end string goes into the top four bits: from string 1 to string 4, 0x0282 becomes
    // 0x4282. An end that isn't beyond the start is stored as 0, which leaves the tie open for
    // MxClearNotEndedTies.
    word = static_cast<uint16_t>((index < endString ? endString << 12 : 0) | (word & 0x0FFF));
    return true;
}

void CGuitarChordChunk::MxClearNotEndedTies() {
    for (uint16_t& word : m_Data.shapes)
        if ((word & 0xF080) == 0x80)
            word &= 0x7F;
}

bool CGuitarChordChunk::MxSetFlags(int mask, int value) {
    // The flags share a byte with the first fret, whose lower half is kept. With 0x13, mask 0x10
    // and value 0x20 the result is 0x23; value bits below 0x10 are dropped.
    const int flags = ((m_Data.firstFret & 0xF0 & ~mask) | value) & 0xF0;
    m_Data.firstFret = static_cast<uint8_t>(flags | (m_Data.firstFret & 0x0F));
    return true;
}

// Compares the shape of two fingerings, not their place on the neck; names, marks and ties play no
// part. Two diagrams without strings count as similar.
bool CGuitarChordChunk::IsSimilarTo(CGuitarChordChunk* other) const {
    if (!other)
        return false;
    const int strings = m_Data.GetStrings();
    if (other->m_Data.GetStrings() != strings)
        return false;
    if (strings == 0)
        return true;
    const int lowest = LowestFret(m_Data, strings);
    const int otherLowest = LowestFret(other->m_Data, strings);
    // The other fingering may stand higher up the neck, never lower.
    if ((other->m_Data.firstFret & 0x0F) + otherLowest - 1 < lowest - 1)
        return false;
    for (int i = 0; i < strings; ++i) {
        const int fret = m_Data.shapes[i] & 0x0F;
        const int otherFret = other->m_Data.shapes[i] & 0x0F;
        // Frets are counted from the lowest one, which becomes 1, while 0 stays 0 and so matches
        // only another 0. Frets 0 2 4 4 3 2 and 0 1 3 3 2 1 both become 0 1 3 3 2 1.
        const int shifted = fret > 0 ? fret - lowest + 1 : 0;
        const int otherShifted = otherFret > 0 ? otherFret - otherLowest + 1 : 0;
        if (shifted != otherShifted)
            return false;
    }
    return true;
}

namespace {

// How many characters two texts share from their beginning.
int GuchCommonPrefix(const CString& a, const CString& b) {
    const int n = std::min(a.GetLength(), b.GetLength());
    int i = 0;
    // Case counts, so "CM" and "Cm" share one character.
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

// Among library chords of the same shape, takes the one whose name agrees longest with the typed
// text from its beginning. For "Cm7" an entry "Cm" scores 2 and "Cm7" scores 3. Answers false and
// changes nothing when no entry qualifies.
bool CGuitarChordChunk::CompareWithLibrary(CGuchLibrary& library, const CString& typed) {
    CGuitarChordChunk candidate;
    int best = -1;
    int bestLength = 0;
    for (int i = 0; library.GetAt(i, &candidate) >= 0; ++i) {
        if (!IsSimilarTo(&candidate))
            continue;
        CString shortName;
        CString longName;
        candidate.ConstructChordName(shortName, false);
        candidate.ConstructChordName(longName, true);
        // The typed text may use either form of the kind, so the better of the two counts.
        const int length = std::max(GuchCommonPrefix(shortName, typed), GuchCommonPrefix(longName, typed));
        // The strict comparison keeps the earlier entry on a tie and passes over entries that
        // share no character with the text.
        if (length > bestLength) {
            best = i;
            bestLength = length;
        }
    }
    if (best < 0)
        return false;
    // The library's whole chord is taken, names and diagram, so its first fret replaces this
    // one's. Position, height and display mode stay.
    m_Data = library.GetAt(best);
    return true;
}

bool CGuitarChordChunk::CompareWithLibrary(CGuchLibrary& library, bool preferFlats, bool preferSharps) {
    // These are the accidental bits of the root code. Flats win when both preferences are set, and
    // with neither a root without accidental is wanted.
    const int wanted = preferFlats ? 0x80 : preferSharps ? 0x40 : 0;
    CGuitarChordChunk candidate;
    int first = -1;
    int chosen = -1;
    for (int i = 0; chosen < 0 && library.GetAt(i, &candidate) >= 0; ++i) {
        if (!IsSimilarTo(&candidate))
            continue;
        if (first < 0)
            first = i;
        if ((candidate.m_Data.root & 0xC0) == wanted)
            chosen = i;
    }
    // No similar chord had the wanted accidental, so the first similar one serves.
    if (chosen < 0)
        chosen = first;
    if (chosen < 0)
        return false;
    m_Data = library.GetAt(chosen);
    return true;
}

int CGuitarChordChunk::GCLAttachSymbol(CScoreOperator*, GCLAttachMode) {
    return -1;
}

// ---- Score symbol

void CGuitarChordChunk::Load(CENFLoader& loader) {
    CMeasureSimplePosChunk::Load(loader);
    m_Data.Load(loader);
    // The reading order mirrors SaveContents: base, chord, then one byte of display mode. A file
    // from before that byte existed gets 0, which follows the document.
    m_nDisplayMode = loader.GetVersion() >= kDisplayModeVersion ? static_cast<int>(ReadNumber(loader, 1)) : 0;
}

void CGuitarChordChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureSimplePosChunk::SaveContents(saver, selectedOnly);
    m_Data.SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_nDisplayMode) & 0xFF, 1);
}

int CGuitarChordChunk::GetEffectiveDisplayMode() const {
    // The stored value is one higher than the mode, so that 0 can mean "as the document says": 1
    // stands for mode 0, 3 for mode 2.
    return m_nDisplayMode != 0 ? m_nDisplayMode - 1 : ReadGuchSettings(GetDocProperties()).displayMode;
}

void CGuitarChordChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    // The symbol draws at its own rectangle; the one passed in is not used.
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    const CGuchSettings settings = ReadGuchSettings(GetDocProperties());
    const unsigned drawFlags = IsSelected() ? flags | CScoreDC::kDrawSelected : flags;
    dc->SetDefaultColor(drawFlags, GetVoice(), 0);
    // The font follows the document's display mode even where the symbol shows another one.
    tagLOGFONTA font;
    FillGuchFont(&font, settings.face, settings.bold, settings.italic, settings.fontSize, settings.displayMode);
    CString name;
    ConstructChordName(name, settings.longNames);
    // The drawer makes an empty diagram the default one in what it is given: a copy, so that painting never
    // changes what the score saves.
    CGuitarChunkData shown = m_Data;
    CGuitarChordChunkDrawer drawer(&shown, name, font, settings.colour);
    drawer.m_nUnitsMode = 1;
    dc->DrawGuitarChord(rect->GetAnchorX(), GetBasePitchEx(), settings.scale, &drawer, drawFlags,
                        static_cast<unsigned>(GetEffectiveDisplayMode()));
    dc->RestoreColor(1);
}

// Builds one rectangle around name and diagram from the settings Draw uses. Heights are divided by
// half of unit, hence the refusal of a unit of 0 or less.
void CGuitarChordChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                 std::list<int>& indexes, int) {
    if (!pool || unit <= 0)
        return;
    const CGuchSettings settings = ReadGuchSettings(GetDocProperties());
    const double perPoint = settings.scale * kGuchPointsPerCm / 100;
    const int h = static_cast<int>(settings.fontSize * -8.0 / 100);
    CString name;
    const int n = ConstructChordName(name, settings.longNames);
    const int strings = m_Data.GetStrings();
    const int frets = m_Data.GetLines();
    const int diagramWidth = static_cast<int>(perPoint * (strings * kGuchStringSpacing));
    // Six strings have five gaps between them, so the grid spans 5 * 14.4 = 72 points, while
    // diagramWidth counts 6 * 14.4 = 86.4.
    const int gridWidth = static_cast<int>(perPoint * ((strings - 1) * kGuchStringSpacing));
    const double halfUnit = unit * 0.5;
    const int mode = GetEffectiveDisplayMode();
    const int absH = std::abs(h);

    // A mode outside 0 to 2 leaves these at 0 and gives a rectangle without width.
    int left = 0, right = 0, height = 0;
    if (mode == 0 || mode == 1) {
        // Dropping the lowest bit makes first frets 0 and 1 both give 0, so they add no room. Fret
        // 7 gives 6 and adds 40; fret 12 adds 40 and 20.
        const int shift = m_Data.firstFret & 0x0E;
        // Room for the first-fret number beside the grid.
        const int wide = diagramWidth + (shift != 0 ? 40 : 0) + (shift >= 10 ? 20 : 0);
        const int spacing = static_cast<int>(perPoint * kGuchStringSpacing);
        const int halfName = mode == 0 ? static_cast<int>(absH * 1.9) * n / 2 : 0;
        // The left side is measured from the grid's left edge, so half the grid is taken off half
        // the name. A short name still leaves one string spacing.
        left = std::max(halfName - gridWidth / 2, spacing);
        right = std::max(wide / 2 + halfName, wide);
        const int diagram = static_cast<int>(perPoint * (frets * kGuchFretSpacing) / halfUnit);
        // Mode 1 has no name above the diagram, so its height is the diagram's alone.
        height = mode == 1 ? diagram + 1 : static_cast<int>(absH * 3.7 / halfUnit) + diagram + 1;
    } else if (mode == 2) {
        // The height in this mode counts the name and no diagram.
        const int halfName = static_cast<int>(n * (1.9 * absH * kGuchPointsPerCm)) / 2;
        left = halfName - gridWidth / 2 + 20;
        right = diagramWidth / 2 + halfName;
        height = static_cast<int>(absH * 2.7 / halfUnit);
    }
    const int x = GetCurrentPos() + xOffset;
    // Half the grid's width, which puts the grid's middle at x.
    const int centre = static_cast<int>(settings.scale * kGuchPointsPerCm / 200 * ((strings - 1) * kGuchStringSpacing));
    const int index = pool->Take();
    pool->GetAt(index)->Set(this, x - centre - left, GetBasePitchEx() - pitchex::kStep * GetHeightBelow(),
                            x - centre + right, GetBasePitchEx() + pitchex::kStep * (GetHeightAbove() + height), x);
    indexes.push_back(index);
}

void CGuitarChordChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                              CStaffRect* rect) {
    const size_t before = indexes.size();
    CMeasureSimplePosChunk::CreateEditShapePoints(pool, indexes, rect);
    // When the base adds no point, the last index in the list belongs to another symbol or doesn't
    // exist, so it must not be touched.
    if (indexes.size() == before)
        return;
    const CGuchSettings settings = ReadGuchSettings(GetDocProperties());
    pool->GetAt(indexes.back())
        ->SetWidth(static_cast<int>(settings.scale / 100.0 * (m_Data.GetStrings() * kGuchStringSpacing)));
}

// The tests run from the widest permission to the narrowest. Without a command, deleting is
// possible, but inserting also needs the hidden symbols mode.
bool CGuitarChordChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    if ((modeBits & kDeleteMode) && (command == 0 || command == kCommand))
        return true;
    if (modeBits & (kSelectMode | kArrowMode))
        return true;
    if (modeBits & kInsertMode)
        return command == kCommand || (command == 0 && (modeBits & kHiddenSymbolsMode));
    return false;
}

bool CGuitarChordChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_GUITAR_CHORD);
    // Recorded first so that undoing the deletion, which re-creates an empty chord, gives all of it back.
    CGuitarChunkData empty;
    empty.diagramSize = CGuitarChunkData::kDefaultDiagramSize;
    // The chord and its display mode are emptied through a recorded change, which keeps the old
    // values for undo.
    RecordOrApply<COpGuitarChordChunkChange>(op, this, empty, 0);
    SetBasePitchEx(op, 0);
    // A hidden chord must come back hidden.
    if (IsHidden())
        SetHidden(op, false);
    // The deletion comes last, since the steps before it need the chord still in its measure.
    RecordOrApply<COpGuitarChordChunkDel>(op, this);
    op->FinishOperation();
    return true;
}

// Records its steps in op without opening an operation of its own. The inserted chord is empty at
// first, so contents and height follow as further steps.
void CGuitarChordChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap*, ClipboardData*,
                                        int posOffset) {
    if (!target || !op)
        return;
    const unsigned id = op->GetNewID();
    RecordOrApply<COpGuitarChordChunkIns>(op, target, id, GetLogicalPos() + posOffset);
    // The recorded step makes the object, so the copy is found again by its new id.
    auto* copy = dynamic_cast<CGuitarChordChunk*>(target->FindChunkByID(id));
    if (!copy)
        return;
    RecordOrApply<COpGuitarChordChunkChange>(op, copy, m_Data, m_nDisplayMode);
    copy->SetBasePitchEx(op, GetBasePitchEx());
}

} // namespace nv
