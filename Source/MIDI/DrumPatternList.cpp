/*
 * Reads and writes drum patterns and lays them out along a score's measures. A CDrumData is one
 * use of a pattern: its name, its strokes and the range of measures it plays in, the pattern
 * repeating within that range. CDrumPatternList keeps the uses sorted by first measure; its edits
 * end in CorrectEnds, which settles overlaps and has AddSilents fill the gaps with nameless uses,
 * so that the list runs unbroken from measure 0 to kToTheEnd. A score stores just names and
 * ranges, and the strokes are loaded from the pattern files by name.
 */
#include "Source/MIDI/DrumPatternList.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "base/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <string>

namespace nv {

namespace {

constexpr char kPatternMagic[4] = {'N', 'V', 'D', 'P'};
// Magic, version, style, beats and measures: 11 bytes. The four-byte stroke count that follows is
// not included, as a load without strokes doesn't need it.
constexpr int kHeaderBytes = 4 + 2 + 1 + 2 + 2;
// Measure 2, beat 1, offset 2, key 1, duration 2 and velocity 1. Save and ReadPattern must both
// keep to this order.
constexpr int kStrokeBytes = 9;
// From this version the pattern list of a score file names its uses with their ranges.
constexpr unsigned short kRangedListVersion = 296;
// The smallest a use takes in a stream: two measures and an empty name without tag byte.
constexpr int64_t kMinUseBytes = 4 + 4 + 2;

// Starts at the highest byte, so each later one shifts the value up: the bytes 0x28 0x01 give 1 *
// 256 + 40 = 296. Four bytes are the most an unsigned can take.
unsigned LittleEndian(const unsigned char* bytes, int n) {
    unsigned value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Uses count as the same pattern by name alone, case included; their strokes aren't compared.
bool SameName(const CDrumData& a, const CDrumData& b) {
    return std::strcmp(a.GetName().GetString(), b.GetName().GetString()) == 0;
}

// A measure number from a file; numbers beyond the end of the score mean the end.
uint32_t ClampMeasure(unsigned value) {
    return std::min<uint32_t>(value, CDrumData::kToTheEnd);
}

constexpr const char kDTStyle[24][32] = {
    "Rock",
    "Pop",
    "Rock & Roll",
    "Rhytm & Blues",
    "Blues",
    "Dance",
    "Disco",
    "Triad Jazz",
    "Contemp Jazz",
    "Latin",
    "Caribbean",
    "Country & Western",
    "World Music",
    "Ballroom Standard",
    "Ballroom Latin",
    "Classic",
    "Swing",
    "Easy Jazz",
    "Rap",
    "House",
    "Trance",
    "AfroCuban",
    "New Country",
    "Waltz",
};
constexpr const char kDTStyleUnknown[] = "Unknown";

// Writes the lowest n bytes of value and drops the rest; the counterpart of LittleEndian.
void PutLittleEndian(QByteArray& out, unsigned value, int n) {
    for (int i = 0; i < n; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

// The limit must match the number of rows in kDTStyle. A style byte from a file can be anything up
// to 255, and those from 24 up read as unknown.
const char* GetDTStyleName(uint8_t style) {
    return style < 24 ? kDTStyle[style] : kDTStyleUnknown;
}

// Turns ticks into a beat number plus thousandths of a beat, which makes a stroke independent of
// the tick resolution. With 1920 ticks and 4 beats a beat is 480 ticks: position 1200 gives beat 2
// and offset 500, and length 120 gives duration 250. Both lower limits of 1 prevent a division by
// zero.
void CDrumEvent::CalculateTimeData(int position, int length, int measureTicks, int beats) {
    const int t = std::max(measureTicks / std::max(beats, 1), 1);
    beat = static_cast<uint8_t>(position / t);
    offset = static_cast<uint16_t>(static_cast<int64_t>(position % t) * 1000 / t);
    duration = static_cast<uint16_t>(static_cast<int64_t>(length) * 1000 / t);
}

// Reverses CalculateTimeData: 480 * 500 / 1000 + 480 * 2 = 1200. Both directions round down, so a
// position can come back slightly early: tick 1 of 480 is stored as offset 2 and returns as 0.
int CDrumEvent::GetTimeFromMeasureBegin(int measureTicks, int beats) const {
    const int t = measureTicks / std::max(beats, 1);
    return t * offset / 1000 + t * beat;
}

// A duration shorter than one tick counts as one, so a stroke doesn't vanish: 480 * 2 = 960 gives
// 1, while 480 * 250 gives 120.
int CDrumEvent::CalculateDuration(int measureTicks, int beats) const {
    const int t = measureTicks / std::max(beats, 1);
    const int x = t * duration;
    return x > -1000 && x < 1000 ? 1 : x / 1000;
}

// Prepares GetNext for measure m of the score by finding which measure of the repeating pattern
// falls there. A two-measure pattern starting at measure 4 plays its measure 1 at score measure 7,
// as (7 - 4) % 2 = 1.
void CDrumData::InitScan(int m) {
    // Unsigned, as the pattern files number their measures: a measure before the use's start wraps around.
    const uint32_t measures = std::max<uint32_t>(m_nMeasures, 1);
    m_nScanMeasure = (static_cast<uint32_t>(m) - m_nFirstMeasure) % measures;
    m_nScanCursor = 0;
}

// Returns the next stroke of the measure set by InitScan, or null after the last. The cursor
// counts all strokes passed, including those of other measures, so the strokes needn't be in
// measure order. The pointer leads into m_Events and holds while that container is left alone.
const CDrumEvent* CDrumData::GetNext() {
    auto it = m_Events.begin();
    std::advance(it, static_cast<long>(std::min(m_nScanCursor, m_Events.size())));
    for (; it != m_Events.end(); ++it) {
        ++m_nScanCursor;
        if (it->measure == m_nScanMeasure)
            return &*it;
    }
    return nullptr;
}

// Built-in patterns sit in the program's Qt resources, marked by the leading colon, and can't be
// written. The other two sources are folders on disk.
CString CDrumData::GetDir(Source source) {
    switch (source) {
    case sBuiltIn:
        return CString(":/drum_patterns");
    case sUser:
        return CString(AppPaths::Join(AppPaths::UserDataDir(), QStringLiteral("Style")));
    case sDefault:
        return CString(AppPaths::Join(AppPaths::ExecutableDir(), QStringLiteral("Style")));
    }
    return CString();
}

// Cuts at the first dot, not the last: "Shuffle.2.nvd" gives "Shuffle". A name without a dot is
// taken whole.
void CDrumData::SetNameFromFile(const CString& fileName) {
    const char* text = fileName.GetString();
    const char* dot = std::strchr(text, '.');
    m_strName = dot ? CString(std::string(text, static_cast<size_t>(dot - text)).c_str()) : fileName;
}

// Accepts a name that stays inside the folder it is joined to: no separators of either kind, no
// "." or "..", not empty. The length is counted in bytes, so accented letters can count more than
// once.
bool CDrumData::IsPlainName(const CString& name) {
    const char* text = name.GetString();
    const size_t length = std::strlen(text);
    if (length == 0 || length > static_cast<size_t>(kMaxNameLength))
        return false;
    if (std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0)
        return false;
    return !std::strchr(text, '/') && !std::strchr(text, '\\');
}

CString CDrumData::CreateFullFileName(bool create, Source source) const {
    if (create) {
        const QString dir = static_cast<QString>(GetDir(source));
        // Resource paths begin with a colon and have no folder to create.
        if (!dir.isEmpty() && !dir.startsWith(QLatin1Char(':')))
            QDir().mkpath(dir);
    }
    return CreateFullFileName(source);
}

// Writes to the user's folder, whichever source the pattern was loaded from. The bytes are
// assembled in memory and written in one go, in the layout ReadPattern expects, with version 1.
bool CDrumData::Save() const {
    if (!IsPlainName(m_strName))
        return false;
    QFile file(static_cast<QString>(CreateFullFileName(true, sUser)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray data(kPatternMagic, 4);
    PutLittleEndian(data, 1, 2);
    PutLittleEndian(data, m_nStyle, 1);
    PutLittleEndian(data, m_nBeats, 2);
    PutLittleEndian(data, m_nMeasures, 2);
    PutLittleEndian(data, static_cast<unsigned>(m_Events.size()), 4);
    for (const CDrumEvent& e : m_Events) {
        PutLittleEndian(data, e.measure, 2);
        PutLittleEndian(data, e.beat, 1);
        PutLittleEndian(data, e.offset, 2);
        PutLittleEndian(data, e.key, 1);
        PutLittleEndian(data, e.duration, 2);
        PutLittleEndian(data, e.velocity, 1);
    }
    // Flushing brings out errors that buffering would hide. After a failure the file is removed,
    // so no partial pattern is left to be loaded later.
    if (file.write(data) != data.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

// Looks in the two disk folders but not among the built-in patterns. Opening the file also shows
// that it can be read.
bool CDrumData::CheckIfFileExist() const {
    if (!IsPlainName(m_strName))
        return false;
    for (Source source : {sUser, sDefault}) {
        QFile file(static_cast<QString>(CreateFullFileName(source)));
        if (file.open(QIODevice::ReadOnly))
            return true;
    }
    return false;
}

// Raises the measure count where needed and does not lower it.
void CDrumData::SetMeasuresNumber(uint16_t count) {
    if (m_nMeasures < count)
        m_nMeasures = count;
}

// Measures are counted from 0 inside and from 1 on display, so the range 0..3 appears as 1 - 4.
CString CDrumData::ToString() const {
    CString text;
    if (m_nLastMeasure == kToTheEnd)
        text.Format("%3i - ...\t%s", static_cast<int>(m_nFirstMeasure + 1), m_strName.GetString());
    else
        text.Format("%3i - %-3i\t%s", static_cast<int>(m_nFirstMeasure + 1), static_cast<int>(m_nLastMeasure + 1),
                    m_strName.GetString());
    return text;
}

// Joins the name in as it is; Save, CheckIfFileExist and Load test it with IsPlainName beforehand.
CString CDrumData::CreateFullFileName(Source source) const {
    CString path = GetDir(source);
    path += "/";
    path += m_strName;
    path += ".nvd";
    return path;
}

// Returns false just for a file that was found but is damaged. A missing file or an unusable name
// gives true and leaves the use without strokes, so a score naming an absent pattern still opens.
bool CDrumData::Load(bool withStrokes) {
    if (m_strName.IsEmpty())
        return true;
    m_Events.clear();
    // The name comes from a score file: one that could leave the pattern folders names no pattern.
    if (!IsPlainName(m_strName))
        return true;

    QFile file;
    bool opened = false;
    // The first source that opens wins, so a built-in pattern takes precedence over a user pattern
    // of the same name.
    for (Source source : {sBuiltIn, sUser, sDefault}) {
        file.setFileName(static_cast<QString>(CreateFullFileName(source)));
        if (file.open(QIODevice::ReadOnly)) {
            opened = true;
            break;
        }
    }
    if (!opened)
        return true;

    const QByteArray data = file.readAll();
    try {
        ReadPattern(reinterpret_cast<const unsigned char*>(data.constData()), data.size(), withStrokes);
    } catch (const LoadError&) {
        return false;
    }
    return true;
}

// Throws LoadError for a damaged pattern, which Load turns into false. What was read up to then
// stays in the members.
void CDrumData::ReadPattern(const unsigned char* bytes, int64_t size, bool withStrokes) {
    // The size is tested first, so that the header bytes read here and below lie inside the data.
    // Versions 0 and 1 are accepted.
    if (size < kHeaderBytes || std::memcmp(bytes, kPatternMagic, 4) != 0 || LittleEndian(bytes + 4, 2) >= 2)
        throw LoadError();
    m_nStyle = bytes[6];
    m_nBeats = static_cast<uint16_t>(LittleEndian(bytes + 7, 2));
    m_nMeasures = static_cast<uint16_t>(LittleEndian(bytes + 9, 2));
    // A pattern of no measures has nothing to scan.
    if (m_nMeasures == 0)
        throw LoadError();
    if (!withStrokes)
        return;
    if (size < kHeaderBytes + 4)
        throw LoadError();
    const unsigned count = LittleEndian(bytes + kHeaderBytes, 4);
    const unsigned char* stroke = bytes + kHeaderBytes + 4;
    // Whole strokes that fit in the rest of the file: 20 bytes hold two. If the count says three,
    // those two are added and the error follows.
    const int64_t available = (size - kHeaderBytes - 4) / kStrokeBytes;
    // A file that ends before its last stroke gives the strokes it holds, and counts as damaged.
    const int64_t n = std::min<int64_t>(count, available);
    for (int64_t i = 0; i < n; ++i, stroke += kStrokeBytes) {
        CDrumEvent event;
        event.measure = static_cast<uint16_t>(LittleEndian(stroke, 2));
        event.beat = stroke[2];
        event.offset = static_cast<uint16_t>(LittleEndian(stroke + 3, 2));
        event.key = stroke[5];
        event.duration = static_cast<uint16_t>(LittleEndian(stroke + 6, 2));
        event.velocity = stroke[8];
        AddEvent(event);
    }
    if (n != static_cast<int64_t>(count))
        throw LoadError();
}

// The pattern grows to hold its strokes whatever the header said: a stroke in measure 3 makes at
// least 4 measures, one on beat 4 at least 5 beats.
void CDrumData::AddEvent(const CDrumEvent& event) {
    m_Events.push_back(event);
    // A stroke in the last measure a 16-bit count can number keeps the count at its largest instead of wrapping
    // it to a pattern of no measures.
    const int needed = std::min<int>(event.measure + 1, 0xFFFF);
    if (m_nMeasures < needed)
        m_nMeasures = static_cast<uint16_t>(needed);
    if (m_nBeats < event.beat + 1)
        m_nBeats = static_cast<uint16_t>(event.beat + 1);
}

// Leaves the range in place. Without a name the use is silent, and the list's next
// CorrectEnds(true) drops it.
void CDrumData::Remove() {
    m_strName.Empty();
    m_Events.clear();
}

void CDrumPatternList::Sort() {
    // std::list::sort is stable: uses with equal first measures keep their order.
    m_Uses.sort([](const CDrumData& a, const CDrumData& b) { return a.GetFirstMeasure() < b.GetFirstMeasure(); });
}

// Starts one measure after the start of the last use, not after its end. If that use begins at 8
// and has another name, CorrectEnds cuts it to 8..8.
void CDrumPatternList::Add(const CString& name) {
    Add(name, m_Uses.empty() ? 0 : m_Uses.back().GetFirstMeasure() + 1);
}

// The use is entered as running to the end, and CorrectEnds shortens it if a later one follows:
// added at 0 before a use starting at 8, it gets 0..7. The result of Load is not looked at, so a
// use whose pattern can't be read keeps its place and name.
void CDrumPatternList::Add(const CString& name, uint32_t first) {
    CDrumData use;
    use.SetName(name);
    use.Load(true);
    use.SetRange(first, CDrumData::kToTheEnd);
    m_Uses.push_back(use);
    Sort();
    CorrectEnds(!name.IsEmpty());
}

// The last use is cut back before the new one is sorted in, so this overload suits uses added in
// ascending order, as Load does. After 0..3 the list ends with silence from 4; adding 8..11 leaves
// silence in 4..7 and from 12 on.
void CDrumPatternList::Add(const CString& name, uint32_t first, uint32_t last) {
    CDrumData use;
    use.SetName(name);
    use.Load(true);
    if (!m_Uses.empty())
        m_Uses.back().SetRange(m_Uses.back().GetFirstMeasure(), first - 1);
    use.SetRange(first, last);
    m_Uses.push_back(use);
    Sort();
    CorrectEnds(!name.IsEmpty());
}

// Resolves overlaps, joins neighbours with the same name and drops emptied uses until a pass
// changes nothing. Pass false when a silent use was just placed, so that it can still cut its
// neighbour: silence from 4 added to a pattern running 0 to the end makes it 0..3. The next pass
// drops the silent use, and AddSilents fills the gap again.
void CDrumPatternList::CorrectEnds(bool removeSilents) {
    // Every pass that changes something shortens or removes a use, so the passes end; the bound only guards
    // against a list that the rules can't settle.
    const size_t maxPasses = 2 * m_Uses.size() + 4;
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        if (removeSilents)
            m_Uses.remove_if([](const CDrumData& use) { return use.IsSilent(); });
        bool changed = false;
        for (auto p = m_Uses.begin(); p != m_Uses.end(); ++p) {
            auto q = std::next(p);
            if (q == m_Uses.end())
                break;
            if (p->GetLastMeasure() >= q->GetFirstMeasure()) {
                // The later start wins: 0..9 followed by 4..12 becomes 0..3. With equal starts the
                // earlier entry is left empty, 4..3 for example, and is removed below.
                p->SetRange(p->GetFirstMeasure(), q->GetFirstMeasure() - 1);
                changed = true;
            }
            if (SameName(*p, *q) && p->GetLastMeasure() + 1 == q->GetFirstMeasure()) {
                // The second use takes over the joined range and the first is emptied: 0..3 and
                // 4..7 become 0..7. Carrying the range forward lets the loop join a third
                // neighbour in the same pass.
                q->SetRange(p->GetFirstMeasure(), q->GetLastMeasure());
                p->SetRange(p->GetFirstMeasure(), p->GetFirstMeasure() - 1);
                changed = true;
            }
        }
        // Compared as signed numbers because a use emptied at measure 0 ends at 0 - 1, which wraps
        // to the largest unsigned value and would look like a very long range. As signed it is -1
        // and the use goes.
        m_Uses.remove_if([](const CDrumData& use) {
            return static_cast<int32_t>(use.GetFirstMeasure()) > static_cast<int32_t>(use.GetLastMeasure());
        });
        if (!changed) {
            AddSilents();
            return;
        }
        // Once ranges have moved, the old silent uses no longer fit the gaps; they are dropped and
        // made anew at the end.
        removeSilents = true;
    }
    LOG(WARNING) << "drum pattern list did not settle";
    AddSilents();
}

// Fills the space before, between and after the uses, so that afterwards the ranges join without a
// gap. It relies on uses that are sorted and don't overlap.
void CDrumPatternList::AddSilents() {
    auto silent = [](uint32_t first, uint32_t last) {
        CDrumData use;
        use.SetRange(first, last);
        return use;
    };
    if (m_Uses.empty()) {
        m_Uses.push_back(silent(0, CDrumData::kToTheEnd));
        return;
    }
    if (m_Uses.front().GetFirstMeasure() != 0)
        m_Uses.push_front(silent(0, m_Uses.front().GetFirstMeasure() - 1));
    for (auto p = m_Uses.begin(); p != m_Uses.end(); ++p) {
        auto q = std::next(p);
        if (q == m_Uses.end())
            break;
        // The iterator moves onto the inserted use, so the loop goes on with q and doesn't see the
        // same gap twice.
        if (q->GetFirstMeasure() != p->GetLastMeasure() + 1)
            p = m_Uses.insert(q, silent(p->GetLastMeasure() + 1, q->GetFirstMeasure() - 1));
    }
    if (m_Uses.back().GetLastMeasure() != CDrumData::kToTheEnd)
        m_Uses.push_back(silent(m_Uses.back().GetLastMeasure() + 1, CDrumData::kToTheEnd));
    Sort();
}

// Leaves one silent use over the whole score, not an empty list.
void CDrumPatternList::RemoveAll() {
    m_Uses.clear();
    CorrectEnds(true);
}

// Tries to load a use that isn't usable yet, which is why the method can't be const, and stops at
// the first that is.
bool CDrumPatternList::IsUsefull() {
    for (CDrumData& use : m_Uses) {
        if (use.IsSilent())
            continue;
        if (!use.IsUsefull())
            use.Load(true);
        if (use.IsUsefull())
            return true;
    }
    return false;
}

int CDrumPatternList::GetNumOfNonSilentTracks() const {
    return static_cast<int>(
        std::count_if(m_Uses.begin(), m_Uses.end(), [](const CDrumData& use) { return !use.IsSilent(); }));
}

void CDrumPatternList::Load(CENFLoader& loader) {
    m_Uses.clear();
    CorrectEnds(true);
    // Older scores hold a single pattern name without a range, possibly empty.
    if (loader.GetVersion() < kRangedListVersion) {
        const CString name = loader.GetStringMFC(CEncodingConversion::UTF8);
        if (!name.IsEmpty())
            Add(name);
        return;
    }
    const unsigned count = ReadNumber(loader, 2);
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    // A count the rest of the stream can't hold is refused before anything is added: 25 bytes left
    // allow at most two uses of 10 bytes.
    if (count > static_cast<uint64_t>(remaining / kMinUseBytes)) {
        loader.SetError();
        return;
    }
    for (unsigned i = 0; i < count && !loader.HasError(); ++i) {
        const uint32_t first = ClampMeasure(ReadNumber(loader, 4));
        const uint32_t last = ClampMeasure(ReadNumber(loader, 4));
        const CString name = loader.GetStringMFC(CEncodingConversion::UTF8);
        Add(name, first, last);
    }
}

// Silent uses aren't written, since Load gets them back through CorrectEnds. The count written
// first must follow the same rule as the loop, and it has to fit in two bytes.
bool CDrumPatternList::Save(CENFSaver& saver) const {
    const int count = GetNumOfNonSilentTracks();
    if (count > 0xFFFF) {
        saver.SetError("more drum pattern uses than a file can list");
        return false;
    }
    WriteNumber(saver, static_cast<unsigned>(count), 2);
    for (const CDrumData& use : m_Uses) {
        if (use.IsSilent())
            continue;
        WriteNumber(saver, use.GetFirstMeasure(), 4);
        WriteNumber(saver, use.GetLastMeasure(), 4);
        saver.AddStringMFC(use.GetName(), CEncodingConversion::UTF8);
    }
    return !saver.HasError();
}

// Starts GetNext at the use that covers the measure; if none does, GetNext ends at once. Removing
// that use from the list invalidates the cursor, so set it again after an edit.
void CDrumPatternList::SetEnumerationAtMeasure(uint32_t measure) {
    m_Cursor = std::find_if(m_Uses.begin(), m_Uses.end(), [measure](const CDrumData& use) {
        return use.GetFirstMeasure() <= measure && measure <= use.GetLastMeasure();
    });
}

// Goes on from the cursor to the end of the list, past the measure the enumeration began at. At
// the end, use is set to null.
bool CDrumPatternList::GetNext(CDrumData*& use) {
    if (m_Cursor == m_Uses.end()) {
        use = nullptr;
        return false;
    }
    use = &*m_Cursor;
    ++m_Cursor;
    return true;
}

CDrumData* CDrumPatternList::GetAtMeasure(uint32_t measure) {
    for (CDrumData& use : m_Uses)
        if (use.GetFirstMeasure() <= measure && measure <= use.GetLastMeasure())
            return &use;
    return nullptr;
}

// Gives end() for an index outside the list, -1 included, which the callers take as no use
// selected.
std::list<CDrumData>::iterator CDrumPatternList::At(int index) {
    if (index < 0 || index >= static_cast<int>(m_Uses.size()))
        return m_Uses.end();
    return std::next(m_Uses.begin(), index);
}

void CDrumPatternList::SetSelected(int index) {
    m_nSelected = At(index) == m_Uses.end() ? -1 : index;
}

CDrumData* CDrumPatternList::GetSelectedUse() {
    auto it = At(m_nSelected);
    return it == m_Uses.end() ? nullptr : &*it;
}

CDrumData* CDrumPatternList::GetNextToSelected() {
    // Without the test, a selection of -1 would make the first use the one after it.
    auto it = m_nSelected < 0 ? m_Uses.end() : At(m_nSelected + 1);
    return it == m_Uses.end() ? nullptr : &*it;
}

CDrumData* CDrumPatternList::GetPrevToSelected() {
    auto it = m_nSelected < 1 ? m_Uses.end() : At(m_nSelected - 1);
    return it == m_Uses.end() ? nullptr : &*it;
}

void CDrumPatternList::RemoveSelected() {
    auto selected = At(m_nSelected);
    if (selected == m_Uses.end())
        return;
    // Silence at the end would come straight back from AddSilents, so the use before it is
    // extended instead: 0..3 with silence from 4 becomes 0 to the end. Any other removed use
    // leaves a gap that is filled with silence.
    if (selected->IsSilent() && selected->GetLastMeasure() == CDrumData::kToTheEnd && selected != m_Uses.begin()) {
        CDrumData& before = *std::prev(selected);
        before.SetRange(before.GetFirstMeasure(), CDrumData::kToTheEnd);
    }
    selected->Remove();
    CorrectEnds(true);
    // The same position stays selected, or the last one if the list has become shorter.
    SetSelected(std::min(m_nSelected, static_cast<int>(m_Uses.size()) - 1));
}

// The two uses exchange their ranges and keep their names, so each also takes on the other's
// length. CorrectEnds gets false because one of them may be silent and has to hold its new place
// through the first pass.
bool CDrumPatternList::SwapSelectedWith(int other) {
    auto selected = At(m_nSelected);
    auto neighbour = At(other);
    if (selected == m_Uses.end() || neighbour == m_Uses.end())
        return false;
    const uint32_t first = selected->GetFirstMeasure();
    const uint32_t last = selected->GetLastMeasure();
    selected->SetRange(neighbour->GetFirstMeasure(), neighbour->GetLastMeasure());
    neighbour->SetRange(first, last);
    Sort();
    CorrectEnds(false);
    // The selection follows the moved use, limited in case neighbours were joined.
    SetSelected(std::min(other, static_cast<int>(m_Uses.size()) - 1));
    return true;
}

bool CDrumPatternList::SwapSelectedWithNext() {
    return m_nSelected >= 0 && !IsSelectedLast() && SwapSelectedWith(m_nSelected + 1);
}

bool CDrumPatternList::SwapSelectedWithPrev() {
    return m_nSelected > 0 && SwapSelectedWith(m_nSelected - 1);
}

uint32_t CDrumPatternList::GetMinBeginMeasureForSelected() {
    if (m_nSelected <= 1)
        return 0;
    auto it = At(m_nSelected - 1);
    // Looks back past silent uses for a named one and leaves it at least one measure: if it begins
    // at 4, the selected use may begin at 5.
    for (; it != m_Uses.begin(); --it)
        if (!it->IsSilent())
            return it->GetFirstMeasure() + 1;
    return 0;
}

// Returns the last measure, counted from 0, that the selected use may end at; 998 is shown as 999.
uint32_t CDrumPatternList::GetMaxEndMeasureForSelected() {
    // The dialog's measure fields hold three digits.
    constexpr uint32_t kLastField = 998;
    auto selected = At(m_nSelected);
    if (selected == m_Uses.end() || selected->GetLastMeasure() == CDrumData::kToTheEnd)
        return kLastField;
    for (auto it = std::next(selected); it != m_Uses.end(); ++it) {
        if (it->GetLastMeasure() == CDrumData::kToTheEnd)
            return kLastField;
        // The next named use keeps at least its last measure: if it covers 8..11, the selected one
        // may reach 10.
        if (!it->IsSilent())
            return it->GetLastMeasure() - 1;
    }
    return selected->GetLastMeasure();
}

// Lists are equal when names and ranges agree in order. Strokes, the selection and the cursor
// don't count.
bool CDrumPatternList::operator==(const CDrumPatternList& other) const {
    if (m_Uses.size() != other.m_Uses.size())
        return false;
    for (auto a = m_Uses.begin(), b = other.m_Uses.begin(); a != m_Uses.end(); ++a, ++b)
        if (!SameName(*a, *b) || a->GetFirstMeasure() != b->GetFirstMeasure() ||
            a->GetLastMeasure() != b->GetLastMeasure())
            return false;
    return true;
}

} // namespace nv
