/*
 * Builds handlers that answer a modal widget for a test. Each handler records what the dialog
 * shows before it touches it, because choosing a file changes those same fields. The seen pointer
 * is captured as it is, so its target must still exist when the handler runs.
 */
#include "tests/support/FileDialogAnswer.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace nvtest {

namespace {

// Clears seen before the type check, so nothing from an earlier dialog remains when the widget is
// no file dialog.
QFileDialog* Record(QWidget* pWidget, FileDialogSeen* seen) {
    auto* pDialog = qobject_cast<QFileDialog*>(pWidget);
    if (!seen)
        return pDialog;
    *seen = FileDialogSeen();
    if (!pDialog)
        return nullptr;
    seen->wasFileDialog = true;
    seen->isSaveDialog = pDialog->acceptMode() == QFileDialog::AcceptSave;
    seen->caption = pDialog->windowTitle();
    seen->nameFilters = pDialog->nameFilters();
    seen->selectedNameFilter = pDialog->selectedNameFilter();
    seen->directory = pDialog->directory().absolutePath();
    // The name field of the dialog holds the proposed name.
    if (auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        seen->proposedName = pEdit->text();
    return pDialog;
}

// A widget that is not a QDialog has no reject(), so it is closed instead.
void Reject(QWidget* pWidget) {
    if (auto* pDialog = qobject_cast<QDialog*>(pWidget))
        pDialog->reject();
    else
        pWidget->close();
}

} // namespace

std::function<void(QWidget*)> AcceptFileDialog(const QString& path, FileDialogSeen* seen) {
    return [path, seen](QWidget* pWidget) {
        QFileDialog* pDialog = Record(pWidget, seen);
        if (!pDialog) {
            Reject(pWidget);
            return;
        }
        // Splits the path: "/tmp/x/Song.enf" gives the folder "/tmp/x" and the name "Song.enf".
        pDialog->setDirectory(QFileInfo(path).absolutePath());
        pDialog->selectFile(QFileInfo(path).fileName());
        // Ends the dialog as accepted without its own checks (such as the question before overwriting).
        static_cast<QDialog*>(pDialog)->done(QDialog::Accepted);
    };
}

std::function<void(QWidget*)> AcceptProposedFileDialog(FileDialogSeen* seen) {
    return [seen](QWidget* pWidget) {
        // Recorded locally first, because the proposed name is needed even when the caller passes
        // no seen.
        FileDialogSeen shown;
        QFileDialog* pDialog = Record(pWidget, &shown);
        if (seen)
            *seen = shown;
        // Without a proposed name there is nothing to accept, so the dialog is rejected.
        if (!pDialog || shown.proposedName.isEmpty()) {
            Reject(pWidget);
            return;
        }
        pDialog->selectFile(shown.proposedName);
        // QFileDialog makes done() protected, so the call goes through QDialog, where it is
        // public.
        static_cast<QDialog*>(pDialog)->done(QDialog::Accepted);
    };
}

std::function<void(QWidget*)> RejectFileDialog(FileDialogSeen* seen) {
    return [seen](QWidget* pWidget) {
        Record(pWidget, seen);
        Reject(pWidget);
    };
}

} // namespace nvtest
