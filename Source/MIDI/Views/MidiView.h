// What every view of a document's MIDI model shares: the mixin that reaches the model, keeps the view's time base
// and snaps times to the model's note grid, the hint that scrolls the views of one part to a time, and the
// scrolling view base that joins the mixin to the framework's scrolling view with the commands every MIDI view
// offers (show actual playback, the note-snap family, synchronize, select).
//
// The model is found through the view's document (IOperationDocument); the document tells the other views through
// the model's IMidiDocument. Nothing here knows the application's document class.
#pragma once

#include "Source/MIDI/Dialogs/MidiSnapSource.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/ScrView.h"

namespace nv {

class CCmdUI;
class CDocument;
class CUndoManager;
class CMidi;
class CMidiPart;
class CMidiTrack;
class CScoreOperator;
class CView;

// The kinds of MIDI view; also the index of the application's MIDI document templates.
enum MIDI_VIEW_TYPE : int { MidiPianoRollView = 0, MidiEventListView = 1, MidiOverviewView = 2, MidiKaraokeView = 3 };

// The update-hint codes the MIDI views answer.
enum MidiViewHint : long long {
    kMidiHintRebuild = 0,
    kMidiHintHighlight = 1,
    kMidiHintPlayTime = 2,
    kMidiHintScoreRefresh = 3,
    kMidiHintTrackRemoving = 4,
    kMidiHintTrackRemoved = 5,
    kMidiHintTrackInserted = 6,
    kMidiHintPartRemoving = 7,
    kMidiHintPartRemoved = 8,
    kMidiHintPartInserted = 9,
    kMidiHintSelection = 10,
    kMidiHintSynchronize = 11,
    kMidiHintEditMark = 12,
    kMidiHintPlayReset = 13,
    kMidiHintTempo = 14,
    kMidiHintInstrumentUsage = 19,
};

// Scroll the views of one part so that a time stands at their left edge. Lives on the sender's stack for one
// UpdateAllViews call.
class CSynchronizeHint : public CHint {
public:
    static constexpr int kKind = 11;
    CSynchronizeHint(int partIndex, long time) : CHint(kKind), m_time(time), m_nPartIndex(partIndex) {}

    long long m_time;
    int m_nPartIndex;
};

// The paste and selection dialogs snap to the grid of the view that opened them.
class CMidiView : public IMidiSnapSource {
public:
    // Note-snap command ids; the grid each gives is the model's (CMidi::SetNoteSnap).
    static constexpr unsigned kCmdSnapFirst = 22401;
    static constexpr unsigned kCmdSnapNothing = 22401;
    static constexpr unsigned kCmdSnapEighth = 22404;
    static constexpr unsigned kCmdSnapLast = 22410;
    static constexpr unsigned kCmdSynchronize = 22400;
    static constexpr unsigned kCmdShowActualPlayback = 33216;
    static constexpr unsigned kSettingSynchronize = 1444;
    static constexpr unsigned kStepDeleteEvent = 44182;
    static constexpr unsigned kCmdSelect = 22458;
    // What the event dialog ends with: OK, Cancel and its Delete button.
    static constexpr int kEventOk = 1;
    static constexpr int kEventCancel = 2;
    static constexpr int kEventDelete = 2016;

    CMidiView() = default;
    ~CMidiView() override = default;

    virtual CMidi* GetMidi() const = 0;
    // Hands an update on to the framework view's OnUpdate.
    virtual void Update(CView* sender, long long hint, CObject* hintObject) = 0;
    virtual void SetTimeType(MidiTimeType type) { m_timeType = type; }
    MidiTimeType GetTimeType() const { return m_timeType; }

    // The event's own visibility in the view's time base.
    bool ShowEvent(CMidiTrackEvent* event) const { return event && event->IsEventVisible(m_timeType); }
    // The model's note-snap grid in ticks, never below 1 (a grid of a small division rounds down to 0).
    long GetSnapGrid() const override;
    void SetNoteSnap(unsigned id);
    // The time on the grid nearest to time (exactly half way rounds down), or alternative when that is nearer.
    long SnapNote(long time, long alternative) const override;
    // The snapping itself, for a grid below 1 taken as 1.
    static long SnapToGrid(long time, long alternative, long grid);

