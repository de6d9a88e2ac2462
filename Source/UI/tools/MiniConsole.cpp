/*
 * Runs the playback controls, which exist as docked widgets and once more in a floating window.
 * The widgets send slider and measure-box changes as signals to one console, which acts on the
 * CMidi object last given through SetMidi. In the other direction the playback listeners call
 * OnPeriod and OnUpdateData, which move the controls of all widgets to the current time. Such
 * updates block the measure box's signals, so that they are not taken for the user's choice.
 * Measures count from 0 inside and from 1 on screen. Floating and docked widgets take turns:
 * showing one side hides the other.
 */
#include "Source/UI/tools/MiniConsole.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolBoxSlider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

// The tempo slider springs back to the middle whenever the user lets it go.
class CNVMiniConsoleSlider : public CNVToolBoxSlider {
public:
    using CNVToolBoxSlider::CNVToolBoxSlider;

    void OnLButtonUp(unsigned nFlags, CPoint point) override {
        // With the range 0 to 100 the middle is 50, for which TempoMessage gives the even ratio of
        // 100 to 100. The value is set before the base class handles the release.
        ChangeValue((GetMinimum() + GetMaximum()) / 2, false);
        CNVToolBoxSlider::OnLButtonUp(nFlags, point);
    }
};

void UseSliderPolicy(QWidget* pSlider) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // setSizePolicy replaces the whole policy, so the slider's height-for-width flag is carried
    // over; it would be lost otherwise.
    policy.setHeightForWidth(pSlider->sizePolicy().hasHeightForWidth());
    pSlider->setSizePolicy(policy);
}

// The form "CNVMiniConsoleWidget", built in code.
struct CMiniConsoleWidgetForm {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* layoutConsole = nullptr;
    QHBoxLayout* layoutButtons = nullptr;
    CNVToolBtn* btnRewind = nullptr;
    CNVToolBtn* btnPlay = nullptr;
    CNVToolBtn* btnStop = nullptr;
    CNVMiniConsoleSlider* sliderTempo = nullptr;
    QHBoxLayout* layoutMeasure = nullptr;
    CNVToolBoxSlider* sliderMeasure = nullptr;
    QSpinBox* spinBox = nullptr;

    void setupUi(QWidget* widget) {
        if (widget->objectName().isEmpty())
            widget->setObjectName("CNVMiniConsoleWidget");
        widget->resize(342, 60);
        verticalLayout = NamedFormWidget(new QVBoxLayout(widget), "verticalLayout");
        verticalLayout->setSpacing(5);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        layoutConsole = NamedFormWidget(new QHBoxLayout(), "layoutConsole");
        layoutConsole->setSpacing(10);
        layoutButtons = NamedFormWidget(new QHBoxLayout(), "layoutButtons");
        layoutButtons->setSpacing(0);
        // Pointers to the members let one loop build the buttons; the two arrays must keep the
        // same order, or a button gets another one's name.
        CNVToolBtn** buttons[] = {&btnRewind, &btnPlay, &btnStop};
        const char* names[] = {"btnRewind", "btnPlay", "btnStop"};
        for (int i = 0; i < 3; ++i) {
            *buttons[i] = new CNVToolBtn(widget);
            (*buttons[i])->setObjectName(names[i]);
            layoutButtons->addWidget(*buttons[i]);
        }
        layoutConsole->addLayout(layoutButtons);
        sliderTempo = NamedFormWidget(new CNVMiniConsoleSlider(widget), "sliderTempo");
        UseSliderPolicy(sliderTempo);
        layoutConsole->addWidget(sliderTempo);
        verticalLayout->addLayout(layoutConsole);
        layoutMeasure = NamedFormWidget(new QHBoxLayout(), "layoutMeasure");
        layoutMeasure->setSpacing(10);
        sliderMeasure = NamedFormWidget(new CNVToolBoxSlider(widget), "sliderMeasure");
        UseSliderPolicy(sliderMeasure);
        layoutMeasure->addWidget(sliderMeasure);
        layoutMeasure->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        spinBox = NamedFormWidget(new QSpinBox(widget), "spinBox");
        QFont font;
        font.setPointSize(9);
        spinBox->setFont(font);
        spinBox->setAlignment(Qt::AlignCenter);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The bar scrolls under the wheel when it is narrower than its buttons.
        InstallWheelOnlyWithFocus(spinBox);
        layoutMeasure->addWidget(spinBox);
        verticalLayout->addLayout(layoutMeasure);
        widget->setWindowTitle(QCoreApplication::translate("CNVMiniConsoleWidget", "Mini Console"));
    }
};

