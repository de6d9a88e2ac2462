// Note entry of the editing context: notes, rests, noteheads, dots, accidentals, articulations, fermatas,
// tremolos and ties put on or taken off the score one symbol at a time. Each change is one named undo step (nested
// inside a caller's open step); after it the measure's automatic beams and the bar's spacing follow the palette's
// flags.
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

// The middle line of a five-line staff; a note above it gets a stem down.
constexpr int kHighestUpStemPitch = 0x88003;
// Duration codes grow as notes get shorter, so "at or below this code" means a whole note or
// longer. ChangeStem uses that test to find stems that need a height and direction when their
// value changes.
constexpr int kWholeNoteCode = ENF_DURATION_WHOLE;
// Half of the ordinary height below, in line with InsertStem, which halves the stem of a note
// placed in a grace event.
constexpr int kGraceStemHeight = 896;
constexpr int kShortStemHeight = 1792;

// Ties a palette command to two views of one articulation: the type is used when adding it, the
// slot when clearing it.
struct ArticulationCommand {
    int command;
    ArticulationType type;
    int slot;
};

// Several commands share a slot, such as the four tremolo strokes or the two bow directions.
// Deleting through any one of them therefore clears whichever of the group the stem carries.
constexpr ArticulationCommand kArticulationCommands[] = {
    {16434, atStaccato, CStemArticulation::kStaccato},
    {16435, atTenuto, CStemArticulation::kTenuto},
    {16437, atAccent, CStemArticulation::kAccent},
    {16438, atSoftAccent, CStemArticulation::kSoftAccent},
    {16441, atMordent, CStemArticulation::kMordent},
    {16442, atInvertedMordent, CStemArticulation::kInvertedMordent},
    {16443, atTremolo1, CStemArticulation::kTremoloStrokes},
    {16444, atTremolo2, CStemArticulation::kTremoloStrokes},
    {16445, atTremolo3, CStemArticulation::kTremoloStrokes},
    {16446, atTremolo4, CStemArticulation::kTremoloStrokes},
    {16516, atSforzato, CStemArticulation::kSforzando},
    {16517, atSforzando, CStemArticulation::kSforzando},
    {16548, atTurn, CStemArticulation::kTurn},
    {16549, atDownBow, CStemArticulation::kBowing},
    {16550, atUpBow, CStemArticulation::kBowing},
};

