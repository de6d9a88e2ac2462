// The arrow tool's click on a symbol: which opener its type tag reaches, the count of a multi-measure rest under
// its staff lines, and what the note dialog's answer changes in one undo step.
#include "Source/Mac/MacMFC/Settings/PMGenerator.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace score_context_properties_test {

using namespace nv;
using nvtest::Bytes;

// One row (or rows) of four bars of music, laid out, with a context whose operator records into the document's undo
// list, the arrow tool chosen and the dialogs answered by the double.
struct PropertiesDocument : nvtest::CAtomTestDocument {
    // The members, the dialogs double among them, are built before this body runs. The order
    // counts: the palettes are one shared instance and are reset first, the pages are arranged
    // before the context is made over the score, and CheckLayout comes after the zoom is set, so
    // that a test can ask for the current row at once.
    explicit PropertiesDocument(int rows = 1) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, rows, 4);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
        // The mask takes in the hidden-symbols bit beside the tool bits while the value names just
        // the arrow, so this both chooses the arrow and turns hidden-symbols mode off. A test that
        // wants the mode has to set its bit after the document is made.
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask | CEMFPalettes::kHiddenSymbols,
                                           CEMFPalettes::kArrow);
    }
    // The palettes outlive the document, so a mode switched on by one test would otherwise still
    // be on in the next. This body runs before the members go, while the context still exists.
    ~PropertiesDocument() override { CEMFPalettes::GetInstance()->Reset(); }

    // Undoes the last step: the score saves the bytes it saved before that step.
    void ExpectUndoGivesBack(const Bytes& before) {
        // A failed assertion leaves just this helper, and the calling test runs on after it.
        ASSERT_TRUE(m_undo.Undo());
        // The pages are arranged again before saving because the caller took its bytes from an
        // arranged score too, and the two are compared byte for byte.
        m_score.RearrangePages(nullptr);
        const Bytes undone = nvtest::SaveScoreBytes(m_score);
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
    }
    // A visible document setting that the test document does not make (and so does not write into the files the
    // other tests compare), for the test that needs it.
    void AddDocumentSetting_bool(unsigned id, bool value) {
        // CreateItem_bool makes its item in the property set the generator points at. It is turned
        // to the visible set for this one item and then to the hidden set, where later items are
        // expected to go.
        Generator().SetPM(m_pProperties.get());
        CreateItem_bool(id, kDefaultOnly, value);
        Generator().SetPM(m_pHiddenProperties.get());
    }

    // The view point over the middle of the first symbol rectangle of that type (or of that symbol) on the
    // current row.
    bool PointOver(unsigned tag, CPoint& point, CChunk*& chunk, const CChunk* only = nullptr) {
        // The layout is brought up to date first, since the row and its rectangles are read
        // straight afterwards. The search covers the current row alone. On failure it returns
        // false and leaves point and chunk as they were.
        context->CheckLayout();
        CENFStaff* row = context->GetCurrentStaff();
        // This list is a copy, so adding the barlines to it does not change the row. Barline
        // rectangles are kept in a list of their own and would not be found among the symbols,
        // which the barline test depends on. Both lists hold indices into the row's rectangle
        // pool.
        std::list<int> rects = row->GetSymbolRects();
        rects.insert(rects.end(), row->GetBarlineRects().begin(), row->GetBarlineRects().end());
        for (int index : rects) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            // An index may lead to no rectangle, or to one that belongs to no symbol, and both are
            // passed over. With only given, the tag must still match, but just that one symbol
            // counts, which picks a certain mark out of several of its type.
            if (!rect || !rect->GetChunk() || rect->GetChunk()->GetTag() != tag || (only && rect->GetChunk() != only))
                continue;
            CScoreDC& dc = context->GetDC();
            // The conversion from pitch to view position below depends on which staff the DC is
            // set to, so the row has to be set before it.
            dc.SetCurrentStaff(row);
            const CRect& r = rect->GetRect();
            // The two axes are in different units: left and right are distances from the row's
            // left edge, top and bottom are pitches. A rectangle from 10 to 30 on a row that
            // begins at 100 gives x = 100 + 20 = 120, while the middle pitch goes through the DC
            // to become y.
            point =
                CPoint(row->GetRect().left + (r.left + r.right) / 2, dc.GetScaledPosForPitchEx((r.top + r.bottom) / 2));
            chunk = rect->GetChunk();
            return true;
        }
        return false;
    }
    // The first count stems (with their events and notes) of bar b on the first row, as a selection.
    CSelection* SelectStems(int bar, int count) {
        // The document owns the selection and the caller gets a plain pointer. The next call
        // destroys the earlier selection, so each one has to be used up before another is asked
        // for.
        selection = std::make_unique<CSelection>();
        // Bars are counted from 0, and measure 0 of the bar is the one on the top row.
        CMeasure* measure = m_score.GetPart(0)->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0);
        int taken = 0;
        // Events whose first entry is not a stem, such as rests, are skipped and not counted. The
        // loop runs to the end of the bar, but nothing is added once count is reached. A bar with
        // fewer stems gives a smaller selection and no error.
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk))
                if (auto* stem = dynamic_cast<CStemChunk*>(ve->GetStem(0)); stem && taken < count) {
                    // The stem goes in together with its event and its notes, so that the
                    // selection holds the whole chord and not a part of it.
                    selection->AddChunk(stem);
                    selection->AddChunk(ve);
                    for (CNoteChunk* note : stem->GetNotes())
                        selection->AddChunk(note);
                    ++taken;
                }
        return selection.get();
    }
    // Opens the properties of the first symbol of the tag by a click of the arrow tool.
    CChunk* ClickOn(unsigned tag) {
        // A symbol that has just been inserted has no rectangle until the pages are arranged, so
        // this comes before the search. The result is null when the row shows no symbol of the
        // tag, and no click is made then.
        m_score.RearrangePages(nullptr);
        CPoint point;
        CChunk* chunk = nullptr;
        if (!PointOver(tag, point, chunk))
            return nullptr;
        Click(point);
        return chunk;
    }
    void Click(CPoint point) {
        // The move comes first because the context tracks the symbol under the pointer as its
        // highlighted rectangle, and the click then acts at that place. All three calls get the
        // same point, so the gesture is a click and not a drag.
        context->MouseMove(point, 0);
        context->LButtonClick(point, 0);
        context->LButtonUp(point);
    }

    // The context is given this view's address, so the view is declared before it and destroyed
    // after it. The score and the operator belong to the base class and outlive both.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
    // As a member, the double answers the dialogs for the document's whole life. Where a test
    // leaves result alone, the double answers OK. The tests set 2 for Cancel and 1 to go back to
    // OK.
    nvtest::CScoreDialogsDouble dialogs;
    std::unique_ptr<CSelection> selection;
};

