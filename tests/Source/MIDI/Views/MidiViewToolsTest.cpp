// The graphic MIDI views under the palette's zoom tool (clicks, bands and right clicks zoom; nothing else starts),
// their double clicks opening the file settings and a bar's properties, the undo lists of the tool bar, and the
// overview's track properties, Paste Special and Velocity/Duration commands.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"
#include "tests/support/ModalAnswerer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace midi_view_tools_test {

using namespace nv;

// Two lines of 100 units, one per track; no events of its own.
class CLinesView : public CMidiViewBase {
public:
    int GetLineCount() override { return 2; }
    int GetNominalLineHeight() override { return 100; }
    int GetLineHeight(int) override { return 100; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) override {
        return system->GetMeasure(static_cast<unsigned>(line < 0 ? 1 : line));
    }
    // Counts the scrubs the view starts and reports success, so the zoom tests can show that none
    // was begun.
    bool BeginShuttle(long) override {
        ++shuttles;
        return true;
    }
    int shuttles = 0;
};

// Queues the answer to the next modal window: the steps run once it shows, then its button.
void AnswerNext(nvtest::ModalAnswerer& answerer, std::function<void(QWidget*)> steps,
                QDialogButtonBox::StandardButton button) {
    answerer.Handle([steps, button](QWidget* shown) {
        // Waits for the dialog's own event loop before acting. The button is clicked in every
        // case, so the steps must leave the dialog open and the button must be one its box has.
        QTimer::singleShot(0, shown, [shown, steps, button] {
            steps(shown);
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
    });
}

// The palettes are one object shared by the whole test program. The fixture therefore saves their
// mode and state stack, starts each test with the insert tool and shuttling on, and puts both back
// at the end.
struct ToolsFixture : ::testing::Test {
    ToolsFixture() : palettes(CEMFPalettes::GetInstance()) {
        m_nMode = palettes->GetMode();
        m_States = palettes->GetStates();
        // Gives the stack at least one entry for the tests. The copy in m_States was taken before,
        // so the added entry goes away with the restore.
        if (palettes->GetStates().IsEmpty())
            palettes->GetStates().PushState(EMF_LAST_STATE{});
        palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
        CMidiViewBase::SetShuttleOn(true);
    }
    ~ToolsFixture() override {
        // The full mask writes back every bit of the mode, not only the tool bits the tests
        // changed.
        palettes->Flags(~0ULL, m_nMode);
        palettes->GetStates() = m_States;
        CMidiViewBase::SetShuttleOn(true);
    }
    void ZoomTool(bool on) {
        // Off means the insert tool, the one the fixture starts with.
        palettes->Flags(CEMFPalettes::kToolMask, on ? CEMFPalettes::kZoom : CEMFPalettes::kInsert);
    }

    CEMFPalettes* palettes;
    unsigned long long m_nMode = 0;
    CEMFPalettes::States m_States;
    nvtest::CMidiViewDocument doc{4, 1};
};

// Keeps what the update handler last set. Both flags start false, so a handler that sets nothing
// is noticed.
struct CRadioCmdUI : CCmdUI {
    void Enable(bool on) override { enabled = on; }
    void SetRadio(bool on) override { radio = on; }
    bool enabled = false;
    bool radio = false;
};

TEST_F(ToolsFixture, TheZoomCommandTurnsTheToolOnAndGoesBackToTheToolBefore) {
    nvtest::MidiViewWindow<CLinesView> window(doc);
    auto& view = *window.view;
    CRadioCmdUI state;
    view.OnZoom();
    EXPECT_TRUE(CMidiViewBase::IsZoomToolOn());
    view.OnUpdateZoom(&state);
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.radio);
    // The second call must return to the insert tool, which was on before the first one.
    view.OnZoom();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    // The same object still has radio true from the first update, so false here means the handler
    // really cleared it.
    view.OnUpdateZoom(&state);
    EXPECT_FALSE(state.radio);

    // Remembered as the zoom tool itself: the arrow follows.
    ZoomTool(true);
    // Now the remembered tool is zoom as well. Going back to it would leave zoom on for good, so
    // the arrow is expected instead.
    palettes->StoreMode();
    view.OnZoom();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
}

// Where the click falls decides which axes zoom: both in the measure area, only the horizontal in
// the strip above it, only the vertical in the column beside it, neither in the corner. The points
// are built from the view's margins, so they hold if the margins change.
TEST_F(ToolsFixture, AZoomToolClickZoomsAboutThePointOnTheAxesWhereItFell) {
    nvtest::MidiViewWindow<CLinesView> window(doc);
    auto& view = *window.view;
    ZoomTool(true);
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    const struct {
        const char* where;
        CPoint point;
        double x, y; // factors of a left click; a right click divides
    } cases[] = {{"measure area", CPoint(lm + 100, tm + 30), 1.5, 1.5},
                 {"header strip", CPoint(lm + 100, tm - 5), 1.5, 1},
                 {"header column", CPoint(lm - 10, tm + 30), 1, 1.5},
                 {"corner", CPoint(lm - 10, tm - 5), 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Set anew before each click so that the factors do not pile up. From 0.5 a left click
        // gives 0.75 and a right click 0.5 / 1.5, about 0.33.
        view.Zoom(0.5, 0.5);
        view.OnLButtonDown(0, c.point);
        view.OnLButtonUp(0, c.point);
        EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.5 * c.x);
        EXPECT_DOUBLE_EQ(view.GetYZoom(), 0.5 * c.y);
        view.Zoom(0.5, 0.5);
        view.OnRButtonUp(0, c.point);
        EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.5 / c.x);
        EXPECT_DOUBLE_EQ(view.GetYZoom(), 0.5 / c.y);
    }
    EXPECT_EQ(view.shuttles, 0) << "the zoom tool scrubs nothing";
    // The mark stays at -1, its value before any click has set it.
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), -1) << "nor moves the edit mark";

    // Without the tool a right click zooms nothing.
    ZoomTool(false);
    view.Zoom(0.5, 0.5);
    view.OnRButtonUp(0, CPoint(lm + 100, tm + 30));
    EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.5);
}

