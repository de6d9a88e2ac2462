/*
 * Keeps chord records in a sortable array and moves them to and from a packed little-endian file.
 * The comparison functions build on one another: label order comes first, then the primary mark
 * where it counts, then fretboard order, and the searches, the counting, the primary marking and
 * Sort depend on them. Load decodes a whole file into the entries and brings older layouts up to
 * the current one, so the rest of the code meets a single form. Results below 0 mean failure in
 * the lookups and loads, while Save answers 0 for success.
 */
#include "Source/UI/GuchLibrary.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace nv {

namespace {

// A record's text field up to its NUL; a field without one (a damaged file) ends with the field.
template <size_t N> std::string_view GuchText(const char (&field)[N]) {
    // The view points into the record itself, so the record must outlive it, and the text is not
    // sure to end in a NUL.
    return std::string_view(field, strnlen(field, N));
}

int GuchSign(long long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

uint32_t GuchReadU32(const char* p) {
    // Reading through unsigned char keeps a byte of 0x80 or more from being sign-extended and
    // flooding the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

void GuchWriteU32(QByteArray& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((v >> shift) & 0xFF));
}

// The record as it stands in a file: the fields in order, the shape words little-endian.
void GuchRecordFromBytes(const char* p, CGuitarChunkData& r) {
    // The offsets here and the order of appends in GuchRecordToBytes describe the same layout, so
    // a change to one needs the same change in the other.
    r.root = static_cast<uint8_t>(p[0]);
    r.bass = static_cast<uint8_t>(p[1]);
    std::memcpy(r.kind, p + 2, sizeof r.kind);
    std::memcpy(r.suffix, p + 6, sizeof r.suffix);
    std::memcpy(r.additions, p + 12, sizeof r.additions);
    r.diagramSize = static_cast<uint8_t>(p[22]);
    r.firstFret = static_cast<uint8_t>(p[23]);
    for (int i = 0; i < CGuitarChunkData::kMaxStrings; ++i)
        r.shapes[i] = static_cast<uint16_t>(static_cast<unsigned char>(p[24 + 2 * i]) |
                                            static_cast<unsigned char>(p[25 + 2 * i]) << 8);
}

void GuchRecordToBytes(const CGuitarChunkData& r, QByteArray& out) {
    out.append(static_cast<char>(r.root));
    out.append(static_cast<char>(r.bass));
    out.append(r.kind, sizeof r.kind);
    out.append(r.suffix, sizeof r.suffix);
    out.append(r.additions, sizeof r.additions);
    out.append(static_cast<char>(r.diagramSize));
    // The whole byte is written, bit 7 included, so the primary mark survives a save and a load.
    out.append(static_cast<char>(r.firstFret));
    for (uint16_t word : r.shapes) {
        out.append(static_cast<char>(word & 0xFF));
        out.append(static_cast<char>(word >> 8));
    }
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: std::tolower is undefined for negative values other than EOF, which a
        // plain char above 0x7F can give.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return GuchSign(ca - cb);
    }
    // When one text is the start of the other, the shorter sorts first: "add" against "add9"
    // agrees over 3 characters, then 3 - 4 gives -1.
    return GuchSign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

int CompareBytes(std::string_view a, std::string_view b) {
    return GuchSign(a.compare(b));
}

// Ranks by root, tonality, suffix, additions and bass, and the first difference decides. Zero
// means the same label, whatever the fretboards are. Case counts in the suffix but not in the
// additions.
int CompareLabelRecords(const CGuitarChunkData& a, const CGuitarChunkData& b) {
    if (int d = GuchSign(CompareRoots(a.root, b.root)))
        return d;
    // The field is copied into a std::string because GetNormTonality takes a C string and a full
    // field has no NUL of its own.
    const std::string ta(CGuitarChordChunk::GetNormTonality(std::string(GuchText(a.kind)).c_str(), 1));
    const std::string tb(CGuitarChordChunk::GetNormTonality(std::string(GuchText(b.kind)).c_str(), 1));
    // A plain major triad is one label whether its tonality is written or not; with an extension or an
    // augmentation the written "maj" means a major seventh, and the two differ.
    const bool plainTriads = GuchText(a.suffix).empty() && GuchText(b.suffix).empty() &&
                             GuchText(a.additions).empty() && GuchText(b.additions).empty();
    // With equal roots and basses, an empty tonality and "maj" compare equal if neither record has
    // a suffix or additions. Give both the suffix "7" and the tonalities are compared after all,
    // so the empty one sorts first.
    const bool majorSpelledBothWays = (ta.empty() || tb.empty()) && (ta == "maj" || tb == "maj");
    if (!(plainTriads && majorSpelledBothWays))
        if (int d = CompareBytes(ta, tb))
            return d;
    if (int d = CompareBytes(GuchText(a.suffix), GuchText(b.suffix)))
        return d;
    if (int d = CompareIgnoringCase(GuchText(a.additions), GuchText(b.additions)))
        return d;
    return GuchSign(CompareRoots(a.bass, b.bass));
}

int CompareFretboardRecords(const CGuitarChunkData& a, const CGuitarChunkData& b) {
    // Only the low four bits are compared, which keeps the primary mark in bit 7 out of fretboard
    // equality: 0x83 and 0x03 are the same here.
    if (int d = GuchSign((a.firstFret & 0x0F) - (b.firstFret & 0x0F)))
        return d;
    if (int d = GuchSign(a.GetStrings() - b.GetStrings()))
        return d;
    if (int d = GuchSign(a.GetLines() - b.GetLines()))
        return d;
    // The loop takes its bound from a alone, which relies on the string counts having been found
    // equal above.
    for (int i = 0; i < a.GetStrings(); ++i)
        if (int d = GuchSign(static_cast<int>(a.shapes[i]) - static_cast<int>(b.shapes[i])))
            return d;
    return 0;
}

// Step 1 of every comparison: missing records sort last. Answers true with result set when one is missing.
bool CompareMissing(const void* a, const void* b, int& result) {
    if (a && b)
        return false;
    result = !a && !b ? 0 : !a ? 1 : -1;
    return true;
}

const CGuitarChunkData& GuchRec(const void* p) {
    return *static_cast<const CGuitarChunkData*>(p);
}

} // namespace

// Only the sign of the result has meaning. For example, 0x41 against 0x05 gives 0x40 - 0 = 64, so
// the sharp sorts after the natural although its letter value is lower.
int CompareRoots(int a, int b) {
    // Equal accidentals compare by letter; otherwise natural, sharp, flat (and both) in the order of their bits.
    if ((a & 0xC0) == (b & 0xC0))
        return a - b;
    return (a & 0xC0) - (b & 0xC0);
}

int CGuchLibrary::GetAt(int i, CGuitarChordChunk* chord) const {
    if (i < 0 || i >= GetSize())
        return -1;
    // The chord keeps its own display mode and takes only the record from the library. Without a
    // chord the call is just a range check.
    if (chord)
        chord->SetDataDirect(GetAt(i), chord->GetDisplayMode());
    return i;
}

int CGuchLibrary::SetAt(int i, const CGuitarChordChunk* chord) {
    if (i < 0 || i >= GetSize() || !chord)
        return -1;
    ElementAt(i) = chord->GetData();
    return i;
}

int CGuchLibrary::InsertAt(int i, const CGuitarChordChunk* chord) {
    // Unlike in SetAt, an index equal to the size is accepted and appends the record.
    if (i < 0 || i > GetSize() || !chord)
        return -1;
    CArray::InsertAt(i, chord->GetData());
    return i;
}

int CGuchLibrary::Add(const CGuitarChordChunk* chord) {
    if (!chord)
        return -1;
    return CArray::Add(chord->GetData());
}

int CGuchLibrary::ShiftTies(int direction) {
    for (int e = 0; e < GetSize(); ++e) {
        CGuitarChunkData& r = ElementAt(e);
        // The string count comes from the record, so it is capped at the size of the shapes array
        // before indexing.
        const int strings = std::min(r.GetStrings(), CGuitarChunkData::kMaxStrings);
        for (int s = 0; s < strings; ++s) {
            uint16_t& word = r.shapes[s];
            // Bit 7 marks a word that carries a tie, and bits 8 to 11 hold its row. With a
            // negative direction 0x0283 becomes 0x0183, and a tie on row 0 stays put.
            if (!(word & 0x80))
                continue;
            const int row = (word >> 8) & 0x0F;
            int moved = row;
            if (direction < 0 && row > 0)
                moved = row - 1;
            else if (direction >= 0 && row < r.GetLines() - 1)
                moved = row + 1;
            word = static_cast<uint16_t>((word & ~0x0F00) | (moved << 8));
        }
    }
    return GetSize();
}

int CGuchLibrary::CountFretboards(int& index) const {
    if (index < 0 || index >= GetSize()) {
        index = -1;
        return 0;
    }
    // Entries need not be sorted, so the whole library is scanned. If the label sits at entries 2,
    // 5 and 9, index 5 comes back as 1 with a count of 3.
    const CGuitarChunkData key = GetAt(index);
    int count = 0;
    int position = -1;
    for (int e = 0; e < GetSize(); ++e) {
        if (CompareLabels(&GetAt(e), &key) != 0)
            continue;
        ++count;
        if (e <= index)
            ++position;
    }
    index = position;
    return count;
}

int CGuchLibrary::FindLabel(const CGuitarChordChunk* chord, int start) const {
    if (!chord)
        return -1;
    // A negative start means the beginning, and one past the end finds nothing. Calling again with
    // the last result plus 1 steps through a label's fretboards.
    for (int e = std::max(start, 0); e < GetSize(); ++e)
        if (CompareLabels(&GetAt(e), &chord->GetData()) == 0)
            return e;
    return -1;
}

int CGuchLibrary::FindChord(const CGuitarChordChunk* chord) const {
    if (!chord)
        return -1;
    for (int e = 0; e < GetSize(); ++e)
        if (CompareChords(&GetAt(e), &chord->GetData()) == 0)
            return e;
    return -1;
}

int CGuchLibrary::SetPrimaryFretboard(int index) {
    if (index < 0 || index >= GetSize())
        return 0;
    const CGuitarChunkData key = GetAt(index);
    int matched = 0;
    for (int e = 0; e < GetSize(); ++e) {
        CGuitarChunkData& r = ElementAt(e);
        if (CompareLabels(&r, &key) != 0)
            continue;
        ++matched;
        // Changing only bit 7 leaves the fret bits alone. Entries keep their places, so the
        // primary one comes first in its label only after Sort.
        r.firstFret = static_cast<uint8_t>(e == index ? r.firstFret | kPrimary : r.firstFret & ~kPrimary);
    }
    return matched;
}

int CGuchLibrary::Sort() {
    // Sorting moves the entries, so indexes obtained earlier no longer hold. qsort is not stable:
    // records that compare equal may end up in any order.
    if (GetSize() > 0)
        std::qsort(GetData(), static_cast<size_t>(GetSize()), sizeof(CGuitarChunkData), &CompareChordsPrim);
    return GetSize();
}

int CGuchLibrary::CompareLabels(const void* a, const void* b) {
    int result = 0;
    if (CompareMissing(a, b, result))
        return result;
    return CompareLabelRecords(GuchRec(a), GuchRec(b));
}

int CGuchLibrary::CompareFretboards(const void* a, const void* b) {
    int result = 0;
    if (CompareMissing(a, b, result))
        return result;
    return CompareFretboardRecords(GuchRec(a), GuchRec(b));
}

int CGuchLibrary::CompareChords(const void* a, const void* b) {
    int result = 0;
    if (CompareMissing(a, b, result))
        return result;
    if (int d = CompareLabelRecords(GuchRec(a), GuchRec(b)))
        return d;
    return CompareFretboardRecords(GuchRec(a), GuchRec(b));
}

int CGuchLibrary::CompareChordsPrim(const void* a, const void* b) {
    int result = 0;
    if (CompareMissing(a, b, result))
        return result;
    if (int d = CompareLabelRecords(GuchRec(a), GuchRec(b)))
        return d;
    const bool pa = GuchRec(a).firstFret & kPrimary;
    const bool pb = GuchRec(b).firstFret & kPrimary;
    // The mark is weighed only once the labels are equal, and before the fretboards, so a primary
    // entry leads its label whatever its frets.
    if (pa != pb)
        return pa ? -1 : 1;
    return CompareFretboardRecords(GuchRec(a), GuchRec(b));
}

int CGuchLibrary::GenerateLibFileName(CString& path) {
    // An empty path gives length 0, which LoadLibraryA takes as having no user file to try.
    path = GetDefaultUserDir(kFileName);
    return path.GetLength();
}

int CGuchLibrary::GenerateDefaultLibFileName(CString& path) {
    path = kBuiltInPath;
    return path.GetLength();
}

int CGuchLibrary::Load(const char* path, bool fallbackFollows) {
    QFile file(QString::fromUtf8(path ? path : ""));
    // A missing or unreadable file reads as empty, which is too short for a header.
    if (!path || !file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize)
        return -1;
    const uint32_t version = GuchReadU32(header.constData() + 4);
    // The entries are untouched up to this point, so every return of -1 leaves the current library
    // in place. Later failures empty it and answer 0.
    if (std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0 || version > kVersion) {
        CString text = CString::LoadString_(IDS_GUCH_NOT_A_LIBRARY);
        // The second line promises the built-in library, which only the start-up's load brings.
        if (!fallbackFollows) {
            const int newline = text.Find('\n');
            if (newline >= 0)
                text = text.Left(newline);
        }
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return -1;
    }
    const int32_t count = static_cast<int32_t>(GuchReadU32(header.constData() + 8));
    if (count == 0) {
        RemoveAll();
        return 0;
    }
    // The count is checked against what the file holds before anything is allocated for it.
    const long long blockSize = version == kVersion ? kRecordSize : kOldBlockSize;
    // A trailing partial record does not count: a version 3 file of 152 bytes has room for (152 -
    // 12) / 56 = 2 records, so a stated count of 3 is refused.
    const long long available = (file.size() - kHeaderSize) / blockSize;
    if (count < 0 || count > available) {
        RemoveAll();
        return 0;
    }
    // The body is read in full before the array is resized, so a short read cannot leave
    // half-filled entries.
    const QByteArray body = file.read(count * blockSize);
    if (body.size() < count * blockSize) {
        RemoveAll();
        return 0;
    }
    SetSize(count);
    // Old blocks carry 70 - 56 = 14 leading bytes, which are stepped over. Version 2 has these
    // blocks too, but its tie rows need no shift below.
    const int skip = version == kVersion ? 0 : kOldBlockSize - kRecordSize;
    for (int i = 0; i < count; ++i)
        GuchRecordFromBytes(body.constData() + i * blockSize + skip, ElementAt(i));
    // Versions 0 and 1 counted tie rows from 1.
    if (version < 2) {
        for (int i = 0; i < count; ++i) {
            CGuitarChunkData& r = ElementAt(i);
            const int strings = std::min(r.GetStrings(), CGuitarChunkData::kMaxStrings);
            for (int s = 0; s < strings; ++s) {
                uint16_t& word = r.shapes[s];
                const int row = (word >> 8) & 0x0F;
                // A tie on row 3 becomes row 2; row 0 is left alone, since subtracting from it
                // would go negative and spill into the other bits.
                if ((word & 0x80) && row > 0)
                    word = static_cast<uint16_t>((word & ~0x0F00) | ((row - 1) << 8));
            }
        }
    }
    return count;
}

int CGuchLibrary::LoadDefaultLibrary() {
    const int result = Load(kBuiltInPath, false);
    if (result < 0)
        AfxMessageBox(IDS_GUCH_CANT_LOAD_RESOURCE, MB_ICONEXCLAMATION);
    return result;
}

int CGuchLibrary::LoadLibraryA() {
    CString path;
    if (GenerateLibFileName(path) == 0)
        return LoadDefaultLibrary();
    const int result = Load(path, true);
    // Only a negative result brings in the built-in library. A user file that yields 0 records
    // leaves the library empty.
    return result < 0 ? LoadDefaultLibrary() : result;
}

int CGuchLibrary::Save(const char* path) const {
    QByteArray out;
    out.reserve(kHeaderSize + GetSize() * kRecordSize);
    out.append(kMagic, sizeof kMagic);
    // The current version is always written, whichever version was loaded, because Load has
    // already converted the entries.
    GuchWriteU32(out, kVersion);
    GuchWriteU32(out, static_cast<uint32_t>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
        GuchRecordToBytes(GetAt(i), out);
    return CSafeSave::WriteFile(QString::fromUtf8(path ? path : ""), out.constData(), out.size());
}

void CGuchLibrary::ReportSaveFailure(const CString& path, int nErrno) {
    // Without an errno the generic cause is used, and the system's text in brackets is left out
    // below.
    CFileException fe(nErrno != 0 ? CFileException::ErrnoToException(nErrno) : CFileException::genericException, -1,
                      path);
    char cause[512] = {};
    fe.GetErrorMessage(cause, sizeof cause);
    CString prompt = path;
    prompt += "\n";
    prompt += cause;
    if (nErrno != 0) {
        prompt += " (";
        prompt += std::strerror(nErrno);
        prompt += ")";
    }
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
}

} // namespace nv
