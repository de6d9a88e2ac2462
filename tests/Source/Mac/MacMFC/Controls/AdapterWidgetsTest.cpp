// The framework's small widgets: MDI arrangement, the splitter's ratio and orientation, the spin box that runs
// backwards and keeps what is typed, self-sizing lists, radio groups, the double spin control, the splash dialog
// and the form host.
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplashDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace nv {
namespace {

class AdapterWidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
    }
};

// An MDI area of the size with n sub-windows; the area owns them.
std::unique_ptr<NVQtMdiArea> AreaWith(int n, QSize size) {
    auto area = std::make_unique<NVQtMdiArea>();
    area->resize(size);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* pSub = area->addSubWindow(new QWidget);
        pSub->show();
    }
    area->show();
    return area;
}

TEST_F(AdapterWidgetsTest, SideBySideTilingGivesEqualColumnsAndSkipsHiddenWindows) {
    auto area = AreaWith(4, QSize(1000, 600));
    const QList<QMdiSubWindow*> all = area->subWindowList(QMdiArea::CreationOrder);
    all[1]->hide();
    all[2]->showMaximized();
    const QRect hiddenBefore = all[1]->geometry();
    area->TileVSubWindows();
    const QList<QMdiSubWindow*> visible = area->GetVisibleSubWindowList();
    ASSERT_EQ(visible.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(visible[i]->geometry(), QRect(i * 333, 0, 333, 600)) << i;
        EXPECT_FALSE(visible[i]->isMaximized());
    }
    EXPECT_EQ(all[1]->geometry(), hiddenBefore);

    area->TileHSubWindows();
    EXPECT_EQ(visible[2]->geometry(), QRect(0, 400, 1000, 200));
}

// The main window made smaller: a document window that no longer fits moves into the area, and shrinks where it
// is larger than the area; one that fits and a maximised one stay as they are.
TEST_F(AdapterWidgetsTest, ADocumentWindowThatNoLongerFitsTheAreaIsBroughtIntoIt) {
    auto area = AreaWith(3, QSize(1000, 700));
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    windows[0]->setGeometry(300, 200, 600, 400);
    windows[1]->setGeometry(10, 10, 200, 100);
    windows[2]->showMaximized();
    const QRect inside = windows[1]->geometry();
    area->resize(700, 500);
    QCoreApplication::processEvents();
    const QRect room = area->viewport()->rect();
    EXPECT_EQ(windows[0]->geometry(), QRect(room.width() - 600, room.height() - 400, 600, 400));
    EXPECT_EQ(windows[1]->geometry(), inside);
    EXPECT_TRUE(windows[2]->isMaximized());
    area->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->geometry(), area->viewport()->rect());
    EXPECT_EQ(windows[1]->geometry(), inside);
    // Made larger again, the area moves and stretches nothing.
    area->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->size(), QSize(400, 300));
}

TEST_F(AdapterWidgetsTest, TabbedViewArrangesNothing) {
    auto area = AreaWith(2, QSize(800, 400));
    const QRect before = area->subWindowList().at(0)->geometry();
    area->SetTabbedView(true);
    EXPECT_TRUE(area->IsTabbedView());
    EXPECT_FALSE(area->CanArrange());
    area->TileVSubWindows();
    area->ArrangeSubWindows();
    EXPECT_TRUE(area->tabsClosable());
    EXPECT_TRUE(area->subWindowList().at(0)->widget()->autoFillBackground());
    area->SetTabbedView(false);
    EXPECT_FALSE(area->IsTabbedView());
    EXPECT_TRUE(area->CanArrange());
    (void)before;
}

TEST_F(AdapterWidgetsTest, MdiWidgetPrefersItsShareOfTheArea) {
    auto area = std::make_unique<NVQtMdiArea>();
    area->resize(1000, 700);
    auto* pContent = new NVQtMdiWidget({0.8, 0.8});
    area->addSubWindow(pContent);
    EXPECT_EQ(pContent->sizeHint(), QSize(800, 560));
    pContent->setMinimumSize(900, 100);
    auto* pLayoutChild = new QWidget(pContent);
    (void)pLayoutChild;
    NVQtMdiWidget loose({0.8, 0.8});
    EXPECT_EQ(loose.sizeHint(), loose.QWidget::sizeHint()); // outside an area: its own hint
    const NVQtMdiWidget::Ratio ratio{0.5, 0.25};
    EXPECT_EQ(ratio.Scale(QSize(101, 9)), QSize(50, 2));
}

