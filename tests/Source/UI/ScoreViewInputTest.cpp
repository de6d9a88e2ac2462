// The score view's keyboard and the note preview, driven by real Qt events in a test window with both panes:
// Escape returns to the properties arrow, Control with the vertical arrows moves the selected notes (one undo
// step) while the plain arrows scroll, Delete takes the selection away, and the grey preview note follows the
// pointer in note-entry mode.
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ShadowNote.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/MenuTables.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/AtomHarness.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace score_view_input_test {

using namespace nv;
using namespace nvtest;

// A note-value tool of the palette, checked and enabled.
constexpr unsigned kQuarterNoteTool = 16402;
constexpr unsigned char kCheckedAndEnabled = 0x60;

// Control as the key-state query reads it (an offscreen session has no keyboard of its own).
class CModifiers {
public:
    explicit CModifiers(Qt::KeyboardModifiers held) {
        SetKeyboardModifiersQuery([held] { return held; });
    }
    ~CModifiers() { SetKeyboardModifiersQuery(nullptr); }
    CModifiers(const CModifiers&) = delete;
    CModifiers& operator=(const CModifiers&) = delete;
};

QWidget* KeyTarget(ScoreViewWindow& w) {
    return static_cast<QWidget*>(w.Score()->GetScrollArea());
}

// The viewport point of an editing point of the score pane.
QPoint ClientOf(ScoreViewWindow& w, CPoint editing) {
    const CPoint scroll = w.Score()->GetScrollPosition();
    return QPoint(editing.x + w.Score()->GetLeftMargin() - scroll.x, editing.y + w.Score()->GetTopMargin() - scroll.y);
}

// An editing point over the top row of the current line, dx pixels into the row, at the pitch given.
CPoint PointAtPitch(ScoreViewWindow& w, int dx, int pitch) {
    CScoreContext* context = w.Context();
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    CScoreDC& dc = context->GetDC();
    dc.SetCurrentStaff(row);
    return CPoint(static_cast<int>(row->GetRect().left * context->GetZoom() / 100) + dx,
                  dc.GetScaledPosForPitch(pitch));
}

void MovePointer(ScoreViewWindow& w, CPoint editing) {
    QMouseEvent move(QEvent::MouseMove, QPointF(ClientOf(w, editing)), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Viewport(), &move);
}

// The first stem with notes on the top row of the current line.
CStemChunk* FirstStem(ScoreViewWindow& w) {
    CScoreContext* context = w.Context();
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    for (int index : row->GetSymbolRects()) {
        CStaffRect* rect = row->GetRectPool()->GetAt(index);
        auto* stem = rect ? dynamic_cast<CStemChunk*>(rect->GetChunk()) : nullptr;
        if (stem && stem->GetFirstNote())
            return stem;
    }
    return nullptr;
}

int FirstPitch(CStemChunk* stem) {
    auto* note = dynamic_cast<CNoteChunk*>(stem->GetFirstNote());
    return note ? note->GetPitch() : -1;
}

TEST(ScoreViewInputTest, EscapeReturnsToThePropertiesArrowAndUnchecksThePalette) {
    ScoreViewWindow w(2, 20);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert | CEMFPalettes::kHiddenSymbols);
    palettes->SetCmdState(kQuarterNoteTool, 0xE0);
    QTest::keyClick(KeyTarget(w), Qt::Key_Escape);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
    // Options outside the tools stay as they were.
    EXPECT_NE(palettes->GetMode() & CEMFPalettes::kHiddenSymbols, 0u);
    EXPECT_EQ(palettes->GetCmdState(kQuarterNoteTool) & 0x20, 0);
}

TEST(ScoreViewInputTest, ControlArrowsMoveTheSelectedNotesAndPlainArrowsScroll) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers held;
        int steps;       // pitch change of the selected notes
        int scrollLines; // vertical scroll, in lines
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::ControlModifier, 1, 0},
        {Qt::Key_Down, Qt::ControlModifier, -1, 0},
        {Qt::Key_Down, Qt::NoModifier, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ScoreViewWindow w(2, 40);
        CStemChunk* stem = FirstStem(w);
        ASSERT_NE(stem, nullptr);
        stem->Select();
        // The built score leaves the notes' derived music pitches uncomputed; one edit and its undo compute them
        // as a loaded score has them.
        if (c.steps != 0) {
            CModifiers modifiers(c.held);
            QTest::keyClick(KeyTarget(w), c.key, c.held);
            w.doc.m_undo.Undo();
            stem = FirstStem(w);
            ASSERT_NE(stem, nullptr);
        }
        const int pitch = FirstPitch(stem);
        const Bytes saved = SaveScoreBytes(w.doc.m_score);
        const int steps = w.doc.m_undo.GetUndoStackLength();
        const CPoint before = w.Score()->GetScrollPosition();
        {
            CModifiers modifiers(c.held);
            QTest::keyClick(KeyTarget(w), c.key, c.held);
        }
        EXPECT_NEAR(w.Score()->GetScrollPosition().y - before.y, c.scrollLines * w.Score()->GetLineSize().cy,
                    w.Score()->GetDivisor(1));
        EXPECT_EQ(w.Images()->GetScrollPosition().y, w.Score()->GetScrollPosition().y);
        if (c.steps == 0) {
            EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), steps);
            continue;
        }
        // The stem is found again: the part was laid out anew.
        stem = FirstStem(w);
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(FirstPitch(stem), pitch + c.steps);
        EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(w.Context()->GetSeenLayoutCounter(), static_cast<unsigned>(w.doc.m_score.GetLayoutCounter()));
        w.doc.m_undo.Undo();
        EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
    }
}

