// The pages of the look of the score: score symbols, systems and tablature.
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QLineEdit>

namespace nv {

using pageform::CPageForm;
using pageform::Tag;

// Its fields only point at the widgets; Qt deletes these with their group boxes, after the form is
// gone.
struct NVQtPropertiesScorePage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesScorePage") {
        QGridLayout* pTriplet = Group("Triplet");
        Label(pTriplet, "Triplet Angle", 0, 0);
        cbTripletAngle = Add<QComboBox>(pTriplet, "cbTripletAngle", 0, 1);
        chBoxInsideBracket = Check(pTriplet, "chBoxInsideBracket", "Inside Bracket", 1, 0);
        QGridLayout* pOctavas = Group("Octavas");
        Label(pOctavas, "Font name", 0, 0);
        cbFontName = Add<QComboBox>(pOctavas, "cbFontName", 0, 1);
        Label(pOctavas, "Size (in %)", 1, 0);
        // This spin box class brings its own line edit, reached by GetRelatedLineEdit, so the form
        // adds no separate edit for the size.
        spinBoxOctavasSize = Add<NVQtSpinBox>(pOctavas, "spinBoxOctavasSize", 1, 1);
        QGridLayout* pOverlap = Group("Overlap mode");
        chBoxOverlapNotes = Check(pOverlap, "chBoxOverlapNotes", "Overlap notes", 0, 0);
        End();
    }
    QComboBox* cbTripletAngle = nullptr;
    QCheckBox* chBoxInsideBracket = nullptr;
    QComboBox* cbFontName = nullptr;
    NVQtSpinBox* spinBoxOctavasSize = nullptr;
    QCheckBox* chBoxOverlapNotes = nullptr;
};

// Takes no window, because no control here runs a command; tagging is the whole binding done by
// the page.
NVQtPropertiesScorePage::NVQtPropertiesScorePage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.cbTripletAngle, 8208);
    Tag(f.chBoxInsideBracket, 8209);
    Tag(f.cbFontName, 8213);
    // The size has two ids: the spin box's line edit has 8214 and the spin box itself 8215.
    // Swapping them would bind each id to the wrong kind of widget.
    Tag(f.spinBoxOctavasSize->GetRelatedLineEdit(), 8214);
    Tag(f.spinBoxOctavasSize, 8215);
    Tag(f.chBoxOverlapNotes, 8225);
}

NVQtPropertiesScorePage::~NVQtPropertiesScorePage() = default;

// Groups appear on the page in the order of the Group calls, and each grid starts again at row 0,
// so a new control needs a free row in its own grid only.
struct NVQtPropertiesSystemPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesSystemPage") {
        QGridLayout* pParts = Group("Part names");
        Label(pParts, "Show part names:", 0, 0);
        cbPartNames = Add<QComboBox>(pParts, "cbPartNames", 0, 1);
        QGridLayout* pNumbers = Group("Measure numbers");
        chBoxNumberFirstMeasure = Check(pNumbers, "chBoxNumberFirstMeasure", "Number first measure", 0, 0);
        Label(pNumbers, "Starting number", 1, 0);
        // A single plain edit, so this number needs one id, 8242, where a spin box with its line
        // edit needs two.
        lineEditStartNumber = Add<QLineEdit>(pNumbers, "lineEditStartNumber", 1, 1);
        Label(pNumbers, "Appearance", 2, 0);
        cbMeasureAppearance = Add<QComboBox>(pNumbers, "cbMeasureAppearance", 2, 1);
        QGridLayout* pClefs = Group("Clefs");
        Label(pClefs, "Show clefs", 0, 0);
        cbShowClefs = Add<QComboBox>(pClefs, "cbShowClefs", 0, 1);
        QGridLayout* pLyric = Group("Lyric");
        Label(pLyric, "Lyric Appearance", 0, 0);
        cbLyricAppearance = Add<QComboBox>(pLyric, "cbLyricAppearance", 0, 1);
        QGridLayout* pVoicing = Group("Cross-staff voicing");
        Label(pVoicing, "Line style", 0, 0);
        cbLineStyle = Add<QComboBox>(pVoicing, "cbLineStyle", 0, 1);
        QGridLayout* pSpacing = Group("Auto-spacing");
        checkBoxMeasureWidths = Check(pSpacing, "checkBoxMeasureWidths", "Constrain measure widths", 0, 0);
        QGridLayout* pEditing = Group("Editing");
        // The page's constructor hides rows 0 and 1 of this group, so only the box in row 2 is
        // seen; hidden widgets take no space in a layout.
        chBoxMinimizeReformating = Check(pEditing, "chBoxMinimizeReformating", "Minimize reformating", 0, 0);
        chBoxAutotuplets = Check(pEditing, "chBoxAutotuplets", "Suggest Auto-tuplets", 1, 0);
        chBoxDisplayRhythmicErr = Check(pEditing, "chBoxDisplayRhythmicErr", "Display Rhythmic Errors", 2, 0);
        End();
    }
    QComboBox* cbPartNames = nullptr;
    QCheckBox* chBoxNumberFirstMeasure = nullptr;
    QLineEdit* lineEditStartNumber = nullptr;
    QComboBox* cbMeasureAppearance = nullptr;
    QComboBox* cbShowClefs = nullptr;
    QComboBox* cbLyricAppearance = nullptr;
    QComboBox* cbLineStyle = nullptr;
    QCheckBox* checkBoxMeasureWidths = nullptr;
    QCheckBox* chBoxMinimizeReformating = nullptr;
    QCheckBox* chBoxAutotuplets = nullptr;
    QCheckBox* chBoxDisplayRhythmicErr = nullptr;
};

