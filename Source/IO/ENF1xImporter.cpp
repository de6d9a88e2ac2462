/*
 * Reads the body of an old-format score file from a loader and builds score objects from it,
 * adding them to the caller's list and the usable parts' IDs to a second one. Data is taken
 * strictly in stream order: header blocks, then each part with its staves, pages, lines and staff
 * lists, so a block read at the wrong length shifts everything behind it. The first staff list of
 * a line is read twice, once to create the bars and measures and once for its symbols. The line's
 * bars and measure grid are rebuilt for each line with staff entries, while the last barline is
 * carried from line to line within a part. Errors stay set in the loader or in m_bFailed, and the
 * reading loops test them.
 */
#include "Source/IO/ENF1xImporter.h"

#include "Source/IO/ENF1xChunk.h"
#include "Source/IO/ENF1xTextBlockMgr.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/DrumPatternList.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"
#include "base/logging.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace nv {

namespace {

// Versions at which the file's body changed.
constexpr unsigned short kOldTextStylesVersion = 267;
// Files older than this lack three of the present styles, so their style numbers from the third on
// have to be shifted.
constexpr unsigned short kOldOwnStylesVersion = 298;
constexpr unsigned short kOldTempoBufferVersion = 271;
constexpr unsigned short kOldPageSystemLastVersion = 275;     // up to this one
constexpr unsigned short kOldWidePageSystemVersion = 273;     // entries of 11 bytes from here, 15 before
constexpr unsigned short kOldLongStaffEntryVersion = 272;     // up to this one a staff entry skips 8 bytes, not 4
constexpr unsigned short kOldStaffInstrumentPadVersion = 273; // before it a staff record has four more bytes
// From this version on, a template index stands before each staff's names and a table of
// instrument blocks follows the names.
constexpr unsigned short kOldTemplateIndexVersion = 276;
constexpr unsigned short kOldMoreBlocksVersion = 288;
constexpr unsigned short kOldBlockPad3Version = 282;
constexpr unsigned short kOldBlockPad4Version = 283;
constexpr unsigned short kOldTempoWordVersion = 286;
constexpr unsigned short kOldTempoSecondWordVersion = 265;
constexpr unsigned short kOldMidiPortsVersion = 276;
constexpr unsigned short kOldMidiGeneralVersion = 287;
constexpr unsigned short kOldDrumPatternsVersion = 292;
constexpr unsigned short kOldStaffListPadVersion = 279;
constexpr unsigned short kOldTextBlockVersion = 266;

// A text style record: name, the font's five numbers and eight bytes, its face name, colour and attributes.
constexpr int kOldStyleNameBytes = 64;
constexpr int kOldStyleFaceBytes = 32;
// Styles 2 to 4 of the current program were inserted after the first two of old files.
constexpr int kOldInsertedStyles = 3;

// The text widths here count the terminator, so 48 keeps at most 47 bytes. They limit what is kept
// after a string has been read and are not passed to the read itself.
constexpr int kOldTitleBytes = 48;
constexpr int kOldStaffNameBytes = 128;
constexpr int kOldShortNameBytes = 16;
constexpr int kOldImagePathBytes = 256;
// From here on the sizes are bytes to pass over unread. A wrong value would put every later read
// out of step.
constexpr int kOldPageFormatBytes = 22;
constexpr int kOldMidiPortBytes = 518;
constexpr int kOldMidiGeneralBytes = 33;
constexpr int kOldInstrumentBlockBytes = 40;

// A string of the file in memory's UTF-8, cut to the field it had in the old program (the terminator included)
// without splitting a character.
CString ReadEnf1xField(CENFLoader& loader, int fieldBytes) {
    // With a field of 16 bytes and a text of 20, the cut starts at byte 15. If that byte continues
    // a character begun at byte 14, the cut moves back to 14 and the whole character goes.
    std::string text = loader.GetString(CEncodingConversion::UTF8);
    size_t keep = std::min(text.size(), static_cast<size_t>(fieldBytes - 1));
    // The test against text.size() covers a text that fits completely: there is no byte at the cut
    // to look at, and nothing is shortened.
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    text.resize(keep);
    return CString(text.c_str());
}

// Assembles the value low byte first, whatever the byte order of the machine: FE FF FF FF gives
// -2.
int32_t ReadEnf1xLittle32(CENFLoader& loader) {
    unsigned char bytes[4] = {};
    loader.LoadBuffer(reinterpret_cast<char*>(bytes), 4);
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more moved
    // up 24 places would not fit a signed int.
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

// One old text style record into a style of the list.
void ReadEnf1xTextStyle(CENFLoader& loader, tagETextStyle& style) {
    // The caller passes a style already filled with defaults. Clearing it first means that nothing
    // of the default is left in a style the file supplies.
    std::memset(&style, 0, sizeof(style));
    loader.LoadBuffer(style.name, kOldStyleNameBytes);
    // A name may fill all 64 bytes of its record, so the last one is overwritten to guarantee a
    // terminator.
    style.name[kOldStyleNameBytes - 1] = 0;
    style.lfHeight = ReadEnf1xLittle32(loader);
    style.lfWidth = ReadEnf1xLittle32(loader);
    style.lfEscapement = ReadEnf1xLittle32(loader);
    style.lfOrientation = ReadEnf1xLittle32(loader);
    style.lfWeight = ReadEnf1xLittle32(loader);
    // The array order is the order of the eight single bytes in the record, so it must not be
    // rearranged.
    uint8_t* bytes[] = {&style.lfItalic,       &style.lfUnderline,     &style.lfStrikeOut, &style.lfCharSet,
                        &style.lfOutPrecision, &style.lfClipPrecision, &style.lfQuality,   &style.lfPitchAndFamily};
    for (uint8_t* b : bytes)
        *b = static_cast<uint8_t>(ReadNumber(loader, 1));
    loader.LoadBuffer(style.lfFaceName, kOldStyleFaceBytes);
    style.lfFaceName[kOldStyleFaceBytes - 1] = 0;
    style.colour = static_cast<uint32_t>(ReadEnf1xLittle32(loader));
    style.attributes = static_cast<uint32_t>(ReadEnf1xLittle32(loader));
}

void CopyEnf1xStyleName(tagETextStyle& style, const CString& name) {
    CopyField(style.name, sizeof(style.name), name.GetString());
}

} // namespace

// A null score gives a null ID generator here instead of a crash, and Import then refuses to
// start.
CENF1xImporter::CENF1xImporter(CENFLoader* loader, CScore* score, CScoreObjectList* list,
                               std::vector<unsigned>* partIDs)
    : m_pLoader(loader), m_pScore(score), m_pList(list), m_pPartIDs(partIDs),
      m_pIdGenerator(score ? score->GetIDGen() : nullptr), m_pTextBlock(std::make_unique<CENF1xTextBlockMgr>()) {}

CENF1xImporter::~CENF1xImporter() = default;

// Like NewID, Append and Skip, this uses its pointer unchecked. Import tests them all before it
// makes the first such call.
unsigned short CENF1xImporter::Version() const {
    return m_pLoader->GetVersion();
}

unsigned CENF1xImporter::NewID() {
    return m_pIdGenerator->GetNewID();
}

// Objects are listed as soon as they are made, before their contents are read, so the list also
// holds the objects of a part that is later left out or of an import that fails.
void CENF1xImporter::Append(CScoreObject* object) {
    m_pList->push_back(object);
}

// Moves forward without reading; zero and negative counts do nothing. At position 90 of 100, a
// skip of 22 stops at 100 and sets the error, while a skip of 10 ends exactly at 100 without one.
void CENF1xImporter::Skip(int bytes) {
    if (bytes <= 0)
        return;
    const int64_t target = m_pLoader->GetPosition() + bytes;
    // Past the end the reader stops at the end and keeps its error.
    m_pLoader->SetPosition(std::min<int64_t>(target, m_pLoader->GetLength()));
    if (target > m_pLoader->GetLength())
        m_pLoader->SetError();
}

// Returns false for missing arguments, for a read error or failure, and also when the file was
// read to its end but held no usable part. Objects already appended stay in the list in each case.
bool CENF1xImporter::Import() {
    if (!m_pLoader || !m_pScore || !m_pList || !m_pPartIDs || !m_pIdGenerator)
        return false;
    ImportTextStyles();
    ImportStaffSizes();
    ImportVoices();
    ImportAutomaticDrumTrack();
    SkipPageFormat();
    SkipEMFSystem();
    // The part count stands before the title in the stream, so it is taken here and kept until the
    // rest of the header has been passed.
    const int parts = static_cast<int>(ReadNumber(*m_pLoader, 2));
    m_pScore->SetTitle(ReadEnf1xField(*m_pLoader, kOldTitleBytes));
    m_pScore->SetComposer(ReadEnf1xField(*m_pLoader, kOldTitleBytes));
    ImportTempo();
    m_nParts = parts;
    for (int p = 0; p < parts && !m_pLoader->HasError() && !m_bFailed; ++p)
        ImportPart();
    RemoveChunks();
    if (m_pLoader->HasError() || m_bFailed) {
        LOG(WARNING) << "old score file ends early or holds values that can't be read";
        return false;
    }
    return !m_pPartIDs->empty();
}

// Runs over finished objects, when the measures and stems have received everything the import
// gives them. Null entries are allowed, and objects other than measures and stems are left alone.
void CENF1xImporter::PostImportRecalculations(const std::vector<CScoreObject*>& list) {
    for (CScoreObject* object : list) {
        if (!object)
            continue;
        // A measure took its symbols in the order of the old records; the rows finish (their spanning symbols
        // walk the events between their ends) before the measures sort themselves. A current file names the
        // symbols in position order, so the same score read back would see another order: sorted now, the
        // import lays out as its first save reads back.
        if (object->GetTag() == CMeasure::kTag) {
            if (auto* measure = dynamic_cast<CMeasure*>(object))
                measure->SortChunks();
        } else if (object->GetTag() == CStemChunk::kTag) {
            if (auto* stem = dynamic_cast<CStemChunk*>(object))
                stem->PostRecogRecalculation();
        }
    }
}

// --- header ---

void CENF1xImporter::ImportTextStyles() {
    // Such a file has no style block at all: nothing may be read, and the score keeps the styles
    // it has.
    if (Version() < kOldTextStylesVersion)
        return;
    const int count = static_cast<int>(ReadNumber(*m_pLoader, 2));
    CETextStyleMgr& styles = m_pScore->GetTextStyles();
    const CETextStyleMgr defaults;
    const bool shifted = Version() < kOldOwnStylesVersion;
    // The styles the program has and old files lack are the program's own; so are the fixed ones a short
    // list of an old file leaves out.
    const int size = std::max(shifted ? count + kOldInsertedStyles : count, CETextStyleMgr::kDefaultStyles);
    // With 10 styles in a shifted file the list needs 13 places, or kDefaultStyles if that is
    // more.
    styles.SetSize(size);
    // Every place is filled before the file's styles are written over it, so the places the file
    // skips hold a valid style. Places beyond the default list start as a copy of style 0.
    for (int i = 0; i < size; ++i)
        styles.ElementAt(i) = i < defaults.GetSize() ? defaults.GetAt(i) : defaults.GetAt(0);
    for (int k = 0; k < count && !m_pLoader->HasError(); ++k) {
        // In a shifted file, records 0 and 1 keep their places and record 2 goes to place 5, which
        // leaves places 2 to 4 with the defaults.
        const int index = shifted && k >= 2 ? k + kOldInsertedStyles : k;
        ReadEnf1xTextStyle(*m_pLoader, styles.ElementAt(index));
    }
    if (shifted) {
        // The first two styles get the program's own names from the string table, in place of
        // those stored in the file. This must follow the reading loop, which would otherwise
        // overwrite them.
        CopyEnf1xStyleName(styles.ElementAt(0), GetMFCString(IDS_STYLE_DEFAULT));
        CopyEnf1xStyleName(styles.ElementAt(1), GetMFCString(IDS_STYLE_LYRIC));
    }
    // This covers the defaults as well as the styles read. Heights lose their sign, so -12 becomes
    // 12, and a stored width is dropped.
    for (int i = 0; i < styles.GetSize(); ++i) {
        tagETextStyle& style = styles.ElementAt(i);
        // INT_MIN has no absolute value; it is no height a font could have anyway.
        style.lfHeight = style.lfHeight == INT32_MIN ? INT32_MAX : std::abs(style.lfHeight);
        style.lfWidth = 0;
    }
}

void CENF1xImporter::ImportStaffSizes() {
    m_StaveSizes.ImportFromENF1x(*m_pLoader);
}

void CENF1xImporter::ImportVoices() {
    m_pScore->GetVoices().Load(*m_pLoader);
}

void CENF1xImporter::ImportAutomaticDrumTrack() {
    // Older files hold no bytes for the patterns, so loading them here would eat into the page
    // format.
    if (Version() < kOldDrumPatternsVersion)
        return;
    CDrumPatternList patterns;
    patterns.Load(*m_pLoader);
    m_pScore->SetDrumPatternList(&patterns, nullptr);
}

void CENF1xImporter::SkipPageFormat() {
    Skip(kOldPageFormatBytes);
}

// The same block occurs in the header and again in each part. For three entries it takes 4 + 2 +
// 45 bytes in version 272 and 4 + 2 + 33 in version 274; from version 276 on it is absent.
void CENF1xImporter::SkipEMFSystem() {
    if (Version() > kOldPageSystemLastVersion)
        return;
    Skip(4);
    const int count = static_cast<int>(ReadNumber(*m_pLoader, 2));
    Skip(count * (Version() < kOldWidePageSystemVersion ? 15 : 11));
}

// None of these values is kept; the calls only move the reader to the first part. In version 280,
// for example, that is two words, the tempo buffer and the port block, but no general settings.
void CENF1xImporter::ImportTempo() {
    if (Version() >= kOldTempoWordVersion)
        Skip(2);
    Skip(2);
    if (Version() >= kOldTempoSecondWordVersion)
        Skip(2);
    ImportTempoBuffer();
    ImportMidiPortChannels();
    ImportMidiGeneralSettings();
}

void CENF1xImporter::ImportTempoBuffer() {
    if (Version() < kOldTempoBufferVersion)
        return;
    // The buffer carries its own length in the two bytes before it.
    Skip(static_cast<int>(ReadNumber(*m_pLoader, 2)));
}

void CENF1xImporter::ImportMidiPortChannels() {
    if (Version() >= kOldMidiPortsVersion)
        Skip(kOldMidiPortBytes);
}

void CENF1xImporter::ImportMidiGeneralSettings() {
    if (Version() >= kOldMidiGeneralVersion)
        Skip(kOldMidiGeneralBytes);
}

// --- parts ---

void CENF1xImporter::ClearCurrentSymbols() {
    m_pBarline = nullptr;
    m_pVerticalEvent = nullptr;
    m_pStem = nullptr;
    m_pKeptStemRecord.reset();
    m_pNote = nullptr;
    m_pEventMeasure = nullptr;
    m_pEventBar = nullptr;
    m_Beams.clear();
    m_Ties.clear();
    m_TupletEnds.clear();
    m_Arpeggios.clear();
    m_Pedals.clear();
}

// Reads one part completely: staff records, staff names, instrument blocks, part name, then pages
// with their lines. The part is listed at once, but its ID is handed to the caller only at the
// end, when it is known to have staves and bars.
void CENF1xImporter::ImportPart() {
    CENFLoader& loader = *m_pLoader;
    m_pPart = new CPart(NewID());
    Append(m_pPart);
    ClearCurrentSymbols();

    Skip(26);
    SkipEMFSystem();
    Skip(4);
    const int staves = static_cast<int>(ReadNumber(loader, 2));
    m_Staves.clear();
    // The count comes from the file, so the error test keeps a damaged one from making staves long
    // after the data has run out.
    for (int i = 0; i < staves && !loader.HasError(); ++i) {
        auto* staff = new CStaff(NewID());
        Append(staff);
        m_Staves.push_back(staff);
        staff->SetIndex(i);
        staff->SetLoadPartID(m_pPart->GetID());
        m_pPart->AddStaffID(staff->GetID());
        Skip(3);
        for (int slot = 0; slot < CStaff::kInstrumentSlots; ++slot) {
            const auto program = static_cast<unsigned char>(ReadNumber(loader, 1));
            staff->GetInstrument(slot, loader.GetDocument());
            staff->SetInstrumentNumberDirect(slot, program);
        }
        if (Version() < kOldStaffInstrumentPadVersion)
            Skip(4);
        Skip(2);
        staff->SetBracketingDirect(ReadNumber(loader, 2));
    }
    // The names do not sit in the staff records but follow after the last of them, hence a second
    // pass over the same staves.
    for (CStaff* staff : m_Staves) {
        if (loader.HasError())
            break;
        // The cast to a signed 16-bit value turns 0xFFFF into -1, which marks a staff that uses
        // its own names. Files without the index are treated the same way.
        const int templateIndex =
            Version() >= kOldTemplateIndexVersion ? static_cast<int16_t>(ReadNumber(loader, 2)) : -1;
        // Both names are read even if a template index makes them unused, because they are in the
        // stream either way.
        const CString name = ReadEnf1xField(loader, kOldStaffNameBytes);
        const CString shortName = ReadEnf1xField(loader, kOldShortNameBytes);
        if (templateIndex == -1) {
            staff->SetNameDirect(name);
            staff->SetNameAbbrDirect(shortName);
        } else {
            staff->SetTemplateIndexDirect(templateIndex);
        }
    }
    if (Version() >= kOldTemplateIndexVersion) {
        // 36 blocks of 40 bytes are 1440 bytes, 32 blocks are 1280. Behind them come four more
        // bytes from version 283 on, three in version 282 and none before.
        Skip((Version() >= kOldMoreBlocksVersion ? 36 : 32) * kOldInstrumentBlockBytes);
        if (Version() >= kOldBlockPad3Version)
            Skip(Version() >= kOldBlockPad4Version ? 4 : 3);
    }
    m_pPart->SetNameDirect(ReadEnf1xField(loader, kOldStaffNameBytes));
    // Read to move past it; the part takes no short name from the file.
    ReadEnf1xField(loader, kOldShortNameBytes);

    const int pages = static_cast<int>(ReadNumber(loader, 2));
    // A moved page image is looked for beside the file being read.
    const CString imageFolder = FileFolder(loader.GetPath(), 1);
    // The count of bars is compared with its value before the pages, so it does not have to start
    // at zero for each part.
    const size_t barsBefore = m_nBarsInPart;
    for (int p = 0; p < pages && !loader.HasError() && !m_bFailed; ++p) {
        Skip(2);
        // Set anew for each page, so that no page inherits the scale of the one before. The lines
        // of the page are scaled with it.
        int resolution = CENF1xChunk::kDefaultResolution;
        CPageInfo page;
        page.ImportFromENF1x(loader, resolution);
        m_pPart->GetPageTemplates().AppendRecognizedPageInfo(page);
        // The page's scanned image and its page in that file (counted from 1). Only a path is taken; the image
        // is opened under the page images' own checks.
        const CString imagePath = ReadEnf1xField(loader, kOldImagePathBytes);
        const int imagePage = static_cast<int>(ReadNumber(loader, 2));
        // A bare file name without a slash is not taken as an image path, and the page then has no
        // image.
        if (imagePath.Find('/') >= 0)
            m_pPart->AssociateImage(p, imagePath.GetString(), imagePage, imageFolder);
        const int lines = static_cast<int>(ReadNumber(loader, 2));
        for (int l = 0; l < lines && !loader.HasError() && !m_bFailed; ++l)
            ImportSystem(false, resolution);
    }
    m_pPart->GetPageTemplates().SetLayoutType(0);
    // A part without staves or bars is no part the program can hold: it is left out, and what was made for it
    // belongs to nothing and is dropped by the load.
    if (!m_Staves.empty() && m_nBarsInPart > barsBefore)
        m_pPartIDs->push_back(m_pPart->GetID());
    m_pPart = nullptr;
}

// --- lines ---

void CENF1xImporter::ImportSystem(bool, int resolution) {
    // Reads a table of the staves in this line, then one staff list for each table entry, in the
    // same order. The bars come from the first list and are shared by all staves of the line.
    CENFLoader& loader = *m_pLoader;
    Skip(2);
    Skip(4);
    // One staff of the line: its place in m_Staves, its place in the table of staff sizes, and a
    // distance already scaled to the page's resolution.
    struct Entry {
        int staff;
        int size;
        int y;
    };
    const int count = static_cast<int>(ReadNumber(loader, 2));
    std::vector<Entry> entries;
    for (int e = 0; e < count && !loader.HasError(); ++e) {
        Entry entry{};
        entry.staff = static_cast<int>(ReadNumber(loader, 1));
        Skip(1);
        entry.size = static_cast<int>(ReadNumber(loader, 1));
        Skip(Version() <= kOldLongStaffEntryVersion ? 8 : 4);
        entry.y = CENF1xChunk::Scale(static_cast<int>(ReadNumber(loader, 2)), resolution);
        Skip(2);
        entries.push_back(entry);
    }
    Skip(8);
    Skip(2);
    // Without entries there are no staff lists to read, so the line ends here and adds no bars.
    if (entries.empty() || loader.HasError())
        return;

    // This drops pointers, not objects: the bars and measures of the line before live on in the
    // score's list.
    m_Systems.clear();
    m_LineBarlines.clear();
    m_Grid.clear();
    // Must come before the loop, which needs the grid of measures. It leaves the reader where it
    // was, so the first entry below finds its own list again.
    ImportStaffStructure(resolution);
    const bool hasBars = !m_Systems.empty();

    int prev = 0;
    for (const Entry& entry : entries) {
        if (loader.HasError() || m_bFailed)
            return;
        const bool staffKnown = entry.staff < static_cast<int>(m_Staves.size());
        // An index past the size table gives height 0, which leaves no line spacing for the test
        // below to accept.
        const bool sizeKnown = entry.size < m_StaveSizes.GetCount();
        const int height = sizeKnown ? m_StaveSizes.GetEntry(entry.size).height : 0;
        // Five staff lines enclose four gaps, so a quarter of the height is the distance between
        // two lines.
        const int lineSpacing = CENF1xChunk::Scale(height, resolution) / 4;
        // An entry the file's tables don't hold, or whose staff lines are no distance apart, can place nothing.
        if (!hasBars || !staffKnown || lineSpacing <= 0) {
            // The list of an unusable entry still has to be read through, or the next entry would
            // start in the middle of it.
            LoadStaffData(resolution);
            RemoveChunks();
            continue;
        }
        const std::vector<CMeasure*>& row = m_Grid[static_cast<size_t>(entry.staff)];
        for (size_t b = 0; b < row.size(); ++b) {
            CMeasure* measure = row[b];
            // Measures are made hidden for all staves of the part. Those of staves with a usable
            // entry in this line are shown here; the others stay hidden.
            measure->SetVisibleDirect(true);
            measure->SetFavouriteMeasureParamDirect(CMeasure::mpLineDistance,
                                                    CENF1xChunk::Scale(height / 4, resolution));
            measure->SetFavouriteMeasureParamDirect(CMeasure::mpDistanceAbove, b == 0 ? prev / 2 : entry.y / 2);
            measure->SetFavouriteMeasureParamDirect(CMeasure::mpDistanceBelow, entry.y / 2);
        }
        prev = entry.y;
        ImportStaff(entry.staff, lineSpacing, resolution);
    }
}

// Replaces m_Chunks with the records of one staff list. The list is a header with the staff's
// rectangle, records up to the end tag, further records up to a stated size, and the text blocks.
void CENF1xImporter::LoadStaffData(int resolution) {
    CENFLoader& loader = *m_pLoader;
    RemoveChunks();
    Skip(2);
    const int left = CENF1xChunk::Scale(static_cast<int>(ReadNumber(loader, 2)), resolution);
    const int top = CENF1xChunk::Scale(static_cast<int>(ReadNumber(loader, 2)), resolution);
    const int right = CENF1xChunk::Scale(static_cast<int>(ReadNumber(loader, 2)), resolution);
    const int bottom = CENF1xChunk::Scale(static_cast<int>(ReadNumber(loader, 2)), resolution);
    m_StaffRect = CRect(left, top, right, bottom);
    if (Version() >= kOldStaffListPadVersion)
        Skip(2);
    Skip(4);
    Skip(6);
    const int limit = static_cast<int>(ReadNumber(loader, 2));
    // Before version 266 the stream has no such word, and the text blocks get size 0.
    const int blockSize = Version() >= kOldTextBlockVersion ? static_cast<int>(ReadNumber(loader, 2)) : 0;

    // Every record takes at least its tag from the stream, so both loops end with the data.
    int sum = 0;
    const unsigned endTag = MakeTag("send");
    while (!loader.HasError()) {
        auto record = std::make_unique<CENF1xChunk>(m_pLoader);
        sum += record->LoadChunk(resolution);
        // Worked out before the record is moved into the list, since the pointer is null after the
        // move. The end record is stored too, because it can close the last bar.
        const bool end = record->tag == endTag;
        if (!loader.HasError())
            m_Chunks.push_back(std::move(record));
        if (end)
            break;
    }
    // Records behind the end tag are read and dropped so that the reader reaches the text blocks.
    // The loop ends once the sum has passed the limit; at a sum equal to it, one more record is
    // read.
    while (sum <= limit && !loader.HasError()) {
        CENF1xChunk extra(m_pLoader);
        sum += extra.LoadChunk(resolution);
    }
    m_pTextBlock->Load(loader, blockSize);
}

// m_Chunks owns the records, so a record pointer given to ImportRecord is no longer valid after
// this.
void CENF1xImporter::RemoveChunks() {
    m_Chunks.clear();
}

// Gives every record the number of its bar, or of the boundary it marks, and returns how many bars
// the line has. The tags sbeg, clef, barl, clef, send get 0, 0, 1, 1, 2 and make two bars. If barl
// is directly followed by send, the send closes nothing and gets -1. An empty list gives 0.
int CENF1xImporter::SetupMeasuresInChunkList() {
    const unsigned barl = MakeTag("barl");
    const unsigned sbeg = MakeTag("sbeg");
    const unsigned send = MakeTag("send");
    int bar = -1;
    bool afterBar = false;
    for (const auto& record : m_Chunks) {
        const unsigned tag = record->tag;
        if (tag == barl || (tag == send && !afterBar)) {
            ++bar;
            afterBar = true;
            record->measureIndex = bar;
        } else if (tag == sbeg) {
            bar = -1;
            afterBar = false;
            record->measureIndex = -1;
        } else if (tag == send) {
            record->measureIndex = -1;
            break;
        } else {
            afterBar = false;
            if (bar == -1) {
                // Symbols before the first barline mean the line has no opening one, so the list's
                // first record is made to stand for boundary 0.
                m_Chunks.front()->measureIndex = 0;
                bar = 0;
            }
            record->measureIndex = bar;
        }
    }
    return std::max(bar, 0);
}

// Takes the bars of the whole line from its first staff list. With no bars found or a read error,
// m_Systems stays empty and ImportSystem reads the lists without placing anything.
void CENF1xImporter::ImportStaffStructure(int resolution) {
    const int64_t position = m_pLoader->GetPosition();
    LoadStaffData(resolution);
    // The first staff list is read again, for its symbols, by ImportStaff.
    m_pLoader->SetPosition(std::min(position, m_pLoader->GetLength()));
    const int bars = SetupMeasuresInChunkList();
    if (bars > 0 && !m_pLoader->HasError() && CreateLineBars(bars))
        CreateLineMeasures();
    RemoveChunks();
}

bool CENF1xImporter::CreateLineBars(int bars) {
    const unsigned partID = m_pPart->GetID();
    for (int b = 0; b < bars; ++b) {
        // A CSystem stands for a single bar here, so m_Systems holds the bars of the current line
        // from left to right.
        auto* bar = new CSystem(NewID(), 0, nullptr, -1);
        bar->SetLoadPartID(partID);
        m_pPart->AddSystemID(bar->GetID());
        Append(bar);
        m_Systems.push_back(bar);
    }
    m_nBarsInPart += static_cast<size_t>(bars);

    // Saved now because the loop below moves m_pBarline on to each new barline.
    CBarlineChunk* const previousEnd = m_pBarline;
    // Which barline stands at each boundary of the line: boundary k opens bar k and closes bar k - 1.
    std::vector<CBarlineChunk*> at(static_cast<size_t>(bars) + 1, nullptr);
    const unsigned barl = MakeTag("barl");
    const unsigned sbeg = MakeTag("sbeg");
    const unsigned send = MakeTag("send");
    for (const auto& record : m_Chunks) {
        const int m = record->measureIndex;
        // Boundaries run from 0 to bars, one more than there are bars. Records outside that range,
        // such as a send marked -1, have no place in the table.
        if ((record->tag != barl && record->tag != send && record->tag != sbeg) || m < 0 || m > bars)
            continue;
        // At boundary 0 a barline left from the line before is used again, and keeps the type it
        // had; each later boundary gets a new one.
        if (!m_pBarline || m != 0) {
            m_pBarline = new CBarlineChunk(NewID());
            Append(m_pBarline);
            m_pBarline->SetPropertyDirect(bpType, record->GetBarlineType());
            m_pBarline->SetAltRepeatEndDirect(record->IsBarlineAltEnd());
            m_pBarline->SetAltRepeatNumDirect(record->GetBarlineAltEndSheme());
        }
        if (m == 0)
            m_nBarlinePos = 0;
        if (m > 0) {
            // Each bar's width is the distance between its two boundaries, and the end record
            // counts as the right edge of the staff. Barlines at 300 and 700 on a staff 1000 wide
            // give widths of 300, 400 and 300.
            const int w = record->tag == send ? m_StaffRect.Width() : record->x + record->rect.left;
            m_Systems[static_cast<size_t>(m - 1)]->SetFavouriteWidth(w - m_nBarlinePos);
            m_nBarlinePos = w;
        }
        at[static_cast<size_t>(m)] = m_pBarline;
    }
    // The bars of a part follow each other: the line opens with the barline that closed the line before, and a
    // boundary the records left without a barline gets a plain one, so that every bar has both of its own.
    if (previousEnd)
        at[0] = previousEnd;
    for (CBarlineChunk*& barline : at) {
        if (!barline) {
            barline = new CBarlineChunk(NewID());
            Append(barline);
        }
    }
    for (size_t k = 0; k < at.size(); ++k) {
        // An ID of 0 says that this line has no bar on that side, as before its first boundary and
        // after its last.
        const unsigned before = k > 0 ? m_Systems[k - 1]->GetID() : 0;
        const unsigned after = k < m_Systems.size() ? m_Systems[k]->GetID() : 0;
        at[k]->SetConnectionData(partID, before, after);
        if (k > 0)
            m_Systems[k - 1]->SetEndBarlineID(at[k]->GetID());
        if (k < m_Systems.size())
            m_Systems[k]->SetBegBarlineID(at[k]->GetID());
    }
    // Kept so that the next line of the part can open with the barline that closes this one.
    m_pBarline = at.back();
    m_LineBarlines = at;
    return true;
}

void CENF1xImporter::CreateLineMeasures() {
    const size_t bars = m_Systems.size();
    // The total runs over the whole import and is tested before anything is allocated, so a
    // damaged file with huge counts stops here. Setting m_bFailed ends the loops above and makes
    // Import return false.
    m_nMeasures += static_cast<long>(bars * m_Staves.size());
    if (m_nMeasures > kMaxMeasures) {
        LOG(WARNING) << "old score file asks for more measures than the importer makes";
        m_bFailed = true;
        return;
    }
    // The first index is the staff, the second the bar.
    m_Grid.assign(m_Staves.size(), std::vector<CMeasure*>(bars, nullptr));
    for (size_t s = 0; s < m_Staves.size(); ++s) {
        for (size_t b = 0; b < bars; ++b) {
            auto* measure = new CMeasure(NewID());
            measure->SetVisibleDirect(false);
            Append(measure);
            m_Grid[s][b] = measure;
            // Measure, staff and bar know each other by ID, and both directions must be set. The
            // loop order puts a staff's measures from left to right and a bar's measures in staff
            // order.
            measure->SetParentsID(m_Staves[s]->GetID(), m_Systems[b]->GetID());
            m_Staves[s]->AddMeasureID(measure->GetID());
            m_Systems[b]->AddMeasureID(measure->GetID());
        }
    }
}

// Reads the list for its symbols and hands the records on in stream order, which matters because a
// signature changes how the symbols after it are placed.
void CENF1xImporter::ImportStaff(int staffIndex, int lineSpacing, int resolution) {
    LoadStaffData(resolution);
    for (const auto& record : m_Chunks) {
        if (m_pLoader->HasError() || m_bFailed)
            break;
        ImportRecord(staffIndex, record.get(), lineSpacing);
    }
    RemoveChunks();
}

// --- positions ---

CMeasure* CENF1xImporter::GridMeasure(int row, int bar) const {
    // Out-of-range indices give null, including the -1 that GetSystemForPos returns for a line
    // without bars, so callers need one test only.
    if (row < 0 || row >= static_cast<int>(m_Grid.size()))
        return nullptr;
    const std::vector<CMeasure*>& measures = m_Grid[static_cast<size_t>(row)];
    return bar >= 0 && bar < static_cast<int>(measures.size()) ? measures[static_cast<size_t>(bar)] : nullptr;
}

// Adds up the widths of the bars to the left: with widths 300 and 400, bar 2 starts at 700. The
// sum is kept in 64 bits and limited to what an int holds.
int CENF1xImporter::BarStart(int bar) const {
    int64_t start = 0;
    for (int b = 0; b < bar && b < static_cast<int>(m_Systems.size()); ++b)
        start += m_Systems[static_cast<size_t>(b)]->GetFavouriteWidth();
    return static_cast<int>(std::min<int64_t>(start, INT_MAX));
}

// Finds the bar under a horizontal position. A position on a boundary belongs to the bar on its
// right: with widths 300 and 400, x = 300 is bar 1 at offset 0. Positions left of the line fall to
// the first bar with a negative offset, those past its end to the last bar.
int CENF1xImporter::GetSystemForPos(int x, int* offset) const {
    if (m_Systems.empty())
        return -1;
    int64_t start = 0;
    for (size_t b = 0; b < m_Systems.size(); ++b) {
        const int64_t end = start + m_Systems[b]->GetFavouriteWidth();
        if (end > x) {
            if (offset)
                *offset = static_cast<int>(x - start);
            return static_cast<int>(b);
        }
        start = end;
    }
    if (offset)
        *offset = static_cast<int>(std::clamp<int64_t>(x - start, INT_MIN, INT_MAX));
    return static_cast<int>(m_Systems.size()) - 1;
}

// During the import the measure's import value holds the width that signatures take up at its
// start.
int CENF1xImporter::BeginZone(const CMeasure* measure) {
    return measure->GetImportValue();
}

// The zone can grow but never shrink: after signatures reaching to 40 and 70, one that reaches to
// 55 leaves it at 70.
void CENF1xImporter::RaiseBeginZone(CMeasure* measure, int width) {
    measure->SetImportValue(std::max(measure->GetImportValue(), width));
}

// Converts a position on the line into one relative to the measure, where 0 is the end of the
// begin zone and kFullWidth the end of the bar. In a bar 400 wide with a zone of 80, offset 240
// gives (240 - 80) / 320, half of kFullWidth. The zone is taken as it stands now, so later
// signatures do not move symbols already placed. On false, both results are untouched.
bool CENF1xImporter::CalculateMeasureLogicalPos(int staffIndex, int x, CMeasure*& measure, int& logicalPos) const {
    int offset = 0;
    const int bar = GetSystemForPos(x, &offset);
    CMeasure* found = GridMeasure(staffIndex, bar);
    if (!found)
        return false;
    const double zone = BeginZone(found);
    const double inner = m_Systems[static_cast<size_t>(bar)]->GetFavouriteWidth() - zone;
    // A begin zone that takes the whole bar leaves no room to divide: everything stands at the start.
    double position = inner > 0 ? (offset - zone) * kFullWidth / inner : 0.0;
    // Converting a double that is out of range to int is undefined, so the value is limited first;
    // a very narrow remainder of a bar can make it huge.
    position = std::clamp(position, -1e9, 1e9);
    measure = found;
    logicalPos = static_cast<int>(position);
    return true;
}

// On false the chunk has been given neither parent nor position, and no measure refers to it.
bool CENF1xImporter::PlaceChunk(int row, CMeasureChunk* chunk, int x) {
    CMeasure* measure = nullptr;
    int position = 0;
    if (!CalculateMeasureLogicalPos(row, x, measure, position))
        return false;
    chunk->SetParentID(measure->GetID());
    measure->AddChunkID(chunk->GetID());
    chunk->SetLogicalPos(position);
    return true;
}

// Flag value 2 marks a hidden symbol. Chunks and long chunk data are tested separately, each
// having its own way to be hidden; any other object is ignored.
void CENF1xImporter::HideIfFlagged(CScoreObject* object, const CENF1xChunk* record) {
    if (!(record->flags & 2))
        return;
    if (auto* chunk = dynamic_cast<CChunk*>(object))
        chunk->SetHiddenDirect(true);
    else if (auto* data = dynamic_cast<CLongChunkData*>(object))
        data->SetHiddenDirect(true);
}

// Searches the whole list from the front, so its cost grows with the score. An unknown ID gives
// null.
CScoreObject* CENF1xImporter::FindObjectByID(unsigned id) const {
    for (CScoreObject* object : *m_pList)
        if (object && object->GetID() == id)
            return object;
    return nullptr;
}

// Pitch falls by one step for each half of s that y grows: with s = 10, y = 25 gives 0x8008 - 5 =
// 0x8003. An s of zero or less counts as 1 to avoid a division by zero, and the product is formed
// in 64 bits.
int CENF1xImporter::YtoPitch(int y, int s) {
    return static_cast<int>(0x8008 - 2LL * y / std::max(s, 1));
}

// The same scale 256 times finer: s = 10 and y = 25 give 0x800800 - 1280 = 0x800300, which is
// 0x8003 with eight more bits.
int CENF1xImporter::YtoPitchEx(int y, int s) {
    return static_cast<int>(0x800800 - 512LL * y / std::max(s, 1));
}

// Converts a distance, not a position, so there is no origin and the sign is kept: a height equal
// to s gives 512.
int CENF1xImporter::HeightToPitchEx(int h, int s) {
    return static_cast<int>(512LL * h / std::max(s, 1));
}

// --- signatures ---

void CENF1xImporter::ImportClef(int staffIndex, CENF1xChunk* record) {
    const int x = record->x + record->rect.left;
    int offset = 0;
    const int bar = GetSystemForPos(x, &offset);
    CMeasure* measure = GridMeasure(staffIndex, bar);
    if (!measure)
        return;
    auto* clef = new CClefChunk(NewID());
    Append(clef);
    clef->SetParentID(measure->GetID());
    measure->AddChunkID(clef->GetID());
    // A clef change stands among the notes and gets a position there. Any other clef belongs to
    // the start of the bar, gets position 0 and widens the begin zone.
    if (record->IsClefChange()) {
        int position = 0;
        CalculateMeasureLogicalPos(staffIndex, x, measure, position);
        clef->SetLogicalPos(position);
    } else {
        clef->SetLogicalPos(0);
        RaiseBeginZone(measure, record->rect.right - BarStart(bar));
    }
    clef->SetClefTypeDirect(static_cast<ClefType>(record->GetClefType()));
    HideIfFlagged(clef, record);
}

void CENF1xImporter::ImportKeySignature(int staffIndex, CENF1xChunk* record) {
    const int bar = GetSystemForPos(record->x + record->rect.left, nullptr);
    CMeasure* measure = GridMeasure(staffIndex, bar);
    if (!measure)
        return;
    RaiseBeginZone(measure, record->rect.right - BarStart(GetSystemForPos(record->rect.right, nullptr)));
    auto* key = new CKeySignatureChunk(NewID());
    Append(key);
    // Key signatures have a list of their own in the measure and get no logical position. Each
    // staff keeps its own, unlike the time signature, which is held by the bar.
    measure->AddKeySignatureID(key->GetID());
    key->Set(static_cast<int>(record->GetNumAccidentals()), static_cast<unsigned char>(record->GetAccidental()), true);
    HideIfFlagged(key, record);
}

void CENF1xImporter::ImportTimeSignature(int staffIndex, CENF1xChunk* record) {
    const int barIndex = GetSystemForPos(record->x + record->rect.left, nullptr);
    CMeasure* measure = GridMeasure(staffIndex, barIndex);
    if (!measure)
        return;
    // Done before the test for an existing signature, because every staff needs room for the sign
    // it shows, even when the bar already has its signature from another staff.
    RaiseBeginZone(measure, record->rect.right - BarStart(GetSystemForPos(record->rect.right, nullptr)));
    CSystem* bar = m_Systems[static_cast<size_t>(barIndex)];
    // The bar holds one time signature for all staves, so the first record that reaches it counts
    // and those of later staves are passed over.
    if (bar->HasTimeSignatureID())
        return;
    auto* signature = new CTimeSignatureChunk(NewID());
    Append(signature);
    bar->SetTimeSignatureID(signature->GetID());
    int numerator = 0;
    int denominator = 0;
    record->GetTimeSignatureData(numerator, denominator);
    // Values no bar can have leave the signature as made (common time).
    if (numerator == 0)
        signature->Set(denominator, 0, false);
    else
        signature->Set(numerator, denominator, false);
    HideIfFlagged(signature, record);
}

// --- dispatch ---

void CENF1xImporter::ImportRecord(int row, CENF1xChunk* record, int lineSpacing) {
    switch (record->tag) {
    case MakeTag("clef"):
        ImportClef(row, record);
        break;
    case MakeTag("kysg"):
        ImportKeySignature(row, record);
        break;
    case MakeTag("tmsg"):
        ImportTimeSignature(row, record);
        break;
    default:
        // Everything but the three signatures goes on from here, barline and end records included.
        // The line spacing is needed for these records alone.
        ImportSymbolRecord(row, record, lineSpacing);
        break;
    }
}

} // namespace nv
