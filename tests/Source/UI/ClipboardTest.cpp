// The score clipboard: copies of selected bars with ids of the scratch document, trimmed to one row when asked;
// pastes into a measure (content moved to where it starts), as whole bars through the editing context and the
// paste dialog's choices, one undo step each that undoes and redoes to the saved bytes; the voices a paste keeps;
// the paste dialog; and the clipboard emptied when the application asks every document to save.
#include "Source/UI/Clipboard.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TextData.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Dialogs/DialogPaste.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace clipboard_test {

using namespace nv;
using nvtest::Bytes;

// A pane without a window that hands the context the test's clipboard.
class CClipboardView : public nvtest::CQuietScoreView {
public:
    explicit CClipboardView(IScoreClipboard* clipboard) : m_pClipboard(clipboard) {}
    IScoreClipboard* GetScoreClipboard() override { return m_pClipboard; }

private:
    IScoreClipboard* m_pClipboard;
};

// rows x bars of music, laid out, with an editing context over the document's recording operator.
struct CEditedScore : nvtest::CAtomTestDocument {
    CEditedScore(CClipboard& clipboard, int rows, int bars) : view(&clipboard) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, rows, bars);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    CPart* Part() { return m_score.GetPart(0); }
    CSystemManager* Manager() { return Part()->GetSystemManager(); }
    CMeasure* M(int bar, int row = 0) {
        CSystem* system = Manager()->GetSystemRef(static_cast<size_t>(bar));
        return system ? system->GetMeasureRef(static_cast<unsigned>(row)) : nullptr;
    }
    // The bars first to last (0-based) of every row become selected, as a drag over them leaves them.
    void SelectBars(int first, int last) {
        for (int bar = 0; bar < Manager()->GetNumOfSystems(); ++bar)
            for (int row = 0; row < Manager()->GetNumOfStaffs(); ++row)
                if (CMeasure* m = M(bar, row))
                    m->ClearSelection();
        context->SelectAllMeasuresInCurrPart(first, last, -1);
    }

    CClipboardView view;
    std::unique_ptr<CScoreContext> context;
};

// The positions of the vertical events of a measure, in order.
std::vector<int> EventPositions(const CMeasure* measure) {
    std::vector<int> positions;
    if (!measure)
        return positions;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk && chunk->GetTag() == CVerticalEventChunk::kTag)
            positions.push_back(chunk->GetLogicalPos());
    return positions;
}

// A quarter note on the middle line at pos, made without a record.
void AddQuarter(CScoreOperator& direct, CMeasure* measure, int pos) {
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&direct, measure, pos);
    auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&direct, event, 0, ENF_DURATION_QUARTER));
    CNoteChunk::Create(&direct, stem, 0x88004);
}

// Every object of the clipboard's part, in the order the part lists them.
std::vector<unsigned> CopiedIds(CClipboard& clipboard) {
    std::vector<unsigned> ids;
    CScoreObjectList list;
    if (clipboard.GetPart())
        clipboard.GetPart()->AddToList(list);
    for (CScoreObject* object : list)
        ids.push_back(object->GetID());
    return ids;
}

