// The System Manager's data: the scopes and the tables behind them, loading, and applying the collected changes.
#include "Source/UI/Dialogs/EMFSystemDlg.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/MinimalizeReformating.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// The model's voice tables have this many rows, indexed by staff number. Staves numbered at or
// above it do not fit and are handled by FillUsageBeyondTable and RemoveVoicesBeyondTable.
constexpr int kSystemDlgTableRows = CSystemManager::kMaxVoiceRows;
// The application's busy bit while a System Manager step runs.
constexpr unsigned kSystemDlgBusyFlag = 0x10;
// Line distance of a staff that stops being a tablature staff, and the spacing a new document's part gets.
constexpr int kSystemDlgLineDistance = 457;

} // namespace

const int CEMFSystemDlg::m_anLevels[4] = {kLevelSystem, kLevelSuper, 0, 0};
// The position in this table is the index that MapApplyContextLevel takes and MapApplyContextIndex
// gives back. The zeros at the end fill unused positions, and an index outside the table gives 0
// as well.
const int CEMFSystemDlg::m_anApplyLevels[8] = {
    kLevelSystem, kLevelSystemOn, kLevelPart, kLevelSuper, kLevelAll, 0, 0, 0};
const int CEMFSystemDlg::m_abAllowTable[2][15] = {
    {1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0},
    {0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0},
};
int CEMFSystemDlg::m_anTabStops[7] = {12, 66, 91, 149, 208, 266, 325};
int CEMFSystemDlg::stc_ForceVisMaster = 0;

int CEMFSystemDlg::MapContextLevel(int index) {
    return index >= 0 && index < 4 ? m_anLevels[index] : 0;
}

int CEMFSystemDlg::MapApplyContextLevel(int index) {
    return index >= 0 && index < 8 ? m_anApplyLevels[index] : 0;
}

// The first match wins, and a level that is not in the table gives -1, so a caller has to test the
// result before using it as an index.
int CEMFSystemDlg::MapContextIndex(int level) {
    for (int i = 0; i < 4; ++i)
        if (m_anLevels[i] == level)
            return i;
    return -1;
}

int CEMFSystemDlg::MapApplyContextIndex(int level) {
    for (int i = 0; i < 8; ++i)
        if (m_anApplyLevels[i] == level)
            return i;
    return -1;
}

// Turns an index in m_partInfo into the staff's position in the part's system manager. The two can
// differ, so tables indexed by staff number must not be read with the plain index. The answer is
// -1 when the index is out of range, there is no part or manager, or the manager does not find the
// staff.
int CEMFSystemDlg::StaffNumber(int staff) const {
    if (staff < 0 || staff >= m_partInfo.GetSize() || !m_partInfo.GetPart())
        return -1;
    const CSystemManager* manager = m_partInfo.GetPart()->GetSystemManager();
    const int number = manager ? manager->FindStaffPosition(m_partInfo.GetStaff(staff)) : -1;
    return number == CSystemManager::kNotFound ? -1 : number;
}

void CEMFSystemDlg::FillUsage(const int (*byNumber)[4], VoiceTable& usage) const {
    // The table is reordered from staff numbers to m_partInfo indices: if the staff at index 2 has
    // number 3, usage[2] receives byNumber[3]. Staves without a number, or beyond the table, stay
    // at 0.
    usage.assign(static_cast<size_t>(m_nPartStaves), {0, 0, 0, 0});
    for (int i = 0; i < m_nPartStaves; ++i) {
        const int number = StaffNumber(i);
        if (number >= 0 && number < kSystemDlgTableRows)
            for (int v = 0; v < 4; ++v)
                usage[static_cast<size_t>(i)][v] = byNumber[number][v];
    }
}

void CEMFSystemDlg::FillKeepTable(int (*table)[4]) const {
    // The opposite direction of FillUsage, from indices to staff numbers. The table starts with 1,
    // meaning keep, so a staff number that m_keep does not cover loses no voice.
    std::fill(&table[0][0], &table[0][0] + kSystemDlgTableRows * 4, 1);
    for (int i = 0; i < m_nPartStaves && i < static_cast<int>(m_keep.size()); ++i) {
        const int number = StaffNumber(i);
        if (number >= 0 && number < kSystemDlgTableRows)
            for (int v = 0; v < 4; ++v)
                table[number][v] = m_keep[static_cast<size_t>(i)][v];
    }
}

