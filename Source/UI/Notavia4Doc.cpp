#include "Source/UI/Notavia4Doc.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/MusicXML_Import/ENFtoMusicXML.h"
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/NewEmfDlg.h"
#include "Source/UI/DocumentSettings.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScoreStructure4.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/ZoomWnd.h"
#include "Source/UI/tools/MiniConsole.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace nv {

IMPLEMENT_DYNCREATE(CNotavia4Doc, CDocument)

namespace {

// Texts of the open failures.
constexpr unsigned kTextFileNotFound = 61858;
constexpr unsigned kTextAccessDenied = 61861;
constexpr unsigned kTextFileInvalid = 61862;
constexpr unsigned kTextUnexpectedFormat = 61728;

// Requests of the application's flag word for the next new document.
constexpr unsigned kNewDocMidiToScore = 0x2;
constexpr unsigned kNewDocScoreStructure = 0x2000;
constexpr unsigned kNewDocMidi = 0x20000;
// With kNewDocMidi: the new document opens a piano roll on its track.
constexpr unsigned kNewDocMidiView = 0x40000;
constexpr unsigned kNewDocDrumTemplate = 0x100000;
constexpr unsigned kNewDocDrumPattern = 0x200000;
// In the order they are served: the MIDI converter, an empty MIDI document, then (after the built-in drum
// template) the drum-pattern document.
constexpr unsigned kUnbuiltNewDocRoads = kNewDocMidi;
// Application setting: leave the mini console where it is after a new document.
constexpr unsigned kSettingNoConsoleMove = 8366;
// Palette mode bits a new score resets, the tool bits, and the automatic beams and punctuation.
constexpr unsigned long long kPaletteNewScoreClear = 0xB0BF58;
constexpr unsigned long long kPaletteToolClear = 0x30BF58;
constexpr unsigned long long kPaletteAutoBeams = 0x800000;
constexpr unsigned long long kPaletteAutoPunctuation = 0x400000;

// The road served first among the requested ones.
unsigned LowestBit(unsigned road) {
    for (unsigned bit : {kNewDocMidiToScore, kNewDocMidi})
        if (road & bit)
            return bit;
    return 0;
}
// The ENF header: 4 bytes of magic and 2 of version.
constexpr int kHeaderSize = 6;

CString LoadText(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Why the file at path can't be read; empty while it looks readable.
CString UnreadableCause(const CString& path) {
    const QFileInfo info{QString(path)};
    if (!info.exists())
        return LoadText(kTextFileNotFound);
    if (!info.isFile())
        return LoadText(kTextFileInvalid);
    if (!info.isReadable())
        return LoadText(kTextAccessDenied);
    return CString();
}

bool HasEnfMagic(CENFLoader& loader) {
    if (loader.GetLength() < kHeaderSize)
        return false;
    unsigned magic = 0;
    loader.GetNumberFromPos(reinterpret_cast<char*>(&magic), 0, 4);
    return magic == CENFLoader::kMagicENF || magic == CScore::kMagicEMNF;
}

} // namespace

CNotavia4Doc::CNotavia4Doc() {
    DeclareDocumentProperties(*this);
    DeclareDocumentHiddenProperties(*this);
}

CNotavia4Doc::~CNotavia4Doc() {
    // The MIDI model goes first: it unlinks itself from the score. The score's objects may still reach the
    // operator while they go; the operator goes after them.
    ReleaseMidi();
    m_pScore.reset();
    m_pOperator.reset();
}

// ---- Opening

CString CNotavia4Doc::FileExtension(const CString& path) {
    const CString name = FileName(path);
    const int dot = name.ReverseFind('.');
    if (dot < 0)
        return CString();
    CString extension = name.Mid(dot + 1);
    extension.MakeLower();
    return extension;
}

void CNotavia4Doc::ReportOpenFailure(const CString& path, const CString& why) {
    CString text = path;
    text += "\n";
    text += why;
    AfxMessageBox(text, MB_ICONSTOP);
}

bool CNotavia4Doc::OnOpenDocument(const char* lpszPathName) {
    CNotReady notReady(m_bReady);
    if (!lpszPathName || !*lpszPathName)
        return false;
    const CString path(lpszPathName);
    // The framework's own report of these would not say which file it means.
    if (const CString why = UnreadableCause(path); !why.IsEmpty()) {
        ReportOpenFailure(path, why);
        return false;
    }
    if (!CDocument::OnOpenDocument(lpszPathName))
        return false;
    const CString extension = FileExtension(path);
    if (extension == "mid" || extension == "midi" || extension == "rmi")
        return OpenMidi(path);
    if (extension != "enf") {
        ReportOpenFailure(path, LoadText(kTextUnexpectedFormat));
        return false;
    }
    return OpenEnf(path);
}

bool CNotavia4Doc::OnNewDocument() {
    CNotReady notReady(m_bReady);
    if (!CDocument::OnNewDocument())
        return false;
    CreateScoreAndOperator();
    CNotavia4App* app = CNotavia4App::GetInstance();
    unsigned* flags = app ? &app->m_nFlags : nullptr;
    const unsigned requested = flags ? *flags : 0;
    bool result = false;
    if (requested & kNewDocScoreStructure) {
        result = NewDocScrStruc() != 0;
    } else if (requested & kNewDocMidiToScore) {
        result = NewDocMidiToScore() != 0;
    } else if ((requested & kNewDocMidi) && !(requested & kNewDocMidiToScore)) {
        // An empty MIDI document has a model and no score.
        const bool withView = (requested & kNewDocMidiView) != 0;
        *flags &= ~(kNewDocMidi | kNewDocMidiView);
        m_pScore.reset();
        NewMidiDoc(withView);
        return true;
    } else if (const unsigned road = requested & kUnbuiltNewDocRoads; road != 0) {
        // These roads build their documents from the MIDI model, which can't make a document yet: the request is taken,
        // and refused, so that the next new score is asked for.
        *flags &= ~LowestBit(road);
        result = false;
    } else if (requested & kNewDocDrumTemplate) {
        *flags &= ~kNewDocDrumTemplate;
        result = NewDocDrumTemplate();
    } else if (requested & kNewDocDrumPattern) {
        // The pattern's document is a MIDI document, without a score.
        m_pScore.reset();
        EditDrumTrackPattern();
        *flags &= ~kNewDocDrumTemplate;
        return true;
    } else {
        result = NewDocFromDialog();
    }
    if (!result) {
        DiscardScore();
        return false;
    }
    CreateMidiForScore();
    if (app && !app->GetPropertyValue_bool(kSettingNoConsoleMove))
        NVQtPostTask([] {
            if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
                if (CNVMiniConsole* console = frame->GetMiniConsole())
                    console->MoveToDefaultFloatingPosition();
        });
    return true;
}

int CNotavia4Doc::NewDocScrStruc() {
    BeginWaitCursor();
    SetScore(new CScore);
    CScoreStructure4* builder = CScoreStructure4::m_pThis;
    const int result = builder ? builder->CreateDocument(this) : 0;
    if (result) {
        m_pScore->RearrangeTexts();
        m_pScore->RearrangePages(nullptr);
        m_pScore->RearrangePages(nullptr);
    }
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->m_nFlags &= ~CScoreStructure4::kFlagNewFromStructure;
    EndWaitCursor();
    return result;
}

bool CNotavia4Doc::NewDocFromDialog() {
    CNewEmfDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    if (!NewDocWithDialogChoices(dialog))
        return false;
    if (CEMFPalettes* palettes = CEMFPalettes::GetInstance()) {
        palettes->Flags(kPaletteNewScoreClear, 0);
        palettes->Flags(kPaletteToolClear, kPaletteAutoPunctuation);
    }
    return true;
}

int CNotavia4Doc::EditDrumTrackPattern() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (app)
        app->m_nFlags |= kNewDocMidi;
    NewMidiDoc(false);
    if (app)
        app->m_nFlags &= ~(kNewDocMidi | kNewDocDrumPattern);
    CMidiPart* part = m_pMidi && m_pMidi->GetNumParts() > 0 ? m_pMidi->GetPart(0) : nullptr;
    CMidiTrack* track = part && part->GetNumTracks(false) > 1 ? part->GetTrack(1) : nullptr;
    if (app)
        m_DrumData = app->GetDrumData();
    if (!part || !track)
        return 1;
    for (int bar = 1; bar < m_DrumData.GetMeasures(); ++bar)
        part->AppendNewSystem(true);
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure)) {
        if (CMidiSystem* system = measure->GetSystem())
            system->SetSignature(m_DrumData.GetBeats(), 4, 120, 8);
        measure->UpdateDrumTrack(&m_DrumData);
    }
    return 1;
}

