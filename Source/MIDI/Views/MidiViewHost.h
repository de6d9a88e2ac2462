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
class CWnd;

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
    // The main window opens the drop-down list of its tool bar button id (undo or redo) for the view.
    virtual void ToolbarDropDown(unsigned, CView*) {}

    // The karaoke view's colours are the theme's, one set per theme: role 0 background, 1 current lyric, 2 lyric
    // text. Without a host the light theme's defaults, and nothing is stored.
    virtual unsigned GetKaraokeViewColor(int role) { return role == 0 ? 0xFFFFFFu : role == 1 ? 0x8000FFu : 0x800040u; }
    virtual void SetKaraokeViewColor(int, unsigned) {}
    // The program's colour chooser over parent, started on colour; true, with colour the choice, after OK.
    virtual bool ChooseColor(CWnd*, unsigned&) { return false; }
    // A view of the kind became active: the main window lays out its tool bars for it.
    virtual void ViewActivated(int, bool) {}
    // A tracks overview was created: the start-up task window closes (nothing without one).
    virtual void CloseTaskWindow() {}
    // Whether the file that opened now was asked for to be converted to notation; the request is taken (cleared).
    virtual bool TakeConvertAfterOpen() { return false; }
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
