// The percussion map of a staff: which General MIDI drum sound each staff position of a percussion staff stands
// for, one table per number of staff lines.
#pragma once

namespace nv {

class CENFLoader;
class CENFSaver;

class CDrumSet {
public:
    static constexpr int kTables = 5;   // table k serves a staff of k lines
    static constexpr int kEntries = 25; // staff positions -8 (entry 0) to 16 (entry 24), 0 the bottom line
    // The staff pitch of entry 0: this staff (0x80000), the bottom line (0x8000), 8 steps below it.
    static constexpr int kFirstStaffPitch = 0x87FF8;
    // Files before this version carry one 25-byte table in the score record instead of a map per staff.
    static constexpr unsigned short kPerStaffVersion = 576;

    // Every table holds the default map.
    CDrumSet();

    // Clears the 25 bytes at table and writes the default window of table kind 1 to 5 (any other kind leaves
    // the table cleared).
    static void MakeDefault(int kind, unsigned char* table);
    void ResetToDefault();

    // The drum at a staff pitch of a staff with `lines` lines: 0 for no drum there or a pitch outside the 25
    // positions. A staff of more than five lines reads table ((lines - 1) mod 5) + 1; one of fewer than one line
    // has no drums.
    int GetMidiPitch(int lines, int staffPitch) const;
    // The staff pitch of the lowest position that shows the drum, or -1 when none does.
    int GetStaffPitchForMidiPitch(int lines, int midiPitch) const;
    // Puts the drum at the staff pitch. A staff pitch outside the 25 positions, a line count below 1 or a MIDI
    // pitch outside 0 to 255 changes nothing.
    void SetMidiPitchForStaffPitch(int lines, int staffPitch, int midiPitch);
    // Puts the drum at entry index of table kind; where the drum already stood, the entry takes the drum that
    // index held, so that the call never doubles a drum. A kind outside 1 to 5 or an index outside 0 to 24
    // changes nothing.
    void SetWithSwap(int kind, int index, unsigned char midiPitch);
    // Arranges the map for the drums p with used[p] != 0 (used holds 256 flags, one per MIDI pitch) and answers
    // how many staff lines show them best: few drums go to a one-, two- or three-line staff around its middle,
    // many are spread over the five-line table outward from the middle line.
    int SetupForPitches(const char* used);

    // From version 576 the 125 bytes of tables 1 to 5; before it a single 25-byte table that replaces table 5
    // only, the others keeping what they held.
    void Load(CENFLoader& loader);
    // The 125 bytes of tables 1 to 5, each from position -8 up.
    void Save(CENFSaver& saver) const;

    // The 25 entries of table kind 1 to 5 (the table of a staff of that many lines); another kind gives zeros and
    // takes nothing.
    void GetTable(int kind, unsigned char* out) const;
    void SetTable(int kind, const unsigned char* in);

    bool operator==(const CDrumSet& other) const;
    bool operator!=(const CDrumSet& other) const { return !(*this == other); }

private:
    // The table of a staff with `lines` lines, or null for fewer than one line.
    unsigned char* TableForLines(int lines);
    const unsigned char* TableForLines(int lines) const;

    unsigned char m_Tables[kTables][kEntries];
};

// The drum set of a file before version 576, which its score record carries and every staff record of the file
// copies. The reader of the stream (a framework class) knows nothing of drum sets, so the score's loading code
// keeps one of these beside the reader for the duration of a load; the staff records find it through the reader.
// Loads on different threads each register their own reader.
class CLoaderDrumSet {
public:
    // Registers a default map for loader until this object goes.
    explicit CLoaderDrumSet(const CENFLoader& loader);
    ~CLoaderDrumSet();
    CLoaderDrumSet(const CLoaderDrumSet&) = delete;
    CLoaderDrumSet& operator=(const CLoaderDrumSet&) = delete;

    // What the score record fills.
    CDrumSet& GetDrumSet() { return m_DrumSet; }

    // The drum set registered for loader; null when its load keeps none.
    static const CDrumSet* Find(const CENFLoader& loader);

private:
    const CENFLoader* m_pLoader;
    CDrumSet m_DrumSet;
};

} // namespace nv
