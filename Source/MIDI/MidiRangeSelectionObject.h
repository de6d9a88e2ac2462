// A MIDI-model node that holds a selected tick range and the recursive flag operations over its children.
//
// A level whose children are nodes too (the model over its parts, a part over its tracks, a track over its
// measures) writes each flag operation as one call of the matching ...Tree helper below, handing it a walk of its
// children: each(f) calls f on every child. A new level needs only that walk; SelectRange stays its own, as each
// level maps the range onto its children differently.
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

    // A node takes a flag before its children and loses it after them; selecting or unselecting the whole
    // clears the range.
    template <class TEach> void HighlightTree(bool self, TEach each) {
        if (self)
            Highlight();
        each([self](CMidiRangeSelectionObject* child) { child->HighlightAll(self); });
    }
    template <class TEach> void UnhighlightTree(bool self, TEach each) {
        each([self](CMidiRangeSelectionObject* child) { child->UnhighlightAll(self); });
        if (self)
            Unhighlight();
    }
    template <class TEach> void SelectTree(bool self, TEach each) {
        SetRange(-1, -1);
        if (self)
            Select();
        each([self](CMidiRangeSelectionObject* child) { child->SelectAll(self); });
    }
    template <class TEach> void UnselectTree(bool self, TEach each) {
        SetRange(-1, -1);
        each([self](CMidiRangeSelectionObject* child) { child->UnselectAll(self); });
        if (self)
            Unselect();
    }
    template <class TEach> void ToCopyTree(bool value, bool self, TEach each) {
        each([value, self](CMidiRangeSelectionObject* child) { child->ToCopyAll(value, self); });
        if (self)
            SetToCopy(value);
    }
    template <class TEach> void SelectedToCopyTree(bool self, TEach each) {
        each([self](CMidiRangeSelectionObject* child) { child->SelectedToCopyAll(self); });
        if (self)
            SelectedToCopy();
    }

private:
    long m_nRangeStart = -1;
    long m_nRangeEnd = -1;
};

} // namespace nv
