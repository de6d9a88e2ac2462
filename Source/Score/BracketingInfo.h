// A working copy of the bracketing flags of every staff row of a part: the bracketing dialog edits it, a part that
// inserts a staff next to another one adjusts it, and the part's correction repairs it, before the flags that
// changed go back to the rows.
//
// The flags hold three kinds of group (barline group, brace, grand staff), each with a member, a first-row and a
// last-row bit (see bracketing:: in Staff.h). A group of a kind is a run of member rows from one with the first
// bit to one with the last bit; a row with all three bits is a group of its own.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CPart;
class CScoreOperator;
class CStaff;

// One row and its working flags.
class CBracketingInfoStaff {
public:
    // Takes the row's current flags.
    explicit CBracketingInfoStaff(CStaff* staff);

    // An ossia row above or below its normal row.
    bool IsOssia() const;

    CStaff* m_pStaff;  // not owned
    unsigned m_nFlags; // the working flags
};

class CBracketingInfo {
public:
    // One entry per staff row of the part, in row order, with the rows' current flags. A null part, or one
    // without rows, gives no entries.
    explicit CBracketingInfo(CPart* part);

    CPart* GetPart() const { return m_pPart; }
    std::vector<CBracketingInfoStaff>& GetStaffs() { return m_Staffs; }
    const std::vector<CBracketingInfoStaff>& GetStaffs() const { return m_Staffs; }

    // The name the row at index shows; empty for an index outside the entries.
    CString GetPartName(int index) const;

    // Inserts the row, with its current flags, at index (0 to the number of entries); later entries move up.
    // Another index inserts nothing.
    void InsertStaffAtPos(int index, CStaff* staff);
    // Inserts the row directly after the entry at index and lets it join that entry's groups (the after-rules).
    // An index that names no entry inserts nothing.
    void InsertStaffAfter(int index, CStaff* staff);
    // Inserts the row at index - 1, directly before the entry that then stands at index, and lets it join that
    // entry's groups (the before-rules). Valid indexes are 1 to the number of entries; another inserts nothing.
    void InsertStaffBefore(int index, CStaff* staff);
    // Inserts the row at index. With a reference row, the new row joins the groups of its upper neighbour when
    // the reference stands higher in the part than index, else those of its lower neighbour (when there is
    // that neighbour).
    void InsertStaff(int index, CStaff* staff, CStaff* reference);

    // Lets the row at index join the group of one kind (member, first, last) of the row below it, or of the one
    // above it. Nothing happens when either row is missing.
    void ConnectStaffToNext(int index, unsigned member, unsigned first, unsigned last);
    void ConnectStaffToPrev(int index, unsigned member, unsigned first, unsigned last);

    // Completes the groups of one kind by adding the first and last bits that runs of members lack; bits are
    // only added. Correct() does so for the barline groups, the braces and the grand staves in turn.
    void Correct(unsigned member, unsigned first, unsigned last);
    void Correct();

    // One step "Change bracketing": every row whose working flags differ from its own takes them.
    void SetBracketing(CScoreOperator* op);

private:
    bool IsEntry(int index) const { return index >= 0 && index < static_cast<int>(m_Staffs.size()); }
    // The entry at index joins the groups of every kind of the entry at neighbour.
    void JoinAllKinds(int index, int neighbour);
    // The entry at index joins the group of one kind of the adjacent entry at neighbour.
    void Join(int index, int neighbour, unsigned member, unsigned first, unsigned last);

    CPart* m_pPart; // not owned
    std::vector<CBracketingInfoStaff> m_Staffs;
};

} // namespace nv
