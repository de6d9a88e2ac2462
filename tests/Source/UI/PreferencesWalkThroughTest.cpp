// The preferences as a new user meets them, in the started program with an empty settings folder: Program
// Preferences from its command, "cm" and "A4 (210 x 297 mm)" chosen and confirmed, the settings declared again
// as the next start declares them, the choices shown again, and a click in a score reporting its place in cm;
// then Document Preferences from the score view, a starting number of 5 that the saved file keeps while the
// program's own stays 1.
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Dialogs/DialogPropertiesManager.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace preferences_walk_through_test {

using namespace nv;

// Hands the preferences window that shows to the steps, as its own modal loop runs it.
std::function<void(QWidget*)> InPreferences(std::function<void(CDialogPropertiesManager&)> steps) {
    return [steps](QWidget* pWidget) {
        auto* pQt = qobject_cast<NVQtDialog*>(pWidget);
        auto* pDialog = pQt ? dynamic_cast<CDialogPropertiesManager*>(pQt->GetDialog()) : nullptr;
        ASSERT_NE(pDialog, nullptr);
        steps(*pDialog);
    };
}

template <class W> W* Control(CDialog& dialog, int id) {
    CWnd* pWnd = dialog.GetDlgItem(id);
    return pWnd ? qobject_cast<W*>(pWnd->GetSafeHwnd()) : nullptr;
}

// A view that only counts the document's updates.
class CCountingView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, long long, CObject*) override { ++updates; }
    int updates = 0;
};

void Trigger(unsigned id) {
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtAction* pAction = NVQtActionManager::Get()->GetAction(id);
    ASSERT_NE(pAction, nullptr) << id;
    ASSERT_TRUE(pAction->isEnabled()) << id;
    pAction->trigger();
}

TEST(PreferencesWalkThroughDeathTest, UnitsAndPageTypeOutliveARestartAndADocumentKeepsItsStartingNumber) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle(InPreferences([](CDialogPropertiesManager& dialog) {
                Control<QComboBox>(dialog, 48)->setCurrentIndex(1);
                EXPECT_EQ(Control<QLineEdit>(dialog, 49)->text(), "10.92");
                Control<QComboBox>(dialog, 50)->setCurrentIndex(1);
                dialog.OnOK();
            }));
            Trigger(35023);
            EXPECT_TRUE(answerer.AllAnswered());
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
        }
        EXPECT_EQ(nvtest::CAppEnvironment::Store().GetInt("Settings", "30", -1), 1);
        EXPECT_EQ(nvtest::CAppEnvironment::Store().GetInt("Settings", "31", -1), 1092);
        EXPECT_EQ(nvtest::CAppEnvironment::Store().GetInt("Settings", "32", -1), 1);

        // The next start declares the settings from the store.
        s.app.InitializeProperties();
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle(InPreferences([](CDialogPropertiesManager& dialog) {
                EXPECT_EQ(Control<QComboBox>(dialog, 48)->currentText(), "cm");
                EXPECT_EQ(Control<QLineEdit>(dialog, 49)->text(), "10.92");
                EXPECT_EQ(Control<QComboBox>(dialog, 50)->currentText(), "A4 (210 x 297 mm)");
                dialog.OnCancel();
            }));
            Trigger(35023);
            EXPECT_TRUE(answerer.AllAnswered());
        }

        QTemporaryDir dir;
        const QString path = dir.filePath("Minuet.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        QWidget* viewport = pane->GetScrollArea()->viewport();
        // Two centimetres into the page from the desk's corner (layout units at the view's zoom): the position pane
        // tells places on a page only.
        const int inPageAt = static_cast<int>(7200 * pane->GetZoom() / 100);
        const QPoint inPage = nvtest::ViewportPoint(pane, CPoint(inPageAt, inPageAt));
        nvtest::SendLeftMouse(viewport, QEvent::MouseMove, inPage, Qt::NoButton);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, inPage);
        QTest::qWait(100);
        const QString position = QString::fromUtf8(static_cast<const char*>(pane->GetStatusText(3)));
        EXPECT_TRUE(position.startsWith(' ') && position.endsWith(" cm") && position.contains(','))
            << position.toStdString();

        // Cancelled, Document Preferences still lays the score out and updates its views; Apply in Program
        // Preferences updates the views of the score the main window remembers.
        CCountingView counting;
        doc->AddView(&counting);
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle(InPreferences([](CDialogPropertiesManager& dialog) { dialog.OnCancel(); }));
            pane->OnDocumentSettings();
            EXPECT_TRUE(answerer.AllAnswered());
        }
        EXPECT_GT(counting.updates, 0);
        const int afterCancel = counting.updates;
        s.Main()->SetActiveScoreView(pane);
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle(InPreferences([](CDialogPropertiesManager& dialog) {
                dialog.OnApply();
                dialog.OnCancel();
            }));
            Trigger(35023);
            EXPECT_TRUE(answerer.AllAnswered());
        }
        EXPECT_GT(counting.updates, afterCancel);
        doc->RemoveView(&counting);

        // Document Preferences from the score view; its starting number travels with the file only.
        ASSERT_NE(NVQtActionManager::Get()->GetAction(35024), nullptr);
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle(InPreferences([](CDialogPropertiesManager& dialog) {
                auto* pList = Control<QListWidget>(dialog, CDialogPropertiesManager::kPageListID);
                EXPECT_EQ(pList->item(0)->text(), "Text symbols");
                Control<QLineEdit>(dialog, 8242)->setText("5");
                dialog.OnOK();
            }));
            pane->OnDocumentSettings();
            EXPECT_TRUE(answerer.AllAnswered());
        }
        EXPECT_EQ(doc->GetPropertyValue_int(8242), 5);
        EXPECT_EQ(s.app.GetPropertyValue_int(8242), 1);
        const QString saved = dir.filePath("Minuet numbered.enf");
        ASSERT_TRUE(doc->OnSaveDocument(saved.toUtf8().constData()));
        // A copy of the file, so that the open document is not simply shown again.
        const QString copy = dir.filePath("Minuet copy.enf");
        ASSERT_TRUE(QFile::copy(saved, copy));
        CNotavia4Doc* reopened = s.Open(copy);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened, doc);
        EXPECT_EQ(reopened->GetPropertyValue_int(8242), 5);
        EXPECT_EQ(s.app.GetPropertyValue_int(8242), 1);
    });
}

} // namespace preferences_walk_through_test
