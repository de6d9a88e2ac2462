// The document's list of MIDI instruments: it owns them, numbers them from the document's object-id counter,
// keeps the document's shared percussion instrument and the soloed instrument.
#pragma once

#include <list>

namespace nv {

class CMidi;
class CMidiInstrument;
class CMidiTrack;
class CScoreOperator;
class IScoreDocument;

class CInstrumentList {
public:
    static constexpr int kLastChannel = 15;
    // The output device a new instrument for a channel gets without a device from the instrument manager: the
    // built-in playback device.
    static constexpr int kDefaultDevice = 0;

    // An empty list whose instruments take their ids from the document's counter; without a document they are
    // numbered from 1 by the list itself.
    explicit CInstrumentList(IScoreDocument* doc);
    // Deletes every instrument.
    ~CInstrumentList();
    CInstrumentList(const CInstrumentList&) = delete;
    CInstrumentList& operator=(const CInstrumentList&) = delete;

    // A new instrument with the next id, appended.
    CMidiInstrument* MakeInstrument();
    // Takes the instrument over (nothing when it is in the list already): it joins this list, and an
    // instrument without id (-1) gets the next one.
    void AddInstrument(CMidiInstrument* instrument);
    // Deletes the instrument when it is in the list.
    void DeleteInstrument(CMidiInstrument* instrument);
    // The first instrument with the id, or null.
    CMidiInstrument* GetInstrumentByID(unsigned id) const;
    bool Contains(const CMidiInstrument* instrument) const;
    const std::list<CMidiInstrument*>& GetInstruments() const { return m_Instruments; }

    // The document's percussion instrument, made on first use ("Percussion", own percussion flag, program 0,
    // transposition 0).
    CMidiInstrument* GetPercussionInstrument();

    // Only null or an instrument of this list can be soloed; anything else is refused.
    void SetSoloInstrument(CMidiInstrument* instrument);
    CMidiInstrument* GetSoloInstrument() const { return m_pSolo; }

    // ---- the model served, playback state and order
    // The model whose events play on these instruments: the one it was given (the document's model, or the model
    // of a list that serves no document), or null.
    CMidi* GetMidi() const { return m_pOtherMidi; }
    void SetOtherMidi(CMidi* midi) { m_pOtherMidi = midi; }
    // The first instrument in list order on the channel, once devices and channels are handed out; or null.
    CMidiInstrument* GetInstrumentForChannel(unsigned char channel);
    // Hands devices and channels out again when an instrument came into use or went out of it (sorted first);
    // false while an instrument is realized for playback, without document, without instrument manager, or when
    // the manager could not assign them all.
    bool UpdateInstrumentAssignment();
    // Every instrument is to be handed a device and channel again.
    void ForceUpdateInstrumentAssignment();
    // Staff instruments first (by part, staff and voice), then the others by device and channel; stable.
    void Sort();
    // The state of every instrument in use goes to the engine.
    void InitInstrumentStates();
    // Pan, volume and current program of every instrument in use as the track that uses it says at time (the
    // last such track of the model when several do; the defaults when none).
    void ResetInstrumentStates(long time);
    void AllPedalsOff();
    // The instrument-name set of the served model's score (its voice table's), 0 without one.
    int GetInstrumentSet() const;

    // ---- undoable
    // One step: every instrument nothing uses goes, except the shared percussion instrument.
    void OpClearUnusedInstruments(CScoreOperator* op);
    // The instrument an event of the track plays on: a staff's track gives its staff's instrument of the voice
    // (0 to 3; a percussion staff the shared one); another track the first instrument on the channel (0 to
    // 15), a new locked one on the default device when there is none.
    CMidiInstrument* OpGetInstrument(CScoreOperator* op, CMidiTrack* track, int voiceOrChannel, int program,
                                     bool percussion);

private:
    unsigned NextID();

    std::list<CMidiInstrument*> m_Instruments; // owned
    CMidiInstrument* m_pSolo = nullptr;
    CMidiInstrument* m_pPercussion = nullptr;
    IScoreDocument* m_pDocument = nullptr; // not owned
    CMidi* m_pOtherMidi = nullptr;         // not owned
    unsigned m_nOwnCounter = 0;            // for a list without document
};

} // namespace nv
