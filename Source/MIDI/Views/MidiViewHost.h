// What the MIDI views need of the application above them: its MIDI clipboard, the title of a view's frame and
// the undo list of a document. The application installs its host at start-up; without one the views have no
// clipboard, leave titles alone and find no undo list.
#pragma once

namespace nv {

class CDocument;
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

    // The host installed (not owned), or null.
    static IMidiViewHost* Get();
    static void Install(IMidiViewHost* host);
};

} // namespace nv
