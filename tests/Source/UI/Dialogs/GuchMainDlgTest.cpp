// The guitar chord dialog and its library file operations, run as a user runs them over a private user folder, and
// the editing context's guitar chord commands that open it.
#include "Source/UI/Dialogs/GuchMainDlg.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/GuchAdvancedDlg.h"
#include "Source/UI/GuchLibrary.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/TaskFilterScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace guch_main_dlg_test {

using namespace nv;
using namespace nvtest;

// The chord settings of a document.
class ChordSettings : public IPropertiesOwner {
public:
    // Every setting is created with kDefaultOnly under the names CGuitarChordChunk defines. The
    // scale of 100 is the value the scale box opens on in
    // AScaleTypedBelowTheRangeIsRaisedAndStoredAtOnce, so changing it here breaks that test.
    explicit ChordSettings(bool longNames = true) {
        InitializeProperties(false);
        CreateItem_dword(CGuitarChordChunk::kColourSetting, kDefaultOnly, 0);
        CreateItem_int(CGuitarChordChunk::kDisplayModeSetting, kDefaultOnly, 0);
        CreateItem_bool(CGuitarChordChunk::kLongNamesSetting, kDefaultOnly, longNames);
        CreateItem_string(CGuitarChordChunk::kFaceSetting, kDefaultOnly, CString("Liberation Serif"), false);
        CreateItem_bool(CGuitarChordChunk::kItalicSetting, kDefaultOnly, false);
        CreateItem_bool(CGuitarChordChunk::kBoldSetting, kDefaultOnly, false);
        CreateItem_int(CGuitarChordChunk::kFontSizeSetting, kDefaultOnly, 100);
        CreateItem_int(CGuitarChordChunk::kScaleSetting, kDefaultOnly, 100);
    }
};

// Roots count from 1, so 1 is C and 6 is A. The kind is copied up to one byte short of its array,
// which leaves the last byte as the constructor set it. The primary mark is the high bit of
// firstFret: fret 1 is 0x01 for an ordinary fretboard and 0x81 for the primary one.
CGuitarChunkData Chord(uint8_t root, const char* tonality, uint16_t shape0, bool primary = false) {
    CGuitarChunkData r;
    r.root = root;
    std::strncpy(r.kind, tonality, sizeof r.kind - 1);
    r.diagramSize = 0x65;
    r.firstFret = primary ? 0x81 : 1;
    r.shapes[0] = shape0;
    return r;
}

// A private user folder, the task filter the dialogs post through, the document's chord settings, and the
// start-up mark on the last chord.
struct GuchDialogTest : ::testing::Test {
    CTaskFilterScope tasks;
    QTemporaryDir dir;
    // This must stay below dir, because its initializer reads dir.path() and members are built in
    // declaration order. Destruction runs the other way, so the variable is put back before the
    // folder is removed.
    CScopedEnv env{"XDG_DATA_HOME", dir.path().toUtf8().constData()};
    ChordSettings settings;

    // m_lastguch is static and outlives a dialog, so a chord left by one test would otherwise be
    // where the next one starts. Marking it here gives each test the state of a fresh program
    // start.
    GuchDialogTest() { CGuchMainDlg::MarkLastChordUndefined(); }

