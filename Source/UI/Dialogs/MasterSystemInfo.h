// A working copy of a part's staff list that the System Manager edits before anything reaches the score: taken
// from the part (every staff that is not an ossia staff, top to bottom) or from one laid-out line (its normal
// staff rows), or the part's list with the staves of the current line marked shown. Per staff it keeps the
// staff, its row on the line, its name and abbreviation, its voice-table index, the programs of its four voice
// slots and whether the line being edited shows it. Nothing here changes the score.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CENFStaff;
class CENFSystem;
class CPart;
class CStaff;
class CVoices;

class CMasterSystemInfoStaff {
public:
    explicit CMasterSystemInfoStaff(CStaff* staff);
    explicit CMasterSystemInfoStaff(CENFStaff* row);

    // Stores the staff and reads its name, abbreviation, voice index and the four programs.
    void SetStaff(CStaff* staff);
    // The row that shows the staff on the line; the staff is then shown.
    void SetENFStaff(CENFStaff* row);
    int GetMasterIndex() const;
    CPart* GetPart() const;
    CStaff* GetStaff() const { return m_pStaff; }
    CENFStaff* GetENFStaff() const { return m_pENFStaff; }

    CStaff* m_pStaff = nullptr;
    CENFStaff* m_pENFStaff = nullptr;
    CString m_strName;
    CString m_strNameAbbr;
    int m_nVoiceIndex = 0;
    int m_anPrograms[4] = {0, 0, 0, 0};
    bool m_bShown = false;
};

class CMasterSystemInfo {
public:
    CMasterSystemInfo() = default;

    // The part's normal staves, none shown.
    void GetFromPart(CPart* part);
    // The line's normal staff rows, all shown; answers the part of the first one (the part stays without any).
    CPart* GetFromSystem(CENFSystem* line);
    // The part's full list with exactly the staves of current shown, carrying their rows.
    void GetFromCurrSystem(CMasterSystemInfo* current);
    // The position of the staff with that master index, inserted in order from the part when missing.
    int InsertStaveFromMaster(int masterIndex);

    int GetSize() const { return static_cast<int>(m_staffs.size()); }
    CPart* GetPart() const { return m_pPart; }
    CMasterSystemInfoStaff& GetRecord(int i) { return m_staffs[static_cast<size_t>(i)]; }
    const CMasterSystemInfoStaff& GetRecord(int i) const { return m_staffs[static_cast<size_t>(i)]; }

    bool CanAdd() const;
    bool CanRemove() const;
    CStaff* GetStaff(int i) const { return GetRecord(i).m_pStaff; }
    bool HasVisibleMeasures(int i) const;
    bool IsStaffVisible(int i) const { return GetRecord(i).m_bShown; }
    void ShowStaff(int i) { GetRecord(i).m_bShown = true; }
    void HideStaff(int i) { GetRecord(i).m_bShown = false; }
    int GetVoiceInstrIdxMaster(int i, int slot) const { return GetRecord(i).m_anPrograms[slot]; }
    void SetVoiceInstrIdxMaster(int i, int slot, int program) { GetRecord(i).m_anPrograms[slot] = program; }
    void SetPartAbbr(int i, const CString& shortName) { GetRecord(i).m_strNameAbbr = shortName; }
    void SetPartAbbrName(int i, const CString& shortName, const CString& name);
    void SetDataFromVoices(int i, int voice, const CVoices* voices);
    // Name, abbreviation, voice index and programs of src into dst; dst keeps its staff, row and shown flag.
    void CopyData(int dst, int src);

private:
    std::vector<CMasterSystemInfoStaff> m_staffs;
    CPart* m_pPart = nullptr;
};

} // namespace nv
