/*
 * Ties a parentless widget to itself as its own view window, passes each update it receives to
 * CMidiConsole together with its document, and undoes both ties on destruction.
 */
#include "Source/MIDI/Views/MidiConsoleViewProxy.h"

#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Operations/OperationDocument.h"

namespace nv {

IMPLEMENT_DYNCREATE(CMidiConsoleViewProxy, CView)

CMidiConsoleViewProxy::CMidiConsoleViewProxy() : QWidget(nullptr) {
    setObjectName(kWindowName);
    // No parent window: a hidden view needs none, and a child of the main window would outlive neither.
    Create(kWindowName, kWindowName, 0, CRect(0, 0, 0, 0), nullptr, 0, nullptr);
}

CMidiConsoleViewProxy::~CMidiConsoleViewProxy() {
    // Leaving the view list first keeps the document from updating a view that is going away.
    if (CDocument* document = GetDocument())
        document->RemoveView(this);
    Detach();
}

int CMidiConsoleViewProxy::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    Attach(this);
    return CView::OnCreate(lpCreateStruct);
}

CMidi* CMidiConsoleViewProxy::GetMidi() const {
    // The cast also yields null for a null document, so one test covers both cases.
    auto* document = dynamic_cast<IOperationDocument*>(GetDocument());
    return document ? document->GetMidi() : nullptr;
}

void CMidiConsoleViewProxy::OnUpdate(CView*, long long hint, CObject* hintObject) {
    CMidiConsole::UpdateData(GetDocument(), hint, hintObject);
}

} // namespace nv