// The table is looked up directly, without a document or a click. The answer tells whether the
// click ends with the dialog: with false, as for the expression and the guitar chord, the click
// goes on to what the arrow tool does next.
TEST(ScoreContextPropertiesTest, EachTypeTagReachesItsOpenerAndTheExpressionLetsTheClickGoOn) {
    const struct {
        unsigned tag;
        void (CScoreContext::*open)();
        bool answer;
    } routes[] = {
        {MakeTag("acc~"), &CScoreContext::AccelerandoProperties, true},
        {MakeTag("arpg"), &CScoreContext::ArpeggioProperties, true},
        {MakeTag("brln"), &CScoreContext::BarlineProperties, true},
        {MakeTag("cre~"), &CScoreContext::CrescendoProperties, true},
        {MakeTag("dyns"), &CScoreContext::DynaSymbolProperties, true},
        {MakeTag("dyn~"), &CScoreContext::HairpinProperties, true},
        {MakeTag("expr"), &CScoreContext::ExpressionProperties, false},
        {MakeTag("guch"), &CScoreContext::GuitarChordProperties, false},
        {MakeTag("kysg"), &CScoreContext::KeySignatureProperties, true},
        {MakeTag("note"), &CScoreContext::NoteProperties, true},
        {MakeTag("pchg"), &CScoreContext::MidiProperties, true},
        {MakeTag("rest"), &CScoreContext::NoteProperties, true},
        {MakeTag("slu~"), &CScoreContext::SlurProperties, true},
        {MakeTag("temk"), &CScoreContext::TempoMarkProperties, true},
        {MakeTag("temp"), &CScoreContext::TempoSymbolProperties, true},
        {MakeTag("tmsg"), &CScoreContext::TimeSignatureProperties, true},
        {MakeTag("tri~"), &CScoreContext::TrillProperties, true},
        {MakeTag("tup~"), &CScoreContext::TupletProperties, true},
    };
    for (const auto& r : routes) {
        const CScoreContext::CPropertiesRoute* route = CScoreContext::FindPropertiesRoute(r.tag);
        // This has to be an assertion that ends the test, since the route is dereferenced in the
        // lines after it. The tags are printed in hexadecimal because they are four characters
        // packed into one number.
        ASSERT_NE(route, nullptr) << std::hex << r.tag;
        EXPECT_TRUE(route->open == r.open) << std::hex << r.tag;
        EXPECT_EQ(route->answer, r.answer) << std::hex << r.tag;
    }
    // Symbols without properties of their own here: the stem belongs to its note, the clef has none.
    for (unsigned tag : {MakeTag("stem"), MakeTag("clef"), MakeTag("beam"), MakeTag("lyrc")})
        EXPECT_EQ(CScoreContext::FindPropertiesRoute(tag), nullptr) << std::hex << tag;
}

// The note is clicked in both modes to show that its route ends the click. If the click went on in
// hidden-symbols mode, it would hide the symbol as well.
TEST(ScoreContextPropertiesTest, TheArrowToolOpensTheNoteDialogOnceForANoteAndForARestWithoutItsStem) {
    for (const bool hiddenSymbols : {false, true}) {
        SCOPED_TRACE(hiddenSymbols ? "hidden-symbols mode" : "plain arrow");
        PropertiesDocument doc;
        // The flag is set after the document is made because the constructor clears it.
        if (hiddenSymbols)
            CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHiddenSymbols, CEMFPalettes::kHiddenSymbols);
        doc.dialogs.result = 2;
        CPoint point;
        CChunk* chunk = nullptr;
        ASSERT_TRUE(doc.PointOver(MakeTag("note"), point, chunk));
        auto* note = dynamic_cast<CNoteChunk*>(chunk);
        ASSERT_NE(note, nullptr);
        doc.Click(point);
        EXPECT_EQ(doc.dialogs.asked, 1) << "one dialog, and in hidden-symbols mode no hiding after it";
        // The dialog is given the stem twice, as the object that holds the duration and as the
        // stem itself. For a rest these part: the rest is the duration and there is no stem.
        EXPECT_EQ(doc.dialogs.givenNote.pDuration, note->GetStem());
        EXPECT_EQ(doc.dialogs.givenNote.pStem, note->GetStem());
        // The dialog counts durations from 0 and the score's enumeration from 1, so the two differ
        // by one. The answers in the tests below subtract one in the same way.
        EXPECT_EQ(doc.dialogs.givenNote.duration, static_cast<int>(note->GetStem()->GetDuration()) - 1);
        EXPECT_FALSE(note->GetStem()->IsHidden());
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << "Cancel makes no step";
    }
    PropertiesDocument doc;
    doc.dialogs.result = 2;
    CPoint point;
    CChunk* rest = nullptr;
    // What is skipped is the check of the rest. The checks of the note above have already run by
    // then, though the test as a whole is reported as skipped.
    if (!doc.PointOver(MakeTag("rest"), point, rest))
        GTEST_SKIP() << "the built music has no rest on its first row";
    doc.Click(point);
    ASSERT_EQ(doc.dialogs.asked, 1);
    EXPECT_EQ(doc.dialogs.givenNote.pDuration, rest);
    EXPECT_EQ(doc.dialogs.givenNote.pStem, nullptr);
    EXPECT_EQ(doc.dialogs.givenNote.pNote, nullptr);
}

// An empty bar has no symbol rectangle that could be hit, so the click is tested against the bar's
// own area. The test tries both edges of the range of pitches, one step inside and one step
// outside.
TEST(ScoreContextPropertiesTest, AMultiMeasureRestOpensFromOneStepBelowItsBottomLineToOneAboveItsTopLine) {
    PropertiesDocument doc;
    CSystem* bar = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(1);
    ASSERT_NE(bar, nullptr);
    CMeasure* measure = bar->GetMeasureRef(0);
    // An empty bar carrying the rest: nothing in it is a symbol of its own under the pointer.
    measure->RemoveChunksAndHideDirect(nullptr, false);
    // The count is set once the bar is empty and before the pages are arranged, so the layout that
    // the clicks are aimed at already includes the rest.
    bar->SetMultiRest(4);
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    CENFStaff* row = doc.context->GetCurrentStaff();
    // This is the middle of the bar in view coordinates: the row's left edge, plus the measure's
    // offset in the row, plus half the measure's width.
    const int x = row->GetRect().left + row->GetMeasureOffset(measure) + measure->GetCurrentWidth() / 2;
    CScoreDC& dc = doc.context->GetDC();
    dc.SetCurrentStaff(row);
    // A pitch here is the staff marker combined with a step number. The bottom line lies at the
    // measure's line offset, and each further line is two steps higher.
    const int bottom = staffpitch::kThisStaff | measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
    // The range that opens runs from bottom - 1 to bottom + 2 * lines - 1. With five lines the top
    // line is bottom + 8, so bottom + 9 still opens and bottom + 10 does not.
    const struct {
        int pitch;
        bool opens;
    } cases[] = {{bottom - 2, false},
                 {bottom - 1, true},
                 {bottom, true},
                 {bottom + 4, true},
                 {bottom + 2 * lines - 1, true},
                 {bottom + 2 * lines, false}};
    doc.dialogs.result = 2;
    for (const auto& c : cases) {
        // The double counts its dialogs over the whole test, so each case compares the count with
        // the one just before its click.
        const int before = doc.dialogs.asked;
        dc.SetCurrentStaff(row);
        const CPoint point(x, dc.GetScaledPosForPitch(c.pitch));
        doc.Click(point);
        // No symbol may be highlighted at the point. Otherwise the dialog could have been opened
        // through a symbol's route, and the case would say nothing about the bar itself.
        ASSERT_EQ(doc.context->GetHilightedRect() ? doc.context->GetHilightedRect()->GetChunk() : nullptr, nullptr)
            << std::hex << c.pitch;
        EXPECT_EQ(doc.dialogs.asked - before, c.opens ? 1 : 0) << std::hex << c.pitch;
    }
    EXPECT_EQ(doc.dialogs.givenCount, 4);
    // OK with a new count is one step "Properties".
    doc.dialogs.result = 1;
    doc.dialogs.answerCount = 7;
    // The click is four steps above the bottom line, a place that the cases above have shown to
    // open the dialog, so a failure here concerns the answer and not the aim.
    doc.Click(CPoint(x, dc.GetScaledPosForPitch(bottom + 4)));
    EXPECT_EQ(bar->GetMultiRest(), 7);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
    // Bars without a multi-measure rest open nothing.
    const int asked = doc.dialogs.asked;
    // The next bar is emptied in the same way but gets no count. It differs from the bar above in
    // that alone, which shows that the count, and not the emptiness, makes a bar open the dialog.
    CMeasure* plain = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(2)->GetMeasureRef(0);
    plain->RemoveChunksAndHideDirect(nullptr, false);
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    // The row is asked for again because the pages were arranged anew, and the DC is set to it
    // before the pitch is converted.
    row = doc.context->GetCurrentStaff();
    dc.SetCurrentStaff(row);
    doc.Click(CPoint(row->GetRect().left + row->GetMeasureOffset(plain) + plain->GetCurrentWidth() / 2,
                     dc.GetScaledPosForPitch(bottom + 4)));
    EXPECT_EQ(doc.dialogs.asked, asked);
}