bool CNotavia4Doc::NewDocDrumTemplate() {
    CNewEmfDlg dialog(nullptr);
    dialog.m_ScoreSetup.m_nTemplateIndex = dialog.m_Templates.FindTemplateById("IDR_ST_SYSTEM_DRUM");
    // A drum score that could not be built is no document: an empty window would stand for it.
    if (!NewDocWithDialogChoices(dialog))
        return false;
    if (CEMFPalettes* palettes = CEMFPalettes::GetInstance()) {
        palettes->Flags(kPaletteToolClear, kPaletteAutoBeams);
        palettes->Flags(kPaletteToolClear, kPaletteAutoPunctuation);
    }
    return true;
}

bool CNotavia4Doc::NewDocWithDialogChoices(CNewEmfDlg& dialog) {
    if (!NewDocTemplate(dialog.m_PageInfo, dialog.m_ScoreSetup, dialog.m_SystemSetup, dialog.m_PageInfoManager,
                        dialog.m_Templates))
        return false;
    RestoreDefaultProperties();
    RestoreRegistryProperties();
    m_pScore->GetTextStyles().SetupDefaults();
    return true;
}

bool CNotavia4Doc::NewDocTemplate(CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup,
                                  CPageInfoManager templates, CNewScoreTemplates& catalogue) {
    m_pScore = std::make_unique<CScore>();
    return m_pScore->CreateScoreFromTemplate(this, page, setup, staffSetup, templates, catalogue);
}