    // The folder is created on the way, since the temporary directory starts empty and
    // WriteLibrary saves straight to this path. Calling it again is harmless, as mkpath also
    // succeeds on a folder that exists.
    QString LibraryFile() const {
        CString path;
        CGuchLibrary::GenerateLibFileName(path);
        QDir().mkpath(QFileInfo(QString(path)).path());
        return QString(path);
    }
    // Entries go in through the base class's Add, named explicitly, so they stand in the file in
    // the order given and the tests can count on their indexes. Save returns 0 on success. A
    // failed ASSERT leaves this helper but not the test that called it.
    void WriteLibrary(std::initializer_list<CGuitarChunkData> chords) {
        CGuchLibrary library;
        for (const auto& c : chords)
            library.CArray::Add(c);
        ASSERT_EQ(library.Save(LibraryFile().toUtf8().constData()), 0);
    }
    // The count in the user's library file, -1 when there is none.
    int CountInFile() const {
        const QByteArray bytes = ReadAll(LibraryFile());
        // The header is 12 bytes: the letters "glib", four bytes of version and four bytes of
        // count. Anything shorter, or with another start, counts as no library, while an empty
        // library gives 0. The version is not looked at here.
        if (bytes.size() < 12 || !bytes.startsWith("glib"))
            return -1;
        int32_t count = 0;
        // The count sits at offset 8 and is copied out with memcpy, because the byte buffer
        // promises no alignment for an int32_t.
        std::memcpy(&count, bytes.constData() + 8, 4);
        return count;
    }
    // Runs the dialog; inside gets the shown dialog, and then the windows it opens in turn.
    int Run(CGuchMainDlg& dialog, const std::function<void(QWidget*)>& inside, ModalAnswerer& answerer,
            std::initializer_list<std::function<void(QWidget*)>> then = {}) {
        // The chord needs its properties owner before DoModal, as the dialog reads and writes
        // display settings such as the scale through it.
        dialog.m_guch.SetPropertiesOwner(&settings);
        // Handlers are queued before DoModal, which does not return until the dialog closes. Their
        // order is the order in which windows appear: the dialog itself first, then those it
        // opens. Capturing inside by reference holds because Run is still on the stack all that
        // time.
        answerer.Handle([&](QWidget* shown) { inside(shown); });
        for (const auto& next : then)
            answerer.Handle(next);
        return dialog.DoModal();
    }
    // A last chord of its own, so that the dialog starts from the chord it is given.
    static void ForgetTheStartUpMark() {
        // Replaces the mark set by the fixture's constructor, so it has to run before the dialog
        // is constructed. Without it the dialog would move to the library's second chord on
        // opening.
        CGuitarChunkData data;
        data.root = 1;
        data.diagramSize = 0x65;
        CGuchMainDlg::m_lastguch.SetDataDirect(data, 0);
    }
};

