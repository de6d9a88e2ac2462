// The names of MIDI programs and percussion keys: built-in instrument and drum sets, sets of numbers only, and a
// custom set of each that the user can take from a names file. Static members only; nothing is constructed.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <array>

namespace nv {

class CComboBox;

// Instrument sets and drum sets share one numbering (the rows of CMidiInstruments::Instruments), so a drum set
// value can be passed where an instrument set is asked for.
enum INSTR_IDENT : int {
    INSTR_GENERAL_MIDI = 0,
    INSTR_MT32 = 1,
    INSTR_ROLAND_GS = 2,
    INSTR_YAMAHA_XG = 3,
    INSTR_NUMERIC = 4,
    INSTR_GENERAL_USER_GS = 5,
    INSTR_CUSTOM = 6,
};

enum DRUM_IDENT : int {
    DRUM_NONE = 7,
    DRUM_GENERAL_MIDI = 8,
    DRUM_ROLAND_GS = 9,
    DRUM_YAMAHA_XG = 10,
    DRUM_NUMERIC = 11,
    DRUM_CUSTOM = 12,
};

// The GeneralUser GS names by program, translated (context "QObject") on first use; lives until the process ends.
const std::array<CString, 128>& GetGeneralUserInstrumentList();

class CMidiInstruments {
public:
    CMidiInstruments() = delete;

    static constexpr int kNumbers = 128;
    // The hidden setting that remembers the names file last read or written.
    static constexpr unsigned kSettingNamesFile = 147;
    // The set name of the GeneralUser GS row: a fixed text, never translated.
    static constexpr unsigned kGeneralUserSetNameId = 64752;
    static constexpr const char* kInstrumentHeader = "[InstrumentNames]";
    static constexpr const char* kDrumHeader = "[DrumNames]";
    // Longer lines of a names file are not entries.
    static constexpr int kMaxLineLength = 1023;

    // Columns of a row of Instruments.
    enum { kColumnSet, kColumnSetNameId, kColumnFirstNameId, kColumnFirstNumber, kColumnCount, kColumns };
    static constexpr int kSets = 13;
    // One row per set value 0 to 12: the value, the string id of its name, the string id of the name of its
    // first covered number (0: its names are not string-table texts), the first covered number, the count.
    static const int Instruments[kSets][kColumns];

    static CString GetInstrSetName(INSTR_IDENT set);
    static CString GetDrumSetName(DRUM_IDENT set);
    // The name of a program in the set; " - n - " (n = number + 1) where the set has none.
    static CString GetInstrName(int number, INSTR_IDENT set);
    // The custom drum name for the custom drum set, else what GetInstrName gives for the same set value.
    static CString GetDrumName(int key, DRUM_IDENT set);

    // Custom instruments from the General MIDI list, custom drums from the drum list (numbers outside it as
    // numbers).
    static void CreateDefaultCustom();
    // Reads a names file into the custom names; the names the file does not set keep their values. False (and
    // nothing changed) when the file cannot be opened; the path is remembered otherwise.
    static bool LoadInstrNames(const CString& path);
    // Writes the names of the two sets as a names file, replacing the file only once it is complete. False when
    // the file cannot be written; the path is remembered only when it was.
    static bool SaveInstrNames(INSTR_IDENT instrumentSet, DRUM_IDENT drumSet, const CString& path);
    // The names file of the last session, else the defaults.
    static void InitializeCustomInstrNames();
    // Numbers outside 0 to 127 are ignored.
    static void SetCustomInstrName(int number, const CString& name);
    static void SetCustomDrumName(int key, const CString& name);

    // Adds the pitches 127 down to 0 (item data the pitch), named as drums of the set or as notes, and selects the
    // first.
    static void CreatePitchCombo(CComboBox* combo, bool drums, DRUM_IDENT set);

    static CString m_InstrCustom[kNumbers];
    static CString m_DrumCustom[kNumbers];
};

} // namespace nv