void CNotavia4Doc::CreateScoreAndOperator() {
    m_pScore = std::make_unique<CScore>();
    m_pOperator = std::make_unique<CScoreOperator>(this, &m_UndoManager, &m_IDGen);
}

void CNotavia4Doc::SetScore(CScore* score) {
    m_Instruments.SetOtherMidi(nullptr);
    m_pMidi.reset();
    m_pScore.reset(score);
    if (score)
        score->CreateScoreEmpty(this);
}

void CNotavia4Doc::DiscardScore() {
    ReleaseMidi();
    m_pScore.reset();
    m_pOperator.reset();
}

bool CNotavia4Doc::OpenEnf(const CString& path) {
    CreateScoreAndOperator();
    CENFLoader loader(path, this);
    if (!loader.LoadFromDisk()) {
        const CString why = UnreadableCause(path);
        ReportOpenFailure(path, why.IsEmpty() ? LoadText(kTextAccessDenied) : why);
        DiscardScore();
        return false;
    }
    if (!HasEnfMagic(loader)) {
        ReportOpenFailure(path, LoadText(kTextFileInvalid));
        DiscardScore();
        return false;
    }
    // A version this reader refuses and a damaged file are told by the score itself.
    if (!m_pScore->CreateScore(this, loader)) {
        DiscardScore();
        return false;
    }
    m_pScore->SetupTimePositions();
    m_pScore->RearrangePages(nullptr);
    CreateMidiForScore();
    // What the conversion left marked is worked out before the score is shown.
    if (m_pMidi)
        m_pMidi->RecalculateAllParts(true);
    SetModifiedFlag(false);

    if (CNotavia4App* app = CNotavia4App::GetInstance()) {
        app->SetHiddenPropertyValue_string(CNotavia4App::kSettingLastEnfFile, path);
        app->SetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder, FileFolder(path, 1));
    }
    // The mini console follows the score that was just opened.
    if (GetViewCount() > 0)
        CNVMiniConsole::SetMidi(m_pMidi.get());
    return true;
}

