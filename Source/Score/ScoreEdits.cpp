// Score-wide edits: inserting and removing parts, and the commands that run over every part.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

#include "base/logging.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

// One undo step named `name` around f when there is an operator; answers f's result.
template <class F> bool InScoreStep(CScoreOperator* op, unsigned name, F f) {
    // f runs with or without an operator; only the step around it depends on op.
    if (op)
        op->BeginOperation(name);
    // The answer is kept until the step is closed, so every normal return leaves the operator with
    // begin and finish paired.
    const bool result = f();
    if (op)
        op->FinishOperation();
    return result;
}

// Asks every part (none is skipped after one answers true) and answers whether any did.
template <class F> bool AnyPart(const std::vector<CPart*>& parts, F f) {
    // A search that stops at the first true, such as std::any_of, would leave the later parts
    // unedited, because f does the editing itself.
    bool any = false;
    for (CPart* part : parts)
        if (f(part))
            any = true;
    return any;
}

} // namespace

void CScore::InsertPart(int index, unsigned partID, unsigned staffId, unsigned barId, unsigned measureId,
                        unsigned beginBarlineId, unsigned endBarlineId) {
    auto* part = new CPart(partID);
    part->CreatePart(this, staffId, barId, measureId, beginBarlineId, endBarlineId);
    // With three parts, index 7 becomes 3 and appends, and -2 becomes 0 and puts the part in
    // front.
    const auto at = static_cast<size_t>(std::clamp(index, 0, GetNumOfParts()));
    m_Parts.insert(m_Parts.begin() + static_cast<std::ptrdiff_t>(at), part);
    RenumberParts();
    RearrangePages(nullptr);
    // The MIDI partner is made last, when the part already stands in the list under its final
    // index.
    if (CMidi* midi = GetCorrespondingMidi())
        CScore2Midi::ConvertPart(part, midi);
}

void CScore::DeletePart(int index) {
    if (index < 0 || index >= GetNumOfParts())
        return;
    CPart* part = m_Parts[static_cast<size_t>(index)];
    // The part leaves the list before it is deleted, so the renumbering below never meets a dead
    // pointer.
    m_Parts.erase(m_Parts.begin() + index);
    if (m_pDrumTrackPart == part)
        m_pDrumTrackPart = nullptr;
    // The partner is reached through the part, so it has to be removed while the part still
    // exists.
    if (CMidi* midi = GetCorrespondingMidi())
        if (CMidiPart* midiPart = part->GetCorrespondingMidiPart())
            midi->RemovePart(midiPart, true);
    delete part;
    RenumberParts();
}

void CScore::DeletePart(CPart* part, CScoreOperator* op) {
    // A part of another score is turned away before a step is begun, so no step stays open.
    if (!part || GetPartNum(part) < 0)
        return;
    if (op)
        op->BeginOperation(IDS_DELETE_PART);
    // The part closes the step itself.
    part->Delete(op);
    RenumberParts();
    RearrangePages(nullptr);
}

bool CScore::NormalizeVelocity(CScoreOperator* op, double x) {
    // The step is begun and finished even when no part changes; the answer tells the caller which
    // case it was.
    return InScoreStep(op, IDS_CHANGE_VELOCITY,
                       [&] { return AnyPart(m_Parts, [&](CPart* p) { return p->NormalizeVelocity(op, x); }); });
}

bool CScore::ClearVelocity(CScoreOperator* op) {
    return InScoreStep(op, IDS_CHANGE_VELOCITY,
                       [&] { return AnyPart(m_Parts, [&](CPart* p) { return p->ClearVelocity(op); }); });
}

void CScore::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress) {
    InScoreStep(op, IDS_REMOVE_USELESS_CLEFS, [&] {
        if (progress)
            progress->BeginSubproces(GetNumOfParts());
        for (CPart* part : m_Parts) {
            // The parts get no progress interface, so the count announced above is met by exactly
            // one step for each part.
            part->RemoveUselessClefs(op, nullptr);
            if (progress)
                progress->Step(1);
        }
        if (progress)
            progress->EndSubproces();
        return true;
    });
}

void CScore::Scale(CScoreOperator* op, int percent) {
    // The heights change in a copy; the score's own table stays as it was until the whole new
    // table is handed over in one go.
    CETextStyleMgr styles = m_TextStyles;
    for (int i = CETextStyleMgr::kDefaultStyles; i < styles.GetSize(); ++i) {
        tagETextStyle& style = styles.ElementAt(i);
        // Multiplying first keeps the fraction of the percentage, and 64 bits hold the product. A
        // height of -25 at 150 percent gives -3750 / 100, cut towards zero to -37.
        style.lfHeight = static_cast<int32_t>(static_cast<int64_t>(percent) * style.lfHeight / 100);
    }
    RecordOrApply<COpScoreTextStylesChange>(op, this, styles);
    for (CPart* part : m_Parts)
        part->Scale(op, percent);
}

bool CScore::HasOssia() const {
    return std::any_of(m_Parts.begin(), m_Parts.end(),
                       [](const CPart* p) { return p->GetSystemManager() && p->GetSystemManager()->HasOssia(); });
}

int CScore::SelectedPartsToCopy() {
    int count = 0;
    // SelectedToCopy makes the decision for its part, so the loop has to visit all of them;
    // GetPartWithSelection later asks only for the mark.
    for (CPart* part : m_Parts)
        if (part->SelectedToCopy())
            ++count;
    return count;
}

CPart* CScore::GetPartWithSelection() const {
    for (CPart* part : m_Parts)
        if (part->IsToCopy())
            return part;
    return nullptr;
}

void CScore::CopyDataFromScore(const CScore* source) {
    if (!source || source == this)
        return;
    SetVoices(&source->m_Voices);
    m_TextStyles = source->m_TextStyles;
}

