// The Score Structure command of the main window, used as a user would: open scores rebuilt through the dialog
// into a new document, the sources left as they were.
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/ScrStrucDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreStructureFixture.h"
#include "tests/support/StartedApp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace main_frm_score_structure_test {

using namespace nv;

CNotavia4Doc* OpenViolin(nvtest::CStartedApp<>& s, const QTemporaryDir& dir, const char* name, int bars) {
    nvtest::CAtomTestDocument source;
    nvtest::AddTwoVoicePart(source.m_score, "Violin", 1, bars);
    const QString path = dir.filePath(name);
    nvtest::WriteAll(path, nvtest::SavedScoreBytes(source.m_score));
    return s.Open(path);
}

std::vector<CNotavia4Doc*> OpenScores(CNotavia4App& app) {
    std::vector<CNotavia4Doc*> docs;
    if (CDocTemplate* scores = app.GetTemplate(1))
        for (POSITION pos = scores->GetFirstDocPosition(); pos;)
            if (auto* doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos)))
                docs.push_back(doc);
    return docs;
}

// What the document writes into a file of the folder.
QByteArray SavedFile(CNotavia4Doc& doc, const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(doc.OnSaveDocument(path.toUtf8().constData())) << name;
    return nvtest::ReadAll(path);
}

// Runs the steps once the dialog has finished opening.
void Afterwards(QWidget* shown, std::function<void()> steps) {
    QTimer::singleShot(0, shown, std::move(steps));
}

bool HasMusic(CStaff& row, int from, int to) {
    for (int m = from; m < to; ++m)
        if (!row.GetMeasureRef(m)->ContainsVoice(0))
            return false;
    return true;
}

TEST(MainFrmScoreStructureDeathTest, TwoScoresJoinedIntoANewWindowFollowOneAnother) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* a = OpenViolin(s, dir, "A.enf", 12);
        CNotavia4Doc* b = OpenViolin(s, dir, "B.enf", 8);
        ASSERT_TRUE(a && b);
        const QByteArray aBefore = SavedFile(*a, dir, "A-before.enf");
        const QByteArray bBefore = SavedFile(*b, dir, "B-before.enf");

        // Cancel builds nothing.
        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* shown) {
            Afterwards(shown, [shown] {
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            });
        });
        s.Main()->OnScoreStruc();
        EXPECT_EQ(OpenScores(s.app).size(), 2u);

        // Both documents merged into one, their score parts joined, "Apply to New".
        answerer.Handle([](QWidget* shown) {
            Afterwards(shown, [shown] {
                auto* dialog = static_cast<CScrStrucDlg*>(static_cast<NVQtDialog*>(shown)->GetDialog());
                CScrStrucTree& tree = dialog->m_treeWork;
                EXPECT_EQ(tree.m_arCol[0].GetSize(), 2);
                tree.SelectCells(CPoint(0, 0), CPoint(0, 1));
                dialog->GrayOut();
                shown->findChild<QPushButton*>("btnMerge")->click();
                EXPECT_EQ(tree.m_arCol[0].GetSize(), 1);
                tree.SelectCells(CPoint(1, 0), CPoint(1, 1));
                dialog->GrayOut();
                shown->findChild<QPushButton*>("btnJoin")->click();
                const bool joined = tree.m_arCol[1].GetSize() == 1;
                EXPECT_TRUE(joined);
                shown->findChild<QDialogButtonBox*>("buttonBox")
                    ->button(joined ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                    ->click();
            });
        });
        s.Main()->OnScoreStruc();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);

        const std::vector<CNotavia4Doc*> open = OpenScores(s.app);
        ASSERT_EQ(open.size(), 3u);
        CNotavia4Doc* built = nullptr;
        for (CNotavia4Doc* doc : open)
            if (doc != a && doc != b)
                built = doc;
        ASSERT_NE(built, nullptr);
        EXPECT_NE(nvtest::ScoreFrameOf(built), nullptr);
        ASSERT_EQ(built->GetScore()->GetParts().size(), 1u);
        CPart* violin = built->GetScore()->GetPart(0);
        // A joined score part is named after both of its sources.
        EXPECT_EQ(std::string(violin->GetName()), "Violin / Violin");
        ASSERT_EQ(violin->GetSystemManager()->GetNumOfNoOssiaStaffs(), 1);
        CStaff* row = violin->GetSystemManager()->GetNoOssiaStaffRef(0);
        ASSERT_EQ(row->GetNumOfMeasures(), 20);
        EXPECT_TRUE(HasMusic(*row, 0, 20));

        // The sources save what they saved before.
        EXPECT_EQ(SavedFile(*a, dir, "A-after.enf"), aBefore);
        EXPECT_EQ(SavedFile(*b, dir, "B-after.enf"), bBefore);

        // The new score saves, and reopens into the same score. A score read from a file takes ids of the
        // document it opens in, so its bytes are compared once it has been through a file as well.
        const QByteArray saved = SavedFile(*built, dir, "New.enf");
        // The saved document stays open under that name: its copies are opened.
        nvtest::WriteAll(dir.filePath("Copy.enf"), saved);
        CNotavia4Doc* reopened = s.Open(dir.filePath("Copy.enf"));
        ASSERT_NE(reopened, nullptr);
        CStaff* reopenedRow = reopened->GetScore()->GetPart(0)->GetSystemManager()->GetNoOssiaStaffRef(0);
        ASSERT_EQ(reopenedRow->GetNumOfMeasures(), 20);
        EXPECT_TRUE(HasMusic(*reopenedRow, 0, 20));
        const QByteArray again = SavedFile(*reopened, dir, "Again.enf");
        EXPECT_EQ(again.size(), saved.size());
        nvtest::WriteAll(dir.filePath("Copy2.enf"), again);
        CNotavia4Doc* second = s.Open(dir.filePath("Copy2.enf"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(SavedFile(*second, dir, "Again2.enf"), again);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

} // namespace main_frm_score_structure_test
