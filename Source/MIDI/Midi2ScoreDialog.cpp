/*
 * Lets the user choose how a MIDI model becomes a score, through a Qt form driven by MFC-style
 * data exchange. A creation callback stored by the constructor builds the form, gives its widgets
 * control IDs and connects their signals to the handlers. OnInitDialog then sets the starting
 * choices, and the handlers keep the member variables, the two grid boxes and the enabled states
 * in step. The form pointer is cleared when the Qt dialog is destroyed, so the handlers and
 * helpers test it before touching a widget. Two static functions turn a grid box index into a note
 * length, using the same table that fills the boxes.
 */
#include "Source/MIDI/Midi2ScoreDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace nv {

namespace {

// The translation context is a fixed string, so a translation file must list these texts under
// exactly this name; Qt returns the source text when it finds no translation.
QString Midi2ScoreText(const char* text) {
    return QCoreApplication::translate("CMidi2ScoreDialog", text);
}

// Returns the pointer with its own type, so a widget can be created, named and stored in a typed
// form field within one expression.
template <class T> T* NamedMidi2ScoreWidget(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The resolution entries: their texts, note values and ratios.
struct CResolutionEntry {
    // Kept untranslated because the table is a compile-time constant; setupUi passes it through
    // Midi2ScoreText when the boxes are filled.
    const char* text;
    ENF_DURATION value;
    // The note value is multiplied by num / den: 2 / 3 makes a triplet, so three 1/8 Triplet steps
    // fill the time of two plain eighths.
    int num;
    int den;
};
// The order matters, since a combo box index is used directly as an index here. From 1/1 at index
// 1 onwards a higher index means a finer grid, and a triplet directly follows its straight value
// (1/8 is 4, 1/8 Triplet is 5, 1/16 is 6). The 1/128 entry at index 0 stands outside that order.
// The index arithmetic in the two selection handlers relies on this, so a new entry must not be
// slipped in without revisiting them.
constexpr CResolutionEntry kResolutions[] = {
    {"1/128", ENF_DURATION_128TH, 1, 1}, {"1/1", ENF_DURATION_WHOLE, 1, 1},
    {"1/2", ENF_DURATION_HALF, 1, 1},    {"1/4", ENF_DURATION_QUARTER, 1, 1},
    {"1/8", ENF_DURATION_EIGHTH, 1, 1},  {"1/8 Triplet", ENF_DURATION_EIGHTH, 2, 3},
    {"1/16", ENF_DURATION_16TH, 1, 1},   {"1/16 Triplet", ENF_DURATION_16TH, 2, 3},
    {"1/32", ENF_DURATION_32ND, 1, 1},   {"1/32 Triplet", ENF_DURATION_32ND, 2, 3},
};
constexpr int kResolutionCount = static_cast<int>(sizeof(kResolutions) / sizeof(kResolutions[0]));

} // namespace

// The form "CMidi2ScoreDialog", built in code.
struct CMidi2ScoreForm {
    QComboBox* comboBox1 = nullptr; // note-on grid
    QComboBox* comboBox2 = nullptr; // note-off or duration grid
    QComboBox* comboBox3 = nullptr; // measures per system
    QComboBox* comboBox4 = nullptr; // systems per page
    QComboBox* comboBox5 = nullptr; // maximum voices
    QCheckBox* checkBox1 = nullptr; // none
    QCheckBox* checkBox2 = nullptr; // interpret tuplets
    QCheckBox* checkBox3 = nullptr; // by MIDI channel
    QCheckBox* checkBox4 = nullptr; // divide by beats
    QCheckBox* checkBox5 = nullptr; // smooth voices
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    NVQtRadioButtonG* radioButton4 = nullptr;
    QRadioButton* radioButton5 = nullptr;
    NVQtRadioButtonG* radioButton6 = nullptr;
    QRadioButton* radioButton7 = nullptr;
    QRadioButton* radioButton8 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Fills in the widget pointers, which are null until this has run. The boxes receive their
    // items here, before any handler is connected, so filling them triggers none of the dialog's
    // logic.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidi2ScoreDialog");
        dialog->resize(551, 361);
        auto* grid = new QGridLayout(dialog);