// The score saved, read back into a document of its own and saved again.
Bytes ReopenedBytes(const Bytes& saved) {
    QTemporaryDir folder;
    const QString path = folder.filePath("pasted.enf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(saved.data()), static_cast<qint64>(saved.size()));
    file.close();
    nvtest::CAtomTestDocument reopened;
    CENFLoader loader(CString(path), &reopened);
    EXPECT_TRUE(loader.LoadFromDisk());
    EXPECT_TRUE(reopened.m_score.CreateScore(&reopened, loader));
    return nvtest::SaveScoreBytes(reopened.m_score);
}

TEST(ClipboardTest, ACopyTakesTheIdsThatFollowTheScratchGenerator) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 4);
    source.SelectBars(1, 1);
    ASSERT_TRUE(clipboard.CopySelected(source.Part()));
    ASSERT_NE(clipboard.GetScratchDocument(), nullptr);
    CNotavia4Doc* scratch = clipboard.GetScratchDocument();
    EXPECT_EQ(clipboard.GetScratchScore(), scratch->GetScore()) << "the scratch document owns the scratch score";
    EXPECT_TRUE(scratch->HasScore());
    EXPECT_EQ(clipboard.GetPart()->GetSystemManager()->GetNumOfSystems(), 1) << "the selected bar only";

    // A second copy reuses the scratch document and goes on from its generator: the ids of the source play no
    // part, and no two objects share one.
    scratch->GetIDGenerator().SetCounter(1000);
    ASSERT_TRUE(clipboard.CopySelected(source.Part()));
    EXPECT_EQ(clipboard.GetScratchDocument(), scratch);
    const std::vector<unsigned> ids = CopiedIds(clipboard);
    ASSERT_GE(ids.size(), 3u) << "a part, its row, its bar and more";
    const std::set<unsigned> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    EXPECT_EQ(*unique.begin(), 1001u);
    EXPECT_LE(*unique.rbegin(), scratch->GetIDGenerator().GetCounter());
    EXPECT_GE(scratch->GetIDGenerator().GetCounter(), 1000u + ids.size());
}

TEST(ClipboardTest, NothingSelectedEmptiesTheClipboardAndAnEmptyClipboardPastesNothing) {
    CClipboard clipboard;
    clipboard.Kill(); // on an empty clipboard: nothing
    EXPECT_TRUE(clipboard.IsEmpty());
    CEditedScore score(clipboard, 1, 4);
    score.SelectBars(0, 0);
    clipboard.SelectedToCopy(score.Part());
    clipboard.Copy(score.Part(), false, false);
    ASSERT_FALSE(clipboard.IsEmpty());
    CEditedScore unselected(clipboard, 1, 4);
    EXPECT_FALSE(clipboard.CopySelected(unselected.Part()));
    EXPECT_TRUE(clipboard.IsEmpty());
    // Every bar and row is written with a selection; without empty bars and rows nothing is left.
    clipboard.SelectedToCopy(unselected.Part());
    clipboard.Copy(unselected.Part(), true, true);
    EXPECT_TRUE(clipboard.IsEmpty()) << "a copy without a row or a bar is no copy";

    clipboard.SelectedToCopy(score.Part());
    clipboard.Copy(score.Part(), false, false);
    ASSERT_FALSE(clipboard.IsEmpty());
    clipboard.Kill();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetScratchDocument(), nullptr);
    const Bytes before = nvtest::SaveScoreBytes(score.m_score);
    clipboard.Paste(score.Manager(), 2, &score.m_operator, false);
    clipboard.Paste(score.M(2), 0, &score.m_operator, true);
    score.SelectBars(2, 2);
    EXPECT_FALSE(score.context->PasteAtSelection(false) && score.m_undo.GetUndoStackLength() > 0);
    EXPECT_EQ(score.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(nvtest::SaveScoreBytes(score.m_score), before);
}

TEST(ClipboardTest, OneRowCopiesKeepTheRowAtThePosition) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 3, 2);
    CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
    for (int row = 0; row < 3; ++row)
        source.Manager()->GetStaffRef(row)->SetTemplateIndex(&direct, 10 + row);
    source.SelectBars(-1, -1);
    for (int position : {0, 1, 2}) {
        SCOPED_TRACE(position);
        clipboard.SelectedToCopy(source.Part());
        clipboard.CopyOneStaff(source.Part(), false, position);
        ASSERT_FALSE(clipboard.IsEmpty());
        CSystemManager* copy = clipboard.GetPart()->GetSystemManager();
        ASSERT_EQ(copy->GetNumOfStaffs(), 1);
        EXPECT_EQ(copy->GetStaffRef(0)->GetTemplateIndex(), 10 + position);
        EXPECT_EQ(copy->GetNumOfSystems(), 2);
    }
}

