/*
 * Keeps an ordered list of shared playback styles and passes each recalculation call to them in
 * turn. Holding a style costs one reference, taken in AddStyle or assignment and given back on
 * removal or destruction.
 */
#include "Source/MIDI/MidiStylesGroup.h"

#include <algorithm>

namespace nv {

void CMidiStyle::Release() {
    // A count of 0 also deletes: a style that no holder has taken yet goes at its first release.
    if (m_nRefCount <= 1) {
        delete this;
        return;
    }
    --m_nRefCount;
}

CMidiStylesGroup::~CMidiStylesGroup() {
    RemoveAllStyles();
}

CMidiStylesGroup& CMidiStylesGroup::operator=(const CMidiStylesGroup& other) {
    if (&other == this)
        return *this;
    // The other's styles are taken first: a style both hold must not go with this group's release.
    const std::list<CMidiStyle*> styles = other.m_Styles;
    for (CMidiStyle* style : styles)
        style->AddRef();
    RemoveAllStyles();
    m_Styles = styles;
    return *this;
}

void CMidiStylesGroup::AddStyle(CMidiStyle* style) {
    if (!style)
        return;
    // Must come before the insertion: GetTimeOffset reads the front style, and a style put there
    // first would only read back its own offset. In an empty group the offset becomes 0.
    style->SetTimeOffset(GetTimeOffset());
    style->AddRef();
    if (style->GetGroupType() == mgtRandomStyle)
        m_Styles.push_back(style);
    else
        m_Styles.push_front(style);
}

void CMidiStylesGroup::RemoveStyle(MidiGroupType type) {
    auto it = std::find_if(m_Styles.begin(), m_Styles.end(),
                           [type](const CMidiStyle* style) { return style->GetGroupType() == type; });
    if (it == m_Styles.end())
        return;
    CMidiStyle* style = *it;
    // The entry goes before the release, which may delete the style and leave a dangling pointer
    // in the list.
    m_Styles.erase(it);
    style->Release();
}

CMidiStyle* CMidiStylesGroup::GetStyle(MidiGroupType type) const {
    auto it = std::find_if(m_Styles.begin(), m_Styles.end(),
                           [type](const CMidiStyle* style) { return style->GetGroupType() == type; });
    return it == m_Styles.end() ? nullptr : *it;
}

void CMidiStylesGroup::RemoveAllStyles() {
    while (!m_Styles.empty()) {
        CMidiStyle* style = m_Styles.front();
        m_Styles.pop_front();
        style->Release();
    }
}

long CMidiStylesGroup::GetTimeOffset() const {
    return m_Styles.empty() ? 0 : m_Styles.front()->GetTimeOffset();
}

void CMidiStylesGroup::SetTimeOffset(long offset) {
    for (CMidiStyle* style : m_Styles)
        style->SetTimeOffset(offset);
}

void CMidiStylesGroup::RecalculateGroup(CMidiMeasure* measure) {
    // The walk uses a copy, so a style that changes the list while it acts does not upset the
    // iteration.
    const std::list<CMidiStyle*> styles = m_Styles;
    for (CMidiStyle* style : styles)
        style->RecalculateGroup(measure);
}

void CMidiStylesGroup::RecalculateFirst(CMidiMeasure* measure) {
    const std::list<CMidiStyle*> styles = m_Styles;
    for (CMidiStyle* style : styles)
        style->RecalculateFirst(measure);
}

void CMidiStylesGroup::RecalculateLast(CMidiMeasure* measure) {
    const std::list<CMidiStyle*> styles = m_Styles;
    for (CMidiStyle* style : styles)
        style->RecalculateLast(measure);
}

} // namespace nv