        auto* voicing = NamedMidi2ScoreWidget(new QGroupBox(Midi2ScoreText("Staff Voicing"), dialog), "static0");
        auto* voicingGrid = new QGridLayout(voicing);
        voicingGrid->addWidget(NamedMidi2ScoreWidget(new QLabel(Midi2ScoreText("Maximum voices"), voicing), "static5"),
                               0, 0);
        comboBox5 = NamedMidi2ScoreWidget(new QComboBox(voicing), "comboBox5");
        // The index is one less than the voice count: index 0 means one voice, index 3 means four.
        comboBox5->addItems({"1", "2", "3", "4"});
        voicingGrid->addWidget(comboBox5, 0, 1);
        checkBox3 = NamedMidi2ScoreWidget(new QCheckBox(Midi2ScoreText("By MIDI Channel"), voicing), "checkBox3");
        voicingGrid->addWidget(checkBox3, 1, 0, 1, 2);
        grid->addWidget(voicing, 0, 0);

        auto* density = NamedMidi2ScoreWidget(new QGroupBox(Midi2ScoreText("Density"), dialog), "static1");
        auto* densityGrid = new QGridLayout(density);
        densityGrid->addWidget(
            NamedMidi2ScoreWidget(new QLabel(Midi2ScoreText("Measures per System"), density), "static3"), 0, 0);
        comboBox3 = NamedMidi2ScoreWidget(new QComboBox(density), "comboBox3");
        // With Auto at index 0, a higher index equals the number of measures, so index 3 is three
        // measures per system.
        comboBox3->addItems({Midi2ScoreText("Auto"), "1", "2", "3", "4", "5", "6"});
        densityGrid->addWidget(comboBox3, 0, 1);
        densityGrid->addWidget(
            NamedMidi2ScoreWidget(new QLabel(Midi2ScoreText("Systems per Page"), density), "static4"), 1, 0);
        comboBox4 = NamedMidi2ScoreWidget(new QComboBox(density), "comboBox4");
        comboBox4->addItem(Midi2ScoreText("Auto"));
        densityGrid->addWidget(comboBox4, 1, 1);
        grid->addWidget(density, 1, 0, 2, 1);

