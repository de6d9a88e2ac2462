// The pages of a document's own settings: playback, chord symbols and text symbols.
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <string>

namespace nv {

using pageform::BindColor;
using pageform::ConnectCommand;
using pageform::CPageForm;
using pageform::Tag;

namespace {

// The edit that holds a size as text for the window; the spin box beside it is what the user sees.
QLineEdit* HiddenEdit(CPageForm& form, QGridLayout* pGrid, const char* objectName, int row, int column) {
    // The edit takes a grid cell but shows nothing, because its maximum size is zero by zero. It
    // has to be a real widget, since the page tags it with a control id of its own.
    auto* pEdit = form.Add<QLineEdit>(pGrid, objectName, row, column);
    pEdit->setMaximumSize(0, 0);
    return pEdit;
}

// One way only: a change of the spin box's text is copied to the edit, and text written to the
// edit doesn't come back. Nothing is copied at connection time, so the edit keeps its text until
// the spin box's text next changes.
void Mirror(QSpinBox* pSpin, QLineEdit* pEdit) {
    QObject::connect(pSpin, &QSpinBox::textChanged, pEdit, &QLineEdit::setText);
}

} // namespace

// Holds plain pointers to widgets that Qt owns through their parents, so destroying the form
// deletes no widget.
struct NVQtPropertiesPlaybackPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesPlaybackPage") {
        QGridLayout* pTime = Group("Time Signature");
        Label(pTime, "Lock to Time Signature:", 0, 0);
        comboBoxTimeSignature = Add<QComboBox>(pTime, "comboBoxTimeSignature", 0, 1);
        QGridLayout* pSwing = Group("Swing");
        checkBoxSwingPairs = Check(pSwing, "checkBoxSwingPairs", "Swing pairs of beamed notes", 0, 0);
        QGridLayout* pRandom = Group("Randomizer");
        checkBoxModifyRandomly =
            Check(pRandom, "checkBoxModifyRandomly", "Modify start time and velocity randomly", 0, 0);
        Label(pRandom, "Start time:", 1, 0);
        sliderStartTime = Add<QSlider>(pRandom, "sliderStartTime", 1, 1);
        labelStartTime = Add<QLabel>(pRandom, "labelStartTime", 1, 2);
        labelStartTime->setText(Text("5%"));
        Label(pRandom, "Velocity:", 2, 0);
        sliderVelocity = Add<QSlider>(pRandom, "sliderVelocity", 2, 1);
        labelVelocity = Add<QLabel>(pRandom, "labelVelocity", 2, 2);
        labelVelocity->setText(Text("15%"));
        // Add constructs a widget from its parent alone, and a QSlider made that way is vertical.
        for (QSlider* pSlider : {sliderStartTime, sliderVelocity})
            pSlider->setOrientation(Qt::Horizontal);
        QGridLayout* pDynamics = Group("Dynamics");
        checkApplyDynamics =
            Check(pDynamics, "checkApplyDynamics", "Apply all dynamics to Active Staffline only", 0, 0);
        // Last, because the spacer goes below whatever the layout holds by now; a group added
        // later would land under the gap.
        End();
    }
    QComboBox* comboBoxTimeSignature = nullptr;
    QCheckBox* checkBoxSwingPairs = nullptr;
    QCheckBox* checkBoxModifyRandomly = nullptr;
    QSlider* sliderStartTime = nullptr;
    QLabel* labelStartTime = nullptr;
    QSlider* sliderVelocity = nullptr;
    QLabel* labelVelocity = nullptr;
    QCheckBox* checkApplyDynamics = nullptr;
};

// Without a window the page is still built and tagged, but moving a slider then calls nothing.
NVQtPropertiesPlaybackPage::NVQtPropertiesPlaybackPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.comboBoxTimeSignature, 8321);
    Tag(f.checkBoxSwingPairs, 8322);
    Tag(f.checkBoxModifyRandomly, 8323);
    Tag(f.sliderStartTime, 8324);
    Tag(f.labelStartTime, 8325);
    Tag(f.sliderVelocity, 8326);
    Tag(f.labelVelocity, 8327);
    Tag(f.checkApplyDynamics, 8388);
    if (!pDialog)
        return;
    for (const auto& [pSlider, id] : {std::pair{f.sliderStartTime, 8324}, {f.sliderVelocity, 8326}}) {
        // The page is the context object, so the connection ends with the page. The window is held
        // as a bare pointer and must still exist whenever a slider moves.
        connect(pSlider, &QSlider::valueChanged, this, [pDialog, id = id] {
            pDialog->UpdateSliderBuddy(dynamic_cast<CSliderCtrl*>(pDialog->GetDlgItem(id)));
        });
    }
}

