// Score atoms that add bars, measures and staff rows to a part and take them out again. Each creation carries the
// ids of what it creates, so that a redo re-creates the objects under the same ids and the inverse deletion finds
// them; each deletion expects the model to have emptied its object first (the content is restored by the atoms
// recorded before it).
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

enum STAFF_TYPE : int;

// A bar with empty measure slots and one new barline, inserted at an index of the part. Path: part.
class COpSystemIns : public CScoreAtomOperation {
public:
    COpSystemIns(CPart* part, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext);
    COpSystemIns(const unsigned* ids, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext);

    // False when the bar could not be made (a part without bars, or one that has a bar with that id).
    bool Execute() override;
    // The deletion of the new bar together with the new barline.
    COperation* CreateInverted() override;
    bool DefersBarPlaces() const override { return true; }

    // The raw insertion of the part's manager; answers whether the bar is there afterwards.
    static bool DoIt(CPart* part, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext);

private:
    unsigned m_nBarID;
    unsigned m_nBarlineID;
    int m_nIndex;
    bool m_bKeepBarlineWithNext;
};

// A bar whose measures are gone leaves its part with one of its barlines (the begin barline with the flag, the
// end barline without) and is deleted. Path: part, bar.
class COpSystemDel : public CScoreAtomOperation {
public:
    COpSystemDel(CSystem* bar, bool keepEndBarline);
    COpSystemDel(const unsigned* ids, unsigned barlineId, int index, bool keepEndBarline);

    bool Execute() override;
    // The insertion that brings the bar back at its index with the barline that left.
    COperation* CreateInverted() override;
    bool DefersBarPlaces() const override { return true; }

    static void DoIt(CSystem* bar, bool keepEndBarline);

private:
    unsigned m_nBarlineID;
    int m_nIndex;
    bool m_bKeepEndBarline;
};

// An empty measure for one cell. Path: part, bar, staff.
class COpMeasureCreate : public CScoreAtomOperation {
public:
    COpMeasureCreate(CStaff* staff, CSystem* bar, unsigned measureId);
    COpMeasureCreate(const unsigned* ids, unsigned measureId);

    // False when the cell holds a measure already.
    bool Execute() override;
    COperation* CreateInverted() override;
    bool DefersBarPlaces() const override { return true; }

    // Answers whether the measure was made.
    static bool DoIt(CStaff* staff, CSystem* bar, unsigned measureId);

private:
    unsigned m_nMeasureID;
};

// An emptied measure leaves its cell and is deleted. Path: part, bar, staff, measure.
class COpMeasureDel : public CScoreAtomOperation {
public:
    explicit COpMeasureDel(CMeasure* measure);
    explicit COpMeasureDel(const unsigned* ids);

    bool Execute() override;
    COperation* CreateInverted() override;
    bool DefersBarPlaces() const override { return true; }

    static void DoIt(CMeasure* measure);
};

// A staff row without measures, inserted at a row position of the part. Path: part.
class COpStaffIns : public CScoreAtomOperation {
public:
    COpStaffIns(CPart* part, int position, unsigned staffId, STAFF_TYPE type);
    COpStaffIns(const unsigned* ids, int position, unsigned staffId, STAFF_TYPE type);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nPosition;
    unsigned m_nStaffID;
    STAFF_TYPE m_eType;
};

// A staff row whose measures are gone leaves its part and is deleted; the rows close up. Path: part, staff.
class COpStaffDel : public CScoreAtomOperation {
public:
    explicit COpStaffDel(CStaff* staff);
    COpStaffDel(const unsigned* ids, int position, STAFF_TYPE type);

    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nPosition;
    STAFF_TYPE m_eType;
};

} // namespace nv