bool CEMFSystemDlg::IsVoiceUsed(int staff, int voice) const {
    // The scope decides which use counts: in the super scope the whole part, otherwise the current
    // line. A staff or voice out of range counts as unused.
    const VoiceTable& usage = IsSuperScope() ? m_partUsage : m_lineUsage;
    if (staff < 0 || staff >= static_cast<int>(usage.size()) || voice < 0 || voice > 3)
        return false;
    return usage[static_cast<size_t>(staff)][voice] != 0;
}

// The flag is a single bit and not a counter, so one call with false clears it however often it
// was set. Apply sets it, and EndingA or EndingB clears it.
void CEMFSystemDlg::SetBusy(bool bBusy) {
    if (auto* app = dynamic_cast<CNotavia4App*>(AfxGetApp())) {
        if (bBusy)
            app->m_nFlags |= kSystemDlgBusyFlag;
        else
            app->m_nFlags &= ~kSystemDlgBusyFlag;
    }
}

// ---- Loading

void CEMFSystemDlg::InitData(bool bReloadPart) {
    if (!m_pContext)
        return;
    // The rows of the line are the layout's: after any change they are those of the new layout.
    m_pContext->CheckLayout();
    // Without a reload, m_partInfo keeps what the user has edited in the dialog. A reload is
    // needed once staves have been removed, since the entries would no longer match the part.
    if (bReloadPart)
        m_partInfo.GetFromPart(m_pContext->GetCurrentPart());
    m_nPartStaves = m_partInfo.GetSize();
    m_lineInfo.GetFromSystem(m_pContext->GetCurrentSystem());
    // Starts as a copy of the part's information and then takes in the current line's, so
    // ChangeScope can switch between the two views without loading again.
    m_visLineInfo = m_partInfo;
    m_visLineInfo.GetFromCurrSystem(&m_lineInfo);

    // The tables follow the part, whatever number of staves a file gave it.
    const auto staves = static_cast<size_t>(m_nPartStaves);
    m_masterVisibility.assign(staves, 0);
    m_lineVisibility.assign(staves, 0);
    m_hasVisibleMeasures.assign(staves, 0);
    m_staffMap.assign(staves, -1);
    // Unlike the other tables this one is not reset, so the choice of voices to keep survives a
    // reload. When the number of staves changes, added entries start with all four voices kept.
    if (m_keep.size() != staves)
        m_keep.resize(staves, {1, 1, 1, 1});
    for (int i = 0; i < m_nPartStaves; ++i) {
        const int visible = m_partInfo.HasVisibleMeasures(i) ? 1 : 0;
        m_hasVisibleMeasures[static_cast<size_t>(i)] = visible;
        m_masterVisibility[static_cast<size_t>(i)] = visible;
        m_staffMap[static_cast<size_t>(i)] = i;
    }
    // A staff shown in the current line also counts as visible in the master, even if
    // HasVisibleMeasures said no above. Records whose master index lies outside the part are
    // skipped.
    for (int i = 0; i < m_lineInfo.GetSize(); ++i) {
        const int m = m_lineInfo.GetRecord(i).GetMasterIndex();
        if (m >= 0 && m < m_nPartStaves) {
            m_lineVisibility[static_cast<size_t>(m)] = 1;
            m_masterVisibility[static_cast<size_t>(m)] = 1;
        }
    }
    m_nChangesPending = 0;
    m_bDataLoss = false;

    int table[kSystemDlgTableRows][4] = {};
    m_pContext->GetVoiceUsageInPart(table);
    FillUsage(table, m_partUsage);
    // The same array serves the part and then the line, so it is cleared to keep the part's voices
    // out of the line's usage.
    std::fill(&table[0][0], &table[0][0] + kSystemDlgTableRows * 4, 0);
    m_pContext->GetVoiceUsageInSystem(table);
    FillUsage(table, m_lineUsage);
    // Has to follow both FillUsage calls, because they assign their tables afresh and would wipe
    // these values.
    FillUsageBeyondTable();
}

