/*
 * Voice indices go through fixed tables, and ids of clipboard objects through ordered maps that
 * lead to what was pasted for them. The maps hold plain pointers and delete nothing, so clear()
 * only forgets the objects.
 */
#include "Source/UI/ClipboardData.h"

#include "Source/Score/Measure.h"
#include "Source/Score/ScoreObject.h"

#include <iterator>

namespace nv {

ClipboardData::ClipboardData() {
    for (int i = 0; i < kVoiceCount; ++i)
        m_VoiceMap[i] = i;
    ClearVoiceUse();
}

int ClipboardData::MapVoice(int sourceVoice) const {
    if (sourceVoice < 0 || sourceVoice >= kVoiceCount)
        return -1;
    // The stored entry is checked as well as the index, because code outside writes the table
    // directly.
    const int target = m_VoiceMap[sourceVoice];
    return target >= 0 && target < kVoiceCount ? target : -1;
}

int* ClipboardData::VoiceUse(int targetVoice) {
    return targetVoice >= 0 && targetVoice < kVoiceCount ? &m_VoiceUse[targetVoice] : nullptr;
}

void ClipboardData::ClearVoiceUse() {
    for (int& use : m_VoiceUse)
        use = 0;
}

void CPasteAssociationsMap::insert(unsigned id, CScoreObject* object) {
    if (!object || object->GetTag() == CMeasure::kTag)
        return;
    // emplace leaves an existing entry untouched, where assigning through [] would replace it.
    m_Objects.emplace(id, object);
}

CScoreObject* CPasteAssociationsMap::find(unsigned id) const {
    const auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second;
}

void CPasteAssociationsMap::insertMeasure(unsigned id, int position, CMeasure* measure) {
    m_Measures[id].emplace(position, measure);
}

CMeasure* CPasteAssociationsMap::findMeasure(unsigned id, int position) const {
    const auto staff = m_Measures.find(id);
    if (staff == m_Measures.end())
        return nullptr;
    // upper_bound gives the first entry beyond position, so the one before it is wanted: with
    // entries at 0 and 480, position 479 finds 0 and 480 finds 480.
    auto it = staff->second.upper_bound(position);
    if (it == staff->second.begin())
        return nullptr;
    return std::prev(it)->second;
}

void CPasteAssociationsMap::clear() {
    m_Objects.clear();
    m_Measures.clear();
}

} // namespace nv