TEST_F(ToolsFixture, AZoomToolBandZoomsToItUnlessItIsFivePixelsOrLessAcross) {
    nvtest::MidiViewWindow<CLinesView> window(doc);
    auto& view = *window.view;
    ZoomTool(true);
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    // Drags a band from one point to the other, starting at zoom 0.5 each time. The drag must
    // begin with the button press and be over at its release.
    const auto band = [&view](CPoint from, CPoint to) {
        view.Zoom(0.5, 0.5);
        view.OnLButtonDown(0, from);
        EXPECT_TRUE(view.IsDragging());
        view.OnMouseMove(0, to);
        view.OnLButtonUp(0, to);
        EXPECT_FALSE(view.IsDragging());
    };
    // 200 by 50 pixels at 0.5 are 400 ticks by 100 units; the measure area is 750 by 480 pixels.
    band(CPoint(lm + 100, tm + 10), CPoint(lm + 300, tm + 60));
    // The band fills the measure area: 750 pixels for 400 ticks are 1.875, and 480 pixels for 100
    // units are 4.8.
    EXPECT_DOUBLE_EQ(view.GetXZoom(), 750.0 / 400);
    EXPECT_DOUBLE_EQ(view.GetYZoom(), 480.0 / 100);
    // One side of five pixels is enough to make the band a click, however long the other is.
    const struct { int width, height; } clicks[] = {{200, 5}, {5, 200}, {3, 3}};
    for (const auto& c : clicks) {
        band(CPoint(lm + 100, tm + 10), CPoint(lm + 100 + c.width, tm + 10 + c.height));
        // A click multiplies 0.5 by 1.5. A band of 200 pixels taken as such would give 1.875
        // instead.
        EXPECT_DOUBLE_EQ(view.GetXZoom(), 0.75) << c.width << " x " << c.height;
    }
    EXPECT_EQ(view.shuttles, 0);
}

TEST_F(ToolsFixture, DoubleClicksOpenTheFileSettingsAndTheBarsProperties) {
    nvtest::MidiViewWindow<CLinesView> window(doc);
    auto& view = *window.view;
    view.Zoom(0.5, 0.5);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    nvtest::ModalAnswerer answerer;
    std::vector<std::string> shown;
    const auto record = [&shown](QWidget* dialog) { shown.push_back(dialog->objectName().toStdString()); };

    // The corner: file settings, cancelled.
    AnswerNext(answerer, record, QDialogButtonBox::Cancel);
    view.OnLButtonDblClk(0, CPoint(lm - 10, tm - 5));
    // The second bar's number (a bar is 240 pixels): its properties, 3/4 after OK.
    AnswerNext(
        answerer,
        [&record](QWidget* dialog) {
            record(dialog);
            // Index 2 is 3 in the numerator list and 4 in the denominator list.
            dialog->findChild<QComboBox*>("comboBoxTimeSignNum")->setCurrentIndex(2);
            dialog->findChild<QComboBox*>("comboBoxTimeSignDen")->setCurrentIndex(2);
        },
        QDialogButtonBox::Ok);
    // A bar of 480 ticks is 240 pixels wide at zoom 0.5, so pixel 250 lies 10 pixels into the
    // second bar.
    view.OnLButtonDblClk(0, CPoint(lm + 250, tm - 5));
    EXPECT_EQ(shown, (std::vector<std::string>{"CMidiFileDialog", "CMidiSystemDialog"}));
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    CMidiSystem* second = doc.m_pPart->GetSystem(1);
    EXPECT_EQ(second->GetSignature().m_nNumerator, 3);
    EXPECT_EQ(second->GetSignature().m_nDenominator, 4);
    // The new signature belongs to the second bar alone; the bar before it stays in 4/4.
    EXPECT_EQ(doc.m_pPart->GetFirstSystem()->GetSignature().m_nNumerator, 4);
    // The cancelled file settings left no step, so the only one comes from the bar's properties.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), 44069u);

    // With the zoom tool, or in the measure area, a double click opens nothing.
    ZoomTool(true);
    view.OnLButtonDblClk(0, CPoint(lm - 10, tm - 5));
    ZoomTool(false);
    view.OnLButtonDblClk(0, CPoint(lm + 100, tm + 30));
    // Still the two dialogs from above: neither of the last double clicks opened one.
    EXPECT_EQ(answerer.Seen().size(), 2u);
}

