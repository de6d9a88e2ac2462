// The Transpose command of a score window, tried as a user would, with the saved file read back by a reader of
// its own: the note, key signature and chord records as the file format lays them out.
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Dialogs/TransposeDlg.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace transpose_command_test {

using namespace nv;

// ---- What the file says, read from its bytes alone

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    // The bytes are joined with the highest first, so 00 00 7F FE reads as 0x7FFE. A read that
    // would run past the end gives 0 instead of touching memory outside the vector.
    return at + 4 <= b.size()
               ? (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3]
               : 0;
}

// A tie id of 0 means that the note has no tie on that side, or that its link list was too short
// to hold one.
struct CNoteRecord {
    int position = 0; // 128 + the staff step
    int accidental = 0;
    uint32_t tieIn = 0, tieOut = 0;
};

struct CKeyRecord {
    int kind = 0, count = 0;
};

struct CChordRecord {
    int root = 0, bass = 0;
};

// Each list keeps the order in which its records stand in the file, so the tests can speak of
// notes[0] as the first note saved.
struct CReadScore {
    std::vector<CNoteRecord> notes;
    std::vector<CKeyRecord> keys;
    std::vector<CChordRecord> chords;
    // The key signature ids that the measure records name, in measure order.
    std::vector<uint32_t> measureKeys;
    // Filled in the same branch as keys, so keyIds[i] is the id of the record in keys[i].
    std::vector<uint32_t> keyIds;
};

// Note: stem id (4), pitch (4, the step over 0x8000 in its low 16 bits), accidental (1), music pitch, music
// accidental, stored MIDI pitch (1 each), then the link list: a 16-bit count and as many ids (tie in, tie out,
// ...). Key signature: kind, count. Chord symbol: parent measure (4), position (4), height (4), hidden (1), root,
// bass. Measure: bar id, staff id, key signature id.
CReadScore ReadScore(const QByteArray& file) {
    // Copied into unsigned bytes, since a plain char may be signed and a value such as 0x80 would
    // then come out negative.
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    CReadScore read;
    for (const nvtest::CRecordAt& record : nvtest::WalkRecords(bytes, nvtest::kFileHeaderSize)) {
        // All the offsets below count from the start of the record's contents. A record shorter
        // than its fixed fields is left out, so the tests check the list sizes before they index.
        const size_t c = record.Contents();
        const size_t size = record.End() - c;
        // 14 bytes reach to the end of the link count: 4 + 4 + 1 + 1 + 1 + 1 + 2.
        if (record.tag == "note" && size >= 14) {
            CNoteRecord note;
            const uint32_t pitch = ReadU32(bytes, c + 4);
            // Middle C in the treble clef is step -2, stored as 0x7FFE; less 0x8000 and plus 128
            // this gives 126. One staff step up adds 1.
            note.position = static_cast<int>(pitch & 0xFFFF) - 0x8000 + 128;
            note.accidental = bytes[c + 8];
            const size_t count = (size_t(bytes[c + 12]) << 8) | bytes[c + 13];
            // Both must hold: the list claims at least two ids, and the record really has the 8
            // bytes they take. Otherwise the ties stay 0.
            if (count >= 2 && size >= 14 + 8) {
                note.tieIn = ReadU32(bytes, c + 14);
                note.tieOut = ReadU32(bytes, c + 18);
            }
            read.notes.push_back(note);
        } else if (record.tag == "kysg" && size >= 2) {
            read.keys.push_back({bytes[c], bytes[c + 1]});
            read.keyIds.push_back(record.id);
        } else if (record.tag == "guch" && size >= 15) {
            // The three 4-byte fields and the hidden flag take 13 bytes, which puts the root at 13
            // and the bass at 14.
            read.chords.push_back({bytes[c + 13], bytes[c + 14]});
        } else if (record.tag == "meas" && size >= 12) {
            // The id follows the bar id and the staff id, hence offset 8. It is kept even when it
            // is 0, so the list has one entry for each measure record.
            read.measureKeys.push_back(ReadU32(bytes, c + 8));
        }
    }
    return read;
}

// ---- The score the user starts from