TEST(ScoreViewInputTest, TheDeleteKeyTakesTheSelectionAwayAsOneUndoStep) {
    ScoreViewWindow w(2, 40);
    CStemChunk* stem = FirstStem(w);
    ASSERT_NE(stem, nullptr);
    const unsigned id = stem->GetID();
    stem->Select();
    const Bytes saved = SaveScoreBytes(w.doc.m_score);
    const int steps = w.doc.m_undo.GetUndoStackLength();
    QTest::keyClick(KeyTarget(w), Qt::Key_Delete);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), steps + 1);
    stem = FirstStem(w);
    EXPECT_TRUE(stem == nullptr || stem->GetID() != id);
    w.doc.m_undo.Undo();
    EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
    // With nothing selected the key changes nothing.
    QTest::keyClick(KeyTarget(w), Qt::Key_Delete);
    EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
}

TEST(ScoreViewInputTest, ThePreviewNoteFollowsThePointerWhereANoteCanStand) {
    struct Case {
        const char* what;
        unsigned long long tool;
        unsigned char state;
        int pitch;  // under the pointer
        bool shown; // painted by the next repaint
    };
    // Staff steps on the top row: 0x88000 the bottom line, 0x88008 the top line.
    const Case cases[] = {
        {"middle line", CEMFPalettes::kInsert, kCheckedAndEnabled, 0x88004, true},
        {"eleven steps above", CEMFPalettes::kInsert, kCheckedAndEnabled, 0x88008 + 11, true},
        {"twelve steps above", CEMFPalettes::kInsert, kCheckedAndEnabled, 0x88008 + 12, false},
        {"no note tool", CEMFPalettes::kInsert, 0, 0x88004, false},
        {"another tool", CEMFPalettes::kSelect, kCheckedAndEnabled, 0x88004, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreViewWindow w(2, 20);
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, c.tool);
        CEMFPalettes::GetInstance()->SetCmdState(kQuarterNoteTool, c.state);
        // Away from the symbols of the bar, so that no highlighted symbol draws the preview to itself.
        MovePointer(w, PointAtPitch(w, 6, c.pitch));
        CShadowNote& note = w.Context()->GetShadowNote();
        const int painted = note.GetPaintCount();
        w.Viewport()->repaint();
        EXPECT_EQ(note.GetPaintCount() > painted, c.shown);
        if (c.shown) {
            EXPECT_EQ(note.GetPitch(), c.pitch);
        }
    }
}

TEST(ScoreViewInputTest, ThePreviewNoteGoesWhenThePointerLeaves) {
    ScoreViewWindow w(2, 20);
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    CEMFPalettes::GetInstance()->SetCmdState(kQuarterNoteTool, kCheckedAndEnabled);
    MovePointer(w, PointAtPitch(w, 6, 0x88004));
    EXPECT_TRUE(w.Context()->GetShadowNote().IsVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.Viewport(), &leave);
    EXPECT_FALSE(w.Context()->GetShadowNote().IsVisible());
}

TEST(ScoreViewInputTest, ARightPressOpensTheScoreMenuForTheArrowAndForInsertWithoutACommand) {
    struct Case {
        const char* what;
        unsigned long long tool;
        unsigned activeCommand; // 0: none
        bool menu;
    };
    const Case cases[] = {
        {"arrow", CEMFPalettes::kArrow, 0, true},
        {"insert without a command", CEMFPalettes::kInsert, 0, true},
        {"insert with a note tool", CEMFPalettes::kInsert, kQuarterNoteTool, false},
        {"select", CEMFPalettes::kSelect, 0, false},
    };
    InstallMenuTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreViewWindow w(2, 20);
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, c.tool);
        if (c.activeCommand)
            CEMFPalettes::GetInstance()->SetCmdState(c.activeCommand, 0xE0);
        QStringList texts;
        QObject guard;
        // The menu runs its own loop: the timer reads and closes it from inside.
        QTimer::singleShot(0, &guard, [&texts] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            for (QAction* action : popup->actions()) {
                auto* title = qobject_cast<QWidgetAction*>(action);
                auto* label = title ? qobject_cast<QLabel*>(title->defaultWidget()) : nullptr;
                texts << (label ? label->text() : action->text());
            }
            popup->close();
        });
        QTest::mousePress(w.Viewport(), Qt::RightButton, Qt::NoModifier, ClientOf(w, PointAtPitch(w, 6, 0x88004)));
        QApplication::processEvents();
        EXPECT_EQ(!texts.isEmpty(), c.menu);
        if (c.menu) {
            EXPECT_EQ(texts.value(0), QString("Score Properties"));
            EXPECT_TRUE(texts.contains("Go To..."));
            // No gesture: the mouse is not captured and the context saw no click.
            EXPECT_EQ(CWnd::GetCapture(), nullptr);
            EXPECT_EQ(w.Score()->GetStatusText(3), CString());
        }
        QTest::mouseRelease(w.Viewport(), Qt::RightButton, Qt::NoModifier, ClientOf(w, PointAtPitch(w, 6, 0x88004)));
    }
}

} // namespace score_view_input_test
