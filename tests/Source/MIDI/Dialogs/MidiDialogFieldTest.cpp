// The field the MIDI dialogs share: its text rules, the numbers it reads, the bar's steps, and a refused edit
// taken back once with one beep even though taking it back changes the text again.
#include "Source/MIDI/Dialogs/MidiDialogField.h"

#include "tests/support/BeepCounter.h"
#include "tests/support/QtApp.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <climits>

namespace midi_dialog_field_test {

using namespace nv;
using namespace nvtest;

// A count is a text of digits with at least one that is not zero, so "007" and "100" pass while
// "00" fails. A sign, a letter or a leading space rules the text out, and the flag alone decides
// about the empty text.
TEST(MidiDialogFieldTest, CountsAreDigitsNotAllZero) {
    struct Case {
        const char* text;
        bool allowEmpty;
        bool allowed;
    } cases[] = {
        {"", true, true},     {"", false, false},  {"0", true, false},  {"00", true, false},  {"007", true, true},
        {"12a", true, false}, {"-5", true, false}, {" 5", true, false}, {"100", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CMidiDialogField::IsCount(c.text, c.allowEmpty), c.allowed);
    }
}

// LeadingNumber reads the digits a text starts with and ignores what follows, so "12ab" gives 12
// and "-3" gives nothing. WholeNumber takes a minus but no trailing letters. Twenty nines stop at
// INT_MAX or INT_MIN, although the result is a long long.
TEST(MidiDialogFieldTest, NumbersAreReadWithoutOverflow) {
    struct Case {
        const char* text;
        bool leading;
        long long leadingValue;
        bool whole;
        long long wholeValue;
    } cases[] = {
        {"007", true, 7, true, 7},
        {"12ab", true, 12, false, 0},
        {"", false, 0, false, 0},
        {"x1", false, 0, false, 0},
        {"-3", false, 0, true, -3},
        {"99999999999999999999", true, INT_MAX, true, INT_MAX},
        {"-99999999999999999999", false, 0, true, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long long value = 0;
        EXPECT_EQ(CMidiDialogField::LeadingNumber(c.text, value), c.leading);
        if (c.leading) {
            EXPECT_EQ(value, c.leadingValue);
        }
        value = 0;
        EXPECT_EQ(CMidiDialogField::WholeNumber(c.text, value), c.whole);
        if (c.whole) {
            EXPECT_EQ(value, c.wholeValue);
        }
    }
}

// A missing second part is filled with 1 and an empty third part with 0: "3:" reads as "3:1" and
// "3:2:" as "3:2:0". Texts that do not start with a number come back as they are, and so does a
// plain number when ticks are asked for.
TEST(MidiDialogFieldTest, TimesTypedKeyByKeyReadAsTheStartOfWhatTheyName) {
    struct Case {
        const char* text;
        bool ticks;
        const char* read;
    } cases[] = {
        {"3", false, "3:1"},      {"3:", false, "3:1"},        {"3:2", false, "3:2"},
        {"3:2:", false, "3:2:0"}, {"3:2:10", false, "3:2:10"}, {"", false, ""},
        {":2", false, ":2"},      {"3x", false, "3x"},         {"480", true, "480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CMidiDialogField::CompleteTimeText(c.text, c.ticks).toStdString(), c.read);
    }
}

// With limits 20 and 300, codes 0 and 1 move by one, while 2 and 3 stop at a limit they would
// reach or pass. Codes 4 and 5 take the position instead of the value, so 500 becomes 300. Codes 6
// and 7 jump to the limits.
TEST(MidiDialogFieldTest, BarStepsStayInTheRange) {
    struct Case {
        unsigned code;
        unsigned position;
        long long value;
        bool acts;
        long long result;
    } cases[] = {
        {0, 0, 50, true, 49},   {1, 0, 50, true, 51},  {2, 0, 25, true, 20},
        {3, 0, 295, true, 300}, {4, 77, 50, true, 77}, {5, 500, 50, true, 300},
        {6, 0, 50, true, 20},   {7, 0, 50, true, 300}, {8, 0, 50, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        long long result = 0;
        EXPECT_EQ(CMidiDialogField::BarStep(c.code, c.position, c.value, 20, 300, result), c.acts);
        // For code 8 BarStep answers false, and its result is not looked at.
        if (c.acts) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(MidiDialogFieldTest, ARefusedEditIsUndoneOnceWithOneBeep) {
    EnsureApplication();
    BeepCounter beeps;
    QLineEdit edit;
    CMidiDialogField field;
    field.Attach(&edit);
    int checks = 0;
    // Every change of the text asks, as the dialogs' change handlers do; the undo inside a refusal changes the
    // text again and must not ask a second time.
    QObject::connect(&edit, &QLineEdit::textChanged, [&] {
        field.Check([&](const QString& text) {
            ++checks;
            return CMidiDialogField::IsCount(text, true);
        });
    });
    // Show raises no textChanged, so the count of checks still stands at 0 before the first edit.
    field.Show("12");
    edit.setCursorPosition(2);
    edit.insert("x");
    EXPECT_EQ(edit.text().toStdString(), "12");
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(checks, 1);
    // The refusal leaves the whole text selected, so the next key would replace it. The cursor is
    // therefore set again before more is typed.
    EXPECT_EQ(edit.selectedText().toStdString(), "12");

    // An allowed edit starts the history again: the next refusal goes back to it, not further.
    edit.setCursorPosition(2);
    // The text grows from "12" to "123" and "1230", both allowed. Replacing it all with "0" is
    // refused and brings back "1230", not "12".
    edit.insert("3");
    edit.insert("0");
    edit.selectAll();
    edit.insert("0");
    EXPECT_EQ(edit.text().toStdString(), "1230");
    EXPECT_EQ(beeps.Count(), 2);
}

TEST(MidiDialogFieldTest, ShownTextsAskNothing) {
    EnsureApplication();
    QLineEdit edit;
    CMidiDialogField field;
    field.Attach(&edit);
    int changes = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    field.Show("abc");
    EXPECT_EQ(changes, 0);
    // With no undo step left behind by Show, a refused edit cannot go back past the text that was
    // shown.
    EXPECT_FALSE(edit.isUndoAvailable());
}

} // namespace midi_dialog_field_test
