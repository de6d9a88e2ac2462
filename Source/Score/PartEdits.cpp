// Part-wide edits: removing a part's content and the part itself, the spacing and scaling of its bars and
// measures, and the velocity and clef commands handed down to its rows.
#include "Source/ImageEditor/ImgList.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>

namespace nv {

namespace {

// Every measure of every bar of the manager.
template <class F> void ForEachPartMeasure(CSystemManager& bars, F f) {
    // Null bars and null measures are skipped, so f can rely on its reference. The measure count
    // is read again on each turn, but f should leave the list of bars alone while it is being
    // walked.
    for (CSystem* bar : bars.GetSystems()) {
        if (!bar)
            continue;
        for (int i = 0; i < bar->GetNumOfMeasures(); ++i)
            if (CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(i)))
                f(*measure);
    }
}

} // namespace

// Whichever way this leaves, a given op is finished here, so the caller begins the operation and
// must not finish it again. A part lacking a manager or a score is left as it is.
void CPart::Delete(CScoreOperator* op) {
    if (!m_pSystemManager || !m_pScore) {
        if (op)
            op->FinishOperation();
        return;
    }
    // Emptying the part first leaves a single bar and row to describe, which is why the code below
    // looks only at index 0.
    RemoveAllButOne(op);
    if (CScoreOperator::IsRecording(op)) {
        // The bar that stays keeps the keys that open the part; the part's removal below is not recorded symbol
        // by symbol, so they go first, one recorded removal each, for undoing the deletion to give them back.
        if (CSystem* kept = m_pSystemManager->GetSystemRef(0))
            for (int i = 0; i < kept->GetNumOfMeasures(); ++i)
                if (CMeasure* m = kept->GetMeasureRef(static_cast<unsigned>(i)))
                    if (CKeySignatureChunk* key = m->GetKeySignature(); key && key->IsFirst(m))
                        key->Remove(op, nullptr);
        // Recorded so that undoing the deletion gives the part its templates, name and header flags back.
        op->ExecuteAtom(new COpPartPageTemplates(this, m_PageTemplates));
        // These atoms are built on a pointer to this part, so they have to run before the part
        // itself is removed.
        op->ExecuteAtom(new COpPartName(this, CString("")));
        op->ExecuteAtom(new COpPartParam(this, ppComposerShown, 0));
        op->ExecuteAtom(new COpPartParam(this, ppTitleShown, 0));
    }
    CSystem* bar = m_pSystemManager->GetSystemRef(0);
    CStaff* staff = m_pSystemManager->GetStaffRef(0);
    CMeasure* measure = bar ? bar->GetMeasureRef(0) : nullptr;
    // The order is fixed: staff, bar, measure, begin barline, end barline, with 0 for an element
    // that does not exist. The IDs are read now because the elements go with the part; only the
    // recorded removal uses them.
    const unsigned structure[COpPartIns::kStructureIDs] = {
        staff ? staff->GetID() : 0,
        bar ? bar->GetID() : 0,
        measure ? measure->GetID() : 0,
        bar && bar->GetBeginBarline() ? bar->GetBeginBarline()->GetID() : 0,
        bar && bar->GetEndBarline() ? bar->GetEndBarline()->GetID() : 0,
    };
    // Copied to locals because the members must not be read once the removal has run.
    CScore* score = m_pScore;
    const int index = score->GetPartNum(this);
    // From here on this part may be gone.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpPartDel(index, GetID(), structure));
    else
        COpPartDel::DoIt(score, index);
    // Only the parameter is touched here, as the object may no longer exist.
    if (op)
        op->FinishOperation();
}

void CPart::RemoveAllButOne(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->RemoveAllButOne(op);
}

// The first bar that exists gets the indent and the others get 0, so an indent of 40 over three
// bars gives 40, 0, 0. The flag drops only after a real bar, so a null entry at the front does not
// use up the indent.
void CPart::SetupIdents(CScoreOperator* op, int indent) {
    if (!m_pSystemManager)
        return;
    bool first = true;
    for (CSystem* bar : m_pSystemManager->GetSystems()) {
        if (!bar)
            continue;
        bar->SetFavouriteSystemParam(op, CSystem::spLeftIdent, first ? indent : 0);
        bar->SetFavouriteSystemParam(op, CSystem::spRightIdent, 0);
        first = false;
    }
}

void CPart::SetupSpacing(CScoreOperator* op, int lineDistance, int top, int bottom) {
    if (!m_pSystemManager)
        return;
    for (CSystem* bar : m_pSystemManager->GetSystems())
        if (bar)
            bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, lineDistance);
    // The distances are set as a group of three, so the line distance has to be supplied too. The
    // measure's current value is passed, which makes it the favourite one from here on.
    ForEachPartMeasure(*m_pSystemManager, [&](CMeasure& measure) {
        measure.SetFavouriteDistances(op, top, bottom, measure.GetCurrentLineDistance());
    });
}