bool CNotavia4Doc::OpenMidi(const CString& path) {
    // A MIDI document has a model and no score.
    CMidiFileReader reader(path);
    m_pOperator = std::make_unique<CScoreOperator>(this, &m_UndoManager, &m_IDGen);
    m_pMidi = std::make_unique<CMidi>();
    m_Instruments.SetOtherMidi(m_pMidi.get());
    m_pMidi->CreateMidi(this);
    if (!reader.ReadFromDisk(m_pMidi.get())) {
        // The model stays with the document, empty. The file is named above the reason, as every failed open
        // names it.
        const CString text = path + "\n" + reader.GetFailureText();
        MessageBoxA(nullptr, text.GetString(), CString::LoadString_(CMidiFileReader::kTextCaption).GetString(),
                    MB_ICONSTOP | MB_OK);
        return false;
    }
    SetModifiedFlag(false);
    if (GetViewCount() > 0)
        CNVMiniConsole::SetMidi(m_pMidi.get());
    return true;
}

// ---- Saving

bool CNotavia4Doc::OnSaveDocument(const char* lpszPathName) {
    if (!lpszPathName || !*lpszPathName)
        return false;
    if (!HasScore())
        return SaveMidiDocument(lpszPathName);
    CNotReady notReady(m_bReady);
    const CString path(lpszPathName);
    CENFSaver saver(path);
    if (!m_pScore->Save(saver, false) || !saver.SaveToDisk()) {
        // A score the file format cannot hold is refused before a byte is written; the user learns what it is
        // rather than that something went wrong.
        if (saver.HasError() && !saver.GetErrorText().empty()) {
            CString cause;
            const char* const args[] = {saver.GetErrorText().c_str()};
            AfxFormatStrings(cause, IDS_SCORE_NOT_WRITABLE, args, 1);
            SetSaveFailureCause(cause);
        }
        return false;
    }
    SetPathName(lpszPathName, true);
    SetModifiedFlag(false);
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->SetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder, FileFolder(path, 1));
    return true;
}

bool CNotavia4Doc::SaveMidiDocument(const char* lpszPathName) {
    if (!m_pMidi)
        return false;
    CNotReady notReady(m_bReady);
    // A MIDI document is its Standard MIDI File: saved as one, inside the RIFF wrapper when its name says so.
    const CString path(lpszPathName);
    CMidiFileWriter writer(m_pMidi.get());
    const bool rmi = QString::fromUtf8(path.GetString()).endsWith(QStringLiteral(".rmi"), Qt::CaseInsensitive);
    if (!(rmi ? writer.WriteToRMIFile(MidiTimeReal, path) : writer.WriteToMIDIFile(MidiTimeReal, path)))
        return false;
    SetModifiedFlag(false);
    return true;
}

bool CNotavia4Doc::SaveDocument(const char* lpszPathName, int nSaveType, bool) {
    if (nSaveType != kSaveAsMidi || !lpszPathName || !*lpszPathName || !m_pMidi)
        return false;
    CNotReady notReady(m_bReady);
    // A save in the background: the open road, should it run meanwhile, skips its page-image check.
    CNotavia4App* app = CNotavia4App::GetInstance();
    const bool setTempSave = app && !(app->m_nFlags & CNotavia4App::kFlagBackgroundSave);
    if (setTempSave)
        app->m_nFlags |= CNotavia4App::kFlagBackgroundSave;
    CMidiFileWriter writer(m_pMidi.get());
    // The file is what the renderer plays: it sounds as playback does, with the console's transposition of
    // every track and its master volume, which scales the velocities of a device's notes as the engine does for
    // a device without a volume of its own.
    std::vector<int> percents;
    for (int slot = 0; slot < CMidi::kVolumeSlots; ++slot) {
        const unsigned larger = std::max(m_pMidi->GetLVol(slot), m_pMidi->GetRVol(slot));
        percents.push_back(larger >= 0xFFFF ? 100 : static_cast<int>(std::lround(larger * 100.0 / 0xFFFF)));
    }
    writer.SetPlaybackAdjustment(m_pMidi->GetTransposition(), std::move(percents));
    const bool written = writer.WriteToMIDIFile(MidiTimeReal, CString(lpszPathName));
    if (setTempSave)
        app->m_nFlags &= ~CNotavia4App::kFlagBackgroundSave;
    return written;
}

