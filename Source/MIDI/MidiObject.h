// The base of every object of the MIDI model: an object id and the highlight, selection and to-copy flags.
#pragma once

#include "Source/MIDI/SyncObject.h"

namespace nv {

class CMidiObject : public CMidiSyncObject {
public:
    explicit CMidiObject(unsigned id) : m_nID(id) {}
    ~CMidiObject() override = default;

    unsigned GetID() const { return m_nID; }
    void SetID(unsigned id) { m_nID = id; }

    virtual bool IsHighlighted() const { return m_bHighlighted; }
    virtual void Highlight() { m_bHighlighted = true; }
    virtual void Unhighlight() { m_bHighlighted = false; }
    virtual bool IsSelected() const { return m_bSelected; }
    virtual void Select() { m_bSelected = true; }
    virtual void Unselect() { m_bSelected = false; }
    virtual bool IsToCopy() const { return m_bToCopy; }
    virtual void SetToCopy(bool on) { m_bToCopy = on; }
    // The to-copy mark becomes the selection, through the virtual flag operations of the class.
    virtual bool SelectedToCopy() {
        SetToCopy(IsSelected());
        return IsToCopy();
    }

private:
    unsigned m_nID;
    bool m_bHighlighted = false;
    bool m_bSelected = false;
    bool m_bToCopy = false;
};

} // namespace nv
