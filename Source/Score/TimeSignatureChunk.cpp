#include "Source/Score/TimeSignatureChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/System.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// A signature chosen freely in the properties dialog; the other commands name one signature each.
constexpr int kCommandOther = 16497;

bool IsTimeCommand(int command) {
    return (command >= 16474 && command <= 16481) || command == kCommandOther;
}

bool IsInBounds(int num, int denom) {
    return num >= 1 && num <= CTimeSignatureChunk::kMaxNumerator && denom >= 0 &&
           denom <= CTimeSignatureChunk::kMaxDenominator;
}

} // namespace

CTimeSignatureChunk::CTimeSignatureChunk(unsigned id) : CChunk(kTag, id) {}

CTimeSignatureChunk::~CTimeSignatureChunk() {
    // Bars normally let go first; one deleted while bars still name it (a part that failed to load) must not
    // leave them pointing at freed memory.
    for (CSystem* bar : m_Systems)
        if (bar->GetTimeSignature() == this)
            bar->ForgetTimeSignature();
    m_Systems.clear();
}

int CTimeSignatureChunk::GetTimeDuration() const {
    return m_nDenominator == 0 ? kWholeNote : m_nNumerator * kWholeNote / m_nDenominator;
}

int CTimeSignatureChunk::GetBeatTimeDuration() const {
    return m_nDenominator == 0 ? kWholeNote / m_nNumerator : kWholeNote / m_nDenominator;
}

void CTimeSignatureChunk::GetNumDenom(int& num, int& denom) const {
    num = m_nNumerator;
    denom = m_nDenominator == 0 ? m_nNumerator : m_nDenominator;
}

bool CTimeSignatureChunk::Set(int num, int denom, bool showChange) {
    if (!IsInBounds(num, denom))
        return false;
    m_nNumerator = num;
    m_nDenominator = denom;
    m_bShowChange = showChange;
    // The MIDI bars under this signature take its metre (their lengths and the starts after them).
    for (CSystem* bar : m_Systems)
        if (CMidiSystem* midi = bar->GetCorrespondingMidiSystem())
            CScore2Midi::ConvertSignature(bar, midi);
    return true;
}

void CTimeSignatureChunk::SetNumDenom(CScoreOperator* op, int num, int denom, bool showChange) {
    RecordOrApply<COpTimeSignatureChg>(op, this, num, denom, showChange);
}

CTimeSignatureChunk* CTimeSignatureChunk::InsertTimeSignature(CScoreOperator* op, CSystem* bar, unsigned id) {
    if (!bar)
        return nullptr;
    RecordOrApply<COpTimeSignatureIns>(op, bar, id);
    return bar->GetTimeSignature();
}

void CTimeSignatureChunk::SetHidden(CScoreOperator* op, bool hidden) {
    if (!op)
        return;
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideTimeSignature(this, hidden));
    op->FinishOperation();
}

void CTimeSignatureChunk::AssociateToSystem(CSystem* bar, bool sort) {
    if (!bar)
        return;
    if (bar->GetTimeSignature() != this)
        bar->SetTimeSignatureDirect(this);
    if (CMidiSystem* midi = bar->GetCorrespondingMidiSystem())
        CScore2Midi::ConvertSignature(bar, midi);
    if (!sort) {
        // In bars kept in order a bar past the last one is not listed yet: bars joining at the end, as they do
        // while a score opens or grows, need no search.
        const bool pastTheEnd = m_Systems.empty() || (m_bInOrder && bar->GetIndex() > m_Systems.back()->GetIndex());
        if (!pastTheEnd && std::find(m_Systems.begin(), m_Systems.end(), bar) != m_Systems.end())
            return;
        if (!m_Systems.empty() && bar->GetIndex() < m_Systems.back()->GetIndex())
            m_bInOrder = false;
        m_Systems.push_back(bar);
        return;
    }
    if (m_Systems.empty()) {
        m_Systems.push_back(bar);
        return;
    }
    if (!m_bInOrder)
        SortSystems();
    const int index = bar->GetIndex();
    // A signature holds bars that follow one another, so a bar's place in the run is its distance from the first
    // one: a bar joining the middle of a long run is placed after reading only its neighbours' indexes (reading
    // those of bars further on would renumber them all after an insertion).
    if (const long place = static_cast<long>(index) - m_Systems.front()->GetIndex();
        place >= 0 && place <= static_cast<long>(m_Systems.size())) {
        const auto at = m_Systems.begin() + place;
        if (at != m_Systems.end() && *at == bar)
            return;
        if ((at == m_Systems.begin() || (*std::prev(at))->GetIndex() < index) &&
            (at == m_Systems.end() || (*at)->GetIndex() > index)) {
            m_Systems.insert(at, bar);
            return;
        }
    }
    // Otherwise the bar is looked for among those of its index and goes where sorting would put it (after them),
    // without the run being sorted again.
    auto at = std::lower_bound(m_Systems.begin(), m_Systems.end(), index,
                               [](const CSystem* other, int i) { return other->GetIndex() < i; });
    for (; at != m_Systems.end() && (*at)->GetIndex() == index; ++at)
        if (*at == bar)
            return;
    m_Systems.insert(at, bar);
}

