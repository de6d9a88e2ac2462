// Answers modal windows in tests. While the object lives, a timer on the user-interface thread watches for the
// application's active modal widget. Each message box that appears is recorded (text, caption, icon, buttons,
// text format) and answered with the next queued button; each other modal widget (a file dialog, a progress
// window) is handed to the next queued handler. A modal window for which nothing is queued is recorded as
// unexpected and closed (a message box with its escape button, else Cancel, No or OK; anything else rejected), so a
// test that meets a surprise box fails instead of hanging.
//
//     nvtest::ModalAnswerer answerer;
//     answerer.Answer(QMessageBox::No);
//     EXPECT_EQ(nv::AfxMessageBox("Save?", nv::MB_YESNO), nv::IDNO);
//     EXPECT_EQ(answerer.Seen().at(0).text, "Save?");
//
// Make it on the user-interface thread (a Qt application must exist); the boxes may be opened by that thread or
// on its behalf by another one.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QTimer;

namespace nvtest {

class ModalAnswerer : public QObject {
public:
    // What was seen of one modal window.
    struct Box {
        bool isMessageBox = false;
        QString text;    // message box text
        QString caption; // window title
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat textFormat = Qt::AutoText;
        QString className; // the Qt class of the modal widget
        bool expected = true;
        // The button that was pressed (NoButton when the box was closed otherwise).
        QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    };

    explicit ModalAnswerer(int pollMs = 10);
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // Queues the button to press on the next message box. A box without that button is closed with its
    // escape button (else Cancel, No or OK) and recorded with pressed NoButton.
    ModalAnswerer& Answer(QMessageBox::StandardButton button);
    // Queues a handler for the next modal widget of any kind; it must close the widget (accept, reject, click).
    // A handler is taken in queue order like an answer, and also serves a message box.
    ModalAnswerer& Handle(std::function<void(QWidget*)> handler);

    // Every modal window seen so far, in order.
    const std::vector<Box>& Seen() const { return m_seen; }
    // The number of windows met with nothing queued.
    int UnexpectedCount() const;
    // True when every queued answer and handler has been used.
    bool AllAnswered() const { return m_queue.empty(); }

private:
    struct Step {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        std::function<void(QWidget*)> handler;
    };

    void Poll();

    QTimer* m_timer = nullptr;
    std::deque<Step> m_queue;
    std::vector<Box> m_seen;
    // The widgets handled and still shown. A handled window may stay the active modal widget until its loop has
    // ended, and an outer one handled earlier is the active modal widget again once the window it opened closes:
    // neither is a new question.
    std::vector<QPointer<QWidget>> m_handled;
};

} // namespace nvtest