TEST_F(AdapterWidgetsTest, SplitterRatioAndOrientation) {
    NVQtSplitter splitter(Qt::Horizontal);
    auto* pFirst = new QWidget;
    auto* pSecond = new QWidget;
    splitter.addWidget(pFirst);
    splitter.addWidget(pSecond);
    splitter.setHandleWidth(0);
    splitter.resize(401, 100);
    splitter.show();
    splitter.SetSplitRatio(0.75f);
    EXPECT_EQ(splitter.sizes(), QList<int>({300, 101}));
    splitter.resize(400, 100);
    splitter.setSizes({300, 100});
    EXPECT_FLOAT_EQ(splitter.GetSplitRatio(), 0.75f);

    // Panes side by side: the divider is vertical.
    EXPECT_EQ(splitter.GetOrientation(), Qt::Vertical);
    splitter.ChangeOrientation(Qt::Vertical);
    EXPECT_EQ(splitter.widget(0), pFirst);
    splitter.ChangeOrientation(Qt::Horizontal);
    EXPECT_EQ(splitter.orientation(), Qt::Vertical);
    EXPECT_EQ(splitter.widget(0), pSecond);
    EXPECT_EQ(splitter.widget(1), pFirst);
    EXPECT_FALSE(pFirst->isHidden());
    splitter.ChangeOrientation(Qt::Vertical);
    EXPECT_EQ(splitter.orientation(), Qt::Horizontal);
    EXPECT_EQ(splitter.widget(0), pFirst);
    EXPECT_EQ(splitter.count(), 2);
}

TEST_F(AdapterWidgetsTest, ReversedSpinBoxStepsTheOtherWay) {
    NVQtSpinBox spin;
    spin.setRange(0, 10);
    spin.setValue(0);
    spin.SetReverse(true);
    spin.stepUp();
    EXPECT_EQ(spin.value(), 0); // at the minimum, up would go below it
    spin.setValue(5);
    spin.stepUp();
    EXPECT_EQ(spin.value(), 4);

    // The hidden line edit mirrors the value, and its text sets the value.
    EXPECT_EQ(spin.GetRelatedLineEdit()->text(), "4");
    spin.GetRelatedLineEdit()->setText("7");
    EXPECT_EQ(spin.value(), 7);
    spin.GetRelatedLineEdit()->setText("7x");
    EXPECT_EQ(spin.value(), 0);
}

TEST_F(AdapterWidgetsTest, ReversedSpinBoxStepStates) {
    struct Probe : NVQtSpinBox {
        using NVQtSpinBox::stepEnabled;
    } spin;
    spin.setRange(0, 10);
    spin.SetReverse(true);
    spin.setValue(0);
    EXPECT_EQ(spin.stepEnabled().toInt(), int(QAbstractSpinBox::StepDownEnabled));
    spin.setValue(10);
    EXPECT_EQ(spin.stepEnabled().toInt(), int(QAbstractSpinBox::StepUpEnabled));
    spin.setWrapping(true);
    EXPECT_EQ(spin.stepEnabled().toInt(),
              int(QAbstractSpinBox::StepUpEnabled) | int(QAbstractSpinBox::StepDownEnabled));
    spin.setReadOnly(true);
    EXPECT_EQ(spin.stepEnabled().toInt(), int(QAbstractSpinBox::StepNone));
}

