// One numeric or time field of the MIDI dialogs. Every edit the user makes is checked at once: a refused text is
// taken back by undoing the edit, with a beep and the whole text selected, so the field only ever holds text that
// its dialog can read. The check runs once per edit even though taking an edit back changes the text again. A
// field's scroll bar has no handle and serves as an up and down stepper.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>

namespace nv {

class CMidiDialogField {
public:
    // What a container of a field and its stepper bar carries, so that only the bar's arrows show.
    static constexpr const char* kStepperStyle = "QScrollBar::handle { border: none; background: none; }";
    // The beep type of a refused text.
    static constexpr unsigned kBeepType = 16;

    CMidiDialogField() = default;
    CMidiDialogField(const CMidiDialogField&) = delete;
    CMidiDialogField& operator=(const CMidiDialogField&) = delete;

    void Attach(QLineEdit* edit) { m_pEdit = edit; }
    QLineEdit* Edit() const { return m_pEdit.data(); }
    QString Text() const;

    // Checks the field's text after the user changed it. A refused text is taken back (Refuse); either way the
    // undo history then starts again from the text, so that the next refusal undoes only the next edit. Called
    // again while the field takes a text back, it does nothing and answers true. Answers whether the text was
    // allowed.
    bool Check(const std::function<bool(const QString&)>& allowed);
    // Undoes the last edit when there is one, beeps and selects the whole text.
    void Refuse();
    // Selects the whole text now, and once more after the current event: a click that focused the field would
    // otherwise put the cursor back. Nothing runs when the field is gone by then.
    void SelectAll();
    // Shows the text as the program's own (no change handler runs) and starts the undo history from it.
    void Show(const QString& text);
    void ResetUndo();

    // The rule of the counting fields: digits only, at least one of them not 0; the empty text as allowed.
    static bool IsCount(const QString& text, bool allowEmpty);
    // The leading decimal number of a text that starts with a digit, held to the largest value a 32-bit int
    // takes; false for a text that starts otherwise.
    static bool LeadingNumber(const QString& text, long long& value);
    // The whole text as an optional minus sign and digits, held to the range of a 32-bit int; false otherwise.
    static bool WholeNumber(const QString& text, long long& value);
    // A time typed only as far as a measure ("3", "3:") or a beat ("3:2:") stands for that measure's or beat's
    // start, as the event list reads it; the model's reading takes whole measure:beat texts only, so without this
    // a time could not be typed key by key. Raw tick texts and any other text stay as they are.
    static QString CompleteTimeText(const QString& text, bool ticks);
    // The completed text as the MIDI model reads it, in the model's time format.
    static CString ModelTimeText(const QString& text);
    // The value a horizontal bar's action gives a field: line 1, page 10, thumb the position, ends the range;
    // held to the range. False for an action that changes nothing.
    static bool BarStep(unsigned code, unsigned position, long long value, int minimum, int maximum, long long& result);

private:
    QPointer<QLineEdit> m_pEdit;
    bool m_bChecking = false;
};

// The forms of the MIDI dialogs are built in code: each widget gets its object name as it is made.
template <class T> T* NamedDialogWidget(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// OK and Cancel, laid out in that direction, under the name the dialogs wire their buttons by.
inline QDialogButtonBox* DialogOkCancel(QWidget* dialog, Qt::Orientation orientation) {
    return NamedDialogWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, orientation, dialog),
                             "buttonBox");
}

} // namespace nv
