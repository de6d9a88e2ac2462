// The score view's dialogs over the lines and staves of the score: staff properties.
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

void CNotavia4View::RegisterLayoutDialogActions() {
    using V = CNotavia4View;
    NVQtActionManager* pManager = NVQtActionManager::Get();
    const struct {
        unsigned id;
        void (V::*command)();
    } commands[] = {
        {kStaffPropertiesCommand, &V::OnStaffProperties},
        {kStaffPropertiesTabCommand, &V::OnStaffPropertiesTAB},
    };
    for (const auto& row : commands)
        pManager->RegisterAction<V>(row.id, NVQtActionManager::CreateCallback(row.id, row.command), nullptr);
}

void CNotavia4View::OnStaffProperties() {
    if (m_pContext)
        m_pContext->StaffProperties(LastClickEditingPoint(), false);
}

void CNotavia4View::OnStaffPropertiesTAB() {
    if (m_pContext)
        m_pContext->StaffProperties(LastClickEditingPoint(), true);
}

void CNotavia4View::PostViewCommand(unsigned id) {
    PostMessage(WM_COMMAND, id, 0);
}

} // namespace nv