// Returns null for a command not in the table. The callers treat that differently: adding falls
// back to staccato, deleting leaves the articulation as it was.
const ArticulationCommand* FindArticulationCommand(int command) {
    for (const ArticulationCommand& row : kArticulationCommands) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

// Notehead commands in the order they are tested; the last one on wins.
struct NoteheadCommand {
    // The palette command to test, and the notehead code passed to SetNotehead when that command
    // is on.
    unsigned command;
    int head;
};
// The order decides conflicts, so the rows must not be sorted. With 16571 and 16570 both on, the
// later row wins and the head is 2.
constexpr NoteheadCommand kNoteheadCommands[] = {{16569, 1}, {16571, 3}, {16572, 4}, {16570, 2}, {16573, 5}};

// The palette's beam command that is on joins the stem to its neighbours' beams.
void ConnectBeamsByPalette(CScoreOperator* op, CStemChunk* stem) {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // Both bits of 0x60 must be set; a state with only 0x20 or only 0x40 does not count as on.
    auto on = [palettes](unsigned command) { return (palettes->GetCmdState(command) & 0x60) == 0x60; };
    // At most one connection is made per call: left is tested first, then right, and the middle
    // command only when neither of them is on.
    if (on(CScoreContext::kLeftBeamCommand)) {
        stem->ConnectWithPrevBeam(op);
        palettes->UpdateCommandsState(CScoreContext::kRightBeamCommand);
    } else if (on(CScoreContext::kRightBeamCommand)) {
        stem->ConnectWithNextBeam(op);
        palettes->UpdateCommandsState(CScoreContext::kLeftBeamCommand);
    } else if (on(CScoreContext::kMiddleBeamCommand)) {
        stem->ConnectWithBothBeams(op);
    }
}

// Accepts a null measure, so callers can pass on whatever the stem gave them. The callers run it
// after their step has finished.
void CheckStaffLongSymbols(CMeasure* measure) {
    if (measure && measure->GetStaff())
        measure->GetStaff()->CheckLongSymbols();
}

// One change as one named step (inside a caller's open step, a part of it); nothing without an operator.
template <class TChange> void AsOneEntryStep(CScoreOperator* op, unsigned name, TChange change) {
    // The change runs synchronously between begin and finish, so lambdas may capture the caller's
    // locals by reference. Without an operator the change is not run at all.
    if (!op)
        return;
    op->BeginOperation(name);
    change();
    op->FinishOperation();
}

// A step that moved symbols across the part's rows lays the part's pages out again.
void RelayoutAfterEntry(CScoreContext& context, CPart* part) {
    // CheckLayout runs even when there is no part.
    if (part)
        part->RearrangePages();
    context.CheckLayout();
}

// A new event at the screen x of the current staff, in one named step: the measure is shown and gives up its
// repeat sign and multi-measure rest, and fill(event, measure) puts the stem or the rest into the event. Answers
// what fill answered; null when x is on no measure.
template <class TFill>
auto FillNewEventAt(const CScoreContext& context, CScoreOperator* op, unsigned name, int x, TFill fill)
    -> decltype(fill(static_cast<CVerticalEventChunk*>(nullptr), static_cast<CMeasure*>(nullptr))) {
    // The result type is whatever pointer fill returns, so stems and rests can share this
    // function. It starts as null and stays so if no event could be filled.
    decltype(fill(static_cast<CVerticalEventChunk*>(nullptr), static_cast<CMeasure*>(nullptr))) made = nullptr;
    // Opened before the search, so FinishOperation below must be reached on every path. The step
    // that fill opens through InsertStem or InsertRest is nested in this one.
    op->BeginOperation(name);
    CMeasure* measure = nullptr;
    int pos = 0;
    // The search does not clamp here: an x outside the measures creates nothing instead of landing
    // in the nearest one.
    if (context.FindMeasureAndPos(x, false, measure, pos)) {
        measure->Show(op, true);
        if (measure->IsRepeatLastMeasure())
            measure->SetRepeatLastMeasure(op, false);
        measure->RemoveMultiMeasureRest(op);
        // The ID is reserved first because the chunk is inserted through the operator and then
        // looked up again by that ID.
        const unsigned id = op->GetNewID();
        // The position is kept at 1 or more. A click in the measure's opening zone, which
        // FindMeasureAndPos can report as a negative position, lands at 1.
        InsertMeasureChunk(op, measure, CVerticalEventChunk::kTag, std::max(pos, 1), id, 0);
        if (auto* ve = dynamic_cast<CVerticalEventChunk*>(measure->FindChunkByID(id)))
            made = fill(ve, measure);
    }
    op->FinishOperation();
    return made;
}

// Every vertical event of the part, staff by staff, measure by measure; stops at the first for which visit(staff,
// event) answers true, and answers whether it stopped.
template <class TVisit> bool VisitEventsOfPart(const CPart* part, TVisit visit) {
    // Shared by the search for the edited tablature note, which stops at its match, and by the
    // gathering of selected chunks, whose visitor always answers false in order to see every
    // event.
    if (!part || !part->GetSystemManager())
        return false;
    for (CStaff* staff : part->GetSystemManager()->GetStaffs()) {
        for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
            CMeasure* measure = staff->GetMeasureRef(i);
            if (!measure)
                continue;
            for (CMeasureChunk* chunk : measure->GetChunks()) {
                auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk);
                // Chunks that are not vertical events are skipped without a call to the visitor.
                if (ve && visit(staff, ve))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

// The same two-bit test as in ConnectBeamsByPalette, made available to the context's methods.
bool CScoreContext::IsPaletteCommandOn(unsigned command) {
    return (CEMFPalettes::GetInstance()->GetCmdState(command) & 0x60) == 0x60;
}

// Goes from the laid-out staff on the page to the staff in the score; null when no staff is
// current.
CStaff* CScoreContext::GetCurrentStaffModel() const {
    return m_pCurrentStaff ? m_pCurrentStaff->GetStaff() : nullptr;
}

// The arguments say what the edit could have disturbed, and the palette's mode decides whether the
// user wants it redone; both must agree. Call it inside an open step, because the results are
// recorded through the operator. Beams come before spacing, so the bar is spaced with its final
// beams.
void CScoreContext::AutoBeamAndSpace(CMeasure* measure, bool beams, bool space) {
    if (!measure)
        return;
    const unsigned long long mode = Mode();
    if (beams && (mode & CEMFPalettes::kAutoBeams))
        measure->RegenerateAutoBeams(m_pOperator);
    if (space && (mode & CEMFPalettes::kAutoSpacing) && measure->GetSystem())
        measure->GetSystem()->Punctuate(m_pOperator);
}

// Converts a screen x into a measure and a position on a scale of 0 to 32768 across its inside
// width. Both outputs are reset first, so they are defined even when the answer is false.
bool CScoreContext::FindMeasureAndPos(int x, bool clamp, CMeasure*& measure, int& pos) const {
    measure = nullptr;
    pos = 0;
    int offset = 0;
    if (!m_pCurrentStaff || !m_pCurrentStaff->FindMeasureForScreenX(x, measure, offset, clamp) || !measure)
        return false;
    // With an offset of 150, a begin zone of 50 and an inside width of 400, the position is 100 /
    // 400 * 32768 = 8192. An offset inside the begin zone gives a negative result, which the
    // caller has to handle.
    const int inside = measure->GetCurrentInsideWidth();
    // A measure squeezed to no inside width has no places to tell apart: everything goes to its start.
    if (inside > 0)
        pos = static_cast<int>(static_cast<double>(offset - measure->GetCurrentBeginZoneWidth()) / inside * 32768.0);
    return true;
}

// ---- Notes

CDurationChunk* CScoreContext::CreateVEAndStem(int x, ENF_DURATION duration, int pitch, int dots, bool flip, int grace,
                                               bool hidden) {
    // Creates the event and lets InsertStem fill it, all within one step. The result is null when
    // x meets no measure or no stem could be made.
    if (!m_pOperator || !m_pCurrentStaff)
        return nullptr;
    // Brings the layout up to date first, because x is matched against measured positions.
    CheckLayout();
    // The pointer is at the notehead's right edge: the event stands a notehead further left.
    const int d = m_pCurrentStaff->GetLineDistance();
    // With a line distance of 16 the shift is 18 for a normal note and 9 for a grace note.
    const int head = grace ? d * 9 / 16 : d * 9 / 8;
    return FillNewEventAt(*this, m_pOperator, IDS_INSERT_NOTE, x - head,
                          [&](CVerticalEventChunk* ve, CMeasure* measure) {
                              // The grace type must be set before the stem goes in, since
                              // InsertStem reads it to decide whether to halve the stem.
                              ve->SetGrace(m_pOperator, static_cast<GraceType>(grace));
                              CDurationChunk* stem = InsertStem(ve, duration, pitch, dots, flip, hidden);
                              measure->SetupDynamicsInVEs();
                              return stem;
                          });
}

CDurationChunk* CScoreContext::InsertStem(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots,
                                          bool flip, bool hidden) {
    // Used both for a new event and for adding another voice to an existing one. The stem is built
    // first, then its direction is settled, and only then are voices, beams and spacing worked
    // out, because those depend on it.
    if (!ve || !m_pOperator)
        return nullptr;
    // Checked before the step opens, so an event with every voice taken returns null without
    // leaving an undo entry.
    const int voice = ve->FindFreeVoice();
    if (voice < 0)
        return nullptr;
    m_pOperator->BeginOperation(IDS_INSERT_STEM);
    auto* stem = dynamic_cast<CStemChunk*>(CStemChunk::Create(m_pOperator, ve, voice, duration));
    CMeasure* measure = ve->GetParentMeasure();
    if (stem) {
        stem->SetHidden(m_pOperator, hidden);
        // The first notehead goes in before the dots, the height and the direction are set. It
        // opens a nested step of its own and also plays the note.
        InsertNoteHead(stem, pitch | staffpitch::kThisStaff);
        stem->ChangeDots(m_pOperator, dots, false);
        if (ve->GetGraceType() != GRACE_NONE)
            stem->SetHeight(m_pOperator, stem->GetStemLength() / 2);
        const bool orientation = (Mode() & CEMFPalettes::kCursorUp) != 0;
        // The flip request and the cursor-up mode cancel each other; if exactly one is on, the
        // default direction is reversed. A high pitch with neither gives a stem down (false !=
        // true), and with flip alone a stem up (true != true is false).
        const bool down = (flip != orientation) != (pitch > kHighestUpStemPitch);
        if (stem->IsStemDown() != down)
            stem->Flip(m_pOperator, false);
        // Stems up rank four above stems down: voice 1 gets priority 1 with its stem down and 5
        // with it up.
        const int priority = stem->GetVoice() + (stem->IsStemDown() ? 0 : 4);
        stem->SetDrawPriority(m_pOperator, static_cast<unsigned char>(priority));
        // Reordering follows the flip, so it sees the stem's final direction.
        if (measure)
            measure->ReorderVoices(m_pOperator, false, true);
        ConnectBeamsByPalette(m_pOperator, stem);
        AutoBeamAndSpace(measure, true, true);
    }
    m_pOperator->FinishOperation();
    // Runs after the step is closed, and also when no stem could be created.
    CheckStaffLongSymbols(measure);
    return stem;
}

CNoteChunk* CScoreContext::InsertNoteHead(CStemChunk* stem, int pitch) {
    // Adds one head to an existing stem and then plays it. InsertStem, ChangeStem and outside
    // callers all come through here, so the palette's notehead choice is applied in one place.
    if (!stem || !m_pOperator)
        return nullptr;
    m_pOperator->BeginOperation(IDS_ADD_NOTEHEAD);
    // Adding the flag with OR is harmless when the caller has already set it.
    CNoteChunk* note = CNoteChunk::Create(m_pOperator, stem, pitch | staffpitch::kThisStaff);
    if (note) {
        CBeamChunkData* beam = stem->GetBeam();
        // The beam depends on a stem's outermost notes, so its pitches are refreshed only when the
        // new note is now the highest or lowest. A note added in the middle of a chord leaves the
        // beam alone.
        if (beam && (note->GetPitch() == stem->GetHiPitch() || note->GetPitch() == stem->GetLoPitch()))
            beam->GetPitchesFromStems(m_pOperator);
        // Stays -1 when no notehead command is on, and the note then keeps the head it was created
        // with.
        int head = -1;
        for (const NoteheadCommand& row : kNoteheadCommands) {
            if (IsPaletteCommandOn(row.command))
                head = row.head;
        }
        if (head >= 0)
            note->SetNotehead(m_pOperator, head);
    }
    // Only spacing is requested: another head on the same stem leaves its duration, and so its
    // beaming, unchanged.
    AutoBeamAndSpace(stem->GetParentMeasure(), false, true);
    m_pOperator->FinishOperation();
    if (note)
        note->PlaySelf();
    return note;
}

// Takes exactly one of three routes: flip the stem, change the note, or add a notehead. Each route
// opens the step under its own name, and the single FinishOperation at the end closes whichever
// was opened.
void CScoreContext::ChangeStem(CStemChunk* stem, ENF_DURATION duration, int pitch, int dots, bool flip, bool hidden) {
    if (!stem || !m_pOperator)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    // A flip request ignores the duration, pitch, dots and hidden arguments.
    if (flip) {
        m_pOperator->BeginOperation(IDS_FLIP_SELECTED_STEMS);
        stem->Flip(m_pOperator, false);
    } else if (stem->GetDuration() != duration || stem->FindNote(pitch | staffpitch::kThisStaff)) {
        // A new value, or the pitch the stem already has: the note itself changes. The same value at a new
        // pitch adds a notehead (below).
        m_pOperator->BeginOperation(IDS_CHANGE_NOTE);
        // Read before SetDuration overwrites it, since the height and direction tests below depend
        // on the old value.
        const int oldCode = stem->GetDuration();
        stem->SetDuration(m_pOperator, duration);
        stem->SetHidden(m_pOperator, hidden);
        stem->ChangeDots(m_pOperator, dots, false);
        // Only stems that were a whole note or longer get a new height. Whole to quarter sets 1792
        // and whole to a longer value sets 0, while quarter to half keeps the height it had.
        if (oldCode <= kWholeNoteCode)
            stem->SetHeight(m_pOperator, duration < ENF_DURATION_HALF ? 0 : kShortStemHeight);
        if (CBeamChunkData* beam = stem->GetBeam()) {
            // The new value leaves the beam: the stems on either side keep beams of their own.
            beam->BreakBeamAfterStem(m_pOperator, stem);
            beam->BreakBeamBeforeStem(m_pOperator, stem);
            // The beam is fetched again because the two breaks may have left the stem with a
            // different one; whatever beam it still has is removed.
            if (CBeamChunkData* alone = stem->GetBeam())
                alone->Remove(m_pOperator, nullptr);
        }
        // The direction is chosen afresh only for a note that had been whole or longer. Changes
        // among shorter values keep the direction, including one the user had flipped.
        if (oldCode <= kWholeNoteCode && stem->IsStemDown() != (pitch >= staffpitch::kMiddleLine))
            stem->Flip(m_pOperator, false);
        if (measure)
            measure->ReorderVoices(m_pOperator, false, true);
        GraceType grace = GRACE_NONE;
        // Acciaccatura wins if both grace commands are on.
        if (IsPaletteCommandOn(kAcciaccaturaCommand))
            grace = GRACE_ACCIACCATURA;
        else if (IsPaletteCommandOn(kAppoggiaturaCommand))
            grace = GRACE_APPOGGIATURA;
        CVerticalEventChunk* ve = stem->GetVerticalEvent();
        // The palette can turn an ordinary event into a grace event here, but an event that is
        // already grace keeps its type, and turning the command off does not undo it.
        if (grace != GRACE_NONE && ve && ve->GetGraceType() == GRACE_NONE) {
            ve->SetGrace(m_pOperator, grace);
            // The sign carries the direction: -896 for a stem down and 896 for a stem up. Values
            // longer than a half note get 0.
            const int height =
                duration < ENF_DURATION_HALF ? 0 : (stem->IsStemDown() ? -kGraceStemHeight : kGraceStemHeight);
            stem->SetHeight(m_pOperator, height);
        }
        // Beams are joined only after the old beam has been broken up and the voices reordered, so
        // the stem connects from its new state.
        ConnectBeamsByPalette(m_pOperator, stem);
        AutoBeamAndSpace(measure, true, true);
    } else {
        // Reached with the same duration and a pitch the stem lacks. The dots and hidden arguments
        // are not applied on this route.
        m_pOperator->BeginOperation(IDS_ADD_NOTEHEAD);
        InsertNoteHead(stem, pitch | staffpitch::kThisStaff);
        AutoBeamAndSpace(measure, true, true);
    }
    m_pOperator->FinishOperation();
    CheckStaffLongSymbols(measure);
}

// Every selected chunk of the tag in the current part, staff by staff, measure by measure, event by event.
template <class Chunk, class Action> static void ForEachSelectedInPart(CPart* part, Action action) {
    std::vector<Chunk*> chunks;
    VisitEventsOfPart(part, [&chunks](CStaff*, CVerticalEventChunk* ve) {
        // An event that is not selected is skipped whole; within a selected one, each stem or rest
        // must itself be selected and be of the requested type.
        for (int slot = 0; ve->IsSelected() && slot < CVerticalEventChunk::kNumSlots; ++slot) {
            auto* c = dynamic_cast<Chunk*>(ve->GetStem(slot));
            if (c && c->IsSelected())
                chunks.push_back(c);
        }
        return false;
    });
    // The changes may reorder voices and events: the chunks are gathered first.
    for (Chunk* c : chunks)
        action(c);
}

// Opens no step around the loop, so each stem's change is a step of its own unless the caller
// already holds one open.
void CScoreContext::ChangeSelectedStems(ENF_DURATION duration, int dots, bool flip, bool hidden) {
    ForEachSelectedInPart<CStemChunk>(m_pCurrentPart, [&](CStemChunk* stem) {
        // The stem's own first pitch is passed so that ChangeStem looks for a note the stem
        // already has, instead of adding a notehead to it. A stem without notes falls back to the
        // middle line.
        const CNoteChunk* first = stem->GetNotes().empty() ? nullptr : stem->GetNotes().front();
        ChangeStem(stem, duration, first ? first->GetPitch() : staffpitch::kMiddleLine, dots, flip, hidden);
    });
}

void CScoreContext::DeleteNoteHead(CNoteChunk* note) {
    if (!note || !m_pOperator)
        return;
    // Stem and measure are read before the removal, because they are reached through the note.
    CStemChunk* stem = note->GetStem();
    CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr;
    m_pOperator->BeginOperation(IDS_REMOVE_NOTEHEAD);
    note->Remove(m_pOperator, nullptr);
    // A stem may not remain without noteheads. Deleting the last one also deletes the stem, and
    // the event too if nothing else is left in it, all inside this step.
    if (stem && stem->GetNumNotes() == 0)
        DeleteStem(stem);
    AutoBeamAndSpace(measure, false, true);
    m_pOperator->FinishOperation();
}

// Differs from DeleteRest only in the name of the undo step; the work is shared.
void CScoreContext::DeleteStem(CStemChunk* stem) {
    DeleteDurationChunk(stem, IDS_REMOVE_NOTE);
}

void CScoreContext::DeleteDurationChunk(CDurationChunk* chunk, unsigned name) {
    if (!chunk || !m_pOperator)
        return;
    // The event and the measure are fetched while the chunk is still attached, since both are
    // needed after it is gone.
    CVerticalEventChunk* ve = chunk->GetVerticalEvent();
    CMeasure* measure = chunk->GetParentMeasure();
    m_pOperator->BeginOperation(name);
    chunk->Remove(m_pOperator, nullptr);
    // The event goes with its last stem or rest.
    if (ve && ve->GetVoicesCount(false) == 0)
        ve->Remove(m_pOperator, nullptr);
    if (measure) {
        // The voices left behind are reordered before beams and spacing are worked out from them.
        measure->ReorderVoices(m_pOperator, false, true);
        AutoBeamAndSpace(measure, true, true);
    }
    m_pOperator->FinishOperation();
}

// ---- Rests

CRestChunk* CScoreContext::CreateVEAndRest(int x, ENF_DURATION duration, int pitch, int dots, bool hidden, int voice) {
    // Unlike the note version, x is used unshifted.
    if (!m_pOperator || !m_pCurrentStaff)
        return nullptr;
    CheckLayout();
    return FillNewEventAt(*this, m_pOperator, IDS_INSERT_REST, x, [&](CVerticalEventChunk* ve, CMeasure*) {
        return InsertRest(ve, duration, pitch, dots, hidden, voice);
    });
}

CRestChunk* CScoreContext::InsertRest(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots, bool hidden,
                                      int voice) {
    // Every refusal comes before the step opens, so a rest that cannot be placed leaves no undo
    // entry.
    if (!ve || !m_pOperator)
        return nullptr;
    CMeasure* measure = ve->GetParentMeasure();
    // Tablature differs twice here: the caller's voice decides the slot, and neither voice
    // reordering nor automatic beaming runs.
    const bool tabulature = measure && measure->GetStaff() && measure->GetStaff()->IsTabulature();
    // Tested for both kinds of staff, so a full event is refused even when the slot is going to be
    // replaced by the given voice.
    int slot = ve->FindFreeVoice();
    if (slot < 0)
        return nullptr;
    if (tabulature) {
        // A tablature event keeps each voice in its own slot.
        if (voice < 0 || voice >= CVerticalEventChunk::kNumSlots || ve->GetStem(voice))
            return nullptr;
        // An ordinary staff ignores the voice argument and uses the first choice from
        // FindFreeVoice.
        slot = voice;
    }
    m_pOperator->BeginOperation(IDS_INSERT_REST_IN_EVENT);
    CRestChunk* rest = CRestChunk::Create(m_pOperator, ve, slot, duration);
    if (rest) {
        rest->ChangeDots(m_pOperator, dots, false);
        rest->SetHidden(m_pOperator, hidden);
        // The new rest is already counted, so "more than one" means it shares the event with
        // another voice. A rest alone in its event ignores the pitch argument and keeps its
        // default height.
        if (ve->GetVoicesCount(false) > 1)
            rest->SetBasePitch(m_pOperator, pitch);
        if (!tabulature && measure) {
            measure->ReorderVoices(m_pOperator, false, true);
            AutoBeamAndSpace(measure, true, false);
        }
        // Spacing applies to both kinds of staff, and a null measure is tolerated. On an ordinary
        // staff it follows the beaming above.
        AutoBeamAndSpace(measure, false, true);
    }
    m_pOperator->FinishOperation();
    return rest;
}

// All three values are applied whether or not they differ from the present ones, so each call
// records a step.
void CScoreContext::ChangeRest(CRestChunk* rest, ENF_DURATION duration, int dots, bool hidden) {
    if (!rest || !m_pOperator)
        return;
    CMeasure* measure = rest->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_CHANGE_REST);
    rest->SetDuration(m_pOperator, duration);
    rest->ChangeDots(m_pOperator, dots, false);
    rest->SetHidden(m_pOperator, hidden);
    if (measure) {
        measure->ReorderVoices(m_pOperator, false, true);
        AutoBeamAndSpace(measure, true, true);
    }
    m_pOperator->FinishOperation();
}

void CScoreContext::ChangeSelectedRest(ENF_DURATION duration, int dots, bool hidden) {
    // The rests are gathered before the first one changes, and ChangeRest then opens a step for
    // each.
    ForEachSelectedInPart<CRestChunk>(m_pCurrentPart,
                                      [&](CRestChunk* rest) { ChangeRest(rest, duration, dots, hidden); });
}

void CScoreContext::DeleteRest(CRestChunk* rest) {
    DeleteDurationChunk(rest, IDS_REMOVE_REST);
}

// ---- Tablature

CDurationChunk* CScoreContext::CreateVEAndTabulatureStem(int x, ENF_DURATION duration, int pitch, int dots, int voice) {
    // The tablature counterpart of CreateVEAndStem. It has no grace, flip or hidden options, and
    // the voice is fixed by the caller.
    if (!m_pOperator || !m_pCurrentStaff)
        return nullptr;
    CheckLayout();
    // A line distance of 16 moves the event 18 to the left of x.
    const int head = m_pCurrentStaff->GetLineDistance() * 9 / 8;
    return FillNewEventAt(*this, m_pOperator, IDS_INSERT_NOTE, x - head, [&](CVerticalEventChunk* ve, CMeasure*) {
        return InsertTabulatureStem(ve, duration, pitch, dots, voice);
    });
}

CDurationChunk* CScoreContext::InsertTabulatureStem(CVerticalEventChunk* ve, ENF_DURATION duration, int pitch, int dots,
                                                    int voice) {
    // The voice is used directly as a slot index, so it is checked against the slot range before
    // anything is opened.
    if (!ve || !m_pOperator || voice < 0 || voice >= CVerticalEventChunk::kNumSlots)
        return nullptr;
    CMeasure* measure = ve->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_INSERT_STEM);
    // Three cases follow. An empty slot gets a new stem, a slot holding something else is cleared
    // first, and an existing tablature stem only gains a note.
    auto* tab = dynamic_cast<CTabulatureStemChunk*>(ve->GetStem(voice));
    if (!tab) {
        // Another kind of chunk in the slot gives way to the tablature stem.
        if (CDurationChunk* other = ve->GetStem(voice))
            other->Remove(m_pOperator, nullptr);
        tab = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Create(m_pOperator, ve, voice, duration));
        if (tab) {
            // The note goes in before the dots are applied, as for ordinary stems.
            InsertTabulatureNote(tab, pitch);
            tab->ChangeDots(m_pOperator, dots, false);
        }
    } else {
        // The existing stem keeps its own duration and dots; both arguments are unused in this
        // case.
        InsertTabulatureNote(tab, pitch);
    }
    AutoBeamAndSpace(measure, true, true);
    m_pOperator->FinishOperation();
    CheckStaffLongSymbols(measure);
    return tab;
}

