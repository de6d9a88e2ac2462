#include "Source/MIDI/DrumPatternList.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "base/logging.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

constexpr char kPatternMagic[4] = {'N', 'V', 'D', 'P'};
constexpr int kHeaderBytes = 4 + 2 + 1 + 2 + 2;
constexpr int kStrokeBytes = 9;
// From this version the pattern list of a score file names its uses with their ranges.
constexpr unsigned short kRangedListVersion = 296;
// The smallest a use takes in a stream: two measures and an empty name without tag byte.
constexpr int64_t kMinUseBytes = 4 + 4 + 2;

unsigned LittleEndian(const unsigned char* bytes, int n) {
    unsigned value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

bool SameName(const CDrumData& a, const CDrumData& b) {
    return std::strcmp(a.GetName().GetString(), b.GetName().GetString()) == 0;
}

// A measure number from a file; numbers beyond the end of the score mean the end.
uint32_t ClampMeasure(unsigned value) {
    return std::min<uint32_t>(value, CDrumData::kToTheEnd);
}

} // namespace

int CDrumEvent::GetTimeFromMeasureBegin(int measureTicks, int beats) const {
    const int t = measureTicks / std::max(beats, 1);
    return t * offset / 1000 + t * beat;
}

int CDrumEvent::CalculateDuration(int measureTicks, int beats) const {
    const int t = measureTicks / std::max(beats, 1);
    const int x = t * duration;
    return x > -1000 && x < 1000 ? 1 : x / 1000;
}

void CDrumData::InitScan(int m) {
    // Unsigned, as the pattern files number their measures: a measure before the use's start wraps around.
    const uint32_t measures = std::max<uint32_t>(m_nMeasures, 1);
    m_nScanMeasure = (static_cast<uint32_t>(m) - m_nFirstMeasure) % measures;
    m_nScanCursor = 0;
}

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

CString CDrumData::CreateFullFileName(Source source) const {
    CString path = GetDir(source);
    path += "/";
    path += m_strName;
    path += ".nvd";
    return path;
}

bool CDrumData::Load(bool withStrokes) {
    if (m_strName.IsEmpty())
        return true;
    m_Events.clear();
    // The name comes from a score file: one that leaves the pattern folders can't name a pattern.
    if (std::strchr(m_strName.GetString(), '/') || std::strchr(m_strName.GetString(), '\\'))
        return true;

    QFile file;
    bool opened = false;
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
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const int64_t size = data.size();
    if (size < kHeaderBytes || std::memcmp(bytes, kPatternMagic, 4) != 0 || LittleEndian(bytes + 4, 2) >= 2)
        return false;
    m_nStyle = bytes[6];
    m_nBeats = static_cast<uint16_t>(LittleEndian(bytes + 7, 2));
    m_nMeasures = static_cast<uint16_t>(LittleEndian(bytes + 9, 2));
    if (!withStrokes)
        return true;
    if (size < kHeaderBytes + 4)
        return false;
    const unsigned count = LittleEndian(bytes + kHeaderBytes, 4);
    const unsigned char* stroke = bytes + kHeaderBytes + 4;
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
    return n == static_cast<int64_t>(count);
}

void CDrumData::AddEvent(const CDrumEvent& event) {
    m_Events.push_back(event);
    if (m_nMeasures < event.measure + 1)
        m_nMeasures = static_cast<uint16_t>(event.measure + 1);
    if (m_nBeats < event.beat + 1)
        m_nBeats = static_cast<uint16_t>(event.beat + 1);
}

void CDrumData::Remove() {
    m_strName.Empty();
    m_Events.clear();
}

void CDrumPatternList::Sort() {
    // std::list::sort is stable: uses with equal first measures keep their order.
    m_Uses.sort([](const CDrumData& a, const CDrumData& b) { return a.GetFirstMeasure() < b.GetFirstMeasure(); });
}

void CDrumPatternList::Add(const CString& name) {
    Add(name, m_Uses.empty() ? 0 : m_Uses.back().GetFirstMeasure() + 1);
}

void CDrumPatternList::Add(const CString& name, uint32_t first) {
    CDrumData use;
    use.SetName(name);
    use.Load(true);
    use.SetRange(first, CDrumData::kToTheEnd);
    m_Uses.push_back(use);
    Sort();
    CorrectEnds(!name.IsEmpty());
}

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
                p->SetRange(p->GetFirstMeasure(), q->GetFirstMeasure() - 1);
                changed = true;
            }
            if (SameName(*p, *q) && p->GetLastMeasure() + 1 == q->GetFirstMeasure()) {
                q->SetRange(p->GetFirstMeasure(), q->GetLastMeasure());
                p->SetRange(p->GetFirstMeasure(), p->GetFirstMeasure() - 1);
                changed = true;
            }
        }
        m_Uses.remove_if([](const CDrumData& use) {
            return static_cast<int32_t>(use.GetFirstMeasure()) > static_cast<int32_t>(use.GetLastMeasure());
        });
        if (!changed) {
            AddSilents();
            return;
        }
        removeSilents = true;
    }
    LOG(WARNING) << "drum pattern list did not settle";
    AddSilents();
}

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
        if (q->GetFirstMeasure() != p->GetLastMeasure() + 1)
            p = m_Uses.insert(q, silent(p->GetLastMeasure() + 1, q->GetFirstMeasure() - 1));
    }
    if (m_Uses.back().GetLastMeasure() != CDrumData::kToTheEnd)
        m_Uses.push_back(silent(m_Uses.back().GetLastMeasure() + 1, CDrumData::kToTheEnd));
    Sort();
}

void CDrumPatternList::RemoveAll() {
    m_Uses.clear();
    CorrectEnds(true);
}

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
    if (loader.GetVersion() < kRangedListVersion) {
        const CString name = loader.GetStringMFC(CEncodingConversion::UTF8);
        if (!name.IsEmpty())
            Add(name);
        return;
    }
    const unsigned count = ReadNumber(loader, 2);
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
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