NVQtPropertiesSystemPage::NVQtPropertiesSystemPage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    // The order of these calls doesn't matter, only the pairing of widget and id. The ids follow
    // neither the form's order nor one unbroken range, as 8254 and 8352 show.
    Tag(f.cbPartNames, 8240);
    Tag(f.chBoxNumberFirstMeasure, 8241);
    Tag(f.lineEditStartNumber, 8242);
    Tag(f.cbMeasureAppearance, 8243);
    Tag(f.cbShowClefs, 8254);
    Tag(f.cbLyricAppearance, 8247);
    Tag(f.cbLineStyle, 8248);
    Tag(f.checkBoxMeasureWidths, 8352);
    Tag(f.chBoxDisplayRhythmicErr, 8252);
    // No setting stands behind these two.
    for (QCheckBox* pUnbound : {f.chBoxMinimizeReformating, f.chBoxAutotuplets}) {
        // Neither box has been given a control id above. Disabling also keeps them from responding
        // if they were ever shown.
        pUnbound->setEnabled(false);
        pUnbound->hide();
    }
}

// Form is complete at this point, which deleting it through m_pForm requires.
NVQtPropertiesSystemPage::~NVQtPropertiesSystemPage() = default;

struct NVQtPropertiesTabulaturePage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesTabulaturePage") {
        QGridLayout* pTab = Group("Tabulature");
        chBoxPrintNoteValues = Check(pTab, "chBoxPrintNoteValues", "Print note values", 0, 0);
        Label(pTab, "TAB Number Timer (in sec.)", 1, 0);
        // Seconds are named only in the label; no suffix, range or step is set here.
        spinBoxNumberTimer = Add<NVQtSpinBox>(pTab, "spinBoxNumberTimer", 1, 1);
        End();
    }
    QCheckBox* chBoxPrintNoteValues = nullptr;
    NVQtSpinBox* spinBoxNumberTimer = nullptr;
};

NVQtPropertiesTabulaturePage::NVQtPropertiesTabulaturePage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Tag(m_pForm->chBoxPrintNoteValues, 72);
    // Same pairing as for the octava size: the line edit has the lower id, 70, and the spin box
    // the next, 71.
    Tag(m_pForm->spinBoxNumberTimer->GetRelatedLineEdit(), 70);
    Tag(m_pForm->spinBoxNumberTimer, 71);
}

// m_pForm is destroyed first and the QWidget base deletes the child widgets after it, so the
// form's pointers don't outlive what they point at.
NVQtPropertiesTabulaturePage::~NVQtPropertiesTabulaturePage() = default;

} // namespace nv
