// The score view's commands of the velocity and tempo lanes: which lane shows and how, and the reset and
// normalise commands the editing context runs over the whole score.
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

namespace {

// Registers the lane commands and turns them into calls on the view's score context, which answers
// for the lane mode, the chosen lane and the two lane-visible flags. Handlers read their meaning
// from the command id: by offset for modes, by comparison for lane choice and resets, by
// arithmetic for normalise amounts, so the order of the ids matters. Choosing a lane may go
// through the mode handler, and then brings the flags and the palettes' hidden-symbols bit into
// line. Without a context the commands do nothing and the updaters grey their items.
constexpr unsigned kLaneModeCommands = 4;
constexpr unsigned kLaneNormalizeSteps = 4;
constexpr unsigned kLaneShiftKey = 16;

} // namespace

void CNotavia4View::RegisterLaneActions() {
    using V = CNotavia4View;
    NVQtActionManager* pManager = NVQtActionManager::Get();
    // The range includes its last id, hence the minus one: four modes take the first id to the
    // first plus 3.
    RegisterViewRange(kGrCtInvisibleCommand, kGrCtInvisibleCommand + kLaneModeCommands - 1,
                      &V::OnRangeGraphicalControllers, &V::OnUpdateRangeGraphicalControllers);
    for (unsigned id : {kGrCtVelocityCommand, kGrCtTempoCommand})
        pManager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnGrCtDataView),
                                    &V::OnUpdateGrCtDataView);
    for (unsigned id : {kGrCtResetVelocityCommand, kGrCtResetTempoCommand})
        pManager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnRangeGrCtReset), nullptr);
    for (unsigned step = 0; step < kLaneNormalizeSteps; ++step) {
        // Both blocks run upwards one id per step, because the handlers compute the amount from
        // the id itself.
        const unsigned velocity = kGrCtNormalizeVelocityCommand + step;
        const unsigned tempo = kGrCtNormalizeTempoCommand + step;
        pManager->RegisterAction<V>(
            velocity, NVQtActionManager::CreateCallback(velocity, &V::OnRangeGrCtNormalizeVelocity), nullptr);
        pManager->RegisterAction<V>(tempo, NVQtActionManager::CreateCallback(tempo, &V::OnRangeGrCtNormalizeTempo),
                                    nullptr);
    }
}

void CNotavia4View::OnRangeGraphicalControllers(unsigned id) {
    CScoreContext* context = GetContext();
    if (!context || id < kGrCtInvisibleCommand || id >= kGrCtInvisibleCommand + kLaneModeCommands)
        return;
    // The mode is the id's offset from the first command, 0 to 3; the range check above keeps the
    // unsigned subtraction from wrapping.
    const int mode = static_cast<int>(id - kGrCtInvisibleCommand);
    if (mode != context->GrCtGetMode())
        context->GrCtSetMode(mode);
}

void CNotavia4View::OnUpdateRangeGraphicalControllers(CCmdUI* pCmdUI) {
    CScoreContext* context = GetContext();
    if (!pCmdUI || !context) {
        if (pCmdUI)
            pCmdUI->Enable(false);
        return;
    }
    // The inverse of the handler's offset: mode 2 marks the item whose id is the first command
    // plus 2.
    pCmdUI->SetRadio(static_cast<unsigned>(context->GrCtGetMode()) + kGrCtInvisibleCommand == pCmdUI->m_nID);
}

void CNotavia4View::OnGrCtDataView(unsigned id) {
    // Another pane hands the command to its partner; the comparison with this stops a view without
    // a separate partner from calling itself forever.
    if (!IsScorePane()) {
        if (CNotavia4View* other = GetOtherPane(); other != this)
            other->OnGrCtDataView(id);
        return;
    }
    CScoreContext* context = GetContext();
    if (!context)
        return;
    const bool velocity = id == kGrCtVelocityCommand;
    // The tempo lane takes the pointer's drags: a held Shift must not lock the staff under it.
    if (!velocity)
        OnKeyUp(kLaneShiftKey, 0, 0);
    const bool canShow = velocity ? context->GrCtCanVelocity() : context->GrCtCanTempo();
    if (canShow) {
        if (velocity)
            context->GrCtSetVelocity();
        else
            context->GrCtSetTempo();
        // Picking a lane leaves the mode as it is, so an invisible mode is changed to the line
        // view here or the picked lane would stay unseen.
        if (context->GrCtIsInvisible())
            OnRangeGraphicalControllers(kGrCtLineViewCommand);
    } else {
        OnRangeGraphicalControllers(context->GrCtIsForegroundTransparent() ? kGrCtInvisibleCommand
                                                                           : kGrCtLineViewCommand);
    }
    // The hidden-symbols mode follows the velocity lane: on while it shows, off when it goes.
    context->m_bVelocityLaneVisible = context->GrCtIsVelocity() && !context->GrCtIsInvisible();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const bool hidden = (palettes->GetMode() & CEMFPalettes::kHiddenSymbols) != 0;
    if (context->m_bVelocityLaneVisible != hidden) {
        const unsigned long long bit = CEMFPalettes::kHiddenSymbols;
        // The first argument selects the bit, the second gives its new value. This branch runs
        // only when lane and bit differ, so flipping makes them agree: lane shown and bit clear
        // passes the bit, lane gone and bit set passes 0. Only such a change needs the pages
        // rearranged.
        palettes->Flags(bit, hidden ? 0 : bit);
        context->RearrangePages();
        Invalidate(true);
    }
    context->m_bTempoLaneVisible = context->GrCtIsTempo() && !context->GrCtIsInvisible();
    UpdateAllViews();
    CursorRefresh();
}

void CNotavia4View::OnUpdateGrCtDataView(CCmdUI* pCmdUI) {
    CScoreContext* context = GetContext();
    if (!pCmdUI || !context) {
        if (pCmdUI)
            pCmdUI->Enable(false);
        return;
    }
    const bool velocity = pCmdUI->m_nID == kGrCtVelocityCommand;
    const bool shown = (velocity ? context->GrCtIsVelocity() : context->GrCtIsTempo()) && !context->GrCtIsInvisible();
    pCmdUI->SetRadio(shown);
    // The updater also writes the context's flag, for the asked lane only, so the flags follow
    // mode changes made through the other commands.
    if (velocity)
        context->m_bVelocityLaneVisible = shown;
    else
        context->m_bTempoLaneVisible = shown;
}

void CNotavia4View::OnRangeGrCtReset(unsigned id) {
    CScoreContext* context = GetContext();
    if (!context)
        return;
    if (id == kGrCtResetVelocityCommand)
        context->ClearVelocity();
    else if (id == kGrCtResetTempoCommand)
        context->ClearTempo();
}

void CNotavia4View::OnRangeGrCtNormalizeVelocity(unsigned id) {
    // Neighbouring ids differ by 0.2 and id 33139 gives 0: 33141 gives (662820 - 662780) / 100 =
    // 0.4. Renumbering the commands changes the amounts. The cast to double comes first, so a
    // smaller id gives a negative value instead of wrapping.
    if (CScoreContext* context = GetContext())
        context->NormalizeVelocity((static_cast<double>(id) * 20 - 662780) / 100);
}

void CNotavia4View::OnRangeGrCtNormalizeTempo(unsigned id) {
    // The same 0.2 step with its zero at id 33143, so 33144 gives 0.2.
    if (CScoreContext* context = GetContext())
        context->NormalizeTempo((static_cast<double>(id) * 20 - 662860) / 100);
}

} // namespace nv
