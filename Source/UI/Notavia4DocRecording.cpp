// The document's recording, recording-option and MIDI-to-notation commands. No command starts a recording: the
// record commands only disarm, and the end of a recording snaps the recorded notes and, in a score, makes them
// notation again.
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/DrumTrackDialogs.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiModelCopy.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Score.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/tools/MiniConsole.h"

#include <QFileInfo>

#include <algorithm>

namespace nv {

namespace {

// The snapping of a stopped recording: into the grid with a third of it as tolerance; in a score, rounded as
// the notation needs (2), else only moved (1).
constexpr int kSnapModeScore = 2;
constexpr int kSnapModeMidi = 1;
constexpr unsigned kNewDocMidiToScore = 0x2;

} // namespace

long CNotavia4Doc::RecordSnapTolerance(long grid) {
    return grid < 3 ? 1 : grid / 3;
}

std::vector<CMidiTrack*> CNotavia4Doc::RecordedTracks(const std::vector<CMidiTrack*>& tracks, bool withStaffOnly) {
    std::vector<CMidiTrack*> result;
    CMidiTrack* previous = nullptr;
    for (CMidiTrack* track : tracks) {
        if (!track || track == previous)
            continue;
        previous = track;
        if (withStaffOnly && !track->GetCorrespondingStaff())
            continue;
        result.push_back(track);
    }
    return result;
}

bool CNotavia4Doc::IsRecording() const {
    return m_pMidi && m_pMidi->IsRecording();
}

void CNotavia4Doc::OnRecord() {
    if (m_pRecordView) {
        m_bRecordNew = false;
        m_pRecordView = nullptr;
        m_pRecordView2 = nullptr;
        NotifyConsolesOfPlayState();
        return;
    }
    CMidiPlayback::GetInstance();
}

void CNotavia4Doc::NotifyConsolesOfPlayState() {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CNVMiniConsole* mini = frame->GetMiniConsole())
            mini->OnUpdateData(this, kConsolePlayStateHint, nullptr);
    CMidiConsole::UpdateData(this, kConsolePlayStateHint, nullptr);
}

