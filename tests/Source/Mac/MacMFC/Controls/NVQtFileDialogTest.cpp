/*
 * Checks how a bit mask of file kinds becomes the filter text of a file dialog, how the text left
 * selected is mapped back to one kind, and how that kind then completes a typed name. The text
 * helpers are called directly. The dialog tests instead make sure an application exists, hand an
 * answer to a ModalAnswerer, and then call SaveAs or Open, which return with the result of that
 * answer.
 */
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(NVQtFileDialogTest, FilterListFollowsTheTableNotTheBitValues) {
    EXPECT_EQ(NVQtFileDialog::FilterList(NVQtFileDialog::kMidi | NVQtFileDialog::kAllFiles),
              "MIDI Files (*.rmi *.mid);;All Files (*.*, *)");
    // The mask names Soundfont first, yet the text starts with Guitar Chord Library: a mask
    // carries no order, so the sequence of the entries has to come from the table.
    EXPECT_EQ(NVQtFileDialog::FilterList(NVQtFileDialog::kSoundFont | NVQtFileDialog::kBitmap |
                                         NVQtFileDialog::kGuitarChordLibrary),
              "Guitar Chord Library (*.gcl *.GCL);;Bitmap (*.bmp);;Soundfont (*.sf2)");
    // Bits without an entry are ignored; a mask of them alone gives an empty list.
    EXPECT_EQ(NVQtFileDialog::FilterList(0x2 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x8000 | 0x100000), "");
    // 0x8 has no entry and must vanish without leaving an empty piece or a stray ";;" beside the
    // PDF filter.
    EXPECT_EQ(NVQtFileDialog::FilterList(0x8 | NVQtFileDialog::kPdf), "Portable Document Format (*.pdf)");
}

// Text that equals no entry comes back as kAllFiles, so a caller gets a usable kind rather than an
// error value.
TEST(NVQtFileDialogTest, ChosenFilterIsTheFirstExactlyEqualTableText) {
    EXPECT_EQ(NVQtFileDialog::FilterOfText("Tiff Packbits (*.tif *.tiff)"), NVQtFileDialog::kTiffPackbits);
    EXPECT_EQ(NVQtFileDialog::FilterOfText("Soundfont (*.sf2)"), NVQtFileDialog::kSoundFont);
    // Letter case counts, and a joined list of two filters matches no single entry.
    EXPECT_EQ(NVQtFileDialog::FilterOfText("soundfont (*.sf2)"), NVQtFileDialog::kAllFiles);
    EXPECT_EQ(NVQtFileDialog::FilterOfText(NVQtFileDialog::FilterList(NVQtFileDialog::kMidi | NVQtFileDialog::kPdf)),
              NVQtFileDialog::kAllFiles);
}

TEST(NVQtFileDialogTest, SaveAsShowsTheOfferedFiltersAndReportsTheChosenOne) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("Song.pdf");
    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Handle(nvtest::AcceptFileDialog(target, &seen));

    // Starts at 0, which is not the value of kPdf, so the check at the end proves that SaveAs
    // wrote the kind through the pointer.
    NVQtFileDialog::Filter chosen = 0;
    const QString path = NVQtFileDialog::SaveAs(NVQtFileDialog::kPdf | NVQtFileDialog::kAllFiles, NVQtFileDialog::kPdf,
                                                dir.path(), &chosen);
    EXPECT_EQ(path, target);
    EXPECT_TRUE(seen.isSaveDialog);
    EXPECT_EQ(seen.caption, "Save as");
    EXPECT_EQ(seen.nameFilters, QStringList({"Portable Document Format (*.pdf)", "All Files (*.*, *)"}));
    EXPECT_EQ(chosen, NVQtFileDialog::kPdf);
}

// A name typed without an extension is saved as the kind left selected: the dialog's answer carries it.
TEST(NVQtFileDialogTest, SaveAsGivesANameWithoutExtensionTheChosenKinds) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    nvtest::ModalAnswerer answerer;
    answerer.Handle(nvtest::AcceptFileDialog(QDir(dir.path()).filePath("Song"), nullptr));
    EXPECT_EQ(NVQtFileDialog::SaveAs(NVQtFileDialog::kAiff | NVQtFileDialog::kMp3, NVQtFileDialog::kAiff, dir.path(),
                                     nullptr),
              QDir(dir.path()).filePath("Song.aiff"));
    // These cases call WithExtensionOf directly, without a dialog. It needs both the offered mask
    // and the chosen kind: "/a/Etude.mp3" stays as it is because MP3 is among the offered kinds,
    // although AIFF is the chosen one. With kAllFiles chosen there is no extension to add.
    const int audio = NVQtFileDialog::kAiff | NVQtFileDialog::kMp3;
    const struct {
        const char* path;
        int offered;
        NVQtFileDialog::Filter chosen;
        const char* saved;
    } cases[] = {
        {"/a/Etude", NVQtFileDialog::kPdf, NVQtFileDialog::kPdf, "/a/Etude.pdf"},
        {"/a/Etude.PDF", NVQtFileDialog::kPdf, NVQtFileDialog::kPdf, "/a/Etude.PDF"},
        {"/a/Etude", audio, NVQtFileDialog::kMp3, "/a/Etude.mp3"},
        // An offered kind's extension names the kind, whichever was left selected.
        {"/a/Etude.mp3", audio, NVQtFileDialog::kAiff, "/a/Etude.mp3"},
        // A dot in a folder or in the name is no extension of a kind.
        {"/a.b/Etude", audio, NVQtFileDialog::kAiff, "/a.b/Etude.aiff"},
        {"/a/Etude.v2", audio, NVQtFileDialog::kAiff, "/a/Etude.v2.aiff"},
        {"/a/.aiff", audio, NVQtFileDialog::kAiff, "/a/.aiff.aiff"},
        {"/a/Chords", NVQtFileDialog::kGuitarChordLibrary, NVQtFileDialog::kGuitarChordLibrary, "/a/Chords.gcl"},
        {"/a/Etude", NVQtFileDialog::kPdf | NVQtFileDialog::kAllFiles, NVQtFileDialog::kAllFiles, "/a/Etude"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NVQtFileDialog::WithExtensionOf(c.path, c.offered, c.chosen), c.saved) << c.path;
}

TEST(NVQtFileDialogTest, CancelledOpenGivesNothing) {
    nvtest::EnsureApplication();
    nvtest::ModalAnswerer answerer;
    nvtest::FileDialogSeen seen;
    answerer.Handle(nvtest::RejectFileDialog(&seen));
    EXPECT_TRUE(NVQtFileDialog::Open(NVQtFileDialog::kMidi, NVQtFileDialog::kMidi, QDir::tempPath()).isEmpty());
    // An empty path alone would not show that a dialog came up; the recorded caption does.
    EXPECT_EQ(seen.caption, "Open");
}

} // namespace
} // namespace nv