// Two bars in C, treble clef: middle C, F sharp, F and a C tied over the barline into bar 2; the chord C/E over bar 1.
QByteArray TwoBarsInC() {
    // The score lives in a document of its own that goes when the function returns; only its saved
    // bytes get out.
    nvtest::CAtomTestDocument doc;
    CScoreIdGenerator& ids = doc.m_IDGen;
    CSystemManager* manager =
        nvtest::AddLaidOutPart(doc.m_score, {.rows = 1, .bars = 2, .lastBarline = btFinal})->GetSystemManager();
    CScoreOperator op(nullptr, nullptr, &ids);
    // A system here is one bar across all staves, so the two bars are systems 0 and 1, and the
    // single staff's measure is number 0 in each.
    CMeasure* bars[2] = {manager->GetSystemRef(0)->GetMeasureRef(0), manager->GetSystemRef(1)->GetMeasureRef(0)};
    COpClefIns::DoIt(bars[0], 0, ids.GetNewID());
    // Builds a stem with one head and hangs it on a vertical event of its own at the given
    // position. The positions used in a bar all differ, so no two notes need to share an event.
    // The head is returned so that two of them can be tied.
    const auto note = [&](CMeasure* measure, int pos, int step, unsigned char accidental, ENF_DURATION value) {
        auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
        auto* head = static_cast<CNoteChunk*>(stem->CreateNote(ids.GetNewID()));
        // Steps count from E on the bottom line of the treble staff: C is -2, D is -1, E is 0 and
        // F is 1. The 0x8000 offset keeps the low 16 bits positive for steps below that line.
        head->ChangePitchDirect(staffpitch::kThisStaff | (0x8000 + step), true);
        head->SetAccidentalDirect(accidental);
        stem->SetStemLengthDirect(CStemChunk::kDefaultLength);
        auto* event = new CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(pos);
        measure->InsertChunk(event);
        stem->SetVoice(0);
        stem->InsertSelfToVE(event);
        return head;
    };
    // The four quarters of bar 1 start at 0, 8192, 16384 and 24576.
    const int quarter = 8192;
    note(bars[0], 0, -2, 0, ENF_DURATION_QUARTER);
    note(bars[0], quarter, 1, 0x80, ENF_DURATION_QUARTER);
    // No sign of its own: it follows the F sharp on the same step in the same bar, so it is sharp
    // too. The transposed note must likewise come out without a sign.
    note(bars[0], 2 * quarter, 1, 0, ENF_DURATION_QUARTER);
    CNoteChunk* tieFrom = note(bars[0], 3 * quarter, -2, 0, ENF_DURATION_QUARTER);
    CNoteChunk* tieTo = note(bars[1], 0, -2, 0, ENF_DURATION_WHOLE);
    // Tied only after both notes are in their measures, since the tie runs from the last note of
    // bar 1 to the first of bar 2.
    tieFrom->TieWith(&op, tieTo, false);
    const unsigned chordId = ids.GetNewID();
    // The insertion is given the id, and the chord is then found again by that id to receive its
    // root and bass.
    COpGuitarChordChunkIns::DoIt(bars[0], chordId, 0);
    if (auto* chord = dynamic_cast<CGuitarChordChunk*>(bars[0]->FindChunkByID(chordId))) {
        CGuitarChunkData data = chord->GetData();
        data.root = 1; // C
        data.bass = 3; // E
        chord->SetDataDirect(data, 2);
    }
    for (CMeasure* measure : bars) {
        measure->SetupTimePositions(false);
        measure->SetupClefAndSignaturesinVEs();
    }
    return nvtest::SavedScoreBytes(doc.m_score);
}

// Starts the program, writes the two bars to a temporary file and opens it as a document. A
// constructor cannot use the fatal assertions, so a failed step leaves doc or pane null and the
// tests have to check started, and pane where they need it.
struct CStartedWithTwoBars : nvtest::CStartedApp<> {
    CStartedWithTwoBars() : path(dir.filePath("TwoBars.enf")) {
        nvtest::WriteAll(path, TwoBarsInC());
        doc = Open(path);
        CEMFFrame* frame = doc ? nvtest::ScoreFrameOf(doc) : nullptr;
        pane = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
    }
    // Triggers a command as a menu would, with the command states brought up to date before and
    // after. A command that opens a dialog returns only once the dialog is closed, so its answer
    // must be handed to the answerer before this call. The assertion ends this function alone; the
    // calling test goes on.
    static void Run(unsigned id) {
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* action = actions->GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        actions->UpdateCommandUI();
        action->trigger();
        actions->UpdateCommandUI();
    }
    // The dialog must have a button box named buttonBox with an Ok button, as neither lookup is
    // checked.
    static void ClickOk(QWidget* shown) {
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    }
    // Must stay declared before path, whose initialiser asks it for the file name. The folder is
    // removed when this member is destroyed.
    QTemporaryDir dir;
    const QString path;
    CNotavia4Doc* doc = nullptr;
    CNotavia4View* pane = nullptr;
};

// Reads a stored setting through the application object, so it works only while a program is
// running.
int Hidden(unsigned id) {
    return CNotavia4App::GetInstance()->GetHiddenPropertyValue_int(id);
}

