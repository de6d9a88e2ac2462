// Atoms on whole parts and on the score's shared tables: inserting and deleting a part, replacing its page
// templates, its name or a header flag, and replacing the score's text styles.
//
// A part insertion carries the ids of everything the new part is made of (the part, its row, its bar, that
// bar's measure and its two barlines), so that redoing it, or undoing its deletion, re-creates the same objects.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Pagging/PageInfo.h"

namespace nv {

class COpPartIns : public CScoreAtomOperation {
public:
    // Row, bar, measure, begin barline, end barline.
    static constexpr int kStructureIDs = 5;

    COpPartIns(CScore* score, int index, unsigned partID, const unsigned* structureIDs);
    // drumTrack: the part becomes the score's drum-track part again (the inverse of a deletion of that part).
    COpPartIns(int index, unsigned partID, const unsigned* structureIDs, bool drumTrack = false);

    bool Execute() override;
    COperation* CreateInverted() override;

    // The raw insertion of an empty part before index.
    static void DoIt(CScore* score, int index, unsigned partID, const unsigned* structureIDs);

private:
    int m_nIndex;
    unsigned m_nPartID;
    unsigned m_StructureIDs[kStructureIDs];
    bool m_bDrumTrack;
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
    // Whether the part played the drum track when it was removed, so that undoing gives it the track back.
    bool m_bWasDrumTrack = false;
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

class COpPartName : public CScoreAtomOperation {
public:
    COpPartName(CPart* part, const CString& name);
    COpPartName(const unsigned* ids, const CString& newName, const CString& oldName);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CPart* part, const CString& name);

private:
    CString m_strNew;
    CString m_strOld;
};

// One of the part's header parameters (title shown, composer shown, their positions).
class COpPartParam : public CScoreAtomOperation {
public:
    COpPartParam(CPart* part, int param, int value);
    COpPartParam(const unsigned* ids, int param, int newValue, int oldValue);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CPart* part, int param, int value);

private:
    int m_nParam;
    int m_nNew;
    int m_nOld;
};

class COpScoreTextStylesChange : public CScoreAtomOperation {
public:
    COpScoreTextStylesChange(CScore* score, const CETextStyleMgr& styles);
    COpScoreTextStylesChange(const CETextStyleMgr& newStyles, const CETextStyleMgr& oldStyles);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CScore* score, const CETextStyleMgr& styles);

private:
    CETextStyleMgr m_New;
    CETextStyleMgr m_Old;
};

} // namespace nv
