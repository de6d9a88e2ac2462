#include "tests/support/ScoreBuilder.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <vector>

namespace nvtest {

void LayOutPart(nv::CPart& part, nv::CScoreIdGenerator& ids, const CPartLayout& layout) {
    nv::CSystemManager* manager = part.GetSystemManager();
    std::vector<nv::CStaff*> staves;
    for (int r = 0; r < layout.rows; ++r) {
        auto* staff = new nv::CStaff(ids.GetNewID());
        staff->CreateStaff(manager, static_cast<unsigned>(r), 0);
        manager->SetStaff(r, staff);
        staves.push_back(staff);
    }
    if (layout.bars <= 0)
        return;
    auto* barline = new nv::CBarlineChunk(ids.GetNewID(), &part, nv::btSingle);
    for (int b = 0; b < layout.bars; ++b) {
        auto* bar = new nv::CSystem(ids.GetNewID(), 0, manager, b);
        manager->SetSystem(b, bar);
        bar->CreateSystem(manager, staves, static_cast<unsigned long>(b), layout.width + layout.widthStep * b);
        barline->InsertSelfToSystem(bar, true);
        barline =
            new nv::CBarlineChunk(ids.GetNewID(), &part, b + 1 == layout.bars ? layout.lastBarline : nv::btSingle);
        barline->InsertSelfToSystem(bar, false);
    }
    if (layout.numerator != 0) {
        auto* signature = new nv::CTimeSignatureChunk(ids.GetNewID());
        signature->Set(layout.numerator, layout.denominator, true);
        for (nv::CSystem* bar : manager->GetSystems())
            signature->AssociateToSystem(bar, true);
    }
    manager->RenumberBarlines();
}

std::vector<nv::CBarlineChunk*> BarlinesOf(nv::CSystemManager& manager) {
    std::vector<nv::CBarlineChunk*> barlines;
    for (nv::CSystem* bar : manager.GetSystems())
        barlines.push_back(bar->GetBeginBarline());
    if (manager.GetNumOfSystems() > 0)
        barlines.push_back(manager.GetLastSystem()->GetEndBarline());
    return barlines;
}

nv::CPart* AddLaidOutPart(nv::CScore& score, const CPartLayout& layout) {
    nv::CScoreIdGenerator& ids = *score.GetIDGen();
    auto* part = new nv::CPart(ids.GetNewID());
    part->AssignScoreCreateManager(&score);
    score.AddPart(part);
    LayOutPart(*part, ids, layout);
    return part;
}

namespace {

// Staff pitches on the note's own row: the bottom line plus a number of steps.
constexpr int Step(int steps) {
    return nv::staffpitch::kThisStaff + 32768 + steps;
}

// Logical positions in a 4/4 bar: an eighth is 4096, the first event stands a little after the barline (where a
// dynamic mark goes).
constexpr int kEighth = 4096;
constexpr int kFirst = 1024;

struct CNote {
    int steps;
    unsigned char accidental;
};

// Four bar patterns, taken in turn along a row and shifted from row to row so that every bar of the score holds
// each of them on some row. Every pattern fills 4/4 exactly. Pattern 1 ends on the pitch that pattern 2 starts
// with, where the tie over the barline goes.
enum class Kind { kChord, kNote, kRest };
struct CEvent {
    int eighths; // start, in eighths from the bar's beginning
    nv::ENF_DURATION duration;
    Kind kind;
    std::vector<CNote> notes;
};

const std::vector<CEvent>& Pattern(int index) {
    using nv::ACC_FLAT;
    using nv::ACC_NATURAL;
    using nv::ACC_NONE;
    using nv::ACC_SHARP;
    static const std::vector<CEvent> patterns[4] = {
        {{0, nv::ENF_DURATION_QUARTER, Kind::kChord, {{0, ACC_NONE}, {2, ACC_NONE}, {4, ACC_SHARP}}},
         {2, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{5, ACC_NONE}}},
         {3, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{6, ACC_NONE}}},
         {4, nv::ENF_DURATION_QUARTER, Kind::kNote, {{4, ACC_NONE}}},
         {6, nv::ENF_DURATION_QUARTER, Kind::kRest, {}}},
        {{0, nv::ENF_DURATION_QUARTER, Kind::kRest, {}},
         {2, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{2, ACC_NONE}}},
         {3, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{3, ACC_NATURAL}}},
         {4, nv::ENF_DURATION_QUARTER, Kind::kChord, {{1, ACC_NONE}, {3, ACC_NONE}}},
         {6, nv::ENF_DURATION_QUARTER, Kind::kNote, {{4, ACC_NONE}}}},
        {{0, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{4, ACC_NONE}}},
         {1, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{3, ACC_NONE}}},
         {2, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{2, ACC_NONE}}},
         {3, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{1, ACC_FLAT}}},
         {4, nv::ENF_DURATION_HALF, Kind::kChord, {{-1, ACC_NONE}, {1, ACC_NONE}, {3, ACC_NONE}}}},
        {{0, nv::ENF_DURATION_QUARTER, Kind::kChord, {{2, ACC_NONE}, {5, ACC_SHARP}}},
         {2, nv::ENF_DURATION_QUARTER, Kind::kNote, {{6, ACC_NONE}}},
         {4, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{7, ACC_NONE}}},
         {5, nv::ENF_DURATION_EIGHTH, Kind::kNote, {{5, ACC_NONE}}},
         {6, nv::ENF_DURATION_QUARTER, Kind::kRest, {}}},
    };
    return patterns[index % 4];
}