void CPart::SetupLineDistances(CScoreOperator* op, int distance) {
    if (!m_pSystemManager)
        return;
    // The counterpart of SetupSpacing: the favourite distances above and below are handed back as
    // they are and only the line distance is new.
    ForEachPartMeasure(*m_pSystemManager, [&](CMeasure& measure) {
        measure.SetFavouriteDistances(op, measure.GetFavouriteMeasureParam(CMeasure::mpDistanceAbove),
                                      measure.GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), distance);
    });
}

void CPart::Scale(CScoreOperator* op, int percent) {
    if (!m_pSystemManager)
        return;
    for (CSystem* bar : m_pSystemManager->GetSystems())
        if (bar)
            bar->Scale(op, percent);
    // The scaling is done on a copy and handed over through SetPageTemplates with the op, instead
    // of changing the member in place behind the operation's back.
    CPageInfoManager scaled = m_PageTemplates;
    scaled.Scale(percent);
    SetPageTemplates(op, scaled, false, nullptr);
}

// False covers two cases: the part has no manager, or no staff reported a change.
bool CPart::NormalizeVelocity(CScoreOperator* op, double x) {
    return m_pSystemManager && m_pSystemManager->NormalizeVelocity(op, x);
}

bool CPart::ClearVelocity(CScoreOperator* op) {
    return m_pSystemManager && m_pSystemManager->ClearVelocity(op);
}

void CPart::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress) {
    if (m_pSystemManager)
        m_pSystemManager->RemoveUselessClefs(op, progress);
}

bool CPart::HasAssociatedImages() const {
    return m_Images.GetNumOfAssociations() > 0;
}

bool CPart::ValidateImages() const {
    return m_Images.ValidateImages();
}

bool CPart::GetImageData(int index, CString& file, int& page) const {
    return m_Images.GetImageData(index, file, page);
}

// The caller counts image pages from 1 and the association is stored from 0, so image page 1
// becomes 0; the part's page number is passed unchanged. A null path is stored as an empty one.
bool CPart::AssociateImage(int page, const char* path, int imagePage, const CString& text) {
    return m_Images.SetAssociation(page, path ? path : "", imagePage - 1, text, CString());
}

void CPart::AddDataFromPart(CPart* other, bool fromBottom) {
    if (!other || other == this || !m_pSystemManager || !other->m_pSystemManager)
        return;
    // The offset is this part's image count before the merge, so this must precede adding the
    // images. With 3 images here and 2 in the other part the offset is 3; read afterwards it would
    // be 5. The other part's measures are changed by this.
    other->SetupRecogPosInMeasures(m_Images.GetNumOfAssociations());
    m_Images.AddDataFrom(&other->m_Images);
    m_PageTemplates.AddDataFrom(other->m_PageTemplates);
    m_pSystemManager->AddDataFromSystemManager(other->m_pSystemManager.get(), fromBottom);
}

void CPart::SetupRecogPosInMeasures(int pageOffset) {
    if (m_pSystemManager)
        m_pSystemManager->SetupRecogPosInMeasures(pageOffset);
}

void CPart::EnumerateImageFiles(CImgList* list) const {
    if (!list)
        return;
    m_Images.EnumerateImageFiles(list, m_nIndex);
    // Pages beyond the last association are listed with an empty file name, so the list covers
    // them as well: 2 associations and 5 pages add blank items for pages 2, 3 and 4.
    for (int page = m_Images.GetNumOfAssociations(); page < GetNumberOfPages(); ++page)
        list->AddItem("", 0, 0, m_nIndex, page);
}

void CPart::CreateEmptyZoomedImages(std::vector<CBitmap*>& zoomed) const {
    m_Images.CreateEmptyZoomed(zoomed);
}

// Each staff is processed even after one has reported true; the flag only collects the answers.
// ClearVelocity below works the same way.
bool CSystemManager::NormalizeVelocity(CScoreOperator* op, double x) {
    bool any = false;
    for (CStaff* staff : m_Staffs)
        if (staff && staff->NormalizeVelocity(op, x))
            any = true;
    return any;
}

bool CSystemManager::ClearVelocity(CScoreOperator* op) {
    bool any = false;
    for (CStaff* staff : m_Staffs)
        if (staff && staff->ClearVelocity(op))
            any = true;
    return any;
}

void CSystemManager::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(GetNumOfStaffs());
    for (CStaff* staff : m_Staffs) {
        if (staff)
            staff->RemoveUselessClefs(op);
        // An empty slot still counts as a step, since the range was announced from the number of
        // staffs and not from those that exist.
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndSubproces();
}

// The table has one line of four voice flags per staff, where 0 means remove: 1, 0, 1, 1 removes
// the voice with index 1. It must have a line for each staff up to kMaxVoiceRows; staffs past that
// limit are not touched.
void CSystemManager::RemoveVoice(CScoreOperator* op, const int (*keep)[4]) {
    if (!keep)
        return;
    const size_t rows = std::min(m_Staffs.size(), static_cast<size_t>(kMaxVoiceRows));
    for (size_t r = 0; r < rows; ++r)
        for (int v = 0; v < 4; ++v)
            if (keep[r][v] == 0 && m_Staffs[r])
                m_Staffs[r]->RemoveVoice(op, nullptr, nullptr, v);
}

} // namespace nv
