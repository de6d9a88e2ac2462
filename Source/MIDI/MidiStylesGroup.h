// Playback styles act on whole tracks rather than on marked notes. A style is a performance group shared by every
// holder that has it in force (the model, each part, each ordinary track), counted by its holders; a measure lets the
// styles of its track act before and after its own performance groups.
#pragma once

#include "Source/MIDI/MidiNoteGroup.h"

#include <list>

namespace nv {

// The base of every playback style (swing, random). Its RecalculateGroup does nothing: a style acts through
// RecalculateFirst and RecalculateLast.
class CMidiStyle : public CMidiNormalEventAddingGroup {
public:
    CMidiStyle(unsigned id, MidiGroupType type) : CMidiNormalEventAddingGroup(id, type) {}

    void RecalculateGroup(CMidiMeasure*) override {}
    // Before the measure's groups act, and after them.
    virtual void RecalculateFirst(CMidiMeasure* measure) = 0;
    virtual void RecalculateLast(CMidiMeasure* measure) = 0;

    long GetTimeOffset() const { return m_nTimeOffset; }
    void SetTimeOffset(long offset) { m_nTimeOffset = offset; }
    int GetRefCount() const { return m_nRefCount; }
    void AddRef() { ++m_nRefCount; }
    // Lowers the count; the last holder's release deletes the style.
    void Release();

private:
    long m_nTimeOffset = 0;
    int m_nRefCount = 0;
};

class CMidiStylesGroup : public CMidiNormalEventAddingGroup {
public:
    CMidiStylesGroup() : CMidiNormalEventAddingGroup(0, mgtStylesGroup) {}
    // Releases every style it holds.
    ~CMidiStylesGroup() override;
    CMidiStylesGroup(const CMidiStylesGroup&) = delete;
    // Holds the other group's styles in its order, one reference each, in place of its own.
    CMidiStylesGroup& operator=(const CMidiStylesGroup& other);

    const std::list<CMidiStyle*>& GetStyles() const { return m_Styles; }
    // Takes one reference; a random style goes to the back so that it acts after the others, any other to the front.
    // The style takes the time offset of the styles held. Null is ignored.
    void AddStyle(CMidiStyle* style);
    // Releases the first style of the kind; nothing when none is held.
    void RemoveStyle(MidiGroupType type);
    CMidiStyle* GetStyle(MidiGroupType type) const;
    void RemoveAllStyles();
    long GetTimeOffset() const;
    void SetTimeOffset(long offset);

    // Every style in turn.
    void RecalculateGroup(CMidiMeasure* measure) override;
    virtual void RecalculateFirst(CMidiMeasure* measure);
    virtual void RecalculateLast(CMidiMeasure* measure);

private:
    std::list<CMidiStyle*> m_Styles; // one reference each
};

} // namespace nv
