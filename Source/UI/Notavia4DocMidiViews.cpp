// The document's MIDI views opened from a template: a new frame of the view type, its view pointed at a part and
// a track.
#include "Source/MIDI/Dialogs/MidiTrackDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"

namespace nv {

namespace {

// A per-part view shows the part (else the track's, else the model's first); a per-track view shows the track
// when one is given; then the view rebuilds.
void ShowPartAndTrack(CMidiView* view, CMidi* midi, CMidiPart* part, CMidiTrack* track) {
    if (auto* perPart = dynamic_cast<CMidiPerPartView*>(view)) {
        if (!part && track)
            part = track->GetPart();
        if (!part && midi && midi->GetNumParts() > 0)
            part = midi->GetPart(0);
        perPart->SetDisplayedPart(part);
    }
    if (auto* perTrack = dynamic_cast<CMidiPerTrackView*>(view); perTrack && track)
        perTrack->SetDisplayedTrack(track);
    view->Update(nullptr, 0, nullptr);
}

} // namespace

CMidiView* CNotavia4Doc::NewMidiView(int type, CMidiPart* part, CMidiTrack* track) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    CDocTemplate* pTemplate = app ? app->GetMidiTemplate(type) : nullptr;
    CFrameWnd* frame = pTemplate ? pTemplate->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame)
        return nullptr;
    pTemplate->InitialUpdateFrame(frame, this, true);
    auto* view = dynamic_cast<CMidiView*>(frame->GetActiveView());
    if (view)
        ShowPartAndTrack(view, m_pMidi.get(), part, track);
    return view;
}

void CNotavia4Doc::InstallMidiViewHooks() {
    CMidiTrackDialog::SetNewMidiViewHook([](IMidiDocument* document, int type, CMidiPart* part, CMidiTrack* track) {
        if (auto* doc = dynamic_cast<CNotavia4Doc*>(document))
            doc->NewMidiView(type, part, track);
    });
}

} // namespace nv
