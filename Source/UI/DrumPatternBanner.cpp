/*
 * Shows a strip of three buttons at the top of a view and links two of them to application
 * commands. The form creates the buttons under fixed object names and the accessors find them
 * again by those names, so the two must agree. Construction builds the form first and ties the
 * buttons afterwards; ShowOn makes the banner and places it.
 */
#include "Source/UI/DrumPatternBanner.h"

#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText DrumBannerText{"CDrumPatternBanner"};

// The form "CDrumPatternBanner", built in code.
struct CDrumPatternBannerForm {
    QGridLayout* gridLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QPushButton* btnOpenMap = nullptr;
    QSpacerItem* horizontalSpacer_3 = nullptr;
    QPushButton* btnSavePattern = nullptr;
    QPushButton* btnCancel = nullptr;
    QSpacerItem* horizontalSpacer_4 = nullptr;

    void setupUi(QWidget* widget) {
        if (widget->objectName().isEmpty())
            widget->setObjectName("CDrumPatternBanner");
        widget->resize(459, 149);
        widget->setAutoFillBackground(true);
        gridLayout = NamedFormWidget(new QGridLayout(widget), "gridLayout");
        // The spacers have no parent; addItem hands each one to the grid, which then owns it. They
        // take the even columns and the buttons the odd ones, so the spare width is shared out
        // between the buttons.
        auto spacer = [] { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); };
        horizontalSpacer = spacer();
        horizontalSpacer_2 = spacer();
        horizontalSpacer_3 = spacer();
        horizontalSpacer_4 = spacer();
        btnOpenMap = NamedFormWidget(new QPushButton(widget), "btnOpenMap");
        btnSavePattern = NamedFormWidget(new QPushButton(widget), "btnSavePattern");
        btnCancel = NamedFormWidget(new QPushButton(widget), "btnCancel");
        gridLayout->addItem(horizontalSpacer_3, 0, 0);
        gridLayout->addWidget(btnOpenMap, 0, 1);
        gridLayout->addItem(horizontalSpacer, 0, 2);
        gridLayout->addWidget(btnSavePattern, 0, 3);
        gridLayout->addItem(horizontalSpacer_2, 0, 4);
        gridLayout->addWidget(btnCancel, 0, 5);
        gridLayout->addItem(horizontalSpacer_4, 0, 6);

        widget->setWindowTitle(DrumBannerText("Form"));
        btnOpenMap->setText(DrumBannerText("Open Map"));
        btnSavePattern->setText(DrumBannerText("Save Pattern"));
        btnCancel->setText(DrumBannerText("Cancel"));
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

CDrumPatternBanner::CDrumPatternBanner(QWidget* parent)
    : NVQtFormWidget(new NVQtUIImpl<CDrumPatternBannerForm>, parent) {
    TieToCommand(SavePatternButton(), kSavePatternCommand);
    TieToCommand(OpenMapButton(), kOpenMapCommand);
    // Cancel hides the banner without deleting it; its parent still owns it.
    if (QPushButton* cancel = CancelButton())
        connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

CDrumPatternBanner* CDrumPatternBanner::ShowOn(QWidget* viewport) {
    if (!viewport)
        return nullptr;
    auto* layout = qobject_cast<QVBoxLayout*>(viewport->layout());
    // The cast gives null both for a missing layout and for one of another class. Only a missing
    // one is created, since a widget can hold just one; with another class the banner is shown but
    // not placed by a layout.
    if (!layout && !viewport->layout()) {
        layout = new QVBoxLayout(viewport);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* banner = new CDrumPatternBanner(viewport);
    if (layout) {
        layout->addWidget(banner);
        layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    }
    banner->show();
    return banner;
}

QPushButton* CDrumPatternBanner::OpenMapButton() const {
    return findChild<QPushButton*>("btnOpenMap");
}

QPushButton* CDrumPatternBanner::SavePatternButton() const {
    return findChild<QPushButton*>("btnSavePattern");
}

QPushButton* CDrumPatternBanner::CancelButton() const {
    return findChild<QPushButton*>("btnCancel");
}

void CDrumPatternBanner::TieToCommand(QPushButton* button, unsigned id) {
    if (!button)
        return;
    // Without a manager or an action of this id the button is disabled and no connection is made,
    // so an action registered later does not wake it.
    NVQtAction* action = NVQtActionManager::Get() ? NVQtActionManager::Get()->GetAction(id) : nullptr;
    if (!action) {
        button->setEnabled(false);
        return;
    }
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the context object, so the connection ends with it and the lambda does not run
    // on a deleted button. The signal reports later changes only, hence the direct call after it.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

} // namespace nv
