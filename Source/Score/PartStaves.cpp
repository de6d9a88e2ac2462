// A part's undoable staff-row steps that involve its bracketing groups: a new row made next to a model row, and
// the repair of groups that lack their first or last row.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

CStaff* CPart::CreateNewStaff(CScoreOperator* op, int row, STAFF_TYPE type, CStaff* reference) {
    CSystemManager* manager = GetSystemManager();
    if (!op || !manager)
        return nullptr;
    op->BeginOperation(IDS_CREATE_STAFF);
    // The groups as they stand before the row exists: the new row is put into them below.
    CBracketingInfo bracketing(this);
    const unsigned id = manager->GetIDGen().GetNewID();
    CStaff* staff = nullptr;
    if (op->ExecuteAtom(new COpStaffIns(this, row < 0 ? 0 : row, id, type)))
        staff = manager->CreateMeasuresForNewStaff(op, id, reference);
    if (staff) {
        staff->HideAllMeasures(op);
        bracketing.InsertStaff(staff->GetIndex(), staff, reference);
        bracketing.SetBracketing(op);
    }
    op->FinishOperation();
    return staff;
}

void CPart::CorrectBracketing(CScoreOperator* op) {
    CBracketingInfo bracketing(this);
    bracketing.Correct();
    bracketing.SetBracketing(op);
}

void CPart::RemoveVoice(CScoreOperator* op, const int (*keep)[4]) {
    if (!m_pSystemManager || !keep)
        return;
    m_pSystemManager->RemoveVoice(op, keep);
    RearrangePages();
}

} // namespace nv
