// The velocity and tempo lanes under the staves: which lane shows and how, the reset and normalise commands over
// the whole score, the tempo-rubato points a drag in the tempo lane places, and the default voices command.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"

#include <vector>

namespace nv {

namespace {

constexpr unsigned kDefaultVoicesName = 44100;
constexpr unsigned kEditTempoName = 63503;
// A lane point comes as a pitch number; these flag bits say which staff it was taken on.
constexpr unsigned kLanePitchFlags = 0x2F000000;
// The tempo lane spans 22 staff steps of 256: from 0x7FF900 up to 0x7FF900 + 5632.
constexpr int kTempoLaneBottom = 0x7FF900;
constexpr int kTempoLaneTop = 0x800F00;
constexpr unsigned char kLaneModeBits = 0x0F;
constexpr unsigned char kLaneDataBits = 0xF0;

// The wait cursor of the application while a command walks the whole score.
class CLaneWaitCursor {
public:
    CLaneWaitCursor() : m_pApp(AfxGetApp()) {
        if (m_pApp)
            m_pApp->BeginWaitCursor();
    }
    ~CLaneWaitCursor() {
        if (m_pApp)
            m_pApp->EndWaitCursor();
    }
    CLaneWaitCursor(const CLaneWaitCursor&) = delete;
    CLaneWaitCursor& operator=(const CLaneWaitCursor&) = delete;

private:
    CWinApp* m_pApp;
};

int LaneValue(int lanePitch) {
    return static_cast<int>(static_cast<unsigned>(lanePitch) & ~kLanePitchFlags);
}

// A row's place of a measure symbol: the measure's offset in the row plus the symbol's laid-out position.
int LaneChunkX(const CENFStaff& row, const CMeasure* measure, const CMeasureChunk* chunk) {
    return row.GetMeasureOffset(measure) + chunk->GetCurrentPos();
}

bool LaneInSpan(int x, int x1, int x2) {
    return x1 <= x2 ? (x1 < x && x <= x2) : (x2 <= x && x < x1);
}

} // namespace

// ---- Lane state

bool CScoreContext::GrCtIsInvisible() const {
    return GrCtGetMode() == kGrCtInvisible;
}

bool CScoreContext::GrCtIsBackground() const {
    return GrCtGetMode() == kGrCtBackground;
}

bool CScoreContext::GrCtIsForeground() const {
    return GrCtGetMode() == kGrCtForeground;
}

bool CScoreContext::GrCtIsForegroundTransparent() const {
    return GrCtGetMode() == kGrCtForegroundTransparent;
}

bool CScoreContext::GrCtIsForegroundAny() const {
    return GrCtIsForeground() || GrCtIsForegroundTransparent();
}

int CScoreContext::GrCtGetMode() const {
    return m_nGrCtMode & kLaneModeBits;
}

int CScoreContext::GrCtGetData() const {
    return m_nGrCtMode & kLaneDataBits;
}

bool CScoreContext::GrCtIsVelocity() const {
    return GrCtGetData() == kGrCtVelocity;
}

bool CScoreContext::GrCtIsTempo() const {
    return GrCtGetData() == kGrCtTempo;
}

bool CScoreContext::GrCtCanVelocity() const {
    return !GrCtIsVelocity();
}

bool CScoreContext::GrCtCanTempo() const {
    return !GrCtIsTempo();
}

void CScoreContext::GrCtSetVelocity() {
    m_nGrCtMode = static_cast<unsigned char>((m_nGrCtMode & kLaneModeBits) | kGrCtVelocity);
}

void CScoreContext::GrCtSetTempo() {
    m_nGrCtMode = static_cast<unsigned char>((m_nGrCtMode & kLaneModeBits) | kGrCtTempo);
}

void CScoreContext::GrCtUnsetVelocity() {
    m_nGrCtMode &= kLaneModeBits;
}

void CScoreContext::GrCtUnsetTempo() {
    m_nGrCtMode &= kLaneModeBits;
}

int CScoreContext::GrCtGetAddHeightVelocity() const {
    return m_nGrCtHeights & 0x0F;
}

int CScoreContext::GrCtGetAddHeightTempo() const {
    return (m_nGrCtHeights >> 4) & 0x0F;
}

void CScoreContext::GrCtSetMode(int mode) {
    m_nGrCtMode = static_cast<unsigned char>((m_nGrCtMode & kLaneDataBits) | (mode & kLaneModeBits));
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const int stored = mode & kLaneModeBits;
    if (stored == kGrCtForeground || stored == kGrCtForegroundTransparent) {
        // A lane in front takes the pointer: no tool may act on the symbols under it until it goes back.
        palettes->StoreState();
        palettes->Flags(CEMFPalettes::kToolMask, 0);
        palettes->UncheckAll(1);
    } else if (stored == kGrCtInvisible || stored == kGrCtBackground) {
        palettes->RestoreState();
    }
    if (m_pView)
        m_pView->RedrawCursor(false);
}

// ---- Default voices

void CScoreContext::DefaultVoices() {
    CheckLayout();
    if (!m_pCurrentPart || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kDefaultVoicesName);
    m_pCurrentPart->DefaultVoices(m_pOperator);
    ReorderFirstBarVoices();
    m_pOperator->FinishOperation();
    CancelSelectionRect(true);
}

// ---- Reset and normalise (each score function opens its own undo step)

void CScoreContext::ClearVelocity() {
    CLaneWaitCursor wait;
    if (m_pScore && m_pScore->ClearVelocity(m_pOperator) && m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::NormalizeVelocity(double percent) {
    CLaneWaitCursor wait;
    if (m_pScore && m_pScore->NormalizeVelocity(m_pOperator, percent) && m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::ClearTempo() {
    CLaneWaitCursor wait;
    if (!m_pScore || !m_pScore->ClearTempo(m_pOperator))
        return;
    RecreateSystemRectanglesForTempoController();
    if (m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::NormalizeTempo(double percent) {
    CLaneWaitCursor wait;
    if (!m_pScore || !m_pScore->NormalizeTempo(m_pOperator, percent))
        return;
    RecreateSystemRectanglesForTempoController();
    // New tempi move the tempo texts: the next reader lays the score out again.
    m_nSeenCounter = 0;
    if (m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::RecreateSystemRectanglesForTempoController() {
    if (!m_pCurrentPage)
        return;
    for (int i = 0; i < m_pCurrentPage->GetNumOfSystems(); ++i)
        if (CENFSystem* line = m_pCurrentPage->GetSystem(i))
            line->RecreateRectangles();
}

// ---- Tempo-rubato points from the tempo lane

void CScoreContext::InsertTempoRubatoForTempoController(int x, int lanePitch) {
    CheckLayout();
    const int value = LaneValue(lanePitch);
    if (value < kTempoLaneBottom || value > kTempoLaneTop || !m_pCurrentStaff)
        return;
    CMeasure* measure = nullptr;
    int pos = 0;
    if (m_pOperator && FindMeasureAndPos(x, true, measure, pos) && pos > 0 && pos <= 32767) {
        // One undo step of its own; a caller's bracket takes it in.
        m_pOperator->BeginOperation(kEditTempoName);
        measure->Show(m_pOperator, true);
        const unsigned id = m_pOperator->GetNewID();
        const int permill = CTempoRubatoChunk::GetPermillForPitch(value);
        if (CTempoRubatoChunk* point =
                CTempoRubatoChunk::Create(m_pOperator, measure, pos, id, static_cast<float>(permill)))
            point->SetHidden(m_pOperator, true);
        m_pOperator->FinishOperation();
    }
    if (m_pCurrentLine) {
        if (CSystem* first = m_pCurrentLine->GetFirstSystem())
            if (CSystemManager* manager = first->GetSystemManager())
                manager->UpdateBeginningTempo();
        m_pCurrentLine->RecreateRectangles();
    }
}

bool CScoreContext::UpdateTempoRubatoForTempoController(int x1, int lanePitch, int x2) {
    CheckLayout();
    if (!m_pCurrentStaff || !m_pOperator)
        return false;
    CENFStaff& row = *m_pCurrentStaff;
    // Gathered before anything changes: a removal or an insertion changes the chunk lists being walked.
    std::vector<CTempoRubatoChunk*> removed;
    std::vector<std::pair<CMeasure*, int>> events;
    for (CMeasure* measure : row.GetMeasures()) {
        if (!measure)
            continue;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            const unsigned tag = chunk->GetTag();
            if (tag != CTempoRubatoChunk::kTag && tag != CVerticalEventChunk::kTag)
                continue;
            if (!LaneInSpan(LaneChunkX(row, measure, chunk), x1, x2))
                continue;
            if (tag == CTempoRubatoChunk::kTag)
                removed.push_back(static_cast<CTempoRubatoChunk*>(chunk));
            else
                events.emplace_back(measure, chunk->GetLogicalPos());
        }
    }
    if (removed.empty() && events.empty())
        return false;
    const int permill = CTempoRubatoChunk::GetPermillForPitch(LaneValue(lanePitch));
    // One undo step of its own; a caller's bracket takes it in.
    m_pOperator->BeginOperation(kEditTempoName);
    for (CTempoRubatoChunk* point : removed)
        point->Remove(m_pOperator, nullptr);
    for (const auto& [measure, pos] : events) {
        const unsigned id = m_pOperator->GetNewID();
        if (CTempoRubatoChunk* point =
                CTempoRubatoChunk::Create(m_pOperator, measure, pos, id, static_cast<float>(permill)))
            point->SetHidden(m_pOperator, true);
    }
    m_pOperator->FinishOperation();
    row.CalculateGrctControllersTempoRectangles();
    return true;
}

} // namespace nv
