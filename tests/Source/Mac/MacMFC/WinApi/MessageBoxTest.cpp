#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace nv {
namespace {

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(MessageBoxTest, TypeBitsChooseButtonsAndIconAndTheAnswerIsTheWin32Code) {
    using B = QMessageBox;
    const struct {
        unsigned type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
    } kCases[] = {
        {0x00, B::Ok, B::NoIcon, B::Ok, IDOK},
        {0x01, B::Ok | B::Cancel, B::NoIcon, B::Cancel, IDCANCEL},
        {0x12, B::Abort | B::Retry | B::Ignore, B::Critical, B::Abort, IDABORT},
        {0x12, B::Abort | B::Retry | B::Ignore, B::Critical, B::Retry, IDRETRY},
        {0x12, B::Abort | B::Retry | B::Ignore, B::Critical, B::Ignore, IDIGNORE},
        {0x33, B::Yes | B::No | B::Cancel, B::Warning, B::Yes, IDYES},
        {0x24, B::Yes | B::No, B::Question, B::No, IDNO},
        {0x45, B::Retry | B::Cancel, B::Information, B::Retry, IDRETRY},
        // Button kinds above 5 show only OK; icon values outside the four show none.
        {0x06, B::Ok, B::NoIcon, B::Ok, IDOK},
        {0x0F, B::Ok, B::NoIcon, B::Ok, IDOK},
        {0x54, B::Yes | B::No, B::NoIcon, B::Yes, IDYES},
        {0xF0, B::Ok, B::NoIcon, B::Ok, IDOK},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        nvtest::ModalAnswerer answerer;
        answerer.Answer(c.press);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        const auto& box = answerer.Seen()[0];
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.pressed, c.press);
    }
}

TEST_F(MessageBoxTest, TextIsPlainTextAndCaptionIsTheWindowTitle) {
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    // A file name that looks like markup must be shown as it stands.
    const char* text = "Cannot open <b>Etude</b> & \xC3\xA9t\xC3\xA9.enf";
    EXPECT_EQ(MessageBoxA(nullptr, text, "Notavia \xE2\x80\x93 Reader", MB_OK), IDOK);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].textFormat, Qt::PlainText);
    EXPECT_EQ(answerer.Seen()[0].text, QString::fromUtf8(text));
    EXPECT_EQ(answerer.Seen()[0].caption, QString::fromUtf8("Notavia \xE2\x80\x93 Reader"));

    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_TRUE(answerer.Seen()[1].text.isEmpty());
    EXPECT_TRUE(answerer.Seen()[1].caption.isEmpty());
}

TEST_F(MessageBoxTest, BoxIsModalOverItsParent) {
    QWidget parent;
    nvtest::ModalAnswerer answerer;
    QWidget* seenParent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    answerer.Handle([&](QWidget* w) {
        seenParent = w->parentWidget();
        modality = w->windowModality();
        static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBoxA(&parent, "Replace?", "", MB_YESNO), IDNO);
    EXPECT_EQ(seenParent, &parent);
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST_F(MessageBoxTest, AnswererClosesBoxesNobodyExpectedAsADeclineWould) {
    nvtest::ModalAnswerer answerer;
    EXPECT_EQ(MessageBoxA(nullptr, "surprise", "", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "surprise", "", MB_YESNO), IDNO);
    // A queued button the box does not have counts as no answer.
    answerer.Answer(QMessageBox::Retry);
    EXPECT_EQ(MessageBoxA(nullptr, "no retry here", "", MB_OK), IDOK);
    EXPECT_EQ(answerer.UnexpectedCount(), 2);
    ASSERT_EQ(answerer.Seen().size(), 3u);
    EXPECT_EQ(answerer.Seen()[2].pressed, QMessageBox::NoButton);
    EXPECT_TRUE(answerer.AllAnswered());
}

// A dialog that its handler keeps open is the active modal widget again once a box it opened has closed; the
// polls that come while it stays open must not take it for a new, unexpected window and close it.
TEST_F(MessageBoxTest, AnswererLeavesADialogItsHandlerKeepsOpenAloneOnceItsBoxHasClosed) {
    nvtest::ModalAnswerer answerer(1);
    QDialog dialog;
    bool stayedOpen = false;
    answerer.Handle([&](QWidget*) {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(MessageBoxA(&dialog, "inner", "", MB_OK), IDOK);
            stayedOpen = !QTest::qWaitFor([&] { return !dialog.isVisible(); }, 100);
            dialog.accept();
        });
    });
    answerer.Answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(MessageBoxTest, NoBoxOffTheUserInterfaceThread) {
    // Widgets cannot be made on a worker thread: the question is logged and no button counts as pressed.
    int answer = -1;
    std::thread worker([&] { answer = MessageBoxA(nullptr, "from a worker", "caption", MB_OK); });
    worker.join();
    EXPECT_EQ(answer, 0);
}

} // namespace
} // namespace nv