// An operator is required here, unlike in Scale: without one the method returns before map is
// filled, so the caller can't rely on its entries.
void CScore::MergeSelfVoicesInto(CScore* target, CScoreOperator* op, int* map) {
    if (!target || !op)
        return;
    // The merge works on a copy of the target's table, so the target changes only through the
    // atom, which carries the complete merged table.
    CVoices merged = target->GetVoices();
    merged.AddNonExistVoices(&m_Voices, map);
    op->ExecuteAtom(new COpScoreVoicesChange(target, merged));
}

void CScore::MergeSelfTextStylesInto(CScore* target, CScoreOperator* op, std::multimap<int, int>& map) {
    if (!target || !op)
        return;
    CETextStyleMgr merged = target->GetTextStyles();
    merged.AddNonExistTextStyles(&m_TextStyles, &map);
    op->ExecuteAtom(new COpScoreTextStylesChange(target, merged));
}

void CScore::AddDataFromScore(CScore* source, bool asNewPart, bool fromBottom) {
    if (!source || source == this || source->m_Parts.empty())
        return;
    // Only the first part is merged; any others are deleted with the source's list below.
    CPart* incoming = source->m_Parts.front();
    CScoreIdGenerator* ids = GetIDGen();
    if (ids && ids != source->GetIDGen()) {
        // The other document's ids may be in use here, and the part's manager draws on that document's counter.
        incoming = incoming->Clone(this);
        // Nothing has been taken from the source yet, so on this exit it still owns all its parts.
        if (!incoming) {
            LOG(ERROR) << "recognised content could not be merged: its part does not copy";
            return;
        }
    }
    incoming->SetScore(this);
    // This must come before the merge, while all style indices in the part still refer to the
    // source's table; afterwards they would be mixed with this score's own.
    RenumberIncomingTextStyles(*source, *incoming);

    // A clone isn't in this list, so the original goes too; without a clone the first part is
    // spared, because it changes owner.
    for (CPart* part : source->m_Parts)
        if (part != incoming)
            delete part;
    // Emptying the list keeps the source's destructor from deleting these parts again or the one
    // that moved here.
    source->m_Parts.clear();
    source->m_pDrumTrackPart = nullptr;

    if (!asNewPart && !m_Parts.empty()) {
        // The incoming part never enters m_Parts on this path, so it is deleted here once its
        // content has been merged.
        m_Parts.back()->AddDataFromPart(incoming, fromBottom);
        delete incoming;
    } else {
        AddPart(incoming);
    }
}

void CScore::RenumberIncomingTextStyles(const CScore& source, CPart& part) {
    std::multimap<int, int> styles;
    const CETextStyleMgr& theirs = source.GetTextStyles();
    for (int i = CETextStyleMgr::kDefaultStyles; i < theirs.GetSize(); ++i) {
        // A height of -24 is looked up as size 24; the lowest 32-bit value is first raised by one,
        // giving 2147483647.
        const tagETextStyle& style = theirs.GetAt(i);
        // A height from a file may be the one value without a negation.
        const int size = -std::max(style.lfHeight, -INT32_MAX);
        const bool italic = style.lfItalic != 0;
        // Two source styles of equal size and slant end at one index, since the second finds what
        // the first added.
        int index = m_TextStyles.FindRecogStyle(size, italic);
        if (index < 0)
            index = m_TextStyles.AddRecogStyle(size, italic);
        styles.emplace(i, index);
    }
    // The finished map is applied in one call. Renumbering style by style could move a text from 7
    // to 8 and then onward with the texts that were 8 before.
    if (part.GetSystemManager())
        part.GetSystemManager()->RenumberTextStylesInChunks(nullptr, &styles);
}

void CScore::RearrangeTexts() {
    // Each pointer is null when the one before it is, so the single test of dc covers a missing
    // document, view or context.
    CDocument* document = m_pDocument ? m_pDocument->GetScoreDocument() : nullptr;
    POSITION pos = document ? document->GetFirstViewPosition() : nullptr;
    CView* view = pos ? document->GetNextView(pos) : nullptr;
    CDC* dc = view ? view->GetDC() : nullptr;
    if (!dc)
        return;
    RecalculateTextsSizes(dc);
    view->ReleaseDC(dc);
}

bool CScore::HasAssociatedImages() const {
    return std::any_of(m_Parts.begin(), m_Parts.end(), [](const CPart* p) { return p->HasAssociatedImages(); });
}

bool CScore::HasAnyValidAssociation() const {
    return std::any_of(m_Parts.begin(), m_Parts.end(),
                       [](const CPart* p) { return p->GetAssociatedImages().HasAnyValidImage(); });
}

bool CScore::ValidateImages() const {
    // Stops at the first part that fails, so the images of later parts are then not validated.
    for (const CPart* part : m_Parts)
        if (!part->ValidateImages())
            return false;
    return true;
}

void CScore::EnumerateImageFiles(CImgList* list) const {
    for (const CPart* part : m_Parts)
        part->EnumerateImageFiles(list);
}

void CScore::AssociateImage(int partIndex, int page, const char* path, int imagePage) {
    // A negative index is as far outside the parts as one past the last.
    if (partIndex < 0 || partIndex >= static_cast<int>(m_Parts.size()))
        return;
    m_Parts[static_cast<size_t>(partIndex)]->AssociateImage(page, path, imagePage, CString());
}

void CScore::CreateEmptyZoomedImages(std::vector<std::vector<CBitmap*>>& zoomed) const {
    // Sized before the loop, so that slot i exists for part i.
    zoomed.resize(m_Parts.size());
    for (size_t i = 0; i < m_Parts.size(); ++i)
        m_Parts[i]->CreateEmptyZoomedImages(zoomed[i]);
}

} // namespace nv
