/*
 * Checks the controls in which a MIDI note's parameters are edited: which control a parameter
 * creates, how keys act on it and how the coloured lists keep their entries. The fixture installs
 * the editor factory before each test and removes it afterwards, since CreateControl yields
 * nothing without it. Most tests take a parameter from a note, let it build a control under the
 * owner window and inspect the Qt widget behind it. Keys go straight to OnChar or
 * PreTranslateMessage, without Qt key events.
 */
#include "Source/MIDI/Views/MidiParamControls.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/Views/MidiEventListBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/BeepCounter.h"
#include "tests/support/QtApp.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace MidiParamControlsTest {

// A parent window for the editors that records what they post to it.
class COwnerWindow : public CWnd {
public:
    COwnerWindow() {
        m_pWidget = std::make_unique<QWidget>();
        m_pWidget->resize(400, 300);
        Attach(m_pWidget.get());
    }
    // Runs before the members are destroyed, so the window lets go of the widget before m_pWidget
    // deletes it.
    ~COwnerWindow() override { Detach(); }
    std::unique_ptr<QWidget> m_pWidget;
};

struct MidiParamControlsFixture : ::testing::Test {
    void SetUp() override { IMidiParamEditors::Install(&CMidiParamEditorFactory::Instance()); }
    void TearDown() override { IMidiParamEditors::Install(nullptr); }
    // The application goes first: the owner window is a widget.
    bool app = (nvtest::EnsureApplication(), true);
    nvtest::CMidiViewDocument doc{1, 1};
    COwnerWindow owner;
};

TEST_F(MidiParamControlsFixture, EachParameterKindMakesItsEditor) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    // The pitch list runs from 127 down to 0, so pitch 60 sits at index 127 - 60 = 67. For the two
    // text fields the loop reads neither entries nor selected.
    const struct {
        int column;
        bool list;
        int entries;
        int selected;
    } cases[] = {
        {CMidiTrackEvent::ParamTime, false, 0, -1},
        {CMidiTrackEvent::ParamPitch, true, 128, 127 - 60},
        {CMidiTrackEvent::ParamP1, false, 0, -1},
    };
    for (const auto& c : cases) {
        // Declared before the control so that it is destroyed after it.
        std::unique_ptr<CMidiParam> param(note->GetParam(c.column));
        ASSERT_TRUE(param) << c.column;
        std::unique_ptr<CWnd> control(param->CreateControl(CRect(0, 0, 100, 20), &owner, 3));
        ASSERT_TRUE(control) << c.column;
        if (c.list) {
            auto* combo = qobject_cast<QComboBox*>(control->GetSafeHwnd());
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), c.entries);
            EXPECT_EQ(combo->currentIndex(), c.selected);
        } else {
            auto* edit = qobject_cast<QLineEdit*>(control->GetSafeHwnd());
            ASSERT_NE(edit, nullptr) << c.column;
            EXPECT_EQ(edit->text().toStdString(), std::string(param->GetString().GetString()));
        }
        // Closes the window while its object still exists; the unique_ptr deletes the object
        // afterwards.
        control->DestroyWindow();
    }
    // Without the editors installed no parameter makes one.
    IMidiParamEditors::Install(nullptr);
    std::unique_ptr<CMidiParam> pitch(note->GetParam(CMidiTrackEvent::ParamPitch));
    EXPECT_EQ(pitch->CreateControl(CRect(0, 0, 100, 20), &owner, 3), nullptr);
}

TEST_F(MidiParamControlsFixture, TypingIsFilteredByTheParametersCharacters) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    std::unique_ptr<CMidiParam> velocity(note->GetParam(CMidiTrackEvent::ParamP1));
    ASSERT_FALSE(velocity->GetAllowedChars().IsEmpty());
    CMidiParamEdit edit(velocity.get());
    nvtest::BeepCounter beeps;
    // A letter is refused with one beep and a digit passes. Backspace (8) and Enter (13) pass too,
    // although they are not digits.
    const struct {
        unsigned character;
        int beeps;
    } cases[] = {{'x', 1}, {'5', 0}, {8, 0}, {13, 0}};
    for (const auto& c : cases) {
        beeps.Reset();
        edit.OnChar(c.character, 1, 0);
        EXPECT_EQ(beeps.Count(), c.beeps) << c.character;
    }
}

