// The texts of one form built in code, translated in the form's own context. A file that builds a form keeps one
// of these under a name of its own, in place of a translating function written out again in every file:
//     constexpr CFormText TaskText{"CTaskDlg"};
//     label->setText(TaskText("Progress"));
#pragma once

#include <QCoreApplication>
#include <QString>

namespace nv {

struct CFormText {
    const char* m_pContext;

    QString operator()(const char* text) const { return QCoreApplication::translate(m_pContext, text); }
};

} // namespace nv
