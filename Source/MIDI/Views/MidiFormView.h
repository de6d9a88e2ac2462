// A MIDI view on the framework's form view: the view side of the MIDI view mixin for views built from a form,
// with the commands every MIDI view offers (show actual playback, the note-snap family, synchronize, select).
#pragma once

#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CScrollView.h"

namespace nv {

class CMidiFormView : public CFormView, public CMidiView {
    DECLARE_DYNAMIC(CMidiFormView)
public:
    static constexpr unsigned kCmdSelect = 22458;

    explicit CMidiFormView(const char* lpszTemplateName);
    explicit CMidiFormView(unsigned nIDTemplate);
    ~CMidiFormView() override = default;

    static void RegisterActions();

    CMidi* GetMidi() const override;
    void Update(CView* sender, long long hint, CObject* hintObject) override { OnUpdate(sender, hint, hintObject); }

    virtual void OnViewPlaybackDetails();
    // Checked in real time; the enabled state is left as it is.
    virtual void OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI);
    virtual void OnNoteSnap(unsigned id);
    virtual void OnUpdateNoteSnap(CCmdUI* pCmdUI);
    virtual void OnViewSynchronize();
    virtual void OnUpdateViewSynchronize(CCmdUI* pCmdUI);
    // The "Select" dialog over this view; the dialog selects and updates the views itself.
    virtual void OnEditSelect();
};

} // namespace nv
