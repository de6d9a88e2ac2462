// Pages that the window builds without listing them (MP3 export), and pages that nothing builds: autosave,
// notifications, ENF to PDF and scanning. No setting stands behind their controls, so the window exchanges nothing
// with them; only the autosave rule's enabling acts on them.
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QDoubleSpinBox>
#include <QRadioButton>

namespace nv {

using pageform::ConnectCommand;
using pageform::CPageForm;
using pageform::Tag;

// The constructor body adds the controls row by row and leaves nothing behind for the page: this
// form keeps no pointers, so the page cannot reach a control through m_pForm. A control that the
// page has to tag or connect later needs a field, as in the autosave form below.
struct NVQtPropertiesMP3ExportPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesMP3ExportPage") {
        QGridLayout* pGrid = Group("MP3 Export");
        // The order of the labels must match the rows used below: "Quality" is entry 2 and so
        // stands beside the combo box added at row 2.
        const char* labels[] = {"Channeling", "Bitrate", "Quality", "Volume"};
        for (int row = 0; row < 4; ++row)
            Label(pGrid, labels[row], row, 0);
        Tag(Add<QComboBox>(pGrid, "comboBoxChanneling", 0, 1), 8368);
        Tag(Add<QComboBox>(pGrid, "comboBoxBitrate", 1, 1), 8369);
        Tag(Add<QComboBox>(pGrid, "comboBoxQuality", 2, 1), 8370);
        auto* pGain = Add<QDoubleSpinBox>(pGrid, "spinBoxGain", 3, 1);
        // One arrow click moves the value by 0.2, so 50 clicks lead from 0.0 to 10.0. The single
        // decimal still lets a typed 0.3 stand, while 0.25 would be rounded to tenths.
        pGain->setRange(0.0, 10.0);
        pGain->setSingleStep(0.2);
        pGain->setDecimals(1);
        Tag(pGain, 8371);
        End();
    }
};

// The QWidget base is complete before m_pForm is initialised, so the form can already use the page
// as its parent widget.
NVQtPropertiesMP3ExportPage::NVQtPropertiesMP3ExportPage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {}

// Defaulted here, below the definition of Form, because the deleter of std::unique_ptr needs the
// complete type. The other pages follow the same pattern, so a destructor must stay beneath its
// Form.
NVQtPropertiesMP3ExportPage::~NVQtPropertiesMP3ExportPage() = default;

struct NVQtPropertiesAutosavePage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesAutosavePage") {
        QGridLayout* pRule = Group("Save rule");
        radioBtnEveryMins = Add<QRadioButton>(pRule, "radioBtnEveryMins", 0, 0);
        spinBoxSaveEveryMins = Add<NVQtSpinBox>(pRule, "spinBoxSaveEveryMins", 0, 1);
        Label(pRule, "mins", 0, 2);
        radioBtnEveryActions = Add<QRadioButton>(pRule, "radioBtnEveryActions", 1, 0);
        spinBoxSaveEveryActions = Add<NVQtSpinBox>(pRule, "spinBoxSaveEveryActions", 1, 1);
        Label(pRule, "actions", 1, 2);
        // Both radio buttons carry the same word; the units "mins" and "actions" stand behind the
        // spin boxes as separate labels.
        for (QRadioButton* pRadio : {radioBtnEveryMins, radioBtnEveryActions})
            pRadio->setText(Text("Every"));
        End();
    }
    // These null initialisers run before the constructor body, so the pointers assigned there
    // stay. The page constructor reads the fields once the form is built, to tag and connect the
    // controls.
    QRadioButton* radioBtnEveryMins = nullptr;
    NVQtSpinBox* spinBoxSaveEveryMins = nullptr;
    QRadioButton* radioBtnEveryActions = nullptr;
    NVQtSpinBox* spinBoxSaveEveryActions = nullptr;
};

// Works in two stages: the ids are set in any case, and the radio buttons are connected just when
// there is a dialog to report to.
NVQtPropertiesAutosavePage::NVQtPropertiesAutosavePage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.radioBtnEveryMins, 112);
    Tag(f.radioBtnEveryActions, 113);
    // A spin box and the line edit inside it are separate widgets, and each gets an id of its own:
    // 116 for the edit and 117 for the box around it.
    Tag(f.spinBoxSaveEveryMins->GetRelatedLineEdit(), 116);
    Tag(f.spinBoxSaveEveryMins, 117);
    Tag(f.spinBoxSaveEveryActions->GetRelatedLineEdit(), 118);
    Tag(f.spinBoxSaveEveryActions, 119);
    // Without a dialog the page still shows its controls, but a click on a radio button reports to
    // nobody.
    if (!pDialog)
        return;
    // The first pair spells out its type and the second takes it over from there. The ids repeat
    // those tagged above, so a change to one has to be made in both places.
    for (const auto& [pRadio, id] : {std::pair{f.radioBtnEveryMins, 112u}, {f.radioBtnEveryActions, 113u}}) {
        // The clicked signal comes from a click, not from setChecked, so code that presets a
        // button does not call the dialog. With pRadio as context the connection ends with the
        // button; pDialog is kept as a plain pointer and must live as long as clicks can arrive.
        // The capture id = id makes a copy, since C++17 cannot capture a structured binding
        // directly.
        connect(pRadio, &QRadioButton::clicked, pRadio, [pDialog, id = id] { pDialog->OnExceptionalBehaviorId(id); });
    }
}

