// A new user's first score: File > New, the Piano type, a title, Page Setup... with A4 landscape, OK and OK; the
// score is saved, opened again and saved once more. It runs headless as a test; with NV_SCREENSHOT_DIR naming a
// folder it also writes the pictures of each window as PNG files, to be taken under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='NewScoreWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace new_score_walk_through_test {

using namespace nv;

// Saves the widget's picture when pictures are asked for.
void Shot(QWidget* widget, const char* name) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        return;
    QTest::qWait(200);
    const QString path = QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath(QString("%1.png").arg(name));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// The six numbers of the new-score dialog's Settings group, and whether any can be edited.
std::array<int, 6> SettingsOf(QWidget* dialog, bool& editable) {
    static const char* const kSpins[] = {"stavesPerSystemSpinBox", "numOfSystemsSpinBox",  "measuresInSystemSpinBox",
                                         "staffSpacingSpinBox",    "systemSpacingSpinBox", "lineSpacingSpinBox"};
    std::array<int, 6> values{};
    editable = false;
    for (size_t i = 0; i < 6; ++i) {
        auto* spin = dialog->findChild<NVQtSpinBox*>(kSpins[i]);
        values[i] = spin ? spin->GetRelatedLineEdit()->text().toInt() : -1;
        editable = editable || (spin && spin->isEnabled());
    }
    return values;
}

CNotavia4Doc* LastScoreDocument(CNotavia4App& app) {
    auto* scores = dynamic_cast<CNotaviaMultiDocTemplate*>(app.GetTemplate(1));
    CNotavia4Doc* doc = nullptr;
    for (POSITION pos = scores ? scores->GetFirstDocPosition() : nullptr; pos;)
        doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos));
    return doc;
}

TEST(NewScoreWalkThroughDeathTest, APianoScoreOnA4LandscapeIsMadeSavedAndOpenedAgain) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        pMain->resize(1500, 900);
        pMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));

        QString title, firstType;
        std::array<int, 6> solo{}, piano{};
        bool soloEditable = true, pianoEditable = true;
        QStringList papers;
        bool pageSetupAnswered = false;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* w) {
            title = w->windowTitle();
            auto* types = w->findChild<QComboBox*>("systemTypeComboBox");
            firstType = types->currentText();
            solo = SettingsOf(w, soloEditable);
            Shot(w, "new_score_solo");
            types->setCurrentIndex(types->findText("Piano"));
            piano = SettingsOf(w, pianoEditable);
            w->findChild<QLineEdit*>("titleLineEdit")->setText("Evening Song");
            Shot(w, "new_score_piano");
            // Page Setup... opens a dialog of its own, which this handler's answerer cannot reach.
            nvtest::ModalAnswerer inner;
            inner.Handle([&](QWidget* setup) {
                auto choose = [&](const char* name, const char* text) {
                    auto* combo = setup->findChild<QComboBox*>(name);
                    combo->setCurrentIndex(combo->findText(text));
                };
                auto* paper = setup->findChild<QComboBox*>("comboBoxTypes");
                for (int i = 0; i < paper->count(); ++i)
                    papers << paper->itemText(i);
                choose("comboBoxTypes", "A4 (210 x 297 mm)");
                choose("comboBoxOrientation", "Landscape");
                Shot(setup, "page_setup_a4_landscape");
                setup->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
                pageSetupAnswered = true;
            });
            w->findChild<QPushButton*>("pageSetupPushButton")->click();
            w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        const int before = s.app.GetOpenDocumentCount();
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(CNotavia4App::kCmdFileNew)->trigger();
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(title, "New Notavia Document");
        EXPECT_EQ(firstType, "Solo / Part");
        EXPECT_EQ(solo, (std::array<int, 6>{1, 8, 4, 490, 490, 47}));
        EXPECT_FALSE(soloEditable);
        EXPECT_EQ(piano, (std::array<int, 6>{2, 4, 4, 316, 392, 43}));
        EXPECT_FALSE(pianoEditable);
        EXPECT_TRUE(pageSetupAnswered);
        EXPECT_TRUE(papers.contains("A4 (210 x 297 mm)"));

        ASSERT_EQ(s.app.GetOpenDocumentCount(), before + 1);
        CNotavia4Doc* doc = LastScoreDocument(s.app);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->HasScore());
        EXPECT_STREQ(doc->GetScore()->GetTitle().GetString(), "Evening Song");
        CPart* part = doc->GetScore()->GetPart(0);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), 2) << "two-staff lines";
        const CPageInfo& main = part->GetPageTemplates().GetPageAtPosition(CPageInfoManager::ppCentered);
        EXPECT_EQ(main.m_nWidth, 106920);
        EXPECT_EQ(main.m_nHeight, 75600);
        QTest::qWait(300);
        Shot(pMain, "main_new_piano_a4_landscape");

        // Saved, opened again: the same score, and saving it again writes the same bytes.
        QTemporaryDir dir;
        const QString first = dir.filePath("Evening Song.enf");
        ASSERT_TRUE(doc->OnSaveDocument(first.toUtf8().constData()));
        // A copy of the file, so that the open document is not simply shown again.
        const QString copy = dir.filePath("Evening Song copy.enf");
        ASSERT_TRUE(QFile::copy(first, copy));
        CNotavia4Doc* reopened = s.Open(copy);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened, doc);
        ASSERT_TRUE(reopened->HasScore());
        CPart* again = reopened->GetScore()->GetPart(0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetSystemManager()->GetNumOfStaffs(), 2);
        EXPECT_EQ(again->GetSystemManager()->GetNumOfSystems(), part->GetSystemManager()->GetNumOfSystems());
        EXPECT_TRUE(again->GetPageTemplates() == part->GetPageTemplates());
        const CPageInfo& mainAgain = again->GetPageTemplates().GetPageAtPosition(CPageInfoManager::ppCentered);
        EXPECT_EQ(mainAgain.m_nWidth, 106920);
        EXPECT_EQ(mainAgain.m_nHeight, 75600);
        // Saving again writes the same bytes, for the new document and for the one opened from its file. The two
        // differ only where the opened document numbered its objects anew: the files are as long.
        const QString firstAgain = dir.filePath("Evening Song 2.enf");
        ASSERT_TRUE(doc->OnSaveDocument(firstAgain.toUtf8().constData()));
        EXPECT_EQ(nvtest::ReadAll(firstAgain), nvtest::ReadAll(first));
        const QString second = dir.filePath("Evening Song again.enf");
        const QString secondAgain = dir.filePath("Evening Song again 2.enf");
        ASSERT_TRUE(reopened->OnSaveDocument(second.toUtf8().constData()));
        ASSERT_TRUE(reopened->OnSaveDocument(secondAgain.toUtf8().constData()));
        EXPECT_EQ(nvtest::ReadAll(secondAgain), nvtest::ReadAll(second));
        EXPECT_EQ(nvtest::ReadAll(second).size(), nvtest::ReadAll(first).size());
    });
}

} // namespace new_score_walk_through_test
