// The document of the application: a score (from an ENF file, a new score or a part copied out of another
// document) with its settings, its undo list, its object-id generator and the operator that brackets its edits.
//
// Opening reads an ENF file through the ENF reader; every failure is told to the user with the file's name,
// leaves nothing open and changes nothing on disk. Saving writes ENF only, through the framework's safe save:
// the file appears complete or the old one stays. The document owns its score and operator; its settings
// travel inside its ENF file and never reach the settings store.
#pragma once

#include "Source/MIDI/DrumPatternList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiTransportDocument.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/UI/ScoreViewDocument.h"

#include <memory>
#include <vector>

class QWidget;

namespace nv {

class CCmdUI;
class CMidi;
class CMidiKaraokeView;
class CMidiPart;
class CMidiTrack;
class CMidiView;
class CNewEmfDlg;
class CNotavia4View;
class COperation;
class CPart;
class CProgressInterface;
class CScore;
class CScoreOperator;

class CNotavia4Doc : public CDocument,
                     public IPropertiesOwner,
                     public IScoreDocument,
                     public IOperationDocument,
                     public IScoreViewDocument,
                     public IMidiDocument,
                     public IMidiTransportDocument {
    DECLARE_DYNCREATE(CNotavia4Doc)
public:
    // Integer hidden document setting made at construction (the saved measure-number appearance).
    static constexpr unsigned kSettingMeasureNumberLook = 8299;
    // Text of the default name of an exported file without a title.
    static constexpr unsigned kUnnamedText = 63527;

    // Empty: no score, the document's settings declared, ready.
    CNotavia4Doc();
    ~CNotavia4Doc() override;

    // Opens the ENF file at the path (the extension of the file name decides, in any letter case). False, with
    // the user told and the file's name in the message, when the file can't be read, isn't a score, is damaged or
    // of a type this document can't open.
    bool OnOpenDocument(const char* lpszPathName) override;
    // A new document of the kind the application's flag word asks for: a score from the score-structure editor
    // (0x2000), a score converted from a MIDI model by the converter that exists (0x2), the built-in drum template
    // (0x100000), otherwise a score from the new-score dialog. The empty-MIDI request (0x20000) is taken from the
    // word and refused. False when the dialog is cancelled or the score can't be built; settings and palette flags
    // then stay as they were.
    bool OnNewDocument() override;
    // The score-structure editor's road: a new score filled by the builder that exists; its result (0 without
    // a builder or when the build fails).
    int NewDocScrStruc();
    // The new-score dialog's road: its choices become the score, then the settings, text styles and palette
    // flags of a new score are set.
    bool NewDocFromDialog();
    // The drum template with the dialog's default values, shown to nobody.
    bool NewDocDrumTemplate();
    // The drum-pattern editing document: an empty MIDI document whose first track plays the application's drum
    // pattern, one bar for each bar of the pattern in the pattern's time signature. 1.
    int EditDrumTrackPattern();
    // Both new-score roads: the score from the dialog's choices, then the settings and text styles of a new score.
    bool NewDocWithDialogChoices(CNewEmfDlg& dialog);
    // An empty score of this document built by CScore::CreateScoreFromTemplate from copies of the arguments.
    bool NewDocTemplate(CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup, CPageInfoManager templates,
                        CNewScoreTemplates& catalogue);
    // Writes the score as ENF to the path, or, for a document without score (a MIDI file opened), its MIDI model
    // as a Standard MIDI File; false when anything can't be written. On success the document counts as unchanged;
    // a score also takes the path and its folder is remembered.
    bool OnSaveDocument(const char* lpszPathName) override;
    // The MIDI model as a Standard MIDI File, in the RIFF wrapper for an ".rmi" name.
    bool SaveMidiDocument(const char* lpszPathName);
    // Save under another type: kSaveAsMidi writes the document's MIDI rendering as a Standard MIDI File (the
    // audio writers' input); false for any other type and when nothing could be written.
    static constexpr int kSaveAsMidi = 1;
    bool SaveDocument(const char* lpszPathName, int nSaveType, bool bFlag);
    // The same for the automatic MIDI copy: false, nothing written.
    bool AutoSaveAsMidi(const char* lpszPathName);
    // MusicXML from the save road: not offered; false.
    bool SaveAsMusicXML(const char* lpszPathName);
    // Writes every part of the score as a MusicXML file, one step of the progress interface (which may be null)
    // per part: the first part to the path, each later part n (counted from 1) beside it, with "-n" added to the
    // file name before its extension ("song.xml", "song-2.xml" ...). The answer is true only when every part was
    // written; true for a score without parts, false for a document without a score.
    bool SaveAsMusicXMLProc(const char* lpszPathName, CProgressInterface* progress);
    // The work of a progress thread: SaveAsMusicXMLProc of the document, to the path (a CString) that the progress
    // interface's user data points at. False without document or path.
    static bool __SaveAsMusicXML(CProgressInterface* progress, CNotavia4Doc* doc);
    // Where part `index` of an export to path goes.
    static CString MusicXMLPartPath(const CString& path, int index);

    // The default path of an exported file: name, or for an empty name with a score the last score folder, the
    // score's title (else the document's, as its save question offers it; "Unnamed.enf" without either) and "." +
    // extension; the result is cut before the last "." of its file name (a "." in a folder name is kept).
    CString CreateSaveAsFilePath(const CString& name, const CString& extension);

    // Closes the frames and the document; when it was the last score document the zoom window is hidden.
    void OnCloseDocument() override;

    // A new document, without frame, holding a copy of the part of this document; null when it can't be made.
    CNotavia4Doc* Clone(CPart* part);
    // Fills this new document with a copy of the source's part, the source's settings, a new operator and no
    // path. False, leaving this document without score, when the source has no score or the part can't be copied.
    bool Clone(CNotavia4Doc* source, CPart* part);

    // The document's score is its own (its owner is this document).
    bool HasScore() const;
    // The score becomes this document's own (a previous one goes) and this document the score's owner: the
    // score clipboard keeps its copy in a document that no window shows.
    void SetScore(CScore* score);
    // The document holds a MIDI model: every score document has one, bound to its score.
    bool HasMidi() const { return m_pMidi != nullptr; }
    int GetViewCount() const;
    bool IsReady() const { return m_bReady; }
    void SetDuringOperation(bool on) override { m_bDuringOperation = on; }
    CDrumData& GetDrumData() { return m_DrumData; }
    // Set while the document is the one just retrieved from an automatic save; the score view clears it.
    bool IsRetrievedSave() const { return m_bRetrievedSave; }
    void SetRetrievedSave(bool on) { m_bRetrievedSave = on; }
    CUndoManager& GetUndoManager() { return m_UndoManager; }
    std::weak_ptr<CNotavia4Doc> GetWeakPtr() const { return m_weakFactory.GetWeakPtr(); }

    // ---- Playback commands (Notavia4DocPlayback.cpp)
    static constexpr unsigned kCmdPlayPause = 32869;
    static constexpr unsigned kCmdStop = 32870;
    static constexpr unsigned kCmdRewind = 32871;
    static constexpr unsigned kCmdPlayOnOff = 32922;
    static constexpr unsigned kCmdChangeVoice = 32816;
    static constexpr unsigned kCmdDefaultTempo = 32889;
    static constexpr unsigned kCmdPlayRange = 32881;
    static constexpr unsigned kCmdMidiConsole = 32872;
    static constexpr unsigned kCmdConvertMidiToEnf = 32890;
    static constexpr unsigned kCmdEnfView = 33224;
    static constexpr unsigned kCmdMidiOverview = 33133;
    static constexpr unsigned kCmdMidiKaraoke = 33134;
    static constexpr unsigned kCmdMidiPianoroll = 33131;
    static constexpr unsigned kCmdMidiEventlist = 33132;
    static constexpr unsigned kCmdNewMidiView = 22411;
    static constexpr unsigned kCmdRecord = 22442;
    static constexpr unsigned kCmdRecordNew = 33176;
    static constexpr unsigned kCmdStepTimeRecord = 22459;
    static constexpr unsigned kCmdCreateAutoDrumTrack = 22466;
    static constexpr unsigned kCmdMidiExternalTimer = 22450;
    static constexpr unsigned kCmdMidiSynchroStart = 22451;
    static constexpr unsigned kCmdMidiMetronome = 22453;
    static constexpr unsigned kCmdMetronomeSettings = 22474;
    static constexpr unsigned kCmdRandomizer = 32800;
    static constexpr unsigned kCmdSwingPlayback = 32794;
    static constexpr unsigned kSettingSwingPlayback = 8322;
    static constexpr unsigned kSettingRandomizer = 8323;
    static constexpr unsigned kSettingRandomTimeAmount = 8324;
    static constexpr unsigned kSettingRandomVelocityAmount = 8326;
    // The main window's tab that the playback keys bring forward.
    static constexpr unsigned kPlaybackTab = 8;
    static void RegisterActions();
    // Space (play-pause) and "," (rewind) for the whole main window; each then shows the playback tab. The main
    // window does not exist yet when the commands are registered, so the start-up installs them once it does.
    static void InstallPlaybackShortcuts(QWidget* mainWindow);
    // Gives the MIDI console the document commands its buttons run.
    static void InstallConsoleHooks();
    // Each acts on the document's MIDI model and does nothing without one.
    virtual void OnPlay();
    virtual void OnPause();
    virtual void OnStop();
    // Stops and clears the edit mark.
    void OnRewind() override;
    // Pauses while playing, otherwise plays.
    void OnPlayOnOff() override;
    virtual void OnUpdateMidiFunctions(CCmdUI* pCmdUI);
    // The console: closed when it shows this document's MIDI model, otherwise moved to it or opened for it.
    virtual void OnMidiConsole();
    // Enabled as the MIDI functions; checked while the console shows this document's MIDI model.
    virtual void OnUpdateMidiConsole(CCmdUI* pCmdUI);
    // Shows the console for this document; hiding asks for it to go through a later console command.
    void ShowMidiConsole(bool show);
    // ---- the console among the document's views
    // A frame of this document became active: a console that follows the active document is closed and opened
    // again for this one, unless it already shows this document's model on screen.
    void FollowWithConsole();
    // The console's hidden view keeps no document alive: it goes when it is the last view.
    void OnChangedViewList() override;
    // The console's hidden view, when it belongs to this document; null otherwise.
    CView* ConsoleViewOfThis() const;
    // Views attached at the last change of the view list.
    int m_nViewsSeen = 0;
    // The mini console and the MIDI console hear that the play or record state changed (hint 13).
    static constexpr long long kConsolePlayStateHint = 13;
    void NotifyConsolesOfPlayState();
    // ---- end of the console block
    // Playback can start: the playback singleton (made when missing) has its engine, a device to play on, and
    // is not running.
    bool CanPlay() const;
    // The engine is there to record with.
    bool CanRecordVDK() const;
    // The first score view of the document; null without one.
    CNotavia4View* GetNotavia4View();
    const CNotavia4View* GetNotavia4View() const;
    // The view's score frame shows " : text" after its title; an empty text clears that. A view whose frame is
    // not a score or MIDI child frame is left alone.
    void SetViewTitle(CView* view, const CString& text);
    // Runs the page setup of the view (without one, of the document's first score-pane view) and answers the undo
    // step that came before it, so that RestorePreviousLayout can go back to it; null without a view.
    COperation* AutoCenterOnPage(CNotavia4View* view);
    // Undoes back to that step, dropping the redo steps; nothing when it is still the last one or without a view.
    void RestorePreviousLayout(COperation* operation, CNotavia4View* view);
    // The devices changed: the instruments are handed out again, and the model's lock follows whether an Audio
    // Unit device is there.
    void OnMidiDevicesChanged();
    // Set Play Range: the one playback range window shows this document's model, made and shown when missing;
    // nothing without a model.
    virtual void OnPlayRange();
    // The modal Metronome Settings dialog; the settings it stores are its result.
    virtual void OnMetronomeSettings();
    // The playback styles from the document's settings: swing (8322) and the random style (8323, with the timing
    // and velocity amounts 8324 and 8326), added to the MIDI model or taken from it; nothing without a model.
    void UpdateMidiStyles();
    // Each switches its setting, applies the styles and updates the views; nothing without a model.
    virtual void OnRandomizer();
    virtual void OnUpdateRandomizer(CCmdUI* pCmdUI);

    // ---- Recording and MIDI to notation (Notavia4DocRecording.cpp)
    // The record commands only disarm: no command starts a recording, and they show disabled.
    virtual void OnRecord();
    virtual void OnUpdateRecord(CCmdUI* pCmdUI);
    virtual void OnRecordNew();
    virtual void OnUpdateRecordNew(CCmdUI* pCmdUI);
    // A recording ended: the model stops; with a record view the recorded tracks are snapped to the grid and, in
    // a score, made notation again; the record views and the split are cleared.
    void OnStopRecord() override;
    virtual void OnStepTimeRecord();
    virtual void OnUpdateStepTimeRecord(CCmdUI* pCmdUI);
    // ---- automatic drum track
    // The drum-track dialog over the document's model, starting from the drum data's name, style and length; OK
    // keeps the name and style it was given.
    virtual void OnCreateAutoDrumTrack();
    // Enabled while the model's percussion instruments play at least one note.
    virtual void OnUpdateCreateAutoDrumTrack(CCmdUI* pCmdUI);
    // ---- end of the automatic drum track
    // The recording options external timer (1430), synchro start (1440) and metronome (1431) switch.
    virtual void OnMidiExternalTimer();
    virtual void OnMidiSynchroStart();
    virtual void OnMidiMetronome();
    virtual void OnUpdateMidiExternalTimer(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiSynchroStart(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiMetronome(CCmdUI* pCmdUI);
    // The MIDI-to-notation dialog, then the model snapped as chosen and converted into a new score document.
    virtual void OnConvertMidiToEnf();
    virtual void OnConvertMidiToEnfAsk();
    // For a MIDI document, not for a score's own rendering.
    virtual void OnUpdateConvertMidiToEnf(CCmdUI* pCmdUI);
    // Starts a recording into the track (and the second one, for keys above the split).
    void OnRecord2(CMidiTrack* track, int voice, CMidiTrack* track2, int voice2, int split);
    bool CanRecord() const { return false; }
    bool IsRecording() const;
    // The MIDI-to-notation road of a new document: the converter fills the new score; its result.
    int NewDocMidiToScore();
    void SetRecordView(CView* view) { m_pRecordView = view; }
    CView* GetRecordView() const { return m_pRecordView; }
    // A stopped recording's snapping tolerance: a third of the grid, 1 below 3.
    static long RecordSnapTolerance(long grid);
    // The tracks a stopped recording goes over: each once where it repeats the one before, and in a score only
    // those with a staff.
    static std::vector<CMidiTrack*> RecordedTracks(const std::vector<CMidiTrack*>& tracks, bool withStaffOnly);
    virtual void OnOptionsSwingPlayback();
    virtual void OnUpdateOptionsSwingPlayback(CCmdUI* pCmdUI);

    // ---- Default tempo (Notavia4DocTempo.cpp)
    // The tempo dialog over the score's default tempo; OK makes the change as one undo step "Set default tempo".
    virtual void OnDefaultTempo();

    // ---- Instrument templates (Notavia4DocVoices.cpp)
    // The instrument templates dialog over a copy of the score's voice table; OK applies it as one undo step
    // "Change score voices". The main window then shows its Playback tab.
    virtual void OnChangeVoice();

    // ---- IScoreDocument, IOperationDocument, IScoreViewDocument

    CDocument* GetScoreDocument() override { return this; }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    IPropertiesOwner* GetDocProperties() override { return this; }
    CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    CScore* GetScore() override { return m_pScore.get(); }
    CMidi* GetMidi() override { return m_pMidi.get(); }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }
    CScoreOperator* GetScoreOperator() override { return m_pOperator.get(); }
    bool IsDuringOperation() const override { return m_bDuringOperation; }
    bool IsRecordChecked() const override { return m_bRecordChecked || m_pRecordView; }
    void SetRecordChecked(bool on) { m_bRecordChecked = on; }
    // Every MIDI view of the document but the sender.
    void UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) override;
    // The overview of a model of one part, on that part; of several parts, on the part chosen in the "MIDI
    // Views" dialog; nothing without a part.
    virtual void OnMidiOverview();
    // The "MIDI Views" dialog preset to a view type; on OK a new frame of the chosen type on the chosen track.
    // The new view, or null (cancelled, no template of the type, or its view is no MIDI view).
    CView* OpenMidiViewFromDialog(int viewType);
    // The piano roll, or the event list, of the track chosen in the "MIDI Views" dialog, preset to that view.
    virtual void OnMidiPianoroll();
    virtual void OnMidiEventlist();
    // The score view of the document in its score pane comes to the front; without one the model is converted
    // into a score.
    virtual void OnEnfView();
    // The views a new MIDI view would offer are the "MIDI Views" dialog's: nothing is left for this one to do.
    virtual void OnNewMidiView() {}
    // The views and palettes keep no mode or data of the document's that could go stale.
    void UpdateViewsMode() {}
    void UpdatePalettesData() {}
    // The karaoke view, as a toggle: the active score frame moves to the lower two thirds of the MDI area; an open
    // karaoke view of the document closes, otherwise one opens across the top third.
    virtual void OnMidiKaraoke();
    // Enabled as the MIDI functions; checked while the document has a karaoke view.
    virtual void OnUpdateMidiKaraoke(CCmdUI* pCmdUI);
    // The document's first karaoke view; null without one.
    CMidiKaraokeView* GetKaraokeView();
    // An empty MIDI model of one part with one track beside the tempo track and one bar, when there is none yet;
    // with a view, a piano roll opens on that track and becomes the record target.
    void NewMidiDoc(bool withView = false);

    // ---- MIDI views (Notavia4DocMidiViews.cpp)
    // A new frame from the MIDI template of the type, its view shown on the part and track (either may be null);
    // the view, or null without a template or when the frame's view is not a MIDI view.
    CMidiView* NewMidiView(int type, CMidiPart* part, CMidiTrack* track);
    // The MIDI track dialog's view buttons open their views through the document.
    static void InstallMidiViewHooks();
    CView* GetRecordView(int slot) const { return slot == 0 ? m_pRecordView : slot == 1 ? m_pRecordView2 : nullptr; }
    void SetRecordViews(CView* first, CView* second) {
        m_pRecordView = first;
        m_pRecordView2 = second;
    }

    // The lower-cased extension of the path's file name (the text after its last "."), empty without one.
    static CString FileExtension(const CString& path);

private:
    // Keeps the ready flag cleared for one operation and gives back the value it had.
    class CNotReady {
    public:
        explicit CNotReady(bool& flag) : m_rFlag(flag), m_bOld(flag) { m_rFlag = false; }
        ~CNotReady() { m_rFlag = m_bOld; }
        CNotReady(const CNotReady&) = delete;
        CNotReady& operator=(const CNotReady&) = delete;

    private:
        bool& m_rFlag;
        bool m_bOld;
    };

    bool OpenEnf(const CString& path);
    // A Standard MIDI File (or an RMID one) into the document's MIDI model; a failure is told with the position.
    bool OpenMidi(const CString& path);
    // A new empty score and a recording operator over this document.
    void CreateScoreAndOperator();
    void DiscardScore();
    // A new MIDI model bound to the document's score.
    void CreateMidiForScore();
    // Drops the MIDI model; the mini console lets go of it first when it follows it.
    void ReleaseMidi();
    // The style commands: switch the boolean setting and apply it; enabled with a score and a model.
    void ToggleStyleSetting(unsigned id);
    void UpdateStyleCommand(CCmdUI* pCmdUI, unsigned id);
    // The state of a command that waits for its subsystem: greyed out.
    void OnUpdateNotAvailable(CCmdUI* pCmdUI);
    // Tells the user that the file at path can't be opened and why.
    static void ReportOpenFailure(const CString& path, const CString& why);

    bool m_bDuringOperation = false;
    bool m_bRetrievedSave = false;
    bool m_bReady = true;
    bool m_bRecordChecked = false;
    CView* m_pRecordView = nullptr;
    CView* m_pRecordView2 = nullptr;
    int m_nRecordSplit = 0;
    bool m_bStepTime = false;
    bool m_bRecordNew = false;
    CDrumData m_DrumData;
    std::unique_ptr<CScore> m_pScore;
    CUndoManager m_UndoManager;
    CScoreIdGenerator m_IDGen;
    // The score's rows play on these; numbered from m_IDGen, so it comes after it.
    CInstrumentList m_Instruments{this};
    std::unique_ptr<CScoreOperator> m_pOperator;
    // The score's MIDI rendering; it goes before the score it is linked to.
    std::unique_ptr<CMidi> m_pMidi;
    // Last, so that posted work finds the document gone before anything of it is destroyed.
    WeakPtrFactory<CNotavia4Doc> m_weakFactory{this};
};

} // namespace nv