// A clipboard of two bars whose first is empty, and a target of six bars whose measures are empty.
struct CMeasurePasteScene {
    CMeasurePasteScene() : source(clipboard, 1, 2) {
        CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
        source.M(0)->RemoveAll(&direct, 0, false);
        source.SelectBars(0, 1);
        clipboard.SelectedToCopy(source.Part());
        clipboard.Copy(source.Part(), false, false);
        target.AddPart(1, 6);
    }
    CClipboard clipboard;
    CEditedScore source;
    nvtest::CAtomTestDocument target;
    CMeasure* T(int bar) {
        return target.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0);
    }
};

TEST(ClipboardTest, AMeasurePasteLandsTheFirstBarWithContentInTheMeasure) {
    CMeasurePasteScene scene;
    ASSERT_FALSE(scene.clipboard.IsEmpty());
    ASSERT_TRUE(EventPositions(scene.source.M(0)).empty());
    const std::vector<int> music = EventPositions(scene.source.M(1));
    ASSERT_FALSE(music.empty());
    const int first = music.front();

    // Measure 5 (index 4): the empty first bar goes to measure 4, the music to measure 5, moved so that its
    // earliest event stands at the position given.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        scene.target, [&](CScoreOperator& op) { scene.clipboard.Paste(scene.T(4), first, &op, false); }));
    EXPECT_TRUE(EventPositions(scene.T(3)).empty());
    EXPECT_EQ(EventPositions(scene.T(4)), music);
    EXPECT_EQ(scene.target.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(scene.target.m_undo.GetLastOperation()->GetStringID(), CClipboard::kPasteName);

    // Into the first measure of the row there is no measure for the empty bar: nothing is pasted.
    nvtest::CAtomTestDocument fresh;
    fresh.AddPart(1, 3);
    CMeasure* opening = fresh.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    const Bytes before = nvtest::SaveScoreBytes(fresh.m_score);
    scene.clipboard.Paste(opening, 0, &fresh.m_operator, false);
    for (int bar = 0; bar < 3; ++bar)
        EXPECT_TRUE(
            EventPositions(fresh.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0)).empty());
}

TEST(ClipboardTest, AMeasurePasteMovesTheContentFromItsEarliestSymbolToThePosition) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 1);
    // The content starts at 8192: the bar's events sit from there on.
    CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
    source.M(0)->RemoveAll(&direct, 0, false);
    for (int pos : {8192, 20480})
        AddQuarter(direct, source.M(0), pos);
    ASSERT_EQ(EventPositions(source.M(0)), (std::vector<int>{8192, 20480}));
    source.SelectBars(0, 0);
    clipboard.SelectedToCopy(source.Part());
    clipboard.Copy(source.Part(), false, false);
    const struct {
        int position;
        std::vector<int> expected;
    } cases[] = {{16384, {16384, 28672}}, {8192, {8192, 20480}}, {0, {0, 12288}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        nvtest::CAtomTestDocument fresh;
        fresh.AddPart(1, 3);
        CMeasure* measure = fresh.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        clipboard.Paste(measure, c.position, &fresh.m_operator, false);
        EXPECT_EQ(EventPositions(measure), c.expected);
    }
}

TEST(ClipboardTest, AReplacingMeasurePasteEmptiesTheRangeUnderIt) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 2);
    source.SelectBars(1, 1);
    clipboard.SelectedToCopy(source.Part());
    clipboard.Copy(source.Part(), false, false);
    const std::vector<int> copied = EventPositions(source.M(1));

    CEditedScore target(clipboard, 1, 4);
    const std::vector<int> there = EventPositions(target.M(2));
    ASSERT_FALSE(there.empty());
    ASSERT_TRUE(nvtest::CheckEditRoundTrip(
        target, [&](CScoreOperator& op) { clipboard.Paste(target.M(2), copied.front(), &op, true); }));
    EXPECT_EQ(EventPositions(target.M(2)), copied) << "the events there went before the copy came";

    // Merged, the events that were there stay beside the pasted ones (where they don't stand at one place).
    CEditedScore merged(clipboard, 1, 4);
    clipboard.Paste(merged.M(2), copied.front() + 1, &merged.m_operator, false);
    EXPECT_GT(EventPositions(merged.M(2)).size(), copied.size());
}