CTabulatureNoteChunk* CScoreContext::InsertTabulatureNote(CTabulatureStemChunk* stem, int pitch) {
    if (!stem || !m_pOperator)
        return nullptr;
    // The new note goes straight into edit mode as a fresh one.
    m_pOperator->BeginOperation(IDS_ADD_NOTEHEAD);
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnPitch(m_pOperator, stem, pitch);
    AutoBeamAndSpace(stem->GetParentMeasure(), false, true);
    if (note)
        StartEditingTabulatureNote(note, true);
    m_pOperator->FinishOperation();
    return note;
}

// The edited note is remembered by ID and part and looked up again on each call, so no pointer is
// held across edits that may delete it. Null means either that nothing is being edited or that the
// note is no longer in that part.
CTabulatureNoteChunk* CScoreContext::GetEditedTabulatureNote() const {
    if (!m_nEditedTabNoteId)
        return nullptr;
    CTabulatureNoteChunk* found = nullptr;
    VisitEventsOfPart(m_pEditedTabNotePart, [this, &found](CStaff* staff, CVerticalEventChunk* ve) {
        // The staff test sits in the loop condition, so ordinary staves contribute nothing to the
        // search.
        for (int slot = 0; staff->IsTabulature() && slot < CVerticalEventChunk::kNumSlots; ++slot) {
            auto* tab = dynamic_cast<CTabulatureStemChunk*>(ve->GetStem(slot));
            for (CNoteBaseChunk* n = tab ? tab->GetFirstNote() : nullptr; n; n = tab->GetNextNote(n)) {
                if (n->GetID() == m_nEditedTabNoteId) {
                    found = dynamic_cast<CTabulatureNoteChunk*>(n);
                    // Ends the walk through the whole part, not just this loop.
                    return true;
                }
            }
        }
        return false;
    });
    return found;
}

