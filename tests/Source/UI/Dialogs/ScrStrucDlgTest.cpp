// The Score Structure dialog, its drawing control and its mouse editing, run modally over trees made in code.
#include "Source/UI/Dialogs/ScrStrucDlg.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/UI/Notavia4App.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/StartedApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace scr_struc_dlg_test {

using namespace nv;
using nvtest::ModalAnswerer;

int Add(CScrStrucTree& tree, int column, int parent, int row, std::initializer_list<const char*> names,
        COLORREF colour = 0) {
    CScrStrucArr& col = tree.m_arCol[column];
    CScrStrucElem elem;
    elem.m_nId = static_cast<short>(col.m_nNextId++);
    elem.m_nParent = static_cast<short>(parent);
    elem.m_nRow = static_cast<short>(row);
    elem.m_crColor = colour;
    for (const char* name : names) {
        elem.m_lstNames.push_back(CString(name));
        elem.m_lstLinks.push_back(elem.m_nId);
    }
    return col.Add(elem);
}

// Documents, each of one score part per name given, each score part of one part with two voices.
void FillTree(CScrStrucTree& tree, std::vector<std::vector<const char*>> documents) {
    int row = 0;
    for (size_t d = 0; d < documents.size(); ++d) {
        const int doc = tree.m_arCol[0][Add(tree, 0, -1, row, {d == 0 ? "A" : "B"})].m_nId;
        for (const char* name : documents[d]) {
            const int sp = tree.m_arCol[1][Add(tree, 1, doc, row, {name})].m_nId;
            const int part = tree.m_arCol[2][Add(tree, 2, sp, row, {name})].m_nId;
            Add(tree, 3, part, tree.m_arCol[3].GetSize(), {"Voice 1"}, 0x0000CC);
            Add(tree, 3, part, tree.m_arCol[3].GetSize(), {"Voice 2"}, 0x00CC00);
            row += 4;
        }
    }
}

std::string Names(const CScrStrucElem& elem) {
    return std::string(elem.JoinNames());
}

// Runs the dialog over its initial tree; the body works on the open dialog, then the button given ends it. The
// body runs after the answerer's own turn, so that the answerer also serves the windows the body opens.
int RunDialog(CScrStrucDlg& dialog, ModalAnswerer& answerer, const std::function<void(QWidget*)>& body,
              QDialogButtonBox::StandardButton end = QDialogButtonBox::Cancel) {
    answerer.Handle([body, end](QWidget* shown) {
        QTimer::singleShot(0, shown, [body, end, shown] {
            body(shown);
            if (end != QDialogButtonBox::NoButton)
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(end)->click();
        });
    });
    return dialog.DoModal();
}

// The texts of the next pop-up menu, which is then closed (or its entry of the given text chosen).
std::vector<std::string> CatchMenu(std::vector<std::string>& texts, const char* choose = nullptr) {
    QTimer::singleShot(50, [&texts, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts.push_back(action->text().toStdString());
            if (choose && action->text() == choose)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
        menu->close();
    });
    return texts;
}

// A point of the drawing control, in the dialog's client coordinates.
CPoint At(CScrStrucDlg& dialog, int x, int y) {
    const QPoint point = dialog.m_ctrl.GetSafeHwnd()->mapTo(dialog.GetQtDialog(), QPoint(x, y));
    return CPoint(point.x(), point.y());
}

// The middle of a cell's box, in the dialog's client coordinates.
CPoint CellAt(CScrStrucDlg& dialog, int column, int index) {
    CRect box;
    EXPECT_TRUE(dialog.m_ctrl.GetCellRect(box, CPoint(column, index)));
    return At(dialog, (box.left + box.right) / 2, box.top + 5);
}

bool Enabled(QWidget* shown, const char* name) {
    return shown->findChild<QPushButton*>(name)->isEnabled();
}

