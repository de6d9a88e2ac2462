// The texts of one form built in code, translated in the form's own context. A file that builds a form keeps one
// of these under a name of its own, in place of a translating function written out again in every file:
//     constexpr CFormText TaskText{"CTaskDlg"};
//     label->setText(TaskText("Progress"));
// Each widget of such a form carries the object name its dialog and the tests find it by, given as it is made:
//     static0 = NamedFormWidget(new QLabel(TaskText("Pages:"), dialog), "static0");
#pragma once

#include <QCoreApplication>
#include <QString>

namespace nv {

struct CFormText {
    const char* m_pContext;

    QString operator()(const char* text) const { return QCoreApplication::translate(m_pContext, text); }
};

template <class T> T* NamedFormWidget(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace nv
