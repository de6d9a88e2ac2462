/*
 * Changes one setting of a staff row and keeps both the old and the new state, so that each change
 * can be reversed. An atom built from a live staff captures the old state at that moment, while
 * one built from raw ids is given both states. Execute resolves the path and passes the new state
 * to the static DoIt, and CreateInverted builds the same class with the states exchanged. The raw
 * constructors here take the new state before the old one.
 */
#include "Source/Operations/StaffAtoms.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

// --- COpStaffBracketing ---

COpStaffBracketing::COpStaffBracketing(CStaff* staff, unsigned flags)
    : m_nNewFlags(flags), m_nOldFlags(staff ? staff->GetBracketing() : 0) {
    // The old flags were read in the initializer list, so the atom has to be built before the
    // row's flags change; otherwise the inverse would restore the new flags.
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffBracketing::COpStaffBracketing(const unsigned* ids, unsigned newFlags, unsigned oldFlags)
    : m_nNewFlags(newFlags), m_nOldFlags(oldFlags) {
    // The whole path array is copied, so ids must point to at least kLevels readable entries, even
    // though only the part and staff levels are checked in Execute.
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffBracketing::Execute() {
    // The order of the tests matters: a zero part or staff id is refused before any lookup, and
    // GetStaff is asked only after ResolvePath has succeeded.
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_nNewFlags);
    return true;
}

COperation* COpStaffBracketing::CreateInverted() {
    // With old flags 1 and new flags 3, the inverse gets new 1 and old 3; inverting that one gives
    // back the original pair.
    return MakeInverse<COpStaffBracketing>(m_IDs, m_nOldFlags, m_nNewFlags);
}

void COpStaffBracketing::DoIt(CStaff* staff, unsigned flags) {
    if (staff)
        staff->SetBracketingDirect(flags);
}

// --- COpStaffDrumSet ---

COpStaffDrumSet::COpStaffDrumSet(CStaff* staff, const CDrumSet& drums)
    : m_NewDrums(drums), m_OldDrums(staff ? staff->GetDrumSet() : CDrumSet()) {
    // Without a staff, the old drum set is a default-constructed one.
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffDrumSet::COpStaffDrumSet(const unsigned* ids, const CDrumSet& newDrums, const CDrumSet& oldDrums)
    : m_NewDrums(newDrums), m_OldDrums(oldDrums) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffDrumSet::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_NewDrums);
    return true;
}

COperation* COpStaffDrumSet::CreateInverted() {
    return MakeInverse<COpStaffDrumSet>(m_IDs, m_OldDrums, m_NewDrums);
}

void COpStaffDrumSet::DoIt(CStaff* staff, const CDrumSet& drums) {
    if (staff)
        staff->SetDrumSetDirect(drums);
}

// --- COpStaffTemplate ---

COpStaffTemplate::COpStaffTemplate(CStaff* staff, int index)
    : m_nNewIndex(index), m_nOldIndex(staff ? staff->GetTemplateIndex() : 0) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffTemplate::COpStaffTemplate(const unsigned* ids, int newIndex, int oldIndex)
    : m_nNewIndex(newIndex), m_nOldIndex(oldIndex) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffTemplate::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_nNewIndex);
    return true;
}

COperation* COpStaffTemplate::CreateInverted() {
    return MakeInverse<COpStaffTemplate>(m_IDs, m_nOldIndex, m_nNewIndex);
}

void COpStaffTemplate::DoIt(CStaff* staff, int index) {
    if (staff)
        staff->SetTemplateIndexDirect(index);
}

// --- COpStaffNameAbbr ---

COpStaffNameAbbr::COpStaffNameAbbr(CStaff* staff, const CString& name, const CString& abbr)
    : m_strNewName(name), m_strNewAbbr(abbr) {
    // Without a staff, both old texts stay empty.
    if (staff) {
        m_strOldName = staff->GetOwnName();
        m_strOldAbbr = staff->GetOwnNameAbbr();
    }
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffNameAbbr::COpStaffNameAbbr(const unsigned* ids, const CString& newName, const CString& newAbbr,
                                   const CString& oldName, const CString& oldAbbr)
    : m_strNewName(newName), m_strNewAbbr(newAbbr), m_strOldName(oldName), m_strOldAbbr(oldAbbr) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffNameAbbr::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_strNewName, m_strNewAbbr);
    return true;
}

COperation* COpStaffNameAbbr::CreateInverted() {
    // All four texts have the same type, so the compiler will not catch a wrong order: name and
    // abbreviation of the state to restore come first, then those of the present change.
    return MakeInverse<COpStaffNameAbbr>(m_IDs, m_strOldName, m_strOldAbbr, m_strNewName, m_strNewAbbr);
}

