/*
 * Builds the rows that tempo dialogs share and keeps one tempo in step between a text field and a
 * scroll bar. Wire gives the widgets their ids and sends the field's events to the dialog; Open
 * then fills the lists, selects the signature and sets the bar. From there on, leaving the field
 * and moving the bar both end in Update, which limits the value, widens the bar when needed and
 * writes both controls. The tempo itself belongs to the dialog and is passed by reference. The
 * index functions translate between list entries and signature values.
 */
#include "Source/MIDI/Dialogs/MidiTempoControls.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <climits>

namespace nv {

void CMidiTempoForm::AddTempoRow(QGridLayout* grid, QDialog* dialog, QLabel* label) {
    grid->addWidget(label, 0, 0);
    lineEdit = NamedDialogWidget(new QLineEdit(dialog), "lineEdit");
    lineEdit->setMaximumWidth(50);
    grid->addWidget(lineEdit, 0, 1);
    scrollBar = NamedDialogWidget(new QScrollBar(Qt::Horizontal, dialog), "scrollBar");
    grid->addWidget(scrollBar, 0, 2, 1, 3);
}

void CMidiTempoForm::AddSignatureRow(QGridLayout* grid, QDialog* dialog, int row, QLabel* label,
                                     const char* colonName) {
    grid->addWidget(label, row, 0);
    comboBoxTimeSignNum = NamedDialogWidget(new QComboBox(dialog), "comboBoxTimeSignNum");
    grid->addWidget(comboBoxTimeSignNum, row, 1);
    grid->addWidget(NamedDialogWidget(new QLabel(":", dialog), colonName), row, 2);
    comboBoxTimeSignDen = NamedDialogWidget(new QComboBox(dialog), "comboBoxTimeSignDen");
    grid->addWidget(comboBoxTimeSignDen, row, 3);
}

// The keys are filled while the form is built, unlike the numerators and denominators, which stay
// empty until Open.
void CMidiTempoForm::AddKeyRow(QGridLayout* grid, QDialog* dialog, int row, QLabel* label, int keyColumns) {
    grid->addWidget(label, row, 0);
    comboBoxKeySign = NamedDialogWidget(new QComboBox(dialog), "comboBoxKeySign");
    CMidiTempoControls::FillKeys(comboBoxKeySign);
    grid->addWidget(comboBoxKeySign, row, 1, 1, keyColumns);
}

void CMidiTempoForm::MakeModeButtons(QDialog* dialog, const char* context, const char* groupName) {
    radioButtonMajor = NamedDialogWidget(new NVQtRadioButtonG(dialog), "radioButtonMajor");
    radioButtonMajor->setText(QCoreApplication::translate(context, "Major"));
    radioButtonMinor =
        NamedDialogWidget(new QRadioButton(QCoreApplication::translate(context, "Minor"), dialog), "radioButtonMinor");
    if (groupName)
        radioButtonMajor->ButtonGroup()->setObjectName(groupName);
    // The Major button brings the group, so Minor joins that one. A QButtonGroup is exclusive by
    // default: checking one mode unchecks the other.
    radioButtonMajor->ButtonGroup()->addButton(radioButtonMinor);
}

void CMidiTempoForm::AddButtonBox(QGridLayout* grid, QDialog* dialog, int rows) {
    buttonBox = DialogOkCancel(dialog, Qt::Vertical);
    // Column 5 is the first one free to the right of the tempo bar, which covers columns 2 to 4.
    grid->addWidget(buttonBox, 0, 5, rows, 1);
}

void CMidiTempoControls::Wire(CMidiTempoForm* form, QObject* context, const std::function<void()>& onEdited,
                              const std::function<void()>& onFocusIn, const std::function<void()>& onFocusOut) {
    CWnd::SetControlID(form->lineEdit, kIdTempo, kKindEdit);
    CWnd::SetControlID(form->scrollBar, kIdTempoBar, kKindScrollBar);
    CWnd::SetControlID(form->comboBoxTimeSignNum, kIdNumerator, kKindComboBox);
    CWnd::SetControlID(form->comboBoxTimeSignDen, kIdDenominator, kKindComboBox);
    CWnd::SetControlID(form->comboBoxKeySign, kIdKey, kKindComboBox);
    CWnd::SetControlID(form->radioButtonMajor, kIdMajor, kKindGroupRadioButton);
    CWnd::SetControlID(form->radioButtonMinor, kIdMinor, kKindRadioButton);
    // Qt sends textEdited for the user's edits but not for setText, so a tempo set by the program
    // does not count as typing.
    QObject::connect(form->lineEdit, &QLineEdit::textEdited, context, onEdited);
    // The filters go with the dialog object, not with the form: its widgets outlive it until the event loop
    // deletes them, and a late focus change must not reach a dialog that is gone.
    auto* filter = new LambdaEventFilter(context);
    filter->RegisterLambdaFilter(QEvent::FocusIn, onFocusIn);
    filter->RegisterLambdaFilter(QEvent::FocusOut, onFocusOut);
    form->lineEdit->installEventFilter(filter);
}

void CMidiTempoControls::ExchangeControls(CDataExchange* pDX, CEdit& edit, CScrollBar& bar, CComboBox& numerators,
                                          CComboBox& denominators, CComboBox& keys) {
    DDX_Control(pDX, kIdTempo, edit);
    DDX_Control(pDX, kIdTempoBar, bar);
    DDX_Control(pDX, kIdNumerator, numerators);
    DDX_Control(pDX, kIdDenominator, denominators);
    DDX_Control(pDX, kIdKey, keys);
}

void CMidiTempoControls::ExchangeTempo(CDataExchange* pDX, int& tempo) {
    DDX_Text(pDX, kIdTempo, tempo);
    // The range is checked only when the controls are read, after DDX_Text has filled tempo. A
    // model tempo outside the range can therefore still be shown at opening.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, tempo, kTempoMinimum, kTempoMaximum);
}

void CMidiTempoControls::ExchangeTempo(CDataExchange* pDX, long& tempo) {
    DDX_Text(pDX, kIdTempo, tempo);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxLong(pDX, tempo, kTempoMinimum, kTempoMaximum);
}

void CMidiTempoControls::Attach(QLineEdit* edit, CScrollBar* bar) {
    m_field.Attach(edit);
    m_pBar = bar;
}

// Sets the standard range again even if Update had widened it, and does not widen it for this
// tempo. A null bar is allowed, as in Update.
void CMidiTempoControls::InitBar(long long tempo) {
    if (!m_pBar)
        return;
    m_pBar->SetScrollRange(kBarMinimum, kBarMaximum);
    // Limited to the range of int before the cast, which would otherwise change a larger value.
    m_pBar->SetScrollPos(static_cast<int>(tempo < INT_MIN ? INT_MIN : tempo > INT_MAX ? INT_MAX : tempo));
}

void CMidiTempoControls::Open(QLineEdit* edit, CScrollBar* bar, QComboBox* numerators, QComboBox* denominators,
                              long numerator, long denominator, long long tempo, int& numeratorIndex,
                              int& denominatorIndex) {
    Attach(edit, bar);
    FillNumerators(numerators);
    numeratorIndex = NumeratorIndex(numerator);
    FillDenominators(denominators);
    denominatorIndex = DenominatorIndex(denominator);
    {
        // Selecting the opening entries must not look like a choice by the user, so both lists are
        // silent here. For 6/8 the entries are 5 and 3; an index of -1 leaves a list without a
        // selection.
        const QSignalBlocker blockNumerators(numerators);
        const QSignalBlocker blockDenominators(denominators);
        numerators->setCurrentIndex(numeratorIndex);
        denominators->setCurrentIndex(denominatorIndex);
    }
    InitBar(tempo);
    // Comes last, so the undo history starts from the field as it stands once everything is open.
    m_field.ResetUndo();
}

void CMidiTempoControls::Open(const CMidiTempoForm& form, CScrollBar* bar, QObject* context,
                              const std::function<void(unsigned, unsigned, CScrollBar*)>& onScroll, long numerator,
                              long denominator, long long tempo, int& numeratorIndex, int& denominatorIndex) {
    // Each call adds a connection; opening twice over the same bar and context would deliver every
    // bar action twice.
    QObject::connect(bar, &CScrollBar::scrollActionTriggered, context, onScroll);
    Open(form.lineEdit, bar, form.comboBoxTimeSignNum, form.comboBoxTimeSignDen, numerator, denominator, tempo,
         numeratorIndex, denominatorIndex);
}

void CMidiTempoControls::OnUpdate() {
    // The empty text has to pass, or the user could not clear the field before typing a new
    // number. The tempo does not change until the field is left.
    m_field.Check([](const QString& text) { return CMidiDialogField::IsCount(text, true); });
}

void CMidiTempoControls::OnKillFocus(long long& tempo) {
    // Parsed into a local, so a text without a number leaves the caller's tempo as it was.
    long long value = 0;
    if (!CMidiDialogField::LeadingNumber(m_field.Text(), value)) {
        m_field.Refuse();
        // The field shows the tempo it kept.
        Update(tempo);
        return;
    }
    tempo = value;
    Update(tempo);
}

// The caller's tempo is corrected too, not just the display: 0 becomes 1. The upper limit here is
// that of int, so 70,000,000 is shown and is refused only by ExchangeTempo on OK.
void CMidiTempoControls::Update(long long& tempo) {
    if (tempo <= 0)
        tempo = 1;
    if (tempo > INT_MAX)
        tempo = INT_MAX;
    const int value = static_cast<int>(tempo);
    if (m_pBar) {
        int minimum = 0;
        int maximum = 0;
        m_pBar->GetScrollRange(&minimum, &maximum);
        // Each end moves outwards only. From 20 to 300, a tempo of 500 gives 20 to 500, and a
        // later 10 gives 10 to 500. The range is set before the position so that the bar can reach
        // the value.
        if (value < minimum || value > maximum)
            m_pBar->SetScrollRange(value < minimum ? value : minimum, value > maximum ? value : maximum);
        m_pBar->SetScrollPos(value);
    }
    m_field.Show(QString::number(value));
}

bool CMidiTempoControls::OnHScroll(unsigned code, unsigned position, CScrollBar* bar, long long& tempo) {
    // The null test matters before Attach: a null bar would equal the null m_pBar and then be
    // dereferenced.
    if (!bar || bar != m_pBar)
        return false;
    int minimum = 0;
    int maximum = 0;
    // The range is read from the bar, not from the constants, so the step works with a bar that
    // Update has widened.
    bar->GetScrollRange(&minimum, &maximum);
    long long result = 0;
    if (!CMidiDialogField::BarStep(code, position, tempo, minimum, maximum, result))
        return false;
    tempo = result;
    Update(tempo);
    return true;
}

void CMidiTempoControls::FillKeys(QComboBox* combo) {
    // Entry 7 is the key without accidentals, so 2 sharps is entry 9 and 3 flats is entry 4. The
    // order must stay, since the key is computed from the index. The texts are translated in the
    // context "CMidiSystemDialog" whichever dialog shows them.
    static const char* const keys[kKeyCount] = {"7 flats",  "6 flats",  "5 flats",          "4 flats",  "3 flats",
                                                "2 flats",  "1 flat",   "No Key Signature", "1 sharp",  "2 sharps",
                                                "3 sharps", "4 sharps", "5 sharps",         "6 sharps", "7 sharps"};
    const QSignalBlocker block(combo);
    combo->clear();
    for (const char* key : keys)
        combo->addItem(QCoreApplication::translate("CMidiSystemDialog", key));
}

void CMidiTempoControls::FillNumerators(QComboBox* combo) {
    // Clearing a list and adding its first entry both change the current index, and the blocker
    // keeps those changes from the dialog.
    const QSignalBlocker block(combo);
    combo->clear();
    for (int n = 1; n <= kNumeratorCount; ++n)
        combo->addItem(QString::number(n));
}

void CMidiTempoControls::FillDenominators(QComboBox* combo) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < kDenominatorCount; ++i)
        combo->addItem(QString::number(1 << i));
}

int CMidiTempoControls::NumeratorIndex(long numerator) {
    return numerator >= 1 && numerator <= kNumeratorCount ? static_cast<int>(numerator - 1) : -1;
}

// Only the powers of two from 1 to 64 match: 8 gives 3, while 3 or 128 gives -1.
int CMidiTempoControls::DenominatorIndex(long denominator) {
    for (int i = 0; i < kDenominatorCount; ++i)
        if (denominator == (1L << i))
            return i;
    return -1;
}

// Undoes NumeratorIndex: entry 5 gives 6. A numerator of 33 opens as -1 and, if nothing is chosen,
// comes back through the fallback.
int CMidiTempoControls::NumeratorOf(int index, int fallback) {
    return index >= 0 && index < kNumeratorCount ? index + 1 : fallback;
}

int CMidiTempoControls::DenominatorOf(int index, int fallback) {
    // The index test also keeps the shift between 0 and 6.
    return index >= 0 && index < kDenominatorCount ? 1 << index : fallback;
}

} // namespace nv