bool CNotavia4Doc::AutoSaveAsMidi(const char*) {
    return false;
}

bool CNotavia4Doc::SaveAsMusicXML(const char*) {
    return false;
}

CString CNotavia4Doc::MusicXMLPartPath(const CString& path, int index) {
    if (index <= 0)
        return path;
    const CString mark = CString("-") + CString(std::to_string(index + 1));
    // Only a "." of the file name starts its extension.
    const int dot = path.ReverseFind('.');
    if (dot <= path.ReverseFind('/'))
        return path + mark;
    return path.Left(dot) + mark + path.Mid(dot);
}

bool CNotavia4Doc::SaveAsMusicXMLProc(const char* lpszPathName, CProgressInterface* progress) {
    if (!HasScore() || !lpszPathName || !*lpszPathName)
        return false;
    const CString path(lpszPathName);
    const int parts = m_pScore->GetNumOfParts();
    if (progress)
        progress->BeginSubproces(parts);
    bool written = true;
    for (int i = 0; i < parts; ++i) {
        // Every part gets a file of its own: one path for all would leave only the last.
        CENFtoMusicXML exporter(m_pScore.get(), MusicXMLPartPath(path, i));
        written = exporter.Export(progress, i) && written;
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndSubproces();
    return written;
}

bool CNotavia4Doc::__SaveAsMusicXML(CProgressInterface* progress, CNotavia4Doc* doc) {
    const auto* path = progress ? static_cast<const CString*>(progress->m_pUserData) : nullptr;
    if (!doc || !path)
        return false;
    return doc->SaveAsMusicXMLProc(*path, progress);
}

CString CNotavia4Doc::CreateSaveAsFilePath(const CString& name, const CString& extension) {
    CString path = name;
    if (path.IsEmpty() && HasScore()) {
        if (CNotavia4App* app = CNotavia4App::GetInstance())
            path = app->GetHiddenPropertyValue_string(CNotavia4App::kSettingLastScoreFolder);
        if (!path.IsEmpty() && path.Right(1) != "/")
            path += "/";
        // A score without a title of its own (one converted from MIDI) is offered under the name its save question
        // offers: the document's title, cut before anything that would make it a path.
        CString title = m_pScore->GetTitle();
        if (title.IsEmpty()) {
            title = GetTitle();
            if (const int bad = title.FindOneOf(":/\\"); bad != -1)
                title = title.Left(bad);
        }
        path += title.IsEmpty() ? LoadText(kUnnamedText) : title;
        path += ".";
        path += extension;
    }
    // Only a "." of the file name starts its extension.
    const int dot = path.ReverseFind('.');
    if (dot > path.ReverseFind('/'))
        path = path.Left(dot);
    return path;
}

// ---- Closing and views

void CNotavia4Doc::OnCloseDocument() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    // The console's hidden view is no frame's: it leaves before the frames go, without closing the document on
    // its own when it was the only view.
    if (CView* proxy = ConsoleViewOfThis()) {
        const int autoDelete = m_bAutoDelete;
        m_bAutoDelete = 0;
        RemoveView(proxy);
        m_bAutoDelete = autoDelete;
    }
    // May delete this document.
    CDocument::OnCloseDocument();
    if (app && app->EnumerateDocuments(1) == 0) {
        if (CZoomWnd* zoom = CNotavia4View::GetZoomWnd()) {
            zoom->SetActive(false);
            zoom->ShowWindow(SW_HIDE);
        }
    }
}

int CNotavia4Doc::GetViewCount() const {
    int count = 0;
    for (POSITION pos = GetFirstViewPosition(); pos; GetNextView(pos))
        ++count;
    return count;
}

bool CNotavia4Doc::HasScore() const {
    return m_pScore && m_pScore->GetDocument() == static_cast<const IScoreDocument*>(this);
}

