// The dialog bases: the cell of a list row under the cursor or by index, the question about pending edits before
// a move through the score (setting 769 and the three answers), and the navigation buttons at the score's start.
#include "Source/UI/Dialogs/EMFDialog.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace emf_dialog_test {

using namespace nv;

// A form of one list and the navigation buttons.
struct CProbeForm {
    QListWidget* listWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // The widgets get the dialog as parent, so Qt deletes them with it. The object name is what
    // the cell test later searches for.
    void setupUi(QDialog* dialog) {
        auto* layout = new QVBoxLayout(dialog);
        listWidget = new QListWidget(dialog);
        listWidget->setObjectName("listWidget");
        // The width of 200 keeps the tab stops 30, 60 and 90 and the probe at x 150 inside the
        // list.
        listWidget->setFixedSize(200, 120);
        layout->addWidget(listWidget);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        layout->addWidget(buttonBox);
    }
};

// A previous/next dialog that records its hooks as a subclass's would.
class CProbeDialog : public CEMFPrevNextDialog {
public:
    CProbeDialog() : CEMFPrevNextDialog(998, nullptr) {
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
            auto* ui = new NVQtDialogUIImpl<CProbeForm>;
            auto* dialog = new NVQtDialog(ui, nullptr, this);
            // This and the next line need setupUi to have run while the NVQtDialog was
            // constructed; before that listWidget is null and the dialog has no layout. The id
            // 1120 must match the one in DoDataExchange, which binds list to this widget.
            SetControlID(ui->listWidget, 1120, kKindListBox);
            dialog->layout()->addWidget(GetPrevNextWidget());
            return dialog;
        });
    }
    // Sends each move through the base's question, so the stored setting and the box decide
    // whether it goes ahead.
    bool PreChangePrevNext() override { return PreChangePrevNextWithAsk(); }
    // Applying and reloading both end with nothing pending, so the tests tell them apart by the
    // two counters.
    void OnApply() override {
        ++applied;
        m_nChangesPending = 0;
    }
    // Reloading drops whatever was pending, as the dialogs do.
    void PostChangePrevNext() override {
        ++reloaded;
        m_nChangesPending = 0;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        CEMFPrevNextDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1120, list);
    }
    // Looks the button up by object name, which works only once Create has made the window. An
    // unknown name gives null, and the callers use the result unchecked.
    QPushButton* Button(const char* name) const { return GetSafeHwnd()->findChild<QPushButton*>(name); }

    CListBox list;
    int applied = 0;
    int reloaded = 0;
};

// Presses button 1 to 3 of a box with a check box, ticking the check box first when asked.
std::function<void(QWidget*)> PressBox(int button, bool tick, QString* text) {
    // Button and tick are captured by value because the handler runs after PressBox has returned.
    // The text is captured as a pointer, so the caller's string must outlive the box.
    return [=](QWidget* box) {
        if (text)
            if (auto* label = box->findChild<QLabel*>("label2"))
                *text = label->text();
        if (tick)
            box->findChild<QCheckBox*>("checkBox1")->setChecked(true);
        // The label and the check box are dealt with before the click, which closes the box. The
        // standard Cancel button means Discard here, while pushButton1 is the answer that stays
        // put.
        auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* pressed = button == 1   ? buttons->button(QDialogButtonBox::Ok)
                               : button == 2 ? buttons->button(QDialogButtonBox::Cancel)
                                             : box->findChild<QPushButton*>("pushButton1");
        pressed->click();
    };
}