void CScoreContext::StartEditingTabulatureNote(CTabulatureNoteChunk* note, bool fresh) {
    if (!note)
        return;
    // Only one note is edited at a time: the previous edit is ended before the new ID is stored,
    // because the ID identifies the note being ended.
    if (m_nEditedTabNoteId)
        StopEditingTabulatureNote();
    m_nEditedTabNoteId = note->GetID();
    CMeasure* measure = note->GetStem() ? note->GetStem()->GetParentMeasure() : nullptr;
    // Taken from the note's own staff, so the later lookup searches the right part even if another
    // one is current. The current part serves only as a fallback.
    m_pEditedTabNotePart = measure && measure->GetStaff() ? measure->GetStaff()->GetPart() : m_pCurrentPart;
    note->SetEditState(fresh ? CTabulatureNoteChunk::esNew : CTabulatureNoteChunk::esTyping);
    IPropertiesOwner* settings = CGProperties::getInstance();
    // The default applies only when there is no settings object. A setting of 0 or less starts no
    // timer, and a setting of 3 gives 3000 milliseconds.
    const int seconds = settings ? settings->GetPropertyValue_int(kTabEditSecondsSetting) : kDefaultTabEditSeconds;
    if (seconds > 0 && m_pView && m_pView->GetScrollWnd())
        m_pView->GetScrollWnd()->SetTimer(kTabEditTimer, static_cast<unsigned>(seconds) * 1000u);
    InvalidateView();
}