TEST(ClipboardTest, AReplacingPasteWhoseContentStartsBarsInClearsOnlyTheBarsUnderTheContent) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 2);
    CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
    source.M(0)->RemoveAll(&direct, 0, false);
    source.SelectBars(0, 1);
    clipboard.SelectedToCopy(source.Part());
    clipboard.Copy(source.Part(), false, false);
    const std::vector<int> music = EventPositions(source.M(1));
    ASSERT_FALSE(music.empty());

    CEditedScore target(clipboard, 1, 6);
    const std::vector<int> before = EventPositions(target.M(3));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(nvtest::CheckEditRoundTrip(
        target, [&](CScoreOperator& op) { clipboard.Paste(target.M(4), music.front(), &op, true); }));
    EXPECT_EQ(EventPositions(target.M(3)), before) << "the empty first bar of the copy writes over nothing";
    EXPECT_EQ(EventPositions(target.M(4)), music);
}

TEST(ClipboardTest, ARowPastesIntoAnotherRowFromTheBarGiven) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 2, 2);
    source.SelectBars(-1, -1);
    clipboard.SelectedToCopy(source.Part());
    clipboard.CopyOneStaff(source.Part(), false, 1);
    ASSERT_FALSE(clipboard.IsEmpty());
    const std::vector<int> second = EventPositions(source.M(0, 1));
    ASSERT_FALSE(second.empty());

    nvtest::CAtomTestDocument target;
    target.AddPart(1, 3);
    CSystemManager* manager = target.m_score.GetPart(0)->GetSystemManager();
    ClipboardData data;
    ASSERT_TRUE(nvtest::CheckEditRoundTrip(
        target, [&](CScoreOperator& op) { clipboard.Paste(manager->GetStaffRef(0), &op, &data, 1); }));
    EXPECT_TRUE(EventPositions(manager->GetSystemRef(0)->GetMeasureRef(0)).empty());
    EXPECT_EQ(EventPositions(manager->GetSystemRef(1)->GetMeasureRef(0)), second);
    EXPECT_EQ(data.m_pTextStyleMap, nullptr) << "the paste's own maps are not left behind";

    // An empty clipboard pastes nothing into a row.
    clipboard.Kill();
    const Bytes pasted = nvtest::SaveScoreBytes(target.m_score);
    target.m_operator.BeginOperation(CClipboard::kPasteName);
    clipboard.Paste(manager->GetStaffRef(0), &target.m_operator, &data, 0);
    target.m_operator.FinishOperation();
    EXPECT_EQ(nvtest::SaveScoreBytes(target.m_score), pasted);
}