// Several fields are changed in one answer, on the stem as well as on the note, to show that they
// all end up in the same undo step. The saved bytes then show that undo leaves nothing of them
// behind.
TEST(ScoreContextPropertiesTest, TheNoteDialogsAnswerIsOneStepThatUndoesToTheSavedBytes) {
    PropertiesDocument doc;
    CPoint point;
    CChunk* chunk = nullptr;
    ASSERT_TRUE(doc.PointOver(MakeTag("note"), point, chunk));
    auto* note = dynamic_cast<CNoteChunk*>(chunk);
    CStemChunk* stem = note->GetStem();
    ASSERT_NE(stem, nullptr);
    const ENF_DURATION oldDuration = stem->GetDuration();
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    // The function gets the values the dialog was opened with and changes them in place. Fields it
    // does not touch go back as they came.
    doc.dialogs.answerNote = [](CNoteDialogValues& v) {
        v.duration = ENF_DURATION_EIGHTH - 1;
        v.dots = 1;
        v.noteHead = 3;
        v.upAccid = 0x80;
        // A mark takes two fields: a flag that it is present and its value. The fermata's value is
        // stored whole, high bit included, as 0x80 | 40 = 168.
        v.hasMark[CNoteDialogValues::kFermata] = 1;
        v.markValue[CNoteDialogValues::kFermata] = 0x80 | 40;
    };
    doc.Click(point);
    EXPECT_EQ(stem->GetDuration(), ENF_DURATION_EIGHTH);
    EXPECT_EQ(stem->GetDots(), 1);
    EXPECT_EQ(note->GetNotehead(), 3);
    // The cast makes the comparison independent of the sign: a signed byte holding 0x80 would read
    // as -128 and not equal 128.
    EXPECT_EQ(static_cast<unsigned char>(stem->GetArticulation().Get(CStemArticulation::kOrnamentAbove)), 0x80);
    EXPECT_EQ(stem->GetFermataValue(), 0x80 | 40);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    // The stem is read through the pointer taken before the click, so undo has to restore this
    // very object and not put a new one in its place.
    EXPECT_EQ(stem->GetDuration(), oldDuration);
    const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);

    // A value or dot count no list row shows (what a dialog without a chosen row hands back) keeps the symbol's.
    doc.dialogs.answerNote = [](CNoteDialogValues& v) {
        v.duration = -1;
        v.dots = 9;
    };
    // The old point still fits because undo and the new arrangement have brought the first layout
    // back. The stem had no dots before, so a refused count of 9 leaves 0.
    doc.Click(point);
    EXPECT_EQ(stem->GetDuration(), oldDuration);
    EXPECT_EQ(stem->GetDots(), 0);
}

// Visible and hidden settings are separate sets that share numbers: 1047 is present in both here,
// with 85 in one and 100 in the other. Both copies are checked, so that a write to the wrong set
// would show.
TEST(ScoreContextPropertiesTest, StoredDefaultsAreWrittenOnlyForKindsThatHaveASettingOfTheirOwn) {
    // The settings as the application registers them: the volumes visible, the tempo lines' and marks' hidden.
    nvtest::HiddenSettingsScope settings({{1047, 100}, {1048, 150}, {1052, 50}, {1053, 30}, {1054, 60}, {1067, 0}});
    settings.Owner().InitializeProperties(false);
    // The volume of a dynamic kind is kept at 1031 + kind, so kind 3 uses 1034. Kind 16 would come
    // to 1047 and kind -1 to 1030, neither of which is a setting for a volume.
    for (unsigned id = 1031; id <= 1048; ++id)
        settings.Owner().CreateItem_int(id, false, 85);
    // Kinds without a setting read the fixed defaults and are never written, so they cannot reach the
    // accelerando's or the ritenuto's settings beside them.
    CScoreContext::SetProfileDynaVal(16, 99);
    CScoreContext::SetProfileDynaVal(-1, 99);
    EXPECT_EQ(CScoreContext::GetProfileDynaVal(16), 85);
    EXPECT_EQ(settings.Owner().GetPropertyValue_int(1047), 85);
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1047), 100);
    CScoreContext::SetProfileDynaVal(3, 77);
    EXPECT_EQ(CScoreContext::GetProfileDynaVal(3), 77);
    // The fixed tempo of kinds 1 to 8 is 30 times the kind, as 1 gives 30 and 8 gives 240. Kinds 0
    // and 10 give 120, and kind 9 gives 0.
    const struct { int kind, factory; } tempi[] = {{0, 120}, {1, 30}, {8, 240}, {9, 0}, {10, 120}};
    for (const auto& t : tempi)
        EXPECT_EQ(CScoreContext::GetDefaultTempoVal(t.kind), t.factory) << t.kind;
    // Kind 2 has its tempo at 1054, so counting back from there, kind 0 would land on 1052, the
    // ritenuto's end. The write has to be dropped, and reading the kind gives its fixed 120.
    CScoreContext::SetProfileTempoVal(0, 61);
    CScoreContext::SetProfileTempoVal(10, 61);
    EXPECT_EQ(CScoreContext::GetProfileTempoVal(0), 120);
    EXPECT_EQ(CScoreContext::GetProfileTempoVal(10), 120);
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1052), 50) << "the ritenuto's end stays";
    CScoreContext::SetProfileTempoVal(2, 66);
    // Kind 9 has a fixed tempo of 0 and yet a setting of its own, so unlike kinds 0 and 10 it
    // reads back what was written.
    CScoreContext::SetProfileTempoVal(9, 70);
    EXPECT_EQ(CScoreContext::GetProfileTempoVal(2), 66);
    EXPECT_EQ(CScoreContext::GetProfileTempoVal(9), 70);
}

