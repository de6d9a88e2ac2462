// The score view's Transpose command.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TransposeScore.h"
#include "Source/UI/Dialogs/TransposeDlg.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <memory>

namespace nv {

namespace {

// While the job changes the score on its worker thread, the progress window's event loop must neither paint the
// views nor refresh the command states, both of which read the score.
class CTransposeBusyScope {
public:
    explicit CTransposeBusyScope(CNotavia4Doc* doc) : m_pDoc(doc) {
        if (m_pDoc && !m_pDoc->IsDuringOperation()) {
            m_pDoc->SetDuringOperation(true);
            m_bSetBusy = true;
        }
        if (NVQtActionManager* manager = NVQtActionManager::Get()) {
            m_bUpdates = manager->m_bUpdateEnabled;
            manager->m_bUpdateEnabled = false;
        }
    }
    ~CTransposeBusyScope() {
        if (m_bSetBusy)
            m_pDoc->SetDuringOperation(false);
        if (NVQtActionManager* manager = NVQtActionManager::Get())
            manager->m_bUpdateEnabled = m_bUpdates;
    }
    CTransposeBusyScope(const CTransposeBusyScope&) = delete;
    CTransposeBusyScope& operator=(const CTransposeBusyScope&) = delete;

private:
    CNotavia4Doc* m_pDoc;
    bool m_bSetBusy = false;
    bool m_bUpdates = true;
};

} // namespace

void CNotavia4View::OnTranspose() {
    if (!IsScorePane()) {
        if (CNotavia4View* other = GetOtherPane(); other && other != this && other->IsScorePane())
            other->OnTranspose();
        return;
    }
    CScoreContext* context = GetContext();
    CScoreOperator* op = GetScoreOperator();
    if (!context || !op)
        return;
    CTypePageStore store;
    store.StoreFromProfile();
    std::unique_ptr<CSelection> copy(context->GetSelectionCopy());
    const bool hasSelection = copy && !copy->IsEmpty();
    if (hasSelection)
        copy->GetMeasuresFromChunks();

    {
        CTransposeDlg dialog(context, hasSelection ? copy.get() : nullptr, hasSelection);
        store.Restore(dialog);
        context->CheckLayout();
        CENFStaff* row = context->GetCurrentStaff();
        dialog.ResetKeyAndClef(row && !row->GetMeasures().empty() ? row->GetMeasure(0) : nullptr);
        const ClefType oldClef = dialog.GetClef();
        const int oldKey = dialog.GetKey();
        if (dialog.DoModal() == IDOK) {
            dialog.m_nOctaves = std::clamp(dialog.m_nOctaves, -2, 2);
            dialog.m_nHalfSteps = std::clamp(dialog.m_nHalfSteps, -12, 12);
            store.Store(dialog);
            store.RestoreToProfile();
            const int staff = dialog.m_nStaff - 1;
            const int voice = dialog.m_nVoice - 1;
            CSelection* selection = nullptr;
            if (dialog.m_nRange == 2) {
                CPart* part = context->GetCurrentPart();
                CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
                int first = 0;
                int last = manager ? manager->GetNumOfSystems() - 1 : 0;
                if (manager) {
                    if (CSystem* bar = manager->GetSystemWithNumber(dialog.m_nFirstMeasure))
                        first = bar->GetPosition();
                    if (CSystem* bar = manager->GetSystemWithNumber(dialog.m_nLastMeasure))
                        last = bar->GetPosition();
                }
                selection = context->GetPartSelection(first, last, staff);
            } else if (dialog.m_nRange == 0) {
                selection = context->GetPartSelection(-1, -1, staff);
            } else {
                selection = hasSelection ? copy.get() : nullptr;
            }
            const EnumTransposeType type = dialog.GetTransposeType();
            const int newKey = dialog.GetKey();
            CTransposeScore job(context, selection, context->GetCurrentPartIndexInScore(), dialog.m_nFirstMeasure,
                                dialog.m_nLastMeasure, oldKey, newKey, staff, voice, dialog.m_nAdjustStems,
                                dialog.m_nTransposeSymbols, type, dialog.m_nStrategy, oldClef, dialog.m_nMoveRests);
            const auto attach = static_cast<CGuitarChordChunk::GCLAttachMode>(dialog.m_nAskForNewChord ? 1 : 0);
            op->BeginOperation(IDS_TRANSPOSE);
            if (type == ttClef)
                job.SetupTranspose(op, dialog.GetClef(), dialog.m_nOctaves, attach);
            else if (type == ttKey)
                job.SetupTranspose(op, newKey - oldKey, dialog.GetTransposeDirection(), attach);
            else
                job.SetupTranspose(op, dialog.m_nHalfSteps, dialog.GetTransposeDirection(), attach);
            int result = 0;
            {
                CTransposeBusyScope busy(dynamic_cast<CNotavia4Doc*>(GetDocument()));
                result = job.Transpose();
            }
            op->FinishOperation();
            if (result && job.GetFailure())
                AfxMessageBox(IDS_TRANSPOSE_FAILED);
            job.ReleaseLists();
        }
    }
    context->CancelSelectionRect(true);
    context->RearrangePages();
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace nv
