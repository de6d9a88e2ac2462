// The form of the key and the time signature dialogs, built in code: a label and the list of signature types on
// one row, a check box under them, then OK and Cancel. A dialog of this form derives its own form from it, whose
// setupUi calls Build with the dialog's object name and the list's rows, then SetTexts with its texts translated in
// its own context.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QString>

#include <initializer_list>

namespace nv {

struct CSignatureTypeForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void Build(QDialog* dialog, const char* objectName, std::initializer_list<const char*> rows, bool centreButtons) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(objectName);
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName("gridLayout");
        static0 = new QLabel(dialog);
        static0->setObjectName("static0");
        gridLayout->addWidget(static0, 0, 0);
        combo1 = new QComboBox(dialog);
        combo1->setObjectName("combo1");
        for (const char* row : rows)
            combo1->addItem(QString::fromLatin1(row));
        gridLayout->addWidget(combo1, 0, 1);
        check1 = new QCheckBox(dialog);
        check1->setObjectName("check1");
        gridLayout->addWidget(check1, 1, 0, 1, 2);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName("buttonBox");
        if (centreButtons)
            buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
    }

    void SetTexts(QDialog* dialog, const QString& title, const QString& label, const QString& check) {
        dialog->setWindowTitle(title);
        static0->setText(label);
        check1->setText(check);
    }
};

} // namespace nv