// A mark from the built music stands for the kinds with a setting, and a mark of kind 16 for those
// without. In both cases the mark itself has to change; they differ only in whether the volume is
// also kept as a default.
TEST(ScoreContextPropertiesTest, ADynamicMarksOkIsOneStepAndKeepsTheVolumeOnlyForKindsWithASetting) {
    const struct {
        const char* name;
        int kind;
        bool stored;
    } cases[] = {{"a defined mark", -1, true}, {"kind 16 would reach the accelerando's setting", 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesDocument doc;
        nvtest::HiddenSettingsScope settings({{1047, 100}});
        settings.Owner().InitializeProperties(false);
        for (unsigned id = 1031; id <= 1048; ++id)
            settings.Owner().CreateItem_int(id, false, 85);
        CPoint point;
        CChunk* chunk = nullptr;
        ASSERT_TRUE(doc.PointOver(CDynaSymbolChunk::kTag, point, chunk));
        auto* mark = dynamic_cast<CDynaSymbolChunk*>(chunk);
        ASSERT_NE(mark, nullptr);
        if (c.kind >= 0) {
            // A mark of a kind from beyond the table, at the start of the next bar.
            CMeasure* next = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
            // Making the mark is a step of its own, closed before the undo list is measured and
            // the bytes are saved, so the checks below concern the dialog's step alone.
            doc.m_operator.BeginOperation(44164);
            mark = CDynaSymbolChunk::Create(&doc.m_operator, next, c.kind, 0);
            doc.m_operator.FinishOperation();
            ASSERT_NE(mark, nullptr);
            doc.m_score.RearrangePages(nullptr);
            // The mark is asked for by its pointer, since the row has at least one other dynamic
            // mark, and the search would otherwise stop at the first.
            ASSERT_TRUE(doc.PointOver(CDynaSymbolChunk::kTag, point, chunk, mark));
        }
        // The kind is read from the mark because the -1 in the table only means that the built
        // mark is to be used as it is.
        const int kind = mark->GetKind();
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
            // For this dialog the end value is the volume. Apply to all is switched off so that
            // just this mark changes, and apply to lib is switched on so that the volume should
            // also become the kind's default.
            v.end = 101;
            v.applyToAll = 0;
            v.applyToLib = 1;
            v.uncommonName = "molto";
        };
        doc.Click(point);
        ASSERT_EQ(doc.dialogs.asked, 1);
        EXPECT_TRUE(doc.dialogs.givenTwoValue.hideStart);
        EXPECT_EQ(doc.dialogs.givenTwoValue.maximum, 127);
        EXPECT_EQ(doc.dialogs.givenTwoValue.applyToAll, 1) << "all marks of the kind by default";
        EXPECT_EQ(mark->GetVolume(), 101);
        EXPECT_EQ(mark->GetText(), "molto");
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1) << "the name and the volume are one step";
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44109u);
        if (c.stored) {
            EXPECT_EQ(settings.Owner().GetPropertyValue_int(1031 + static_cast<unsigned>(kind)), 101);
        } else {
            // Both settings numbered 1047 must keep their values, the visible 85 and the hidden
            // 100, although the dialog asked for the default to be stored.
            EXPECT_EQ(settings.Owner().GetPropertyValue_int(1047), 85);
            EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1047), 100);
        }
        doc.ExpectUndoGivesBack(before);
    }
}

// The partner is made in both cases, before the setting is chosen. So the setting is tested for
// what it does to a later change and not for whether a partner is made.
TEST(ScoreContextPropertiesTest, ADynamicMarkOnAGrandStaffTakesItsPartnerAlongInOneStepUnlessKeptToOneStaff) {
    const struct {
        const char* name;
        bool keptToOneStaff;
    } cases[] = {{"the partner follows", false}, {"dynamics kept to one staff", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesDocument doc(2);
        const std::vector<CStaff*>& rows = doc.m_score.GetPart(0)->GetSystemManager()->GetStaffs();
        ASSERT_EQ(rows.size(), 2u);
        // The two rows become a grand staff by flags on each: both carry the group flag, the upper
        // one also the first flag and the lower one the last. They are set directly, with no undo
        // step, and the pages are arranged afterwards.
        rows[0]->SetBracketingDirect(bracketing::kGrandStaffGroup | bracketing::kGrandStaffFirst);
        rows[1]->SetBracketingDirect(bracketing::kGrandStaffGroup | bracketing::kGrandStaffLast);
        doc.m_score.RearrangePages(nullptr);
        doc.context->CheckLayout();
        CENFStaff* row = doc.context->GetCurrentStaff();
        // The mark must be inserted from the upper row, so the test makes sure that this is the
        // current one before it works out the place.
        ASSERT_EQ(row->GetStaff(), rows[0]);
        CMeasure* measure = row->GetMeasure(1);
        // The place lies past the measure's begin zone and a third of the way into the rest. With
        // a begin zone of 30 and an inside width of 90, it is 30 + 30 = 60 from the measure's left
        // edge.
        const int x = row->GetRect().left + row->GetMeasureOffset(measure) + measure->GetCurrentBeginZoneWidth() +
                      measure->GetCurrentInsideWidth() / 3;
        // Between the two staves: the lower one gets a hidden partner of the mark.
        auto* mark =
            dynamic_cast<CDynaSymbolChunk*>(doc.context->InsertSimpleSymbol(16511, x, 0x87FFA00, false, nullptr));
        ASSERT_NE(mark, nullptr);
        CDynaSymbolChunk* partner = CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(mark);
        ASSERT_NE(partner, nullptr);
        const int partnerVolume = partner->GetVolume();
        // Keeping dynamics to one staff is chosen after the partner was made.
        doc.AddDocumentSetting_bool(CScoreContext::kNoGrandStaffDynamicsSetting, false);
        // The item has to be made before its value can be set, as the test document does not have
        // it. The value is then read back, so that a setting that did not take cannot pass for the
        // case where the partner follows.
        doc.SetPropertyValue_bool(CScoreContext::kNoGrandStaffDynamicsSetting, c.keptToOneStaff);
        ASSERT_EQ(doc.GetPropertyValue_bool(CScoreContext::kNoGrandStaffDynamicsSetting), c.keptToOneStaff);
        doc.m_score.RearrangePages(nullptr);
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
            v.end = 101;
            // With apply to all left on, the partner could change merely as one more mark of the
            // same kind. Switched off, a change of the partner can come only from its tie to the
            // clicked mark.
            v.applyToAll = 0;
        };
        CPoint point;
        CChunk* chunk = nullptr;
        ASSERT_TRUE(doc.PointOver(CDynaSymbolChunk::kTag, point, chunk, mark));
        doc.Click(point);
        ASSERT_EQ(doc.dialogs.asked, 1);
        EXPECT_EQ(mark->GetVolume(), 101);
        // When the partner follows, it takes the same 101. When dynamics are kept to one staff, it
        // keeps the volume read before the click.
        EXPECT_EQ(partner->GetVolume(), c.keptToOneStaff ? partnerVolume : 101);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44109u);
        doc.ExpectUndoGivesBack(before);
    }
}

