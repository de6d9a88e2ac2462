// Under Xvfb with NV_SCREENSHOT_DIR naming a folder: the score window in nudge mode shows the drag handles of the
// row under the pointer. A note's handle, the handle of a note of a selection and a chord symbol's handle are then
// dragged the way the view hands a drag to a handle (CEditShapePoint::MovePointTo inside one step "Edit shape and
// position"), and the window is saved before and after each drag. Skipped without the variable.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Part.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ScoreBuilder.h"

#include <QDir>
#include <QFontDatabase>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

namespace edit_handles_screenshot_test {
namespace {

using namespace nv;
using namespace nvtest;

// What a new installation paints with: display unit and calibration, no margins, black symbols on white paper.
class CHandlePaintSettings : public IPropertiesOwner {
public:
    CHandlePaintSettings() {
        InitializeProperties(false);
        CreateItem_int(48, false, 0);
        CreateItem_double(49, false, 4.3);
        CreateItem_bool(66, false, false);
        CreateItem_bool(1539, false, false);
        const std::pair<unsigned, unsigned> colours[] = {
            {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
            {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
            {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
            {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
        };
        for (const auto& [id, colour] : colours)
            CreateItem_dword(id, false, colour);
        // The voice colouring is a hidden setting.
        InitializeHiddenProperties(false);
        CreateItem_dword(160, false, 1);
        CGProperties::getInstance() = this;
    }
    ~CHandlePaintSettings() override { CGProperties::getInstance() = nullptr; }
};

// The handle of the active row that the test looks for.
CEditShapePoint* FindHandle(ScoreViewWindow& w, CENFStaff* row, const std::function<bool(CEditShapePoint*)>& wanted) {
    CRectManager<CEditShapePoint>& pool = w.doc.m_score.GetEditShapePointPool();
    for (int index : row->GetEditPoints())
        if (CEditShapePoint* handle = pool.GetAt(index); handle && handle->IsInUse() && wanted(handle))
            return handle;
    return nullptr;
}

CNoteChunk* NoteOf(CEditShapePoint* handle) {
    return handle ? dynamic_cast<CNoteChunk*>(handle->GetSymbol()) : nullptr;
}

// The pointer over the top row of the first line, as a user moves it there; the row becomes the active one and
// shows its handles.
void PointAtFirstRow(ScoreViewWindow& w) {
    CScoreContext* context = w.Context();
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    CScoreDC& dc = context->GetDC();
    dc.SetCurrentStaff(row);
    const int y = dc.GetScaledPosForPitch(0x88004);
    const int x = static_cast<int>(row->GetRect().left * context->GetZoom() / 100) + 40;
    const CPoint scroll = w.Score()->GetScrollPosition();
    QTest::mouseMove(w.Viewport(),
                     QPoint(x + w.Score()->GetLeftMargin() - scroll.x, y + w.Score()->GetTopMargin() - scroll.y));
    QApplication::processEvents();
}

void Repaint(ScoreViewWindow& w) {
    w.Viewport()->update();
    QTest::qWait(150);
}

void Save(ScoreViewWindow& w, const QString& folder, const char* name) {
    EXPECT_TRUE(w.frame.m_pSubWindow->grab().save(QDir(folder).filePath(QString::fromUtf8(name))));
}

// The drag of one handle to (x, y), as one step.
void Drag(ScoreViewWindow& w, CENFStaff* row, CEditShapePoint* handle, int dx, int dy) {
    CScoreOperator* op = &w.doc.m_operator;
    op->BeginOperation(IDS_EDIT_SHAPE_AND_POSITION);
    handle->MovePointTo(row->GetRect().left + handle->GetX() + dx, handle->GetY() + dy, op);
    op->FinishOperation();
    w.doc.m_score.GetPart(0)->RearrangePages();
}

TEST(EditHandlesScreenshotTest, NotesAndAChordSymbolDraggedByTheirHandles) {
    const char* folder = std::getenv("NV_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "NV_SCREENSHOT_DIR not set";
    const QString out = QString::fromUtf8(folder);
    ASSERT_TRUE(QDir().mkpath(out));
    EnsureApplication();
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    CHandlePaintSettings settings;
    ScoreViewWindow w(2, 6, nullptr, QSize(1300, 800));

    // A G major chord over the first bar. The document's visible settings anew: the test double's, and those the
    // chord symbols read.
    w.doc.InitializeProperties(false);
    w.doc.CreateItem_int(8242, false, 1);
    w.doc.CreateItem_bool(8252, false, true);
    w.doc.CreateItem_int(8254, false, 0);
    w.doc.CreateItem_bool(8225, false, true);
    w.doc.CreateItem_int(8247, false, 0);
    w.doc.CreateItem_dword(CGuitarChordChunk::kColourSetting, false, 0x000000);
    w.doc.CreateItem_int(CGuitarChordChunk::kDisplayModeSetting, false, 0);
    w.doc.CreateItem_bool(CGuitarChordChunk::kLongNamesSetting, false, false);
    w.doc.CreateItem_string(CGuitarChordChunk::kFaceSetting, false, CString("Liberation Serif"), false);
    w.doc.CreateItem_bool(CGuitarChordChunk::kItalicSetting, false, false);
    w.doc.CreateItem_bool(CGuitarChordChunk::kBoldSetting, false, true);
    w.doc.CreateItem_int(CGuitarChordChunk::kFontSizeSetting, false, 100);
    w.doc.CreateItem_int(CGuitarChordChunk::kScaleSetting, false, 100);
    CSystemManager* manager = w.doc.m_score.GetPart(0)->GetSystemManager();
    CMeasure* first = manager->GetSystemRef(0)->GetMeasureRef(0);
    CGuitarChordChunk* chord = COpGuitarChordChunkIns::DoIt(first, w.doc.m_IDGen.GetNewID(), 6000);
    ASSERT_NE(chord, nullptr);
    CGuitarChunkData g;
    g.root = 5;
    g.diagramSize = 0x65;
    g.firstFret = 1;
    // Fretted strings with their dots.
    const uint16_t frets[6] = {0x13, 0x12, 0, 0, 0, 0x13};
    std::memcpy(g.shapes, frets, sizeof frets);
    chord->SetDataDirect(g, 0);
    chord->SetBasePitchExDirect(0x08801400);
    w.doc.m_score.GetPart(0)->RearrangePages();

    // Twice the size, so that the handles can be told apart; nudge mode through its command, the pointer over
    // the top row.
    w.Score()->Zoom(2.0, nullptr, nullptr);
    w.Score()->OnEmfEditShape();
    ASSERT_TRUE(w.Context()->IsInNudgeMode());
    w.frame.m_pSubWindow->setWindowTitle(QStringLiteral("Score view - nudge mode"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.frame.m_pSubWindow.get()));
    PointAtFirstRow(w);
    Repaint(w);
    Save(w, out, "handles-1-nudge-mode.png");
    CENFStaff* row = w.Context()->GetActiveStaff();
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->GetEditPoints().empty()) << "the active row shows its handles";

    // A note's handle (move type 1, kind 6) dragged two steps up: the note's pitch is the new y >> 8.
    CEditShapePoint* noteHandle =
        FindHandle(w, row, [](CEditShapePoint* h) { return h->GetMoveType() == 1 && h->GetPointNumber() == 6; });
    ASSERT_NE(noteHandle, nullptr);
    CNoteChunk* note = NoteOf(noteHandle);
    ASSERT_NE(note, nullptr);
    const int pitch = note->GetPitch();
    EXPECT_EQ(noteHandle->GetY(), pitch * 256);
    const int undoBefore = w.doc.m_undo.GetUndoStackLength();
    Drag(w, row, noteHandle, 0, 2 * 256);
    EXPECT_EQ(note->GetPitch(), pitch + 2);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), undoBefore + 1);
    PointAtFirstRow(w);
    Repaint(w);
    Save(w, out, "handles-2-note-dragged.png");

    // Two selected chords of the row: dragging one note's handle three steps down takes the other along, once.
    row = w.Context()->GetActiveStaff();
    std::vector<CNoteChunk*> heads;
    for (int index : row->GetEditPoints()) {
        CEditShapePoint* h = w.doc.m_score.GetEditShapePointPool().GetAt(index);
        CNoteChunk* n = h && h->IsInUse() && h->GetMoveType() == 1 ? NoteOf(h) : nullptr;
        if (n && n->GetStem() && (heads.empty() || n->GetStem() != heads.back()->GetStem()))
            heads.push_back(n);
    }
    ASSERT_GE(heads.size(), 4u);
    CNoteChunk* a = heads[2];
    CNoteChunk* b = heads[3];
    a->GetStem()->Select();
    b->GetStem()->Select();
    const int pitchA = a->GetPitch();
    const int pitchB = b->GetPitch();
    CEditShapePoint* handleA = FindHandle(w, row, [&](CEditShapePoint* h) { return h->GetSymbol() == a; });
    ASSERT_NE(handleA, nullptr);
    Drag(w, row, handleA, 0, -3 * 256);
    EXPECT_EQ(a->GetPitch(), pitchA - 3);
    EXPECT_EQ(b->GetPitch(), pitchB - 3) << "the other selected note follows, by the same steps";
    PointAtFirstRow(w);
    Repaint(w);
    Save(w, out, "handles-3-selection-dragged.png");
    a->GetStem()->Unselect();
    b->GetStem()->Unselect();

    // The chord symbol's handle (move type 3, kind 7) is as wide as its diagram: trunc(100 / 100 x 6 x 14.4).
    row = w.Context()->GetActiveStaff();
    CEditShapePoint* chordHandle = FindHandle(w, row, [&](CEditShapePoint* h) { return h->GetSymbol() == chord; });
    ASSERT_NE(chordHandle, nullptr);
    EXPECT_EQ(chordHandle->GetMoveType(), 3);
    EXPECT_EQ(chordHandle->GetPointNumber(), 7);
    EXPECT_EQ(chordHandle->GetWidth(), 86);
    const int chordPos = chord->GetLogicalPos();
    const int chordHeight = chord->GetBasePitchEx();
    Drag(w, row, chordHandle, 900, 3 * 256);
    EXPECT_GT(chord->GetLogicalPos(), chordPos);
    EXPECT_EQ(chord->GetBasePitchEx(), chordHeight + 3 * 256);
    PointAtFirstRow(w);
    Repaint(w);
    Save(w, out, "handles-4-chord-dragged.png");
}

} // namespace
} // namespace edit_handles_screenshot_test