// The form "CNVMiniConsole" of the floating window.
struct CMiniConsoleForm {
    QVBoxLayout* verticalLayout = nullptr;
    CNVMiniConsoleWidget* widget = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CNVMiniConsole");
        dialog->resize(411, 110);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setContentsMargins(6, 6, 6, 6);
        // GetFloatingWidget searches for the name "widget"; under another name it would return
        // null, and the floating controls would get no updates.
        widget = NamedFormWidget(new CNVMiniConsoleWidget(dialog), "widget");
        widget->setFocusPolicy(Qt::ClickFocus);
        verticalLayout->addWidget(widget);
        dialog->setWindowTitle(QCoreApplication::translate("CNVMiniConsole", "Mini Console"));
    }
};

// The cast gives null for any other form, and the getters use the result without a test, so the
// widget must keep the form type its constructor passes to the base class.
CMiniConsoleWidgetForm* WidgetForm(const CNVMiniConsoleWidget* pWidget) {
    return dynamic_cast<CMiniConsoleWidgetForm*>(const_cast<NVQtUI*>(pWidget->GetUI()));
}

} // namespace

// ---- Console widget

CNVMiniConsoleWidget::CNVMiniConsoleWidget(QWidget* parent)
    : NVQtFormWidget(new NVQtUIImpl<CMiniConsoleWidgetForm>, parent) {
    CMiniConsoleWidgetForm* pUI = WidgetForm(this);
    pUI->sliderTempo->Create(CNVMiniConsole::kCmdTempo, CSize(29, 20), CSize(120, 26));
    pUI->sliderTempo->SetMinimum(0);
    pUI->sliderTempo->SetMaximum(100);
    pUI->sliderTempo->ChangeValue(50, true);
    pUI->sliderMeasure->Create(CNVMiniConsole::kCmdMeasure, CSize(14, 14), CSize(180, 14));
    pUI->btnRewind->Create(CNVMiniConsole::kCmdRewind, CSize(29, 27), true);
    pUI->btnPlay->Create(CNVMiniConsole::kCmdPlay, CSize(29, 27), true);
    pUI->btnStop->Create(CNVMiniConsole::kCmdStop, CSize(29, 27), true);
    // The measure box is a field of the theme: its text and list colours, so that it is not a white patch on the
    // dark theme's tab bar.
    const CTheme* pTheme = CTheme::Get();
    const QColor text = pTheme ? pTheme->GetPaletteColor(CTheme::Text) : QColor(Qt::black);
    const QColor base = pTheme ? pTheme->GetPaletteColor(CTheme::Base) : QColor(Qt::white);
    pUI->spinBox->setStyleSheet(QStringLiteral("color: %1; background: %2").arg(text.name(), base.name()));
    pUI->spinBox->setFixedSize(24, 18);
    setFixedSize(240, 45);
    // The connections come after the ranges and the start value of 50 are set, so the setup itself
    // emits none of the widget's signals. Of the slider's two numbers only the second, the value,
    // is passed on.
    connect(pUI->sliderTempo, &CNVToolBoxSlider::ValueChanged, this,
            [this](int, int value) { emit tempoChanged(value); });
    connect(pUI->sliderMeasure, &CNVToolBoxSlider::ValueChanged, this,
            [this](int, int value) { emit measureTimeChanged(value); });
    connect(pUI->spinBox, &QSpinBox::valueChanged, this, [this](int value) { emit measureNumberChanged(value); });
}

CNVToolBoxSlider* CNVMiniConsoleWidget::GetTempoSlider() const {
    return WidgetForm(this)->sliderTempo;
}

CNVToolBoxSlider* CNVMiniConsoleWidget::GetMeasureSlider() const {
    return WidgetForm(this)->sliderMeasure;
}

QSpinBox* CNVMiniConsoleWidget::GetSpinBox() const {
    return WidgetForm(this)->spinBox;
}

int CNVMiniConsoleWidget::GetTempoMinimum() const {
    return GetTempoSlider()->GetMinimum();
}

int CNVMiniConsoleWidget::GetTempoMaximum() const {
    return GetTempoSlider()->GetMaximum();
}

