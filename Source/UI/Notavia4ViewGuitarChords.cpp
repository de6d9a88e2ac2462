// The score view's guitar chord library command.
#include "Source/Score/GuitarChordChunk.h"
#include "Source/UI/Dialogs/GuchMainDlg.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

void CNotavia4View::OnEditGuchLibrary() {
    CGuchMainDlg dialog(-1, nullptr);
    auto* document = dynamic_cast<CNotavia4Doc*>(GetDocument());
    dialog.m_guch.SetPropertiesOwner(document ? document->GetDocProperties() : nullptr);
    dialog.DoModal();
}

} // namespace nv
