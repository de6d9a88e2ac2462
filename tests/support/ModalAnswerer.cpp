#include "tests/support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

// Showing a message box loads the system's fonts, and fontconfig keeps part of its configuration until the
// process ends without freeing it. The leak checker would blame that on whichever test showed the first box;
// every test binary that answers boxes links this file, so the exemption is made here. The session bus library
// likewise keeps a buffer for the life of the process once a window of the X platform exists (the screenshots
// under Xvfb), which the ctest runs leave to lsan.supp but a direct run of a binary would report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace nvtest {

ModalAnswerer::ModalAnswerer(int pollMs) {
    m_timer = new QTimer(this);
    m_timer->setInterval(std::max(1, pollMs));
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer->start();
}

ModalAnswerer::~ModalAnswerer() {
    m_timer->stop();
}

ModalAnswerer& ModalAnswerer::Answer(QMessageBox::StandardButton button) {
    Step step;
    step.button = button;
    m_queue.push_back(std::move(step));
    return *this;
}

ModalAnswerer& ModalAnswerer::Handle(std::function<void(QWidget*)> handler) {
    Step step;
    step.handler = std::move(handler);
    m_queue.push_back(std::move(step));
    return *this;
}

int ModalAnswerer::UnexpectedCount() const {
    return static_cast<int>(std::count_if(m_seen.begin(), m_seen.end(), [](const Box& b) { return !b.expected; }));
}

void ModalAnswerer::Poll() {
    // A dialog whose handler keeps it open is the active modal widget again once a box it opened has closed, and
    // under load a poll can come before the dialog's own loop has run on: remembering only the last handled window
    // took the dialog for a new, unexpected one. So every handled window counts as answered while it shows; once
    // hidden it may be shown again as a new question.
    std::erase_if(m_handled, [](const QPointer<QWidget>& handled) { return !handled || !handled->isVisible(); });
    QWidget* widget = QApplication::activeModalWidget();
    if (!widget || !widget->isVisible() || std::find(m_handled.begin(), m_handled.end(), widget) != m_handled.end())
        return;
    m_handled.emplace_back(widget);

    Box seen;
    seen.className = QString::fromLatin1(widget->metaObject()->className());
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box) {
        seen.isMessageBox = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.textFormat = box->textFormat();
    } else {
        seen.caption = widget->windowTitle();
    }

    std::optional<Step> step;
    if (!m_queue.empty()) {
        step = std::move(m_queue.front());
        m_queue.pop_front();
    }
    seen.expected = step.has_value();
    const size_t index = m_seen.size();
    m_seen.push_back(seen);

    if (step && step->handler) {
        step->handler(widget);
        return;
    }
    if (box) {
        QAbstractButton* button = step ? box->button(step->button) : nullptr;
        if (button) {
            m_seen[index].pressed = step->button;
            button->click();
            return;
        }
        // Nothing fitting was queued: leave the way a user who declines would.
        QAbstractButton* escape = box->escapeButton();
        for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (!escape)
                escape = box->button(b);
        }
        if (escape)
            escape->click();
        else
            box->reject();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

} // namespace nvtest