// A file may hold more staves than the model's usage and keep tables; those staves are asked one by one.
void CEMFSystemDlg::FillUsageBeyondTable() {
    CPart* part = m_partInfo.GetPart();
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    for (int i = 0; manager && i < m_nPartStaves; ++i) {
        const int number = StaffNumber(i);
        // This also skips staves without a number, since -1 is below the limit.
        if (number < kSystemDlgTableRows)
            continue;
        // The staff itself answers for the whole part and its row for the current line. A staff
        // with no row in the line leaves row null, and its voices count as unused there.
        const CStaff* staff = manager->GetStaffRef(number);
        CENFStaff* row = nullptr;
        for (int r = 0; line && r < line->GetNumOfStaffs() && !row; ++r)
            if (CENFStaff* candidate = line->GetStaff(r); candidate && candidate->Number() == number)
                row = candidate;
        for (int v = 0; v < 4; ++v) {
            if (i < static_cast<int>(m_partUsage.size()))
                m_partUsage[static_cast<size_t>(i)][v] = staff && staff->ContainsVoice(v) ? 1 : 0;
            if (i < static_cast<int>(m_lineUsage.size()))
                m_lineUsage[static_cast<size_t>(i)][v] = row && row->ContainsVoice(v) ? 1 : 0;
        }
    }
}

// With a line, voices leave the matching rows of that line, and wholePart is handed on to each
// row. Without a line they leave the staff itself and wholePart has no effect. DeleteVoiceLines
// passes true for kLevelSystemOn, the same value it gives to the line's own RemoveVoice.
void CEMFSystemDlg::RemoveVoicesBeyondTable(CScoreOperator* op, CPart* part, CENFSystem* line, bool wholePart) const {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    for (int i = 0; i < m_nPartStaves && i < static_cast<int>(m_keep.size()); ++i) {
        const int number = StaffNumber(i);
        if (number < kSystemDlgTableRows)
            continue;
        for (int v = 0; v < 4; ++v) {
            if (m_keep[static_cast<size_t>(i)][v] != 0)
                continue;
            if (line) {
                for (int r = 0; r < line->GetNumOfStaffs(); ++r)
                    if (CENFStaff* row = line->GetStaff(r); row && row->Number() == number)
                        row->RemoveVoice(op, v, wholePart);
            } else if (CStaff* staff = manager ? manager->GetStaffRef(number) : nullptr) {
                staff->RemoveVoice(op, nullptr, nullptr, v);
            }
        }
    }
}

void CEMFSystemDlg::ChangeScope() {
    // The scroll position and selection are read before the rows are rewritten and are restored at
    // the end. The window test lets the method run before the list exists, in which case only the
    // flags and pointers change.
    const int top = m_list.GetSafeHwnd() ? m_list.GetTopIndex() : 0;
    const int selected = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    for (unsigned char& flag : m_rowFlags)
        flag &= static_cast<unsigned char>(~kRowTicked);
    if (IsSuperScope()) {
        m_pDisplayInfo = &m_partInfo;
        m_pVisibility = &m_masterVisibility;
        m_nMaster = 1;
    } else {
        m_pDisplayInfo = &m_visLineInfo;
        m_pVisibility = &m_lineVisibility;
        m_nMaster = 0;
    }
    for (int row = 0; row < static_cast<int>(m_rowFlags.size()); ++row) {
        // List rows and staves differ by m_nFirstRow: if that is 1, row 3 is staff 2. Rows that
        // stand for no staff are ticked in both scopes.
        const int staff = row - m_nFirstRow;
        const bool outside = staff < 0 || staff >= m_nPartStaves;
        if (outside || At(*m_pVisibility, staff))
            m_rowFlags[static_cast<size_t>(row)] |= kRowTicked;
    }
    if (m_list.GetSafeHwnd()) {
        for (int i = 0; i < m_nPartStaves; ++i) {
            const int row = m_nFirstRow + i;
            if (row >= m_list.GetCount())
                break;
            m_list.SetText(row, FormatItemString(i, nullptr, nullptr, true));
            m_list.EnableItem(row, true);
            m_list.SetEnabled(row, true);
        }
        m_list.SetTopIndex(std::max(top, 0));
        if (selected >= 0)
            m_list.SetCurSel(selected);
    }
    EnableEditControls();
    EnableApplyControls();
    EnableApplyButtons();
}

