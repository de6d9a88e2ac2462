#include "Source/MIDI/Dialogs/MidiTempoControls.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <climits>

namespace nv {

void CMidiTempoControls::Attach(QLineEdit* edit, CScrollBar* bar) {
    m_field.Attach(edit);
    m_pBar = bar;
}

void CMidiTempoControls::InitBar(long long tempo) {
    if (!m_pBar)
        return;
    m_pBar->SetScrollRange(kBarMinimum, kBarMaximum);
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
        const QSignalBlocker blockNumerators(numerators);
        const QSignalBlocker blockDenominators(denominators);
        numerators->setCurrentIndex(numeratorIndex);
        denominators->setCurrentIndex(denominatorIndex);
    }
    InitBar(tempo);
    m_field.ResetUndo();
}

void CMidiTempoControls::OnUpdate() {
    m_field.Check([](const QString& text) { return CMidiDialogField::IsCount(text, true); });
}

void CMidiTempoControls::OnKillFocus(long long& tempo) {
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
        if (value < minimum || value > maximum)
            m_pBar->SetScrollRange(value < minimum ? value : minimum, value > maximum ? value : maximum);
        m_pBar->SetScrollPos(value);
    }
    m_field.Show(QString::number(value));
}

bool CMidiTempoControls::OnHScroll(unsigned code, unsigned position, CScrollBar* bar, long long& tempo) {
    if (!bar || bar != m_pBar)
        return false;
    int minimum = 0;
    int maximum = 0;
    bar->GetScrollRange(&minimum, &maximum);
    long long result = 0;
    if (!CMidiDialogField::BarStep(code, position, tempo, minimum, maximum, result))
        return false;
    tempo = result;
    Update(tempo);
    return true;
}

void CMidiTempoControls::FillKeys(QComboBox* combo) {
    static const char* const keys[kKeyCount] = {"7 flats",  "6 flats",  "5 flats",          "4 flats",  "3 flats",
                                                "2 flats",  "1 flat",   "No Key Signature", "1 sharp",  "2 sharps",
                                                "3 sharps", "4 sharps", "5 sharps",         "6 sharps", "7 sharps"};
    const QSignalBlocker block(combo);
    combo->clear();
    for (const char* key : keys)
        combo->addItem(QCoreApplication::translate("CMidiSystemDialog", key));
}

void CMidiTempoControls::FillNumerators(QComboBox* combo) {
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

int CMidiTempoControls::DenominatorIndex(long denominator) {
    for (int i = 0; i < kDenominatorCount; ++i)
        if (denominator == (1L << i))
            return i;
    return -1;
}

int CMidiTempoControls::NumeratorOf(int index, int fallback) {
    return index >= 0 && index < kNumeratorCount ? index + 1 : fallback;
}

int CMidiTempoControls::DenominatorOf(int index, int fallback) {
    return index >= 0 && index < kDenominatorCount ? 1 << index : fallback;
}

} // namespace nv
