// The dialog that asks for the kind of a new MIDI event: the types the opener allows, the sub-types of a control
// change or a meta event, and what OK answers.
#include "Source/MIDI/Dialogs/NewEventDialog.h"

#include "tests/Source/MIDI/Dialogs/DialogDriver.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace new_event_dialog_test {

using namespace nv;
using namespace nvtest;

// Opens CNewEventDialog with its members preset as an opener would, then checks both lists and the
// type and sub-type that come back. m_nKinds limits the type list, m_nType picks the entry to
// start on, and the two meta limits narrow the sub-types, so they are set before RunDialog.
// Choosing another type inside the callback refills or empties the sub-type list at once. OK
// writes the choice into m_nType and m_nSubtype as MIDI status and data numbers, not as list
// positions.
QComboBox* Types(QWidget* shown) {
    return Child<QComboBox>(shown, "comboBoxEventType");
}

QComboBox* Subtypes(QWidget* shown) {
    return Child<QComboBox>(shown, "comboBoxEventSubtype");
}

// Reads the entries in list order, duplicates included, so a comparison checks the order as well
// as the contents.
std::vector<std::string> Texts(QComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i).toStdString());
    return texts;
}

// findText matches the whole text here and gives -1 when there is none. Passing that to
// setCurrentIndex clears the choice, so a misspelt name shows up in the checks after OK.
int IndexOf(QComboBox* combo, const char* text) {
    return combo->findText(text);
}

// The kinds are a bit mask. Bits 0x001 and 0x002 each bring in "Note On", yet with all kinds
// allowed it appears once. 0x018 sets two bits and gives three entries, because System Exclusive
// is listed twice.
TEST(NewEventDialogTest, TheAllowedKindsGiveTheTypeList) {
    const struct {
        uint16_t kinds;
        std::vector<std::string> types;
    } cases[] = {
        {CNewEventDialog::kAllKinds,
         {"Note On", "Control Change", "System Exclusive", "System Exclusive", "Program Change", "Poly. key press.",
          "Channel Presure", "Pitch Bend Change", "Meta Event"}},
        {0x002, {"Note On"}},
        {0x001, {"Note On"}},
        {0x018, {"System Exclusive", "System Exclusive", "Meta Event"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        CNewEventDialog dialog(nullptr);
        dialog.m_nKinds = c.kinds;
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_EQ(shown->windowTitle().toStdString(), "Create New Event");
                                EXPECT_EQ(Texts(Types(shown)), c.types) << c.kinds;
                            }),
                  IDOK);
    }
}

// The type starts as 0x90 so that the 0 expected after OK must have been written. With an empty
// list there is no entry to take a type from.
TEST(NewEventDialogTest, WithNothingAllowedOkAnswersNoType) {
    CNewEventDialog dialog(nullptr);
    dialog.m_nKinds = 0;
    dialog.m_nType = 0x90;
    ASSERT_EQ(RunDialog(dialog, [](QWidget*) {}), IDOK);
    EXPECT_EQ(dialog.m_nType, 0);
    EXPECT_EQ(dialog.m_nSubtype, 0);
}

// The two System Exclusive entries look the same, so 0xF0 and 0xF7 can be told apart only by the
// number kept with each entry. Finding the entry by its text would return the first one for both.
TEST(NewEventDialogTest, TheGivenTypeIsPreselectedAndEachSystemExclusiveEntryKeepsItsStatus) {
    const struct {
        int given;
        int chosen;
        const char* text;
    } cases[] = {
        {0xF7, 0xF7, "System Exclusive"},
        {0xF0, 0xF0, "System Exclusive"},
        {0xC0, 0xC0, "Program Change"},
        {0x55, 0x90, "Note On"},
        {0, 0x90, "Note On"},
    };
    for (const auto& c : cases) {
        CNewEventDialog dialog(nullptr);
        // A type with no entry, such as 0x55 or 0, falls back to the first entry, and OK then
        // answers 0x90.
        dialog.m_nType = c.given;
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_EQ(Types(shown)->currentText().toStdString(), c.text) << c.given;
                                // The types in these cases have no sub-types, so the list is
                                // empty, it and its label are disabled, and OK answers 0 for the
                                // sub-type.
                                EXPECT_FALSE(Subtypes(shown)->isEnabled());
                                EXPECT_FALSE(Child<QLabel>(shown, "labelEventSubtype")->isEnabled());
                                EXPECT_EQ(Subtypes(shown)->count(), 0);
                            }),
                  IDOK);
        EXPECT_EQ(dialog.m_nType, c.chosen) << c.given;
        EXPECT_EQ(dialog.m_nSubtype, 0);
    }
}