// ---- Applying

void CEMFSystemDlg::OnApply() {
    // The null outcome skips the question about data loss, and the result is ignored because the
    // dialog stays open either way.
    Apply(false, nullptr);
}

void CEMFSystemDlg::OnOK() {
    int outcome = 1;
    // False means that an editor was open, a check failed or the user cancelled, so the dialog
    // stays open.
    if (!Apply(true, &outcome))
        return;
    // In this case Apply has returned before changing the score. The dialog closes with the
    // special result, and its settings can be carried into another part with ApplyToPart.
    if (outcome == kResultApplyToNew) {
        OnOKNew();
        return;
    }
    EndDialog(outcome);
}

void CEMFSystemDlg::OnOKNew() {
    UpdateData(true);
    ReadApplyBoxes();
    // The new document always receives the edited names, abbreviations and templates.
    m_nApplyPartNames = 1;
    EndDialog(kResultApplyToNew);
}

bool CEMFSystemDlg::Apply(bool bAsk, int* pOutcome) {
    // While a cell is being edited, the first Apply or OK merely commits the editor. Returning
    // false keeps the dialog open, and a second press applies the changes.
    if (IsListEditMode()) {
        CommitEditor();
        return false;
    }
    UpdateData(true);
    ReadApplyBoxes();
    if (!CheckApplyVisibility())
        return false;
    if (pOutcome) {
        IPropertiesOwner* settings = CGProperties::getInstance();
        const bool askSetting = settings && settings->GetPropertyValue_bool(kSettingDataLossQuestion);
        // The question appears only if visibility is to be applied, the caller wants it, data
        // would be lost and the setting still allows it. If one of these fails, the outcome is 1
        // and the work goes on.
        if (m_nApplyVisibility && bAsk && m_bDataLoss && askSetting) {
            int check = 0;
            const int answer =
                ChxMessageBoxExt(CCheckedMessageBox::kAppNameCaption, IDS_DATA_LOSS_QUESTION, IDS_DONT_DISPLAY_DIALOG,
                                 IDS_BUTTON_OK_NEW, IDS_BUTTON_OK, IDS_BUTTON_CANCEL, 0, &check, -1);
            // The box says not to show the dialog again, so the setting is its opposite: ticked
            // stores false, unticked stores true. It is stored before the answer is looked at, so
            // it also holds after Cancel.
            settings->SetPropertyValue_bool(kSettingDataLossQuestion, check == 0);
            // IDNO is the second button, plain OK, and goes on with this score. IDYES is the
            // first, which asks for a new document and leaves before any operation has begun.
            if (answer == IDNO) {
                *pOutcome = 1;
            } else if (answer == IDYES) {
                *pOutcome = kResultApplyToNew;
                return true;
            } else {
                *pOutcome = answer;
                EnableMSButtons();
                EnableApplyButtons();
                return false;
            }
        } else {
            *pOutcome = 1;
        }
    }
    if (!CheckApplyVisibility())
        return false;
    CScoreOperator* op = m_pContext ? m_pContext->GetOperator() : nullptr;
    CPart* part = m_partInfo.GetPart();
    if (!op || !part)
        return false;
    SetBusy(true);
    const int level = ApplyLevel();
    // From here on each path has to end in EndingA or EndingB, because they finish the operation
    // and clear the busy flag.
    op->BeginOperation(IDS_SYSTEM_MANAGER_CHANGES);
    // Runs before staves can be removed, since it pairs entry i of m_partInfo with staff i of the
    // part.
    ChangeMasterSystem(part, op);
    if (!m_nApplyVisibility) {
        if (!m_nApplyVoices || level == kLevelSuper)
            EndingA(op);
        else
            EndingB(op);
        return true;
    }
    if (level == kLevelSuper) {
        EndingA(op);
        return true;
    }
    // DeleteVoiceLines has no case for kLevelAll, so the part's case stands in for it. The voices
    // go first, while the staff numbers still match m_partInfo; ChangeSystemAtAllScope may remove
    // staves and shift them.
    DeleteVoiceLines(op, level == kLevelAll ? kLevelPart : level);
    if (level == kLevelSystem) {
        ChangeSystemAtSystemScope(op, false);
    } else if (level == kLevelSystemOn) {
        ChangeSystemAtSystemScope(op, true);
    } else if (level == kLevelPart) {
        ChangeSystemAtPartScope(op);
    } else if (level == kLevelAll) {
        ChangeSystemAtAllScope(part, op);
        // Staves may have gone: everything is loaded again at once.
        InitData(true);
        ReadApplyBoxes();
        m_nChangesPending = 0;
        m_bDataLoss = false;
        EnableApplyButtons();
        CountRows();
        InitPartChecks();
        ChangeScope();
        SetPartCheck();
        m_list.ResetContent();
        DisplayAllParts();
    }
    EndingB(op);
    return true;
}

