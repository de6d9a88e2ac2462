// The MIDI console's place in a document's view list: a hidden view that the console puts among the views of the
// document whose model it shows, so that every update of that document reaches the console as well.
#pragma once

#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/CView.h"

#include <QWidget>

namespace nv {

class CMidiConsoleViewProxy : public QWidget, public CView, public CMidiView {
    DECLARE_DYNCREATE(CMidiConsoleViewProxy)
public:
    static constexpr const char* kWindowName = "MidiConsoleViewProxy";

    CMidiConsoleViewProxy();
    ~CMidiConsoleViewProxy() override;

    // The model of the document the proxy belongs to, or null.
    CMidi* GetMidi() const override;
    void Update(CView* sender, long long hint, CObject* hintObject) override { OnUpdate(sender, hint, hintObject); }
    // Hands the update to the open console.
    void OnUpdate(CView* sender, long long hint, CObject* hintObject) override;
    // The view stands for the proxy's own widget.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};

} // namespace nv
