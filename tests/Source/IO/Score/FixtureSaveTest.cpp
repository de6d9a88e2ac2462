// Every score file kept in the fixtures, opened and saved again: what it saves as is pinned by its size and a
// SHA-256 of its bytes, so that a change to how symbols keep or write their records shows in the file they write.
// A file that is refused stays refused. The old first-generation files are made from the fuzzer's inputs as its
// harness makes them (a version byte, then the body after the header). The streams of records are also read
// record by record and written back.
//
// When the writer is meant to change what it writes, run the suite with NV_PRINT_FIXTURE_SAVES=1: each row of the
// table is printed as it now stands, to be checked and copied in.
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ScoreObjectList.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/TestResources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace nv;
using namespace nvtest;

namespace fixture_save_test {

// What a fixture saves as: the size and the hash of the bytes, or size 0 for a file that is refused.
struct Saved {
    size_t size;
    const char* sha256;
};

const std::map<std::string, Saved>& Expected() {
    static const std::map<std::string, Saved> table = {
        {"enf/idlist-count-too-big.enf", {0, ""}},
        {"enf/latin1-v582.enf", {0, ""}},
        {"enf/part-record.enf", {0, ""}},
        {"enf/records-anchors.enf", {0, ""}},
        {"enf/records-guitar-chord.enf", {0, ""}},
        {"enf/records-measure-symbols.enf", {0, ""}},
        {"enf/records-signs.enf", {0, ""}},
        {"enf/records-tuplet.enf", {0, ""}},
        {"enf/records-v581.enf", {0, ""}},
        {"enf/records-zero-length.enf", {0, ""}},
        {"enf/score-fuzz-1.enf", {0, ""}},
        {"enf/score-fuzz-10.enf", {7541, "bedd0b0abdc6d65634c637d83502202c4a9fcdc9bf99daa526f685aaeb51b1f7"}},
        {"enf/score-fuzz-11.enf", {6261, "76af3161af3a4a3cb8137b8a0c4f3891793f47e0ca09e849d5f0ed56b88e7845"}},
        {"enf/score-fuzz-2.enf", {0, ""}},
        {"enf/score-fuzz-3.enf", {0, ""}},
        {"enf/score-fuzz-4.enf", {0, ""}},
        {"enf/score-fuzz-5.enf", {0, ""}},
        {"enf/score-fuzz-6.enf", {2518, "b7f90804400015251455de968cd5159641246e09dd388a3e338a42a41890227c"}},
        {"enf/score-fuzz-7.enf", {0, ""}},
        {"enf/score-fuzz-8.enf", {8073, "6026f9462272b2837ae0fec2bb32cb370fdd1a79d82a4cd35c584aeb9fc744f7"}},
        {"enf/score-fuzz-9.enf", {8468, "ad3dd9fc4621d2f34407aedab1785bb0b0cb5a79e289fde06e722f190df0bd39"}},
        {"enf/seed-beamed-eighths.enf", {2716, "e4acef3f86a5489eb51a604d0c2a75cc7762eb0a1c39608f336f0a0c9741f858"}},
        {"enf/seed-gliss-ossia.enf", {8525, "b94d04155f58bc131b9079ce3ce5929bd136fd56e24351970e774f41eaffa014"}},
        {"enf/seed-level-spans.enf", {8395, "13cedeb174012930ff943ae835ffd0dcfe57809530efdc869d7aa78c0970a76c"}},
        {"enf/seed-measure-symbols.enf", {6482, "5d049982697e25a974233689bd9ef816b404db5298ad42ffc65370271d3ea4ff"}},
        {"enf/seed-pedal-lines.enf", {8235, "2ef65cb5edb0fc202310a46074891fc7e5a617e9778b083c0042b0c9f25874e6"}},
        {"enf/seed-spans.enf", {8304, "e58f6b00cf29965f8d42a88ee5f967e46b108b72d457a947cb4a6f539627f62f"}},
        {"enf/tagged-v583.enf", {0, ""}},
        {"records/records-anchors.enf", {0, ""}},
        {"records/records-guitar-chord.enf", {69, "9305e498963dd6a2f7ce013936bb7b05f953d5b774ef48f67be83d8d6b0ff0c3"}},
        {"records/records-measure-symbols.enf", {0, ""}},
        {"records/records-signs.enf", {117, "5727dea4f3f79c4fc33e7fd5abdc5e2a5c1823bc711189f5bd69528688f7ad4c"}},
        {"records/records-tuplet.enf", {0, ""}},
        {"records/records-v581.enf", {25, "0d40e589c6d24eac743fbda9a4cba64f259b8fac2aa6758f6b52918e8656e31b"}},
        {"records/records-zero-length.enf", {0, ""}},
        {"enf1x/seed-minimal-v264.bin", {1823, "de2247e3f6e9796f23fe4511ea4ce9e57d4fc88c125f408405ebf98b42309867"}},
        {"enf1x/seed-minimal-v280.bin", {1855, "96f2304bf74f844e8171b997b13bcec4a02656ab77634934da6eb43e3ffbb90b"}},
        {"enf1x/seed-minimal-v299.bin", {1845, "cb0c75a74195d9104ae59901bb11a5e9ed28296dd1fb2439a8c8a56517e77c39"}},
        {"enf1x/seed-symbols-v297.bin", {2751, "57773c2f872e85ed34acdc61779d9a7b7aab955ebbcb53773aac2bc51ea98712"}},
        {"enf1x/seed-two-bars-v297.bin", {2108, "cde7d5a1241c35fdf7732d41e5227d08b8672891b3525175e3caf07c8aff9923"}},
    };
    return table;
}

// Opens the bytes as a document opens a file and saves the score again; nothing when the file is refused.
Bytes SaveAfterOpening(const Bytes& file) {
    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    CDocScore doc;
    if (!doc.Load(file))
        return {};
    return SaveToBytes(doc.score);
}

Bytes ReadFixture(const QString& path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = in.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

// A stream of records read with the format's own table, each object written back as it was read (its
// references not resolved): what the record writers make of the record readers' fields. Nothing for a stream
// whose records do not all read.
Bytes SaveRecords(const QString& path) {
    CENFLoader loader(CString(path), nullptr);
    if (!loader.LoadFromDisk())
        return {};
    const Bytes whole = ReadFixture(path);
    if (whole.size() >= 6 && std::equal(whole.begin(), whole.begin() + 4, "ENF "))
        loader.LoadHeader();
    CScoreObjectList list;
    const bool loaded = list.Load(loader, CENFObjectFactory::GetDefault());
    CENFSaver out{CString()};
    if (loaded)
        for (CScoreObject* object : list)
            if (auto* chunk = dynamic_cast<CChunk*>(object))
                chunk->Save(out, false);
    list.DeleteAll();
    return loaded ? SavedBytes(out) : Bytes{};
}

// The old files' fuzzer inputs: the first byte picks the version, the rest follows the header.
Bytes OldFileOf(const Bytes& seed) {
    if (seed.empty())
        return {};
    const unsigned version = 264 + seed[0] % 36;
    Bytes file = {'E', 'N', 'F', ' ', static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)};
    file.insert(file.end(), seed.begin() + 1, seed.end());
    return file;
}

// The records of a saved file, tag and length, in order.
std::vector<std::pair<std::string, size_t>> RecordShapes(const Bytes& file) {
    std::vector<std::pair<std::string, size_t>> shapes;
    for (const CRecordAt& record : WalkAllRecords(file, kFileHeaderSize))
        shapes.emplace_back(record.tag, record.length);
    return shapes;
}

void Check(const std::string& name, const Bytes& saved, int& seen) {
    SCOPED_TRACE(name);
    ++seen;
    const QByteArray bytes(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size()));
    const std::string hash =
        saved.empty() ? "" : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    if (std::getenv("NV_PRINT_FIXTURE_SAVES"))
        std::printf("        {\"%s\", {%zu, \"%s\"}},\n", name.c_str(), saved.size(), hash.c_str());
    const auto found = Expected().find(name);
    ASSERT_NE(found, Expected().end()) << "a fixture the table does not list";
    EXPECT_EQ(saved.size(), found->second.size);
    EXPECT_EQ(hash, found->second.sha256);
}

} // namespace fixture_save_test