TEST(ClipboardTest, BarsCopiedAndPastedThroughTheDialogsChoicesAreOneStepThatSurvivesSaving) {
    nvtest::EnsureApplication();
    CClipboard clipboard;
    CEditedScore score(clipboard, 2, 6);
    score.SelectBars(1, 1);
    score.context->CopySelection();
    ASSERT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(score.m_undo.GetUndoStackLength(), 0) << "copying changes nothing";

    // The user chooses "Insert new bars" and "Paste after barline" in the paste dialog and presses OK.
    CDialogPaste dialog(nullptr);
    dialog.m_pClipboard = &clipboard;
    nvtest::ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        shown->findChild<QRadioButton*>("radioButtonInsert")->click();
        shown->findChild<QRadioButton*>("radioButtonPasteAfter")->click();
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(clipboard.GetData().m_bInsert);
    EXPECT_FALSE(clipboard.GetData().m_bBefore);

    // Bar 5 selected and pasted at: the copy of bar 2 goes in before it.
    const std::vector<int> copied = EventPositions(score.M(1));
    score.SelectBars(4, 4);
    const Bytes before = nvtest::SaveScoreBytes(score.m_score);
    ASSERT_TRUE(score.context->PasteAtSelection(false));
    EXPECT_EQ(score.m_operator.GetDepth(), 0);
    ASSERT_EQ(score.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(score.m_undo.GetLastOperation()->GetStringID(), CClipboard::kPasteName);
    EXPECT_EQ(score.Manager()->GetNumOfSystems(), 7);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(EventPositions(score.M(4, row)), EventPositions(score.M(1, row))) << "row " << row;
    const Bytes after = nvtest::SaveScoreBytes(score.m_score);
    EXPECT_NE(after, before);

    ASSERT_TRUE(score.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(score.m_score), before);
    ASSERT_TRUE(score.m_undo.Redo());
    EXPECT_EQ(nvtest::SaveScoreBytes(score.m_score), after);

    // Saved, reopened and saved again: the same bytes. (A score built in memory writes one value on its first
    // save that a file read back settles, with or without a paste; the file a user reopens is settled.)
    const Bytes saved = ReopenedBytes(after);
    const Bytes again = ReopenedBytes(saved);
    EXPECT_EQ(again, saved) << nvtest::DescribeDifference(saved, again);
    (void)copied;
}

TEST(ClipboardTest, PasteReplaceWritesOverTheBarsForThatPasteOnly) {
    CClipboard clipboard;
    CEditedScore score(clipboard, 1, 4);
    score.SelectBars(0, 0);
    score.context->CopySelection();
    score.SelectBars(2, 2);
    ASSERT_TRUE(score.context->PasteAtSelection(true));
    EXPECT_EQ(score.Manager()->GetNumOfSystems(), 4) << "replacing inserts no bar";
    EXPECT_EQ(EventPositions(score.M(2)), EventPositions(score.M(0)));
    EXPECT_FALSE(clipboard.GetData().m_bReplace) << "the next plain paste merges again";
}

TEST(ClipboardTest, CutCopiesTheSelectionThenDeletesItAsOneStep) {
    CClipboard clipboard;
    CEditedScore score(clipboard, 1, 3);
    const std::vector<int> music = EventPositions(score.M(1));
    ASSERT_FALSE(music.empty());
    // The symbols of bar 2 selected, as a drag over them leaves them.
    score.context->SelectAllInCurrPart(1, 1, -1)->Select();
    const Bytes before = nvtest::SaveScoreBytes(score.m_score);
    score.context->Cut();
    ASSERT_FALSE(clipboard.IsEmpty());
    ASSERT_EQ(score.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(score.m_undo.GetLastOperation()->GetStringID(), 44043u);
    EXPECT_NE(nvtest::SaveScoreBytes(score.m_score), before);
    ASSERT_TRUE(score.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(score.m_score), before);

    // What was cut is in the clipboard: pasted into an empty bar it gives the bar's music back.
    nvtest::CAtomTestDocument target;
    target.AddPart(1, 2);
    CMeasure* into = target.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    clipboard.Paste(into, music.front(), &target.m_operator, false);
    EXPECT_EQ(EventPositions(into), music);

    // Nothing selected: nothing is cut and nothing is deleted.
    CEditedScore untouched(clipboard, 1, 3);
    untouched.context->Cut();
    EXPECT_EQ(untouched.m_undo.GetUndoStackLength(), 0);
}

TEST(ClipboardTest, OnlyTheMergedVoicesThatThePasteUsesStay) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 1);
    CVoices& voices = source.m_score.GetVoices();
    // The copy's score brings two voices of its own; its row plays the second.
    voices.RemoveAllVoices();
    for (const char* name : {"Clip first", "Clip second"}) {
        const int i = voices.AddVoice();
        ASSERT_GE(i, 0);
        std::snprintf(voices.GetVoice(i).name, sizeof voices.GetVoice(i).name, "%s", name);
        voices.GetVoice(i).instrument = static_cast<int16_t>(40 + i);
    }
    CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
    source.Manager()->GetStaffRef(0)->SetTemplateIndex(&direct, 1);
    source.SelectBars(0, 0);
    clipboard.SelectedToCopy(source.Part());
    clipboard.Copy(source.Part(), false, false);

    nvtest::CAtomTestDocument target;
    target.AddPart(1, 2);
    CVoices& own = target.m_score.GetVoices();
    own.RemoveAllVoices();
    const int kept = own.AddVoice();
    std::snprintf(own.GetVoice(kept).name, sizeof own.GetVoice(kept).name, "%s", "Target");
    target.m_score.GetPart(0)->GetSystemManager()->GetStaffRef(0)->SetTemplateIndex(&direct, 0);

    clipboard.GetData().m_bInsert = true;
    CSystemManager* manager = target.m_score.GetPart(0)->GetSystemManager();
    ASSERT_TRUE(
        nvtest::CheckEditRoundTrip(target, [&](CScoreOperator& op) { clipboard.Paste(manager, 2, &op, false); }));
    const CVoices& after = target.m_score.GetVoices();
    ASSERT_EQ(after.GetCount(), 2) << "the target's voice and the one voice used";
    EXPECT_STREQ(after.GetVoice(0).name, "Target");
    EXPECT_STREQ(after.GetVoice(1).name, "Clip second");
    EXPECT_EQ(after.GetVoice(1).index, 1);
    std::set<int> rowsVoices;
    for (int row = 0; row < manager->GetNumOfStaffs(); ++row)
        rowsVoices.insert(manager->GetStaffRef(row)->GetTemplateIndex());
    EXPECT_EQ(rowsVoices, (std::set<int>{0, 1})) << "the pasted row plays the kept voice under its new number";
}