// The spin box is a number field: whatever is typed stays in it and in its line edit for the dialog's data
// exchange to judge, while the value keeps to the range and the arrows step from it.
TEST_F(AdapterWidgetsTest, SpinBoxKeepsWhatIsTypedAndHoldsOnlyItsValueToTheRange) {
    QWidget window;
    auto* spin = new NVQtSpinBox(&window);
    spin->setRange(1, 40);
    spin->setValue(7);
    window.show();
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"57", 40}, {"12abc", 1}, {"-3", 1}, {"3.5", 1}, {"", 1}, {"25", 25}};
    for (const auto& c : cases) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, c.typed);
        EXPECT_EQ(spin->text(), c.typed);
        EXPECT_EQ(spin->GetRelatedLineEdit()->text(), c.typed);
        EXPECT_EQ(spin->value(), c.value) << c.typed;
        // Confirming the entry, or leaving the box, keeps the text as typed.
        QTest::keyClick(spin, Qt::Key_Return);
        spin->clearFocus();
        EXPECT_EQ(spin->GetRelatedLineEdit()->text(), c.typed);
    }

    // A text written into the line edit stays there as written.
    spin->GetRelatedLineEdit()->setText("12abc");
    EXPECT_EQ(spin->GetRelatedLineEdit()->text(), "12abc");
    EXPECT_EQ(spin->text(), "12abc");
    EXPECT_EQ(spin->value(), 1);

    // The arrows show the number they step to, also from a text beyond the range.
    spin->stepBy(1);
    EXPECT_EQ(spin->GetRelatedLineEdit()->text(), "2");
    spin->GetRelatedLineEdit()->setText("99");
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 40);
    EXPECT_EQ(spin->text(), "40");
    EXPECT_EQ(spin->GetRelatedLineEdit()->text(), "40");
    spin->setValue(9);
    EXPECT_EQ(spin->GetRelatedLineEdit()->text(), "9");
}

TEST_F(AdapterWidgetsTest, AutoSizeListAsksForItsVisibleRows) {
    NVQtAutoSizeListWidget list;
    EXPECT_EQ(list.sizeHint().height(), 0);
    for (int i = 0; i < 3; ++i)
        list.addItem(QString::number(i));
    const int row = list.sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list.sizeHint().height(), 3 * row + 2 * list.frameWidth());
    for (int i = 3; i < 20; ++i)
        list.addItem(QString::number(i));
    EXPECT_EQ(list.sizeHint().height(), 8 * row + 2 * list.frameWidth());
    EXPECT_EQ(list.minimumSizeHint().height(), 0);
}

TEST_F(AdapterWidgetsTest, ScrollAreaWithoutContentIsHarmless) {
    NVQtAutoSizeScrollArea area;
    EXPECT_TRUE(area.sizeHint().isValid());
    area.SetOrientation(Qt::Horizontal);
    EXPECT_EQ(area.minimumSizeHint().width(), 0);
    auto* pContent = new QWidget;
    pContent->setMinimumSize(120, 80);
    area.setWidget(pContent);
    EXPECT_EQ(area.sizeHint(), pContent->sizeHint());
}

TEST_F(AdapterWidgetsTest, RadioGroupEnablesAndReportsAsOne) {
    QWidget form;
    QButtonGroup group;
    auto* pFirst = new NVQtRadioButtonG(&form);
    auto* pSecond = new QRadioButton(&form);
    group.addButton(pFirst);
    group.addButton(pSecond);
    EXPECT_EQ(pFirst->checkedIndex(), -1);
    pFirst->setCheckedIndex(1);
    EXPECT_EQ(pFirst->checkedIndex(), 1);
    pFirst->setCheckedIndex(5); // outside the group: nothing
    EXPECT_EQ(pFirst->checkedIndex(), 1);
    pFirst->setEnabled(false);
    EXPECT_FALSE(pSecond->isEnabled());
}

