// What the measure properties and file settings dialogs share: a tempo field with its horizontal bar, and the
// lists of numerators, denominators and keys. The bar starts at 20 to 300 and only ever widens, to reach a tempo
// typed beyond it. The two forms also share their widgets (CMidiTempoForm), the control ids, the wiring of the
// tempo field and the exchange of those controls; a third dialog of the kind derives its form from
// CMidiTempoForm, builds the rows it lacks, and forwards its tempo handlers to the templates below.
#pragma once

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"

#include <QObject>

#include <functional>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QRadioButton;
class QScrollBar;

namespace nv {

class CComboBox;
class CDataExchange;
class CEdit;
class CScrollBar;
class NVQtRadioButtonG;

// The widgets of the tempo, signature and key rows, named as both forms name them, each beside what makes it.
struct CMidiTempoForm {
    // Row 0: the label, the field and its bar over three columns.
    QLineEdit* lineEdit = nullptr;
    QScrollBar* scrollBar = nullptr;
    void AddTempoRow(QGridLayout* grid, QDialog* dialog, QLabel* label);

    // The label, the numerators, a ":" label of that name and the denominators.
    QComboBox* comboBoxTimeSignNum = nullptr;
    QComboBox* comboBoxTimeSignDen = nullptr;
    void AddSignatureRow(QGridLayout* grid, QDialog* dialog, int row, QLabel* label, const char* colonName);

    // The label and the list of keys over keyColumns columns.
    QComboBox* comboBoxKeySign = nullptr;
    void AddKeyRow(QGridLayout* grid, QDialog* dialog, int row, QLabel* label, int keyColumns);

    // The two mode buttons in one group (named when groupName is given), laid out by the caller.
    NVQtRadioButtonG* radioButtonMajor = nullptr;
    QRadioButton* radioButtonMinor = nullptr;
    void MakeModeButtons(QDialog* dialog, const char* context, const char* groupName);

    // OK and Cancel in a column at the right, over the rows.
    QDialogButtonBox* buttonBox = nullptr;
    void AddButtonBox(QGridLayout* grid, QDialog* dialog, int rows);
};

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
    // The control ids both dialogs give the shared widgets.
    static constexpr int kIdTempo = 20959;
    static constexpr int kIdTempoBar = 21013;
    static constexpr int kIdNumerator = 20949;
    static constexpr int kIdDenominator = 20950;
    static constexpr int kIdKey = 20951;
    static constexpr int kIdMajor = 20952;
    static constexpr int kIdMinor = 20953;

    // At window creation: the ids given to the shared widgets, and the field's edits and focus changes sent to
    // the dialog's handlers (context ends the connections).
    static void Wire(CMidiTempoForm* form, QObject* context, const std::function<void()>& onEdited,
                     const std::function<void()>& onFocusIn, const std::function<void()>& onFocusOut);
    // The window of a tempo dialog over a new form of TForm, made when the dialog's window is: the shared widgets
    // wired to the dialog's tempo handlers, and form cleared again when the window goes.
    template <class TForm, class TDialog> static NVQtDialog* MakeDialog(TDialog* dialog, CWnd* parent, TForm*& form) {
        auto* ui = new NVQtDialogUIImpl<TForm>;
        form = ui;
        CWnd* owner = CDialog::MainWindowIfNull(parent);
        auto* window = new NVQtDialog(ui, owner ? owner->GetSafeHwnd() : nullptr, dialog);
        Wire(
            ui, dialog, [dialog] { dialog->OnUpdateEditTempo(); }, [dialog] { dialog->OnSetfocusEditTempo(); },
            [dialog] { dialog->OnKillfocusEditTempo(); });
        QObject::connect(window, &QObject::destroyed, dialog, [&form] { form = nullptr; });
        return window;
    }
    // The exchange of the five shared controls.
    static void ExchangeControls(CDataExchange* pDX, CEdit& edit, CScrollBar& bar, CComboBox& numerators,
                                 CComboBox& denominators, CComboBox& keys);
    // The tempo text, refused on OK outside kTempoMinimum to kTempoMaximum.
    static void ExchangeTempo(CDataExchange* pDX, int& tempo);
    static void ExchangeTempo(CDataExchange* pDX, long& tempo);

    void Attach(QLineEdit* edit, CScrollBar* bar);
    CMidiDialogField& Field() { return m_field; }

    // The bar at 20 to 300 and at the tempo.
    void InitBar(long long tempo);
    // What both dialogs do at opening once their data is shown: the field and the bar attached, the two lists
    // filled with the signature's entries selected (none for a value they do not hold), the bar at the tempo and
    // the field's undo history started. Answers the two entries.
    void Open(QLineEdit* edit, CScrollBar* bar, QComboBox* numerators, QComboBox* denominators, long numerator,
              long denominator, long long tempo, int& numeratorIndex, int& denominatorIndex);
    // The same over the shared form, with the bar's actions sent to the dialog's handler first.
    void Open(const CMidiTempoForm& form, CScrollBar* bar, QObject* context,
              const std::function<void(unsigned, unsigned, CScrollBar*)>& onScroll, long numerator, long denominator,
              long long tempo, int& numeratorIndex, int& denominatorIndex);
    // Typing: digits, not only zeros; the empty text too.
    void OnUpdate();
    void OnSetFocus() { m_field.SelectAll(); }
    // Leaving the field takes its leading number; a text without one is taken back.
    void OnKillFocus(long long& tempo);
    // At least 1; the bar widened to reach it and moved there; the field shows it.
    void Update(long long& tempo);
    // A bar action moves the tempo within the bar's range; false for another bar or an action without a move.
    bool OnHScroll(unsigned code, unsigned position, CScrollBar* bar, long long& tempo);
    // The same for a dialog's own tempo member, of whatever integer type it keeps.
    template <class T> void OnKillFocus(T& tempo) {
        long long value = tempo;
        OnKillFocus(value);
        tempo = static_cast<T>(value);
    }
    template <class T> void Update(T& tempo) {
        long long value = tempo;
        Update(value);
        tempo = static_cast<T>(value);
    }
    template <class T> bool OnHScroll(unsigned code, unsigned position, CScrollBar* bar, T& tempo) {
        long long value = tempo;
        if (!OnHScroll(code, position, bar, value))
            return false;
        tempo = static_cast<T>(value);
        return true;
    }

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
