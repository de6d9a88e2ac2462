/*
 * Holds a line edit to texts its dialog accepts, and reads numbers, times and scroll bar actions
 * for such fields. Check passes an edit to the dialog's rule, has Refuse undo it when the rule
 * says no, and then restarts the undo history so that one undo step stands for one edit. The
 * readers are static, touch no widget and hold large numbers to the int range instead of
 * overflowing.
 */
#include "Source/MIDI/Dialogs/MidiDialogField.h"

#include "Source/MIDI/Midi.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include <climits>

namespace nv {

QString CMidiDialogField::Text() const {
    return m_pEdit ? m_pEdit->text() : QString();
}

bool CMidiDialogField::Check(const std::function<bool(const QString&)>& allowed) {
    if (!m_pEdit || m_bChecking)
        return true;
    m_bChecking = true;
    const bool ok = allowed(m_pEdit->text());
    if (!ok)
        Refuse();
    ResetUndo();
    m_bChecking = false;
    return ok;
}

void CMidiDialogField::Refuse() {
    if (m_pEdit && m_pEdit->isUndoAvailable()) {
        // Refuse runs both inside Check and on its own, so the former flag is restored, not
        // cleared; inside Check it must stay set until the undo history is restarted.
        const bool wasChecking = m_bChecking;
        m_bChecking = true;
        m_pEdit->undo();
        m_bChecking = wasChecking;
    }
    MessageBeep(kBeepType);
    SelectAll();
}

void CMidiDialogField::SelectAll() {
    if (!m_pEdit)
        return;
    m_pEdit->selectAll();
    QPointer<QLineEdit> edit = m_pEdit;
    // The lambda keeps its own guarded pointer and not this, so the field object itself may be
    // gone when it runs.
    QTimer::singleShot(0, edit, [edit] {
        if (edit)
            edit->selectAll();
    });
}

void CMidiDialogField::Show(const QString& text) {
    if (!m_pEdit)
        return;
    const QSignalBlocker block(m_pEdit);
    m_pEdit->setText(text);
}

void CMidiDialogField::ResetUndo() {
    if (!m_pEdit || !m_pEdit->isUndoAvailable())
        return;
    // Setting the text starts a new undo history; the cursor and the selection stay where the user had them.
    const QSignalBlocker block(m_pEdit);
    // Cursor and selection are read first because setText loses both.
    const int cursor = m_pEdit->cursorPosition();
    const int selStart = m_pEdit->selectionStart();
    const int selLength = m_pEdit->selectedText().size();
    m_pEdit->setText(m_pEdit->text());
    // selectionStart is -1 when nothing is selected; then only the cursor is put back.
    if (selStart >= 0)
        m_pEdit->setSelection(selStart, selLength);
    else
        m_pEdit->setCursorPosition(cursor);
}

bool CMidiDialogField::IsCount(const QString& text, bool allowEmpty) {
    if (text.isEmpty())
        return allowEmpty;
    bool nonZero = false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // Leading zeros are allowed as long as another digit follows: "007" passes, "000" does
        // not.
        nonZero = nonZero || c != QLatin1Char('0');
    }
    return nonZero;
}

bool CMidiDialogField::LeadingNumber(const QString& text, long long& value) {
    if (text.isEmpty() || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9'))
        return false;
    long long v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Held after each digit, so a long run of digits never takes the product beyond a long
        // long. Reading stops at the first other character: "12:3" gives 12.
        v = v * 10 + (c.unicode() - '0');
        if (v > INT_MAX)
            v = INT_MAX;
    }
    value = v;
    return true;
}

bool CMidiDialogField::WholeNumber(const QString& text, long long& value) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty())
        return false;
    long long v = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        // One more than INT_MAX is kept so that the negated value can still reach INT_MIN:
        // "-9999999999" ends at -2147483648, while "9999999999" is cut to 2147483647 below.
        if (v > INT_MAX)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        v = -v;
    value = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    return true;
}

QString CMidiDialogField::CompleteTimeText(const QString& text, bool ticks) {
    if (ticks || text.isEmpty())
        return text;
    for (QChar c : text)
        if (c != QLatin1Char(':') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return text;
    // "3" and "3:" both become "3:1", and "3:2:" becomes "3:2:0". "3:2" is complete already, and
    // "3::" stays as it is because its beat is empty.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts[0].isEmpty())
        return text;
    if (parts.size() == 1)
        return text + ":1";
    if (parts.size() == 2 && parts[1].isEmpty())
        return text + "1";
    if (parts.size() == 3 && parts[2].isEmpty() && !parts[1].isEmpty())
        return text + "0";
    return text;
}

CString CMidiDialogField::ModelTimeText(const QString& text) {
    return CString(CompleteTimeText(text, CMidi::IsTimeInTicks()).toUtf8().constData());
}

bool CMidiDialogField::BarStep(unsigned code, unsigned position, long long value, int minimum, int maximum,
                               long long& result) {
    long long v;
    switch (code) {
    case 0:
        v = value - 1;
        break;
    case 1:
        v = value + 1;
        break;
    case 2:
        v = value - 10;
        break;
    case 3:
        v = value + 10;
        break;
    case 4:
    case 5:
        // The cast gives a position below zero its sign back: 0xFFFFFFFF reads as -1.
        v = static_cast<int>(position);
        break;
    case 6:
        v = minimum;
        break;
    case 7:
        v = maximum;
        break;
    default:
        return false;
    }
    // The step is taken in a long long and held to the range afterwards: a page down from 5 in a
    // range of 1 to 127 gives -5, then 1.
    result = v < minimum ? minimum : v > maximum ? maximum : v;
    return true;
}

} // namespace nv