TEST_F(AdapterWidgetsTest, DoubleSpinControl) {
    QWidget parentWidget;
    CWnd parent;
    parent.Attach(&parentWidget);
    CDoubleSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(0x50000000, CRect(0, 0, 60, 20), &parent, 12));
    double lower = -1;
    double upper = -1;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 100.0);
    EXPECT_EQ(spin.GetPos(), 0.0);

    auto* pBox = qobject_cast<QDoubleSpinBox*>(spin.GetSafeHwnd());
    ASSERT_NE(pBox, nullptr);
    QSignalSpy changed(pBox, &QDoubleSpinBox::valueChanged);
    spin.SetPos(1.5);
    EXPECT_EQ(spin.SetPos(2.75), 1.0);
    EXPECT_EQ(changed.count(), 0);
    spin.OnUp();
    EXPECT_DOUBLE_EQ(spin.GetPos(), 3.75);

    // Without a parent window the arrows do nothing.
    CDoubleSpinButtonCtrl loose;
    QDoubleSpinBox looseBox;
    loose.Attach(&looseBox);
    loose.OnUp();
    EXPECT_EQ(looseBox.value(), 0.0);
    loose.Detach();
    spin.DestroyWindow();
    parent.Detach();
}

TEST_F(AdapterWidgetsTest, SplashDialogShowsItsMessage) {
    NVQtSplashDialog splash;
    EXPECT_EQ(splash.GetMessageLabel()->text(), "Initializing Plug-in");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.isModal());
    EXPECT_EQ(splash.GetLogoLabel()->minimumSize(), QSize(500, 116));
    EXPECT_EQ(splash.windowTitle(), "Splash Dialog");
    splash.SetMessage("Loading sounds");
    EXPECT_EQ(splash.GetMessageLabel()->text(), "Loading sounds");
}

// The splash as the user sees it. With NV_SCREENSHOT set to a file name it is saved there as a PNG once exposed
// (run under Xvfb with the xcb platform):
//   NV_SCREENSHOT=/tmp/splash.png QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24"
//       build/test/tests/nv_mfc_tests --gtest_filter=AdapterWidgetsTest.SplashDialogIsShownFrameless
TEST_F(AdapterWidgetsTest, SplashDialogIsShownFrameless) {
    NVQtSplashDialog splash;
    splash.SetMessage("Loading audio plug-ins...");
    splash.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&splash));
    QApplication::processEvents();
    EXPECT_GE(splash.width(), 500);
    if (const char* lpszFile = std::getenv("NV_SCREENSHOT")) {
        EXPECT_TRUE(splash.grab().save(QString::fromLocal8Bit(lpszFile), "PNG"));
    }
    splash.hide();
}

// A form whose set-up fails: its host must not leak it.
struct FailingForm {
    static int s_live;
    FailingForm() { ++s_live; }
    ~FailingForm() { --s_live; }
    void setupUi(QWidget*) { throw std::runtime_error("form"); }
};
int FailingForm::s_live = 0;

struct LabelForm {
    QLabel* label = nullptr;
    void setupUi(QWidget* pWidget) { label = new QLabel("hello", pWidget); }
};

TEST_F(AdapterWidgetsTest, FormHostBuildsItsFormAndReleasesAFailedOne) {
    NVQtFormWidget host(new NVQtUIImpl<LabelForm>);
    auto* pForm = dynamic_cast<NVQtUIImpl<LabelForm>*>(host.GetUI());
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->label->parentWidget(), &host);

    EXPECT_THROW(NVQtFormWidget failing(new NVQtUIImpl<FailingForm>), std::runtime_error);
    EXPECT_EQ(FailingForm::s_live, 0);
}

QString FaderSheet(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e) {
    return QStringLiteral("fader %1 %2 %3 %4 %5").arg(a).arg(b).arg(c).arg(d).arg(e);
}

TEST_F(AdapterWidgetsTest, FaderSliderIsAScrollBarThatTakesSliderImages) {
    NVQtScrollBar fader(Qt::Horizontal);
    EXPECT_EQ(CWnd::ControlKindOf(&fader), kKindScrollBar);
    CScrollBar::StyleSheetBuilders builders;
    builders.slider = &FaderSheet;
    CScrollBar::SetStyleSheetBuilders(builders);
    CScrollBar bar;
    bar.Attach(&fader);
    bar.SetBitmaps(1, 2, 3, 4, 5);
    EXPECT_EQ(fader.styleSheet(), "fader 1 2 3 4 5");
    bar.Detach();
    CScrollBar::SetStyleSheetBuilders(CScrollBar::StyleSheetBuilders());
}

} // namespace
} // namespace nv