// OnTempoChanged reads the range from the floating widget even when a docked slider moved, so a
// new range has to be given to all widgets alike.
void CNVMiniConsoleWidget::SetTempoRange(int minimum, int maximum) {
    GetTempoSlider()->SetMinimum(minimum);
    GetTempoSlider()->SetMaximum(maximum);
}

int CNVMiniConsoleWidget::GetMeasureMinimum() const {
    return GetMeasureSlider()->GetMinimum();
}

int CNVMiniConsoleWidget::GetMeasureMaximum() const {
    return GetMeasureSlider()->GetMaximum();
}

void CNVMiniConsoleWidget::SetMeasureTimeRange(int start, int end) {
    GetMeasureSlider()->SetMinimum(start);
    GetMeasureSlider()->SetMaximum(end);
}

void CNVMiniConsoleWidget::SetMeasureNumberRange(int first, int last) {
    // A value outside the new range is moved into it, which the box would report as the user's choice of
    // measure and so move the playback: a range set by the program is silent.
    const QSignalBlocker block(GetSpinBox());
    GetSpinBox()->setRange(first, last);
}

void CNVMiniConsoleWidget::OnMiniConsoleFloat(bool floating) {
    setVisible(!floating);
}

void CNVMiniConsoleWidget::OnMeasureUpdate(int time, int number) {
    GetMeasureSlider()->ChangeValue(time, true);
    // Without the blocker the new number would come back through OnMeasureNumberChanged, which,
    // while playback is stopped, would pull the slider and the playback position back to the start
    // of the measure.
    const QSignalBlocker block(GetSpinBox());
    GetSpinBox()->setValue(number);
}

// ---- Console

CNVMiniConsole::CNVMiniConsole(CWnd* parent) : CDialog(parent) {
    // The floating window's widget is connected as soon as its form exists. It does not enter
    // m_widgets, which CreateWidget fills with the docked ones; AllWidgets adds it where both
    // kinds are needed.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMiniConsoleForm>;
        CWnd* pMain = AfxGetMainWnd();
        auto* pDialog = new NVQtDialog(pUI, pMain ? pMain->GetSafeHwnd() : nullptr, this);
        ConnectSliders(pUI->widget);
        return pDialog;
    });
}

bool CNVMiniConsole::OnInitDialog() {
    CDialog::OnInitDialog();
    // The flag is set before the show and hide events are registered, because Qt can hide a window
    // when its flags change.
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->setWindowFlag(Qt::Tool, true);
    SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
    RegisterForQtEvents({QEvent::Show, QEvent::Hide});
    return true;
}

CNVMiniConsoleWidget* CNVMiniConsole::GetFloatingWidget() const {
    NVQtDialog* pDialog = GetQtDialog();
    return pDialog ? pDialog->findChild<CNVMiniConsoleWidget*>("widget") : nullptr;
}

CNVMiniConsoleWidget* CNVMiniConsole::CreateWidget(QWidget* parent) {
    auto* pWidget = new CNVMiniConsoleWidget(parent);
    ConnectSliders(pWidget);
    // The loops over m_widgets use these pointers without a test, so a docked widget must live as
    // long as the console may still run them.
    m_widgets.push_back(pWidget);
    return pWidget;
}

void CNVMiniConsole::ConnectSliders(CNVMiniConsoleWidget* widget) {
    if (!widget)
        return;
    connect(widget, &CNVMiniConsoleWidget::tempoChanged, this, [this](int value) { OnTempoChanged(value); });
    connect(widget, &CNVMiniConsoleWidget::measureTimeChanged, this, [this](int time) { OnMeasureChanged(time); });
    connect(widget, &CNVMiniConsoleWidget::measureNumberChanged, this,
            [this](int number) { OnMeasureNumberChanged(number); });
}

void CNVMiniConsole::SetFloating(bool floating) {
    m_bFloating = floating;
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->setVisible(floating);
    // The floating widget needs no call of its own, since it shows and hides with its dialog.
    for (CNVMiniConsoleWidget* pWidget : m_widgets)
        pWidget->OnMiniConsoleFloat(floating);
}