// ---- Copies of a part

CNotavia4Doc* CNotavia4Doc::Clone(CPart* part) {
    auto copy = std::make_unique<CNotavia4Doc>();
    if (!copy->Clone(this, part))
        return nullptr;
    return copy.release();
}

bool CNotavia4Doc::Clone(CNotavia4Doc* source, CPart* part) {
    CNotReady notReady(m_bReady);
    if (!source || !source->HasScore())
        return false;
    std::unique_ptr<CScore> score(source->m_pScore->Clone(this, part));
    if (!score)
        return false;
    m_pScore = std::move(score);

    // The settings go over as the ENF file would carry them.
    CENFSaver saver{CString()};
    source->SaveProperties(saver);
    CENFLoader loader(&saver, this);
    LoadProperties(loader);

    m_pOperator = std::make_unique<CScoreOperator>(this, &m_UndoManager, &m_IDGen);
    if (!CDocument::OnNewDocument())
        return false;
    CreateMidiForScore();
    return true;
}

void CNotavia4Doc::ReleaseMidi() {
    // The console keeps no pointer to a model that is going.
    if (m_pMidi && CNVMiniConsole::GetMidi() == m_pMidi.get())
        CNVMiniConsole::SetMidi(nullptr);
    // Nor does the playback range window: it stays open for the active frame's other document, else it closes.
    if (CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::m_pInstance;
        range && m_pMidi && range->GetMidi() == m_pMidi.get()) {
        CFrameWnd* pMainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        CFrameWnd* frame = pMainFrame ? pMainFrame->GetActiveFrame() : nullptr;
        auto* active = dynamic_cast<CNotavia4Doc*>(frame ? frame->GetActiveDocument() : nullptr);
        range->UpdateMidi(active && active != this ? active->GetMidi() : nullptr);
    }
    // Nor does the playback console: it goes with the model it shows, offering nothing.
    if (CMidiConsole* console = CMidiConsole::m_pInstance; console && m_pMidi && console->GetMidi() == m_pMidi.get()) {
        console->m_bOfferConversion = false;
        CMidiConsole::Close();
    }
    m_Instruments.SetOtherMidi(nullptr);
    m_pMidi.reset();
}

void CNotavia4Doc::CreateMidiForScore() {
    ReleaseMidi();
    if (!m_pScore)
        return;
    m_pMidi = std::make_unique<CMidi>();
    // The instruments play the document's model: its devices and channels are handed out for it.
    m_Instruments.SetOtherMidi(m_pMidi.get());
    m_pMidi->SetNewCorrespondingScore(m_pScore.get());
}

void CNotavia4Doc::UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) {
    // Collected first: an update may close a view's frame (the last part removed).
    std::vector<CView*> views;
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CView* view = GetNextView(pos); view != sender && dynamic_cast<CMidiView*>(view))
            views.push_back(view);
    for (CView* view : views)
        dynamic_cast<CMidiView*>(view)->Update(sender, hint, hintObject);
    // The console hears of the hint when it shows this document's model.
    if (CMidiConsole::m_pInstance && m_pMidi && CMidiConsole::m_pInstance->GetMidi() == m_pMidi.get())
        CMidiConsole::UpdateData(this, hint, hintObject);
}

void CNotavia4Doc::NewMidiDoc(bool withView) {
    CMidiPart* part = nullptr;
    CMidiTrack* track = nullptr;
    if (!m_pMidi) {
        m_pMidi = std::make_unique<CMidi>();
        m_Instruments.SetOtherMidi(m_pMidi.get());
        m_pMidi->CreateMidi(this);
        part = m_pMidi->InsertNewPart(0);
        track = new CMidiTrack(m_pMidi->GenID(), part, false);
        part->InsertTrack(1, track);
        part->AppendNewSystem(true);
    }
    if (withView && part) {
        CMidiView* view = NewMidiView(MidiPianoRollView, part, track);
        m_pRecordView = dynamic_cast<CMidiPerTrackView*>(view) ? dynamic_cast<CView*>(view) : nullptr;
        m_pRecordView2 = nullptr;
    }
}

} // namespace nv
