// The way an in-line editor's value reaches the list box: a drop-down list that takes a value posts it to the box
// that owns it, and the box applies it at once or, for a time or a duration (the row moves), ends the edit. The
// program itself opens no in-line edit, so the box here opens one the way the edit state holds it.
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiEventListBox.h"
#include "Source/MIDI/Views/MidiParamControls.h"
#include "Source/Mac/MacMFC/CView.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace midi_event_list_param_update_test {

using namespace nv;

// A box with an in-line edit open on a row: every parameter of the row's event with the editor it makes.
class CEditingBox : public CMidiEventListBox {
public:
    void OpenEdit(int row) {
        CMidiTrackEvent* event = GetRowEvent(row);
        ASSERT_NE(event, nullptr);
        m_pEditEvent = event;
        m_nEditRow = row;
        for (int i = 1; i < std::min(event->GetParamCount(), kColumns); ++i) {
            CMidiParam* param = event->GetParam(i);
            m_aEditParams[static_cast<size_t>(i)] = param;
            if (param)
                m_aEditControls[static_cast<size_t>(i)] = param->CreateControl(CRect(0, 0, 80, 20), this, 3 + i);
        }
    }
    bool Editing() const { return m_pEditEvent != nullptr; }
    CMidiParam* Param(int column) const { return m_aEditParams[static_cast<size_t>(column)]; }
    CWnd* Editor(int column) const { return m_aEditControls[static_cast<size_t>(column)]; }
};

// A view of the document that keeps the hints it gets.
class CHintView : public CView {
public:
    void OnUpdate(CView*, long long hint, CObject*) override { hints.push_back(hint); }
    std::vector<long long> hints;
};

struct ParamUpdateFixture : ::testing::Test {
    ParamUpdateFixture() {
        IMidiParamEditors::Install(&CMidiParamEditorFactory::Instance());
        doc.AddView(&seen);
        note = doc.Note(1, 0, 0, 120, 60);
        other = doc.Note(1, 0, 240, 60, 64);
        box.Attach(&list);
        box.SetTrack(doc.m_pPart->GetTrack(1));
        box.ResetList();
        box.OpenEdit(box.FindEventIndex(note, 0));
    }
    ~ParamUpdateFixture() override {
        box.EndEditInLine();
        box.Detach();
        doc.RemoveView(&seen);
        IMidiParamEditors::Install(nullptr);
    }

    // Posted tasks run as in the program.
    nvtest::CTaskFilterScope tasks;
    nvtest::CMidiViewDocument doc{2, 1};
    CHintView seen;
    CMidiNote* note = nullptr;
    CMidiNote* other = nullptr;
    QListWidget list;
    CEditingBox box;
};

TEST_F(ParamUpdateFixture, AListThatTakesAValuePostsItToTheBoxWhichAppliesItAndKeepsEditing) {
    auto* pitch = dynamic_cast<CMidiParamCombo*>(box.Editor(CMidiTrackEvent::ParamPitch));
    ASSERT_NE(pitch, nullptr);
    pitch->SetCurSel(127 - 62);
    pitch->OnCbnSelchange();
    EXPECT_EQ(note->GetPitch(), 60) << "the value travels through the event loop";
    QApplication::processEvents();
    EXPECT_EQ(note->GetPitch(), 62);
    EXPECT_TRUE(box.Editing()) << "the edit stays open on its row";
    EXPECT_EQ(std::count(seen.hints.begin(), seen.hints.end(), 0LL), 1) << "the views are told once";
}

TEST_F(ParamUpdateFixture, ATimeOrADurationEndsTheEditWithTheEditorsValueApplied) {
    const struct {
        int column;
        long time, duration;
    } cases[] = {
        {CMidiTrackEvent::ParamTime, 240, 120},
        // The note stays where the time moved it.
        {CMidiTrackEvent::ParamDuration, 240, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        box.EndEditInLine();
        box.OpenEdit(box.FindEventIndex(note, 0));
        ASSERT_NE(box.Editor(c.column), nullptr);
        // The other note's value for the column, as the user types it.
        box.Editor(c.column)->SetWindowText(other->GetParamString(c.column, MidiTimeDisplay).GetString());
        EXPECT_EQ(AfxCallWndProc(&box, &list, CMidiEventListBox::kMsgParamUpdate, 0,
                                 reinterpret_cast<LPARAM>(box.Param(c.column))),
                  1);
        EXPECT_FALSE(box.Editing());
        EXPECT_EQ(note->GetAbsDisplayTime(), c.time);
        EXPECT_EQ(note->GetTotalDuration(MidiTimeDisplay), c.duration);
    }
}

TEST_F(ParamUpdateFixture, AValueThatArrivesAfterItsEditEndedOrWithoutOneIsDropped) {
    auto* pitch = dynamic_cast<CMidiParamCombo*>(box.Editor(CMidiTrackEvent::ParamPitch));
    ASSERT_NE(pitch, nullptr);
    pitch->SetCurSel(127 - 62);
    pitch->OnCbnSelchange();
    // The edit ends, and its parameters go, before the posted value arrives.
    box.ApplyCancel();
    ASSERT_FALSE(box.Editing());
    const size_t hints = seen.hints.size();
    QApplication::processEvents();
    EXPECT_EQ(seen.hints.size(), hints);
    std::unique_ptr<CMidiParam> loose(note->GetParam(CMidiTrackEvent::ParamPitch));
    EXPECT_EQ(box.OnParamUpdate(0, reinterpret_cast<LPARAM>(loose.get())), 0);
    EXPECT_EQ(box.OnParamUpdate(0, 0), 0);
}

} // namespace midi_event_list_param_update_test
