// The notices that the MIDI model sends its document's MIDI views when parts or tracks come and go. A hint carries
// its kind; the views test the object's class to find what it names.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

namespace nv {

class CMidiPart;
class CMidiTrack;

class CHint : public CObject {
public:
    explicit CHint(int kind) : m_nHint(kind) {}
    ~CHint() override = default;
    int GetHint() const { return m_nHint; }

private:
    int m_nHint;
};

class CMidiPartInsertHint : public CHint {
public:
    static constexpr int kInserted = 9;
    explicit CMidiPartInsertHint(CMidiPart* part) : CHint(kInserted), m_pPart(part) {}
    CMidiPart* m_pPart;
};

class CMidiPartRemoveHint : public CHint {
public:
    static constexpr int kAboutToRemove = 7;
    static constexpr int kRemoved = 8;
    CMidiPartRemoveHint(int kind, CMidiPart* part, unsigned id) : CHint(kind), m_pPart(part), m_nID(id) {}
    CMidiPart* m_pPart;
    unsigned m_nID;
};

class CMidiTrackInsertHint : public CHint {
public:
    static constexpr int kInserted = 6;
    explicit CMidiTrackInsertHint(CMidiTrack* track) : CHint(kInserted), m_pTrack(track) {}
    CMidiTrack* m_pTrack;
};

class CMidiTrackRemoveHint : public CHint {
public:
    static constexpr int kAboutToRemove = 4;
    static constexpr int kRemoved = 5;
    CMidiTrackRemoveHint(int kind, CMidiTrack* track, unsigned id) : CHint(kind), m_pTrack(track), m_nID(id) {}
    CMidiTrack* m_pTrack;
    // Copied, so that a view can still match the track after it is deleted.
    unsigned m_nID;
};

} // namespace nv