void CScoreContext::ChangeTabulatureStem(CTabulatureStemChunk* stem, ENF_DURATION duration, int dots) {
    if (!stem || !m_pOperator)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    // No step is recorded when neither value changes, though the staff's long symbols are still
    // checked below.
    if (stem->GetDuration() != duration || stem->GetDots() != dots) {
        m_pOperator->BeginOperation(IDS_CHANGE_NOTE);
        stem->SetDuration(m_pOperator, duration);
        stem->ChangeDots(m_pOperator, dots, false);
        AutoBeamAndSpace(measure, true, true);
        m_pOperator->FinishOperation();
    }
    CheckStaffLongSymbols(measure);
}

// Follows the same order as DeleteDurationChunk but does not reorder voices, since tablature keeps
// each voice in its slot. Beams are not regenerated either; only the spacing is.
void CScoreContext::DeleteTabulatureStem(CTabulatureStemChunk* stem) {
    if (!stem || !m_pOperator)
        return;
    CVerticalEventChunk* ve = stem->GetVerticalEvent();
    CMeasure* measure = stem->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_REMOVE_NOTE);
    stem->Remove(m_pOperator, nullptr);
    // An event that still holds another voice stays in place.
    if (ve && ve->GetVoicesCount(false) == 0)
        ve->Remove(m_pOperator, nullptr);
    AutoBeamAndSpace(measure, false, true);
    m_pOperator->FinishOperation();
}