using FixtureSaveTest = ScoreFileFixture;

TEST_F(FixtureSaveTest, EveryScoreFileOfTheFixturesSavesAsItDidWhenTheTableWasMade) {
    int seen = 0;
    const QDir scores(QString::fromUtf8(FixturePath("enf")));
    for (const QString& name : scores.entryList({QStringLiteral("*.enf")}, QDir::Files, QDir::Name))
        fixture_save_test::Check(
            "enf/" + name.toStdString(),
            fixture_save_test::SaveAfterOpening(fixture_save_test::ReadFixture(scores.filePath(name))), seen);
    for (const QString& name : scores.entryList({QStringLiteral("records-*.enf")}, QDir::Files, QDir::Name))
        fixture_save_test::Check("records/" + name.toStdString(), fixture_save_test::SaveRecords(scores.filePath(name)),
                                 seen);
    const QDir old(QString::fromUtf8(FixturePath("enf1x")));
    for (const QString& name : old.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name))
        fixture_save_test::Check("enf1x/" + name.toStdString(),
                                 fixture_save_test::SaveAfterOpening(
                                     fixture_save_test::OldFileOf(fixture_save_test::ReadFixture(old.filePath(name)))),
                                 seen);
    // A fixture taken away is a row of the table that nothing checks any more.
    EXPECT_EQ(static_cast<size_t>(seen), fixture_save_test::Expected().size());
}

// Every score file of the fixtures that opens reaches its lasting form on that load: what it saves as reads back
// with the same records, and from then on saving and reading change no byte. (The first save keeps the ids the file
// was read with, less those of the objects it dropped; the next load numbers them afresh.)
TEST_F(FixtureSaveTest, EveryScoreFileOfTheFixturesThatOpensSavesStably) {
    std::vector<std::pair<std::string, Bytes>> files;
    const QDir scores(QString::fromUtf8(FixturePath("enf")));
    for (const QString& name : scores.entryList({QStringLiteral("*.enf")}, QDir::Files, QDir::Name))
        files.emplace_back("enf/" + name.toStdString(), fixture_save_test::ReadFixture(scores.filePath(name)));
    const QDir old(QString::fromUtf8(FixturePath("enf1x")));
    for (const QString& name : old.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name))
        files.emplace_back("enf1x/" + name.toStdString(),
                           fixture_save_test::OldFileOf(fixture_save_test::ReadFixture(old.filePath(name))));
    int opened = 0;
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        const Bytes first = fixture_save_test::SaveAfterOpening(file);
        if (first.empty())
            continue;
        ++opened;
        const Bytes second = fixture_save_test::SaveAfterOpening(first);
        EXPECT_EQ(fixture_save_test::RecordShapes(second), fixture_save_test::RecordShapes(first));
        const Bytes third = fixture_save_test::SaveAfterOpening(second);
        EXPECT_EQ(third, second) << DescribeDifference(second, third);
    }
    EXPECT_GT(opened, 10);
}
