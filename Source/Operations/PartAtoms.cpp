/*
 * Applies undoable changes to whole parts and to the score's text styles. An atom keeps the new
 * state and what undoing needs; Execute checks that the target is there and passes the work to a
 * static DoIt, and CreateInverted returns an atom with the states swapped, or the opposite atom
 * for insertion and deletion. The part atoms name their target by id, so they can still find a
 * part that was deleted and re-created in between. Insertion and deletion need Execute before
 * CreateInverted, because it settles values that the inverse copies.
 */
#include "Source/Operations/PartAtoms.h"

#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <algorithm>

namespace nv {

// --- COpPartIns ---

COpPartIns::COpPartIns(CScore* score, int index, unsigned partID, const unsigned* structureIDs)
    : COpPartIns(index, partID, structureIDs) {
    SetScore(score);
}

// structureIDs must point to at least five ids; they are copied, so the caller's array may go away
// afterwards. No score is set here, and Execute returns false until there is one.
COpPartIns::COpPartIns(int index, unsigned partID, const unsigned* structureIDs, bool drumTrack)
    : m_nIndex(index), m_nPartID(partID), m_bDrumTrack(drumTrack) {
    std::copy(structureIDs, structureIDs + kStructureIDs, m_StructureIDs);
    SetDepth(0);
}

bool COpPartIns::Execute() {
    // An id that is already in the score is refused, so running the atom twice in a row cannot
    // insert the part a second time.
    if (!GetScore() || GetScore()->FindPartByID(m_nPartID))
        return false;
    // The part goes before the index held to the parts; the inverse removes it from where it went.
    m_nIndex = std::clamp(m_nIndex, 0, GetScore()->GetNumOfParts());
    DoIt(GetScore(), m_nIndex, m_nPartID, m_StructureIDs);
    if (m_bDrumTrack) {
        // The score takes the pattern list and its part in one call, so the present list is passed
        // back unchanged just to name the part. The part is looked up by id because DoIt returns
        // no pointer.
        const CDrumPatternList patterns = GetScore()->GetDrumPatternList();
        GetScore()->SetDrumPatternList(&patterns, GetScore()->FindPartByID(m_nPartID));
    }
    return true;
}

// Uses the index as Execute clamped it: asked for index 9 in a score of 3 parts, it inserts at 3
// and the inverse deletes at 3. An inverse made earlier would still carry the 9.
COperation* COpPartIns::CreateInverted() {
    return MakeInverse<COpPartDel>(m_nIndex, m_nPartID, m_StructureIDs);
}

void COpPartIns::DoIt(CScore* score, int index, unsigned partID, const unsigned* structureIDs) {
    if (score)
        score->InsertPart(index, partID, structureIDs[0], structureIDs[1], structureIDs[2], structureIDs[3],
                          structureIDs[4]);
}

// --- COpPartDel ---

COpPartDel::COpPartDel(int index, unsigned partID, const unsigned* structureIDs) : m_nIndex(index), m_nPartID(partID) {
    std::copy(structureIDs, structureIDs + COpPartIns::kStructureIDs, m_StructureIDs);
    SetDepth(0);
}

bool COpPartDel::Execute() {
    CPart* part = GetScore() ? GetScore()->GetPart(m_nIndex) : nullptr;
    // Index and id must both match, so a changed part order makes the deletion fail instead of
    // removing a different part.
    if (!part || part->GetID() != m_nPartID)
        return false;
    // Has to be read before DoIt, since the part is gone afterwards.
    m_bWasDrumTrack = GetScore()->GetDrumTrackPart() == part;
    DoIt(GetScore(), m_nIndex);
    return true;
}

COperation* COpPartDel::CreateInverted() {
    return MakeInverse<COpPartIns>(m_nIndex, m_nPartID, m_StructureIDs, m_bWasDrumTrack);
}

void COpPartDel::DoIt(CScore* score, int index) {
    if (score)
        score->DeletePart(index);
}

// --- COpPartPageTemplates ---

COpPartPageTemplates::COpPartPageTemplates(CPart* part, const CPageInfoManager& templates) : m_New(templates) {
    // The old templates are captured at construction, not in Execute, so a change made to the part
    // between the two would be lost on undo.
    if (part)
        m_Old = part->GetPageTemplates();
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpPartPageTemplates::COpPartPageTemplates(const unsigned* ids, const CPageInfoManager& newTemplates,
                                           const CPageInfoManager& oldTemplates)
    : m_New(newTemplates), m_Old(oldTemplates) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpPartPageTemplates::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath() || !GetPart())
        return false;
    DoIt(GetPart(), m_New);
    return true;
}

