// The MIDI console: a modeless tool window over the MIDI model of one document at a time, with the master volume
// of the selected output devices, the transposition of all tracks, the current tempo, the playback position with
// rewind, play and stop, and one row per track and instrument. At most one exists; its rows and the rest of the
// system reach it through static forwarders that do nothing while it is closed.
#pragma once

#include "Source/MIDI/Console/MCControls.h"
#include "Source/MIDI/Console/MCScrollBar.h"
#include "Source/MIDI/Console/TrPlDlg.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/WeakPtr.h"

#include <cstdint>
#include <memory>

namespace nv {

class CDocument;
class CMidi;
class CMidiTrack;
class CMidiInstrument;
class CMidiConsoleViewProxy;
class CView;
class NVQtMidiConsoleChannelsWidget;

class IMidiDocument;

class CMidiConsole : public CDialog {
public:
    // What the console asks of its model's document, which lives in the user interface above this library; it
    // installs these at start-up. Without them the transport buttons and the conversion offer do nothing.
    struct DocumentHooks {
        // Runs a command of the document by its command id.
        void (*command)(IMidiDocument* pDoc, unsigned id) = nullptr;
        bool (*hasScore)(IMidiDocument* pDoc) = nullptr;
        // Offers the conversion of the document's MIDI to notation.
        void (*offerConversion)(IMidiDocument* pDoc) = nullptr;
    };
    static void InstallDocumentHooks(const DocumentHooks& hooks);
    static constexpr unsigned kCmdStop = 32870;
    static constexpr unsigned kCmdRewind = 32871;
    static constexpr unsigned kCmdDefaultTempo = 32889;
    static constexpr unsigned kCmdPlayOnOff = 32922;
    static constexpr unsigned kCmdMidiConsole = 32872;

    static constexpr unsigned kTemplateId = 20609;
    static constexpr unsigned kSettingLeft = 1280;
    static constexpr unsigned kSettingTop = 1281;
    static constexpr int kTranspositions = 49;

    explicit CMidiConsole(CMidi* midi = nullptr, CWnd* pParent = nullptr);
    ~CMidiConsole() override;
    CMidiConsole(const CMidiConsole&) = delete;
    CMidiConsole& operator=(const CMidiConsole&) = delete;

    // ---- static forwarders to the open console
    static void UpdateData(CDocument* pDoc, long long hint, void* pData);
    static void OnPeriod(CMidi* midi);
    // A row's lock box was unchecked: the console's model is no longer locked as a whole.
    static void OnChannelUnlocked();
    // Closes the open console.
    static void Close();
    // A frame of another document became active. A console that follows the active document and does not already
    // show midi on screen is closed without offering the conversion; true when it was, and the frame's document is
    // to open it again for itself.
    static bool LeaveForActivated(CMidi* midi);

    // ---- instance operations
    bool Create(CWnd* pParent = nullptr);
    void SetMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    void ReInit();
    bool RebuildChannels();
    bool ChangeTempo(double bpm);
    bool OnTempoChange();
    bool OnMidiDevicesChange() { return true; }
    bool UpdateGeneralVol();
    bool ChangeGeneralVol(int percent);
    void UpdateTempo();
    void UpdatePlayRecState();
    void OnTimerPeriod();
    void OnUpdateData(CDocument* pDoc, long long hint, void* pData);
    void AdjustHeaderWidths();
    void StartMIDItoENFConversion(CMidi* midi);
    // One row more or less in the rows container; its answer.
    bool InsertTrackChannel(CMidiTrack* track, CMidiInstrument* instrument);
    bool DeleteTrackChannel(CMidiTrack* track, CMidiInstrument* instrument);
    bool DeleteTrack(CMidiTrack* track, CMidiInstrument* instrument);
    // The hidden view that puts the console among its document's views.
    CMidiConsoleViewProxy* GetViewProxy() const { return m_pViewProxy.get(); }
    // When the model's document has no score, its document offers the conversion to notation.
    static void OfferConversion(CMidi* midi);

    // ---- handlers
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    // With a model, Escape runs the document's console command, which closes the console.
    bool PreTranslateMessage(tagMSG* pMsg) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(bool bShow, unsigned nStatus) override;
    virtual void OnPlay();
    virtual void OnRewind();
    virtual void OnStop();
    virtual void OnMidplayClose() { OnClose(); }
    virtual void OnSelchangeMidplayGeneraltransp();
    // A left and right channel choice of the master volume that the console's form does not have: no control
    // reaches these, and they do nothing.
    virtual void OnMidiplayVolleft() {}
    virtual void OnMidiplayVolright() {}
    virtual void OnSelchangeMidiplayVolport() {}
    virtual void OnDoubleclickedMidiplayVolleft() {}
    virtual void OnDoubleclickedMidiplayVolright() {}
    virtual bool OnMidplayUpdate();
    virtual void OnTempoButtonClicked();
    virtual void OnLockButtonClicked();
    static void OnPortButtonClicked();

    // The position to show for the scroll position: whole quarter notes from tick 0.
    long RoundToQuarter(long position) const;
    NVQtMidiConsoleChannelsWidget* GetChannelsWidget() const;
    CTrPlDlg& GetTrackRows() { return m_trackRows; }
    // Where the window is put: the stored position, or (100, 100).
    static CPoint StoredPosition();

    static CMidiConsole* m_pInstance;

    CStatic m_stMute;
    CStatic m_stChannel;
    CStatic m_stMeasureBeat;
    CStatic m_stVolume;
    CButton m_btnTempo;
    CStatic m_stTempo;
    CMCButton m_btnStop;
    CMCButton m_btnRewind;
    CMCButton m_btnPlay;
    CLScroll m_mcPosition;
    CScrollBar m_sbVolume;
    CMCScrollBar m_mcVolume;
    CScrollBar m_sbPosition;
    CComboBox m_cbTransposition;
    // The global lock box.
    CButton m_btnLock;
    bool m_bOfferConversion = true;
    bool m_bFollowActiveDocument = true;
    CMidi* m_pMidi = nullptr;
    CTrPlDlg m_trackRows;
    int m_bPositionDragging = 0;
    std::int8_t m_nTransposition = 0;
    double m_dVolumePercent = 0;
    double m_dTempoBPM = 0;
    int m_bPlaying = 0;
    int m_bPaused = 0;
    int m_bRecording = 0;
    int m_bSavePosition = 0;

private:
    void SavePosition();
    void ShowMeasureBeat(long t);
    void ReloadTempo();
    void SetLockColumn();
    // The devices the master volume works on: the one selected device, or every selected one.
    std::vector<int> VolumeDevices() const;
    void MakeConsoleConnections();
    // The proxy joins or leaves the view list of the model's document.
    void JoinDocument();
    void LeaveDocument();

    std::unique_ptr<CMidiConsoleViewProxy> m_pViewProxy;
    WeakPtrFactory<CMidiConsole> m_weakFactory{this};
    int m_nTicksToSkip = 0;
};

} // namespace nv
