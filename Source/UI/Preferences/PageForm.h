// What the preferences pages build their forms from: translated texts in the page's context, group boxes with a
// grid, and the control ids that bind widgets to settings.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/WndDescr.h"
#include "Source/UI/Dialogs/DialogPropertiesManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace nv::pageform {

// A page's form: the widget named by the form, a vertical layout, and the translation context of its texts.
class CPageForm {
public:
    CPageForm(QWidget* pPage, const char* objectName) : m_context(objectName) {
        pPage->setObjectName(objectName);
        pPage->setWindowTitle(Text("Form"));
        layout = new QVBoxLayout(pPage);
        m_pPage = pPage;
    }

    QString Text(const char* text) const { return QCoreApplication::translate(m_context, text); }

    // A group box appended to the page's layout, holding a grid.
    QGridLayout* Group(const char* title) {
        auto* pBox = new QGroupBox(Text(title), m_pPage);
        layout->addWidget(pBox);
        return new QGridLayout(pBox);
    }
    QLabel* Label(QGridLayout* pGrid, const char* text, int row, int column) {
        auto* pLabel = new QLabel(Text(text), pGrid->parentWidget());
        pGrid->addWidget(pLabel, row, column);
        return pLabel;
    }
    template <class W> W* Add(QGridLayout* pGrid, const char* objectName, int row, int column) {
        auto* pWidget = NamedFormWidget(new W(pGrid->parentWidget()), objectName);
        pGrid->addWidget(pWidget, row, column);
        return pWidget;
    }
    QCheckBox* Check(QGridLayout* pGrid, const char* objectName, const char* text, int row, int column) {
        auto* pCheck = Add<QCheckBox>(pGrid, objectName, row, column);
        pCheck->setText(Text(text));
        return pCheck;
    }
    // A colour swatch: a raised panel that the window fills with the setting's colour.
    NVQtStaticColor* Swatch(QGridLayout* pGrid, const char* objectName, int row, int column, int minHeight = 25) {
        auto* pSwatch = Add<NVQtStaticColor>(pGrid, objectName, row, column);
        pSwatch->setFrameShape(QFrame::StyledPanel);
        pSwatch->setFrameShadow(QFrame::Raised);
        pSwatch->setLineWidth(2);
        pSwatch->setMinimumSize(30, minHeight);
        pSwatch->setAutoFillBackground(true);
        return pSwatch;
    }
    // The expanding space below the groups.
    void End() { layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding)); }

    QVBoxLayout* layout = nullptr;

private:
    const char* m_context;
    QWidget* m_pPage = nullptr;
};

inline void Tag(QWidget* pWidget, int id) {
    CWnd::SetControlID(pWidget, id, 0);
}

// A button of a setting: its click runs the window's command for the setting id.
inline void ConnectCommand(QPushButton* pButton, CDialogPropertiesManager* pDialog, unsigned id) {
    if (pDialog)
        QObject::connect(pButton, &QPushButton::clicked, pButton, [pDialog, id] { pDialog->OnCommandRange(id); });
}

// A colour setting's "Change" button and its swatch, bound to the setting and its auxiliary id.
inline void BindColor(QPushButton* pButton, QWidget* pSwatch, CDialogPropertiesManager* pDialog, unsigned id) {
    Tag(pButton, static_cast<int>(id));
    Tag(pSwatch, static_cast<int>(id + kAuxControlBit));
    ConnectCommand(pButton, pDialog, id);
}

} // namespace nv::pageform