// Has to come before the command is run, because the dialog takes its values from the settings as
// it opens.
void SetHidden(unsigned id, int value) {
    CNotavia4App::GetInstance()->SetHiddenPropertyValue_int(id, value);
}

TEST(TransposeCommandDeathTest, TwoBarsInCTransposedByKeyToDMajorUpReadBackFromTheFile) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        ASSERT_NE(s.pane, nullptr);
        // Kept whole, both to check the starting score and to compare with the bytes after Undo.
        const QByteArray before = nvtest::SavedScoreBytes(*s.doc->GetScore());
        const CReadScore start = ReadScore(before);
        // Makes sure the builder and the reader agree before anything is transposed; a failure
        // here is not the command's.
        ASSERT_EQ(start.notes.size(), 5u);
        ASSERT_EQ(start.chords.size(), 1u);

        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            // Key: two sharps (up the bar means more sharps), notes moved up.
            shown->findChild<QScrollBar*>("scrollBar")->setValue(-2);
            shown->findChild<QCheckBox*>("checkBoxMoveNotes")->setChecked(true);
            shown->findChild<QRadioButton*>("radioButtonMoveUp")->click();
            CStartedWithTwoBars::ClickOk(shown);
        });
        s.Run(CNotavia4View::kTransposeCommand);
        // The dialog did come up and was answered, and no other window asked for anything.
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        CUndoManager& undo = s.doc->GetUndoManager();
        // The key, the notes and the chord change together as one undo step. The length is
        // asserted first, since the next line needs an entry to look at.
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), 44184u) << "one step \"Transpose\"";

        const QByteArray after = nvtest::SavedScoreBytes(*s.doc->GetScore());
        const CReadScore read = ReadScore(after);
        ASSERT_FALSE(read.keys.empty());
        for (const CKeyRecord& key : read.keys) {
            EXPECT_EQ(key.kind, 0x80);
            EXPECT_EQ(key.count, 2);
        }
        ASSERT_EQ(read.measureKeys.size(), 2u);
        EXPECT_NE(read.measureKeys[0], 0u) << "the first bar starts the key";
        ASSERT_EQ(read.notes.size(), 5u);
        // From 126 to 127, one staff step up.
        EXPECT_EQ(read.notes[0].position, 127) << "middle C became D";
        EXPECT_EQ(read.notes[0].accidental, 0);
        // F is step 1, so 129 becomes 130. D major sharpens F and C but not G, so the sharp still
        // has to be written.
        EXPECT_EQ(read.notes[1].position, 130) << "F sharp became G sharp";
        EXPECT_EQ(read.notes[1].accidental, 0x80);
        EXPECT_EQ(read.notes[2].position, 130) << "the F after it became G, sharp by the sign before it";
        EXPECT_EQ(read.notes[2].accidental, 0);
        EXPECT_EQ(read.notes[3].position, 127);
        EXPECT_EQ(read.notes[4].position, 127);
        EXPECT_NE(read.notes[3].tieOut, 0u) << "the tie is kept";
        // Both ends name the same tie id, so they belong to one tie and not to two loose halves.
        EXPECT_EQ(read.notes[3].tieOut, read.notes[4].tieIn);
        ASSERT_EQ(read.chords.size(), 1u);
        EXPECT_EQ(read.chords[0].root, 2) << "C/E became D/F sharp";
        EXPECT_EQ(read.chords[0].bass, 0x44);

        s.Run(CNotavia4View::kUndoCommand);
        // Compares every byte, so ids and record order must come back too, not only the notes.
        EXPECT_EQ(nvtest::SavedScoreBytes(*s.doc->GetScore()), before) << "undo gives back the saved bytes";
    });
}