// Defaulted here, where Form is a complete type, as the unique_ptr in the header can't delete an
// incomplete one.
NVQtPropertiesPlaybackPage::~NVQtPropertiesPlaybackPage() = default;

struct NVQtPropertiesChordSymbolsPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesChordSymbolsPage") {
        QGridLayout* pGeneral = Group("General");
        Label(pGeneral, "Chord Symbol Appearance:", 0, 0);
        comboBoxAppearance = Add<QComboBox>(pGeneral, "comboBoxAppearance", 0, 1);
        checkBoxLongTonalityNames = Check(pGeneral, "checkBoxLongTonalityNames", "Long tonality chord names", 1, 0);
        lineEditGuitarScale = HiddenEdit(*this, pGeneral, "lineEditGuitarScale", 1, 1);
        Label(pGeneral, "Guitar chords scale (in %)", 2, 0);
        spinBoxGuitarScale = Add<QSpinBox>(pGeneral, "spinBoxGuitarScale", 2, 1);
        QGridLayout* pName = Group("Chord name");
        const char* headings[] = {"Font name", "Bold", "Italic", "Size (in %)"};
        // Columns 1 and 2 get no heading, as the colour button and swatch stand there. The two
        // arrays run in parallel: i = 1 puts Bold in column 3, above checkBoxBold.
        const int headingColumns[] = {0, 3, 4, 5};
        for (int i = 0; i < 4; ++i)
            Label(pName, headings[i], 0, headingColumns[i]);
        lineEditSize = HiddenEdit(*this, pName, "lineEditSize", 0, 1);
        comboBoxFontName = Add<QComboBox>(pName, "comboBoxFontName", 1, 0);
        btnColor = Add<QPushButton>(pName, "btnColor", 1, 1);
        btnColor->setText(Text("Color"));
        colorFrame = Swatch(pName, "colorFrame", 1, 2);
        checkBoxBold = Add<QCheckBox>(pName, "checkBoxBold", 1, 3);
        checkBoxItalic = Add<QCheckBox>(pName, "checkBoxItalic", 1, 4);
        spinBoxSize = Add<QSpinBox>(pName, "spinBoxSize", 1, 5);
        End();
    }
    QComboBox* comboBoxAppearance = nullptr;
    QCheckBox* checkBoxLongTonalityNames = nullptr;
    QLineEdit* lineEditGuitarScale = nullptr;
    QSpinBox* spinBoxGuitarScale = nullptr;
    QComboBox* comboBoxFontName = nullptr;
    QPushButton* btnColor = nullptr;
    QWidget* colorFrame = nullptr;
    QCheckBox* checkBoxBold = nullptr;
    QCheckBox* checkBoxItalic = nullptr;
    QLineEdit* lineEditSize = nullptr;
    QSpinBox* spinBoxSize = nullptr;
};

// pDialog isn't tested here: it is used only by BindColor, whose ConnectCommand makes no
// connection for a null window.
NVQtPropertiesChordSymbolsPage::NVQtPropertiesChordSymbolsPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.comboBoxAppearance, 8194);
    Tag(f.checkBoxLongTonalityNames, 8196);
    Tag(f.lineEditGuitarScale, 8203);
    Tag(f.spinBoxGuitarScale, 8204);
    Tag(f.comboBoxFontName, 8197);
    // Tags the button 8193 and the swatch 8193 + kAuxControlBit, and makes a click run command
    // 8193.
    BindColor(f.btnColor, f.colorFrame, pDialog, 8193);
    Tag(f.checkBoxBold, 8200);
    Tag(f.checkBoxItalic, 8198);
    Tag(f.lineEditSize, 8201);
    Tag(f.spinBoxSize, 8202);
    // When the spin box goes from 50 to 80, edit 8203 receives the text 80.
    Mirror(f.spinBoxGuitarScale, f.lineEditGuitarScale);
    Mirror(f.spinBoxSize, f.lineEditSize);
}

