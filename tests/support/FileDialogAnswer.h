// Handlers for ModalAnswerer::Handle that answer a file dialog: they record what the dialog showed, then
// accept it with a path or reject it. A modal widget that is no file dialog is rejected and recorded as such.
//
//     nvtest::ModalAnswerer answerer;
//     nvtest::FileDialogSeen seen;
//     answerer.Handle(nvtest::AcceptFileDialog("/tmp/x/Song.enf", &seen));
//     ... code that shows the save dialog ...
//     EXPECT_EQ(seen.proposedName, "ENF1.enf");
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace nvtest {

struct FileDialogSeen {
    bool wasFileDialog = false;
    bool isSaveDialog = false;
    QString caption;
    QStringList nameFilters;
    // The filter the dialog showed first.
    QString selectedNameFilter;
    // The folder shown and the file name proposed in it.
    QString directory;
    QString proposedName;
};

// Chooses path (absolute) and accepts the dialog.
std::function<void(QWidget*)> AcceptFileDialog(const QString& path, FileDialogSeen* seen = nullptr);
// Accepts the dialog with the folder and name it proposes, as a user who only presses Save.
std::function<void(QWidget*)> AcceptProposedFileDialog(FileDialogSeen* seen = nullptr);
// Cancels the dialog.
std::function<void(QWidget*)> RejectFileDialog(FileDialogSeen* seen = nullptr);

} // namespace nvtest