TEST(TransposeCommandDeathTest, TheDialogOpensOnKeyAndShowsTheStoredPage) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        EXPECT_EQ(Hidden(CTypePageStore::kOptionsSetting), 6) << "adjust stems and transpose symbols";
        // A known value, so that the last check can tell whether Cancel left the setting alone.
        SetHidden(CTypePageStore::kTypeSetting, 0);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            EXPECT_TRUE(shown->findChild<QRadioButton*>("radioButtonChangeKey")->isChecked()) << "whatever 785 holds";
            EXPECT_TRUE(shown->findChild<QCheckBox*>("checkBoxAdjustStems")->isChecked());
            EXPECT_TRUE(shown->findChild<QCheckBox*>("checkBoxTransposeSymbols")->isChecked());
            EXPECT_FALSE(shown->findChild<QCheckBox*>("checkBoxMoveRests")->isChecked());
            EXPECT_FALSE(shown->findChild<QRadioButton*>("radioButtonSelected")->isEnabled()) << "nothing selected";
            EXPECT_TRUE(shown->findChild<QRadioButton*>("radioButtonEntire")->isChecked());
            auto* bar = shown->findChild<QScrollBar*>("scrollBar");
            bar->setValue(-2);
            // Setting the value in code does not emit the slider's actionTriggered signal; this
            // call sends it, as a drag by the user would.
            bar->triggerAction(QAbstractSlider::SliderMove);
            // Two sharps, shown as the major key and its relative minor.
            EXPECT_EQ(shown->findChild<QLabel*>("labelMajor")->text(), "D Major");
            EXPECT_EQ(shown->findChild<QLabel*>("labelMinor")->text(), "B Minor");
            // Key, Clef and back: the key chosen before shows again.
            shown->findChild<QRadioButton*>("radioButtonChangeClef")->click();
            // The same scroll bar serves both pages, so its range changes with the page, and the
            // chosen key must be remembered apart from it.
            EXPECT_EQ(bar->minimum(), 0) << "the bar picks clefs";
            shown->findChild<QRadioButton*>("radioButtonChangeKey")->click();
            // Negative values are sharps, so the top of the bar is seven sharps and -2 is two.
            EXPECT_EQ(bar->minimum(), -7);
            EXPECT_EQ(bar->value(), -2);
            EXPECT_EQ(shown->findChild<QLabel*>("labelMajor")->text(), "D Major");
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        s.Run(CNotavia4View::kTransposeCommand);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 0) << "Cancel changes nothing";
        EXPECT_EQ(Hidden(CTypePageStore::kTypeSetting), 0) << "and stores nothing";
    });
}

TEST(TransposeCommandDeathTest, StoredIntervalsBeyondTheDialogsRangesTransposeByItsLimits) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        // 15 half steps by pitch: an octave, 12; the note moves seven steps.
        SetHidden(CTypePageStore::kHalfStepsSetting, 15);
        // Also out of range; the dialog's limit is two octaves either way down, as the second half
        // of the test shows with -2.
        SetHidden(CTypePageStore::kOctavesSetting, -3);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            EXPECT_EQ(shown->findChild<QSpinBox*>("spinBoxNSteps")->value(), 12);
            shown->findChild<QRadioButton*>("radioButtonChangePitch")->click();
            CStartedWithTwoBars::ClickOk(shown);
        });
        s.Run(CNotavia4View::kTransposeCommand);
        const CReadScore pitch = ReadScore(nvtest::SavedScoreBytes(*s.doc->GetScore()));
        ASSERT_EQ(pitch.notes.size(), 5u);
        // An octave is twelve half steps but seven staff steps, so middle C goes from 126 to 133.
        EXPECT_EQ(pitch.notes[0].position, 126 + 7);
        EXPECT_EQ(Hidden(CTypePageStore::kHalfStepsSetting), 12) << "the page is stored as it was used";
        EXPECT_EQ(Hidden(CTypePageStore::kTypeSetting), 2);

        // -3 octaves by clef, treble to treble: two octaves down, fourteen steps.
        answerer.Handle([](QWidget* shown) {
            EXPECT_EQ(shown->findChild<QSpinBox*>("spinBoxNOctaves")->value(), -2);
            shown->findChild<QRadioButton*>("radioButtonChangeClef")->click();
            CStartedWithTwoBars::ClickOk(shown);
        });
        s.Run(CNotavia4View::kTransposeCommand);
        const CReadScore clef = ReadScore(nvtest::SavedScoreBytes(*s.doc->GetScore()));
        ASSERT_EQ(clef.notes.size(), 5u);
        // The second command starts from the score the first one left: 133 less 14 is 119.
        EXPECT_EQ(clef.notes[0].position, 126 + 7 - 14);
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 2);
    });
}

// Sees, when the job's progress window would be shown, whether the document is busy and command refreshes are off.
class CBusyProbe : public IProgressWindowRunner {
public:
    explicit CBusyProbe(CNotavia4Doc* doc) : m_pDoc(doc) {}
    // Called where the progress window would open, and so in the middle of the command. It only
    // notes the state and returns without showing anything.
    bool RunModal(CProgressInterface&) override {
        ++runs;
        busy = m_pDoc->IsDuringOperation();
        refreshing = NVQtActionManager::Get()->m_bUpdateEnabled;
        return false;
    }
    // Needed to complete the interface. It leaves runs alone, so the count covers the other
    // overload only.
    bool RunModal(CMultithreadProgressInterface&) override { return false; }
    int runs = 0;
    // This and the next start at the opposite of what the test expects, so a probe that was never
    // called cannot pass.
    bool busy = false;
    bool refreshing = true;

private:
    // Not owned; the document has to outlive the probe, which the test ensures by declaring the
    // probe after the started program.
    CNotavia4Doc* m_pDoc;
};

