#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

namespace nv {

NVQtFormWidgetBase::NVQtFormWidgetBase(NVQtUI* pUI, QWidget* pWidget) : m_pUI(pUI) {
    // The unique pointer releases the form object if building it throws.
    if (m_pUI && pWidget)
        m_pUI->SetupUi(pWidget);
}

NVQtFormWidgetBase::~NVQtFormWidgetBase() = default;

} // namespace nv
