// The small playback panel of the main window: rewind, play/pause and stop, a spring-loaded tempo slider, a measure
// slider and a measure number. It exists once, docked as a widget in two tabs of the main window's tab bar or
// floating as a tool window of its own with a third widget; exactly one form shows at a time.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

#include <vector>

class QSpinBox;

namespace nv {

class CCmdUI;
class CMidi;
class CNotavia4Doc;
class CNVToolBoxSlider;
class CNVToolBtn;

class CNVMiniConsoleWidget : public NVQtFormWidget {
    Q_OBJECT
public:
    explicit CNVMiniConsoleWidget(QWidget* parent);

    int GetTempoMinimum() const;
    int GetTempoMaximum() const;
    void SetTempoRange(int minimum, int maximum);
    int GetMeasureMinimum() const;
    int GetMeasureMaximum() const;
    void SetMeasureTimeRange(int start, int end);
    void SetMeasureNumberRange(int first, int last);
    // Visible exactly when the console does not float.
    void OnMiniConsoleFloat(bool floating);
    // Shows a time and its measure number without signalling either.
    void OnMeasureUpdate(int time, int number);

    CNVToolBoxSlider* GetTempoSlider() const;
    CNVToolBoxSlider* GetMeasureSlider() const;
    QSpinBox* GetSpinBox() const;

signals:
    void tempoChanged(int value);
    void measureTimeChanged(int time);
    void measureNumberChanged(int number);
};

class CNVMiniConsole : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kCmdRewind = 1171;
    static constexpr unsigned kCmdStop = 1172;
    static constexpr unsigned kCmdPlay = 1173;
    static constexpr unsigned kCmdRecord = 1174;
    static constexpr unsigned kCmdTempo = 1175;
    static constexpr unsigned kCmdMeasure = 64712;

    explicit CNVMiniConsole(CWnd* parent);

    bool OnInitDialog() override;
    void OnShowWindow(bool bShow, unsigned nStatus) override;

    CNVMiniConsoleWidget* CreateWidget(QWidget* parent);
    void ConnectSliders(CNVMiniConsoleWidget* widget);
    void SetFloating(bool floating);
    // Floats the console at its default place: beside the top of the active score pane, or near the top left of
    // the document area when no score view is active.
    void MoveToDefaultFloatingPosition();
    bool IsFloating() const { return m_bFloating; }
    void EnableControls(int enable);
    int GetControlsEnabled() const { return m_nControlsEnabled; }
    void OnTempoChanged(int value);
    // A position from the measure slider: shown, and the play position moves to its measure's start. Ignored
    // while the model plays, so that the slider the playback moves does not move the playback.
    void OnMeasureChanged(int time);
    // A measure number from the box: as the slider, at that measure's start.
    void OnMeasureNumberChanged(int number);
    // The transport buttons act on the active view's score document; another document is left alone.
    virtual void OnBtnPrev();
    virtual void OnBtnStop();
    virtual void OnBtnPlay();
    // The transport commands are greyed while the active view's document is not a score document.
    void OnUpdateCmd(CCmdUI* cmdUI);
    // A playback tick of the model: the bound one shows its position.
    void OnPeriod(CMidi* midi);
    // The play position and play state of every model reach the main window's console from now on.
    static void InstallPlaybackListeners();

    // The main window's console's model; binding does nothing without a main window.
    static void SetMidi(CMidi* midi);
    static CMidi* GetMidi();
    // Binds the model; a model gives every widget its play range in time and in measure numbers.
    void SetMidiInternal(CMidi* midi);
    // Shows a score time and its measure on every widget; needs a bound model.
    void UpdateMeasureControls(int time);
    // For the document whose model is the bound one: Play/Pause (1173) becomes a checkable command, checked while
    // the model plays and is not paused. Another document changes nothing.
    void UpdatePlayRecState(CNotavia4Doc* document);
    // A document's play or record state changed (hint 13, the only one heard): for the bound model, the measure
    // controls show the play position, then the play state is shown.
    void OnUpdateData(CNotavia4Doc* document, long long hint, void* data);
    int GetCurrentMeasure() const { return m_nCurrentMeasure; }
    CMidi* GetBoundMidi() const { return m_pMidi; }

    // The engine's tempo command for a position of a tempo slider over minimum..maximum: 12-bit multiplier in bits
    // 12 to 23, divisor in bits 0 to 11. A range with no room on a side plays that side at the nominal tempo.
    static unsigned TempoMessage(int value, int minimum, int maximum);

    const std::vector<CNVMiniConsoleWidget*>& GetDockedWidgets() const { return m_widgets; }
    // The floating window's own widget; null before the window is made.
    CNVMiniConsoleWidget* GetFloatingWidget() const;

private:
    // The docked widgets and the floating window's.
    std::vector<CNVMiniConsoleWidget*> AllWidgets() const;
    // The document of the main window's active view, when it is a score document.
    static CNotavia4Doc* ActiveScoreDocument();
    // The play position moves to the start of the current measure.
    void JumpToCurrentMeasure();

    std::vector<CNVMiniConsoleWidget*> m_widgets;
    bool m_bFloating = false;
    CMidi* m_pMidi = nullptr;
    int m_nCurrentMeasure = 0;
    int m_nControlsEnabled = 0;
};

} // namespace nv
