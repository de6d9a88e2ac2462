/*
 * Form widgets are built during construction, so GetUI is ready afterwards; a null form object
 * leaves the dialog bare.
 */
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"

namespace nv {

NVQtDialog::NVQtDialog(NVQtDialogUI* pUI, QWidget* parent, CDialog* pDialog)
    : QDialog(parent), m_pUI(pUI), m_pDialog(pDialog) {
    if (m_pUI)
        m_pUI->SetupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

NVQtDialog::~NVQtDialog() = default;

} // namespace nv