void CNotavia4Doc::OnUpdateRecord(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

void CNotavia4Doc::OnRecordNew() {
    const bool armed = m_pRecordView != nullptr;
    OnRecord();
    if (armed)
        NotifyConsolesOfPlayState();
}

void CNotavia4Doc::OnUpdateRecordNew(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
    pCmdUI->SetCheck(m_pRecordView && m_bRecordNew ? 1 : 0);
}

// ---- automatic drum track

void CNotavia4Doc::OnCreateAutoDrumTrack() {
    if (!m_pMidi)
        return;
    CDrumTrackCreateDialog dialog(m_pMidi.get(), AfxGetMainWnd());
    dialog.m_strName = m_DrumData.GetName();
    dialog.m_nStyle = m_DrumData.GetStyle();
    if (m_DrumData.GetMeasures() != 0)
        dialog.m_nLength = m_DrumData.GetMeasures();
    if (dialog.DoModal() != IDOK)
        return;
    m_DrumData.SetName(dialog.m_strName);
    // The style list's index is the style's number.
    m_DrumData.SetStyle(static_cast<uint8_t>(std::max(dialog.m_nStyle, 0)));
}

void CNotavia4Doc::OnUpdateCreateAutoDrumTrack(CCmdUI* pCmdUI) {
    int uses = 0;
    if (m_pMidi)
        for (const CMidiInstrument* instrument : m_Instruments.GetInstruments())
            if (instrument && instrument->GetPercussion())
                uses += instrument->GetUseCount();
    pCmdUI->Enable(uses > 0);
}

// ---- end of the automatic drum track

void CNotavia4Doc::OnStepTimeRecord() {
    m_bStepTime = !m_bStepTime;
    if (m_bStepTime)
        OnRecord();
}

void CNotavia4Doc::OnUpdateStepTimeRecord(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
    pCmdUI->SetCheck(m_pRecordView && m_bStepTime ? 1 : 0);
}

void CNotavia4Doc::OnRecord2(CMidiTrack* track, int voice, CMidiTrack* track2, int voice2, int split) {
    if (!m_pMidi || !track)
        return;
    CMidiState* state = m_pMidi->CreateState(true);
    std::vector<CMidiTrack*> tracks{track};
    std::vector<int> limits;
    if (track2) {
        tracks.push_back(track2);
        limits = {split, 128};
    } else {
        limits = {128};
    }
    if (CMidiRecState* rec = state ? state->GetRecState() : nullptr) {
        rec->SetRecordingTracks(tracks, limits);
        rec->SetRecordingVoiceOrChannel(track, voice);
        if (track2)
            rec->SetRecordingVoiceOrChannel(track2, voice2);
    }
    m_pMidi->StartRecording(m_bStepTime ? kRecordStep : kRecordAll);
}

void CNotavia4Doc::OnStopRecord() {
    if (!m_pMidi)
        return;
    m_pMidi->StopPlayback();
    const bool withScore = HasScore();
    if (m_pRecordView) {
        // The notes snap to the record view's grid; a view without one records on the division.
        auto* midiView = dynamic_cast<CMidiView*>(m_pRecordView);
        const long grid = midiView ? midiView->GetSnapGrid() : m_pMidi->GetDivision();
        CNoteSnapping snapping;
        snapping.m_nRoundMode = withScore ? kSnapModeScore : kSnapModeMidi;
        snapping.m_nTolerance = RecordSnapTolerance(grid);
        snapping.m_bDetectArythmic = false;
        snapping.m_pOperator = m_pOperator.get();
        CMidiState* state = m_pMidi->GetState();
        CMidiRecState* rec = state ? state->GetRecState() : nullptr;
        const std::vector<CMidiTrack*> tracks =
            rec ? RecordedTracks(rec->GetRecordingTracks(), withScore) : std::vector<CMidiTrack*>();
        if (m_pOperator)
            m_pOperator->BeginOperation(0);
        for (CMidiTrack* track : tracks) {
            snapping.SnapBeginDuration(track, grid, grid);
            if (withScore)
                CMidi2Score::ReconvertTrack(track, m_pOperator.get());
        }
        if (m_pOperator)
            m_pOperator->FinishOperation();
        if (withScore && m_pScore) {
            m_pScore->RearrangePages(nullptr);
            m_pScore->RearrangePages(nullptr);
        }
        UpdateAllViews(nullptr, 0, nullptr);
    }
    m_pRecordView = nullptr;
    m_pRecordView2 = nullptr;
    m_nRecordSplit = 0;
}

// ---- recording options

void CNotavia4Doc::OnMidiExternalTimer() {
    CMidiRecState::SetExternalTimer(!CMidiRecState::IsExternalTimer());
}

void CNotavia4Doc::OnUpdateMidiExternalTimer(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(CMidiRecState::IsExternalTimer() ? 1 : 0);
}

void CNotavia4Doc::OnMidiSynchroStart() {
    CMidiRecState::SetSynchroStart(!CMidiRecState::IsSynchroStart());
}

void CNotavia4Doc::OnUpdateMidiSynchroStart(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(CMidiRecState::IsSynchroStart() ? 1 : 0);
}

void CNotavia4Doc::OnMidiMetronome() {
    CMidiRecState::SetMetronome(!CMidiRecState::IsMetronome());
}

void CNotavia4Doc::OnUpdateMidiMetronome(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(CMidiRecState::IsMetronome() ? 1 : 0);
}

// ---- MIDI to notation

namespace {

// The name of the MIDI file a model was read from, without its folder and extension; empty for a model that
// came from no file.
CString ConvertedScoreTitle(CMidi* midi) {
    auto* source = midi ? dynamic_cast<CDocument*>(midi->GetDocument()) : nullptr;
    if (!source || source->GetPathName().IsEmpty())
        return CString();
    return CString(QFileInfo(QString(source->GetPathName())).completeBaseName());
}

} // namespace

void CNotavia4Doc::OnConvertMidiToEnf() {
    if (!m_pMidi)
        return;
    if (IsRecording())
        OnStopRecord();
    CMidi2ScoreDialog dialog(m_pMidi.get(), nullptr);
    if (dialog.DoModal() == 1) {
        // The conversion splits, quantises and cuts the notes it converts: it works on a copy, so the document
        // keeps the notes of its file for its views, its save and every later conversion.
        CMidiModelCopy copy(m_pMidi.get());
        CMidi* midi = copy.GetCopy();
        if (!midi) {
            AfxMessageBox(copy.GetFailureText(), MB_ICONSTOP);
            return;
        }
        // The split, the quantising and the cut of overlapping notes are those of the command-line converter,
        // which the tests and the runs over real files measure: done here apart, with grids cut to whole ticks and
        // chords made equal off the grid, the program wrote other scores than the ones they checked.
        const CMidi2ScoreOptions options = CMidi2ScoreOptions::FromDialog(dialog);
        options.Prepare(midi);
        CMidi2Score converter;
        converter.m_pMidi = midi;
        CMidi2Score::m_nVoiceLimit = std::clamp(options.m_nVoiceLimit, 0, 3);
        CMidi2Score::m_nDensity = std::max(options.m_nDensity, 0);
        if (CNotavia4App* app = CNotavia4App::GetInstance()) {
            app->m_nFlags |= kNewDocMidiToScore;
            app->OnFileNew();
        }
    }
    UpdateAllViews(nullptr, 0, nullptr);
}

void CNotavia4Doc::OnConvertMidiToEnfAsk() {
    OnConvertMidiToEnf();
}

void CNotavia4Doc::OnUpdateConvertMidiToEnf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMidi && (!m_pScore || m_pScore->GetCorrespondingMidi() != m_pMidi.get()));
}

int CNotavia4Doc::NewDocMidiToScore() {
    BeginWaitCursor();
    SetScore(new CScore);
    CMidi2Score* converter = CMidi2Score::m_pThis;
    const int result = converter ? converter->CreateDocument(this) : 0;
    // A conversion refused at a bound says which, before any window shows the score.
    if (!result && converter && !converter->GetFailureText().IsEmpty())
        AfxMessageBox(converter->GetFailureText(), MB_ICONSTOP);
    // A text cut to what a score file stores is said once, for the whole score.
    if (result && converter && !converter->GetNoticeText().IsEmpty())
        AfxMessageBox(converter->GetNoticeText(), MB_ICONINFORMATION);
    if (result) {
        m_pScore->RearrangePages(nullptr);
        m_pScore->RearrangePages(nullptr);
        // The converted score exists nowhere else: closing it, or quitting, asks to save it first, and the save
        // proposes the name of the MIDI file it came from.
        if (const CString title = ConvertedScoreTitle(converter->m_pMidi); !title.IsEmpty())
            SetTitle(title);
        SetModifiedFlag(true);
    }
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->m_nFlags &= ~kNewDocMidiToScore;
    EndWaitCursor();
    return result;
}

} // namespace nv
