/*
 * Turns a mask of file kinds into Qt filter text, runs Qt's static dialogs over the active window,
 * and maps the filter text Qt hands back to a bit. One table serves both directions, and the way
 * back needs an exact match. Saving goes a step further: the bit recovered from the selected
 * filter decides which extension a bare name receives. No state is kept between calls.
 */
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>

#include <array>

namespace nv {

namespace {

struct SFilterEntry {
    int bit;
    const char* text;
};

// The order of this table is the order of every filter list. The texts are the same in every language, so they
// are used as written.
constexpr std::array<SFilterEntry, 13> kFilters = {{
    {NVQtFileDialog::kMidi, "MIDI Files (*.rmi *.mid)"},
    {NVQtFileDialog::kGuitarChordLibrary, "Guitar Chord Library (*.gcl *.GCL)"},
    {NVQtFileDialog::kCustomInstruments, "Custom Instrument Files (*.cif *.CIF)"},
    {NVQtFileDialog::kTiffUncompressed, "Tiff Uncompressed (*.tif *.tiff)"},
    {NVQtFileDialog::kTiffPackbits, "Tiff Packbits (*.tif *.tiff)"},
    {NVQtFileDialog::kTiffG4, "Tiff CCITT G4 (*.tif *.tiff)"},
    {NVQtFileDialog::kTiff, "Tiff files (*.tif *.tiff)"},
    {NVQtFileDialog::kBitmap, "Bitmap (*.bmp)"},
    {NVQtFileDialog::kAiff, "Audio Interchange File Format (*.aiff)"},
    {NVQtFileDialog::kMp3, "MPEG Audio Layer 3 (*.mp3)"},
    {NVQtFileDialog::kPdf, "Portable Document Format (*.pdf)"},
    {NVQtFileDialog::kSoundFont, "Soundfont (*.sf2)"},
    {NVQtFileDialog::kAllFiles, "All Files (*.*, *)"},
}};

QString Caption(const char* text) {
    return QCoreApplication::translate("NVQtFileDialog", text);
}

} // namespace

QString NVQtFileDialog::FilterList(int mask) {
    QStringList texts;
    for (const SFilterEntry& entry : kFilters) {
        // A mask of 0x2001 gives "Tiff files (*.tif *.tiff);;All Files (*.*, *)": all files has
        // the lowest bit but stands last in the table.
        if (mask & entry.bit)
            texts.append(QString::fromLatin1(entry.text));
    }
    return texts.join(QStringLiteral(";;"));
}

NVQtFileDialog::Filter NVQtFileDialog::FilterOfText(const QString& text) {
    for (const SFilterEntry& entry : kFilters) {
        if (text == QLatin1String(entry.text))
            return entry.bit;
    }
    return kAllFiles;
}

QString NVQtFileDialog::Open(int offered, Filter selected, const QString& folder) {
    // Qt takes the filter to start with as text, so the bit goes through the same table as the
    // offered list and yields an identical entry.
    QString selectedText = FilterList(selected);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Caption("Open"), folder, FilterList(offered),
                                        &selectedText);
}

QStringList NVQtFileDialog::OpenMany(int offered, Filter selected, const QString& folder) {
    QString selectedText = FilterList(selected);
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), Caption("Select one or more files to open"),
                                         folder, FilterList(offered), &selectedText);
}

QStringList NVQtFileDialog::OpenMany(const QStringList& leading, int offered, const QString& selected,
                                     const QString& folder) {
    QStringList filters = leading;
    // An empty table part is left out, otherwise the joined list would end in a stray ";;".
    if (const QString table = FilterList(offered); !table.isEmpty())
        filters.append(table);
    QString selectedText = selected;
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), Caption("Select one or more files to open"),
                                         folder, filters.join(QStringLiteral(";;")), &selectedText);
}

QString NVQtFileDialog::SaveAs(int offered, Filter selected, const QString& folder, Filter* chosen) {
    QString selectedText = FilterList(selected);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), Caption("Save as"), folder,
                                                      FilterList(offered), &selectedText);
    // Qt has written the final choice into selectedText by now. This also runs after a cancel, so
    // chosen is set whether or not a path came back.
    const Filter kind = FilterOfText(selectedText);
    if (chosen)
        *chosen = kind;
    // The empty path of a cancel must stay empty; with PDF selected, the extension step would turn
    // it into ".pdf".
    return path.isEmpty() ? path : WithExtensionOf(path, offered, kind);
}

QStringList NVQtFileDialog::ExtensionsOf(Filter filter) {
    QStringList extensions;
    for (const SFilterEntry& entry : kFilters) {
        // The comparison is for equality, so a mask of several bits finds no entry and gives an
        // empty list. All files is skipped because its pattern "*.*," would otherwise yield the
        // extension ".*,".
        if (entry.bit != filter || filter == kAllFiles)
            continue;
        // The patterns in the text's parentheses, "*.aiff" each.
        const QString text = QString::fromLatin1(entry.text);
        const int open = text.lastIndexOf('(');
        const int close = text.lastIndexOf(')');
        if (open < 0 || close <= open)
            break;
        // Dropping the star keeps the dot: "(*.rmi *.mid)" gives ".rmi" and ".mid". Lower-casing
        // makes "*.gcl *.GCL" give ".gcl" twice, which changes neither the first entry nor a
        // suffix test.
        for (const QString& pattern : text.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts))
            if (pattern.startsWith("*.") && pattern.size() > 2)
                extensions.append(pattern.mid(1).toLower());
        break;
    }
    return extensions;
}

QString NVQtFileDialog::WithExtensionOf(const QString& path, int offered, Filter chosen) {
    const QStringList own = ExtensionsOf(chosen);
    if (own.isEmpty())
        return path;
    // Lower case lets "Take.MP3" match ".mp3". The folder is cut off so that the length test below
    // sees the name alone: a file called just ".mp3" has no stem and does not count as having an
    // extension.
    const QString name = path.mid(path.lastIndexOf('/') + 1).toLower();
    // A name that ends in the extension of any kind the dialog offers says itself what it is.
    for (const SFilterEntry& entry : kFilters)
        if (offered & entry.bit)
            for (const QString& extension : ExtensionsOf(entry.bit))
                if (name.endsWith(extension) && name.size() > extension.size())
                    return path;
    // With MIDI and PDF offered and MIDI selected, "score.pdf" has already returned unchanged,
    // while "score" becomes "score.rmi" and "score.v2" becomes "score.v2.rmi".
    return path + own.first();
}

QString NVQtFileDialog::OpenDir(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QCoreApplication::translate("NVQtFileDialog", caption.toUtf8().constData()),
        folder, QFileDialog::ShowDirsOnly);
}

} // namespace nv