int PatternOf(int bar, int row) {
    return (bar + row) % 4;
}

// The notes of the first stem of the measure's first and last vertical events.
nv::CNoteChunk* FirstNoteOf(nv::CVerticalEventChunk* event) {
    auto* stem = event ? dynamic_cast<nv::CStemChunk*>(event->GetStem(0)) : nullptr;
    return stem && !stem->GetNotes().empty() ? stem->GetNotes().front() : nullptr;
}

void FillMeasure(nv::CScoreIdGenerator& ids, nv::CMeasure* measure, int pattern,
                 std::vector<nv::CVerticalEventChunk*>& events) {
    for (const CEvent& e : Pattern(pattern)) {
        auto* event = new nv::CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(kFirst + e.eighths * kEighth);
        measure->InsertChunk(event);
        int slot = 0;
        if (e.kind == Kind::kRest) {
            event->InsertStem(new nv::CRestChunk(ids.GetNewID(), e.duration, 0), slot);
        } else {
            auto* stem = new nv::CStemChunk(ids.GetNewID(), e.duration, 0);
            event->InsertStem(stem, slot);
            for (const CNote& note : e.notes)
                (new nv::CNoteChunk(ids.GetNewID(), Step(note.steps), note.accidental))->InsertSelf(stem);
        }
        events.push_back(event);
    }
}

// Bars at every interval from the first on, up to the last bar; none for an interval of 0.
std::vector<int> ChangeBars(int interval, int first, int bars) {
    std::vector<int> at;
    if (interval <= 0)
        return at;
    for (int b = first; b < bars; b += interval)
        if (b > 0)
            at.push_back(b);
    return at;
}

nv::CMeasure* MeasureAt(nv::CSystemManager& manager, int bar, int row) {
    return manager.GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
}

void AddKeyChanges(nv::CScoreIdGenerator& ids, nv::CSystemManager& manager, int interval) {
    struct CKey {
        int count;
        unsigned char kind;
    };
    static const CKey kKeys[] = {{2, nv::CKeySignatureChunk::kSharps},
                                 {3, nv::CKeySignatureChunk::kFlats},
                                 {1, nv::CKeySignatureChunk::kSharps},
                                 {4, nv::CKeySignatureChunk::kFlats}};
    const int bars = static_cast<int>(manager.GetNumOfSystems());
    for (int r = 0; r < manager.GetNumOfStaffs(); ++r)
        for (int b : ChangeBars(interval, interval, bars))
            if (nv::CKeySignatureChunk* key = nv::COpKeySignatureIns::DoIt(MeasureAt(manager, b, r), ids.GetNewID())) {
                const CKey& next = kKeys[(b / interval) % 4];
                nv::COpKeySignatureChg::DoIt(key, next.count, next.kind, false);
            }
}

// The clef goes between the second and the third beat, so that the measure ends under another clef than it began
// with.
void AddClefChanges(nv::CScoreIdGenerator& ids, nv::CSystemManager& manager, int interval) {
    constexpr int kMiddle = kFirst + 4 * kEighth - kEighth / 2;
    const int bars = static_cast<int>(manager.GetNumOfSystems());
    for (int r = 0; r < manager.GetNumOfStaffs(); ++r) {
        const nv::ClefType own = r % 2 == 1 ? nv::ctBass : nv::ctTreble;
        const nv::ClefType other = r % 2 == 1 ? nv::ctTreble : nv::ctBass;
        bool away = false;
        for (int b : ChangeBars(interval, interval / 2, bars)) {
            away = !away;
            if (nv::CClefChunk* clef = nv::COpClefIns::DoIt(MeasureAt(manager, b, r), kMiddle, ids.GetNewID()))
                nv::COpClefChg::DoIt(clef, away ? other : own);
        }
    }
}

