/*
 * Keeps the parts of a score and spreads whole-score work over them: layout, rectangles, clefs,
 * time positions and cloning. The score owns its parts, while m_Pages holds only references to the
 * parts' pages and has to be rebuilt when those change. Layout calls end by stepping a shared
 * counter. Default tempo and score parameters have a direct setter and one that goes through an
 * atom when the operator records. Changes to parts, drum track and tempo are also passed to the
 * MIDI model when there is one.
 */
#include "Source/Score/Score.h"

#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <memory>

namespace nv {

namespace {

// The application's setting that gives the view mode of a new score.
constexpr unsigned kSettingViewMode = 8372;

} // namespace

CScore::CScore() : CScoreObject(kTag, 0) {
    std::fill(std::begin(m_LeftVolumes), std::end(m_LeftVolumes), kVolumeNotSet);
    std::fill(std::begin(m_RightVolumes), std::end(m_RightVolumes), kVolumeNotSet);
    if (IPropertiesOwner* owner = CGProperties::getInstance()) {
        // A store without the setting answers -1: a value outside the modes keeps the default one.
        const int mode = owner->GetPropertyValue_int(kSettingViewMode);
        // The test needs the modes to be consecutive from vmHorizontal to vmPageAtOrigin, so a new
        // mode belongs between these two or the limits must change.
        if (mode >= vmHorizontal && mode <= vmPageAtOrigin)
            m_eViewMode = static_cast<ViewModeType>(mode);
    }
}

CScore::~CScore() {
    m_pDrumTrackPart = nullptr;
    DeleteAllParts();
}

// The pointers into the parts are dropped first, then the list is swapped out before the first
// delete. A part that looks back at the score while it is destroyed thus finds an empty list and
// no half-deleted neighbours.
void CScore::DeleteAllParts() {
    m_pDrumTrackPart = nullptr;
    m_Pages.clear();
    std::vector<CPart*> parts;
    parts.swap(m_Parts);
    for (CPart* part : parts)
        delete part;
}

// Until a document is set, GetIDGen and GetDocProperties answer null.
void CScore::CreateScoreEmpty(IScoreDocument* doc) {
    m_pDocument = doc;
}

CScoreIdGenerator* CScore::GetIDGen() const {
    return m_pDocument ? &m_pDocument->GetIDGenerator() : nullptr;
}

IPropertiesOwner* CScore::GetDocProperties() const {
    return m_pDocument ? m_pDocument->GetDocProperties() : nullptr;
}

// An index outside the list gives null, so the -1 that GetPartNum answers for an unknown part may
// be passed on here.
CPart* CScore::GetPart(int index) const {
    return index >= 0 && index < GetNumOfParts() ? m_Parts[static_cast<size_t>(index)] : nullptr;
}

// The score takes ownership of the part. It must be in the list before the MIDI step, because
// GetPartNum searches that list: a third part goes into the model at 2, but would be given -1 if
// it were not yet added.
void CScore::AddPart(CPart* part) {
    if (!part)
        return;
    m_Parts.push_back(part);
    RenumberParts();
    part->SetScore(this);
    if (CMidi* midi = GetCorrespondingMidi())
        if (CMidiPart* midiPart = part->GetCorrespondingMidiPart())
            midi->InsertPart(GetPartNum(part), midiPart);
}

// Keeps the index stored in each part equal to its place in the list, so it has to run after a
// change to the order or number of parts.
void CScore::RenumberParts() {
    for (size_t i = 0; i < m_Parts.size(); ++i)
        m_Parts[i]->SetIndex(static_cast<int>(i));
}

int CScore::GetPartNum(const CPart* part) const {
    const auto it = std::find(m_Parts.begin(), m_Parts.end(), part);
    return it == m_Parts.end() ? -1 : static_cast<int>(it - m_Parts.begin());
}

CPart* CScore::FindPartByID(unsigned id) const {
    for (CPart* part : m_Parts)
        if (part->GetID() == id)
            return part;
    return nullptr;
}

// The list is copied, and null empties the stored patterns. The copy must be made before the MIDI
// step, which asks the stored patterns whether they are useful. The part is only referred to, not
// owned.
void CScore::SetDrumPatternList(const CDrumPatternList* list, CPart* part) {
    m_DrumPatterns = list ? *list : CDrumPatternList();
    m_pDrumTrackPart = part;
    // The model plays the patterns in the part's automatic drum track, when there are any to play.
    if (CMidi* midi = GetCorrespondingMidi())
        midi->SetAutoDrumTrack(part && m_DrumPatterns.IsUsefull() ? part->GetCorrespondingMidiPart() : nullptr);
}

// Null keeps the present voices, unlike SetDrumPatternList, where null clears.
void CScore::SetVoices(const CVoices* voices) {
    if (voices)
        m_Voices = *voices;
}

void CScore::GetDefaultTempo(ENF_DURATION& duration, int& dots, int& bpm) const {
    duration = static_cast<ENF_DURATION>(m_nTempoDuration);
    dots = m_nTempoDots;
    bpm = m_nTempoBPM;
}

void CScore::SetDefaultTempoDirect(ENF_DURATION duration, int dots, int bpm) {
    m_nTempoDuration = duration;
    m_nTempoDots = dots;
    m_nTempoBPM = bpm;
    // The MIDI tempo event takes a single figure, so note value, dots and count are converted
    // first. Without a model or a default tempo event only the score's own fields change.
    if (CMidi* midi = GetCorrespondingMidi())
        if (CMidiTempo* tempo = midi->GetDefaultTempoEvent())
            tempo->SetBPM(CScore2Midi::GetBPMFromScoreTempo(duration, dots, bpm));
}

void CScore::SetDefaultTempo(CScoreOperator* op, ENF_DURATION duration, int dots, int bpm) {
    if (!CScoreOperator::IsRecording(op)) {
        SetDefaultTempoDirect(duration, dots, bpm);
        return;
    }
    op->BeginOperation(IDS_SET_DEFAULT_TEMPO);
    op->ExecuteAtom(new COpScoreDefaultTempo(this, duration, dots, bpm));
    op->FinishOperation();
}

// Looks only at the first bar of the first part, and any missing link on the way there leaves the
// tempo alone. A numerator of 2 with a denominator of 2 or 0 sets 60 half notes a minute, the pace
// of 120 quarters; 2/4 changes nothing.
void CScore::SetTempoAutomaticalyFor_2_2(CScoreOperator* op) {
    const CPart* part = GetPart(0);
    const CSystem* bar = part && part->GetSystemManager() ? part->GetSystemManager()->GetSystemRef(0) : nullptr;
    const CTimeSignatureChunk* signature = bar ? bar->GetTimeSignature() : nullptr;
    if (!signature || signature->GetNumerator() != 2)
        return;
    if (signature->GetDenominator() != 2 && signature->GetDenominator() != 0)
        return;
    SetDefaultTempo(op, ENF_DURATION_HALF, 0, 60);
}

// An unknown parameter type reads as 0, and SetScoreParamDirect ignores it.
int CScore::GetScoreParam(ScoreParamType type) const {
    return type == spPageImageSync && m_bPageImageSync ? 1 : 0;
}

void CScore::SetScoreParamDirect(ScoreParamType type, int value) {
    // Any non-zero value counts as on, so storing 5 reads back as 1.
    if (type == spPageImageSync)
        m_bPageImageSync = value != 0;
}

// Opens no operation of its own, unlike SetDefaultTempo, so grouping the atom into an undo step is
// left to the caller.
void CScore::SetScoreParam(CScoreOperator* op, ScoreParamType type, int value) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpScoreParam(this, type, value));
    else
        SetScoreParamDirect(type, value);
}

