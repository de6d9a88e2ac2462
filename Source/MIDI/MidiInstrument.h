// What a MIDI event plays on: a program, an output device and channel, a transposition, pan and volume, mute and
// solo, and optionally a link to one voice slot of a staff row.
#pragma once

#include "Source/MIDI/MidiObject.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CInstrumentList;
class CMidi;
class CMidiTrack;
class CScoreOperator;
class CStaff;

class CMidiInstrument : public CMidiObject {
public:
    // The values that mean "take it from the staff's voice-table entry".
    static constexpr unsigned char kTemplateProgram = 255;
    static constexpr int kTemplateTransposition = 100;
    static constexpr int kDefaultPan = 64;
    static constexpr int kDefaultVolume = 100;
    // The id of an instrument that no list has numbered yet.
    static constexpr unsigned kNoID = 0xFFFFFFFF;

    // An instrument without id (-1) and without list.
    CMidiInstrument();
    CMidiInstrument(unsigned id, CInstrumentList* list);
    // Empties the staff slot that holds it.
    ~CMidiInstrument() override;
    CMidiInstrument(const CMidiInstrument&) = delete;
    CMidiInstrument& operator=(const CMidiInstrument&) = delete;

    CInstrumentList* GetList() const { return m_pList; }

    // Takes the other instrument's program, channel, device, transposition, lock and own percussion flag as
    // they are stored: a value that follows the voice table keeps following it here. Staff, list, mixer and
    // mute/solo state stay.
    void CopyInfoFrom(const CMidiInstrument* other);

    // The staff and voice slot it plays (voice -1 without staff). Setting another pair also puts the instrument
    // into the staff's slot.
    CStaff* GetCorrespondingScoreStaff(int* voice) const;
    void SetCorrespondingScoreStaff(CStaff* staff, int voice);

    void SetChannel(unsigned char channel) { m_nChannel = channel; }
    unsigned char GetChannel() const { return m_nChannel; }
    void SetDevice(int device) { m_nDevice = device; }
    int GetDevice() const { return m_nDevice; }
    void SetLock(bool lock) { m_bLock = lock; }
    bool GetLock() const { return m_bLock; }
    void SetPercussion(bool percussion) { m_bPercussion = percussion; }
    bool GetOwnPercussion() const { return m_bPercussion; }

    // The own program; 255 follows the staff's voice-table entry.
    void SetBasicInstrument(unsigned char program) { m_nProgram = program; }
    // The own program, else the voice-table entry's; 0 when no entry can be reached.
    unsigned char GetBasicInstrument() const;
    bool HasSpecialInstrument() const { return m_nProgram != kTemplateProgram; }
    // The own transposition (100 follows the voice-table entry).
    void SetTransposition(int transposition);
    // The own transposition, else the voice-table entry's; 0 when no entry can be reached.
    int GetTransposition() const;
    bool HasSpecialTransposition() const { return m_nTransposition != kTemplateTransposition; }

    // Set explicitly (not by a controller event): the value and its flag.
    void SetPan(int pan);
    void SetVolume(int volume);
    int GetPan() const { return m_nPan; }
    int GetVolume() const { return m_nVolume; }
    bool IsPanSet() const { return m_bPanSet; }
    bool IsVolumeSet() const { return m_bVolumeSet; }

    // The name: with a staff the staff's display name, else the own one. Setting it also names the staff when
    // its display name differs.
    void SetName(const CString& name);
    CString GetName() const;

    // Mute and solo go by device and channel: muting mutes every instrument of the list on the same pair, and
    // while the list has a soloed instrument every other pair is muted. An instrument outside a list is muted by
    // its own flag alone, and is never soloed.
    void SetMute(bool mute);
    bool GetMute() const;
    void SetSolo(bool solo);
    bool GetSolo() const;
    // Same device and channel; true for null.
    bool IsSameDevChan(const CMidiInstrument* other) const;

    // How many channel events, and how many notes, are attached to the instrument. A count that moves between 0
    // and 1 raises the reassign flag: the instrument's device and channel may have to be handed out again.
    int GetUseCount() const { return m_nUseCount; }
    int GetNoteCount() const { return m_nNoteCount; }
    void IncUseCount() { Count(m_nUseCount, 1); }
    void DecUseCount() { Count(m_nUseCount, -1); }
    void IncNoteCount() { Count(m_nNoteCount, 1); }
    void DecNoteCount() { Count(m_nNoteCount, -1); }
    bool NeedsReassign() const { return m_bReassign; }
    void SetReassign(bool on) { m_bReassign = on; }

