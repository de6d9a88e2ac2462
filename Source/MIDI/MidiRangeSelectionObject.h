// A MIDI-model node that holds a selected tick range and the recursive flag operations over its children.
#pragma once

#include "Source/MIDI/MidiObject.h"

namespace nv {

class CMidiRangeSelectionObject : public CMidiObject {
public:
    explicit CMidiRangeSelectionObject(unsigned id) : CMidiObject(id) {}
    ~CMidiRangeSelectionObject() override = default;

    virtual void HighlightAll(bool self) = 0;
    virtual void UnhighlightAll(bool self) = 0;
    virtual void SelectRange(long start, long end, unsigned mask) = 0;
    virtual void SelectAll(bool self) = 0;
    virtual void UnselectAll(bool self) = 0;
    virtual void ToCopyAll(bool value, bool self) = 0;
    virtual void SelectedToCopyAll(bool self) = 0;

    // Both -1 without a range.
    long GetRangeStart() const { return m_nRangeStart; }
    long GetRangeEnd() const { return m_nRangeEnd; }

protected:
    void SetRange(long start, long end) {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    }

private:
    long m_nRangeStart = -1;
    long m_nRangeEnd = -1;
};

} // namespace nv
