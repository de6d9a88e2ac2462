// Runs a MIDI dialog modally and works it as a user would: typing into a field, leaving it, using a bar's arrows,
// then answering with a button of its box. The steps run once the dialog is shown.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace nvtest {

// The steps get the shown dialog. With NoButton the steps close it themselves. Message boxes that the steps
// open are answered in turn with the prompts, and what was seen of them goes to seen.
inline int RunDialog(nv::CDialog& dialog, std::function<void(QWidget*)> steps,
                     QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok,
                     std::vector<QMessageBox::StandardButton> prompts = {},
                     std::vector<ModalAnswerer::Box>* seen = nullptr) {
    EnsureApplication();
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        QTimer::singleShot(0, shown, [shown, steps, answer] {
            steps(shown);
            if (answer != QDialogButtonBox::NoButton)
                if (auto* box = shown->findChild<QDialogButtonBox*>("buttonBox"))
                    box->button(answer)->click();
        });
    });
    for (QMessageBox::StandardButton prompt : prompts)
        answerer.Answer(prompt);
    const int result = dialog.DoModal();
    if (seen)
        *seen = std::vector<ModalAnswerer::Box>(answerer.Seen().begin() + 1, answerer.Seen().end());
    return result;
}

// Runs the steps, presses OK and answers the message boxes that come with the prompts; then Cancel when the
// dialog stayed open. Answers whether it did; what was seen of the message boxes goes to seen.
inline bool OkStaysOpen(nv::CDialog& dialog, std::function<void(QWidget*)> steps, std::vector<ModalAnswerer::Box>& seen,
                        std::vector<QMessageBox::StandardButton> prompts = {QMessageBox::Ok}) {
    bool stayedOpen = false;
    const int result = RunDialog(
        dialog,
        [&](QWidget* shown) {
            steps(shown);
            auto* box = shown->findChild<QDialogButtonBox*>("buttonBox");
            box->button(QDialogButtonBox::Ok)->click();
            stayedOpen = shown->isVisible();
            if (stayedOpen)
                box->button(QDialogButtonBox::Cancel)->click();
        },
        QDialogButtonBox::NoButton, prompts, &seen);
    return stayedOpen && result == 2;
}

template <class T> T* Child(QWidget* shown, const char* name) {
    return shown->findChild<T*>(name);
}

inline void FocusIn(QLineEdit* edit) {
    QFocusEvent event(QEvent::FocusIn);
    QCoreApplication::sendEvent(edit, &event);
}

inline void FocusOut(QLineEdit* edit) {
    QFocusEvent event(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &event);
}

// Replaces the text key by key, as typing over a selected text does.
inline void Type(QLineEdit* edit, const std::string& text) {
    FocusIn(edit);
    edit->selectAll();
    if (text.empty())
        edit->del();
    for (char c : text)
        edit->insert(QString(QChar(c)));
}

// Puts the text in as one edit, as pasting over the selected text does.
inline void Paste(QLineEdit* edit, const std::string& text) {
    FocusIn(edit);
    edit->selectAll();
    edit->insert(QString::fromStdString(text));
}

// Types, then leaves the field.
inline void Enter(QLineEdit* edit, const std::string& text) {
    Type(edit, text);
    FocusOut(edit);
}

inline void Act(QScrollBar* bar, QAbstractSlider::SliderAction action) {
    bar->triggerAction(action);
}

inline std::string TextOf(QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace nvtest
