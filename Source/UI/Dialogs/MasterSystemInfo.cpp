/*
 * Builds and edits lists of staff records that stand apart from the score. GetFromPart and
 * GetFromSystem fill a list from scratch, and GetFromCurrSystem combines the two views by laying
 * the rows of one line over the part's full list. The master index, a staff's number with ossia
 * staves left out, ties the lists together and sets the order for insertions. The record setters
 * take positions in the list without a range check, so callers must stay below GetSize.
 */
#include "Source/UI/Dialogs/MasterSystemInfo.h"

#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"

namespace nv {

// ---- CMasterSystemInfoStaff

CMasterSystemInfoStaff::CMasterSystemInfoStaff(CStaff* staff) {
    SetStaff(staff);
}

CMasterSystemInfoStaff::CMasterSystemInfoStaff(CENFStaff* row) {
    SetStaff(row ? row->GetStaff() : nullptr);
    m_pENFStaff = row;
    m_bShown = true;
}

void CMasterSystemInfoStaff::SetStaff(CStaff* staff) {
    m_pStaff = staff;
    // A null staff leaves the name, voice index and programs as they were: the defaults, in a new
    // record.
    if (!staff)
        return;
    m_strName = staff->GetName();
    m_strNameAbbr = staff->GetNameAbbr();
    m_nVoiceIndex = staff->GetTemplateIndex();
    // General MIDI program numbers only.
    for (int slot = 0; slot < 4; ++slot)
        m_anPrograms[slot] = staff->GetInstrumentNumber(slot) & 0xFF;
}

void CMasterSystemInfoStaff::SetENFStaff(CENFStaff* row) {
    m_pENFStaff = row;
    m_bShown = true;
}

int CMasterSystemInfoStaff::GetMasterIndex() const {
    return m_pStaff ? m_pStaff->GetNumberNoOssia() : -1;
}

CPart* CMasterSystemInfoStaff::GetPart() const {
    return m_pStaff ? m_pStaff->GetPart() : nullptr;
}

// ---- CMasterSystemInfo

void CMasterSystemInfo::GetFromPart(CPart* part) {
    m_pPart = part;
    m_staffs.clear();
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager)
        return;
    // Skipping ossia staves while keeping the order makes a record's position equal its master
    // index, which GetFromCurrSystem relies on.
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff && !staff->IsOssiaStaff())
            m_staffs.emplace_back(staff);
    }
}

CPart* CMasterSystemInfo::GetFromSystem(CENFSystem* line) {
    m_staffs.clear();
    // A null line empties the list but keeps the part, so CanAdd and CanRemove still have
    // something to ask.
    if (!line)
        return m_pPart;
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        CENFStaff* row = line->GetStaff(i);
        if (row && row->GetStaff() && !row->IsOssia())
            m_staffs.emplace_back(row);
    }
    if (!m_staffs.empty())
        m_pPart = m_staffs.front().GetPart();
    return m_pPart;
}

void CMasterSystemInfo::GetFromCurrSystem(CMasterSystemInfo* current) {
    if (!current)
        return;
    // The list is rebuilt here before the records of current are read, so current has to be a
    // different object.
    GetFromPart(current->m_pPart);
    for (const CMasterSystemInfoStaff& record : current->m_staffs) {
        const int master = record.GetMasterIndex();
        if (master >= 0 && master < GetSize())
            GetRecord(master).SetENFStaff(record.m_pENFStaff);
    }
}

// Keeps the list sorted by master index. With masters 0, 2, 3 and 1 asked for, the search stops at
// 2 and the new record goes to position 1. It is not shown and has no row yet. Later positions
// move up by one, and references from GetRecord become invalid. If the part has no such staff, the
// answer is -1 and the list is unchanged.
int CMasterSystemInfo::InsertStaveFromMaster(int masterIndex) {
    size_t at = m_staffs.size();
    for (size_t i = 0; i < m_staffs.size(); ++i) {
        const int master = m_staffs[i].GetMasterIndex();
        if (master == masterIndex)
            return static_cast<int>(i);
        if (master > masterIndex) {
            at = i;
            break;
        }
    }
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    CStaff* staff = manager ? manager->GetNoOssiaStaffRef(masterIndex) : nullptr;
    if (!staff)
        return -1;
    m_staffs.insert(m_staffs.begin() + static_cast<std::ptrdiff_t>(at), CMasterSystemInfoStaff(staff));
    return static_cast<int>(at);
}

bool CMasterSystemInfo::CanAdd() const {
    const CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    return manager && manager->CanAddStaff();
}

bool CMasterSystemInfo::CanRemove() const {
    const CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    return manager && manager->CanRemoveStaff();
}

bool CMasterSystemInfo::HasVisibleMeasures(int i) const {
    const CStaff* staff = GetStaff(i);
    return staff && staff->HasVisibleMeasure();
}

void CMasterSystemInfo::SetPartAbbrName(int i, const CString& shortName, const CString& name) {
    GetRecord(i).m_strNameAbbr = shortName;
    GetRecord(i).m_strName = name;
}

void CMasterSystemInfo::SetDataFromVoices(int i, int voice, const CVoices* voices) {
    // An index outside the voice table leaves the record untouched.
    if (!voices || voice < 0 || voice >= voices->GetCount())
        return;
    const tagVoice& entry = voices->GetVoice(voice);
    CMasterSystemInfoStaff& record = GetRecord(i);
    record.m_strName = CString(entry.name);
    record.m_strNameAbbr = CString(entry.abbr);
    record.m_nVoiceIndex = voice;
    // A voice has one instrument, so all four slots get the same program.
    for (int& program : record.m_anPrograms)
        program = entry.instrument;
}

void CMasterSystemInfo::CopyData(int dst, int src) {
    if (dst == src)
        return;
    CMasterSystemInfoStaff& to = GetRecord(dst);
    const CMasterSystemInfoStaff& from = GetRecord(src);
    to.m_strName = from.m_strName;
    to.m_strNameAbbr = from.m_strNameAbbr;
    to.m_nVoiceIndex = from.m_nVoiceIndex;
    for (int slot = 0; slot < 4; ++slot)
        to.m_anPrograms[slot] = from.m_anPrograms[slot];
}

} // namespace nv