TEST(ClipboardTest, OnlyTheMergedTextStylesThatPastedTextsUseStay) {
    CClipboard clipboard;
    CEditedScore source(clipboard, 1, 1);
    CETextStyleMgr& styles = source.m_score.GetTextStyles();
    const int own = styles.GetSize();
    // Two styles of the copy's score that the target lacks; the copied text uses the second.
    styles.SetSize(own + 2);
    for (int i = 0; i < 2; ++i) {
        styles.ElementAt(own + i) = styles.GetAt(0);
        std::snprintf(styles.ElementAt(own + i).name, sizeof styles.ElementAt(own + i).name, "Clip style %d", i);
        styles.ElementAt(own + i).lfHeight = -(30 + i);
    }
    CScoreOperator direct(nullptr, nullptr, &source.m_IDGen);
    CTextChunk* text = CTextChunk::Create(&direct, source.M(0), 4096);
    ASSERT_NE(text, nullptr);
    CTextData data = text->GetData();
    data.SetStyle(own + 1);
    text->SetDataDirect(data);
    source.SelectBars(0, 0);
    ASSERT_TRUE(clipboard.CopySelected(source.Part()));

    nvtest::CAtomTestDocument target;
    target.AddPart(1, 2);
    const int targetStyles = target.m_score.GetTextStyles().GetSize();
    clipboard.GetData().m_bInsert = true;
    CSystemManager* manager = target.m_score.GetPart(0)->GetSystemManager();
    ASSERT_TRUE(
        nvtest::CheckEditRoundTrip(target, [&](CScoreOperator& op) { clipboard.Paste(manager, 1, &op, false); }));
    const CETextStyleMgr& after = target.m_score.GetTextStyles();
    ASSERT_EQ(after.GetSize(), targetStyles + 1) << "the one style a pasted text uses";
    EXPECT_STREQ(after.GetAt(targetStyles).name, "Clip style 1");
    const CMeasureChunk* pasted = manager->GetSystemRef(1)->GetMeasureRef(0)->GetFirstChunk(CTextChunk::kTag);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(static_cast<const CTextChunk*>(pasted)->GetData().GetStyle(), targetStyles);
}