TEST(ScoreContextPropertiesTest, ATupletOpensWithItsNumbersAndStoresCountsOfZeroAsOne) {
    PropertiesDocument doc;
    auto* tuplet =
        dynamic_cast<CTupletChunkData*>(doc.context->InsertRythmicGroup(doc.SelectStems(1, 3), 16499, 0, 0, false));
    ASSERT_NE(tuplet, nullptr);
    // The numbers are set directly after the insertion: 3 as the actual count, 2 as the normal
    // one, and a text with just the first. The undo list is measured after this, so only the
    // dialog's step is counted.
    tuplet->SetData(3, 2, "3");
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.dialogs.answerTuplet = [](CTupletDialogValues& v) {
        v.division = 0;
        v.value = 0;
        v.hideSymbol = 1;
    };
    ASSERT_NE(doc.ClickOn(CTupletChunk::kTag), nullptr);
    ASSERT_EQ(doc.dialogs.asked, 1);
    EXPECT_EQ(doc.dialogs.givenTuplet.division, 3);
    EXPECT_EQ(doc.dialogs.givenTuplet.value, 2);
    EXPECT_EQ(doc.dialogs.givenTuplet.hideValue, 1) << "the text \"3\" shows no value";
    // Both zeros come back as 1, so neither count of the tuplet can become 0. The text is built
    // anew from the stored count and not from the typed 0. It shows one number because the answer
    // leaves hideValue as it was given.
    EXPECT_EQ(tuplet->GetActual(), 1);
    EXPECT_EQ(tuplet->GetNormal(), 1);
    EXPECT_EQ(tuplet->GetText(), "1");
    EXPECT_TRUE(tuplet->IsHidden());
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
}

TEST(ScoreContextPropertiesTest, TrillsAndArpeggiosTakeTheirDialogsValues) {
    PropertiesDocument doc;
    auto* trill = dynamic_cast<CTrillChunkData*>(doc.context->InsertTrill(doc.SelectStems(1, 2), false));
    ASSERT_NE(trill, nullptr);
    // The value is 0x40 | 12 = 76, a level of 12 with a bit above the low six set. Without that
    // bit the test could not tell the masked level from the whole value. No operator is passed, so
    // this adds no undo step.
    trill->ChangeValue(nullptr, 0x40 | 12);
    doc.dialogs.answerLevel = 5;
    int steps = doc.m_undo.GetUndoStackLength();
    ASSERT_NE(doc.ClickOn(CTrillChunk::kTag), nullptr);
    EXPECT_EQ(doc.dialogs.givenLevel, 12) << "the level is the stored value's low six bits";
    // The new value reads 5 and not 0x40 | 5 = 69: the bit above the level is not carried over
    // from the old value.
    EXPECT_EQ(trill->GetValue(), 5);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44107u);

    doc.context->InsertArpeggio(doc.SelectStems(2, 1), false);
    // The steps of ClickOn are taken one by one here, because the arpeggio has to be found and
    // given its duration of 50 before the dialog opens.
    doc.m_score.RearrangePages(nullptr);
    CPoint point;
    CChunk* chunk = nullptr;
    ASSERT_TRUE(doc.PointOver(CArpeggioChunk::kTag, point, chunk));
    auto* arpeggio = dynamic_cast<CArpeggioChunk*>(chunk);
    arpeggio->SetDurationPropertyDirect(50);
    doc.dialogs.answerArpeggio = 64;
    // The count is taken anew, since the trill's step and the arpeggio's insertion have been added
    // meanwhile.
    steps = doc.m_undo.GetUndoStackLength();
    doc.Click(point);
    EXPECT_EQ(doc.dialogs.givenArpeggio, 50);
    EXPECT_EQ(arpeggio->GetDurationProperty(), 64);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44163u);
}

// The dialog is answered with OK and its values unchanged in the loop, so whatever differs
// afterwards comes from turning the properties into list rows and back.
TEST(ScoreContextPropertiesTest, ABarlineOffersTheRepeatCountOnlyWhereARepeatStartsAndKeepsItOtherwise) {
    const struct {
        BarlineType type;
        int canRepeat;
    } cases[] = {{btRepeatEnd, 0}, {btRepeatStart, 1}, {btRepeatEndStart, 1}, {btSingle, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PropertiesDocument doc;
        CBarlineChunk* barline = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetEndBarline();
        ASSERT_NE(barline, nullptr);
        // The properties are set directly and record nothing. The repeat count is 3 even for types
        // that do not offer it, so that its loss on OK would be seen.
        barline->SetPropertyDirect(bpType, c.type);
        barline->SetPropertyDirect(bpRepeatCount, 3);
        barline->SetPropertyDirect(bpBreak, 7);
        doc.m_score.RearrangePages(nullptr);
        CPoint point;
        CChunk* chunk = nullptr;
        // The row shows a barline for other bars too, so the one that was prepared is asked for by
        // its pointer.
        ASSERT_TRUE(doc.PointOver(CBarlineChunk::kTag, point, chunk, barline));
        doc.Click(point);
        ASSERT_EQ(doc.dialogs.asked, 1);
        EXPECT_EQ(doc.dialogs.givenBarline.canRepeat, c.canRepeat);
        // The count travels as a list row, and 3 is row 1. It is handed over in every case,
        // including those where canRepeat is 0.
        EXPECT_EQ(doc.dialogs.givenBarline.repeatIndex, 1);
        EXPECT_EQ(doc.dialogs.givenBarline.pageLayout, 0) << "a break kind the list has no row for";
        // The count survives OK, but the break does not: kind 7 has no row, the dialog opens on
        // row 0, and OK stores that 0.
        EXPECT_EQ(barline->GetProperty(bpRepeatCount), 3);
        EXPECT_EQ(barline->GetProperty(bpBreak), 0);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44164u);
    }
    // Endings 1 and 3 go in and come back as the dialog leaves them, one step.
    PropertiesDocument doc;
    CBarlineChunk* barline = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetEndBarline();
    // Each bit stands for an ending, the lowest for the first: 0b101 is endings 1 and 3. The
    // answer 0b10 is ending 2 alone and replaces the old mask instead of being added to it.
    barline->SetAltRepeatNumDirect(0b101);
    doc.dialogs.answerEndings = 0b10;
    // The endings have an entry of their own in the context and are not reached through the click
    // on the barline, so it is called directly.
    doc.context->InsertBarlineAltRepeat(barline);
    EXPECT_EQ(doc.dialogs.givenEndings, 0b101u);
    EXPECT_EQ(barline->GetAltRepeatMask(), 0b10u);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44122u);
    doc.dialogs.result = 2;
    doc.context->InsertBarlineAltRepeat(barline);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1) << "Cancel";
}

// Insertion and change go through different ways in, a call with a place on the row and a click on
// the symbol, and they end in steps of different names, 44189 and 44190.
TEST(ScoreContextPropertiesTest, AnExpressionIsInsertedAtTheRowsPlaceAndChangedFromTheArrowTool) {
    PropertiesDocument doc;
    CMeasure* first = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CENFStaff* row = doc.context->GetCurrentStaff();
    const int x = row->GetRect().left + row->GetMeasureOffset(first) + first->GetCurrentWidth() / 2;
    // Cancel, an empty text and a place outside every measure leave the score alone.
    doc.dialogs.result = 2;
    // Three attempts follow that must not leave a step: a cancelled dialog, an empty text, and a
    // place 10 to the left of the row. The undo list is checked once after all three.
    doc.context->InsertExpression(x, 0, nullptr);
    doc.dialogs.result = 1;
    doc.dialogs.answerText = "";
    doc.context->InsertExpression(x, 0, nullptr);
    doc.dialogs.answerText = "dolce";
    doc.context->InsertExpression(row->GetRect().left - 10, 0, nullptr);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    // This is the same place as in the first attempts, now with a text and OK, so those failed
    // because of the answer and not because of the place.
    doc.context->InsertExpression(x, 0, nullptr);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44189u);
    auto* expression = dynamic_cast<CExpressionChunk*>(first->GetFirstChunk(CExpressionChunk::kTag));
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->GetText(), "dolce");
    // The arrow tool's route hands the expression's text over and lets the click go on.
    doc.dialogs.answerText = "Dolce";
    // The expression is a single object throughout: the click finds the one that was inserted, and
    // its text is changed in place.
    ASSERT_EQ(doc.ClickOn(CExpressionChunk::kTag), expression);
    EXPECT_EQ(doc.dialogs.givenText, "dolce");
    EXPECT_EQ(expression->GetText(), "Dolce");
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 2);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44190u);
}