bool CEMFSystemDlg::CheckApplyVisibility() {
    const bool anyTicked =
        std::any_of(m_rowFlags.begin(), m_rowFlags.end(), [](unsigned char flag) { return (flag & kRowTicked) != 0; });
    if (!m_nApplyVisibility || anyTicked)
        return true;
    AfxMessageBox(IDS_CHECK_ONE_STAFF, MB_ICONSTOP);
    return false;
}

void CEMFSystemDlg::UpdateApplyData(bool bSaveAndValidate) {
    if (bSaveAndValidate)
        ReadApplyBoxes();
    else
        ShowApplyBoxes();
}

// Gives the line's row that shows exactly this master staff, or -1. With rows for master staves 0,
// 2 and 3, asking for 2 gives 1 and asking for 1 gives -1.
int CEMFSystemDlg::FindSystemIndexExact(int masterIndex) const {
    for (int i = 0; i < m_lineInfo.GetSize(); ++i)
        if (m_lineInfo.GetRecord(i).GetMasterIndex() == masterIndex)
            return i;
    return -1;
}

// Gives the last row whose master staff comes before the given one. With rows for master staves 0,
// 2 and 3, asking for 3 gives 1, asking for 1 gives 0, and asking for 0 gives -1.
int CEMFSystemDlg::FindSystemIndexBefore(int masterIndex) const {
    int found = -1;
    for (int i = 0; i < m_lineInfo.GetSize(); ++i)
        if (m_lineInfo.GetRecord(i).GetMasterIndex() < masterIndex)
            found = i;
    return found;
}

void CEMFSystemDlg::InsertPartVisible(int staff) {
    const int row = m_nFirstRow + staff;
    // A row equal to the size is allowed and appends. The new staff starts without a tick, and the
    // flags behind it move down by one to stay level with their rows.
    if (row >= 0 && row <= static_cast<int>(m_rowFlags.size()))
        m_rowFlags.insert(m_rowFlags.begin() + row, 0);
}

void CEMFSystemDlg::DeletePartVisible(int staff) {
    const int row = m_nFirstRow + staff;
    if (row >= 0 && row < static_cast<int>(m_rowFlags.size()))
        m_rowFlags.erase(m_rowFlags.begin() + row);
}

// The short ending, for changes after which the line is neither loaded again nor redrawn.
void CEMFSystemDlg::EndingA(CScoreOperator* op) {
    SetBusy(false);
    ReadApplyBoxes();
    m_nChangesPending = 0;
    m_bDataLoss = false;
    EnableApplyButtons();
    op->FinishOperation();
}

void CEMFSystemDlg::EndingB(CScoreOperator* op) {
    // The operation is finished before InitData reads the score, so the tables show the final
    // state. InitData(false) keeps the edited part information.
    op->FinishOperation();
    InitData(false);
    ReadApplyBoxes();
    SetBusy(false);
    RefreshEMFView();
    // The same hook as after a move, so a subclass refreshes its controls in one place. The
    // pending state is cleared after it, whatever the hook did.
    PostChangePrevNext();
    m_nChangesPending = 0;
    m_bDataLoss = false;
    EnableApplyButtons();
    EnablePrevNextBtns(true);
}

