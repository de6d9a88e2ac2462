// A MIDI-model node that holds a selected tick range, and the whole-tree flag operations of the levels above the
// measures.
//
// A level whose children are nodes too (the model over its parts, a part over its tracks, a track over its
// measures) derives from CMidiSelectionTree and gives two members: ForEachSelectionChild, a walk of its children
// in order, and its own SelectRange, as each level maps the range onto its children differently. Every other flag
// operation comes from the walk.
#pragma once

#include "Source/MIDI/MidiObject.h"

#include <functional>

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

class CMidiSelectionTree : public CMidiRangeSelectionObject {
public:
    using CMidiRangeSelectionObject::CMidiRangeSelectionObject;

    // A node takes a flag before its children and loses it after them; selecting or unselecting the whole
    // clears the range.
    void HighlightAll(bool self) override {
        if (self)
            Highlight();
        ForEachSelectionChild([self](CMidiRangeSelectionObject* child) { child->HighlightAll(self); });
    }
    void UnhighlightAll(bool self) override {
        ForEachSelectionChild([self](CMidiRangeSelectionObject* child) { child->UnhighlightAll(self); });
        if (self)
            Unhighlight();
    }
    void SelectAll(bool self) override {
        SetRange(-1, -1);
        if (self)
            Select();
        ForEachSelectionChild([self](CMidiRangeSelectionObject* child) { child->SelectAll(self); });
    }
    void UnselectAll(bool self) override {
        SetRange(-1, -1);
        ForEachSelectionChild([self](CMidiRangeSelectionObject* child) { child->UnselectAll(self); });
        if (self)
            Unselect();
    }
    void ToCopyAll(bool value, bool self) override {
        ForEachSelectionChild([value, self](CMidiRangeSelectionObject* child) { child->ToCopyAll(value, self); });
        if (self)
            SetToCopy(value);
    }
    void SelectedToCopyAll(bool self) override {
        ForEachSelectionChild([self](CMidiRangeSelectionObject* child) { child->SelectedToCopyAll(self); });
        if (self)
            SelectedToCopy();
    }

protected:
    using SelectionChildVisit = std::function<void(CMidiRangeSelectionObject*)>;
    // Calls visit on every child, in order; a missing child is skipped.
    virtual void ForEachSelectionChild(const SelectionChildVisit& visit) = 0;
};

} // namespace nv
