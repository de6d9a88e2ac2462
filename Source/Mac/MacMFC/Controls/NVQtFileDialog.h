// The application's one entry to the open, save and folder dialogs. Callers name the file kinds they accept
// with a bit mask; the mask becomes a Qt filter list in the order of the filter table below (never in the order
// of the bits' values), and a save dialog also reports which kind the user left selected.
//
// Table order: MIDI 0x4, guitar-chord library 0x40, custom instruments 0x80, TIFF uncompressed 0x400, TIFF
// PackBits 0x800, TIFF CCITT G4 0x1000, TIFF 0x2000, bitmap 0x4000, AIFF 0x10000, MP3 0x20000, PDF 0x40000,
// SoundFont 0x80000, all files 0x1. Other bits name no kind and are ignored.
#pragma once

#include <QString>
#include <QStringList>

namespace nv {

class NVQtFileDialog {
public:
    using Filter = int;
    enum : int {
        kMidi = 0x4,
        kGuitarChordLibrary = 0x40,
        kCustomInstruments = 0x80,
        kTiffUncompressed = 0x400,
        kTiffPackbits = 0x800,
        kTiffG4 = 0x1000,
        kTiff = 0x2000,
        kBitmap = 0x4000,
        kAiff = 0x10000,
        kMp3 = 0x20000,
        kPdf = 0x40000,
        kSoundFont = 0x80000,
        kAllFiles = 0x1,
    };

    // One existing file; empty when cancelled. offered is the dialog's filter list, selected the filter shown
    // first (normally one bit).
    static QString Open(int offered, Filter selected, const QString& folder);
    // Existing files; empty when cancelled.
    static QStringList OpenMany(int offered, Filter selected, const QString& folder);
    // The same with filter texts of the caller's own ahead of the table's: leading filters first, then those of
    // the offered mask; the selected filter is a text of either.
    static QStringList OpenMany(const QStringList& leading, int offered, const QString& selected,
                                const QString& folder);
    // A file name to save to; empty when cancelled. When chosen is not null it receives the single bit of the
    // filter left selected (all files when the dialog reports a filter outside the table). A name typed without
    // the extension of an offered kind gets the one of the kind left selected.
    static QString SaveAs(int offered, Filter selected, const QString& folder, Filter* chosen);
    // The path, with the first extension of the chosen kind appended unless its file name ends in an extension of
    // an offered kind; unchanged for all files.
    static QString WithExtensionOf(const QString& path, int offered, Filter chosen);
    // The extensions of a kind's patterns, with their dot and in lower case (".tif", ".tiff"); none for all files.
    static QStringList ExtensionsOf(Filter filter);
    // An existing folder; empty when cancelled.
    static QString OpenDir(const QString& caption, const QString& folder);

    // The filter texts of the mask's bits in table order, joined by ";;"; empty when no bit is known.
    static QString FilterList(int mask);
    // The bit of the first table text equal to the given one (exactly); all files when none is.
    static Filter FilterOfText(const QString& text);
};

} // namespace nv
