// Copy and paste of bars as a user does it in the running program: bars selected in the score pane, the Copy and
// Paste commands from the menu, the paste dialog's choices, one undo step, the score saved, reopened and saved
// again to the same bytes; and the clipboard's scratch document dropped when every document is asked to save.
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Clipboard.h"
#include "Source/UI/Dialogs/DialogPaste.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace score_clipboard_commands_test {

using namespace nv;

// The program started with one score of two rows and six bars of music opened in a score frame.
struct CStartedWithMusic : nvtest::CStartedApp<> {
    CStartedWithMusic() : path(dir.filePath("Etude.enf")) {
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 6));
        doc = Open(path);
        CEMFFrame* frame = doc ? nvtest::ScoreFrameOf(doc) : nullptr;
        pane = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
    }
    CSystemManager* Manager() const { return doc->GetScore()->GetPart(0)->GetSystemManager(); }
    CMeasure* M(int bar, int row) const {
        return Manager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    // A drag over the bars first to last leaves them selected, and nothing else.
    void SelectBars(int first, int last) const {
        for (int bar = 0; bar < Manager()->GetNumOfSystems(); ++bar)
            for (int row = 0; row < Manager()->GetNumOfStaffs(); ++row)
                M(bar, row)->ClearSelection();
        pane->GetContext()->SelectAllMeasuresInCurrPart(first, last, -1);
    }
    // The command as a menu choice triggers it.
    static void Run(unsigned id) {
        NVQtActionManager* actions = NVQtActionManager::Get();
        NVQtAction* action = actions->GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        actions->UpdateCommandUI();
        action->trigger();
        actions->UpdateCommandUI();
    }

    QTemporaryDir dir;
    const QString path;
    CNotavia4Doc* doc = nullptr;
    CNotavia4View* pane = nullptr;
};

std::vector<int> EventPositions(const CMeasure* measure) {
    std::vector<int> positions;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk && chunk->GetTag() == CVerticalEventChunk::kTag)
            positions.push_back(chunk->GetLogicalPos());
    return positions;
}

// The part's records with ids given afresh in the order of its objects: two parts that differ only in their ids
// write the same bytes.
nvtest::Bytes PartBytesIdsAside(CPart& part) {
    nvtest::CAtomTestDocument fresh;
    std::unique_ptr<CPart> clone(part.Clone(&fresh.m_score));
    EXPECT_NE(clone, nullptr);
    if (!clone)
        return {};
    CENFSaver saver{CString()};
    EXPECT_TRUE(clone->Save(saver, false));
    return nvtest::SavedBytes(saver);
}

TEST(ScoreClipboardCommandsDeathTest, BarTwoCopiedAndInsertedAtBarFiveIsOneStepThatSavesAndReopens) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithMusic s;
        ASSERT_TRUE(s.started);
        ASSERT_NE(s.doc, nullptr);
        ASSERT_NE(s.pane, nullptr);
        CClipboard* clipboard = s.app.GetClipboard();
        ASSERT_NE(clipboard, nullptr);
        EXPECT_TRUE(clipboard->IsEmpty());

        s.SelectBars(1, 1);
        s.Run(CNotavia4View::kEditCopyCommand);
        ASSERT_FALSE(clipboard->IsEmpty());
        EXPECT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 0) << "copying changes nothing";

        // The user chooses to insert the bars in the paste dialog.
        CDialogPaste dialog(nullptr);
        dialog.m_pClipboard = clipboard;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            shown->findChild<QRadioButton*>("radioButtonInsert")->click();
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_EQ(dialog.DoModal(), 1);

        const QByteArray before = nvtest::SavedScoreBytes(*s.doc->GetScore());
        const std::vector<int> copied = EventPositions(s.M(1, 0));
        s.SelectBars(4, 4);
        s.Run(CNotavia4View::kEditPasteCommand);
        CUndoManager& undo = s.doc->GetUndoManager();
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), CClipboard::kPasteName);
        EXPECT_EQ(s.Manager()->GetNumOfSystems(), 7);
        EXPECT_EQ(EventPositions(s.M(4, 0)), copied);
        const QByteArray after = nvtest::SavedScoreBytes(*s.doc->GetScore());
        EXPECT_NE(after, before);

        s.Run(CNotavia4View::kUndoCommand);
        EXPECT_EQ(nvtest::SavedScoreBytes(*s.doc->GetScore()), before);
        s.Run(CNotavia4View::kRedoCommand);
        EXPECT_EQ(nvtest::SavedScoreBytes(*s.doc->GetScore()), after);

        const nvtest::Bytes pastedIdsAside = PartBytesIdsAside(*s.doc->GetScore()->GetPart(0));
        ASSERT_TRUE(s.doc->DoSave(s.path.toUtf8().constData()));
        EXPECT_EQ(nvtest::ReadAll(s.path), after);
        s.doc->OnCloseDocument();
        CNotavia4Doc* reopened = s.Open(s.path);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfSystems(), 7);
        // Reading a file gives its objects ids in the order of its records, so the first save after a paste (whose
        // new objects took the next free ids) differs from the reopened score in ids alone; from then on every
        // save writes the same bytes.
        EXPECT_EQ(PartBytesIdsAside(*reopened->GetScore()->GetPart(0)), pastedIdsAside);
        const QString again = s.dir.filePath("Again.enf");
        ASSERT_TRUE(reopened->DoSave(again.toUtf8().constData(), false));
        reopened->OnCloseDocument();
        CNotavia4Doc* third = s.Open(again);
        ASSERT_NE(third, nullptr);
        const QString last = s.dir.filePath("Last.enf");
        ASSERT_TRUE(third->DoSave(last.toUtf8().constData(), false));
        EXPECT_EQ(nvtest::ReadAll(last), nvtest::ReadAll(again));

        // Shut-down asks every document to save; the clipboard's own document goes then.
        ASSERT_NE(clipboard->GetScratchDocument(), nullptr);
        EXPECT_TRUE(s.app.SaveAllModified());
        EXPECT_TRUE(clipboard->IsEmpty());
        EXPECT_EQ(clipboard->GetScratchDocument(), nullptr);
    });
}

TEST(ScoreClipboardCommandsDeathTest, PasteReplaceAndCutFromTheMenu) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithMusic s;
        ASSERT_TRUE(s.started);
        ASSERT_NE(s.pane, nullptr);
        const std::vector<int> first = EventPositions(s.M(0, 0));
        s.SelectBars(0, 0);
        s.Run(CNotavia4View::kEditCopyCommand);
        s.SelectBars(3, 3);
        s.Run(CNotavia4View::kEditPasteReplaceCommand);
        EXPECT_EQ(s.Manager()->GetNumOfSystems(), 6) << "replacing inserts no bar";
        EXPECT_EQ(EventPositions(s.M(3, 0)), first);
        ASSERT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 1);

        s.pane->GetContext()->SelectAllInCurrPart(2, 2, -1)->Select();
        s.Run(CNotavia4View::kEditCutCommand);
        ASSERT_EQ(s.doc->GetUndoManager().GetUndoStackLength(), 2);
        EXPECT_EQ(s.doc->GetUndoManager().GetLastOperation()->GetStringID(), 44043u);
    });
}

} // namespace score_clipboard_commands_test
