/*
 * Makes the preferences dialog through one process-wide factory; until one is installed, Make
 * returns null.
 */
#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"

namespace nv {

namespace {
// Built on first use, so it is ready even for static initialisers.
CPropertiesDialog::Factory& TheFactory() {
    static CPropertiesDialog::Factory factory;
    return factory;
}
} // namespace

void CPropertiesDialog::SetFactory(Factory factory) {
    TheFactory() = std::move(factory);
}

std::unique_ptr<CPropertiesDialog> CPropertiesDialog::Make(bool bFlag, int nInitialPage) {
    return TheFactory() ? TheFactory()(bFlag, nInitialPage) : nullptr;
}

} // namespace nv