TEST(ScoreContextPropertiesTest, AGuitarChordClickedWithTheArrowToolIsChangedOverACopyOfItsOwnRecord) {
    const struct {
        const char* name;
        bool hiddenSymbols;
    } cases[] = {{"plain arrow: the chord stays shown", false}, {"hidden-symbols mode: the chord is hidden", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesDocument doc;
        CMeasure* first = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        CENFStaff* row = doc.context->GetCurrentStaff();
        // This record serves twice, as the answer when the chord is inserted and later as what the
        // dialog must be given when the chord is clicked.
        CGuitarChunkData old;
        old.root = 1;
        std::strcpy(old.kind, "maj");
        old.diagramSize = CGuitarChunkData::kDefaultDiagramSize;
        old.shapes[0] = 0x11;
        doc.dialogs.answerChord = old;
        doc.dialogs.answerChordDisplayMode = 1;
        // Inserting a chord asks the same dialog, so its answers are prepared before this call.
        doc.context->InsertGuitarChord(row->GetRect().left + row->GetMeasureOffset(first) + 20, 0, false);
        auto* chord = dynamic_cast<CGuitarChordChunk*>(first->GetFirstChunk(CGuitarChordChunk::kTag));
        ASSERT_NE(chord, nullptr);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        // The mode is switched on after the insertion, so that it affects the clicks alone and the
        // chord starts out shown in both cases.
        if (c.hiddenSymbols)
            CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHiddenSymbols, CEMFPalettes::kHiddenSymbols);

        // Cancel: asked once, over the chord's own record, and nothing changes.
        doc.dialogs.guitarChordAsked = 0;
        // In hidden-symbols mode, too, Cancel must leave the list at one step: the chord is not
        // hidden when the dialog was cancelled.
        doc.dialogs.guitarChordResult = 2;
        ASSERT_EQ(doc.ClickOn(CGuitarChordChunk::kTag), chord);
        EXPECT_EQ(doc.dialogs.guitarChordAsked, 1);
        EXPECT_FALSE(doc.dialogs.givenFromLast) << "the chord's own record, not the dialog's last chord";
        EXPECT_EQ(doc.dialogs.givenChord, old);
        EXPECT_EQ(doc.dialogs.givenChordSettings, chord->GetDocProperties());
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);

        // OK: one step "Insert guitar chord" with the dialog's record and display mode; undo gives the file back.
        CGuitarChunkData amin = old;
        amin.root = 6;
        std::strcpy(amin.kind, "min");
        amin.shapes[1] = 0x22;
        doc.dialogs.answerChord = amin;
        doc.dialogs.answerChordDisplayMode = 2;
        doc.dialogs.guitarChordResult = 1;
        ASSERT_EQ(doc.ClickOn(CGuitarChordChunk::kTag), chord);
        EXPECT_EQ(doc.dialogs.guitarChordAsked, 2) << "one dialog a click";
        EXPECT_EQ(chord->GetData(), amin);
        EXPECT_EQ(chord->GetDisplayMode(), 2);
        // The chord's route lets the click go on, so in hidden-symbols mode the click also hides
        // the chord after the change. With the plain arrow it stays shown.
        EXPECT_EQ(chord->IsHidden(), c.hiddenSymbols);
        // The change and, where it happens, the hiding share one step: the insertion is the first
        // and this is the second, so a single undo brings back the record and shows the chord
        // again.
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 2);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44066u);
        ASSERT_TRUE(doc.m_undo.Undo());
        doc.m_score.RearrangePages(nullptr);
        EXPECT_EQ(chord->GetData(), old);
        EXPECT_FALSE(chord->IsHidden());
        const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
    }
}

