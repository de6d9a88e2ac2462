// The document's MIDI views opened from a template: a new frame of the view type, its view pointed at a part and
// a track.
#include "Source/MIDI/Dialogs/MidiTrackDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiNewView.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

// Walks from application to template to frame, and each step tolerates a null from the one before,
// so a missing application or a type without a template ends in a null return. Null also comes
// back when the new frame's active view is no CMidiView; the frame then stays open without being
// set up.
CMidiView* CNotavia4Doc::NewMidiView(int type, CMidiPart* part, CMidiTrack* track) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    CDocTemplate* pTemplate = app ? app->GetMidiTemplate(type) : nullptr;
    CFrameWnd* frame = pTemplate ? pTemplate->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame)
        return nullptr;
    // MFC gives a new frame its active view during this call, so GetActiveView is asked
    // afterwards.
    pTemplate->InitialUpdateFrame(frame, this, true);
    auto* view = dynamic_cast<CMidiView*>(frame->GetActiveView());
    if (view)
        CMidiNewView::SetupView(view, part, track);
    return view;
}

// Brings the first score pane's frame forward. A document without one goes to the conversion from
// MIDI instead.
void CNotavia4Doc::OnEnfView() {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        auto* view = dynamic_cast<CNotavia4View*>(GetNextView(pos));
        CFrameWnd* frame = view && view->IsScorePane() ? view->GetParentFrame() : nullptr;
        if (frame) {
            frame->ActivateFrame(5);
            return;
        }
    }
    OnConvertMidiToEnf();
}

// The hook captures nothing and finds its document from the argument, so one installation serves
// every CNotavia4Doc. Other IMidiDocument types are ignored.
void CNotavia4Doc::InstallMidiViewHooks() {
    CMidiTrackDialog::SetNewMidiViewHook([](IMidiDocument* document, int type, CMidiPart* part, CMidiTrack* track) {
        if (auto* doc = dynamic_cast<CNotavia4Doc*>(document))
            doc->NewMidiView(type, part, track);
    });
}

} // namespace nv