        auto* quantization = NamedMidi2ScoreWidget(new QGroupBox(Midi2ScoreText("Quantization"), dialog), "static2");
        auto* inner = new QGridLayout(quantization);
        checkBox1 = NamedMidi2ScoreWidget(new QCheckBox(Midi2ScoreText("None"), quantization), "checkBox1");
        inner->addWidget(checkBox1, 0, 0, 1, 2);
        label2 = NamedMidi2ScoreWidget(new QLabel(Midi2ScoreText("NoteOn"), quantization), "label2");
        inner->addWidget(label2, 0, 2);
        radioButton4 = NamedMidi2ScoreWidget(new NVQtRadioButtonG(quantization), "radioButton4");
        radioButton4->setText(Midi2ScoreText("NoteOn / NoteOff"));
        inner->addWidget(radioButton4, 1, 0, 2, 2);
        comboBox1 = NamedMidi2ScoreWidget(new QComboBox(quantization), "comboBox1");
        inner->addWidget(comboBox1, 1, 2);
        label1 = NamedMidi2ScoreWidget(new QLabel(Midi2ScoreText("NoteDuration"), quantization), "label1");
        inner->addWidget(label1, 2, 2);
        radioButton5 = NamedMidi2ScoreWidget(new QRadioButton(Midi2ScoreText("NoteOn / NoteDuration"), quantization),
                                             "radioButton5");
        // The five radio buttons share one parent, and Qt would treat them as a single exclusive
        // set. Separate button groups let one mode and one rounding choice be active at the same
        // time. In this group radioButton4 stands for mode 0 and radioButton5 for mode 1.
        radioButton4->ButtonGroup()->addButton(radioButton5);
        inner->addWidget(radioButton5, 3, 0, 1, 2);
        comboBox2 = NamedMidi2ScoreWidget(new QComboBox(quantization), "comboBox2");
        inner->addWidget(comboBox2, 3, 2);
        // Both boxes get the same entries in the same order, so their indices can be compared with
        // each other and looked up in one table.
        for (const CResolutionEntry& entry : kResolutions) {
            comboBox1->addItem(Midi2ScoreText(entry.text));
            comboBox2->addItem(Midi2ScoreText(entry.text));
        }
        radioButton6 = NamedMidi2ScoreWidget(new NVQtRadioButtonG(quantization), "radioButton6");
        radioButton6->setText(Midi2ScoreText("Shorten"));
        inner->addWidget(radioButton6, 4, 1);
        checkBox2 =
            NamedMidi2ScoreWidget(new QCheckBox(Midi2ScoreText("Interpret Tuplets"), quantization), "checkBox2");
        inner->addWidget(checkBox2, 4, 2);
        radioButton7 =
            NamedMidi2ScoreWidget(new QRadioButton(Midi2ScoreText("Lengthen"), quantization), "radioButton7");
        // The rounding group runs radioButton6, radioButton7, radioButton8, matching the values 0,
        // 1 and 2 that OnQuantSubNoteRangeClick stores.
        radioButton6->ButtonGroup()->addButton(radioButton7);
        inner->addWidget(radioButton7, 5, 1);
        checkBox4 = NamedMidi2ScoreWidget(new QCheckBox(Midi2ScoreText("Divide by Beats"), quantization), "checkBox4");
        inner->addWidget(checkBox4, 5, 2);
        radioButton8 = NamedMidi2ScoreWidget(new QRadioButton(Midi2ScoreText("Justify"), quantization), "radioButton8");
        radioButton6->ButtonGroup()->addButton(radioButton8);
        inner->addWidget(radioButton8, 6, 1);
        checkBox5 = NamedMidi2ScoreWidget(new QCheckBox(Midi2ScoreText("Smooth Voices"), quantization), "checkBox5");
        inner->addWidget(checkBox5, 6, 2);
        // A fixed 20 pixel column beside rows 4 to 6 indents the rounding buttons beneath the
        // duration mode they belong to.
        inner->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Expanding), 4, 0, 3, 1);
        grid->addWidget(quantization, 0, 1, 2, 1);

        grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        buttonBox = NamedMidi2ScoreWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                                          "buttonBox");
        grid->addWidget(buttonBox, 3, 1);
        dialog->setWindowTitle(Midi2ScoreText("MIDI To ENF"));
    }
};

IMPLEMENT_DYNAMIC(CMidi2ScoreDialog, CDialog)