// The End of Track event closes a track in the MIDI file format. By number it would stand between
// "# Port Prefix" and "# Tempo", and the expected list goes straight from one to the other.
TEST(NewEventDialogTest, AMetaEventOffersItsKnownTypesButNeverTheEndOfTrack) {
    CNewEventDialog dialog(nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            // The dialog opened on another type. The sub-types have to be filled
                            // by this change of the current entry, with no further step by the
                            // user.
                            Types(shown)->setCurrentIndex(IndexOf(Types(shown), "Meta Event"));
                            EXPECT_TRUE(Subtypes(shown)->isEnabled());
                            EXPECT_TRUE(Child<QLabel>(shown, "labelEventSubtype")->isEnabled());
                            const std::vector<std::string> expected{"# Number",
                                                                    "# Text",
                                                                    "# Copyright",
                                                                    "# Name",
                                                                    "# Instrument",
                                                                    "# Lyric",
                                                                    "# Marker",
                                                                    "# Cue Point",
                                                                    "# Program",
                                                                    "# Device",
                                                                    "# Channel Prefix",
                                                                    "# Port Prefix",
                                                                    "# Tempo",
                                                                    "# SMPTE Offset",
                                                                    "# Time Signature",
                                                                    "# Key Signature",
                                                                    "# Sequencer Specyfic"};
                            EXPECT_EQ(Texts(Subtypes(shown)), expected);
                            EXPECT_EQ(Subtypes(shown)->currentIndex(), 0);
                            Subtypes(shown)->setCurrentIndex(IndexOf(Subtypes(shown), "# Key Signature"));
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nType, 0xFF);
    // "# Key Signature" stands at position 15, while 89 (0x59) is its meta type in a MIDI file, so
    // the number comes from the entry and not from its position.
    EXPECT_EQ(dialog.m_nSubtype, 89);
}

// One limit alone removes nothing, and the list keeps its 17 entries. The two together cut it down
// to two.
TEST(NewEventDialogTest, BothMetaLimitsLeaveOnlyTempoAndTimeSignature) {
    const struct {
        bool limit1;
        bool limit2;
        size_t count;
    } cases[] = {{true, true, 2}, {true, false, 17}, {false, true, 17}};
    for (const auto& c : cases) {
        CNewEventDialog dialog(nullptr);
        // With the meta type given beforehand, the sub-types are already filled when the dialog
        // appears, and the callback need not touch the type list.
        dialog.m_nType = 0xFF;
        dialog.m_bMetaLimit1 = c.limit1;
        dialog.m_bMetaLimit2 = c.limit2;
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                const auto texts = Texts(Subtypes(shown));
                                EXPECT_EQ(texts.size(), c.count);
                                if (c.count == 2) {
                                    EXPECT_EQ(texts, (std::vector<std::string>{"# Tempo", "# Time Signature"}));
                                }
                                // Taking the last entry checks the numbers behind the texts in
                                // both forms of the list: 88 for "# Time Signature" in the short
                                // one, 127 for the sequencer entry in the full one.
                                Subtypes(shown)->setCurrentIndex(Subtypes(shown)->count() - 1);
                            }),
                  IDOK);
        EXPECT_EQ(dialog.m_nSubtype, c.count == 2 ? 88 : 127);
    }
}

TEST(NewEventDialogTest, AControlChangeOffersTheSeventyTwoNamedControllers) {
    CNewEventDialog dialog(nullptr);
    dialog.m_nType = 0xB0;
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            QComboBox* controllers = Subtypes(shown);
                            // If the count is wrong, the assertion leaves the callback at once,
                            // before the fixed positions below are read.
                            ASSERT_EQ(controllers->count(), 72);
                            EXPECT_EQ(controllers->itemText(0).toStdString(), "@ Bank");
                            EXPECT_EQ(controllers->itemText(71).toStdString(), "~ Poly Mode On");
                            // Controller 3 has no name: "@ Breath" (2) is followed by "@ Foot" (4).
                            EXPECT_EQ(controllers->itemText(2).toStdString(), "@ Breath");
                            EXPECT_EQ(controllers->itemText(3).toStdString(), "@ Foot");
                            // Controllers without a name are left out of the list instead of being
                            // shown under a placeholder.
                            EXPECT_EQ(controllers->findText("@ Undefined"), -1);
                            controllers->setCurrentIndex(IndexOf(controllers, "@ Pan"));
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nType, 0xB0);
    // The list skips controller 3, so positions fall behind controller numbers. The 10 for Pan
    // therefore has to be stored with the entry.
    EXPECT_EQ(dialog.m_nSubtype, 10);
}

TEST(NewEventDialogTest, LeavingTheSubtypesForATypeWithoutThemEmptiesAndDisablesThem) {
    CNewEventDialog dialog(nullptr);
    dialog.m_nType = 0xB0;
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            // The list has to be filled first; otherwise finding it empty after
                            // the change of type would prove nothing.
                            ASSERT_GT(Subtypes(shown)->count(), 0);
                            Types(shown)->setCurrentIndex(IndexOf(Types(shown), "Pitch Bend Change"));
                            EXPECT_EQ(Subtypes(shown)->count(), 0);
                            EXPECT_FALSE(Subtypes(shown)->isEnabled());
                            EXPECT_FALSE(Child<QLabel>(shown, "labelEventSubtype")->isEnabled());
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nType, 0xE0);
    // The sub-type of the control change must not linger, so a type without sub-types answers 0.
    EXPECT_EQ(dialog.m_nSubtype, 0);
}

// The callback moves the type list to its first entry before Cancel. The members still hold 0xB0
// and 0, so neither opening the dialog nor changing a list writes to them.
TEST(NewEventDialogTest, CancelKeepsTheMembers) {
    CNewEventDialog dialog(nullptr);
    dialog.m_nType = 0xB0;
    ASSERT_EQ(RunDialog(
                  dialog, [](QWidget* shown) { Types(shown)->setCurrentIndex(0); }, QDialogButtonBox::Cancel),
              IDCANCEL);
    EXPECT_EQ(dialog.m_nType, 0xB0);
    EXPECT_EQ(dialog.m_nSubtype, 0);
}

TEST(NewEventDialogTest, LoadCstrAnswersTheStringOfAnId) {
    // The text comes back whole, including the "# " that the meta event names also carry in the
    // list.
    EXPECT_EQ(LoadCstr(20521), CString("# Undefined"));
}

} // namespace new_event_dialog_test
