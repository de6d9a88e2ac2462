// The small pieces the dialogs' forms are built from in code: every widget of a form carries the object name
// that the dialog and the tests find it by, and every text is translated in the form's own context.
//
// A new form makes its widgets with NewNamedWidget (or names one made otherwise with NamedWidget), its labels
// with NamedLabel and its OK and Cancel buttons with CenteredOkCancelButtons, so that it writes only its layout.
// Its dialog gives the widgets their control ids as one table, through SetFormControlIDs.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace nv {

// The widget, named.
template <class T> T* NamedWidget(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A new widget of the class in parent, named.
template <class T> T* NewNamedWidget(QWidget* parent, const char* name) {
    return NamedWidget(new T(parent), name);
}

// A new label in parent with the text, named.
inline QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    return NamedWidget(new QLabel(text, parent), name);
}

// A new OK and Cancel button box in the dialog, centred, under the name the dialog wires its buttons by.
inline QDialogButtonBox* CenteredOkCancelButtons(QDialog* dialog) {
    auto* buttons =
        NamedWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
    buttons->setCenterButtons(true);
    return buttons;
}

// The text as the form of that context shows it.
inline QString FormText(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// One widget of a form with the control id and kind its dialog knows it by.
struct CFormControlID {
    QWidget* widget;
    int id;
    unsigned kind;
};

inline void SetFormControlIDs(std::initializer_list<CFormControlID> ids) {
    for (const CFormControlID& entry : ids)
        CWnd::SetControlID(entry.widget, entry.id, entry.kind);
}

} // namespace nv
