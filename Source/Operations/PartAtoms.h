// Atoms on whole parts: inserting and deleting a part, and replacing its page templates.
//
// A part insertion carries the ids of everything the new part is made of (the part, its row, its bar, that
// bar's measure and its two barlines), so that redoing it, or undoing its deletion, re-creates the same objects.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/Pagging/PageInfo.h"

namespace nv {

class COpPartIns : public CScoreAtomOperation {
public:
    // Row, bar, measure, begin barline, end barline.
    static constexpr int kStructureIDs = 5;

    COpPartIns(CScore* score, int index, unsigned partID, const unsigned* structureIDs);
    COpPartIns(int index, unsigned partID, const unsigned* structureIDs);

    bool Execute() override;
    COperation* CreateInverted() override;

    // The raw insertion of an empty part before index.
    static void DoIt(CScore* score, int index, unsigned partID, const unsigned* structureIDs);

private:
    int m_nIndex;
    unsigned m_nPartID;
    unsigned m_StructureIDs[kStructureIDs];
};

class COpPartDel : public CScoreAtomOperation {
public:
    // The ids are those of the part and of what remains in it (one row, one bar with its measure and barlines).
    COpPartDel(int index, unsigned partID, const unsigned* structureIDs);

    // False unless the part at the index carries the id.
    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CScore* score, int index);

private:
    int m_nIndex;
    unsigned m_nPartID;
    unsigned m_StructureIDs[COpPartIns::kStructureIDs];
};

class COpPartPageTemplates : public CScoreAtomOperation {
public:
    COpPartPageTemplates(CPart* part, const CPageInfoManager& templates);
    COpPartPageTemplates(const unsigned* ids, const CPageInfoManager& newTemplates,
                         const CPageInfoManager& oldTemplates);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CPart* part, const CPageInfoManager& templates);

private:
    CPageInfoManager m_New;
    CPageInfoManager m_Old;
};

} // namespace nv