struct CDropDownHost : IMidiViewHost {
    CMidiClipboard* GetMidiClipboard() override { return nullptr; }
    void SetViewTitle(CView*, const CString&) override {}
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    // Records the list asked for together with the view, in call order, and opens nothing.
    void ToolbarDropDown(unsigned id, CView* view) override { asked.emplace_back(id, view); }
    std::vector<std::pair<unsigned, CView*>> asked;
};

TEST_F(ToolsFixture, TheUndoListsOfTheToolBarOpenForTheView) {
    nvtest::MidiViewWindow<CLinesView> window(doc);
    CDropDownHost host;
    // The host is a local object, so the old one has to be installed again before this test ends.
    IMidiViewHost* old = IMidiViewHost::Get();
    IMidiViewHost::Install(&host);
    window.view->OnEditUndoNarrow();
    window.view->OnEditRedoNarrow();
    IMidiViewHost::Install(old);
    // The undo list is asked for first and the redo list second, both for the view that got the
    // command.
    const std::vector<std::pair<unsigned, CView*>> expected = {{57643, window.view}, {57644, window.view}};
    EXPECT_EQ(host.asked, expected);
}

TEST_F(ToolsFixture, TheOverviewOpensTrackPropertiesOnATrackNameButNotWithTheZoomTool) {
    // A document of its own, because the fixture's has only one track and the test needs a second
    // name to click.
    nvtest::CMidiViewDocument overview(2, 2);
    overview.m_pPart->GetTrack(2)->SetName("Bass");
    nvtest::MidiViewWindow<CMidiOverView> window(overview);
    auto& view = *window.view;
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const int tm = view.GetTopMargin();
    // The second shown line (track 2) lies 256 units below the first at the overview's zoom.
    const CPoint bass(10, tm + static_cast<int>(256 * view.GetYZoom()) + 10);
    // Makes sure the point really lies on track 2 before any click relies on it.
    ASSERT_EQ(view.GetLineFromScreenPoint(bass.y), 2);
    nvtest::ModalAnswerer answerer;
    std::string name;
    AnswerNext(
        answerer,
        [&name](QWidget* dialog) { name = dialog->findChild<QLineEdit*>("lineEditName")->text().toStdString(); },
        QDialogButtonBox::Cancel);
    view.OnRButtonUp(0, bass);
    EXPECT_EQ(name, "Bass");

    // With the zoom tool the name is no button: the right click zooms out, a left click selects nothing.
    ZoomTool(true);
    const double before = view.GetYZoom();
    view.OnRButtonUp(0, bass);
    // The right click acts as the zoom tool's and divides by 1.5, though it falls on the name that
    // opened the dialog before.
    EXPECT_DOUBLE_EQ(view.GetYZoom(), before / 1.5);
    view.OnLButtonUp(0, bass);
    EXPECT_FALSE(overview.m_pPart->GetTrack(2)->IsSelected());
    // Only the first right click opened a dialog.
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

TEST_F(ToolsFixture, TheOverviewsPasteSpecialWaitsForDisplayTimeAndVelocityOpensItsDialog) {
    nvtest::CMidiViewDocument overview(2, 2);
    nvtest::MidiViewWindow<CMidiOverView> window(overview);
    auto& view = *window.view;
    nvtest::ModalAnswerer answerer;
    // Paste Special does nothing in real time. No answer is queued yet, and the list of dialogs
    // seen has to stay empty.
    view.SetTimeType(MidiTimeReal);
    view.OnEditPastespecial();
    EXPECT_TRUE(answerer.Seen().empty()) << "nothing in real time";
    std::vector<std::string> shown;
    AnswerNext(
        answerer, [&shown](QWidget* dialog) { shown.push_back(dialog->objectName().toStdString()); },
        QDialogButtonBox::Cancel);
    view.OnEditVelocityDuration();
    EXPECT_EQ(shown, std::vector<std::string>{"CMidiVelocityDurationDialog"});
    // Neither the refused paste nor the cancelled dialog may leave an undo step.
    EXPECT_EQ(overview.m_Undo.GetUndoStackLength(), 0);
}

} // namespace midi_view_tools_test