    // ---- resolution, playback state and the engine
    // The program in force after program changes (255: none), else the basic program. Setting it changes only
    // what sounds, not the instrument.
    unsigned char GetCurrentInstrument() const;
    void SetCurrentInstrument(unsigned char program);
    // With a staff the voice-table entry's percussion flag, else the own one.
    bool GetPercussion() const;
    // No staff, or a staff with a name of its own.
    bool HasSpecialName() const;
    // With a staff the voice slot, else the channel.
    int GetVoiceOrChannel() const;
    // Takes the program in force, pan, volume and transposition from what the instrument manager keeps for its
    // device and channel (a transposition equal to the voice-table entry's as "follow the entry").
    void UpdateFromDevice();
    // The colour the views show the instrument in: a staff instrument's by hidden setting 160 (2: its voice-table
    // entry's, 1: the colour of its voice, else black), any other the colour of its channel.
    unsigned GetColor() const;
    static constexpr unsigned kSettingColorMode = 160;
    static constexpr unsigned kSettingVoiceColors = 1554;
    // The name of the program in force in the list's instrument set; empty outside a list and for an instrument
    // of its own percussion flag (its programs name no instrument).
    CString GetMidiInstrumentName() const;
    // A new, unlinked instrument of the same id playing the same: program and transposition resolved, voice,
    // device, channel and lock copied, the percussion flag and name resolved; mixer values and flags at their
    // defaults. The caller owns it.
    CMidiInstrument* Clone() const;
    // The model the instrument's list serves, or null.
    CMidi* GetMidi() const;

    // Back to the defaults, or to what the track's last controller 10 (7), or program change, of this instrument
    // at or before time says; the explicit flag is cleared. A program change that follows its instrument (as the
    // file reader marks them) leaves the current program unset.
    void ResetPan(CMidiTrack* track, long time);
    void ResetVolume(CMidiTrack* track, long time);
    void ResetCurrentInstrument(CMidiTrack* track, long time);

    // Sent on the instrument's device and channel through the playback hook (nothing without one): all notes off
    // (controller 123) and sustain off (controller 64); the whole state (reset controllers, program,
    // transposition, pan, volume, then the mute and explicit-value flags); the flags alone.
    void AllNotesOff();
    void AllPedalsOff();
    void InitInstrumentState();
    void SetTimerFlags();
    // The engine's command words for a device channel: 129 the flags (bit 2 pan set, bit 1 volume set, bit 7
    // muted), 130 the transposition.
    static constexpr int kControllerVolume = 7;
    static constexpr int kControllerPan = 10;
    static constexpr int kControllerSustain = 64;
    static constexpr int kControllerResetAll = 121;
    static constexpr int kControllerAllNotesOff = 123;
    static constexpr int kEngineFlags = 129;
    static constexpr int kEngineTransposition = 130;
    static unsigned FormatEngineMessage(int command, int device, int channel, long value);

    // ---- undoable changes, one step each
    static constexpr unsigned kTextChangeInstrument = 44144;
    static constexpr unsigned kTextInsertInstrument = 44179;
    static constexpr unsigned kTextDeleteInstrument = 44180;
    // Nothing when the program is the basic one already; a staff instrument changes its staff's voice program.
    void OpChangeInstrument(CScoreOperator* op, int program);
    // A new instrument of the model's list under a new id: the one the list then holds under that id, or null.
    static CMidiInstrument* OpInsert(CScoreOperator* op, CMidi* model, int program, int device, int channel,
                                     bool percussion, bool lock);
    // Takes the instrument out of its list and deletes it; refused while an event still plays on it.
    void OpRemove(CScoreOperator* op);
    static constexpr unsigned kTextChangeControllerValue = 44147;
    // One step: in every track of the model that uses the instrument, its first controller of that number at or
    // after absolute time t takes the value; a track without one gets a new controller at t.
    void OpSetControlAtTime(CScoreOperator* op, long t, int controller, int value);

private:
    friend class CInstrumentList;
    // The flag word of message 129.
    unsigned EngineFlags() const;
    void Count(int& count, int delta) {
        const int old = count;
        count += delta;
        if ((old == 0) != (count == 0))
            m_bReassign = true;
    }

    CInstrumentList* m_pList = nullptr; // owning list, null for an instrument a staff owns
    CStaff* m_pStaff = nullptr;
    int m_nVoice = -1;
    unsigned char m_nProgram = kTemplateProgram;
    unsigned char m_nCurrentProgram = kTemplateProgram; // 255: no program change in force
    unsigned char m_nChannel = 0;
    int m_nDevice = 0;
    bool m_bLock = false;
    bool m_bPercussion = false;
    int m_nTransposition = kTemplateTransposition;
    int m_nPan = kDefaultPan;
    int m_nVolume = kDefaultVolume;
    bool m_bMute = false;
    bool m_bPanSet = false;
    bool m_bVolumeSet = false;
    CString m_strName;
    int m_nUseCount = 0;
    int m_nNoteCount = 0;
    bool m_bReassign = false;
};

} // namespace nv