// From the last change to the first, so that each new signature takes only its own bars from the one before.
void AddMeterChanges(nv::CScoreIdGenerator& ids, nv::CSystemManager& manager, int interval) {
    const std::vector<int> at = ChangeBars(interval, interval, static_cast<int>(manager.GetNumOfSystems()));
    for (auto b = at.rbegin(); b != at.rend(); ++b) {
        const bool allaBreve = (*b / interval) % 2 == 1;
        if (nv::CTimeSignatureChunk* signature =
                nv::COpTimeSignatureIns::DoIt(manager.GetSystemRef(static_cast<size_t>(*b)), ids.GetNewID()))
            nv::COpTimeSignatureChg::DoIt(signature, allaBreve ? 2 : 4, allaBreve ? 2 : 4, true);
    }
}

} // namespace

CMusicLayout BenchmarkMusic(int rows, int bars) {
    return {.rows = rows, .bars = bars, .keyChangeEvery = 64, .meterChangeEvery = 48, .clefChangeEvery = 40};
}

nv::CSystemManager* BuildMusicScore(nv::CScore& score, int rows, int bars) {
    return BuildMusicScore(score, CMusicLayout{.rows = rows, .bars = bars});
}

nv::CSystemManager* BuildMusicScore(nv::CScore& score, const CMusicLayout& layout) {
    const int rows = layout.rows;
    const int bars = layout.bars;
    nv::CScoreIdGenerator& ids = *score.GetIDGen();
    nv::CSystemManager* manager =
        AddLaidOutPart(score, {.rows = rows, .bars = bars, .lastBarline = nv::btFinal})->GetSystemManager();
    if (bars <= 0)
        return manager;
    // Changes that would be undo steps in the editor are made here through an operator that does not record.
    nv::CScoreOperator op(nullptr, nullptr, &ids);

    // A clef on every row (treble above, bass below, in turn) and a key of two sharps.
    for (int r = 0; r < rows; ++r) {
        nv::CMeasure* first = manager->GetSystemRef(0)->GetMeasureRef(static_cast<unsigned>(r));
        nv::CClefChunk* clef = nv::COpClefIns::DoIt(first, 0, ids.GetNewID());
        if (clef && r % 2 == 1)
            nv::COpClefChg::DoIt(clef, nv::ctBass);
        if (nv::CKeySignatureChunk* key = nv::COpKeySignatureIns::DoIt(first, ids.GetNewID()))
            nv::COpKeySignatureChg::DoIt(key, 2, nv::CKeySignatureChunk::kSharps, false);
    }
    // The changes go in while the measures are still empty, where working out a row's clefs and keys again is
    // cheap.
    AddKeyChanges(ids, *manager, layout.keyChangeEvery);
    AddClefChanges(ids, *manager, layout.clefChangeEvery);
    AddMeterChanges(ids, *manager, layout.meterChangeEvery);

    constexpr int kDynamicsEvery = 8;
    constexpr int kTieEvery = 8;
    static const int kDynamics[] = {nv::dtP, nv::dtMF, nv::dtF, nv::dtPP};
    for (int r = 0; r < rows; ++r) {
        nv::CNoteChunk* tieFrom = nullptr;
        for (int b = 0; b < bars; ++b) {
            nv::CMeasure* measure =
                manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(static_cast<unsigned>(r));
            const int pattern = PatternOf(b, r);
            std::vector<nv::CVerticalEventChunk*> events;
            FillMeasure(ids, measure, pattern, events);
            if (b % kDynamicsEvery == r % kDynamicsEvery)
                nv::CDynaSymbolChunk::Create(&op, measure, kDynamics[(b / kDynamicsEvery + r) % 4], 0);
            // The last note of pattern 1 is tied to the first note of pattern 2 in the next bar.
            if (tieFrom)
                if (nv::CNoteChunk* to = FirstNoteOf(events.front()))
                    tieFrom->TieWith(&op, to, false);
            tieFrom = nullptr;
            if (pattern == 1 && b % kTieEvery < 4 && b + 1 < bars) {
                auto* stem = dynamic_cast<nv::CStemChunk*>(events.back()->GetStem(0));
                tieFrom = stem && !stem->GetNotes().empty() ? stem->GetNotes().back() : nullptr;
            }
            measure->SetupTimePositions(false);
            measure->AutoBeamStems(nullptr);
            // The notes' letter pitches and alterations under the clef and key in force, as every edit of the
            // measure works them out: otherwise the first edit and its undo would change the saved bytes.
            measure->SetupClefAndSignaturesinVEs();
        }
    }
    return manager;
}

} // namespace nvtest