void CEMFSystemDlg::ChangeMasterSystem(CPart* part, CScoreOperator* op) {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager)
        return;
    // The smaller of the two counts, so that each index is valid both in m_partInfo and among the
    // part's staves.
    const int count = std::min(m_partInfo.GetSize(), manager->GetNumOfNoOssiaStaffs());
    if (m_nApplyPartNames) {
        for (int i = 0; i < count; ++i) {
            CStaff* staff = manager->GetNoOssiaStaffRef(i);
            if (!staff)
                continue;
            const CMasterSystemInfoStaff& entry = m_partInfo.GetRecord(i);
            staff->SetTemplateIndex(op, entry.m_nVoiceIndex);
            // The instruments follow the template's transposition again, recorded so that Undo gives back their
            // own transpositions.
            for (int v = 0; v < CStaff::kInstrumentSlots; ++v) {
                CMidiInstrument* instrument = staff->GetInstrumentSlot(v);
                if (!instrument || !instrument->HasSpecialTransposition())
                    continue;
                // The copy keeps all other instrument information and changes just the
                // transposition. Slots without an instrument or without a special transposition
                // were skipped above.
                CMidiInstrument info;
                info.CopyInfoFrom(instrument);
                info.SetTransposition(CMidiInstrument::kTemplateTransposition);
                // A recording operator gets the change as an atom, which Undo can take back.
                // Without recording, the instrument is written directly.
                if (CScoreOperator::IsRecording(op))
                    op->ExecuteAtom(new COpStaffInstrumentInfo(staff, v, info));
                else
                    instrument->CopyInfoFrom(&info);
            }
            if (entry.m_strName == "Drum") {
                staff->MakePercussionStaff(op, nullptr);
            } else if (staff->IsTabulature() || staff->IsPercussionStaff()) {
                // Read before the conversion, because afterwards the staff no longer tells that it
                // was a tablature. A percussion staff keeps its line distance.
                const bool wasTab = staff->IsTabulature();
                staff->MakeMelodyStaff(op, nullptr);
                // The range runs from 0 to the largest 32-bit int, so the distance applies to the
                // whole length of the staff.
                if (wasTab)
                    staff->SetLineDistance(op, kSystemDlgLineDistance, 0, 2147483647);
            }
            staff->SetNameAndNameAbbr(op, entry.m_strName, entry.m_strNameAbbr);
        }
    }
    if (m_nApplyVoices) {
        for (int i = 0; i < count; ++i)
            if (CStaff* staff = manager->GetNoOssiaStaffRef(i))
                for (int v = 0; v < 4; ++v)
                    staff->SetInstrumentNumber(op, v,
                                               static_cast<unsigned char>(m_partInfo.GetVoiceInstrIdxMaster(i, v)));
    }
}

void CEMFSystemDlg::DeleteVoiceLines(CScoreOperator* op, int level) {
    if (m_pContext)
        m_pContext->CheckLayout();
    int keep[kSystemDlgTableRows][4];
    FillKeepTable(keep);
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CPart* part = m_partInfo.GetPart();
    if (level == kLevelSystem && line) {
        line->RemoveVoice(op, keep, false);
        RemoveVoicesBeyondTable(op, part, line, false);
    } else if (level == kLevelSystemOn && line) {
        line->RemoveVoice(op, keep, true);
        RemoveVoicesBeyondTable(op, part, line, true);
    } else if (level == kLevelPart && part) {
        // Staves beyond the table are handled one by one, then the part removes the voices of the
        // rest by the table.
        RemoveVoicesBeyondTable(op, part, nullptr, false);
        part->RemoveVoice(op, keep);
    } else {
        return;
    }
    // The pages are arranged anew and the layout checked here, so that ChangeSystemAtSystemScope
    // then fetches a current line that already reflects the removed voices.
    if (CScore* score = m_pContext->GetScore())
        score->RearrangePages(nullptr);
    m_pContext->CheckLayout();
}

