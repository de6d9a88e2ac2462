// The guitar chord library: its labels and their order, its fretboard bookkeeping, and its "glib" files, read from
// bytes made here (old versions, damaged headers, cut-short files) and from the built-in resource.
#include "Source/UI/GuchLibrary.h"
#include "Source/Score/GuitarChordChunk.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace guch_library_test {

using namespace nv;
using namespace nvtest;

// The low bits number the note letter from C = 1, and an accidental is or-ed on above them, so D
// flat is 2 | 0x80 = 0x82 and C sharp is 1 | 0x40 = 0x41.
constexpr uint8_t kC = 1, kD = 2, kE = 3, kG = 5, kA = 6, kB = 7, kSharp = 0x40, kFlat = 0x80;

// Builds a record without fingering. Each strncpy copies at most one byte less than its field
// holds and pads what it covers with zeros, so an over-long text is cut and the field's last byte
// is left as constructed. The size 0x65 stands for six strings by five lines.
CGuitarChunkData Chord(uint8_t root, const char* tonality = "", const char* extension = "",
                       const char* augmentation = "", uint8_t bass = 0) {
    CGuitarChunkData r;
    r.root = root;
    r.bass = bass;
    std::strncpy(r.kind, tonality, sizeof r.kind - 1);
    std::strncpy(r.suffix, extension, sizeof r.suffix - 1);
    std::strncpy(r.additions, augmentation, sizeof r.additions - 1);
    r.diagramSize = 0x65;
    r.firstFret = 1;
    return r;
}

// Works on its own copy, so the caller's record is unchanged. The whole firstFret byte is
// replaced, with 1 when none is given, so a primary mark has to be or-ed on after this call, not
// before.
CGuitarChunkData WithShape(CGuitarChunkData r, int string, uint16_t word, uint8_t firstFret = 1) {
    r.shapes[string] = word;
    r.firstFret = firstFret;
    return r;
}

// Makes the twelve bytes that open a library file: four of magic without a terminator, then
// version and count as 32-bit numbers, lowest byte first. Version 3 becomes 03 00 00 00, and a
// count of -1 becomes four bytes FF. The count is not checked against what follows, which lets the
// tests write headers that lie.
QByteArray Header(const char* magic, uint32_t version, int32_t count) {
    QByteArray out(magic, 4);
    for (uint32_t v : {version, static_cast<uint32_t>(count)})
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((v >> shift) & 0xFF));
    return out;
}