void COpStaffNameAbbr::DoIt(CStaff* staff, const CString& name, const CString& abbr) {
    if (!staff)
        return;
    // Both texts are written every time, so a caller who wants to change only the name must pass
    // the row's own abbreviation along with it.
    staff->SetNameDirect(name);
    staff->SetNameAbbrDirect(abbr);
}

// --- COpStaffVoiceInstr ---

COpStaffVoiceInstr::COpStaffVoiceInstr(CStaff* staff, int voice, unsigned char program)
    : m_nVoice(voice), m_nNewProgram(program), m_nOldProgram(255) {
    // The old program starts as 255 and is replaced only when the voice has its own program. A
    // voice with its own program 40 is undone to 40. A voice that follows the table is undone to
    // 255, so it follows the table again instead of being fixed to the number it happened to
    // report.
    if (staff && !staff->IsTemplateInstrument(voice))
        m_nOldProgram = static_cast<unsigned char>(staff->GetInstrumentNumber(voice));
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffVoiceInstr::COpStaffVoiceInstr(const unsigned* ids, int voice, unsigned char newProgram,
                                       unsigned char oldProgram)
    : m_nVoice(voice), m_nNewProgram(newProgram), m_nOldProgram(oldProgram) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffVoiceInstr::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_nVoice, m_nNewProgram);
    return true;
}

COperation* COpStaffVoiceInstr::CreateInverted() {
    return MakeInverse<COpStaffVoiceInstr>(m_IDs, m_nVoice, m_nOldProgram, m_nNewProgram);
}

void COpStaffVoiceInstr::DoIt(CStaff* staff, int voice, unsigned char program) {
    if (staff)
        staff->SetInstrumentNumberDirect(voice, program);
}

// --- COpStaffInstrumentInfo ---

namespace {

// Builds a separate instrument that holds only copied settings, so the atom does not depend on the
// lifetime of the source. The argument is null for an empty slot or a missing staff.
std::unique_ptr<CMidiInstrument> InstrumentInfoOf(const CMidiInstrument* instrument) {
    auto info = std::make_unique<CMidiInstrument>();
    info->CopyInfoFrom(instrument);
    return info;
}

} // namespace

// The old settings are read through GetInstrumentSlot, whereas DoIt uses GetInstrument, which
// fills an empty slot; building the atom therefore leaves an empty slot empty.
COpStaffInstrumentInfo::COpStaffInstrumentInfo(CStaff* staff, int voice, const CMidiInstrument& info)
    : m_nVoice(voice), m_pNewInfo(InstrumentInfoOf(&info)),
      m_pOldInfo(InstrumentInfoOf(staff ? staff->GetInstrumentSlot(voice) : nullptr)) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffInstrumentInfo::COpStaffInstrumentInfo(const unsigned* ids, int voice, const CMidiInstrument& newInfo,
                                               const CMidiInstrument& oldInfo)
    : m_nVoice(voice), m_pNewInfo(InstrumentInfoOf(&newInfo)), m_pOldInfo(InstrumentInfoOf(&oldInfo)) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

// Defined here because the header only declares CMidiInstrument, and unique_ptr needs the complete
// type to delete it.
COpStaffInstrumentInfo::~COpStaffInstrumentInfo() = default;

bool COpStaffInstrumentInfo::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    // With four slots, voices 0 to 3 pass; -1 and 4 are refused before the staff is touched.
    if (m_nVoice < 0 || m_nVoice >= CStaff::kInstrumentSlots)
        return false;
    DoIt(GetStaff(), m_nVoice, *m_pNewInfo);
    return true;
}

COperation* COpStaffInstrumentInfo::CreateInverted() {
    // Both pointers can be dereferenced because each constructor fills them from InstrumentInfoOf,
    // which always returns an object. The inverse copies the settings again and so shares no
    // instrument with this atom.
    return MakeInverse<COpStaffInstrumentInfo>(m_IDs, m_nVoice, *m_pOldInfo, *m_pNewInfo);
}

void COpStaffInstrumentInfo::DoIt(CStaff* staff, int voice, const CMidiInstrument& info) {
    // Only settings are copied into the slot's instrument; the object itself stays in place.
    // Undoing a change to a slot that was empty thus leaves an instrument there with a new
    // instrument's settings.
    if (CMidiInstrument* instrument = staff ? staff->GetInstrument(voice, nullptr) : nullptr)
        instrument->CopyInfoFrom(&info);
}

} // namespace nv
