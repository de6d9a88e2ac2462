#include "Source/Score/TimeSignatureChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/System.h"

#include <algorithm>

namespace nv {

namespace {

unsigned ReadNumber(CENFLoader& loader, int n) {
    unsigned value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), n);
    return value;
}

void WriteNumber(CENFSaver& saver, unsigned value, int n) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), n);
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

void CTimeSignatureChunk::Set(int num, int denom, bool showChange) {
    // The bar length and the beat divide by these, and the bar length must stay positive and within an int.
    m_nNumerator = std::clamp(num, 1, kMaxNumerator);
    m_nDenominator = std::clamp(denom, 0, kMaxDenominator);
    m_bShowChange = showChange;
}

void CTimeSignatureChunk::AssociateToSystem(CSystem* bar, bool sort) {
    if (!bar)
        return;
    if (bar->GetTimeSignature() != this)
        bar->SetTimeSignatureDirect(this);
    if (std::find(m_Systems.begin(), m_Systems.end(), bar) == m_Systems.end())
        m_Systems.push_back(bar);
    if (sort)
        SortSystems();
}

void CTimeSignatureChunk::DeassociateFromSystem(CSystem* bar, bool deleteWhenEmpty) {
    if (!bar)
        return;
    if (bar->GetTimeSignature() == this)
        bar->SetTimeSignatureDirect(nullptr);
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), bar), m_Systems.end());
    SortSystems();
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
    if (num < 1 || num > kMaxNumerator || denom < 0 || denom > kMaxDenominator)
        loader.SetError();
    Set(num, denom, showChange);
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

void CTimeSignatureChunk::Draw(CScoreDC*, CStaffRect*, unsigned, bool) {
    // Left empty until the score drawing context can draw time signatures.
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
    return 16497; // a freely chosen signature
}

} // namespace nv