CMidi2ScoreDialog::CMidi2ScoreDialog(CMidi* midi, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pMidi(midi) {
    // The callback captures this and uses members of the dialog object, so it must not run after
    // that object is gone.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidi2ScoreForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        // The dialog has to be created before the lines below, because they dereference widget
        // pointers that stay null until setupUi has run.
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->checkBox1, kIdNoQuantize, kKindCheckBox);
        SetControlID(pUI->checkBox2, kIdInterpretTuplets, kKindCheckBox);
        SetControlID(pUI->checkBox3, kIdByChannel, kKindCheckBox);
        SetControlID(pUI->checkBox4, kIdDivideByBeats, kKindCheckBox);
        SetControlID(pUI->checkBox5, kIdSmoothVoices, kKindCheckBox);
        // The first button of each set is marked as the group button; DoDataExchange names only
        // that button's ID and exchanges the choice as an index within the set.
        SetControlID(pUI->radioButton4, kIdNoteOffMode, kKindGroupRadioButton);
        SetControlID(pUI->radioButton5, kIdNoteDurationMode, kKindRadioButton);
        SetControlID(pUI->radioButton6, kIdShorten, kKindGroupRadioButton);
        SetControlID(pUI->radioButton7, kIdLengthen, kKindRadioButton);
        SetControlID(pUI->radioButton8, kIdJustify, kKindRadioButton);
        SetControlID(pUI->label1, kIdNoteOffLabel, kKindStatic);
        SetControlID(pUI->label2, kIdNoteOnLabel, kKindStatic);
        SetControlID(pUI->comboBox1, kIdNoteOn, kKindComboBox);
        SetControlID(pUI->comboBox2, kIdNoteOffDur, kKindComboBox);
        SetControlID(pUI->comboBox3, kIdDensity, kKindComboBox);
        SetControlID(pUI->comboBox4, kIdSystemsPerPage, kKindComboBox);
        SetControlID(pUI->comboBox5, kIdVoiceLimit, kKindComboBox);
        // These handlers take the new state from the widgets and ignore the signal's own value,
        // which lets other methods call them directly as well.
        QObject::connect(pUI->checkBox1, &QCheckBox::toggled, this, [this] { OnNoQuantizeCheck(); });
        QObject::connect(pUI->comboBox1, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeNoteOn(); });
        QObject::connect(pUI->comboBox2, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeNoteOffDur(); });
        // Switching modes toggles two buttons, one off and one on, so the handler can run twice
        // for one click. That is harmless because it derives its result from the group's current
        // state.
        QObject::connect(pUI->radioButton4, &QRadioButton::toggled, this,
                         [this] { OnQuantNoteRangeClick(kIdNoteOffMode); });
        QObject::connect(pUI->radioButton5, &QRadioButton::toggled, this,
                         [this] { OnQuantNoteRangeClick(kIdNoteDurationMode); });
        QObject::connect(pUI->radioButton6, &QRadioButton::toggled, this,
                         [this] { OnQuantSubNoteRangeClick(kIdShorten); });
        QObject::connect(pUI->radioButton7, &QRadioButton::toggled, this,
                         [this] { OnQuantSubNoteRangeClick(kIdLengthen); });
        QObject::connect(pUI->radioButton8, &QRadioButton::toggled, this,
                         [this] { OnQuantSubNoteRangeClick(kIdJustify); });
        // Qt may delete the dialog while this object lives on; clearing the pointer makes later
        // calls take their early return instead of using freed widgets.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

// An index outside the table, such as the -1 Selection gives without a form, falls back to the
// kResolution128th entry rather than reading past the array.
long CMidi2ScoreDialog::GetResolutionGrid(const CMidi* midi, int index) {
    const CResolutionEntry& entry =
        index >= 0 && index < kResolutionCount ? kResolutions[index] : kResolutions[kResolution128th];
    return CNoteSnapping::GetArythmicNoteDuration(midi, entry.num, entry.den, entry.value, 0);
}

// Works out the grid in ticks multiplied by kGridScale, so fractions of a tick can survive in an
// integer. For 1/8 Triplet at a division of 480, a whole note is 1920 ticks, an eighth 240, and
// two thirds of that 160, giving 160 * kGridScale. Bad indices fall back as in GetResolutionGrid,
// and a null midi uses the default division.
long long CMidi2ScoreDialog::GetExactResolutionGrid(const CMidi* midi, int index) {
    const CResolutionEntry& entry =
        index >= 0 && index < kResolutionCount ? kResolutions[index] : kResolutions[kResolution128th];
    const long long division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    const int v = static_cast<int>(entry.value);
    // A breve is two wholes; a value v is a whole over 2^(v - 2).
    const long long wholes = v <= 1 ? 2 * kGridScale : kGridScale >> std::clamp(v - 2, 0, 7);
    // Multiplying first and dividing last loses at most the final remainder; dividing earlier
    // would round before the numerator is applied.
    return entry.den > 0 ? division * 4 * wholes * entry.num / entry.den : 0;
}