void CNVMiniConsole::MoveToDefaultFloatingPosition() {
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!pMain)
        return;
    CFrameWnd* pFrame = pMain->GetActiveFrame();
    auto* pView = pFrame ? dynamic_cast<CNotavia4View*>(pFrame->GetActiveView()) : nullptr;
    // The page-image pane stands above the score: the place goes by the score pane.
    if (pView && pView->m_nPaneIndex == 0)
        pView = pView->GetOtherPane();
    const CRect central = pMain->GetCentralRect();
    const QPoint centralTopLeft = pMain->mapToGlobal(QPoint(central.left, central.top));
    // With the central area at (100, 200) and the score pane's top at 230, the window goes to
    // (1050, 278): 950 right of the central area and 48 below the pane's top. Without a score view
    // it goes to (130, 260).
    QPoint place = centralTopLeft + QPoint(30, 60);
    if (QWidget* pViewWindow = pView ? pView->GetSafeHwnd() : nullptr)
        place = QPoint(centralTopLeft.x(), pViewWindow->mapToGlobal(QPoint(0, 0)).y()) + QPoint(950, 48);
    // The window is shown before it is moved, because OnShowWindow restores the saved geometry on
    // showing and would override a position set earlier.
    SetFloating(true);
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->move(place);
}

// Showing restores the stored geometry; hiding stores it and brings the docked widgets back. The
// hiding half repeats what SetFloating(false) does, so the controls also return to the main window
// when the dialog is hidden in another way.
void CNVMiniConsole::OnShowWindow(bool bShow, unsigned nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    IPropertiesOwner* pSettings = CGProperties::getInstance();
    NVQtDialog* pDialog = GetQtDialog();
    if (!pDialog)
        return;
    if (bShow) {
        if (pSettings) {
            const std::vector<unsigned char>& geometry =
                pSettings->GetHiddenPropertyValue_binary(CNotavia4App::kSettingMiniConsoleGeometry);
            // With nothing stored yet, the dialog keeps the place and size it has.
            if (!geometry.empty())
                pDialog->restoreGeometry(QByteArray(reinterpret_cast<const char*>(geometry.data()),
                                                    static_cast<qsizetype>(geometry.size())));
        }
        return;
    }
    if (pSettings) {
        const QByteArray geometry = pDialog->saveGeometry();
        pSettings->SetHiddenPropertyValue_binary(CNotavia4App::kSettingMiniConsoleGeometry,
                                                 std::vector<unsigned char>(geometry.begin(), geometry.end()));
    }
    m_bFloating = false;
    pDialog->hide();
    for (CNVMiniConsoleWidget* pWidget : m_widgets)
        pWidget->OnMiniConsoleFloat(false);
}

void CNVMiniConsole::EnableControls(int enable) {
    // The value is kept as well, because OnUpdateCmd later answers from it for the commands.
    m_nControlsEnabled = enable;
    for (CNVMiniConsoleWidget* pWidget : m_widgets)
        pWidget->setEnabled(enable != 0);
    if (CNVMiniConsoleWidget* pWidget = GetFloatingWidget())
        pWidget->setEnabled(enable != 0);
}

// Packs a tempo ratio into one message: the multiplier in bits 12 to 23, the divisor in bits 0 to
// 11, both 100 in the middle. Below the middle only the divisor grows, above it only the
// multiplier, each up to 300 at the end of the range. An empty range, where minimum equals
// maximum, always gives the even ratio, and the tests against mid keep the divisions from dividing
// by zero.
unsigned CNVMiniConsole::TempoMessage(int value, int minimum, int maximum) {
    const int mid = (minimum + maximum) / 2;
    if (value < mid && mid > minimum) {
        // For the range 0 to 100 and value 25, mid is 50 and the divisor 100 + 25 * 200 / 50 =
        // 200, so the message is 0x9D0640C8, a ratio of 100 to 200.
        const long long divisor = 100 + static_cast<long long>(mid - value) * 200 / (mid - minimum);
        return 0x9D064000u | (static_cast<unsigned>(divisor) & 0xFFFu);
    }
    if (value > mid && maximum > mid) {
        // Value 75 mirrors this: the multiplier is 200 and the message 0x9D0C8064, a ratio of 200
        // to 100. The product is formed in long long, so that a wide range does not overflow it.
        const long long multiplier = 100 + static_cast<long long>(value - mid) * 200 / (maximum - mid);
        return 0x9D000064u | ((static_cast<unsigned>(multiplier) & 0xFFFu) << 12);
    }
    return 0x9D064064u;
}