TEST(ScrStrucCtrlTest, LocateFindsColumnsOutsideTheirGapsAndDrawingSkipsBoxesOutOfView) {
    nvtest::EnsureApplication();
    CScrStrucCtrl ctrl;
    CPoint cell;
    EXPECT_EQ(ctrl.Locate(cell, CPoint(150, 10)), 0); // no tree
    CScrStrucTree tree;
    FillTree(tree, {{"Violin"}});
    tree.m_arCol[2][0].m_lstNames = {"a", "b", "c"};
    tree.m_arCol[2][0].m_lstLinks = {0, 0, 0};
    ctrl.m_pTree = &tree;
    ctrl.m_sizeCell.cx = 200;
    ctrl.m_rectView = CRect(0, 0, 760, 400);
    const struct {
        int x;
        int y;
        int result;
        CPoint cell;
    } cases[] = {{150, 10, 1, CPoint(0, 0)},
                 {170, 10, 0, CPoint(-1, -1)},
                 {0, 10, 0, CPoint(-1, -1)},
                 {210, 40, 1, CPoint(1, 2)},
                 {610, 10, 0, CPoint(-1, -1)}};
    for (const auto& c : cases) {
        EXPECT_EQ(ctrl.Locate(cell, CPoint(c.x, c.y)), c.result) << c.x;
        EXPECT_EQ(cell, c.cell) << c.x;
    }
    tree.m_sizeMatrix.cx = 4;
    EXPECT_EQ(ctrl.Locate(cell, CPoint(610, 10)), 1);

    CRect box;
    ASSERT_EQ(ctrl.GetCellRect(box, CPoint(2, 0)), 1);
    EXPECT_EQ(box, CRect(401, 1, 559, 56)); // three rows high
    EXPECT_EQ(ctrl.GetCellRect(box, CPoint(2, 1)), 0);

    CBrushStack stack(nullptr);
    EXPECT_EQ(stack.Push(0xFF), 0);
}

// A control that no dialog has sized yet has an empty view: a point is located from the top of the tree. The
// control is made over memory full of a pattern, so that a view left unset shows as that pattern.
TEST(ScrStrucCtrlTest, ANewControlLocatesFromTheTopOfTheTree) {
    nvtest::EnsureApplication();
    alignas(CScrStrucCtrl) unsigned char storage[sizeof(CScrStrucCtrl)];
    std::fill(std::begin(storage), std::end(storage), static_cast<unsigned char>(0x5A));
    auto* ctrl = new (storage) CScrStrucCtrl;
    EXPECT_EQ(ctrl->m_rectView, CRect(0, 0, 0, 0));
    CScrStrucTree tree;
    FillTree(tree, {{"Violin"}});
    ctrl->m_pTree = &tree;
    ctrl->m_sizeCell.cx = 200;
    CPoint cell;
    EXPECT_EQ(ctrl->Locate(cell, CPoint(150, 2 * CScrStrucCtrl::kRowHeight + 1)), 1);
    EXPECT_EQ(cell, CPoint(0, 2));
    ctrl->~CScrStrucCtrl();
}

TEST(ScrStrucCtrlTest, DrawingFillsSelectedBoxesBlueAndOthersGreen) {
    nvtest::EnsureApplication();
    CScrStrucTree tree;
    tree.m_sizeMatrix.cx = 4;
    FillTree(tree, {{"Violin"}});
    tree.m_arCol[3][1].SetSel(1);
    CScrStrucCtrl ctrl;
    ctrl.m_pTree = &tree;
    ctrl.m_sizeCell.cx = 200;
    ctrl.m_rectView = CRect(0, 0, 760, 100);
    QImage image(760, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&ctrl, new QPainter(&image), nullptr);
        ctrl.OnDraw(&dc);
    }
    EXPECT_EQ(image.pixelColor(100, 10), QColor(0xF0, 0xFF, 0xF0)); // a document box
    EXPECT_EQ(image.pixelColor(700, 33), QColor(0xF0, 0xF0, 0xFF)); // the selected voice
    EXPECT_EQ(image.pixelColor(600, 19), QColor(0x00, 0x00, 0xFF)); // its frame
    EXPECT_EQ(image.pixelColor(180, 50), QColor(Qt::white));        // the gap below the link lines

    // Scrolled away, the boxes are not drawn.
    ctrl.m_rectView = CRect(0, 500, 760, 600);
    image.fill(Qt::white);
    {
        CDC dc(&ctrl, new QPainter(&image), nullptr);
        ctrl.OnDraw(&dc);
    }
    EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::white));
}

