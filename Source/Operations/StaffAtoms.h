// Score atoms on a staff row's own settings. Their path names the part and the staff row (depth 0).
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/DrumSet.h"

#include <memory>

namespace nv {

class CMidiInstrument;
class CStaff;

// Sets a staff row's bracketing flags; the inverse sets the flags it had.
class COpStaffBracketing : public CScoreAtomOperation {
public:
    // The old flags are the row's present ones.
    COpStaffBracketing(CStaff* staff, unsigned flags);
    COpStaffBracketing(const unsigned* ids, unsigned newFlags, unsigned oldFlags);

    // False when the path fails.
    bool Execute() override;
    COperation* CreateInverted() override;

    // The bare change, for a model whose operator records nothing.
    static void DoIt(CStaff* staff, unsigned flags);

private:
    unsigned m_nNewFlags;
    unsigned m_nOldFlags;
};

// Sets a staff row's drum set.
class COpStaffDrumSet : public CScoreAtomOperation {
public:
    COpStaffDrumSet(CStaff* staff, const CDrumSet& drums);
    COpStaffDrumSet(const unsigned* ids, const CDrumSet& newDrums, const CDrumSet& oldDrums);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStaff* staff, const CDrumSet& drums);

private:
    CDrumSet m_NewDrums;
    CDrumSet m_OldDrums;
};

// Sets a staff row's voice-table index.
class COpStaffTemplate : public CScoreAtomOperation {
public:
    COpStaffTemplate(CStaff* staff, int index);
    COpStaffTemplate(const unsigned* ids, int newIndex, int oldIndex);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStaff* staff, int index);

private:
    int m_nNewIndex;
    int m_nOldIndex;
};

// Sets a staff row's own name and abbreviation (empty: the voice table's are shown).
class COpStaffNameAbbr : public CScoreAtomOperation {
public:
    // The old texts are the row's own ones: an unnamed row is recorded as unnamed.
    COpStaffNameAbbr(CStaff* staff, const CString& name, const CString& abbr);
    COpStaffNameAbbr(const unsigned* ids, const CString& newName, const CString& newAbbr, const CString& oldName,
                     const CString& oldAbbr);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStaff* staff, const CString& name, const CString& abbr);

private:
    CString m_strNewName;
    CString m_strNewAbbr;
    CString m_strOldName;
    CString m_strOldAbbr;
};

// Sets the program of one voice's instrument of a staff row (255: the voice-table entry's).
class COpStaffVoiceInstr : public CScoreAtomOperation {
public:
    // The old program is 255 when the voice follows its voice-table entry, else the voice's program.
    COpStaffVoiceInstr(CStaff* staff, int voice, unsigned char program);
    COpStaffVoiceInstr(const unsigned* ids, int voice, unsigned char newProgram, unsigned char oldProgram);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStaff* staff, int voice, unsigned char program);

private:
    int m_nVoice;
    unsigned char m_nNewProgram;
    unsigned char m_nOldProgram;
};

// Gives the instrument of one voice slot of a staff row the settings of another instrument (program, channel,
// device, transposition, lock, percussion: CMidiInstrument::CopyInfoFrom); the inverse gives back the settings
// the slot had. An empty slot gets its instrument first.
class COpStaffInstrumentInfo : public CScoreAtomOperation {
public:
    // The old settings are those of the slot's present instrument, or a new instrument's for an empty slot.
    COpStaffInstrumentInfo(CStaff* staff, int voice, const CMidiInstrument& info);
    COpStaffInstrumentInfo(const unsigned* ids, int voice, const CMidiInstrument& newInfo,
                           const CMidiInstrument& oldInfo);
    ~COpStaffInstrumentInfo() override;

    // False when the path fails or the slot lies outside the row's four.
    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CStaff* staff, int voice, const CMidiInstrument& info);

private:
    int m_nVoice;
    // Detached instruments that only hold the settings.
    std::unique_ptr<CMidiInstrument> m_pNewInfo;
    std::unique_ptr<CMidiInstrument> m_pOldInfo;
};

} // namespace nv