void CNVMiniConsole::OnTempoChanged(int value) {
    // The defaults equal the range the widget's constructor sets, and serve while there is no
    // dialog to ask.
    int minimum = 0;
    int maximum = 100;
    if (CNVMiniConsoleWidget* pWidget = GetFloatingWidget()) {
        minimum = pWidget->GetTempoMinimum();
        maximum = pWidget->GetTempoMaximum();
    }
    CMidiTimerDll::MidiMessage(TempoMessage(value, minimum, maximum), static_cast<unsigned>(-1));
}

// Callers need no console of their own: the call goes to the one the main window holds, and has no
// effect while there is none. GetMidi takes the same way and then gives null.
void CNVMiniConsole::SetMidi(CMidi* midi) {
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CNVMiniConsole* pConsole = pMain->GetMiniConsole())
            pConsole->SetMidiInternal(midi);
}

CMidi* CNVMiniConsole::GetMidi() {
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CNVMiniConsole* pConsole = pMain ? pMain->GetMiniConsole() : nullptr;
    return pConsole ? pConsole->m_pMidi : nullptr;
}

void CNVMiniConsole::SetMidiInternal(CMidi* midi) {
    // The handlers use this pointer until the next call replaces it, so null has to be set before
    // the object goes away. Null leaves the old ranges on the widgets, but the handlers then
    // return at once.
    m_pMidi = midi;
    if (!midi)
        return;
    const long start = midi->GetPlayStartTime();
    const long end = midi->GetPlayEndTime();
    int first = 0;
    int last = 0;
    int beat = 0;
    // Only the measures are wanted; beat just receives the second result. They count from 0, so a
    // piece running from measure 0 to 31 gives the box the range 1 to 32.
    midi->GetMeasureBeatForTime(start, first, beat, nullptr);
    midi->GetMeasureBeatForTime(end, last, beat, nullptr);
    for (CNVMiniConsoleWidget* pWidget : AllWidgets()) {
        pWidget->SetMeasureTimeRange(static_cast<int>(start), static_cast<int>(end));
        pWidget->SetMeasureNumberRange(first + 1, last + 1);
    }
}

// Brings all widgets to the given time and remembers the measure that contains it, counted from 0.
// JumpToCurrentMeasure works from that memory, so this call has to come first.
void CNVMiniConsole::UpdateMeasureControls(int time) {
    if (!m_pMidi)
        return;
    int measure = 0;
    int beat = 0;
    m_pMidi->GetMeasureBeatForTime(time, measure, beat, nullptr);
    for (CNVMiniConsoleWidget* pWidget : AllWidgets())
        pWidget->OnMeasureUpdate(time, measure + 1);
    m_nCurrentMeasure = measure;
}

void CNVMiniConsole::UpdatePlayRecState(CNotavia4Doc* document) {
    CMidi* midi = document ? document->GetMidi() : nullptr;
    // A document other than the console's must not change the play action, which is shared by the
    // whole application.
    if (!midi || midi != m_pMidi)
        return;
    NVQtAction* pPlay = NVQtActionManager::Get()->GetOrCreateAction(kCmdPlay);
    if (!pPlay)
        return;
    pPlay->setCheckable(true);
    // A paused playback counts as not playing, so the button comes up on pause.
    pPlay->setChecked(midi->IsPlaying() && !midi->IsPaused());
}

void CNVMiniConsole::OnUpdateData(CNotavia4Doc* document, long long hint, void*) {
    constexpr long long kPlayStateHint = 13;
    CMidi* midi = document ? document->GetMidi() : nullptr;
    if (hint != kPlayStateHint || !midi)
        return;
    // A score time below 0 is shown as 0. The controls move only for the console's own object;
    // UpdatePlayRecState repeats that test for the play button.
    if (midi == m_pMidi && midi->GetState())
        UpdateMeasureControls(static_cast<int>(std::max(0L, midi->GetState()->GetCurrentScoreTime())));
    UpdatePlayRecState(document);
}

CNotavia4Doc* CNVMiniConsole::ActiveScoreDocument() {
    // Any link of the chain can be absent, and a view may belong to another kind of document; the
    // result is then null and the button handlers do nothing.
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    return pView ? dynamic_cast<CNotavia4Doc*>(pView->GetDocument()) : nullptr;
}

void CNVMiniConsole::OnBtnPrev() {
    if (CNotavia4Doc* pDoc = ActiveScoreDocument())
        pDoc->OnRewind();
}