void CEMFSystemDlg::ChangeSystemAtSystemScope(CScoreOperator* op, bool bToEnd) {
    if (m_pContext)
        m_pContext->CheckLayout();
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    if (!line)
        return;
    // Shows or hides each staff in the current line, or from it onwards when bToEnd is set. Staves
    // the manager does not know are passed over. Pages are rearranged once after the loop, not
    // while line is still in use.
    for (int i = 0; i < m_nPartStaves; ++i) {
        const int number = StaffNumber(i);
        if (number < 0)
            continue;
        if (At(m_lineVisibility, i) == 1)
            line->ShowStaff(op, number, bToEnd);
        else
            line->HideStaff(op, number, bToEnd);
    }
    m_pContext->RearrangePages();
}

// An unticked staff stays in the part here: its contents are removed and its measures hidden.
// ChangeSystemAtAllScope, in contrast, takes the staff itself out.
void CEMFSystemDlg::ChangeSystemAtPartScope(CScoreOperator* op) {
    for (int i = 0; i < m_nPartStaves; ++i) {
        CStaff* staff = m_partInfo.GetStaff(i);
        if (!staff)
            continue;
        if (At(m_lineVisibility, i) == 1)
            staff->ShowAll(op);
        else
            staff->RemoveAllChunkAndHideMeasures(op);
    }
    if (m_pContext)
        m_pContext->RearrangePages();
}

void CEMFSystemDlg::ChangeSystemAtAllScope(CPart* part, CScoreOperator* op) {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager)
        return;
    // j is the position in the shrinking part and k counts removed staves, so j + k is the index
    // before any removal. With visibility 1, 0, 1, staff 0 is shown, staff 1 is removed, and the
    // old staff 2 now at position 1 is looked up as 1 + 1 = 2.
    int j = 0;
    int k = 0;
    while (CStaff* staff = manager->GetNoOssiaStaffRef(j)) {
        if (At(m_lineVisibility, j + k) == 1) {
            // Has to come before ShowAll, which would leave no hidden measure to set up.
            staff->SetupClefKeyInFirstHiddenMeasure(op);
            staff->ShowAll(op);
            ++j;
        } else {
            const int before = manager->GetNumOfNoOssiaStaffs();
            staff->Remove(op);
            // A staff that could not go is kept, so that the walk ends.
            if (manager->GetNumOfNoOssiaStaffs() == before)
                ++j;
            else
                ++k;
        }
    }
    // The context rearranges only its own score. When ApplyToPart hands in a part of another
    // score, that score does the work.
    if (m_pContext && m_pContext->GetScore() == part->GetScore())
        m_pContext->RearrangePages();
    else if (CScore* score = part->GetScore())
        score->RearrangePages(part);
}

// Carries the dialog's choices into a given part as one operation. Visibility and staff numbers
// come from m_partInfo, so the part must have its staves in the same order.
void CEMFSystemDlg::ApplyToPart(CScoreOperator* op, CPart* part) {
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score || !op)
        return;
    score->RearrangePages(part);
    op->BeginOperation(IDS_SYSTEM_MANAGER_CHANGES);
    CMinimalizeReformating reformat(nullptr, part);
    // Prepare comes before the first change and Reformat after the last, so that the pair encloses
    // everything that affects the layout.
    reformat.Prepare(true);
    if (m_nApplyVisibility) {
        int keep[kSystemDlgTableRows][4];
        FillKeepTable(keep);
        RemoveVoicesBeyondTable(op, part, nullptr, false);
        part->RemoveVoice(op, keep);
        score->RearrangePages(part);
    }
    // The names go in before ChangeSystemAtAllScope, since removing staves would shift the later
    // ones away from their entries in m_partInfo.
    ChangeMasterSystem(part, op);
    if (m_nApplyVisibility) {
        ChangeSystemAtAllScope(part, op);
        part->SetupSpacing(op, 914, 2743, 2743);
        part->SetupLineDistances(op, kSystemDlgLineDistance);
    }
    reformat.Reformat(op);
    op->FinishOperation();
    score->RearrangePages(part);
}

} // namespace nv