// ---- Decorations

void CScoreContext::AddStemArticulation(CStemChunk* stem, int command, bool above) {
    if (!stem || !m_pOperator)
        return;
    // A command missing from the table is treated as staccato.
    const ArticulationCommand* row = FindArticulationCommand(command);
    const ArticulationType type = row ? row->type : atStaccato;
    m_pOperator->BeginOperation(IDS_CHANGE_ARTICULATION);
    // When the stem is part of the selection, the articulation goes to every selected stem of its
    // part; otherwise to this stem alone. The chain of tests makes sure the part can be reached
    // first.
    if (stem->IsSelected() && stem->GetParentMeasure() && stem->GetParentMeasure()->GetStaff() &&
        stem->GetParentMeasure()->GetStaff()->GetPart())
        stem->GetParentMeasure()->GetStaff()->GetPart()->InsertArticulationToSelectedStems(m_pOperator, type, above);
    else
        stem->InsertArticulation(m_pOperator, type, above);
    m_pOperator->FinishOperation();
}

void CScoreContext::DelStemArticulation(CStemChunk* stem, int command) {
    if (!stem || !m_pOperator)
        return;
    const ArticulationCommand* row = FindArticulationCommand(command);
    m_pOperator->BeginOperation(IDS_DELETE_ARTICULATION);
    CPart* part = stem->GetParentMeasure() && stem->GetParentMeasure()->GetStaff()
                      ? stem->GetParentMeasure()->GetStaff()->GetPart()
                      : nullptr;
    // For a selected stem the command is not consulted: the part deletes the articulations of its
    // selection. The command's slot matters only for a single unselected stem.
    if (stem->IsSelected() && part) {
        m_pOperator->BeginOperation(IDS_DELETE_SELECTED_ARTICULATIONS);
        part->DeleteSelectedArticulations(m_pOperator);
        m_pOperator->FinishOperation();
    } else {
        // Edits a local articulation and hands it to the atom, so the stem changes only through
        // the operator. Slots other than the command's keep their values.
        CStemArticulation articulation = stem->GetArticulation();
        if (row)
            articulation.Set(row->slot, 0);
        m_pOperator->ExecuteAtom(new COpStemArticulationChg(stem, articulation));
    }
    m_pOperator->FinishOperation();
}