void CNVMiniConsole::OnBtnStop() {
    if (CNotavia4Doc* pDoc = ActiveScoreDocument())
        pDoc->OnStop();
}

void CNVMiniConsole::OnBtnPlay() {
    if (CNotavia4Doc* pDoc = ActiveScoreDocument())
        pDoc->OnPlayOnOff();
}

void CNVMiniConsole::OnUpdateCmd(CCmdUI* cmdUI) {
    if (!cmdUI)
        return;
    // Without a score document the command is off. Recording is decided by the document alone, the
    // other commands by the last EnableControls call.
    CNotavia4Doc* pDoc = ActiveScoreDocument();
    if (!pDoc)
        cmdUI->Enable(false);
    else if (cmdUI->m_nID == kCmdRecord)
        cmdUI->Enable(pDoc->CanRecord());
    else
        cmdUI->Enable(m_nControlsEnabled != 0);
}

void CNVMiniConsole::JumpToCurrentMeasure() {
    if (!m_pMidi)
        return;
    // The target is the first beat of the measure, not the exact time last shown. If no state can
    // be had, the position stays as it is.
    const long t = m_pMidi->GetTimeForMeasureBeat(m_nCurrentMeasure, 0, 0);
    if (CMidiState* pState = m_pMidi->CreateState(false))
        pState->JumpToScoreTime(t);
}

void CNVMiniConsole::OnMeasureChanged(int time) {
    // While playing, the slider follows the playback and cannot steer it.
    if (!m_pMidi || m_pMidi->IsPlaying())
        return;
    // The controls show the exact time chosen, but the jump goes to the start of its measure: a
    // time in the middle of the third measure sets m_nCurrentMeasure to 2, and playback is placed
    // at that measure's first beat.
    UpdateMeasureControls(time);
    JumpToCurrentMeasure();
}

void CNVMiniConsole::OnMeasureNumberChanged(int number) {
    if (!m_pMidi)
        return;
    // The box counts from 1, so 5 asks for measure 4. During playback the number is ignored, and
    // the next OnPeriod puts the playing measure back into the box.
    const long t = m_pMidi->GetTimeForMeasureBeat(number - 1, 0, 0);
    if (m_pMidi->IsPlaying())
        return;
    UpdateMeasureControls(static_cast<int>(t));
    JumpToCurrentMeasure();
}

void CNVMiniConsole::OnPeriod(CMidi* midi) {
    // Periods of other CMidi objects are dropped, so that a second document cannot move these
    // controls.
    if (!midi || midi != m_pMidi || !midi->GetState())
        return;
    UpdateMeasureControls(static_cast<int>(std::max(0L, midi->GetState()->GetCurrentScoreTime())));
}

void CNVMiniConsole::InstallPlaybackListeners() {
    // The console is looked up at each call instead of being captured, so a listener called while
    // there is no main window or console does nothing and holds no stale pointer. Both listeners
    // take their own copy of this lambda, which lets them outlive this function.
    const auto console = []() -> CNVMiniConsole* {
        auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        return pMain ? pMain->GetMiniConsole() : nullptr;
    };
    CMidiStateListeners listeners;
    listeners.period = [console](CMidi* midi) {
        if (CNVMiniConsole* pConsole = console())
            pConsole->OnPeriod(midi);
    };
    listeners.playState = [console](CMidi* midi) {
        constexpr long long kPlayStateHint = 13;
        CNVMiniConsole* pConsole = console();
        auto* pDoc = midi ? dynamic_cast<CNotavia4Doc*>(midi->GetDocument()) : nullptr;
        // The play state goes through OnUpdateData with the hint it accepts, so the time controls
        // and the play button are refreshed together.
        if (pConsole && pDoc)
            pConsole->OnUpdateData(pDoc, kPlayStateHint, nullptr);
    };
    CMidiState::SetListeners(std::move(listeners));
}

std::vector<CNVMiniConsoleWidget*> CNVMiniConsole::AllWidgets() const {
    // Works on a copy, so that the floating widget is added for the caller but never enters
    // m_widgets, whose members are hidden while the window floats.
    std::vector<CNVMiniConsoleWidget*> widgets = m_widgets;
    if (CNVMiniConsoleWidget* pFloating = GetFloatingWidget())
        widgets.push_back(pFloating);
    return widgets;
}

} // namespace nv