// The change-all forwarders: each changes every symbol of its kind (and subtype) and leaves the others, in one
// undo step of the score's operation that undoes to the saved bytes; a subtype it does not take makes no step.
TEST(ScoreContextPropertiesTest, EachChangeAllForwarderChangesEverySymbolOfItsKindInOneStep) {
    using Reader = std::function<int()>;
    // The symbols are kept as functions that read one number from each, so that slurs, trills and
    // marks can be compared by the same loop. A symbol that could not be made reads as -1, which
    // the check before the change catches.
    struct Made {
        std::vector<Reader> targets;
        std::vector<Reader> others;
    };
    auto slurs = [](PropertiesDocument& d) {
        Made m;
        for (int bar : {1, 2}) {
            // The bars are far enough apart that no two slurs share a stem. There are no others
            // here, as slurs have no subtype that could be left out.
            auto* slur = dynamic_cast<CSlurChunkData*>(d.context->InsertSlur(d.SelectStems(bar, 3), false));
            m.targets.push_back([slur] { return slur ? slur->GetExtendDurationValue() : -1; });
        }
        return m;
    };
    // Crescendo words or hairpins (hairpin) of subtype wanted in bars 1 and 2, of the other subtype in bar 3 and
    // of the other symbol in bar 0.
    auto dynamics = [](bool hairpin, bool crescendo) {
        // The result is a function that builds the symbols later, on the document of its case. The
        // inner helper holds the document by reference and is used only during that call; the
        // reader that is handed out keeps just the symbol's pointer.
        return [hairpin, crescendo](PropertiesDocument& d) {
            auto insert = [&d](bool pin, bool up, int bar) {
                CSelection* sel = d.SelectStems(bar, 3);
                // Both the symbol and the direction are chosen by the command: 16504 and 16505 are
                // hairpins, 16506 and 16507 are words, with the crescendo first in each pair.
                CLongChunkData* data = pin ? d.context->InsertDynamicHarpin(sel, up ? 16504 : 16505, false)
                                           : d.context->InsertDynamic(sel, up ? 16506 : 16507, false);
                auto* relative = dynamic_cast<CRelativeDynamicChunkData*>(data);
                return Reader([relative] { return relative ? relative->GetBeginPermill() : -1; });
            };
            Made m;
            m.targets = {insert(hairpin, crescendo, 1), insert(hairpin, crescendo, 2)};
            // Each of the two differs from the targets in one respect, the first in its direction
            // and the second in its kind of symbol. A forwarder that ignored either would change
            // one of them.
            m.others = {insert(hairpin, !crescendo, 3), insert(!hairpin, crescendo, 0)};
            return m;
        };
    };
    auto trills = [](PropertiesDocument& d) {
        Made m;
        for (int bar : {1, 2}) {
            auto* trill = dynamic_cast<CTrillChunkData*>(d.context->InsertTrill(d.SelectStems(bar, 2), false));
            m.targets.push_back([trill] { return trill ? trill->GetValue() : -1; });
        }
        return m;
    };
    auto tempoLines = [](PropertiesDocument& d) {
        auto insert = [&d](int command, int bar) {
            auto* data =
                dynamic_cast<CAccelerandoChunkData*>(d.context->InsertTempo(d.SelectStems(bar, 2), command, false));
            return Reader([data] { return data ? data->GetBeginValue() : -1; });
        };
        Made m;
        m.targets = {insert(16527, 1), insert(16527, 2)};
        // The other line is of a different subtype but the same type of symbol, so only the
        // subtype can keep it from being changed.
        m.others = {insert(16552, 3)};
        return m;
    };
    // Measure symbols of kind wanted in bars 1 and 2, of kind other in bar 3.
    auto marks = [](bool tempo, int wanted, int other) {
        return [tempo, wanted, other](PropertiesDocument& d) {
            auto insert = [&d, tempo](int kind, int bar) {
                CMeasure* measure = d.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0);
                // Each mark is made in an operation of its own. These steps lie below the count
                // taken before the change and do not disturb it.
                d.m_operator.BeginOperation(44164);
                Reader read;
                if (tempo) {
                    CTempoSymbolChunk* mark =
                        CTempoSymbolChunk::Create(&d.m_operator, measure, kind, 0, d.m_operator.GetNewID());
                    read = [mark] { return mark ? mark->GetValue() : -1; };
                } else {
                    CDynaSymbolChunk* mark = CDynaSymbolChunk::Create(&d.m_operator, measure, kind, 0);
                    read = [mark] { return mark ? mark->GetVolume() : -1; };
                }
                d.m_operator.FinishOperation();
                return read;
            };
            Made m;
            m.targets = {insert(wanted, 1), insert(wanted, 2)};
            m.others = {insert(other, 3)};
            return m;
        };
    };
    // A stepName of 0 marks the cases where the subtype belongs to another family, as a tempo
    // line's does for crescendo words. The value is not looked at in those.
    const struct {
        const char* name;
        std::function<Made(PropertiesDocument&)> make;
        std::function<void(CScoreContext&)> change;
        int value;         // what every target reads afterwards
        unsigned stepName; // 0: no step, nothing changes
    } cases[] = {
        {"slurs", slurs, [](CScoreContext& c) { c.ChangeAllSlursProp(40, true); }, 40, 44105},
        {"crescendo words", dynamics(false, true),
         [](CScoreContext& c) { c.ChangeAllCrescendosProp(500, 1500, lcsCrescendo); }, 500, 44104},
        {"decrescendo hairpins", dynamics(true, false),
         [](CScoreContext& c) { c.ChangeAllHarpinsProp(1250, 400, lcsDecrescendo); }, 1250, 44104},
        {"crescendo words of a tempo line's subtype", dynamics(false, true),
         [](CScoreContext& c) { c.ChangeAllCrescendosProp(500, 1500, lcsAccelerando); }, 0, 0},
        {"hairpins of no subtype", dynamics(true, true),
         [](CScoreContext& c) { c.ChangeAllHarpinsProp(500, 1500, lcsNone); }, 0, 0},
        {"dynamic marks of a kind", marks(false, 3, 5),
         [](CScoreContext& c) { c.ChangeAllDynamicSymbolsVolumes(101, 3); }, 101, 44109},
        {"trills", trills, [](CScoreContext& c) { c.ChangeAllTrillsProp(7); }, 7, 44107},
        {"accelerandos", tempoLines, [](CScoreContext& c) { c.ChangeAllAccelDescelValues(110, 180, lcsAccelerando); },
         110, 44108},
        {"tempo lines of a hairpin's subtype", tempoLines,
         [](CScoreContext& c) { c.ChangeAllAccelDescelValues(110, 180, lcsCrescendo); }, 0, 0},
        {"tempo marks of a kind", marks(true, 2, 4), [](CScoreContext& c) { c.ChangeAllTempos(77, 2); }, 77, 44111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesDocument doc;
        const Made made = c.make(doc);
        // The pages are arranged once all symbols are made, and the bytes are saved after that,
        // because the undo check compares them with an arranged score.
        doc.m_score.RearrangePages(nullptr);
        std::vector<int> targetsBefore, othersBefore;
        for (const Reader& read : made.targets) {
            ASSERT_GE(read(), 0) << "the symbol was made";
            targetsBefore.push_back(read());
        }
        for (const Reader& read : made.others)
            othersBefore.push_back(read());
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        c.change(*doc.context);
        // The others are compared before the cases part, so they must stay the same whether or not
        // the change makes a step.
        for (std::size_t i = 0; i < made.others.size(); ++i)
            EXPECT_EQ(made.others[i](), othersBefore[i]) << "another kind or subtype stays, " << i;
        if (c.stepName == 0) {
            for (std::size_t i = 0; i < made.targets.size(); ++i)
                EXPECT_EQ(made.targets[i](), targetsBefore[i]) << i;
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
            continue;
        }
        for (const Reader& read : made.targets)
            EXPECT_EQ(read(), c.value);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), c.stepName);
        doc.ExpectUndoGivesBack(before);
    }
}

TEST(ScoreContextPropertiesTest, ATempoMarkWithoutItsOwnTempoOpensOnTheScoresAndBackToDefaultStoresNone) {
    const struct {
        const char* name;
        int stored;
    } cases[] = {{"a mark playing the score's tempo", 0}, {"a mark of its own tempo", 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesDocument doc;
        nvtest::HiddenSettingsScope settings({{1054, 70}});
        CMeasure* measure = doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        doc.m_operator.BeginOperation(44164);
        CTempoSymbolChunk* mark = CTempoSymbolChunk::Create(&doc.m_operator, measure, 2, 0, doc.m_operator.GetNewID());
        doc.m_operator.FinishOperation();
        ASSERT_NE(mark, nullptr);
        // The value is set outside any operation and before the list is measured, so it makes no
        // step. A stored 0 means that the mark has no tempo of its own and plays the score's.
        mark->SetValue(c.stored);
        const int steps = doc.m_undo.GetUndoStackLength();
        // The answer gives 150 and also checks the none box. The box wins: the mark ends up with 0
        // and the 150 is dropped.
        doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
            v.end = 150;
            v.none = 1;
            v.applyToAll = 0;
        };
        ASSERT_EQ(doc.ClickOn(CTempoSymbolChunk::kTag), mark);
        ASSERT_EQ(doc.dialogs.asked, 1);
        const CTwoValueDialogValues& given = doc.dialogs.givenTwoValue;
        EXPECT_EQ(given.end, c.stored != 0 ? c.stored : GetDefaultTempoBPM(&doc.m_score));
        EXPECT_EQ(given.none, c.stored == 0 ? 1 : 0) << "\"Back to default\" checked for the score's tempo";
        EXPECT_EQ(given.defaultEnd, 70) << "the kind's stored tempo";
        // The two defaults are told apart by their values: 70 is what the setting 1054 holds for
        // kind 2, and 60 is the fixed 2 x 30.
        EXPECT_EQ(given.factoryEnd, 60) << "kind x 30";
        EXPECT_EQ(mark->GetValue(), 0) << "back to default stores no tempo of its own";
        // A mark that already had 0 gets 0 again, so for it the test makes no claim about the undo
        // list.
        if (c.stored != 0) {
            ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
            EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44111u);
        }
    }
}

