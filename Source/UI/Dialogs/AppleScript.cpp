#include "Source/UI/Dialogs/AppleScript.h"

#include <QMessageBox>

namespace nv {

int CAppleScript::DoScript(const CString&) {
    // One notice for the one thing the user asked for; making and dropping the runner says nothing.
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Not implemented yet. "));
    box.exec();
    return 0;
}

} // namespace nv