NVQtPropertiesAutosavePage::~NVQtPropertiesAutosavePage() = default;

// Like the MP3 export form, this one keeps no pointers: each control is tagged in the same
// expression that creates it. Rows start again at 0 in every group, because each group has its own
// grid.
struct NVQtPropertiesNotificationsPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesNotificationsPage") {
        QGridLayout* pSystems = Group("System Manager and Part Linking");
        Label(pSystems, "When any 'prev'or 'next' button is selected", 0, 0);
        Tag(Add<QComboBox>(pSystems, "cbOnBtnSelected", 0, 1), 769);
        Tag(Check(pSystems, "chBoxShowWarning", "Show warning when data can be lost", 1, 0), 770);
        QGridLayout* pEditing = Group("Score Editing");
        Tag(Check(pEditing, "chBoxShowPasteOptions", "Show paste options dialog before pasting", 0, 0), 80);
        Tag(Check(pEditing, "chBoxShowNotification", "Show notification for hidden symbols", 1, 0), 1061);
        Tag(Check(pEditing, "chBoxNotifyOnChangingStaff", "Notify if changing staff properties will cause losing data",
                  2, 0),
            1063);
        QGridLayout* pMidi = Group("Midi writing");
        Label(pMidi, "Write midi", 0, 0);
        Tag(Add<QComboBox>(pMidi, "cbWriteMidi", 0, 1), 1442);
        Tag(Check(pMidi, "chBoxAskAboutMidiFormat", "Ask about midi writing format", 1, 0), 1443);
        QGridLayout* pStructure = Group("Score structure");
        Tag(Check(pStructure, "chBoxWarnWhileMovingVoice", "Warn while trying to move voice from one part to another",
                  0, 0),
            81);
        End();
    }
};

NVQtPropertiesNotificationsPage::NVQtPropertiesNotificationsPage(QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {}

NVQtPropertiesNotificationsPage::~NVQtPropertiesNotificationsPage() = default;

// The install buttons stay inert: nothing here downloads or runs an installer.
struct NVQtPropertiesEnf2PdfPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesEnf2PdfPage") {
        QGridLayout* pGrid = Group("ENF to PDF conversion");
        Label(pGrid, "Drive for 'Save as PDF' option", 0, 0);
        Add<QComboBox>(pGrid, "cbDriverOption", 0, 1);
        Label(pGrid, "Printer name for 'other'", 1, 0);
        auto* pChoose = Add<QPushButton>(pGrid, "btnPrinterName", 1, 1);
        pChoose->setText(Text("Choose"));
        pGrid->setAlignment(pChoose, Qt::AlignRight);
        // Pairs each button's name with its text; a further entry gets the next free row without
        // other changes.
        const struct {
            const char* name;
            const char* text;
        } installers[] = {{"btnCutePDF", "Click here to install CutePDF"},
                          {"btn995", "Click here to install PDF995"},
                          {"btnPDFCreator", "Click here to install PDFCreator"}};
        // The rows above end at 1, so starting at 3 leaves grid row 2 unused between the printer
        // choice and the buttons, which take rows 3, 4 and 5.
        int row = 3;
        for (const auto& installer : installers)
            Add<QPushButton>(pGrid, installer.name, row++, 0)->setText(Text(installer.text));
        End();
    }
};

// The dialog parameter has no name because no control of this page is connected to it.
NVQtPropertiesEnf2PdfPage::NVQtPropertiesEnf2PdfPage(CDialogPropertiesManager*, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {}

NVQtPropertiesEnf2PdfPage::~NVQtPropertiesEnf2PdfPage() = default;

// Keeps its button in a field because tagging and connecting happen in the page constructor, where
// the dialog is known.
struct NVQtPropertiesScanningPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesScanningPage") {
        QGridLayout* pGrid = Group("Scanning");
        btnSelectScanner = Add<QPushButton>(pGrid, "btnSelectScanner", 0, 0);
        btnSelectScanner->setText(Text("Select Scanner Driver"));
        End();
    }
    QPushButton* btnSelectScanner = nullptr;
};

NVQtPropertiesScanningPage::NVQtPropertiesScanningPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    // The same id goes to the tag and to the command, so the two calls must be changed together.
    Tag(m_pForm->btnSelectScanner, 217);
    ConnectCommand(m_pForm->btnSelectScanner, pDialog, 217);
}

NVQtPropertiesScanningPage::~NVQtPropertiesScanningPage() = default;

} // namespace nv