class EMFDialogTest : public testing::Test {
protected:
    void Open(int moveAction) {
        // A settings scope gives back the owner it found: the old ones go first, newest first.
        dialog.reset();
        window.reset();
        settings.reset();
        // The new object is built before an assignment destroys the old one. Without the resets
        // above, the new scope would find the previous scope's owner and give that back at the
        // end.
        settings = std::make_unique<nvtest::PaintSettingsScope>(
            std::initializer_list<std::pair<unsigned, int>>{}, std::initializer_list<std::pair<unsigned, bool>>{},
            std::initializer_list<std::pair<unsigned, int>>{{CEMFPrevNextDialog::kSettingMoveAction, moveAction}});
        window = std::make_unique<nvtest::ScoreViewWindow>(2, 40);
        dialog = std::make_unique<CProbeDialog>();
        dialog->SetContext(window->Context());
        ASSERT_TRUE(dialog->Create(998));
    }
    int MoveAction() { return settings->Owner().GetPropertyValue_int(CEMFPrevNextDialog::kSettingMoveAction); }

    // Members are destroyed in reverse order of declaration, so this order matches the explicit
    // resets: the dialog goes before the window whose context it holds, and the settings go last.
    std::unique_ptr<nvtest::PaintSettingsScope> settings;
    std::unique_ptr<nvtest::ScoreViewWindow> window;
    std::unique_ptr<CProbeDialog> dialog;
    void TearDown() override {
        dialog.reset();
        window.reset();
        settings.reset();
    }
};

TEST_F(EMFDialogTest, AMoveWithNothingPendingAsksNothingWhateverTheSettingHolds) {
    for (int action : {0, 1, 2}) {
        Open(action);
        ASSERT_TRUE(window->Context()->HasNextSystem());
        nvtest::ModalAnswerer answerer;
        dialog->Button("btnNextSystem")->click();
        EXPECT_TRUE(answerer.Seen().empty()) << action;
        EXPECT_EQ(window->Context()->GetCurrentLineIndex(), 1) << action;
        EXPECT_EQ(dialog->applied, 0) << action;
        EXPECT_EQ(dialog->reloaded, 1) << action;
    }
}