// Null lays out all parts. The counter advances even when a single part was laid out, and its new
// value is returned.
int CScore::RearrangePages(CPart* part) {
    const bool continuous = m_eViewMode == vmLong;
    if (part) {
        part->RearrangePages(continuous);
    } else {
        for (CPart* each : m_Parts)
            each->RearrangePages(continuous);
    }
    return AdvanceLayoutCounter();
}

void CScore::SwitchToView(ViewModeType mode) {
    // Stored as well as passed on, because later calls of RearrangePages read the mode from here.
    m_eViewMode = mode;
    for (CPart* part : m_Parts)
        part->RearrangePages(mode == vmLong);
    AdvanceLayoutCounter();
}

// The first pass only counts, so that the list is allocated once. Pages are gathered part by part,
// which fixes their numbers in GetPageNum: if the first part has 3 pages, the first page of the
// second part is number 3.
void CScore::RebuildPageReferences() {
    m_Pages.clear();
    size_t count = 0;
    for (const CPart* part : m_Parts)
        count += static_cast<size_t>(part->GetNumberOfPages());
    m_Pages.reserve(count);
    for (const CPart* part : m_Parts)
        part->AddPagesToRef(m_Pages);
    AdvanceLayoutCounter();
}

int CScore::GetPageNum(const CENFPage* page) const {
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (m_Pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

// The context must not be null: it is used after the loop even when the score has no parts.
// FinishCalculations runs once, after the last part.
void CScore::CalculateSelf(CScoreDC* dc) {
    for (CPart* part : m_Parts)
        part->CalculateSelf(dc);
    dc->FinishCalculations();
}

// Works from m_Pages and not from the parts, so the references must be up to date before this
// call.
void CScore::CreateAllChunkRectangles() {
    for (CENFPage* page : m_Pages)
        page->CreateRectangles();
}

// The count handed out is never 0: a step that lands on 0 is moved on to 1.
int CScore::AdvanceLayoutCounter() {
    ++m_nLayoutCounter;
    if (m_nLayoutCounter == 0)
        m_nLayoutCounter = 1;
    return m_nLayoutCounter;
}

void CScore::AddToList(CScoreObjectList& list) {
    for (CPart* part : m_Parts)
        part->AddToList(list);
}

// A part without a system manager is skipped, here and in the two methods below.
void CScore::SetupClefsAndSignatures() {
    for (CPart* part : m_Parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupClefsAndSignatures();
}

void CScore::SetupTimePositions() {
    for (CPart* part : m_Parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupTimePositions();
}

void CScore::SetupLockToTimeSignatureInMIDI() {
    for (CPart* part : m_Parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupLockToTimeSignatureInMIDI();
}

CScore* CScore::Clone(IScoreDocument* doc, CPart* part) {
    // Held by a smart pointer until the end, so a part that fails to clone also frees the
    // unfinished score with the parts already added.
    auto clone = std::make_unique<CScore>();
    // The document is set before the parts are cloned, so that GetIDGen of the new score already
    // answers while they are built.
    clone->CreateScoreEmpty(doc);
    for (CPart* source : m_Parts) {
        // With a part given, only that one is copied; a part that is not in this score gives a
        // clone without parts.
        if (part && source != part)
            continue;
        CPart* copy = source->Clone(clone.get());
        if (!copy)
            return nullptr;
        clone->AddPart(copy);
        // The drum track must point to the copy, not to the source's part. It stays null when the
        // drum part is not among those cloned.
        if (source == m_pDrumTrackPart)
            clone->m_pDrumTrackPart = copy;
    }
    // Fields are copied one by one, so a new score field needs a line here to reach the clone.
    clone->m_TextStyles = m_TextStyles;
    clone->m_Voices = m_Voices;
    clone->m_DrumPatterns = m_DrumPatterns;
    clone->m_nTempoDuration = m_nTempoDuration;
    clone->m_nTempoDots = m_nTempoDots;
    clone->m_nTempoBPM = m_nTempoBPM;
    clone->m_strTitle = m_strTitle;
    clone->m_strComposer = m_strComposer;
    clone->m_bPageImageSync = m_bPageImageSync;
    clone->AdvanceLayoutCounter();
    // Ownership passes to the caller.
    return clone.release();
}

} // namespace nv
