// The link between a score object and its partner in the MIDI model. Each side keeps one pointer to the other;
// when the link is consistent the two point at each other. Either side unlinks itself when it is destroyed, and
// neither side owns its partner.
#pragma once

namespace nv {

class CMidiSyncObject;

// Base of every score object (CScoreObject).
class CScoreSyncObject {
public:
    CScoreSyncObject() = default;
    virtual ~CScoreSyncObject();
    CScoreSyncObject(const CScoreSyncObject&) = delete;
    CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;

    // Clears the partner's back pointer and then this object's pointer; returns the former partner (null when
    // there was none).
    virtual CMidiSyncObject* DetachCorrespondingMidiObject();

    // Links both ways; an older partner is detached first. Null clears only this side: the old partner keeps
    // pointing here until it is detached or destroyed.
    void SetCorrespondingMidiObject(CMidiSyncObject* midi);
    CMidiSyncObject* GetCorrespondingMidiObject() const { return m_pCorrespondingMidiObject; }

    // A score note that plays as a grace note. The MIDI views ask this of every note's partner on every layout,
    // where a cast to the note class would cost more than the drawing.
    virtual bool IsGraceNote() const { return false; }

private:
    friend class CMidiSyncObject;
    CMidiSyncObject* m_pCorrespondingMidiObject = nullptr;
};

// Base of every MIDI-model object.
class CMidiSyncObject {
public:
    CMidiSyncObject() = default;
    virtual ~CMidiSyncObject();
    CMidiSyncObject(const CMidiSyncObject&) = delete;
    CMidiSyncObject& operator=(const CMidiSyncObject&) = delete;

    // Clears the partner's back pointer and then this object's pointer.
    virtual void DetachCorrespondingScoreObject();

    // Links both ways unless score is already the partner.
    void SetCorrespondingScoreObject(CScoreSyncObject* score);
    CScoreSyncObject* GetCorrespondingScoreObject() const { return m_pCorrespondingScoreObject; }

private:
    friend class CScoreSyncObject;
    CScoreSyncObject* m_pCorrespondingScoreObject = nullptr;
};

} // namespace nv