void CTimeSignatureChunk::DeassociateFromSystem(CSystem* bar, bool deleteWhenEmpty) {
    if (!bar)
        return;
    for (int m = 0; m < bar->GetNumOfMeasures(); ++m)
        if (CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m)))
            measure->RestoreSavedImportValue();
    if (bar->GetTimeSignature() == this) {
        bar->SetTimeSignatureDirect(nullptr);
        if (CMidiSystem* midi = bar->GetCorrespondingMidiSystem())
            CScore2Midi::ConvertSignature(bar, midi);
    }
    // Taking a bar out leaves the others in their order: no sort, or closing a long score would sort the whole
    // run once for every bar that goes. In a run kept in order the bar is looked for among those of its index
    // (a bar that leaves the part keeps the index it had, which the bar after it now has as well), so that
    // removing bars from a long part does not read the whole run for each; elsewhere the run is read through.
    if (m_bInOrder) {
        auto at = std::lower_bound(m_Systems.begin(), m_Systems.end(), bar->GetIndex(),
                                   [](const CSystem* other, int index) { return other->GetIndex() < index; });
        while (at != m_Systems.end() && *at != bar && (*at)->GetIndex() == bar->GetIndex())
            ++at;
        if (at != m_Systems.end() && *at == bar) {
            m_Systems.erase(at);
            if (deleteWhenEmpty && m_Systems.empty())
                delete this;
            return;
        }
    }
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), bar), m_Systems.end());
    if (deleteWhenEmpty && m_Systems.empty())
        delete this;
}

bool CTimeSignatureChunk::IsFirst(const CSystem* bar) const {
    return !m_Systems.empty() && m_Systems.front() == bar;
}

CSystem* CTimeSignatureChunk::GetFirstSystem() const {
    return m_Systems.empty() ? nullptr : m_Systems.front();
}

void CTimeSignatureChunk::SortSystems() {
    std::stable_sort(m_Systems.begin(), m_Systems.end(),
                     [](const CSystem* a, const CSystem* b) { return a->GetIndex() < b->GetIndex(); });
    m_bInOrder = true;
}

IPropertiesOwner* CTimeSignatureChunk::GetDocProperties() const {
    const CSystem* first = GetFirstSystem();
    return first ? first->GetDocProperties() : nullptr;
}

void CTimeSignatureChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    const int num = static_cast<int>(ReadNumber(loader, 4));
    const int denom = static_cast<int>(ReadNumber(loader, 4));
    const bool showChange = ReadNumber(loader, 1) != 0;
    // A numerator of 0 would divide the beat by zero and make the bar empty.
    if (!Set(num, denom, showChange))
        loader.SetError();
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CTimeSignatureChunk::SaveContents(CENFSaver& saver, bool) {
    WriteNumber(saver, static_cast<unsigned>(m_nNumerator), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nDenominator), 4);
    WriteNumber(saver, m_bShowChange ? 1 : 0, 1);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CTimeSignatureChunk::OnFinishLoading() {
    SortSystems();
}

void CTimeSignatureChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                                   std::list<int>& indexes) {
    if (!pool)
        return;
    const int index = pool->Take();
    pool->GetAt(index)->Set(this, x, pitchex::kFiveLineRectBottom, x + 2 * lineDistance, pitchex::kFiveLineRectTop, x);
    indexes.push_back(index);
}

void CTimeSignatureChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    if (!dc || !rect)
        return;
    unsigned colour = IsSelected() ? flags | CScoreDC::kDrawSelected : flags;
    if (IsHidden())
        colour |= CScoreDC::kDrawHidden;
    dc->SetDefaultColor(colour, -1, 0);
    const CRect& r = rect->GetRect();
    dc->DrawTimeSignature((r.left + r.right) / 2, m_nNumerator, m_nDenominator, false);
    dc->RestoreColor(1);
}

bool CTimeSignatureChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op || !GetFirstSystem())
        return false;
    op->BeginOperation(IDS_CHANGE_TIME_SIGNATURE);
    // Undo re-creates a common-time signature; these atoms' inverses, which run after it, give back the values
    // and the visibility.
    op->ExecuteAtom(new COpTimeSignatureChg(this, m_nNumerator, m_nDenominator, m_bShowChange));
    SetHidden(op, false);
    const bool removed = op->ExecuteAtom(new COpTimeSignatureDel(this));
    op->FinishOperation();
    return removed;
}

bool CTimeSignatureChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    if ((modeBits & kInsertMode) && IsTimeCommand(command))
        return true;
    if ((modeBits & kDeleteMode) && (command == 0 || IsTimeCommand(command)))
        return true;
    if (modeBits & (kSelectMode | kArrowMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

int CTimeSignatureChunk::GetMainCommand(CStaffRect*) {
    struct Entry {
        int num, denom, command;
    };
    static constexpr Entry kCommands[] = {
        {4, 0, 16474}, {2, 0, 16475}, {2, 2, 16476}, {2, 4, 16477},
        {3, 4, 16478}, {4, 4, 16479}, {3, 8, 16480}, {6, 8, 16481},
    };
    for (const Entry& e : kCommands)
        if (e.num == m_nNumerator && e.denom == m_nDenominator)
            return e.command;
    return kCommandOther;
}

} // namespace nv