    // Removes one event as one undo step "Delete midi event"; an operation the caller opened is cancelled first.
    static void DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op);
    // The event dialog over one event. An operation the caller opened on op is finished by OK and cancelled by
    // Cancel (undoing what it held); the Delete button, offered only when allowed and only for a program change
    // the user made, deletes the event. Answers the dialog's result.
    int EditEvent(CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete);
    static int EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete);
    // Whether the event dialog offers its Delete button for the event.
    static bool OffersDelete(CMidiTrackEvent* event, bool allowDelete);
    // The "File Settings" dialog for a part; after OK its signature, key, tempo and time base go into the model as
    // one undo step (the key on the track's measure of the first bar when a track is given), the score takes its
    // instrument set. Nothing without a part or a model.
    void FileSettings(CMidiPart* part, CMidiTrack* track);

protected:
    MidiTimeType m_timeType = MidiTimeDisplay;
};

// A MIDI view on the framework's scrolling view.
class CMidiScrView : public CScrView, public CMidiView {
    DECLARE_DYNCREATE(CMidiScrView)
public:
    CMidiScrView() = default;
    ~CMidiScrView() override = default;

    static void RegisterActions();

    CMidi* GetMidi() const override;
    void Update(CView* sender, long long hint, CObject* hintObject) override { OnUpdate(sender, hint, hintObject); }

    virtual void OnViewPlaybackDetails();
    virtual void OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI);
    virtual void OnNoteSnap(unsigned id);
    virtual void OnUpdateNoteSnap(CCmdUI* pCmdUI);
    virtual void OnViewSynchronize();
    virtual void OnUpdateViewSynchronize(CCmdUI* pCmdUI);
    // The "Select" dialog over the model; the dialog selects and tells the views itself.
    virtual void OnEditSelect();

    // The document's score, when it has one of its own (a document read from a MIDI file has none).
    bool DocumentHasScore() const;
    // Every MIDI view of the document but the sender, and the console, through the model's document.
    void UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) const;
};

// Every view of the model's document learns that anything may have changed (the MIDI views alone when the document
// is no framework document).
void UpdateAllViewsOf(CMidi* midi);
// The commands every MIDI view base offers (show actual playback, the note-snap family, synchronize), registered
// for the view class V with its handlers of those names.
template <class V> void RegisterMidiViewActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    manager->RegisterAction<V>(CMidiView::kCmdShowActualPlayback,
                               NVQtActionManager::CreateCallback(0, &V::OnViewPlaybackDetails),
                               &V::OnUpdateViewPlaybackDetails);
    for (unsigned id = CMidiView::kCmdSnapFirst; id <= CMidiView::kCmdSnapLast; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnNoteSnap), &V::OnUpdateNoteSnap);
    manager->RegisterAction<V>(CMidiView::kCmdSynchronize, NVQtActionManager::CreateCallback(0, &V::OnViewSynchronize),
                               &V::OnUpdateViewSynchronize);
}

// The radio mark of a note-snap command for a model (22404 without one).
void UpdateNoteSnapCommand(CMidi* midi, CCmdUI* pCmdUI);
// The track after (next) or before a shown track in the model, for the per-track views' page commands; null at
// either end, without a track or without a model.
CMidiTrack* NeighbourTrackOf(CMidi* midi, CMidiTrack* track, bool next);
// A per-track view's page command: the neighbour of the shown track (after it when next) shown and the view
// rebuilt; nothing at either end.
template <class View> void ShowNeighbourTrack(View& view, CMidiTrack* shown, bool next) {
    if (CMidiTrack* track = NeighbourTrackOf(view.GetMidi(), shown, next)) {
        view.SetDisplayedTrack(track);
        view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    }
}
// The undo list of a view's document, through the views' host; null without one.
CUndoManager* MidiUndoListOf(CDocument* document);
// Undo (or redo) takes the document's list one step; a score's pages follow, and every view is rebuilt.
void StepMidiUndoList(CDocument* document, bool redo);
// The synchronize setting (1444), read and toggled through the application's settings.
bool IsSynchronizeOn();
void ToggleSynchronize();

} // namespace nv