TEST_F(MidiParamControlsFixture, EnterTakesTheListsValueAndEscapeRestoresTheEvents) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    std::unique_ptr<CMidiParam> param(note->GetParam(CMidiTrackEvent::ParamPitch));
    std::unique_ptr<CWnd> control(param->CreateControl(CRect(0, 0, 100, 20), &owner, 3));
    auto* combo = dynamic_cast<CMidiParamCombo*>(control.get());
    ASSERT_NE(combo, nullptr);
    auto* pitch = static_cast<CMidiNumericParam*>(param.get());
    // Index 65 stands for pitch 62. The parameter is expected to hold the new value once Enter has
    // been handled.
    combo->SetCurSel(127 - 62);
    tagMSG enter{};
    enter.message = 0x100;
    enter.wParam = 13;
    EXPECT_TRUE(combo->PreTranslateMessage(&enter));
    EXPECT_EQ(pitch->GetValue(), 62);
    tagMSG escape = enter;
    escape.wParam = 27;
    EXPECT_TRUE(combo->PreTranslateMessage(&escape));
    // Enter changed the parameter but not the note, which still has pitch 60; Escape takes the
    // value from there and moves the selection back to index 67.
    EXPECT_EQ(pitch->GetValue(), 60);
    EXPECT_EQ(combo->GetCurSel(), 127 - 60);
    // Without a selection Enter takes nothing (and is still consumed).
    combo->SetCurSel(-1);
    EXPECT_TRUE(combo->PreTranslateMessage(&enter));
    EXPECT_EQ(pitch->GetValue(), 60);
    tagMSG other = enter;
    other.wParam = 'A';
    EXPECT_FALSE(combo->PreTranslateMessage(&other));
    control->DestroyWindow();
}

TEST_F(MidiParamControlsFixture, ChannelsAreColouredEntries) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    std::unique_ptr<CMidiParam> param(note->GetParam(CMidiTrackEvent::ParamChannel));
    std::unique_ptr<CWnd> control(param->CreateControl(CRect(0, 0, 100, 20), &owner, 3));
    auto* combo = dynamic_cast<CMidiColorParamCombo*>(control.get());
    ASSERT_NE(combo, nullptr);
    auto* widget = qobject_cast<QComboBox*>(combo->GetSafeHwnd());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(widget->count(), 0);
    for (int i = 0; i < widget->count(); ++i) {
        ASSERT_NE(combo->GetItem(i), nullptr);
        const QImage swatch = widget->itemIcon(i).pixmap(50, 50).toImage();
        const unsigned colour = combo->GetItem(i)->m_crColor;
        // m_crColor keeps red in its lowest byte and blue in its third, the reverse of Qt's pixel,
        // so the channels are taken apart and reordered: 0x0000FF is red and becomes qRgb(255, 0,
        // 0). The mask drops Qt's alpha byte.
        EXPECT_EQ(swatch.pixel(25, 25) & 0xFFFFFF,
                  (qRgb(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16 & 0xFF)) & 0xFFFFFF);
    }
    control->DestroyWindow();
}

TEST_F(MidiParamControlsFixture, ColourComboKeepsOneItemPerEntry) {
    CColorCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &owner, 5));
    EXPECT_EQ(combo.AddItem(0x0000FF, "red"), 0);
    EXPECT_EQ(combo.AddItem(0x00FF00, "green"), 1);
    EXPECT_EQ(combo.InsertItem(1, 0xFF0000, "blue"), 1);
    auto* widget = qobject_cast<QComboBox*>(combo.GetSafeHwnd());
    EXPECT_EQ(widget->itemText(1), "blue");
    EXPECT_EQ(widget->itemIcon(0).pixmap(50, 50).toImage().pixel(10, 10), qRgb(255, 0, 0));
    combo.RemoveItem(1);
    ASSERT_EQ(widget->count(), 2);
    // Inserting blue had pushed green to index 2, and removing blue brings it back to 1, so items
    // and widget entries still share their indices. Index 2 is now past the end and gives null.
    EXPECT_EQ(combo.GetItem(1)->m_strText, CString("green"));
    EXPECT_EQ(combo.GetItem(2), nullptr);
    combo.DestroyWindow();
}

} // namespace MidiParamControlsTest
} // namespace nv