TEST_F(EMFDialogTest, PendingEditsAreAppliedDiscardedOrKeepTheViewWhereItIs) {
    const struct {
        int button; // 1 Apply, 2 Discard, 3 Cancel
        bool tick;
        int line;
        int applied;
        int pending;
        int storedAction;
    } cases[] = {
        {3, false, 0, 0, 1, 0}, {2, false, 1, 0, 0, 0}, {1, false, 1, 1, 0, 0},
        {2, true, 1, 0, 0, 2},  {1, true, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // Reopening with 0 keeps an answer stored by a ticked row from silencing the question in
        // the next one.
        Open(0);
        dialog->m_nChangesPending = 1;
        nvtest::ModalAnswerer answerer;
        QString text;
        // The answer is queued first because OnNextSystem does not return until the box is closed.
        answerer.Handle(PressBox(c.button, c.tick, &text));
        dialog->OnNextSystem();
        ASSERT_EQ(answerer.Seen().size(), 1u) << c.button;
        EXPECT_TRUE(text.startsWith("Some changes were done.")) << text.toStdString();
        EXPECT_EQ(window->Context()->GetCurrentLineIndex(), c.line) << c.button;
        EXPECT_EQ(dialog->applied, c.applied) << c.button;
        EXPECT_EQ(dialog->m_nChangesPending, c.pending) << c.button;
        EXPECT_EQ(MoveAction(), c.storedAction) << c.button << c.tick;
    }
}

TEST_F(EMFDialogTest, AStoredAnswerMovesWithoutAsking) {
    // 1 applies, 2 discards (the reload drops the edits); nothing is shown either way.
    for (int action : {1, 2}) {
        Open(action);
        dialog->m_nChangesPending = 1;
        nvtest::ModalAnswerer answerer;
        dialog->OnNextSystem();
        EXPECT_TRUE(answerer.Seen().empty()) << action;
        EXPECT_EQ(window->Context()->GetCurrentLineIndex(), 1) << action;
        // The pending count would be 0 in both runs, so only the apply counter shows which answer
        // was used.
        EXPECT_EQ(dialog->applied, action == 1 ? 1 : 0) << action;
    }
}

TEST_F(EMFDialogTest, AtTheFirstLineOfTheFirstPartThePreviousButtonsAreDisabled) {
    Open(0);
    for (const char* name : {"btnPrevPart", "btnPrevPage", "btnPrevSystem"})
        EXPECT_FALSE(dialog->Button(name)->isEnabled()) << name;
    EXPECT_TRUE(dialog->Button("btnNextSystem")->isEnabled());
    EXPECT_TRUE(dialog->Button("btnNextPage")->isEnabled());
    EXPECT_FALSE(dialog->Button("btnNextPart")->isEnabled()) << "one part";
    // Passing false also disables a button that the position in the score would allow.
    dialog->EnablePrevNextBtns(false);
    EXPECT_FALSE(dialog->Button("btnNextSystem")->isEnabled());
}

TEST_F(EMFDialogTest, TheCellUnderTheCursorAndTheCellByIndex) {
    Open(0);
    // Three stops make four cells: 0 to 30, 30 to 60, 60 to 90, and 90 to the row's right edge. So
    // x 45 falls in cell 1 and x 150 in cell 3.
    const int stops[] = {30, 60, 90};
    dialog->list.SetTabStops(3, stops);
    dialog->list.AddString("a\tb\tc\td");
    dialog->list.AddString("e\tf\tg\th");
    POINT cell{0, 0};
    RECT rect{0, 0, 0, 0};
    // A selected row is required; without one the result is -1 wherever the cursor is.
    EXPECT_EQ(dialog->GetListCellAt(&dialog->list, CPoint(10, 5), &cell, &rect, true), -1) << "no row selected";
    dialog->list.SetCurSel(1);
    RECT item{0, 0, 0, 0};
    dialog->list.GetItemRect(1, &item);
    // The middle of row 1 keeps the point inside the selected row whatever the row height is.
    const int y = (item.top + item.bottom) / 2;
    const struct {
        int x;
        int cell;
    } byMouse[] = {{5, 0}, {45, 1}, {75, 2}, {150, 3}};
    for (const auto& c : byMouse) {
        // Neither 9 is a valid result, so the checks below prove that both coordinates were
        // written.
        cell = POINT{9, 9};
        EXPECT_EQ(dialog->GetListCellAt(&dialog->list, CPoint(c.x, y), &cell, &rect, true), c.cell) << c.x;
        EXPECT_EQ(cell.x, c.cell) << c.x;
        EXPECT_EQ(cell.y, 1) << c.x;
    }
    // By index: the rectangle of cell 1 (from stop 0 to stop 1), moved into the dialog; the cell stays.
    cell = POINT{1, 7};
    // Only cell.x is read as the index. The row comes from the selection, as the untouched y of 7
    // and the top of row 1 show.
    EXPECT_EQ(dialog->GetListCellAt(&dialog->list, CPoint(0, 0), &cell, &rect, false), 1);
    EXPECT_EQ(cell.y, 7);
    QWidget* viewport = dialog->GetSafeHwnd()->findChild<QListWidget*>("listWidget")->viewport();
    // Item rectangles are relative to the list's viewport, so its origin within the dialog is
    // added to each expected edge.
    const QPoint origin = viewport->mapTo(dialog->GetSafeHwnd(), QPoint(0, 0));
    EXPECT_EQ(rect.left, origin.x() + 30);
    EXPECT_EQ(rect.right, origin.x() + 60);
    EXPECT_EQ(rect.top, origin.y() + item.top);
    cell = POINT{5, 0};
    dialog->GetListCellAt(&dialog->list, CPoint(0, 0), &cell, &rect, false);
    EXPECT_EQ(rect.left, origin.x() + 90) << "an index past the stops is the last cell";
    // The last cell has no stop to its right, so the row's own right edge closes it.
    EXPECT_EQ(rect.right, origin.x() + item.right);
}

} // namespace emf_dialog_test