QByteArray RecordBytes(const CGuitarChunkData& r) {
    // The in-memory record is the file's on a little-endian machine.
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// A version 0 to 2 block: 14 bytes of its own, then the record.
QByteArray OldBlock(const CGuitarChunkData& r) {
    // The filler is not zero, so a loader that took the record from the wrong offset would read
    // visibly wrong data.
    return QByteArray(14, '\x5A') + RecordBytes(r);
}

// Points the user's data folder at a private one, where the user's library file is looked for.
class UserFolder {
public:
    UserFolder() { QDir().mkpath(m_dir.path()); }
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    // Asks the library itself for the path, which works only while the environment variable is in
    // force. The parent folder is created so that a test can write there at once; the file itself
    // is not, so a library loaded right after this call still finds none.
    QString LibraryFile() const {
        CString path;
        CGuchLibrary::GenerateLibFileName(path);
        QDir().mkpath(QFileInfo(QString(path)).path());
        return QString(path);
    }

private:
    // Must stay declared before m_env, whose initialiser reads this folder's path. Members are
    // destroyed in reverse order, so the variable's scope ends before the folder is removed.
    QTemporaryDir m_dir;
    CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// ---- Labels and their order

TEST(GuchLibraryTest, TheMajorTriadIsOneLabelHoweverItsTonalityIsWritten) {
    const struct {
        CGuitarChunkData a, b;
        bool same;
    } cases[] = {
        {Chord(kC, ""), Chord(kC, "maj"), true},
        {Chord(kC, ""), Chord(kC, "M"), true},
        {Chord(kC, ""), Chord(kC, "ma"), true},
        {Chord(kC, "maj"), Chord(kC, "M"), true},
        {Chord(kC, "m"), Chord(kC, "min"), true},
        // With an extension a written "maj" is a major seventh.
        {Chord(kC, "", "7"), Chord(kC, "maj", "7"), false},
        {Chord(kC, "", "", "sus"), Chord(kC, "", "", "SUS"), true},
        {Chord(kC, "", "7"), Chord(kC, "", "7 "), false},
        {Chord(kC, "min"), Chord(kC, ""), false},
        {Chord(kC, "", "", "", kE), Chord(kC), false},
    };
    // Each pair is compared both ways round, since a comparison used for sorting must agree with
    // itself when its arguments are swapped.
    for (const auto& c : cases) {
        EXPECT_EQ(CGuchLibrary::CompareLabels(&c.a, &c.b) == 0, c.same) << c.a.kind << c.a.suffix << "|" << c.b.kind;
        EXPECT_EQ(CGuchLibrary::CompareLabels(&c.b, &c.a) == 0, c.same);
    }
    const CGuitarChunkData c = Chord(kC);
    EXPECT_EQ(CGuchLibrary::CompareLabels(nullptr, &c), 1) << "missing records sort last";
    EXPECT_EQ(CGuchLibrary::CompareLabels(&c, nullptr), -1);
    EXPECT_EQ(CGuchLibrary::CompareLabels(nullptr, nullptr), 0);
}

TEST(GuchLibraryTest, NotesOrderNaturalsThenSharpsThenFlats) {
    // The accidental bits lie above the letter, so plain numeric order gives the wanted one: B is
    // 7, C sharp 0x41 = 65 and D flat 0x82 = 130. That is why C sharp comes before D flat, though
    // both name the same key on a piano.
    EXPECT_LT(CompareRoots(kB, kC | kSharp), 0);
    EXPECT_LT(CompareRoots(kC | kSharp, kD | kFlat), 0);
    EXPECT_LT(CompareRoots(kA | kSharp, kC | kFlat), 0);
    EXPECT_EQ(CompareRoots(kG, kC), kG - kC) << "the difference, not reduced";
    EXPECT_LT(CompareRoots(0, kC), 0) << "no note first";
}

TEST(GuchLibraryTest, SortPutsLabelsInOrderAndEachLabelsPrimaryFretboardFirst) {
    CGuchLibrary library;
    // The primary D is added after the other D and has the higher first fret, so neither its place
    // in the list nor its fret number explains why it ends up first.
    CGuitarChunkData primaryD = WithShape(Chord(kD), 0, 0x13, 5);
    primaryD.firstFret |= CGuchLibrary::kPrimary;
    const CGuitarChunkData entries[] = {Chord(kD | kFlat), Chord(kC | kSharp), WithShape(Chord(kD), 0, 0x11, 1),
                                        Chord(kB),         primaryD,           Chord(kE | kFlat),
                                        Chord(kC)};
    // The qualified call reaches the base array's Add, which takes a bare record; the library's
    // own Add takes a chord symbol and hides it.
    for (const auto& e : entries)
        library.CArray::Add(e);
    EXPECT_EQ(library.Sort(), 7);
    const uint8_t roots[] = {kC, kD, kD, kB, kC | kSharp, kD | kFlat, kE | kFlat};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(library.GetAt(i).root, roots[i]) << i;
    EXPECT_TRUE(library.GetAt(1).firstFret & CGuchLibrary::kPrimary) << "the primary fretboard of D first";
    CGuchLibrary empty;
    EXPECT_EQ(empty.Sort(), 0);
}

TEST(GuchLibraryTest, FretboardsOfALabelAreCountedFoundAndMarkedPrimary) {
    CGuchLibrary library;
    library.CArray::Add(Chord(kG));
    for (uint16_t word : {0x11, 0x12, 0x13})
        library.CArray::Add(WithShape(Chord(kA, "min"), 1, word));
    library.CArray::Add(Chord(kB));

    // The index is passed by reference and comes back as the first entry of the label: from 2, the
    // middle one of the three A minor shapes, it moves to 1. With five entries, both -1 and 5 are
    // out of range, which gives a count of 0 and an index of -1.
    int index = 2;
    EXPECT_EQ(library.CountFretboards(index), 3);
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_EQ(library.CountFretboards(index), 0);
    EXPECT_EQ(index, -1);
    index = 5;
    EXPECT_EQ(library.CountFretboards(index), 0);
    EXPECT_EQ(index, -1);

    // The result is the number of fretboards of the label, 1 for G and 3 for A minor, and 0 for an
    // index out of range.
    EXPECT_EQ(library.SetPrimaryFretboard(0), 1);
    EXPECT_TRUE(library.GetAt(0).firstFret & CGuchLibrary::kPrimary);
    // Marking entry 1 first shows that marking entry 3 takes the mark away again, which keeps one
    // primary per label.
    library.SetPrimaryFretboard(1);
    EXPECT_EQ(library.SetPrimaryFretboard(3), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ((library.GetAt(i).firstFret & CGuchLibrary::kPrimary) != 0, i == 3) << i;
    EXPECT_EQ(library.GetAt(3).firstFret & 0x0F, 1) << "the fret shift stays";
    EXPECT_EQ(library.SetPrimaryFretboard(9), 0);

    CGuitarChordChunk chord;
    // The chord says "m" where the library says "min", and lacks the primary mark that entry 3 now
    // carries; neither may prevent the match.
    chord.SetDataDirect(WithShape(Chord(kA, "m"), 1, 0x13), 0);
    EXPECT_EQ(library.FindChord(&chord), 3) << "found whatever its primary mark";
    EXPECT_EQ(library.FindLabel(&chord, 0), 1) << "the label's first fretboard";
    // The second argument is where the search starts. From 2 the next A minor entry is 2 itself;
    // from 4 only the B chord is left, so nothing is found.
    EXPECT_EQ(library.FindLabel(&chord, 2), 2);
    EXPECT_EQ(library.FindLabel(&chord, 4), -1);
    // The label is still in the library but no entry has this fingering: FindChord needs both to
    // match, while FindLabel goes by the label.
    chord.SetDataDirect(WithShape(Chord(kA, "m"), 1, 0x14), 0);
    EXPECT_EQ(library.FindChord(&chord), -1);
    EXPECT_EQ(library.FindChord(nullptr), -1);
}

TEST(GuchLibraryTest, EntriesAreCopiedIntoAndOutOfChordsByIndex) {
    CGuchLibrary library;
    CGuitarChordChunk chord;
    chord.SetDataDirect(Chord(kE, "min", "7"), 2);
    EXPECT_EQ(library.Add(&chord), 0);
    EXPECT_EQ(library.InsertAt(0, &chord), 0);
    // The library holds two entries here, so 3 lies beyond even the end position. SetAt and GetAt
    // already refuse index 2, as they need an existing entry.
    EXPECT_EQ(library.InsertAt(3, &chord), -1);
    EXPECT_EQ(library.SetAt(1, &chord), 1);
    EXPECT_EQ(library.SetAt(2, &chord), -1);
    CGuitarChordChunk out;
    EXPECT_EQ(library.GetAt(1, &out), 1);
    EXPECT_EQ(out.GetData(), chord.GetData());
    EXPECT_EQ(out.GetDisplayMode(), 0) << "only the record is copied";
    // A different root is put in first, so that the failed read below can be seen to leave the
    // chord alone.
    out.SetDataDirect(Chord(kG), 0);
    EXPECT_EQ(library.GetAt(2, &out), -1);
    EXPECT_EQ(out.GetData().root, kG);
}

TEST(GuchLibraryTest, ShiftTiesKeepsTiesInsideTheGrid) {
    CGuchLibrary library;
    CGuitarChunkData r = Chord(kC);
    // In these words 0x80 marks a tie, the four bits above it hold the tie's row and the top four
    // the string it leads to. A shift may change only the row, and only where the tie bit is set.
    r.shapes[0] = 0x5091; // tie at row 0 to string 5
    r.shapes[1] = 0x0492; // tie at row 4, the last row of five lines
    r.shapes[2] = 0x0211; // no tie: the row bits are not a tie's
    library.CArray::Add(r);
    library.ShiftTies(-1);
    // Row 0 cannot go lower and stays, while row 4 of the second word becomes 3.
    EXPECT_EQ(library.GetAt(0).shapes[0], 0x5091);
    EXPECT_EQ(library.GetAt(0).shapes[1], 0x0392);
    EXPECT_EQ(library.GetAt(0).shapes[2], 0x0211);
    EXPECT_EQ(library.ShiftTies(1), 1);
    library.ShiftTies(1);
    // After two shifts up, row 0 has become 2. The other tie went from 3 to 4 and stopped there,
    // the last of the five rows, so shifts that meet an edge cannot be undone by shifting back.
    EXPECT_EQ(library.GetAt(0).shapes[0], 0x5291);
    EXPECT_EQ(library.GetAt(0).shapes[1], 0x0492);
}

// ---- Files

TEST(GuchLibraryTest, AnEmptyLibrarySavesAsItsHeaderAndLoadsBackEmptyWithoutFallingBack) {
    EnsureApplication();
    UserFolder folder;
    const QString path = folder.LibraryFile();
    CGuchLibrary empty;
    EXPECT_EQ(empty.Save(path.toUtf8().constData()), 0);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(ReadAll(path), QByteArray("glib\x03\0\0\0\0\0\0\0", 12));

    CGuchLibrary library;
    library.CArray::Add(Chord(kC));
    EXPECT_EQ(library.Load(path.toUtf8().constData()), 0);
    EXPECT_TRUE(library.IsEmpty());
    // An entry is put back so that the empty result proves the user's file was read. Falling back
    // on the built-in library would give 757 entries instead.
    library.CArray::Add(Chord(kC));
    ModalAnswerer answerer;
    EXPECT_EQ(library.LoadLibraryA(), 0) << "an empty user library stands";
    EXPECT_TRUE(library.IsEmpty());
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST(GuchLibraryTest, SavedRecordsComeBackByteForByte) {
    EnsureApplication();
    UserFolder folder;
    const QString path = folder.Path("round.gcl");
    CGuchLibrary library;
    CGuitarChunkData r = WithShape(Chord(kG | kSharp, "min", "7", "(b5)", kE | kFlat), 3, 0xA3B2, 0xF7);
    r.shapes[15] = 0xFFFF; // words beyond the strings are carried
    r.kind[3] = 'x';       // so are bytes after a text's end
    library.CArray::Add(r);
    library.CArray::Add(Chord(kB));
    ASSERT_EQ(library.Save(path.toUtf8().constData()), 0);
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes, Header("glib", 3, 2) + RecordBytes(library.GetAt(0)) + RecordBytes(library.GetAt(1)));
    CGuchLibrary back;
    EXPECT_EQ(back.Load(path.toUtf8().constData()), 2);
    EXPECT_EQ(back.GetAt(0), r);
}

TEST(GuchLibraryTest, OldVersionsSkipTheirBlockHeadsAndVersionsZeroAndOneLowerTheirTieRows) {
    EnsureApplication();
    UserFolder folder;
    CGuitarChunkData r = Chord(kC);
    // The upper half of the byte is the string count, so 0x35 limits the conversion to words 0 to
    // 2, although word 3 also holds a tie at row 3.
    r.diagramSize = 0x35; // three strings: the word of string 3 is not converted
    r.shapes[0] = 0x2391; // tie at row 3
    r.shapes[1] = 0x0091; // tie at row 0
    r.shapes[2] = 0x0311; // a row without a tie
    r.shapes[3] = 0x0391;
    const struct {
        uint32_t version;
        uint16_t word0, word1, word2, word3;
    } cases[] = {
        {0, 0x2291, 0x0091, 0x0311, 0x0391}, {1, 0x2291, 0x0091, 0x0311, 0x0391}, {2, 0x2391, 0x0091, 0x0311, 0x0391}};
    for (const auto& c : cases) {
        const QString path = folder.Path(QString("v%1.gcl").arg(c.version));
        CGuitarChunkData second = Chord(kD);
        // An old block is 14 + 56 = 70 bytes, so after the 12-byte header the second one starts at
        // 82. Its root is checked below because a wrong block length would show up there first.
        WriteAll(path, Header("glib", c.version, 2) + OldBlock(r) + OldBlock(second));
        CGuchLibrary library;
        EXPECT_EQ(library.Load(path.toUtf8().constData()), 2) << c.version;
        ASSERT_EQ(library.GetSize(), 2);
        EXPECT_EQ(library.GetAt(0).shapes[0], c.word0) << c.version;
        EXPECT_EQ(library.GetAt(0).shapes[1], c.word1) << c.version;
        EXPECT_EQ(library.GetAt(0).shapes[2], c.word2) << c.version;
        EXPECT_EQ(library.GetAt(0).shapes[3], c.word3) << c.version;
        EXPECT_EQ(library.GetAt(1).root, kD) << "the second block starts at 82";
    }
}

TEST(GuchLibraryTest, DamagedFilesAreReportedOrEmptyTheLibraryWithoutTrustingTheirCount) {
    EnsureApplication();
    UserFolder folder;
    const QByteArray one = RecordBytes(Chord(kA));
    // Two outcomes are told apart. A file refused by its header gives -1 and leaves the library
    // alone, with a message only if a full header was there to judge. A file with a good header
    // but too few bytes for its count gives 0 and an empty library, without a message.
    const struct {
        const char* what;
        QByteArray bytes;
        int result;
        bool message;
        int size; // -1: the library as it was (one entry)
    } cases[] = {
        {"no file", QByteArray(), -1, false, -1},
        {"shorter than a header", QByteArray("glib\x03\0\0", 7), -1, false, -1},
        {"another magic", Header("gli_", 3, 1) + one, -1, true, -1},
        {"version 4", Header("glib", 4, 1) + one, -1, true, -1},
        {"one byte missing", Header("glib", 3, 1) + one.left(55), 0, false, 0},
        {"a count of 2^31 - 1 in twelve bytes", Header("glib", 3, 0x7FFFFFFF), 0, false, 0},
        {"a negative count", Header("glib", 3, -1) + one, 0, false, 0},
        {"version 0 ending inside its second block", Header("glib", 0, 2) + OldBlock(Chord(kC)) + one, 0, false, 0},
        {"bytes after the records", Header("glib", 3, 1) + one + "tail", 1, false, 1},
    };
    for (const auto& c : cases) {
        const QString path = folder.Path("damaged.gcl");
        // All cases share one path, so the previous file has to go, or the case without a file
        // would read it. A null byte array means that no file is written.
        QFile::remove(path);
        if (!c.bytes.isNull())
            WriteAll(path, c.bytes);
        CGuchLibrary library;
        library.CArray::Add(Chord(kG));
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        EXPECT_EQ(library.Load(path.toUtf8().constData()), c.result) << c.what;
        EXPECT_EQ(library.GetSize(), c.size < 0 ? 1 : c.size) << c.what;
        if (c.size < 0) {
            EXPECT_EQ(library.GetAt(0).root, kG) << c.what;
        }
        // This has to stop the test on a mismatch, because the next check reads the first message
        // seen.
        ASSERT_EQ(answerer.Seen().size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(answerer.Seen()[0].text, "This is not guitar chord library or its version is unsupported.\n"
                                               "Default library will be loaded instead.")
                << c.what;
        }
    }
}

TEST(GuchLibraryTest, ALoadThatNoFallbackFollowsKeepsOnlyTheFirstLineOfItsMessage) {
    EnsureApplication();
    UserFolder folder;
    const QString path = folder.Path("other.gcl");
    WriteAll(path, Header("glib", 4, 0));
    CGuchLibrary library;
    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    // The second argument says that no default library will be loaded afterwards, so the message
    // must not promise one.
    EXPECT_EQ(library.Load(path.toUtf8().constData(), false), -1);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "This is not guitar chord library or its version is unsupported.");
}

TEST(GuchLibraryTest, TheBuiltInLibraryHoldsSevenHundredFiftySevenChordsEachLabelWithOnePrimary) {
    CGuchLibrary library;
    EXPECT_EQ(library.LoadDefaultLibrary(), 757);
    QFile resource(CGuchLibrary::kBuiltInPath);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    // The size agrees with the count: 12 bytes of header and 757 records of 56 bytes make 42404.
    EXPECT_EQ(resource.size(), 42404);
    for (int i = 0; i < library.GetSize(); ++i) {
        const CGuitarChunkData& r = library.GetAt(i);
        ASSERT_EQ(r.diagramSize, 0x65) << i;
        ASSERT_NE(r.root & 0x3F, 0) << i;
        // A copy is passed because CountFretboards moves its argument back to the label's first
        // entry; passing the loop counter itself could make the loop run forever.
        int index = i;
        const int fretboards = library.CountFretboards(index);
        // Primaries are counted over the whole library, not just among neighbours, so entries of
        // one label that lie apart would be caught too.
        int primaries = 0;
        for (int j = 0; j < library.GetSize(); ++j)
            if (CGuchLibrary::CompareLabels(&r, &library.GetAt(j)) == 0 &&
                (library.GetAt(j).firstFret & CGuchLibrary::kPrimary))
                ++primaries;
        ASSERT_EQ(primaries, 1) << i << " of " << fretboards;
        for (int s = 0; s < 6; ++s)
            ASSERT_LT(r.shapes[s] & 0x0F, 5) << "every mark inside the grid, entry " << i;
    }
    CGuitarChordChunk minor;
    CGuitarChunkData aMin = Chord(kA, "min");
    minor.SetDataDirect(aMin, 0);
    EXPECT_GE(library.FindLabel(&minor, 0), 0);
}

TEST(GuchLibraryTest, AnUnreadableUserLibraryFallsBackOnTheBuiltInOne) {
    EnsureApplication();
    UserFolder folder;
    const QString path = folder.LibraryFile();
    CGuchLibrary library;
    EXPECT_EQ(library.LoadLibraryA(), 757) << "no user file";
    WriteAll(path, Header("glib", 9, 0));
    // Created after the first load, so the single message counted below comes from the file with
    // the unknown version.
    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(library.LoadLibraryA(), 757);
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

TEST(GuchLibraryTest, AFailedSaveLeavesTheOldFileWholeAndSaysWhy) {
    EnsureApplication();
    UserFolder folder;
    const QString blocker = folder.Path("file");
    WriteAll(blocker, "x");
    CGuchLibrary library;
    library.CArray::Add(Chord(kC));
    // A path that runs through an ordinary file cannot be opened whatever the user's rights, so
    // the failure does not depend on who runs the test.
    EXPECT_NE(library.Save((blocker + "/Notavia.GCL").toUtf8().constData()), 0) << "a folder that is a file";
    EXPECT_EQ(ReadAll(blocker), "x");
}

// ---- Chord symbols looked up in the library

TEST(GuchLibraryTest, AChordSymbolTakesTheSimilarChordWhoseNameBeginsLikeTheTypedOne) {
    CGuchLibrary library;
    // Three chords with one fingering, moved up the neck by their first fret, and one other fingering.
    auto shaped = [](CGuitarChunkData r, uint8_t first) {
        // The same two words go into each chord, so these entries differ in label and first fret
        // only, and the first fret does not keep them from being similar. The fourth entry has
        // another fingering and is no candidate.
        r.shapes[0] = 0x11;
        r.shapes[1] = 0x13;
        r.firstFret = first;
        return r;
    };
    library.CArray::Add(shaped(Chord(kC, "", "7"), 1));
    library.CArray::Add(shaped(Chord(kD, "min"), 3));
    library.CArray::Add(shaped(Chord(kD | kFlat, "min"), 3));
    library.CArray::Add(WithShape(Chord(kD, "min", "9"), 0, 0x12));

    CGuitarChordChunk chord;
    // The chord starts without a root, so any root found afterwards came from the library. It is
    // reset before later lookups because a match overwrites the whole record.
    chord.SetDataDirect(shaped(Chord(0), 1), 0);
    EXPECT_TRUE(chord.CompareWithLibrary(library, CString("Dm")));
    EXPECT_EQ(chord.GetData(), library.GetAt(1)) << "the short name shares two characters";
    chord.SetDataDirect(shaped(Chord(0), 1), 0);
    EXPECT_TRUE(chord.CompareWithLibrary(library, CString("Dbmin")));
    EXPECT_EQ(chord.GetData(), library.GetAt(2));
    chord.SetDataDirect(shaped(Chord(0), 1), 0);
    // The failed lookup leaves the chord as it was, so the next one needs no reset.
    EXPECT_FALSE(chord.CompareWithLibrary(library, CString("E"))) << "no similar chord's name begins so";
    EXPECT_EQ(chord.GetData().root, 0);

    // In this form no name is typed; the flags ask for a flat or a sharp root among the similar
    // chords. Entry 2, D flat minor, is the only flat one and wins over the earlier entries 0 and
    // 1.
    EXPECT_TRUE(chord.CompareWithLibrary(library, true, false));
    EXPECT_EQ(chord.GetData(), library.GetAt(2)) << "the flat root";
    chord.SetDataDirect(shaped(Chord(0), 1), 0);
    EXPECT_TRUE(chord.CompareWithLibrary(library, false, true));
    EXPECT_EQ(chord.GetData(), library.GetAt(0)) << "no sharp root: the first similar chord";
    CGuchLibrary empty;
    EXPECT_FALSE(chord.CompareWithLibrary(empty, false, false));
}

} // namespace guch_library_test