// The EXPECT prints the widget's name when no child has both that name and type T, so a failure
// points at the form rather than at the check that used the widget.
template <class T> T* Find(QWidget* shown, const char* name) {
    T* widget = shown->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Tests set text on the spin box's own line edit instead of calling setValue, so the value passes
// through the dialog's handling of typed text, including its limits.
QLineEdit* IndexEdit(QWidget* shown) {
    return Find<NVQtSpinBox>(shown, "spinBoxFretboardPos")->GetRelatedLineEdit();
}

// Clicks the real button, so the dialog's own closing code runs. On the main dialog this ends the
// modal loop, which is why it comes last in each callback.
void Press(QWidget* shown, QDialogButtonBox::StandardButton which) {
    Find<QDialogButtonBox>(shown, "buttonBox")->button(which)->click();
}

// ---- Opening

TEST_F(GuchDialogTest, TheFirstDialogSinceTheStartShowsTheLibrarysSecondChord) {
    CGuchLibrary builtIn;
    // A second copy of the built-in library serves as the reference. The private folder holds no
    // library file in this test, so the dialog falls back to the same 757 entries.
    ASSERT_EQ(builtIn.LoadDefaultLibrary(), 757);
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    const int result = Run(
        dialog,
        [&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Guitar Chord");
            EXPECT_EQ(dialog.m_guch.GetData(), builtIn.GetAt(1));
            // The chord shown is entry 1 counted from zero, which would read "2" in this box. The
            // box still reads "1" because the start-up replacement changes the chord and not the
            // index.
            EXPECT_EQ(IndexEdit(shown)->text(), "1") << "the index chosen before the chord was replaced";
            EXPECT_EQ(Find<QLabel>(shown, "labelIndex")->text(), "Index (1..757)");
            EXPECT_EQ(Find<QComboBox>(shown, "comboBoxDisplay")->currentText(), "From global properties");
            Press(shown, QDialogButtonBox::Cancel);
        },
        answerer);
    // DoModal gives 2 for Cancel.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(CGuchMainDlg::m_lastguch.GetData(), builtIn.GetAt(1)) << "Cancel keeps the chord shown as well";
    EXPECT_EQ(CountInFile(), -1) << "an unchanged library is not written";
}

TEST_F(GuchDialogTest, WithFewerThanTwoEntriesTheFirstDialogKeepsTheUndefinedMark) {
    // A single entry leaves no index 1 to take the start-up chord from, so the mark, kept as the
    // text "undefined" in additions, is still there once the dialog is shown.
    WriteLibrary({Chord(1, "", 0x11, true)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(
        dialog,
        [&](QWidget* shown) {
            EXPECT_STREQ(dialog.m_guch.GetData().additions, "undefined");
            Press(shown, QDialogButtonBox::Cancel);
        },
        answerer);
}

// ---- Labels and the index

TEST_F(GuchDialogTest, TypingALabelJumpsToItsFirstFretboardOrShowsThatItHasNone) {
    // The two A minor entries stand at indexes 1 and 2, between a C and an entry with root 7. A
    // match must therefore skip index 0 and stop at the first of the pair.
    WriteLibrary({Chord(1, "", 0x11, true), Chord(6, "min", 0x12, true), Chord(6, "min", 0x13), Chord(7, "", 0x11)});
    ForgetTheStartUpMark();
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(
        dialog,
        [&](QWidget* shown) {
            auto* root = Find<QComboBox>(shown, "comboBoxRoot");
            auto* tonality = Find<QComboBox>(shown, "comboBoxTonality");
            // The combo box counts from 0 and the stored root from 1, so index 5 is root 6. The
            // library has no plain A, so it takes the "min" on the next line to reach an entry.
            root->setCurrentIndex(5); // A
            tonality->setEditText("min");
            EXPECT_EQ(dialog.m_nCurIdx, 1);
            EXPECT_EQ(dialog.m_guch.GetData().shapes[0], 0x12);
            EXPECT_EQ(Find<QLineEdit>(shown, "lineEditPreview")->text(), "Amin");
            // The position counts within the label and the index within the whole library, both
            // from one. Index 1 is the first of two A minor fretboards, hence "1/2" here and "2"
            // in the index box.
            EXPECT_EQ(Find<QLabel>(shown, "labelFretboardPos")->text(), "1/2");
            EXPECT_EQ(IndexEdit(shown)->text(), "2");

            tonality->setEditText("dim");
            // With no entry for the label the current index becomes -1, and Change and Delete are
            // disabled because there is nothing for them to act on. Typing "min" again must bring
            // all of it back.
            EXPECT_EQ(dialog.m_nCurIdx, -1);
            EXPECT_EQ(Find<QLabel>(shown, "labelFretboardPos")->text(), "0/0");
            // Lets the event loop run for a moment before the label's visibility is checked.
            QTest::qWait(30);
            EXPECT_TRUE(Find<QLabel>(shown, "labelMatrix")->isVisible()) << "the no-entry text";
            EXPECT_FALSE(Find<QPushButton>(shown, "btnChange")->isEnabled());
            EXPECT_FALSE(Find<QPushButton>(shown, "btnDelete")->isEnabled());

            tonality->setEditText("min");
            EXPECT_EQ(dialog.m_nCurIdx, 1);
            EXPECT_TRUE(Find<QPushButton>(shown, "btnChange")->isEnabled());

            // The root's sharp releases its flat.
            auto* flat = Find<QPushButton>(shown, "btnFlatRoot");
            auto* sharp = Find<QPushButton>(shown, "btnSharpRoot");
            // The flat is pressed first so that its release by the sharp can be seen. The sharp is
            // bit 0x40 on top of the root, so A sharp is 6 | 0x40 = 0x46.
            flat->click();
            sharp->click();
            EXPECT_TRUE(sharp->isChecked());
            EXPECT_FALSE(flat->isChecked());
            EXPECT_EQ(dialog.m_guch.GetData().root, 6 | 0x40);
            Press(shown, QDialogButtonBox::Ok);
        },
        answerer);
}

TEST_F(GuchDialogTest, TypedIndexesAreHeldToTheLibraryAndShownFromOne) {
    WriteLibrary({Chord(1, "", 0x11, true), Chord(2, "", 0x11, true), Chord(3, "", 0x11, true)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(
        dialog,
        [&](QWidget* shown) {
            const struct {
                const char* typed;
                int index;
                const char* shownText;
            } cases[] = {{"2", 1, "2"}, {"0", 0, "1"}, {"9999", 2, "3"}, {"-4", 0, "1"}};
            // Typed numbers are held to 1..3 and stored one lower: "9999" becomes 3, which is
            // index 2, while "0" and "-4" both become 1, which is index 0. Roots 1, 2 and 3 were
            // written in order, so the root shown is always the index plus one.
            for (const auto& c : cases) {
                IndexEdit(shown)->setText(c.typed);
                EXPECT_EQ(dialog.m_nCurIdx, c.index) << c.typed;
                EXPECT_EQ(IndexEdit(shown)->text(), c.shownText) << c.typed;
                EXPECT_EQ(Find<QSlider>(shown, "slider")->value(), c.index) << c.typed;
                EXPECT_EQ(dialog.m_guch.GetData().root, c.index + 1) << c.typed;
            }
            // The slider holds the zero-based index, so 1 selects the second chord and the box
            // shows "2". This checks the direction opposite to typing.
            Find<QSlider>(shown, "slider")->setValue(1);
            EXPECT_EQ(IndexEdit(shown)->text(), "2");
            EXPECT_EQ(dialog.m_guch.GetData().root, 2);
            Press(shown, QDialogButtonBox::Ok);
        },
        answerer);
}

// ---- Library commands

TEST_F(GuchDialogTest, PrimaryOnTheSecondOfTwoFretboardsReSortsAndShowsReadyForHalfASecond) {
    WriteLibrary({Chord(6, "min", 0x12, true), Chord(6, "min", 0x13)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    qint64 shownFor = 0;
    Run(
        dialog,
        [&](QWidget* shown) {
            IndexEdit(shown)->setText("2");
            EXPECT_EQ(Find<QLabel>(shown, "labelFretboardPos")->text(), "2/2");
            auto* primary = Find<QCheckBox>(shown, "checkBoxPrimary");
            EXPECT_TRUE(primary->isEnabled());
            EXPECT_FALSE(primary->isChecked());
            QElapsedTimer timer;
            timer.start();
            // The click does not return until the "ready" display is over, so the time measured
            // around it is the time that display stood. By then the entry has been sorted to the
            // front of its label and the dialog has followed it from index 1 to index 0.
            primary->click();
            shownFor = timer.elapsed();
            EXPECT_EQ(Find<QLabel>(shown, "labelFretboardPos")->text(), "1/2");
            EXPECT_EQ(dialog.m_nCurIdx, 0);
            EXPECT_TRUE(primary->isChecked());
            EXPECT_EQ(dialog.m_library.GetAt(0).shapes[0], 0x13);
            Press(shown, QDialogButtonBox::Ok);
        },
        answerer);
    // Qt's coarse timers may fire about 5% early, so 500 ms can come out as 475. The bound of 450
    // leaves room for that and still fails if the wait is dropped.
    EXPECT_GE(shownFor, 450) << "half a second, as a coarse timer keeps it";
    // Reading the file back shows that the change was saved and that the mark moved instead of
    // being doubled: the 0x13 shape now leads with 0x81, and the former primary is down to 0x01.
    CGuchLibrary saved;
    ASSERT_EQ(saved.Load(LibraryFile().toUtf8().constData()), 2);
    EXPECT_EQ(saved.GetAt(0).firstFret, 0x81);
    EXPECT_EQ(saved.GetAt(0).shapes[0], 0x13);
    EXPECT_EQ(saved.GetAt(1).firstFret, 0x01);
}

TEST_F(GuchDialogTest, CancelAfterADeleteStillSavesTheLibraryWithoutTheEntry) {
    WriteLibrary({Chord(6, "min", 0x12, true), Chord(6, "min", 0x13), Chord(7, "", 0x11)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    const int result = Run(
        dialog,
        [&](QWidget* shown) {
            // Typed "1" is index 0, the primary A minor. Once it is deleted the other A minor
            // moves down from index 1 to 0, and the dialog stays with that label instead of going
            // on to the entry with root 7.
            IndexEdit(shown)->setText("1");
            Find<QPushButton>(shown, "btnDelete")->click();
            EXPECT_EQ(dialog.m_nCurIdx, 0) << "the label's remaining fretboard";
            EXPECT_EQ(dialog.m_guch.GetData().shapes[0], 0x13);
            Press(shown, QDialogButtonBox::Cancel);
        },
        answerer);
    EXPECT_EQ(result, 2);
    // Three entries less one. Cancel still returns 2, but edits to the library are written at
    // closing whichever button ends the dialog.
    EXPECT_EQ(CountInFile(), 2);
}

TEST_F(GuchDialogTest, AScaleTypedBelowTheRangeIsRaisedAndStoredAtOnce) {
    WriteLibrary({Chord(1, "", 0x11, true)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(
        dialog,
        [&](QWidget* shown) {
            auto* scale = Find<NVQtSpinBox>(shown, "spinBoxScale");
            EXPECT_EQ(scale->value(), 100);
            // 5 is below the minimum of 10, so the box itself is corrected and 10 goes straight to
            // the document's settings, before any button is pressed.
            scale->GetRelatedLineEdit()->setText("5");
            EXPECT_EQ(scale->value(), 10);
            EXPECT_EQ(settings.GetPropertyValue_int(CGuitarChordChunk::kScaleSetting), 10);
            Press(shown, QDialogButtonBox::Cancel);
        },
        answerer);
    EXPECT_EQ(settings.GetPropertyValue_int(CGuitarChordChunk::kScaleSetting), 10) << "Cancel does not undo it";
}

TEST_F(GuchDialogTest, AChordAddedInTheEditorIsSavedWhenTheDialogCloses) {
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(dialog,
        [&](QWidget* shown) {
            // The click on Add blocks until the editor closes, so it is put off until this handler
            // has returned and the answerer can serve the next window. shown is captured by value
            // because the parameter is gone by the time the timer fires.
            QTimer::singleShot(0, shown, [&, shown] {
                Find<QPushButton>(shown, "btnAdd")->click();
                Press(shown, QDialogButtonBox::Ok);
            });
        },
        answerer, {[](QWidget* editor) {
            // A label the built-in library lacks.
            editor->findChild<QComboBox*>("comboBoxRoot")->setCurrentIndex(3);
            editor->findChild<QComboBox*>("comboBoxExtension")->setEditText("13");
            editor->findChild<QComboBox*>("comboBoxAugmentation")->setEditText("(add9)");
            QTest::qWait(20);
            // OK adds the chord, and the Cancel that follows must not take it back: 757 built-in
            // entries and this one make the 758 expected below.
            Find<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok)->click();
            Find<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        }});
    EXPECT_EQ(dialog.m_library.GetSize(), 758);
    const QByteArray bytes = ReadAll(LibraryFile());
    ASSERT_GE(bytes.size(), 12);
    // The explicit length keeps the zero bytes in the literal, which would otherwise end the
    // string early. The version is 3, stored low byte first.
    EXPECT_EQ(bytes.left(8), QByteArray("glib\x03\0\0\0", 8));
    EXPECT_EQ(CountInFile(), 758);
    // Each entry takes 56 bytes after the 12-byte header, so 758 entries give 42460 bytes. A
    // change in the record's layout shows up here.
    EXPECT_EQ(bytes.size(), 12 + 758 * 56);
}

// ---- File operations

TEST_F(GuchDialogTest, TheFileOperationsEndWithTheirCodes) {
    EnsureApplication();
    const QString exported = dir.path() + "/out.gcl";
    const QString refused = dir.path() + "/refused.gcl";
    // A well-formed header of an empty library, but with version 9 where the program writes 3, so
    // the version is the reason for refusal.
    WriteAll(refused, QByteArray("glib\x09\0\0\0\0\0\0\0", 12));
    CGuchLibrary library;
    library.CArray::Add(Chord(1, "", 0x11, true));
    library.CArray::Add(Chord(2, "", 0x11, true));

    // One answerer serves all the runs below, so the count of unexpected windows at the end covers
    // the whole test.
    ModalAnswerer answerer;
    // Runs the dialog: inside gets it, then the windows it opens in turn.
    auto run = [&](std::function<void(QWidget*)> inside, std::vector<std::function<void(QWidget*)>> then = {}) {
        // Each run builds a new dialog over the same library, so an operation starts from what the
        // one before it left. The steps below depend on their order.
        CGuchAdvancedDlg advanced(&library, nullptr);
        answerer.Handle(std::move(inside));
        for (auto& next : then)
            answerer.Handle(std::move(next));
        return advanced.DoModal();
    };
    // Builds a handler that presses the named button from a timer. Export and Import open a file
    // dialog inside the click, so this handler has to return first for the next one to get its
    // turn. The name is captured by value, as the handler outlives this call.
    auto click = [](const char* name) {
        return [name](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle(), "Advanced Library Management");
            QTimer::singleShot(0, shown, [shown, name] { Find<QPushButton>(shown, name)->click(); });
        };
    };
    FileDialogSeen seen;
    // The result tells which operation was carried out: 1 export, 2 import, 3 the built-in
    // library, 4 clear. A dialog closed without a completed operation gives 0.
    EXPECT_EQ(run(click("btnExport"), {AcceptFileDialog(exported, &seen)}), 1);
    EXPECT_TRUE(seen.isSaveDialog);
    EXPECT_EQ(seen.selectedNameFilter, "Guitar Chord Library (*.gcl *.GCL)");
    EXPECT_EQ(ReadAll(exported).size(), 12 + 2 * 56);

    // A cancelled file dialog leaves the dialog open; Close ends it with 0.
    EXPECT_EQ(run(
                  [](QWidget* shown) {
                      QTimer::singleShot(0, shown, [shown] {
                          Find<QPushButton>(shown, "btnImport")->click();
                          EXPECT_TRUE(shown->isVisible());
                          Find<QDialogButtonBox>(shown, "buttonBox")->button(QDialogButtonBox::Close)->click();
                      });
                  },
                  {RejectFileDialog()}),
              0);
    // Escape ends it with 0 too.
    EXPECT_EQ(run([](QWidget* shown) {
                  shown->activateWindow();
                  EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
                  QTest::keyClick(shown, Qt::Key_Escape);
              }),
              0);

    // A refused import keeps the library and says so without promising the built-in one.
    EXPECT_EQ(run(click("btnImport"),
                  {AcceptFileDialog(refused),
                   [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); }}),
              0);
    EXPECT_EQ(library.GetSize(), 2);
    EXPECT_EQ(answerer.Seen().back().text, "This is not guitar chord library or its version is unsupported.");

    // Emptied first, so that the two entries found after the import can have come from nowhere but
    // the exported file.
    library.RemoveAll();
    EXPECT_EQ(run(click("btnImport"), {AcceptFileDialog(exported)}), 2);
    EXPECT_EQ(library.GetSize(), 2);

    EXPECT_EQ(run(click("btnDefault")), 3);
    EXPECT_EQ(library.GetSize(), 757);
    EXPECT_EQ(run(click("btnClear")), 4);
    EXPECT_TRUE(library.IsEmpty());
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(GuchDialogTest, ClearAllChordsLeavesAnEmptyLibraryFileAtClose) {
    WriteLibrary({Chord(1, "", 0x11, true), Chord(2, "", 0x11, true)});
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(dialog,
        [&](QWidget* shown) {
            // Pressing btnFile opens the library management window and blocks until the second
            // handler's Clear has ended it. The checks after it therefore see the dialog already
            // updated for an empty library: no current index, and the chord set back to C.
            QTimer::singleShot(0, shown, [&, shown] {
                Find<QPushButton>(shown, "btnFile")->click();
                EXPECT_EQ(dialog.m_nCurIdx, -1);
                EXPECT_EQ(dialog.m_guch.GetData().root, 1) << "root C, no bass";
                Press(shown, QDialogButtonBox::Ok);
            });
        },
        answerer, {[](QWidget* advanced) {
            QTimer::singleShot(0, advanced, [advanced] { Find<QPushButton>(advanced, "btnClear")->click(); });
        }});
    // The file is written even though nothing is left to store: a 12-byte header with version 3
    // and a count of 0.
    EXPECT_EQ(ReadAll(LibraryFile()), QByteArray("glib\x03\0\0\0\0\0\0\0", 12));
}

// ---- The editing context's commands

TEST_F(GuchDialogTest, ChangingAndInsertingAChordAreOneUndoStepEach) {
    ScoreViewWindow w{1, 2};
    // This double answers in place of the chord dialog and records what it was given, so the
    // commands run without opening a window. Its result follows DoModal: 1 for OK, 2 for Cancel.
    CScoreDialogsDouble dialogs;
    CScoreContext* context = w.Context();
    CMeasure* first = context->GetCurrentPart()->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);

    dialogs.guitarChordResult = 2;
    context->InsertGuitarChord(0, 0, false);
    EXPECT_EQ(dialogs.guitarChordAsked, 1);
    // Inserting starts the dialog from the last chord used, whereas changing, further down, starts
    // it from the chord being changed.
    EXPECT_TRUE(dialogs.givenFromLast);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), 0) << "Cancel inserts nothing";

    dialogs.guitarChordResult = 1;
    dialogs.answerChord = Chord(6, "min", 0x12, true);
    dialogs.answerChordDisplayMode = 2;
    context->InsertGuitarChord(0, 0, false);
    ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(w.doc.m_undo.GetLastOperation()->GetStringID(), 44066u);
    auto* chord = dynamic_cast<CGuitarChordChunk*>(first->GetFirstChunk(CGuitarChordChunk::kTag));
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetData(), dialogs.answerChord);
    EXPECT_EQ(chord->GetDisplayMode(), 2);

    // Changing it edits a copy of its own record; the answer is one step, and undo gives the old chord back.
    dialogs.answerChord = Chord(5, "", 0x13, true);
    // Both the chord and the display mode differ from those inserted, so the undo below has to
    // restore the two of them to pass.
    dialogs.answerChordDisplayMode = 1;
    context->ChangeGuitarChord(chord, 0, false, true);
    EXPECT_FALSE(dialogs.givenFromLast);
    EXPECT_EQ(dialogs.givenChord, Chord(6, "min", 0x12, true));
    // The dialog is handed the chunk's own document properties, so settings edited there belong to
    // the document that holds the chord.
    EXPECT_EQ(dialogs.givenChordSettings, chord->GetDocProperties());
    EXPECT_EQ(chord->GetData(), dialogs.answerChord);
    ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 2);
    ASSERT_TRUE(w.doc.m_undo.Undo());
    EXPECT_EQ(chord->GetData(), Chord(6, "min", 0x12, true));
    EXPECT_EQ(chord->GetDisplayMode(), 2);

    dialogs.guitarChordResult = 2;
    context->ChangeGuitarChord(chord, 0, false, true);
    EXPECT_EQ(chord->GetData(), Chord(6, "min", 0x12, true)) << "Cancel changes nothing";
}

// Pictures for checking by eye, skipped unless NV_SCREENSHOT_DIR names a folder: the guitar chord dialog on
// "Amin" of the built-in library, and the diagram editor over it. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='GuchDialogTest.Screenshots*'
TEST_F(GuchDialogTest, ScreenshotsOfTheDialogAndTheEditor) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    // Starts the dialog from a plain C, so the label picked in the callback is what leads to the
    // chord in the picture.
    ForgetTheStartUpMark();
    CGuchMainDlg dialog(-1, nullptr);
    ModalAnswerer answerer;
    Run(dialog,
        [&](QWidget* shown) {
            Find<QComboBox>(shown, "comboBoxRoot")->setCurrentIndex(5);
            Find<QComboBox>(shown, "comboBoxTonality")->setEditText("min");
            // Gives the dialog time to finish drawing before it is grabbed. The editor gets the
            // same wait.
            QTest::qWait(400);
            EXPECT_TRUE(shown->grab().save(shots.filePath("guch_1_dialog_amin.png")));
            // Change opens the editor and blocks until the second handler has taken its picture
            // and cancelled it. OK then closes the main dialog.
            QTimer::singleShot(0, shown, [shown] {
                Find<QPushButton>(shown, "btnChange")->click();
                Press(shown, QDialogButtonBox::Ok);
            });
        },
        answerer, {[&](QWidget* editor) {
            QTest::qWait(400);
            EXPECT_TRUE(editor->grab().save(shots.filePath("guch_2_editor.png")));
            Find<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        }});
}

} // namespace guch_main_dlg_test
