// The pages of page units and zoom calibration, of the default page type, and of page numbers.
#include "Source/UI/Dialogs/DialogPropertiesManager.h"
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QFrame>
#include <QLineEdit>

namespace nv {

using pageform::CPageForm;
using pageform::Tag;

// The line the user measures on the screen: its length in the page unit calibrates the zoom.
constexpr int kCalibrationLineWidth = 440;

struct NVQtPropertiesDisplayPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesDisplayPage") {
        QGridLayout* pUnits = Group("Display units");
        Label(pUnits, "Page units", 0, 0);
        cbPageUnits = Add<QComboBox>(pUnits, "cbPageUnits", 0, 1);
        QGridLayout* pZoom = Group("Zoom calibration");
        lineCalibration = Add<QFrame>(pZoom, "lineCalibration", 0, 0);
        lineCalibration->setFrameShape(QFrame::HLine);
        lineCalibration->setFrameShadow(QFrame::Sunken);
        lineCalibration->setFixedWidth(kCalibrationLineWidth);
        pZoom->setAlignment(lineCalibration, Qt::AlignHCenter);
        auto* pMeasure = Label(pZoom, "Please measure the line above and provide its length in the box below.", 1, 0);
        pMeasure->setObjectName("label_2");
        auto* pWhy = Label(
            pZoom, "This will make the score appear on the screen with the same size as on the printed paper", 2, 0);
        pWhy->setObjectName("label_3");
        pWhy->setWordWrap(true);
        lineEditLength = Add<QLineEdit>(pZoom, "lineEditLength", 3, 0);
        End();
    }
    QComboBox* cbPageUnits = nullptr;
    QFrame* lineCalibration = nullptr;
    QLineEdit* lineEditLength = nullptr;
};

NVQtPropertiesDisplayPage::NVQtPropertiesDisplayPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Tag(m_pForm->cbPageUnits, 48);
    Tag(m_pForm->lineEditLength, 49);
    if (pDialog) {
        connect(m_pForm->cbPageUnits, &QComboBox::currentIndexChanged, this,
                [pDialog] { pDialog->OnExceptionalBehavior(); });
    }
}

NVQtPropertiesDisplayPage::~NVQtPropertiesDisplayPage() = default;

struct NVQtPropertiesPageTypePage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesPageTypePage") {
        QGridLayout* pType = Group("Page type default settings");
        Label(pType, "Default page type", 0, 0);
        pType->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        cbPageType = Add<QComboBox>(pType, "cbPageType", 0, 2);
        Label(pType, "Default page orientation", 1, 0);
        cbPageOrientation = Add<QComboBox>(pType, "cbPageOrientation", 1, 2);
        QGridLayout* pPrinting = Group("Printing and MusicXML output");
        chBoxCenterMusic = Check(pPrinting, "chBoxCenterMusic", "Center music on page", 0, 0);
        End();
    }
    QComboBox* cbPageType = nullptr;
    QComboBox* cbPageOrientation = nullptr;
    QCheckBox* chBoxCenterMusic = nullptr;
};

NVQtPropertiesPageTypePage::NVQtPropertiesPageTypePage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Tag(m_pForm->cbPageType, 50);
    Tag(m_pForm->cbPageOrientation, 51);
    // No setting stands behind it.
    m_pForm->chBoxCenterMusic->hide();
}

NVQtPropertiesPageTypePage::~NVQtPropertiesPageTypePage() = default;

struct NVQtPropertiesPageNumPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesPageNumPage") {
        QGridLayout* pNumbers = Group("Page numbers");
        const char* labels[] = {"Show", "Horizontal position", "Vertical position", "Set beginning page number"};
        for (int row = 0; row < 4; ++row)
            Label(pNumbers, labels[row], row, 0);
        pNumbers->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        cbShow = Add<QComboBox>(pNumbers, "cbShow", 0, 2);
        cbHorizontalPos = Add<QComboBox>(pNumbers, "cbHorizontalPos", 1, 2);
        cbVerticalPos = Add<QComboBox>(pNumbers, "cbVerticalPos", 2, 2);
        spinBoxBeginningPageNum = Add<NVQtSpinBox>(pNumbers, "spinBoxBeginningPageNum", 3, 2);
        End();
    }
    QComboBox* cbShow = nullptr;
    QComboBox* cbHorizontalPos = nullptr;
    QComboBox* cbVerticalPos = nullptr;
    NVQtSpinBox* spinBoxBeginningPageNum = nullptr;
};

NVQtPropertiesPageNumPage::NVQtPropertiesPageNumPage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Tag(m_pForm->cbShow, 8244);
    Tag(m_pForm->cbHorizontalPos, 8245);
    Tag(m_pForm->cbVerticalPos, 8246);
    Tag(m_pForm->spinBoxBeginningPageNum->GetRelatedLineEdit(), 8300);
    Tag(m_pForm->spinBoxBeginningPageNum, 8301);
}

NVQtPropertiesPageNumPage::~NVQtPropertiesPageNumPage() = default;

} // namespace nv
