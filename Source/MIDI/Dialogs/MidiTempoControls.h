// What the measure properties and file settings dialogs share: a tempo field with its horizontal bar, and the
// lists of numerators, denominators and keys. The bar starts at 20 to 300 and only ever widens, to reach a tempo
// typed beyond it.
#pragma once

#include "Source/MIDI/Dialogs/MidiDialogField.h"

class QComboBox;
class QLineEdit;

namespace nv {

class CScrollBar;

class CMidiTempoControls {
public:
    static constexpr int kBarMinimum = 20;
    static constexpr int kBarMaximum = 300;
    // What OK lets through: a tempo the model can turn into microseconds per quarter note.
    static constexpr long kTempoMinimum = 1;
    static constexpr long kTempoMaximum = 60000000;
    static constexpr int kKeyCount = 15;
    static constexpr int kNumeratorCount = 32;
    static constexpr int kDenominatorCount = 7;

    void Attach(QLineEdit* edit, CScrollBar* bar);
    CMidiDialogField& Field() { return m_field; }

    // The bar at 20 to 300 and at the tempo.
    void InitBar(long long tempo);
    // What both dialogs do at opening once their data is shown: the field and the bar attached, the two lists
    // filled with the signature's entries selected (none for a value they do not hold), the bar at the tempo and
    // the field's undo history started. Answers the two entries.
    void Open(QLineEdit* edit, CScrollBar* bar, QComboBox* numerators, QComboBox* denominators, long numerator,
              long denominator, long long tempo, int& numeratorIndex, int& denominatorIndex);
    // Typing: digits, not only zeros; the empty text too.
    void OnUpdate();
    void OnSetFocus() { m_field.SelectAll(); }
    // Leaving the field takes its leading number; a text without one is taken back.
    void OnKillFocus(long long& tempo);
    // At least 1; the bar widened to reach it and moved there; the field shows it.
    void Update(long long& tempo);
    // A bar action moves the tempo within the bar's range; false for another bar or an action without a move.
    bool OnHScroll(unsigned code, unsigned position, CScrollBar* bar, long long& tempo);

    // "7 flats" ... "No Key Signature" ... "7 sharps": the key + 7 is the entry.
    static void FillKeys(QComboBox* combo);
    // "1" to "32", and "1", "2", "4" ... "64".
    static void FillNumerators(QComboBox* combo);
    static void FillDenominators(QComboBox* combo);
    // The entry of a numerator or denominator, -1 for one the list does not hold.
    static int NumeratorIndex(long numerator);
    static int DenominatorIndex(long denominator);
    // The value of an entry, or the fallback when no entry is chosen.
    static int NumeratorOf(int index, int fallback);
    static int DenominatorOf(int index, int fallback);

private:
    CMidiDialogField m_field;
    CScrollBar* m_pBar = nullptr; // the dialog's
};

} // namespace nv
