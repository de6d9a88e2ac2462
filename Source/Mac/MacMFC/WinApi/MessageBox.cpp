#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include "base/logging.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <QWidget>

namespace nv {

namespace {

QMessageBox::StandardButtons ButtonsOf(unsigned nType) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned nType) {
    switch (nType & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return 0;
    }
}

} // namespace

int MessageBoxA(QWidget* hWndParent, const char* lpszText, const char* lpszCaption, unsigned nType) {
    // Widgets exist only on the user-interface thread of a widget application. Anywhere else the question
    // cannot be put: it goes to the log, and no button was pressed.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        LOG(ERROR) << "message box without a user interface: " << (lpszCaption ? lpszCaption : "") << ": "
                   << (lpszText ? lpszText : "");
        return 0;
    }

    QMessageBox box(hWndParent);
    // The box blocks the whole application, as the callers expect, not only its parent window.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromUtf8(lpszCaption ? lpszCaption : ""));
    // Texts carry file names and user input: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(lpszText ? lpszText : ""));
    box.setIcon(IconOf(nType));
    box.setStandardButtons(ButtonsOf(nType));
    return AnswerOf(box.exec());
}

int MessageBoxW(QWidget*, const wchar_t*, const wchar_t*, unsigned) {
    return 0;
}

namespace {
MessageBeepHook g_beepHook = nullptr;
} // namespace

int MessageBeep(unsigned uType) {
    if (g_beepHook)
        g_beepHook(uType);
    else
        QApplication::beep();
    return 1;
}

MessageBeepHook SetMessageBeepHook(MessageBeepHook hook) {
    MessageBeepHook old = g_beepHook;
    g_beepHook = hook;
    return old;
}

} // namespace nv