COperation* COpPartPageTemplates::CreateInverted() {
    return MakeInverse<COpPartPageTemplates>(m_IDs, m_Old, m_New);
}

void COpPartPageTemplates::DoIt(CPart* part, const CPageInfoManager& templates) {
    if (!part)
        return;
    // The assignment goes through a reference into the part, so the part's contexts have to be
    // invalidated separately.
    part->GetPageTemplates() = templates;
    part->InvalidateContexts();
}

// --- COpPartName ---

COpPartName::COpPartName(CPart* part, const CString& name) : m_strNew(name) {
    if (part)
        m_strOld = part->GetName();
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpPartName::COpPartName(const unsigned* ids, const CString& newName, const CString& oldName)
    : m_strNew(newName), m_strOld(oldName) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpPartName::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath() || !GetPart())
        return false;
    DoIt(GetPart(), m_strNew);
    return true;
}

COperation* COpPartName::CreateInverted() {
    // New and old change places: renaming "Flute" to "Oboe" gives an inverse that writes "Flute"
    // and keeps "Oboe", so inverting that one redoes the rename.
    return MakeInverse<COpPartName>(m_IDs, m_strOld, m_strNew);
}

void COpPartName::DoIt(CPart* part, const CString& name) {
    if (part)
        part->SetNameDirect(name);
}

// --- COpPartParam ---

COpPartParam::COpPartParam(CPart* part, int param, int value)
    : m_nParam(param), m_nNew(value), m_nOld(part ? part->GetParam(static_cast<CPart::part_param>(param)) : 0) {
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpPartParam::COpPartParam(const unsigned* ids, int param, int newValue, int oldValue)
    : m_nParam(param), m_nNew(newValue), m_nOld(oldValue) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpPartParam::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath() || !GetPart())
        return false;
    DoIt(GetPart(), m_nParam, m_nNew);
    return true;
}

COperation* COpPartParam::CreateInverted() {
    // The parameter stays and the values swap: a change from 0 to 1 is undone by one from 1 to 0.
    return MakeInverse<COpPartParam>(m_IDs, m_nParam, m_nOld, m_nNew);
}

void COpPartParam::DoIt(CPart* part, int param, int value) {
    if (part)
        part->SetParamDirect(static_cast<CPart::part_param>(param), value);
}

// --- COpScoreTextStylesChange ---

COpScoreTextStylesChange::COpScoreTextStylesChange(CScore* score, const CETextStyleMgr& styles) : m_New(styles) {
    if (score)
        m_Old = score->GetTextStyles();
    SetScore(score);
    SetDepth(0);
}

COpScoreTextStylesChange::COpScoreTextStylesChange(const CETextStyleMgr& newStyles, const CETextStyleMgr& oldStyles)
    : m_New(newStyles), m_Old(oldStyles) {
    SetDepth(0);
}

bool COpScoreTextStylesChange::Execute() {
    if (!GetScore())
        return false;
    DoIt(GetScore(), m_New);
    return true;
}

COperation* COpScoreTextStylesChange::CreateInverted() {
    // The inverse leads from the table the score holds now back to the recorded one.
    return MakeInverse<COpScoreTextStylesChange>(m_Old, GetScore() ? GetScore()->GetTextStyles() : m_New);
}

void COpScoreTextStylesChange::DoIt(CScore* score, const CETextStyleMgr& styles) {
    if (!score)
        return;
    score->GetTextStyles() = styles;
    // The styles were overwritten through a reference, so the layout counter is advanced here as a
    // step of its own.
    score->AdvanceLayoutCounter();
}

} // namespace nv