TEST(TransposeCommandDeathTest, TheDocumentIsBusyAndCommandStatesRestWhileTheJobRuns) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        CBusyProbe probe(s.doc);
        // The probe is a local variable, so the former runner is put back before the test ends and
        // no pointer to it stays behind.
        IProgressWindowRunner* old = SetProgressWindowRunner(&probe);
        // Turned off for this one command so that the job asks the runner for a window, and turned
        // on again right after it.
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) { CStartedWithTwoBars::ClickOk(shown); });
        s.Run(CNotavia4View::kTransposeCommand);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        SetProgressWindowRunner(old);
        EXPECT_EQ(probe.runs, 1);
        EXPECT_TRUE(probe.busy);
        EXPECT_FALSE(probe.refreshing);
        EXPECT_FALSE(s.doc->IsDuringOperation()) << "and no longer afterwards";
        EXPECT_TRUE(NVQtActionManager::Get()->m_bUpdateEnabled);
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 1);
    });
}

TEST(TransposeCommandDeathTest, TheDefaultTempoChangesOnOkOnly) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        ENF_DURATION duration{};
        // No real count of dots is -1, and the same start value is used for newDots below, so the
        // 0 expected there must have been written by the call.
        int dots = -1;
        int bpm = 0;
        s.doc->GetScore()->GetDefaultTempo(duration, dots, bpm);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            // Picks the entry with this text, as a user would from the list. Cancel must then
            // throw the choice away.
            shown->findChild<QComboBox*>("comboBox")->setCurrentText("half");
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        // Returns only when the dialog has closed, so the undo stack can be checked on the next
        // line.
        s.doc->OnDefaultTempo();
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 0);
        answerer.Handle([](QWidget* shown) {
            shown->findChild<QComboBox*>("comboBox")->setCurrentText("half");
            CStartedWithTwoBars::ClickOk(shown);
        });
        s.doc->OnDefaultTempo();
        ENF_DURATION newDuration{};
        int newDots = -1;
        int newBpm = 0;
        s.doc->GetScore()->GetDefaultTempo(newDuration, newDots, newBpm);
        EXPECT_EQ(newDuration, ENF_DURATION_HALF);
        EXPECT_EQ(newDots, 0);
        // A half note lasts two quarters, so 120 quarters a minute would become 60 halves. The
        // check counts on a default tempo given in plain quarters.
        EXPECT_EQ(newBpm, bpm / 2) << "the same speed in half notes";
        ASSERT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 1);
        EXPECT_EQ(s.doc->GetUndoManager().GetLastOperation()->GetStringID(), 44098u);
    });
}

// Pictures for checking by eye, skipped unless NV_SCREENSHOT_DIR names a folder: the two bars before, the dialog as
// the user sets it, and the bars after. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='TransposeCommandScreenshots*'
TEST(TransposeCommandScreenshotsDeathTest, TwoBarsInCBeforeTheDialogAndAfter) {
    // Checked before the child is started, so an ordinary run leaves here at once and writes no
    // pictures.
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithTwoBars s;
        ASSERT_TRUE(s.started);
        const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 400));
        EXPECT_TRUE(main->grab().save(shots.filePath("transpose_1_before.png")));
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&shots](QWidget* shown) {
            // The same settings as in the D major test above, so the pictures show the case whose
            // file is checked there.
            shown->findChild<QScrollBar*>("scrollBar")->setValue(-2);
            shown->findChild<QScrollBar*>("scrollBar")->triggerAction(QAbstractSlider::SliderMove);
            shown->findChild<QCheckBox*>("checkBoxMoveNotes")->setChecked(true);
            shown->findChild<QRadioButton*>("radioButtonMoveUp")->click();
            // Gives the dialog time to paint its new state before it is grabbed; the picture has
            // to be taken before Ok closes it.
            QTest::qWait(300);
            EXPECT_TRUE(shown->grab().save(shots.filePath("transpose_2_dialog.png")));
            CStartedWithTwoBars::ClickOk(shown);
        });
        s.Run(CNotavia4View::kTransposeCommand);
        // Lets the event loop run so that the score window is drawn again with the transposed
        // notes.
        QTest::qWait(400);
        EXPECT_TRUE(main->grab().save(shots.filePath("transpose_3_after.png")));
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 1);
    });
}

} // namespace transpose_command_test
