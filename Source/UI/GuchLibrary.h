// The guitar chord library: the user's chords, each a chord label (root, tonality, extension, augmentation and
// bass) with one fretboard. A label may have several fretboards, one of which may be marked primary (bit 7 of the
// fret-shift byte). The library is kept in "Notavia.GCL" in the user's folder, and the built-in ":/chords.dat"
// stands in for it; both are "glib" files:
//
//   "glib", version (4 bytes, 3 written, 0 to 3 read), count n (4 bytes, signed), then n records of 56 bytes
//   (version 3) or n blocks of 70 bytes whose last 56 are the record (versions 0 to 2). Little-endian.
//
// The library has no window: it is compiled with the score model, whose chord symbols look their chords up in it.
#pragma once

#include "Source/Mac/MacMFC/CArray.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/GuitarChunkData.h"

namespace nv {

class CGuitarChordChunk;

// The difference of two note bytes in the note order: naturals before sharps before flats, each by letter.
int CompareRoots(int a, int b);

class CGuchLibrary : public CArray<CGuitarChunkData, CGuitarChunkData> {
public:
    static constexpr char kMagic[4] = {'g', 'l', 'i', 'b'};
    static constexpr unsigned kVersion = 3;
    static constexpr int kHeaderSize = 12;
    static constexpr int kRecordSize = 56;
    // Old files keep 14 bytes of their own before each record.
    static constexpr int kOldBlockSize = 70;
    static constexpr const char* kFileName = "Notavia.GCL";
    static constexpr const char* kBuiltInPath = ":/chords.dat";
    static constexpr unsigned char kPrimary = 0x80;

    using CArray::Add;
    using CArray::GetAt;
    using CArray::InsertAt;
    using CArray::SetAt;

    // Entry i into the chord's record: i, or -1 (chord unchanged) for an index outside the library.
    int GetAt(int i, CGuitarChordChunk* chord) const;
    // The chord's record into entry i: i, or -1 for an index outside the library or no chord.
    int SetAt(int i, const CGuitarChordChunk* chord);
    // The chord's record before entry i (0 <= i <= count): i, or -1.
    int InsertAt(int i, const CGuitarChordChunk* chord);
    // Appends the chord's record; its index.
    int Add(const CGuitarChordChunk* chord);
    // Every tie one fret row down (direction below 0) or up, within the grid. Answers the count.
    int ShiftTies(int direction);
    // The number of fretboards of entry index's label, and index becomes the entry's place among them; an index
    // outside the library becomes -1 and answers 0.
    int CountFretboards(int& index) const;
    // The first entry from start whose label is the chord's; -1 when none.
    int FindLabel(const CGuitarChordChunk* chord, int start) const;
    // The first entry equal to the chord in label and fretboard, the primary mark not counted; -1 when none.
    int FindChord(const CGuitarChordChunk* chord) const;
    // Marks entry index primary and unmarks the other fretboards of its label; the label's fretboard count, or 0
    // for an index outside the library.
    int SetPrimaryFretboard(int index);
    // Labels in order, each label's primary fretboard first. Answers the count.
    int Sort();

    // Comparisons of two records for a sort routine (-1, 0, 1); a missing record sorts last.
    static int CompareLabels(const void* a, const void* b);
    static int CompareFretboards(const void* a, const void* b);
    static int CompareChords(const void* a, const void* b);
    static int CompareChordsPrim(const void* a, const void* b);

    // The user's library file; answers the path's length.
    static int GenerateLibFileName(CString& path);
    static int GenerateDefaultLibFileName(CString& path);

    // Replaces the entries by the file at path (a file or a ":/" resource): the number read; 0 when the file
    // was read but held no records, or was cut short (the library is then empty); -1 with the library as it was
    // for a file too short for a header, and, after message 161, for one that is no library or of a later
    // version. fallbackFollows tells whether the built-in library is loaded next, as message 161 says; without
    // it the message keeps its first line.
    int Load(const char* path, bool fallbackFollows);
    int Load(const char* path) { return Load(path, true); }
    // The built-in library; message 160 when it cannot be read.
    int LoadDefaultLibrary();
    // The user's library, or the built-in one when the user's file cannot be read as a library.
    int LoadLibraryA();
    // Writes the library as a version 3 file through a safe save, so that a failed write leaves the old file
    // whole. 0, or the errno of the failure.
    int Save(const char* path) const;
    // Tells the user that the library could not be written to path, with the cause.
    static void ReportSaveFailure(const CString& path, int nErrno);
};

} // namespace nv