// Bars inserted before the first bar of a part take over the part's opening time signature (the first bar must be
// governed by one); undoing the paste must give that signature back whole, values and all.
TEST(ClipboardTest, BarsInsertedBeforeAnyBarUndoAndRedoToTheBytes) {
    for (int position : {0, 1, 3}) {
        SCOPED_TRACE(position);
        CClipboard clipboard;
        CEditedScore source(clipboard, 1, 2);
        source.SelectBars(0, 0);
        ASSERT_TRUE(clipboard.CopySelected(source.Part()));
        nvtest::CAtomTestDocument target;
        target.AddPart(1, 4);
        clipboard.GetData().m_bInsert = true;
        CSystemManager* manager = target.m_score.GetPart(0)->GetSystemManager();
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(
            target, [&](CScoreOperator& op) { clipboard.Paste(manager, position, &op, false); }));
        EXPECT_EQ(manager->GetNumOfSystems(), 5);
    }
}

// Every measure's clefs and dynamic marks in force, and every event's mark, row by row: the chains a paste and
// its undo and redo leave.
using ChainSnapshot = std::vector<const void*>;
ChainSnapshot Chains(CSystemManager* manager) {
    ChainSnapshot seen;
    for (int row = 0; row < manager->GetNumOfStaffs(); ++row) {
        for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar) {
            const CMeasure* m =
                manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
            if (!m)
                continue;
            seen.insert(seen.end(),
                        {m->GetBeginingClef(), m->GetEndingClef(), m->GetBeginingDynamics(), m->GetEndingDynamics()});
            for (const CMeasureChunk* chunk : m->GetChunks())
                if (chunk->GetTag() == CVerticalEventChunk::kTag)
                    seen.push_back(static_cast<const CVerticalEventChunk*>(chunk)->GetDyna());
        }
    }
    return seen;
}

// The chains as a set-up of every row from its first measure gives them.
ChainSnapshot FreshChains(CSystemManager* manager) {
    for (int row = 0; row < manager->GetNumOfStaffs(); ++row) {
        manager->GetStaffRef(row)->RecalculateClefInfo();
        manager->GetStaffRef(row)->RecalculateDynamicsInfo();
    }
    return Chains(manager);
}

TEST(ClipboardTest, APasteAndItsUndoAndRedoLeaveTheClefsAndDynamicsInForceAsAFreshSetUp) {
    // Bars with dynamic marks and clef and key changes pasted as new bars into the middle of a part: the rows'
    // chains are set up once for the paste and once for each undo and redo, and must be what they would be after
    // a set-up of their own.
    nvtest::EnsureApplication();
    CClipboard clipboard;
    nvtest::CAtomTestDocument source;
    nvtest::BuildMusicScore(source.m_score,
                            {.rows = 2, .bars = 24, .keyChangeEvery = 6, .meterChangeEvery = 0, .clefChangeEvery = 4});
    CSystemManager* from = source.m_score.GetPart(0)->GetSystemManager();
    for (int bar = 0; bar < from->GetNumOfSystems(); ++bar)
        for (int row = 0; row < 2; ++row) {
            CMeasure* m = from->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
            if (bar >= 3 && bar < 19)
                m->SelectMeasure();
            else
                m->UnselectMeasure();
        }
    ASSERT_TRUE(clipboard.CopySelected(source.m_score.GetPart(0)));

    nvtest::CAtomTestDocument target;
    CSystemManager* manager = nvtest::BuildMusicScore(
        target.m_score, {.rows = 2, .bars = 24, .keyChangeEvery = 10, .meterChangeEvery = 0, .clefChangeEvery = 6});
    clipboard.GetData().m_bInsert = true;
    const Bytes before = nvtest::SaveScoreBytes(target.m_score);
    target.m_operator.BeginOperation(CClipboard::kPasteName);
    clipboard.Paste(manager, 11, &target.m_operator, false);
    target.m_operator.FinishOperation();
    ASSERT_EQ(manager->GetNumOfSystems(), 40);
    const ChainSnapshot pasted = Chains(manager);
    EXPECT_EQ(pasted, FreshChains(manager)) << "after the paste";
    const Bytes after = nvtest::SaveScoreBytes(target.m_score);

    ASSERT_TRUE(target.m_undo.Undo());
    ASSERT_EQ(manager->GetNumOfSystems(), 24);
    const ChainSnapshot undone = Chains(manager);
    EXPECT_EQ(undone, FreshChains(manager)) << "after the undo";
    EXPECT_EQ(nvtest::SaveScoreBytes(target.m_score), before);

    ASSERT_TRUE(target.m_undo.Redo());
    const ChainSnapshot redone = Chains(manager);
    EXPECT_EQ(redone, FreshChains(manager)) << "after the redo";
    EXPECT_EQ(nvtest::SaveScoreBytes(target.m_score), after);
}

