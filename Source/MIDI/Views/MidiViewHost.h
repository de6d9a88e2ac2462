// What the MIDI views need of the application above them: its MIDI clipboard, the title of a view's frame, the
// undo list of a document, the frame's status bar and the main window's tool bars. The application installs its host at
// start-up; without one the views have no clipboard, leave titles alone and find no undo list.
#pragma once

namespace nv {

class CDocument;
class CFrameWnd;
class CMidiClipboard;
class CString;
class CUndoManager;
class CView;

class IMidiViewHost {
public:
    IMidiViewHost() = default;
    virtual ~IMidiViewHost() = default;
    IMidiViewHost(const IMidiViewHost&) = delete;
    IMidiViewHost& operator=(const IMidiViewHost&) = delete;

    virtual CMidiClipboard* GetMidiClipboard() = 0;
    // The view's frame shows " : text" after its title; an empty text clears it.
    virtual void SetViewTitle(CView* view, const CString& text) = 0;
    virtual CUndoManager* GetUndoManager(CDocument* document) = 0;
    // The frame gets the graphic views' status bar when it has none yet (11 panes: 1 to 4 100 wide, 5 to 9
    // hidden, 10 30 wide).
    virtual void PrepareStatusBar(CFrameWnd*) {}
    // A pane of the frame's status bar shows text; nothing without a bar.
    virtual void SetStatusText(CFrameWnd*, int, const CString&) {}
    // A graphic MIDI view became active: the main window lays out its tool bars for it.
    virtual void GraphicViewActivated() {}
    // Whether the document can record at all; one that cannot keeps the record commands disabled.
    virtual bool CanRecord(CDocument*) { return false; }
    // The document's two record-target views (null for none): a view is the target while either slot holds it.
    virtual CView* GetRecordView(CDocument*, int /*slot*/) { return nullptr; }
    virtual void SetRecordViews(CDocument*, CView* /*first*/, CView* /*second*/) {}

    // The host installed (not owned), or null.
    static IMidiViewHost* Get();
    static void Install(IMidiViewHost* host);
};

} // namespace nv
