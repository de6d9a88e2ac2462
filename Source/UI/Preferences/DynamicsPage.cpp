// The page of the velocities of dynamic marks and the strength of hairpins.
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QSpinBox>

namespace nv {

using pageform::CPageForm;
using pageform::Tag;

namespace {

struct CMarkRow {
    const char* label;
    const char* objectName;
    int settingId; // 0: the row is hidden and bound to nothing
};

// Left column, then right column, as the page shows them; the last three rows are hidden.
constexpr CMarkRow kLeftMarks[] = {
    {"pppp", "spinBoxPPPP", 1044}, {"ppp", "spinBoxPPP", 1034}, {"pp", "spinBoxPP", 1035}, {"p", "spinBoxP", 1036},
    {"mp", "spinBoxMP", 1037},     {"fp", "spinBoxFP", 1046},   {"mf", "spinBoxMF", 1038},
};
constexpr CMarkRow kRightMarks[] = {
    {"f", "spinBoxF", 1039},       {"ff", "spinBoxFF", 1040},        {"fff", "spinBoxFFF", 1041},
    {"ffff", "spinBoxFFFF", 1045}, {"sfp", "spinBoxSFP", 1042},      {"sfz", "spinBoxSFZ", 1043},
    {"cresc", "spinBoxCresc", 0},  {"decresc", "spinBoxDecresc", 0}, {"hidden", "spinBoxHidden", 0},
};

// Keeps the pair in order after the user changed one of them: the other follows when it would pass it.
void Couple(QSpinBox* pChanged, QSpinBox* pOther, bool bOtherMustBeAtLeast) {
    QObject::connect(pChanged, &QSpinBox::valueChanged, pOther, [pOther, bOtherMustBeAtLeast](int value) {
        if (bOtherMustBeAtLeast ? pOther->value() < value : pOther->value() > value)
            pOther->setValue(value);
    });
}

} // namespace

struct NVQtPropertiesDynamicsPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesDynamicsPage") {
        QGridLayout* pHairpins = Group("Hairpins");
        Label(pHairpins, "Start", 0, 1);
        Label(pHairpins, "End", 0, 2);
        Label(pHairpins, "Crescendo", 1, 0);
        Label(pHairpins, "Decrescendo", 2, 0);
        spinBoxCrescendoStart = Add<QSpinBox>(pHairpins, "spinBoxCrescendoStart", 1, 1);
        spinBoxCrescendoEnd = Add<QSpinBox>(pHairpins, "spinBoxCrescendoEnd", 1, 2);
        spinBoxDecrescendoStart = Add<QSpinBox>(pHairpins, "spinBoxDecrescendoStart", 2, 1);
        spinBoxDecrescendoEnd = Add<QSpinBox>(pHairpins, "spinBoxDecrescendoEnd", 2, 2);
        QGridLayout* pMarks = Group("Dynamics Marks");
        Label(pMarks, "Value", 0, 1);
        Label(pMarks, "Value", 0, 3);
        AddColumn(pMarks, kLeftMarks, 0);
        AddColumn(pMarks, kRightMarks, 2);
        End();
    }
    template <std::size_t N> void AddColumn(QGridLayout* pGrid, const CMarkRow (&rows)[N], int column) {
        for (std::size_t i = 0; i < N; ++i) {
            const int row = static_cast<int>(i) + 1;
            QLabel* pLabel = Label(pGrid, rows[i].label, row, column);
            auto* pSpin = Add<QSpinBox>(pGrid, rows[i].objectName, row, column + 1);
            if (rows[i].settingId != 0) {
                Tag(pSpin, rows[i].settingId);
            } else {
                pLabel->hide();
                pSpin->hide();
            }
        }
    }
    QSpinBox* spinBoxCrescendoStart = nullptr;
    QSpinBox* spinBoxCrescendoEnd = nullptr;
    QSpinBox* spinBoxDecrescendoStart = nullptr;
    QSpinBox* spinBoxDecrescendoEnd = nullptr;
};

// The marks of codes 0 to 2 (settings 1031 to 1033) keep their stored 0: their spins would clamp it into the
// range of the others, so they carry no control id.
NVQtPropertiesDynamicsPage::NVQtPropertiesDynamicsPage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.spinBoxCrescendoStart, 1028);
    Tag(f.spinBoxCrescendoEnd, 1029);
    Tag(f.spinBoxDecrescendoStart, 1024);
    Tag(f.spinBoxDecrescendoEnd, 1023);
    Couple(f.spinBoxCrescendoStart, f.spinBoxCrescendoEnd, true);
    Couple(f.spinBoxCrescendoEnd, f.spinBoxCrescendoStart, false);
    Couple(f.spinBoxDecrescendoEnd, f.spinBoxDecrescendoStart, true);
    Couple(f.spinBoxDecrescendoStart, f.spinBoxDecrescendoEnd, false);
}

NVQtPropertiesDynamicsPage::~NVQtPropertiesDynamicsPage() = default;

} // namespace nv