// Each command makes a line of another subtype with a pair of settings of its own. Every setting
// starts at 1, which is none of the factory values, so a value that was not reset would show.
TEST(ScoreContextPropertiesTest, ResettingTheTempoLinesDefaultsStoresEachSubtypesFactoryValues) {
    const struct {
        int command;
        unsigned startSetting, endSetting;
        int factoryStart, factoryEnd;
    } cases[] = {{16526, 1051, 1052, 100, 50}, {16527, 1047, 1048, 100, 150}, {16552, 1049, 1050, 100, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PropertiesDocument doc;
        nvtest::HiddenSettingsScope settings({{1047, 1}, {1048, 1}, {1049, 1}, {1050, 1}, {1051, 1}, {1052, 1}});
        auto* line =
            dynamic_cast<CAccelerandoChunkData*>(doc.context->InsertTempo(doc.SelectStems(1, 2), c.command, false));
        ASSERT_NE(line, nullptr);
        doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
            // Reset is given with apply to lib off, so the factory values reach the settings
            // through the reset alone and not as the dialog's kept values.
            v.defaultsReset = true;
            v.applyToLib = 0;
        };
        ASSERT_NE(doc.ClickOn(CAccelerandoChunk::kTag), nullptr);
        ASSERT_EQ(doc.dialogs.asked, 1);
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(c.startSetting), c.factoryStart);
        EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(c.endSetting), c.factoryEnd);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44108u);
    }
}

TEST(ScoreContextPropertiesTest, ASlursExtensionAndItsDefaultWithTheNoneBit) {
    PropertiesDocument doc;
    nvtest::HiddenSettingsScope settings({{1027, 25}});
    auto* slur = dynamic_cast<CSlurChunkData*>(doc.context->InsertSlur(doc.SelectStems(1, 3), false));
    ASSERT_NE(slur, nullptr);
    // The slur's 30 differs from the stored default of 25, so the checks below can tell which of
    // the two the dialog was given as value and which as default.
    slur->SetExtendDurationValue(30, true);
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
        v.end = 40;
        v.none = 1;
        v.applyToAll = 0;
        v.applyToLib = 1;
    };
    ASSERT_NE(doc.ClickOn(CSlurChunk::kTag), nullptr);
    ASSERT_EQ(doc.dialogs.asked, 1);
    const CTwoValueDialogValues& given = doc.dialogs.givenTwoValue;
    EXPECT_EQ(given.end, 30);
    EXPECT_EQ(given.none, 0);
    EXPECT_FALSE(given.hideNone);
    EXPECT_TRUE(given.hideStart);
    EXPECT_EQ(given.minimum, 10);
    EXPECT_EQ(given.maximum, 50);
    EXPECT_EQ(given.defaultEnd, 25);
    EXPECT_EQ(given.applyToAll, 1) << "all slurs by default";
    // None does not wipe the number: the slur keeps 40 and is marked as off beside it. The mark of
    // its own tempo differs in this, as there the same box stores 0.
    EXPECT_EQ(slur->GetExtendDurationValue(), 40);
    EXPECT_TRUE(slur->IsExtendDurationOff());
    // The default packs both into one number, the none bit 0x80 over the value: 0x80 | 40 = 168.
    // The 25 set at the start has no such bit.
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(1027), 0x80 | 40);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44105u);
}

// Each direction of a crescendo word or a hairpin opens on its own record: its title and question, the stored
// defaults of its direction (the visible settings, in percent) and its factory values; what the dialog keeps for
// new symbols goes to that direction's settings only.
TEST(ScoreContextPropertiesTest, CrescendoWordsAndHairpinsOpenOnTheRecordOfTheirDirection) {
    // The settings belong to the direction and not to the symbol, so words and hairpins share
    // them. A decrescendo has its start at 1024 and its end at 1023, the higher number first.
    // Titles and questions differ between the two words, while both hairpins use the same pair.
    const struct {
        bool hairpin;
        int command;
        unsigned title, question;
        unsigned startSetting, endSetting, otherStart, otherEnd;
        int factoryStart, factoryEnd;
    } cases[] = {
        {false, 16506, 61453, 61451, 1028, 1029, 1024, 1023, 70, 130},
        {false, 16507, 61454, 61452, 1024, 1023, 1028, 1029, 130, 70},
        {true, 16504, 61450, 61447, 1028, 1029, 1024, 1023, 70, 130},
        {true, 16505, 61450, 61447, 1024, 1023, 1028, 1029, 130, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PropertiesDocument doc;
        IPropertiesOwner owner;
        owner.InitializeProperties(false);
        // All four settings are made with 0 and only the pair of the case gets values, so a write
        // to the other direction would be seen as something other than 0.
        for (unsigned id : {1023u, 1024u, 1028u, 1029u})
            owner.CreateItem_int(id, false, 0);
        owner.SetPropertyValue_int(c.startSetting, 90);
        owner.SetPropertyValue_int(c.endSetting, 110);
        IPropertiesOwner* const earlier = CGProperties::getInstance();
        // The application's settings pointer is turned to the local owner, so the defaults that
        // the insertion and the dialog read and store are the four items made above.
        CGProperties::getInstance() = &owner;
        CSelection* stems = doc.SelectStems(1, 3);
        auto* data = dynamic_cast<CRelativeDynamicChunkData*>(
            c.hairpin ? doc.context->InsertDynamicHarpin(stems, c.command, false)
                      : doc.context->InsertDynamic(stems, c.command, false));
        ASSERT_NE(data, nullptr);
        doc.dialogs.answerTwoValue = [](CTwoValueDialogValues& v) {
            v.start = 55;
            v.end = 145;
            v.applyToAll = 0;
            v.applyToLib = 1;
        };
        EXPECT_NE(doc.ClickOn(c.hairpin ? CHarpinChunk::kTag : CCrescendoChunk::kTag), nullptr);
        CGProperties::getInstance() = earlier;
        ASSERT_EQ(doc.dialogs.asked, 1);
        const CTwoValueDialogValues& given = doc.dialogs.givenTwoValue;
        EXPECT_EQ(given.title, CString::LoadString_(c.title));
        EXPECT_EQ(given.applyToAllText, CString::LoadString_(c.question));
        EXPECT_EQ(given.defaultStart, 90);
        EXPECT_EQ(given.defaultEnd, 110);
        EXPECT_EQ(given.factoryStart, c.factoryStart);
        EXPECT_EQ(given.factoryEnd, c.factoryEnd);
        // The direction given to the dialog agrees with the factory values: from 70 to 130 is
        // rising, from 130 to 70 is not.
        EXPECT_EQ(given.rising, c.factoryEnd > c.factoryStart);
        EXPECT_EQ(owner.GetPropertyValue_int(c.startSetting), 55);
        EXPECT_EQ(owner.GetPropertyValue_int(c.endSetting), 145);
        EXPECT_EQ(owner.GetPropertyValue_int(c.otherStart), 0);
        EXPECT_EQ(owner.GetPropertyValue_int(c.otherEnd), 0);
        // The dialog and the settings work in percent and the symbol in thousandths, so the
        // answers 55 and 145 are stored in the symbol as 550 and 1450.
        EXPECT_EQ(data->GetBeginPermill(), 550);
        EXPECT_EQ(data->GetEndPermill(), 1450);
    }
}

} // namespace score_context_properties_test