NVQtPropertiesChordSymbolsPage::~NVQtPropertiesChordSymbolsPage() = default;

namespace {

struct CTextRow {
    const char* label;
    const char* stem;
    // First of six consecutive ids: font, bold, italic, underline, hidden edit, spin box. Tuplets
    // start at 8262, so their edit is 8266 and their spin box 8267, and the next row starts at
    // 8268.
    int baseId;
};

// Bases can't be derived from the row's position: Expression ends at 8291, the Text styles button
// has 8292, and Measure numbers start at 8293. A new row needs six free ids.
constexpr CTextRow kTextRows[] = {
    {"Multimeasure rests", "MultimeasureRests", 8256}, {"Tuplets", "Tuplets", 8262}, {"Dynamics", "Dynamics", 8268},
    {"Coda markings", "CodaMarkings", 8274},           {"Tempo", "Tempo", 8280},     {"Expression", "Expression", 8286},
    {"Measure numbers", "MeasureNumbers", 8293},
};

} // namespace

// Tags and connects its widgets itself, since those of the rows are not kept in fields for the
// page's constructor to reach.
struct NVQtPropertiesTextSymbolsPage::Form : CPageForm {
    Form(QWidget* pPage, CDialogPropertiesManager* pDialog) : CPageForm(pPage, "PropertiesTextSymbolsPage") {
        QGridLayout* pGrid = Group("Text symbols");
        const char* headings[] = {"Font name:", "Bold", "Italic", "Underline", "Size (in %)"};
        for (int column = 0; column < 5; ++column)
            Label(pGrid, headings[column], 0, column + 1);
        int row = 1;
        for (const CTextRow& text : kTextRows) {
            Label(pGrid, text.label, row, 0);
            const std::string stem = text.stem;
            // The coda row's font choice keeps the name it has always had.
            const std::string comboName = text.baseId == 8274 ? "comboBoxCodeMarkings" : "comboBox" + stem;
            Tag(Add<QComboBox>(pGrid, comboName.c_str(), row, 1), text.baseId);
            const char* styles[] = {"Bold", "Italic", "Underline"};
            // For Tempo, i = 2 makes checkBoxTempoUnderline in column 4 with id 8280 + 1 + 2 =
            // 8283.
            for (int i = 0; i < 3; ++i)
                Tag(Add<QCheckBox>(pGrid, ("checkBox" + stem + styles[i]).c_str(), row, i + 2), text.baseId + 1 + i);
            // Only parented to the group box, not added to the grid, so it takes no cell; column 5
            // holds the spin box alone.
            auto* pEdit = new QLineEdit(pGrid->parentWidget());
            pEdit->setObjectName(("lineEdit" + stem).c_str());
            pEdit->setMaximumSize(0, 0);
            auto* pSpin = Add<QSpinBox>(pGrid, ("spinBox" + stem).c_str(), row, 5);
            Tag(pEdit, text.baseId + 4);
            Tag(pSpin, text.baseId + 5);
            Mirror(pSpin, pEdit);
            ++row;
        }
        auto* pButtons = new QHBoxLayout;
        pButtons->addStretch();
        btnTextStyles = NamedFormWidget(new QPushButton(Text("Text styles"), pPage), "btnTextStyles");
        pButtons->addWidget(btnTextStyles);
        // Added after the group and before End, so the button comes right below the table; the
        // stretch in front of it pushes it to the far end of its row.
        layout->addLayout(pButtons);
        Tag(btnTextStyles, 8292);
        ConnectCommand(btnTextStyles, pDialog, 8292);
        End();
    }
    QPushButton* btnTextStyles = nullptr;
};

NVQtPropertiesTextSymbolsPage::NVQtPropertiesTextSymbolsPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this, pDialog)) {}

NVQtPropertiesTextSymbolsPage::~NVQtPropertiesTextSymbolsPage() = default;

} // namespace nv