// One list serves both directions: pDX decides whether members go to the controls or the controls
// are read back. Combo boxes and radio sets travel as zero-based indices, so m_nVoiceLimit holds 0
// for one voice.
void CMidi2ScoreDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdSmoothVoices, m_bSmoothVoices);
    DDX_Check(pDX, kIdByChannel, m_bByChannel);
    DDX_Check(pDX, kIdInterpretTuplets, m_bInterpretTuplets);
    DDX_Check(pDX, kIdDivideByBeats, m_bDivideByBeats);
    DDX_Check(pDX, kIdNoQuantize, m_bNoQuantize);
    DDX_CBIndex(pDX, kIdNoteOn, m_nNoteOnRes);
    DDX_CBIndex(pDX, kIdNoteOffDur, m_nNoteOffRes);
    DDX_Radio(pDX, kIdNoteOffMode, m_nNoteOffMode);
    DDX_Radio(pDX, kIdShorten, m_nRounding);
    DDX_CBIndex(pDX, kIdDensity, m_nDensity);
    DDX_CBIndex(pDX, kIdSystemsPerPage, m_nSystemsPerPage);
    DDX_CBIndex(pDX, kIdVoiceLimit, m_nVoiceLimit);
}

// An id other than kIdNoteOn reads the second grid box. The result is -1 without a form or when
// nothing is selected.
int CMidi2ScoreDialog::Selection(int id) const {
    if (!m_pForm)
        return -1;
    return (id == kIdNoteOn ? m_pForm->comboBox1 : m_pForm->comboBox2)->currentIndex();
}

// Because the change is silent, a caller that wants the dependent settings updated must call the
// matching handler itself, as the two selection handlers do.
void CMidi2ScoreDialog::ShowSelection(int id, int index) {
    if (!m_pForm)
        return;
    QComboBox* combo = id == kIdNoteOn ? m_pForm->comboBox1 : m_pForm->comboBox2;
    // A selection set from here raises no change of its own.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

// The tuplet flag follows from the chosen grid and is not a choice of its own, which is why the
// box stays disabled. The flag is updated even when no form exists.
void CMidi2ScoreDialog::ShowTuplets(int index) {
    m_bInterpretTuplets = IsTripletEntry(index) ? 1 : 0;
    if (!m_pForm)
        return;
    const QSignalBlocker blocker(m_pForm->checkBox2);
    m_pForm->checkBox2->setChecked(m_bInterpretTuplets != 0);
    m_pForm->checkBox2->setEnabled(false);
}

// The base call comes first; the defaults set afterwards replace whatever most of the members
// held. The smooth-voices and divide-by-beats flags are the exceptions: they are kept and shown.
bool CMidi2ScoreDialog::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    if (!m_pForm)
        return result;
    CMidi2ScoreForm& form = *m_pForm;
    m_nNoteOnRes = m_nNoteOffRes = kResolution16th;
    ShowSelection(kIdNoteOn, m_nNoteOnRes);
    ShowSelection(kIdNoteOffDur, m_nNoteOffRes);
    m_bInterpretTuplets = 0;
    {
        const QSignalBlocker blocker(form.checkBox2);
        form.checkBox2->setChecked(false);
        form.checkBox2->setEnabled(false);
    }
    m_nNoteOffMode = 0;
    {
        form.radioButton4->blockSignals(true);
        form.radioButton4->setCheckedIndex(0);
        form.radioButton4->blockSignals(false);
    }
    // Called by hand because the signal was blocked above; it sets the label and disables the
    // rounding buttons, which mode 0 does not use.
    OnQuantNoteRangeClick(kIdNoteOffMode);
    m_nRounding = 2;
    form.radioButton6->blockSignals(true);
    form.radioButton6->setCheckedIndex(2);
    form.radioButton6->blockSignals(false);
    form.checkBox5->setChecked(m_bSmoothVoices != 0);
    form.checkBox4->setChecked(m_bDivideByBeats != 0);
    // A model that has its tracks already is split no further, unless a track plays on several channels: each
    // channel then gets a staff of its own, as the channels of a one-track file do.
    const bool multiTrack = !m_pMidi || m_pMidi->IsSplitDone();
    const bool offered = !multiTrack || CMidi2Score::HasTrackOnSeveralChannels(m_pMidi);
    m_bByChannel = offered ? 1 : 0;
    form.checkBox3->setChecked(offered);
    form.checkBox3->setEnabled(offered);
    m_nVoiceLimit = 0;
    form.comboBox5->setCurrentIndex(0);
    // Takes the None box as it stands, and resets both grids to match: kResolution128th if ticked,
    // kResolution16th if not. It must come before ShowTuplets below, which needs the final note-on
    // grid.
    OnNoQuantizeCheck();
    m_nDensity = 3;
    form.comboBox3->setCurrentIndex(3);
    m_nSystemsPerPage = 0;
    form.comboBox4->setCurrentIndex(0);
    ShowTuplets(m_nNoteOnRes);
    form.checkBox2->setVisible(false);
    // Only the height is fixed, to the layout's preferred size, and the width can still change.
    // The tuplet box is hidden first so that the size is taken without it.
    if (QWidget* window = form.comboBox1->window())
        window->setFixedHeight(window->sizeHint().height());
    return result;
}