// The sign gives the side: -1 is below and 1 is above. DelFermata passes 0 to the same setter to
// remove it.
void CScoreContext::AddFermata(CDurationChunk* chunk, bool below) {
    if (chunk)
        AsOneEntryStep(m_pOperator, IDS_ADD_FERMATA, [&] { chunk->SetFermata(m_pOperator, below ? -1 : 1); });
}

void CScoreContext::DelFermata(CDurationChunk* chunk) {
    if (chunk)
        AsOneEntryStep(m_pOperator, IDS_DELETE_FERMATA, [&] { chunk->SetFermata(m_pOperator, 0); });
}

// Dots change how long the note lasts, so both the beams and the spacing are redone, unlike for an
// accidental.
void CScoreContext::ChangeNumDots(CDurationChunk* chunk, int dots) {
    if (!chunk || !m_pOperator)
        return;
    m_pOperator->BeginOperation(IDS_CHANGE_NUMBER_OF_DOTS);
    chunk->ChangeDots(m_pOperator, dots, true);
    AutoBeamAndSpace(chunk->GetParentMeasure(), true, true);
    m_pOperator->FinishOperation();
}

void CScoreContext::ChangeAccidental(CNoteChunk* note, unsigned char accidental) {
    if (!note || !m_pOperator)
        return;
    m_pOperator->BeginOperation(IDS_INSERT_ACCIDENTAL);
    note->ChangeAccidental(m_pOperator, accidental);
    // An accidental affects only the width needed, so the beams are left alone. A note without a
    // stem passes null, which AutoBeamAndSpace ignores.
    AutoBeamAndSpace(note->GetStem() ? note->GetStem()->GetParentMeasure() : nullptr, false, true);
    m_pOperator->FinishOperation();
}

