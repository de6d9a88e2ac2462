#include "Source/MIDI/Dialogs/MidiSystemDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace nv {

namespace {

QString SystemText(const char* text) {
    return QCoreApplication::translate("CMidiSystemDialog", text);
}

} // namespace

struct CMidiSystemForm {
    QLineEdit* lineEdit = nullptr;
    QScrollBar* scrollBar = nullptr;
    QComboBox* comboBoxTimeSignNum = nullptr;
    QComboBox* comboBoxTimeSignDen = nullptr;
    QComboBox* comboBoxKeySign = nullptr;
    NVQtRadioButtonG* radioButtonMajor = nullptr;
    QRadioButton* radioButtonMinor = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiSystemDialog");
        dialog->setMinimumWidth(400);
        auto* grid = new QGridLayout(dialog);
        grid->addWidget(NamedDialogWidget(new QLabel(SystemText("Tempo:"), dialog), "label"), 0, 0);
        lineEdit = NamedDialogWidget(new QLineEdit(dialog), "lineEdit");
        lineEdit->setMaximumWidth(50);
        grid->addWidget(lineEdit, 0, 1);
        scrollBar = NamedDialogWidget(new QScrollBar(Qt::Horizontal, dialog), "scrollBar");
        grid->addWidget(scrollBar, 0, 2, 1, 3);
        grid->addWidget(NamedDialogWidget(new QLabel(SystemText("Time Sign.:"), dialog), "label_2"), 1, 0);
        comboBoxTimeSignNum = NamedDialogWidget(new QComboBox(dialog), "comboBoxTimeSignNum");
        grid->addWidget(comboBoxTimeSignNum, 1, 1);
        grid->addWidget(NamedDialogWidget(new QLabel(":", dialog), "label_4"), 1, 2);
        comboBoxTimeSignDen = NamedDialogWidget(new QComboBox(dialog), "comboBoxTimeSignDen");
        grid->addWidget(comboBoxTimeSignDen, 1, 3);
        grid->addWidget(NamedDialogWidget(new QLabel(SystemText("Key Sign.:"), dialog), "label_3"), 2, 0);
        comboBoxKeySign = NamedDialogWidget(new QComboBox(dialog), "comboBoxKeySign");
        CMidiTempoControls::FillKeys(comboBoxKeySign);
        grid->addWidget(comboBoxKeySign, 2, 1, 1, 3);
        radioButtonMajor = NamedDialogWidget(new NVQtRadioButtonG(dialog), "radioButtonMajor");
        radioButtonMajor->setText(SystemText("Major"));
        radioButtonMinor = NamedDialogWidget(new QRadioButton(SystemText("Minor"), dialog), "radioButtonMinor");
        radioButtonMajor->ButtonGroup()->setObjectName("buttonGroup");
        radioButtonMajor->ButtonGroup()->addButton(radioButtonMinor);
        grid->addWidget(radioButtonMajor, 3, 1);
        grid->addWidget(radioButtonMinor, 3, 2, 1, 2);
        buttonBox = NamedDialogWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                                      "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        grid->addWidget(buttonBox, 0, 5, 4, 1);
        dialog->setWindowTitle(SystemText("Measure Properties"));
    }
};

IMPLEMENT_DYNAMIC(CMidiSystemDialog, CDialog)

CMidiSystemDialog::CMidiSystemDialog(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiSystemForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->lineEdit, kIdTempo, kKindEdit);
        SetControlID(pUI->scrollBar, kIdTempoBar, kKindScrollBar);
        SetControlID(pUI->comboBoxTimeSignNum, kIdNumerator, kKindComboBox);
        SetControlID(pUI->comboBoxTimeSignDen, kIdDenominator, kKindComboBox);
        SetControlID(pUI->comboBoxKeySign, kIdKey, kKindComboBox);
        SetControlID(pUI->radioButtonMajor, kIdMajor, kKindGroupRadioButton);
        SetControlID(pUI->radioButtonMinor, kIdMinor, kKindRadioButton);
        QObject::connect(pUI->lineEdit, &QLineEdit::textEdited, this, [this] { OnUpdateEditTempo(); });
        auto* filter = new LambdaEventFilter(pUI->lineEdit);
        filter->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditTempo(); });
        filter->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditTempo(); });
        pUI->lineEdit->installEventFilter(filter);
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* system, CWnd* pParent) : CMidiSystemDialog(pParent) {
    if (!system)
        return;
    m_nNumerator = m_nOpenNumerator = system->GetNumerator();
    m_nDenominator = m_nOpenDenominator = system->GetDenominator();
    const CMidi* midi = system->GetMidi();
    const CMidiTempo* tempo = midi ? midi->GetLastTempoForTime(system->GetStartTime()) : nullptr;
    m_nTempo = tempo ? static_cast<int>(tempo->GetBPM()) : 0;
    const CMidiMetaKeySignature* key = system->GetKeySignature();
    m_nKey = key ? key->GetKey() + 7 : 7;
    m_nMode = key ? key->GetTonality() : 0;
}

void CMidiSystemDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdTempo, m_editTempo);
    DDX_Control(pDX, kIdTempoBar, m_barTempo);
    DDX_Control(pDX, kIdNumerator, m_comboNumerator);
    DDX_Control(pDX, kIdDenominator, m_comboDenominator);
    DDX_Control(pDX, kIdKey, m_comboKey);
    DDX_CBIndex(pDX, kIdNumerator, m_nNumerator);
    DDX_CBIndex(pDX, kIdDenominator, m_nDenominator);
    DDX_CBIndex(pDX, kIdKey, m_nKey);
    DDX_Text(pDX, kIdTempo, m_nTempo);
    // A tempo the model cannot hold (0 gives no time at all) is refused with the range.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, m_nTempo, CMidiTempoControls::kTempoMinimum, CMidiTempoControls::kTempoMaximum);
    DDX_Radio(pDX, kIdMajor, m_nMode);
}

bool CMidiSystemDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    if (!m_pForm)
        return true;
    QObject::connect(&m_barTempo, &CScrollBar::scrollActionTriggered, this,
                     [this](unsigned code, unsigned pos, CScrollBar* bar) { OnHScroll(code, pos, bar); });
    m_tempo.Open(m_pForm->lineEdit, &m_barTempo, m_pForm->comboBoxTimeSignNum, m_pForm->comboBoxTimeSignDen,
                 m_nNumerator, m_nDenominator, m_nTempo, m_nNumerator, m_nDenominator);
    SetWidthConstraint(SizeConstraintFixed);
    return true;
}

void CMidiSystemDialog::ApplyTo(CScoreOperator* op, CMidiSystem* system, CMidiMeasure* measure) const {
    if (!op || !system)
        return;
    op->BeginOperation(kUndoChange);
    CMidiTimeSignatureData data = system->GetSignature();
    data.m_nNumerator = GetTimeSignatureNum();
    data.m_nDenominator = GetTimeSignatureDen();
    system->OpChangeTimeSignature(op, data);
    if (m_nKey >= 0) {
        if (measure)
            measure->OpChangeKeySignature(op, GetKeySignature(), m_nMode);
        else
            system->OpChangeKeySignature(op, GetKeySignature(), m_nMode);
    }
    system->OpChangeTempoOnMeasureStart(op, CMidiTempo::BPMToMidiTempo(m_nTempo));
    CMidiPart* part = system->GetPart();
    if (part)
        part->CorrectInstruments(op);
    op->FinishOperation();
    if (part)
        part->RearrangeScorePages();
}

void CMidiSystemDialog::OnOK() {
    CDialog::OnOK();
}

void CMidiSystemDialog::OnSetfocusEditTempo() {
    m_tempo.OnSetFocus();
}

void CMidiSystemDialog::OnUpdateEditTempo() {
    m_tempo.OnUpdate();
}

void CMidiSystemDialog::OnKillfocusEditTempo() {
    long long tempo = m_nTempo;
    m_tempo.OnKillFocus(tempo);
    m_nTempo = static_cast<int>(tempo);
}

void CMidiSystemDialog::OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar || pScrollBar->GetDlgCtrlID() != kIdTempoBar)
        return;
    long long tempo = m_nTempo;
    if (m_tempo.OnHScroll(nCode, nPos, pScrollBar, tempo))
        m_nTempo = static_cast<int>(tempo);
}

} // namespace nv
