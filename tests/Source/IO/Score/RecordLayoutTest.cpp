// The records of a saved score read field by field against their layout tables: the bar ('syst'), the staff row
// ('staf'), the vertical event ('vert') and the duration part that opens every rest ('rest'). Each table is
// walked over every record of its tag in a whole file, and what it reads is checked against the model.
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/RecordWalk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace record_layout_test {

using namespace nv;
using namespace nvtest;

namespace {

// A kind fixes how many bytes Parse consumes and whether the value is kept: the integer kinds land
// in Parsed::numbers and IdList in Parsed::lists, while the remaining kinds are only stepped over.
enum class Kind {
    U8,
    I8,
    U16,
    U32,
    I32,
    Str,        // encoding byte, 16-bit count, bytes
    IdList,     // 16-bit count, 32-bit ids
    RecogRect,  // 16-bit page, and four 32-bit edges when the page is not -1
    Instrument, // device, channel, lock, transposition, program, mixer flags, announced volume and pan, mute, solo
    Drums,      // 125 bytes
};

// The name is the key under which Parse stores the value, so two integer fields of one table must
// not share a name, or the later one would replace the earlier.
struct Field {
    const char* name;
    Kind kind;
};

// One record's contents read by a table: numbers by name, id lists by name.
struct Parsed {
    // A long long holds unsigned 32-bit ids as well as negative signed fields without loss.
    std::map<std::string, long long> numbers;
    std::map<std::string, std::vector<unsigned>> lists;
    // Counted from the record's start, header included, so that it compares directly with
    // CRecordAt::length.
    size_t consumed = 0;
    bool overran = false;
};

// A big-endian cursor over the bytes from at up to, but not including, end. It doesn't read beyond
// end, and once that was tried the overrun flag stays set, so one check after a whole table is
// enough.
class Reader {
public:
    Reader(const Bytes& bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}

    // Reads n bytes, most significant first: 0x01 0x2C gives 300. If the range ends early, the
    // result holds just the bytes read so far, so it means something only while Overran() is
    // false.
    unsigned long long Take(size_t n) {
        unsigned long long value = 0;
        for (size_t i = 0; i < n; ++i) {
            if (m_at >= m_end) {
                m_overran = true;
                return value;
            }
            value = (value << 8) | m_bytes[m_at++];
        }
        return value;
    }
    // Goes through Take so that skipped bytes are checked against the end as well.
    void Skip(size_t n) {
        for (size_t i = 0; i < n; ++i)
            Take(1);
    }
    size_t Position() const { return m_at; }
    bool Overran() const { return m_overran; }

private:
    // A reference, not a copy: the bytes must outlive the reader.
    const Bytes& m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_overran = false;
};

// Reads the fields strictly in table order. Nothing in a record marks where a field starts, so one
// wrong width shifts every later field; callers therefore check overran and consumed as well as
// the values.
Parsed Parse(const Bytes& bytes, const CRecordAt& record, const std::vector<Field>& table) {
    Reader in(bytes, record.Contents(), record.End());
    Parsed out;
    for (const Field& field : table) {
        switch (field.kind) {
        case Kind::U8:
            out.numbers[field.name] = static_cast<long long>(in.Take(1));
            break;
        case Kind::I8:
            // The narrowing cast restores the sign: 0xFF becomes -1, not 255.
            out.numbers[field.name] = static_cast<int8_t>(in.Take(1));
            break;
        case Kind::U16:
            out.numbers[field.name] = static_cast<long long>(in.Take(2));
            break;
        case Kind::U32:
            out.numbers[field.name] = static_cast<long long>(in.Take(4));
            break;
        case Kind::I32:
            out.numbers[field.name] = static_cast<int32_t>(in.Take(4));
            break;
        case Kind::Str: {
            EXPECT_EQ(in.Take(1), 3u) << field.name << ": strings are written as UTF-8";
            // The inner Take reads the byte count, then the text is skipped. A name of 6 bytes
            // takes 1 + 2 + 6 = 9 bytes.
            in.Skip(static_cast<size_t>(in.Take(2)));
            break;
        }
        case Kind::IdList: {
            std::vector<unsigned>& ids = out.lists[field.name];
            const size_t count = static_cast<size_t>(in.Take(2));
            // A misplaced table can yield a count of up to 65535; the overrun check ends the loop
            // as soon as the record is used up.
            for (size_t i = 0; i < count && !in.Overran(); ++i)
                ids.push_back(static_cast<unsigned>(in.Take(4)));
            break;
        }
        case Kind::RecogRect:
            // 0xFFFF read as a signed 16-bit number is -1, and then no edges follow: the field
            // takes 2 bytes, otherwise 2 + 16 = 18.
            if (static_cast<int16_t>(in.Take(2)) != -1)
                in.Skip(16);
            break;
        case Kind::Instrument: {
            in.Skip(4 + 1 + 1 + 4 + 1);
            const unsigned flags = static_cast<unsigned>(in.Take(1));
            EXPECT_EQ(flags & ~3u, 0u) << "mixer flags";
            // Each of the two low flag bits announces one optional byte; mute and solo always
            // follow. A slot thus takes 11 + 1 + 2 = 14 bytes with flags 0 and 16 with flags 3.
            in.Skip((flags & 1 ? 1 : 0) + (flags & 2 ? 1 : 0) + 2);
            break;
        }
        case Kind::Drums:
            in.Skip(125);
            break;
        }
    }
    out.consumed = in.Position() - record.offset;
    out.overran = in.Overran();
    return out;
}

// The records of a whole file with the tag.
std::vector<CRecordAt> Records(const Bytes& bytes, unsigned tag) {
    return RecordsTagged(WalkAllRecords(bytes, kFileHeaderSize), TagText(tag));
}

// Fields that no test compares must stay in the table, since they keep the later ones in place.
// The contents take 45 bytes plus 4 for each measure id.
const std::vector<Field> kBarTable = {
    {"part", Kind::U32},
    {"begin barline", Kind::U32},
    {"end barline", Kind::U32},
    {"time signature", Kind::U32},
    {"multi rest", Kind::I32},
    {"measures", Kind::IdList},
    {"favourite width", Kind::I32},
    {"system distance", Kind::U16},
    {"left indent", Kind::I32},
    {"right indent", Kind::I32},
    {"staff name position", Kind::I32},
    {"top offset", Kind::I32},
    {"lock", Kind::U8},
};

const std::vector<Field> kStaffTable = {
    {"part", Kind::U32},          {"row", Kind::U32},           {"name", Kind::Str},
    {"abbreviation", Kind::Str},  {"bracketing", Kind::U32},    {"voice", Kind::U32},
    {"type", Kind::U8},           {"slot 0", Kind::Instrument}, {"slot 1", Kind::Instrument},
    {"slot 2", Kind::Instrument}, {"slot 3", Kind::Instrument}, {"drums", Kind::Drums},
    {"measures", Kind::IdList},   {"spanning", Kind::IdList},
};

// All widths are fixed, 30 bytes in total. Lyric lines, if the last field counts any, would come
// after these.
const std::vector<Field> kEventTable = {
    {"measure", Kind::U32}, {"position", Kind::I32}, {"grace", Kind::U8},
    {"slot 0", Kind::U32},  {"slot 1", Kind::U32},   {"slot 2", Kind::U32},
    {"slot 3", Kind::U32},  {"arpeggio", Kind::U32}, {"lyric lines", Kind::U8},
};

// Covers only the start of a rest record: 13 bytes and then the recognition field, so 15 or 31.
const std::vector<Field> kDurationTable = {
    {"event", Kind::U32},
    {"voice", Kind::I8},
    {"permanent voice", Kind::I8},
    {"duration", Kind::U16},
    {"dots", Kind::U8},
    {"draw priority", Kind::U8},
    {"fermata", Kind::I8},
    {"fermata value", Kind::U8},
    {"hidden", Kind::U8},
    {"recognition", Kind::RecogRect},
};

class RecordLayoutTest : public ScoreFileFixture {
protected:
    void SetUp() override {
        ScoreFileFixture::SetUp();
        bytes = SaveTestScore();
    }

    // The model the bytes were saved from, not a reloaded one, so ids in the file can be compared
    // with its ids directly.
    CScore& score = built.score;
    Bytes bytes;
};

} // namespace

TEST_F(RecordLayoutTest, BarRecords) {
    const std::vector<CRecordAt> records = Records(bytes, CSystem::kTag);
    // Two parts of four bars each. The index i runs on across the parts, so records 4 to 7 belong
    // to the second part.
    ASSERT_EQ(records.size(), 8u);
    size_t i = 0;
    for (CPart* part : score.GetParts()) {
        CSystemManager* manager = part->GetSystemManager();
        for (int b = 0; b < manager->GetNumOfSystems(); ++b, ++i) {
            SCOPED_TRACE(i);
            const CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
            const Parsed p = Parse(bytes, records[i], kBarTable);
            EXPECT_FALSE(p.overran);
            // Equality shows that the table accounts for the whole record, with no bytes left
            // over.
            EXPECT_EQ(p.consumed, records[i].length);
            EXPECT_EQ(records[i].id, bar->GetID());
            EXPECT_EQ(p.numbers.at("part"), part->GetID());
            EXPECT_EQ(p.numbers.at("begin barline"), bar->GetBeginBarline()->GetID());
            EXPECT_EQ(p.numbers.at("end barline"), bar->GetEndBarline()->GetID());
            EXPECT_EQ(p.numbers.at("time signature"), bar->GetTimeSignature()->GetID());
            EXPECT_EQ(p.numbers.at("multi rest"), 0);
            // The width differs from bar to bar, default + 200 for b = 2, so a record paired with
            // the wrong bar of its part fails here.
            EXPECT_EQ(p.numbers.at("favourite width"), CSystem::kDefaultWidth + 100 * b);
            EXPECT_EQ(p.numbers.at("lock"), 1);
            std::vector<unsigned> measures;
            for (int m = 0; m < bar->GetNumOfMeasures(); ++m)
                measures.push_back(bar->GetMeasureRef(static_cast<unsigned>(m))->GetID());
            EXPECT_EQ(p.lists.at("measures"), measures);
        }
    }
}

TEST_F(RecordLayoutTest, StaffRecords) {
    const std::vector<CRecordAt> records = Records(bytes, CStaff::kTag);
    ASSERT_EQ(records.size(), 3u);
    size_t i = 0;
    for (CPart* part : score.GetParts()) {
        CSystemManager* manager = part->GetSystemManager();
        for (int r = 0; r < manager->GetNumOfStaffs(); ++r, ++i) {
            SCOPED_TRACE(i);
            const CStaff* staff = manager->GetStaffRef(r);
            const Parsed p = Parse(bytes, records[i], kStaffTable);
            EXPECT_FALSE(p.overran);
            EXPECT_EQ(p.consumed, records[i].length);
            EXPECT_EQ(records[i].id, staff->GetID());
            EXPECT_EQ(p.numbers.at("part"), part->GetID());
            // The row number starts again at 0 in each part, whereas i doesn't: the three records
            // hold rows 0, 1 and 0.
            EXPECT_EQ(p.numbers.at("row"), r);
            EXPECT_EQ(p.numbers.at("bracketing"), staff->GetBracketing());
            EXPECT_EQ(p.numbers.at("type"), 0);
            std::vector<unsigned> measures;
            // A staff lists its measures along the bars, one per bar, whereas a bar record lists
            // them down the rows.
            for (int b = 0; b < staff->GetNumOfMeasures(); ++b)
                measures.push_back(staff->GetMeasureRef(b)->GetID());
            EXPECT_EQ(p.lists.at("measures"), measures);
            EXPECT_EQ(measures.size(), 4u);
            EXPECT_TRUE(p.lists.at("spanning").empty());
        }
    }
}

TEST_F(RecordLayoutTest, VerticalEventsAndTheDurationPartOfTheirRests) {
    const std::vector<CRecordAt> events = Records(bytes, CVerticalEventChunk::kTag);
    const std::vector<CRecordAt> rests = Records(bytes, CRestChunk::kTag);
    ASSERT_EQ(events.size(), 4u);
    ASSERT_EQ(rests.size(), 4u);
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const Parsed e = Parse(bytes, events[i], kEventTable);
        EXPECT_FALSE(e.overran);
        EXPECT_EQ(e.consumed, events[i].length) << "no lyric lines follow";
        EXPECT_EQ(e.numbers.at("grace"), 0);
        EXPECT_EQ(e.numbers.at("arpeggio"), 0);
        EXPECT_EQ(e.numbers.at("lyric lines"), 0);
        // A slot without a stem is written as id 0.
        for (const char* empty : {"slot 1", "slot 2", "slot 3"})
            EXPECT_EQ(e.numbers.at(empty), 0);

        // The event's rest follows it, its record opening with the duration part.
        const CRecordAt& rest = rests[i];
        EXPECT_EQ(rest.offset, events[i].End());
        // Slot 0 holds the rest's id and the rest's "event" field holds the event's, so the link
        // is checked in both directions.
        EXPECT_EQ(rest.id, static_cast<unsigned>(e.numbers.at("slot 0")));
        const Parsed d = Parse(bytes, rest, kDurationTable);
        EXPECT_FALSE(d.overran);
        // Not an equality, because the table stops at the end of the duration part and the record
        // may go on.
        EXPECT_LE(d.consumed, rest.length);
        EXPECT_EQ(d.numbers.at("event"), events[i].id);
        EXPECT_EQ(d.numbers.at("voice"), 0);
        EXPECT_EQ(d.numbers.at("permanent voice"), -1);
        EXPECT_EQ(d.numbers.at("hidden"), 0);

        // The model's event and rest behind the record.
        const CVerticalEventChunk* event = nullptr;
        // A record gives only an id, so the object is looked up among the chunks of every measure
        // in all parts.
        for (CPart* part : score.GetParts())
            for (const CSystem* bar : part->GetSystemManager()->GetSystems())
                for (int m = 0; m < bar->GetNumOfMeasures(); ++m)
                    for (const CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(m))->GetChunks())
                        if (chunk->GetID() == events[i].id)
                            event = dynamic_cast<const CVerticalEventChunk*>(chunk);
        // Fatal, because the comparisons below dereference the event.
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(e.numbers.at("measure"), event->GetParentMeasure()->GetID());
        EXPECT_EQ(e.numbers.at("position"), event->GetLogicalPos());
        EXPECT_EQ(d.numbers.at("duration"), event->GetStem(0)->GetDuration());
        EXPECT_EQ(d.numbers.at("dots"), event->GetStem(0)->GetDots());
    }
}

} // namespace record_layout_test