TEST(ScrStrucDlgTest, TheCommandsFollowTheSelection) {
    nvtest::EnsureApplication();
    CScrStrucDlg dialog;
    FillTree(dialog.m_treeInit, {{"Violin", "Cello"}, {"Violin"}});
    ModalAnswerer answerer;
    const int result = RunDialog(dialog, answerer, [&](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Score Structure");
        EXPECT_EQ(shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->text(),
                  "Apply to New");
        EXPECT_TRUE(shown->findChild<QLabel*>("labelInfo")->text().contains("Ctrl + Click"));
        EXPECT_TRUE(shown->findChild<QCheckBox*>("checkBoxShowVoices")->isChecked());
        CScrStrucTree& tree = dialog.m_treeWork;

        // Nothing selected: Add offers the four kinds.
        std::vector<std::string> texts;
        CatchMenu(texts);
        dialog.OnInsert();
        EXPECT_EQ(texts, (std::vector<std::string>{"Document", "Score Part", "Part", "Voice"}));

        // Its "Voice": an empty voice at row 0 under the parent of the voice column's last cell.
        const short lastParent = tree.m_arCol[3][tree.m_arCol[3].GetSize() - 1].m_nParent;
        std::vector<std::string> chosen;
        CatchMenu(chosen, "Voice");
        dialog.OnInsert();
        const CScrStrucElem& voice = tree.m_arCol[3][tree.m_arCol[3].GetSize() - 1];
        EXPECT_EQ(voice.m_nRow, 0);
        EXPECT_EQ(voice.m_nParent, lastParent);
        EXPECT_TRUE(voice.IsSel());
        // The command of "Part" reaches the same insertion through the command table.
        const int parts = tree.m_arCol[2].GetSize();
        EXPECT_TRUE(dialog.OnCmdMsg(CScrStrucDlg::kCmdInsertFirst + 2, 0, nullptr, nullptr));
        EXPECT_EQ(tree.m_arCol[2].GetSize(), parts + 1);

        // A selected voice leaves only Remove.
        tree.SelectCells(CPoint(3, 0), CPoint(3, 0));
        dialog.GrayOut();
        EXPECT_FALSE(Enabled(shown, "btnAdd"));
        EXPECT_FALSE(Enabled(shown, "btnDuplicate"));
        EXPECT_FALSE(Enabled(shown, "btnMerge"));
        EXPECT_FALSE(Enabled(shown, "btnJoin"));
        EXPECT_TRUE(Enabled(shown, "btnRemove"));

        // Two score parts: Merge and Join; two parts: neither.
        tree.UnselectAll(-1);
        tree.SelectCells(CPoint(1, 0), CPoint(1, 0));
        tree.SelectCells(CPoint(1, 2), CPoint(1, 2));
        dialog.GrayOut();
        EXPECT_TRUE(Enabled(shown, "btnMerge"));
        EXPECT_TRUE(Enabled(shown, "btnJoin"));
        tree.UnselectAll(-1);
        tree.SelectCells(CPoint(2, 0), CPoint(2, 0));
        tree.SelectCells(CPoint(2, 1), CPoint(2, 1));
        dialog.GrayOut();
        EXPECT_FALSE(Enabled(shown, "btnMerge"));
        EXPECT_FALSE(Enabled(shown, "btnJoin"));

        // A duplicated part: one row below, selected, without parent.
        tree.UnselectAll(-1);
        tree.SelectCells(CPoint(2, 0), CPoint(2, 0));
        const int row = tree.m_arCol[2][0].m_nRow;
        dialog.OnDuplicate();
        const CScrStrucElem& copy = tree.m_arCol[2][tree.m_arCol[2].GetSize() - 1];
        EXPECT_EQ(copy.m_nRow, row + 1);
        EXPECT_TRUE(copy.IsSel());
        EXPECT_EQ(copy.m_nParent, -1);
        // OK refuses it and keeps the dialog open.
        answerer.Answer(QMessageBox::Ok);
        dialog.OnOK();
        EXPECT_TRUE(shown->isVisible());

        // Unchecking Show Voices hides the voice column.
        shown->findChild<QCheckBox*>("checkBoxShowVoices")->click();
        EXPECT_EQ(tree.m_sizeMatrix.cx, 3);
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text.toStdString(),
              "This item has no parent.\nEvery ScorePart, Part & Voice should have a parent.");
    EXPECT_EQ(answerer.Seen()[1].icon, QMessageBox::Warning);
}

TEST(ScrStrucDlgTest, OkChecksTheTreeAndHandsItBack) {
    nvtest::EnsureApplication();
    {
        // A document of 33 score parts.
        CScrStrucDlg dialog;
        std::vector<const char*> many(33, "Flute");
        FillTree(dialog.m_treeInit, {many});
        ModalAnswerer answerer;
        EXPECT_EQ(RunDialog(dialog, answerer,
                            [&](QWidget*) {
                                answerer.Answer(QMessageBox::Ok);
                                dialog.OnOK();
                                EXPECT_TRUE(dialog.m_treeWork.m_arCol[0][0].IsSel());
                            }),
                  2);
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_EQ(answerer.Seen()[1].text.toStdString(),
                  "This item has too much child.\nENF Document should not exceed 32 children.");
    }
    {
        // Merge the documents, join the score parts, OK.
        CScrStrucDlg dialog;
        FillTree(dialog.m_treeInit, {{"Violin"}, {"Violin"}});
        ModalAnswerer answerer;
        const int result = RunDialog(
            dialog, answerer,
            [&](QWidget*) {
                CScrStrucTree& tree = dialog.m_treeWork;
                tree.SelectCells(CPoint(0, 0), CPoint(0, 0));
                tree.SelectCells(CPoint(0, 1), CPoint(0, 1));
                dialog.OnMerge();
                ASSERT_EQ(tree.m_arCol[0].GetSize(), 1);
                ASSERT_EQ(tree.m_arCol[1].GetSize(), 2);
                tree.SelectCells(CPoint(1, 0), CPoint(1, 1));
                dialog.OnJoin();
            },
            QDialogButtonBox::Ok);
        EXPECT_EQ(result, 1);
        const CScrStrucTree& tree = dialog.m_treeInit;
        ASSERT_EQ(tree.m_arCol[1].GetSize(), 1);
        EXPECT_EQ(Names(tree.m_arCol[1][0]), "Violin / Violin");
        ASSERT_EQ(tree.m_arCol[2].GetSize(), 1);
        EXPECT_EQ(tree.m_arCol[2][0].m_lstLinks, (std::vector<short>{0, 1}));
        ASSERT_EQ(tree.m_arCol[3].GetSize(), 2);
        EXPECT_EQ(tree.m_arCol[3][0].m_lstLinks, (std::vector<short>{0, 2}));
        EXPECT_EQ(tree.m_sizeMatrix.cx, 4);
    }
}

TEST(ScrStrucDlgTest, RemoveAddAndScrollKeepTheViewOnTheTree) {
    nvtest::EnsureApplication();
    CScrStrucDlg dialog;
    // Forty score parts of four rows each: far more than the view shows.
    FillTree(dialog.m_treeInit, {std::vector<const char*>(40, "Flute")});
    ModalAnswerer answerer;
    RunDialog(dialog, answerer, [&](QWidget*) {
        CScrStrucTree& tree = dialog.m_treeWork;
        const CRect& view = dialog.m_ctrl.m_rectView;
        const int height = view.Height();
        ASSERT_GT(height, 0);
        ASSERT_EQ(dialog.SetScrollMetrics(1), 1);
        // Page Down goes to the bottom, Page Up back to the top, a line one row.
        const int bottom = tree.m_sizeMatrix.cy * CScrStrucCtrl::kRowHeight - height + 1;
        const struct {
            unsigned code;
            int top;
        } steps[] = {{3, bottom}, {1, bottom}, {0, bottom - CScrStrucCtrl::kRowHeight}, {2, 0}, {0, 0}, {7, bottom}};
        for (const auto& step : steps) {
            dialog.OnVScroll(step.code, 0, &dialog.m_scrollBar);
            EXPECT_EQ(view.top, step.top) << step.code;
            EXPECT_EQ(view.Height(), height) << step.code;
        }
        dialog.OnVScroll(6, 0, &dialog.m_scrollBar);

        // Three parts removed with their voices.
        for (int i : {0, 1, 2})
            tree.m_arCol[2][i].SetSel(1);
        dialog.OnDelete();
        EXPECT_EQ(tree.m_arCol[2].GetSize(), 37);
        EXPECT_EQ(tree.m_arCol[3].GetSize(), 74);

        // A document comes with its first score part.
        dialog.OnRangeInsert(CScrStrucDlg::kCmdInsertFirst);
        ASSERT_EQ(tree.m_arCol[0].GetSize(), 2);
        ASSERT_EQ(tree.m_arCol[1].GetSize(), 41);
        EXPECT_EQ(tree.m_arCol[1][40].m_nParent, tree.m_arCol[0][1].m_nId);

        // No part beyond the hundredth, neither from the menu nor from Add on a selected part.
        while (tree.m_arCol[2].GetSize() < CScrStrucTree::kMaxParts)
            dialog.OnRangeInsert(CScrStrucDlg::kCmdInsertFirst + 2);
        dialog.OnRangeInsert(CScrStrucDlg::kCmdInsertFirst + 2);
        tree.UnselectAll(-1);
        tree.m_arCol[2][0].SetSel(1);
        dialog.OnInsert();
        EXPECT_EQ(tree.m_arCol[2].GetSize(), CScrStrucTree::kMaxParts);
    });
}

TEST(ScrStrucDlgTest, ShiftClickSelectsARangeADragMovesAndARightClickOffersTheMenu) {
    nvtest::EnsureApplication();
    CScrStrucDlg dialog;
    FillTree(dialog.m_treeInit, {{"Flute", "Oboe", "Horn", "Cello"}});
    ModalAnswerer answerer;
    RunDialog(dialog, answerer, [&](QWidget*) {
        CScrStrucTree& tree = dialog.m_treeWork;
        const auto click = [&](unsigned flags, CPoint at) {
            dialog.OnLButtonDown(flags, at);
            dialog.OnLButtonUp(flags, at);
        };
        // Shift-click on a part below the selected one: every part between them.
        click(0, CellAt(dialog, 2, 0));
        click(CScrStrucDlg::kFlagShift, CellAt(dialog, 2, 2));
        EXPECT_EQ(tree.CountSelection(), 3);
        EXPECT_FALSE(tree.m_arCol[2][3].IsSel());

        // The first part dragged two rows down; the release keeps it selected.
        click(0, CellAt(dialog, 2, 0));
        const int row = tree.m_arCol[2][0].m_nRow;
        const CPoint press = CellAt(dialog, 2, 0);
        const CPoint drop(press.x, press.y + 2 * CScrStrucCtrl::kRowHeight);
        dialog.OnLButtonDown(0, press);
        dialog.OnMouseMove(0, drop);
        dialog.OnLButtonUp(0, drop);
        EXPECT_EQ(tree.m_arCol[2][0].m_nRow, row + 2);
        EXPECT_TRUE(tree.m_arCol[2][0].IsSel());
        EXPECT_EQ(tree.CountSelection(), 1);

        // A right click selects the cell and offers the four entries.
        std::vector<std::string> texts;
        CatchMenu(texts);
        dialog.OnRButtonDown(0, CellAt(dialog, 2, 1));
        EXPECT_EQ(texts, (std::vector<std::string>{"Insert", "Remove", "Duplicate", "Properties"}));
        EXPECT_TRUE(tree.m_arCol[2][1].IsSel());
    });
}

TEST(ScrStrucDlgTest, EveryJoinPairsSameNamedPartsFromTheFirst) {
    nvtest::EnsureApplication();
    CScrStrucDlg dialog;
    // Three score parts of one part "Violin" each, joined in two Join commands.
    FillTree(dialog.m_treeInit, {{"Violin", "Violin", "Violin"}});
    ModalAnswerer answerer;
    RunDialog(dialog, answerer, [&](QWidget*) {
        CScrStrucTree& tree = dialog.m_treeWork;
        for (int join = 0; join < 2; ++join) {
            tree.UnselectAll(-1);
            tree.SelectCells(CPoint(1, 0), CPoint(1, 1));
            dialog.OnJoin();
        }
        ASSERT_EQ(tree.m_arCol[1].GetSize(), 1);
        ASSERT_EQ(tree.m_arCol[2].GetSize(), 1);
        EXPECT_EQ(tree.m_arCol[2][0].m_lstLinks, (std::vector<short>{0, 1, 2}));
    });
}

TEST(ScrStrucDlgTest, ItemPropertiesTellTheOriginAndRenameEverySlot) {
    nvtest::EnsureApplication();
    CScrStrucDlg dialog;
    FillTree(dialog.m_treeInit, {{"Violin"}, {"Violin"}});
    ModalAnswerer answerer;
    RunDialog(dialog, answerer, [&](QWidget*) {
        CScrStrucTree& tree = dialog.m_treeWork;
        const struct {
            CPoint cell;
            const char* text;
            bool editable;
            const char* typed; // null: Cancel
            const char* names;
        } cases[] = {
            {CPoint(2, 0), "Item is original.\r\nItem is child of 'Violin'.", true, nullptr, "Violin"},
            {CPoint(3, 1), "Item is original.\r\nItem is child of 'Violin'.", false, "x", "Voice 2"},
            {CPoint(1, 0), "Item is original.\r\nItem is child of 'A'.", true, "Strings", "Strings"},
        };
        for (const auto& c : cases) {
            tree.UnselectAll(-1);
            tree.SelectCells(c.cell, c.cell);
            answerer.Handle([&](QWidget* info) {
                EXPECT_EQ(info->windowTitle(), "Item Properties");
                EXPECT_EQ(info->findChild<QLabel*>("text")->text().toStdString(), c.text);
                auto* edit = info->findChild<QLineEdit*>("lineEdit");
                EXPECT_EQ(edit->isEnabled(), c.editable);
                if (c.typed)
                    edit->setText(c.typed);
                info->findChild<QDialogButtonBox*>("buttonBox")
                    ->button(c.typed ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                    ->click();
            });
            dialog.OnItemInfo();
            EXPECT_EQ(Names(tree.m_arCol[c.cell.x][c.cell.y]), c.names);
        }

        // A two-slot part renamed slot by slot, or in its first slot when the slots don't match.
        tree.UnselectAll(-1);
        tree.SelectCells(CPoint(1, 0), CPoint(1, 1));
        dialog.OnJoin();
        CPoint part(2, 0);
        ASSERT_EQ(tree.m_arCol[2][0].GetSlotCount(), 2);
        for (const auto& [typed, names] : {std::pair{"Vl 1 / Vl 2", "Vl 1 / Vl 2"}, std::pair{"Solo", "Solo / Vl 2"}}) {
            tree.UnselectAll(-1);
            tree.SelectCells(part, part);
            answerer.Handle([&, t = typed](QWidget* info) {
                info->findChild<QLineEdit*>("lineEdit")->setText(t);
                info->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            });
            dialog.OnItemInfo();
            EXPECT_EQ(Names(tree.m_arCol[2][0]), names);
            EXPECT_EQ(tree.m_arCol[2][0].m_lstLinks.size(), 2u);
        }

        // A cell added by Add is new.
        tree.UnselectAll(-1);
        dialog.OnRangeInsert(CScrStrucDlg::kCmdInsertFirst + 3);
        answerer.Handle([&](QWidget* info) {
            EXPECT_EQ(info->findChild<QLabel*>("text")->text().toStdString(), "Item is new (inserted by user).\r\n");
            info->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        dialog.OnItemInfo();
    });
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST(ScrStrucDlgDeathTest, ClicksSelectAndDraggedVoicesThatWouldMixPartsGoBackWithABeep) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        // The notice is on until the user silences it.
        EXPECT_TRUE(s.app.GetHiddenPropertyValue_bool(CScrStrucDlg::kSettingMixingNotice));
        static int beeps = 0;
        CScrStrucDlg::s_pBeep = [](unsigned) { return ++beeps; };
        CScrStrucDlg dialog;
        FillTree(dialog.m_treeInit, {{"Violin", "Cello"}});
        ModalAnswerer answerer;
        std::vector<std::string> noticeTexts;
        RunDialog(dialog, answerer, [&](QWidget*) {
            CScrStrucTree& tree = dialog.m_treeWork;
            // Plain clicks select one cell, and a second click takes it away.
            const CPoint cello = CellAt(dialog, 1, 1);
            dialog.OnLButtonDown(0, cello);
            dialog.OnLButtonUp(0, cello);
            EXPECT_EQ(tree.CountSelection(), 1);
            EXPECT_TRUE(tree.m_arCol[1][1].IsSel());
            dialog.OnLButtonDown(0, cello);
            dialog.OnLButtonUp(0, cello);
            EXPECT_EQ(tree.CountSelection(), 0);

            // Ctrl-click adds, and takes away at the release.
            const CPoint violin = CellAt(dialog, 1, 0);
            dialog.OnLButtonDown(0, violin);
            dialog.OnLButtonUp(0, violin);
            dialog.OnLButtonDown(CScrStrucDlg::kFlagMulti, cello);
            dialog.OnLButtonUp(CScrStrucDlg::kFlagMulti, cello);
            EXPECT_EQ(tree.CountSelection(), 2);
            dialog.OnLButtonDown(CScrStrucDlg::kFlagMulti, cello);
            EXPECT_TRUE(tree.m_arCol[1][1].IsSel());
            dialog.OnLButtonUp(CScrStrucDlg::kFlagMulti, cello);
            EXPECT_FALSE(tree.m_arCol[1][1].IsSel());

            // A press in the gap between columns clears the selection.
            CRect box;
            dialog.m_ctrl.GetCellRect(box, CPoint(0, 0));
            dialog.OnLButtonDown(0, At(dialog, box.right + 10, box.top + 5));
            dialog.OnLButtonUp(0, At(dialog, box.right + 10, box.top + 5));
            EXPECT_EQ(tree.CountSelection(), 0);

            // The violin's first voice dragged onto the cello's part: refused, with a beep.
            const std::vector<short> parents = {tree.m_arCol[3][0].m_nParent, tree.m_arCol[3][2].m_nParent};
            const CPoint voice = CellAt(dialog, 3, 0);
            dialog.OnLButtonDown(0, voice);
            const CPoint celloPart = CellAt(dialog, 2, 1);
            dialog.OnMouseMove(0, celloPart);
            EXPECT_EQ(beeps, 1);
            EXPECT_EQ(tree.m_arCol[3][0].m_nParent, parents[0]);
            EXPECT_TRUE(tree.m_arCol[3][0].IsSel());
            // The notice, silenced by its check box.
            answerer.Handle([&noticeTexts](QWidget* notice) {
                for (QLabel* label : notice->findChildren<QLabel*>())
                    noticeTexts.push_back(label->text().toStdString());
                notice->findChild<QCheckBox*>("checkBox1")->setChecked(true);
                for (QPushButton* button : notice->findChildren<QPushButton*>())
                    if (button->isVisible()) {
                        button->click();
                        break;
                    }
            });
            dialog.OnLButtonUp(0, celloPart);
        });
        ASSERT_EQ(answerer.Seen().size(), 2u);
        EXPECT_NE(
            std::find(noticeTexts.begin(), noticeTexts.end(), "Mixing of voices from different sources is impossible."),
            noticeTexts.end());

        // Silenced, the notice stays away; the beep does not.
        EXPECT_FALSE(s.app.GetHiddenPropertyValue_bool(CScrStrucDlg::kSettingMixingNotice));
        CScrStrucDlg again;
        FillTree(again.m_treeInit, {{"Violin", "Cello"}});
        ModalAnswerer quiet;
        RunDialog(again, quiet, [&](QWidget*) {
            const CPoint voice = CellAt(again, 3, 0);
            again.OnLButtonDown(0, voice);
            again.OnMouseMove(0, CellAt(again, 2, 1));
            again.OnLButtonUp(0, CellAt(again, 2, 1));
        });
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(quiet.Seen().size(), 1u);
        CScrStrucDlg::s_pBeep = &MessageBeep;
    });
}

// A picture of the dialog with Show Voices on, for checking by eye: skipped unless NV_SCREENSHOT_DIR names a
// folder. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots83
//         build/test/tests/nv_ui_tests --gtest_filter='ScrStrucDlgTest.Screenshot*'
TEST(ScrStrucDlgTest, ScreenshotWithVoicesShown) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    nvtest::EnsureApplication();
    const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    CScrStrucDlg dialog;
    FillTree(dialog.m_treeInit, {{"Violin", "Cello"}, {"Violin"}});
    ModalAnswerer answerer;
    RunDialog(dialog, answerer, [&](QWidget* shown) {
        QElapsedTimer clock;
        clock.start();
        while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The first violin part selected, as after a click on it.
        dialog.m_treeWork.SelectCells(CPoint(2, 0), CPoint(2, 0));
        dialog.GrayOut();
        dialog.m_ctrl.Invalidate();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->findChild<QCheckBox*>("checkBoxShowVoices")->isChecked());
        EXPECT_TRUE(shown->grab().save(shots.filePath("score_structure.png")));
    });
}

} // namespace scr_struc_dlg_test