void CMidi2ScoreDialog::OnDestroy() {
    CDialog::OnDestroy();
    RestoreWaitCursor();
}

// Applies the state of the None box to the quantization controls. Either way both grids are
// overwritten, so ticking and unticking the box does not bring back the user's earlier grids but
// leaves both at kResolution16th.
void CMidi2ScoreDialog::OnNoQuantizeCheck() {
    if (!m_pForm)
        return;
    CMidi2ScoreForm& form = *m_pForm;
    m_bNoQuantize = form.checkBox1->isChecked() ? 1 : 0;
    const bool enable = m_bNoQuantize == 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{form.radioButton4, form.radioButton5, form.radioButton6, form.radioButton7,
                                         form.radioButton8, form.comboBox1, form.comboBox2, form.label1, form.label2})
        widget->setEnabled(enable);
    {
        const QSignalBlocker blocker(form.checkBox2);
        form.checkBox2->setChecked(m_bInterpretTuplets != 0);
    }
    if (m_bNoQuantize) {
        m_nNoteOnRes = m_nNoteOffRes = kResolution128th;
        ShowSelection(kIdNoteOn, m_nNoteOnRes);
        ShowSelection(kIdNoteOffDur, m_nNoteOffRes);
    } else {
        m_nNoteOnRes = m_nNoteOffRes = kResolution16th;
        ShowSelection(kIdNoteOn, m_nNoteOnRes);
        ShowSelection(kIdNoteOffDur, m_nNoteOffRes);
        // The loop above enabled the rounding buttons too, so this call has to follow it to
        // disable them again in mode 0.
        OnQuantNoteRangeClick(static_cast<unsigned>(kIdNoteOffMode + m_nNoteOffMode));
    }
}

void CMidi2ScoreDialog::OnQuantNoteRangeClick(unsigned) {
    if (!m_pForm)
        return;
    CMidi2ScoreForm& form = *m_pForm;
    // Anything but index 1, including no checked button, counts as the note-off mode.
    m_nNoteOffMode = form.radioButton4->checkedIndex() == 1 ? 1 : 0;
    // Rounding applies to durations only.
    const bool rounding = m_nNoteOffMode == 1;
    form.radioButton6->setEnabled(rounding);
    form.radioButton7->setEnabled(rounding);
    form.radioButton8->setEnabled(rounding);
    form.label1->setText(QString(CString::LoadString_(rounding ? kTextNoteDuration : kTextNoteOff)));
}