TEST(ClipboardTest, ThePasteDialogShowsAndWritesTheOptionsAsTheUserClicks) {
    nvtest::EnsureApplication();
    struct Case {
        const char* name;
        bool insert, replace, before;
        const char* click; // null: none
        bool ok;
        bool expectInsert, expectReplace, expectBefore;
        bool untickShow;
    };
    const Case cases[] = {
        {"merge shown, insert chosen", false, false, true, "radioButtonInsert", true, true, false, true, false},
        {"insert shown, replace chosen", true, false, true, "radioButtonReplace", true, false, true, true, false},
        {"after chosen, then cancelled", true, false, true, "radioButtonPasteAfter", false, true, false, false, true},
        {"merge chosen", false, true, false, "radioButtonMerge", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClipboard clipboard;
        clipboard.GetData().m_bInsert = c.insert;
        clipboard.GetData().m_bReplace = c.replace;
        clipboard.GetData().m_bBefore = c.before;
        CDialogPaste dialog(nullptr);
        dialog.m_pClipboard = &clipboard;
        bool sidesEnabled = false;
        bool insertChecked = false;
        bool replaceChecked = false;
        bool mergeChecked = false;
        bool showChecked = false;
        QString title;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            title = shown->windowTitle();
            insertChecked = shown->findChild<QRadioButton*>("radioButtonInsert")->isChecked();
            replaceChecked = shown->findChild<QRadioButton*>("radioButtonReplace")->isChecked();
            mergeChecked = shown->findChild<QRadioButton*>("radioButtonMerge")->isChecked();
            sidesEnabled = shown->findChild<QRadioButton*>("radioButtonPasteBefore")->isEnabled();
            showChecked = shown->findChild<QCheckBox*>("checkBoxShowBefore")->isChecked();
            if (c.click)
                shown->findChild<QRadioButton*>(c.click)->click();
            if (c.untickShow)
                shown->findChild<QCheckBox*>("checkBoxShowBefore")->click();
            shown->findChild<QDialogButtonBox*>("buttonBox")
                ->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        EXPECT_EQ(dialog.DoModal(), c.ok ? 1 : 2);
        EXPECT_EQ(title, "Paste options dialog");
        EXPECT_EQ(insertChecked, c.insert);
        EXPECT_EQ(replaceChecked, !c.insert && c.replace);
        EXPECT_EQ(mergeChecked, !c.insert && !c.replace);
        EXPECT_EQ(sidesEnabled, c.insert) << "before and after are offered with insert only";
        EXPECT_TRUE(showChecked);
        EXPECT_EQ(clipboard.GetData().m_bInsert, c.expectInsert);
        EXPECT_EQ(clipboard.GetData().m_bReplace, c.expectReplace);
        EXPECT_EQ(clipboard.GetData().m_bBefore, c.expectBefore);
        EXPECT_EQ(clipboard.GetShowDialog(), !c.untickShow) << "the check box counts even when cancelled";
    }
}

} // namespace clipboard_test