void CScoreContext::InsertLongTremolo(CStemChunk* stem, int value) {
    if (!stem || !m_pOperator)
        return;
    // On a stem that already begins a tremolo, only the stroke count changes, so the command can
    // be repeated with another value. Nothing is laid out again in that case.
    if (CLongTremoloChunkData* tremolo = stem->GetLongTremolo(); tremolo && stem->IsFirstInTremolo()) {
        AsOneEntryStep(m_pOperator, IDS_INSERT_TREMOLO,
                       [&] { tremolo->SetProperty(m_pOperator, lcpTremoloStrokes, value); });
        return;
    }
    // A tremolo joins two stems. Without a suitable partner the method ends before opening a step.
    CStemChunk* partner = stem->GetLongTremoloCandidate();
    if (!partner)
        return;
    CMeasure* measure = stem->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_INSERT_TREMOLO);
    // Both stems leave their beams before the tremolo is created between them.
    for (CStemChunk* s : {stem, partner}) {
        if (CBeamChunkData* beam = s->GetBeam())
            beam->Deassociate(m_pOperator, s);
    }
    if (CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(m_pOperator, stem, partner))
        tremolo->SetProperty(m_pOperator, lcpTremoloStrokes, value);
    if (measure) {
        // Time positions are set up first, since the spacing that follows should work from the new
        // ones.
        measure->SetupTimePositions(false);
        AutoBeamAndSpace(measure, false, true);
    }
    m_pOperator->FinishOperation();
    // The tremolo's pieces on the rows, as the layout draws them.
    CheckStaffLongSymbols(measure);
}

void CScoreContext::DeleteLongTremolo(CStemChunk* stem) {
    if (!stem || !m_pOperator)
        return;
    CLongTremoloChunkData* tremolo = stem->GetLongTremolo();
    // Deletion works only from the tremolo's first stem; called on the second one it does nothing.
    if (!tremolo || !stem->IsFirstInTremolo())
        return;
    CMeasure* measure = stem->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_DELETE_TREMOLO);
    tremolo->Remove(m_pOperator, nullptr);
    AutoBeamAndSpace(measure, false, true);
    m_pOperator->FinishOperation();
    CheckStaffLongSymbols(measure);
}

// Ties change the score through the operator's atoms, which only record inside an open step: each of these
// opens its own, so a call on its own is one undo step and a call inside a larger step joins it.
void CScoreContext::InsertTie(CNoteChunk* note, bool hidden, bool direction) {
    if (!note || !m_pOperator)
        return;
    // Below the middle line the tie curves the other way by default.
    const bool low = (note->GetPitch() & ~staffpitch::kRelationMask) < 32773;
    // For a low note the requested direction is inverted: false becomes true and true becomes
    // false. Other notes pass it on unchanged.
    AsOneEntryStep(m_pOperator, IDS_INSERT_TIE,
                   [&] { note->InsertTie(m_pOperator, hidden, low ? !direction : direction); });
    RelayoutAfterEntry(*this, m_pCurrentPart);
}

// Hands the direction on unaltered, without the pitch-dependent inversion that InsertTie applies.
void CScoreContext::InsertMultiTie(CStemChunk* stem, bool direction) {
    if (!stem || !m_pOperator)
        return;
    AsOneEntryStep(m_pOperator, IDS_INSERT_MULTIPLE_TIE, [&] { stem->InsertMultiTie(m_pOperator, direction); });
    RelayoutAfterEntry(*this, m_pCurrentPart);
}

// Unlike insertion, deleting a tie does not ask for a new page layout here. The same holds for
// DeleteMultiTie.
void CScoreContext::DeleteTie(CNoteChunk* note) {
    if (note)
        AsOneEntryStep(m_pOperator, IDS_DELETE_TIE, [&] { note->DeleteTie(m_pOperator); });
}

void CScoreContext::DeleteMultiTie(CStemChunk* stem) {
    if (stem)
        AsOneEntryStep(m_pOperator, IDS_DELETE_MULTIPLE_TIE, [&] { stem->DeleteMultiTie(m_pOperator); });
}

// Accepts a chunk of any type and removes it without checking its kind, so the caller must pass
// the chord symbol.
void CScoreContext::DeleteGuitarChord(CChunk* chunk) {
    if (chunk)
        AsOneEntryStep(m_pOperator, IDS_DELETE_GUITAR_CHORD, [&] { chunk->Remove(m_pOperator, nullptr); });
}

void CScoreContext::AlignChordsToSelected() {
    if (!m_pScore || !m_pOperator)
        return;
    // Runs on the whole score and names the chunks to align by their tag. The layout that follows
    // covers only the current part.
    AsOneEntryStep(m_pOperator, IDS_ALIGN_SYMBOLS,
                   [&] { m_pScore->ChunksAlignToSelected(m_pOperator, MakeTag("guch")); });
    RelayoutAfterEntry(*this, m_pCurrentPart);
}

} // namespace nv