void CMidi2ScoreDialog::OnQuantSubNoteRangeClick(unsigned) {
    if (!m_pForm)
        return;
    // With neither of the first two buttons checked the result is 2, so Justify also serves as the
    // fallback.
    m_nRounding = m_pForm->radioButton6->isChecked() ? 0 : m_pForm->radioButton7->isChecked() ? 1 : 2;
}

// The note-on grid leads here: the note-off grid is adjusted to suit it, while
// OnSelChangeNoteOffDur does the reverse. Each calls the other after changing the partner's box,
// and the exchange ends once both entries are of the same kind, straight or triplet, and the
// note-off index is not above the note-on index.
void CMidi2ScoreDialog::OnSelChangeNoteOn() {
    if (!m_pForm)
        return;
    m_nNoteOnRes = Selection(kIdNoteOn);
    if (m_nNoteOnRes == kResolution128th) {
        // Choosing 1/128 means no quantization. The signal is blocked and the handler called
        // directly, so it runs exactly once, even if the box was already ticked. It sets both
        // grids to the same entry, which leaves the matching below nothing to change.
        const QSignalBlocker blocker(m_pForm->checkBox1);
        m_pForm->checkBox1->setChecked(true);
        OnNoQuantizeCheck();
    }
    ShowTuplets(m_nNoteOnRes);
    const int n = m_nNoteOnRes;
    int f = m_nNoteOffRes;
    const bool nTriplet = IsTripletEntry(n);
    const bool fTriplet = IsTripletEntry(f);
    if (nTriplet == fTriplet) {
        if (f > n)
            f = n;
    } else if (nTriplet) {
        // With 1/8 Triplet (5) against 1/16 (6), n is not above f, so f becomes 5. With 1/16
        // Triplet (7) against 1/8 (4), f moves up one to 5, the triplet of its own value.
        f = n <= f ? n : f + 1;
    } else {
        // Takes the smaller of n and the straight value just before the triplet: 1/4 (3) against
        // 1/16 Triplet (7) gives 3, while 1/32 (8) against 1/8 Triplet (5) gives 4.
        f = n < f - 1 ? n : f - 1;
    }
    if (f != m_nNoteOffRes) {
        ShowSelection(kIdNoteOffDur, f);
        OnSelChangeNoteOffDur();
    }
}

void CMidi2ScoreDialog::OnSelChangeNoteOffDur() {
    if (!m_pForm)
        return;
    // Read back from the box rather than passed in, so the caller must have updated the box before
    // calling.
    m_nNoteOffRes = Selection(kIdNoteOffDur);
    if (m_nNoteOnRes == kResolution128th) {
        const QSignalBlocker blocker(m_pForm->checkBox1);
        m_pForm->checkBox1->setChecked(true);
        OnNoQuantizeCheck();
    }
    ShowTuplets(m_nNoteOffRes);
    int n = m_nNoteOnRes;
    const int f = m_nNoteOffRes;
    const bool nTriplet = IsTripletEntry(n);
    const bool fTriplet = IsTripletEntry(f);
    if (nTriplet == fTriplet) {
        if (f > n)
            n = f;
    } else if (nTriplet) {
        // The note-on triplet drops to its straight value, or goes to f if that is higher: 7
        // against 4 gives 6, and 5 against 8 gives 8.
        n = std::max(n - 1, f);
    } else {
        // The note-on value moves up to its own triplet, or to f if that is higher: 1/16 (6)
        // against 1/8 Triplet (5) gives 7, and 1/8 (4) against 1/32 Triplet (9) gives 9.
        n = std::max(n + 1, f);
    }
    if (n != m_nNoteOnRes) {
        ShowSelection(kIdNoteOn, n);
        // By now n has the same kind as f and is not below it, so the other handler finds nothing
        // to adjust and does not call back; it still refreshes the tuplet flag.
        OnSelChangeNoteOn();
    }
}

} // namespace nv
