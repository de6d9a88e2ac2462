/*
 * Works in two phases on one pair of rows. CheckForUnify builds the pitch lists and links matching
 * events across them; Unify then counts those links measure by measure and hands the well-matched
 * measures to UnifyMeasure, which reaches the notation notes through the links alone. There the
 * notes are paired by index, the voice is settled first and the rhythm copied after, because
 * rhythm passes only between stems of one voice. m_Beams and m_Tuplets carry state from stem to
 * stem, so tablature stems whose partners share a notation beam or tuplet end up in one tablature
 * beam or tuplet.
 */
#include "Source/Score/UnifyTABDurations.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

namespace {

// The % operator keeps the sign of its left operand, so 12 is added before the second reduction:
// -1 gives -1, then 11.
int UnifyPitchClass(int pitch) {
    return ((pitch % 12) + 12) % 12;
}

// The event's notes, pitch by pitch (lowest first), the notes of one pitch in their list's order.
std::vector<CNoteBaseChunk*> UnifyNotesOf(const MidiPitchesList& list) {
    std::vector<CNoteBaseChunk*> notes;
    for (const MidiPitchesListEntity& entity : list.entities)
        notes.insert(notes.end(), entity.notes.begin(), entity.notes.end());
    return notes;
}

} // namespace

bool CUnifyTABDurations::CheckCompatybility(MidiPitchesList& a, MidiPitchesList& b) {
    // An event has one partner: a linked one takes no other (and is not counted twice by the backward pass).
    if (a.linked || b.linked)
        return false;
    const size_t p = a.entities.size();
    const size_t q = b.entities.size();
    bool compatible = false;
    // With a single pitch, front and back are the same entity, so one note can match either end of
    // a two-note event: 60 and 67 against 67 alone agree through lastA == firstB.
    if (p >= 1 && p <= 2 && q >= 1 && q <= 2) {
        const int firstA = UnifyPitchClass(a.entities.front().midiPitch);
        const int lastA = UnifyPitchClass(a.entities.back().midiPitch);
        const int firstB = UnifyPitchClass(b.entities.front().midiPitch);
        const int lastB = UnifyPitchClass(b.entities.back().midiPitch);
        compatible = firstA == firstB || lastA == lastB || firstA == lastB || lastA == firstB;
    }
    // Pitches are compared position by position, so both sides need the same count. Two events
    // without pitches also pass here (0 <= 0) and are linked.
    if (!compatible && p == q) {
        size_t differing = 0;
        for (auto ia = a.entities.begin(), ib = b.entities.begin(); ia != a.entities.end(); ++ia, ++ib)
            if (UnifyPitchClass(ia->midiPitch) != UnifyPitchClass(ib->midiPitch))
                ++differing;
        // Integer division sets the tolerance: three to five pitches allow one difference, six
        // allow two, fewer than three allow none.
        compatible = differing <= p / 3;
    }
    if (!compatible)
        return false;
    a.Link(&b);
    return true;
}

// Links made here stay even when the answer is false; Unify later judges the measure by its own
// count of them.
bool CUnifyTABDurations::CheckCompatybility(std::list<MidiPitchesList>& a, std::list<MidiPitchesList>& b) {
    const size_t k = std::min(a.size(), b.size());
    // Which list may lose one event to a mismatch: the longer one; lists of one length lose none.
    const int longer = a.size() > b.size() ? 0 : (b.size() > a.size() ? 1 : -1);
    size_t matched = 0;
    // The parameters are generic so that the same walk serves forward and reverse iterators. Both
    // passes add to the one matched count, while the permission to skip an event starts afresh in
    // each.
    auto pass = [&](auto ia, auto endA, auto ib, auto endB) {
        bool skipped = false;
        while (ia != endA && ib != endB) {
            if (CheckCompatybility(*ia, *ib)) {
                ++matched;
                ++ia;
                ++ib;
                continue;
            }
            if (longer < 0 || skipped)
                break;
            skipped = true;
            if (longer == 0)
                ++ia;
            else
                ++ib;
        }
    };
    pass(a.begin(), a.end(), b.begin(), b.end());
    // One event of the shorter list may lack a partner: with k = 4, three matches suffice. For k
    // of 0 or 1 this holds without a match.
    if (matched + 1 >= k)
        return true;
    pass(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    // After both passes two events may lack a partner: k = 8 needs six matches. The k / 2 term
    // decides only at k = 2, where it still demands one match.
    return matched >= k / 2 && matched + 2 >= k;
}

bool CUnifyTABDurations::CheckForUnify(CStaff* tab, CStaff* notation) {
    if (!tab || !notation)
        return false;
    // Both sides anew: the lists link into each other.
    m_TabLists.clear();
    m_NotationLists.clear();
    tab->GeneratePitchesList(m_TabLists);
    notation->GeneratePitchesList(m_NotationLists);
    size_t compatible = 0;
    // Tablature measures beyond the notation's last one count as incompatible.
    for (size_t i = 0; i < m_TabLists.size(); ++i)
        if (i < m_NotationLists.size() && CheckCompatybility(m_TabLists[i], m_NotationLists[i]))
            ++compatible;
    // A strict majority: of four measures three must agree, and a row without measures fails.
    return compatible * 2 > m_TabLists.size();
}

bool CUnifyTABDurations::Unify(CStaff* tab, CStaff* notation) {
    if (!tab || !notation)
        return false;
    // Lists left by an earlier check are used as they stand, so tab must be the row they were
    // built from; the index below addresses both its measures and its lists.
    if (m_TabLists.empty() && !CheckForUnify(tab, notation))
        return false;
    for (size_t i = 0; i < m_TabLists.size(); ++i) {
        const std::list<MidiPitchesList>& events = m_TabLists[i];
        const auto linked = static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [](const MidiPitchesList& e) { return e.linked != nullptr; }));
        // Adding 2 to the left side avoids an unsigned wrap for measures of fewer than two events.
        if (linked + 2 >= events.size())
            UnifyMeasure(tab->GetMeasureRef(static_cast<int>(i)), nullptr, static_cast<int>(i));
    }
    return true;
}

void CUnifyTABDurations::UnifyMeasure(CMeasure* tab, CMeasure*, int index) {
    if (!tab || index < 0 || static_cast<size_t>(index) >= m_TabLists.size())
        return;
    for (MidiPitchesList& list : m_TabLists[static_cast<size_t>(index)]) {
        if (!list.linked)
            continue;
        const std::vector<CNoteBaseChunk*> tabNotes = UnifyNotesOf(list);
        const std::vector<CNoteBaseChunk*> notationNotes = UnifyNotesOf(*list.linked);
        // Notes pair from the lowest pitch up; surplus notes on the longer side get no partner.
        const size_t pairs = std::min(tabNotes.size(), notationNotes.size());
        for (size_t i = 0; i < pairs; ++i) {
            CNoteBaseChunk* b = notationNotes[i];
            CNoteBaseChunk* c = tabNotes[i];
            UnifyVoice(b, c);
            // The parents are read after UnifyVoice, which may have moved c to another stem and
            // removed its old one.
            CDurationChunk* bStem = b->GetParent();
            CDurationChunk* cStem = c->GetParent();
            // UnifyVoice moves notes into voice 1 only, so a tablature stem in voice 1 whose
            // partner is in voice 0 keeps its own rhythm.
            if (bStem && cStem && bStem->GetVoice() == cStem->GetVoice())
                UnifyRhythm(bStem, cStem);
        }
    }
}

void CUnifyTABDurations::UnifyVoice(CNoteBaseChunk* b, CNoteBaseChunk* c) {
    CDurationChunk* bStem = b->GetParent();
    CDurationChunk* cStem = c->GetParent();
    CVerticalEventChunk* event = cStem ? cStem->GetVerticalEvent() : nullptr;
    if (!bStem || !event || bStem->GetVoice() != 1 || cStem->GetVoice() == 1)
        return;
    // When c is the stem's sole note and slot 1 is free, the whole stem can change slot and no
    // second stem is needed.
    const bool alone = cStem->GetFirstNote() == c && cStem->GetNextNote(c) == nullptr;
    if (!event->GetStem(1) && alone) {
        event->ChangeStemVoice(cStem, 1, event->FindStem(cStem));
        return;
    }
    // The note moves into the event's second voice, whose stem is made when missing.
    CDurationChunk* target = CTabulatureStemChunk::Create(nullptr, event, 1, bStem->GetDuration());
    // The tag is tested before the insertion, so c stays in its old stem when slot 1 yields no
    // tablature stem.
    if (!target || target->GetTag() != CTabulatureStemChunk::kTag || !target->InsertNote(c))
        return;
    // A stem that has just given up its last note would otherwise stay in the event without notes.
    if (!cStem->GetFirstNote())
        cStem->Remove(nullptr, nullptr);
}

void CUnifyTABDurations::UnifyRhythm(CDurationChunk* b, CDurationChunk* c) {
    c->SetDurationDirect(b->GetDuration());
    c->SetNumDotsDirect(b->GetDots());
    CStaff* staff = c->GetParentMeasure() ? c->GetParentMeasure()->GetStaff() : nullptr;
    if (!staff)
        return;
    // A stem that already has a beam keeps it, which also stops a chord's second note pair from
    // associating the stem again.
    if (CBeamChunkData* notationBeam = b->GetBeam(); notationBeam && !c->GetBeam()) {
        // The reference points into the map, so assigning to it records the beam for the next stem
        // with the same notation beam: the first stem creates it, later ones join.
        CBeamChunkData*& beam = m_Beams[notationBeam->GetID()];
        // A beam made by an earlier run may have gone with its stems.
        if (beam && !staff->HoldsLongChunk(beam))
            beam = nullptr;
        if (!beam)
            beam = CBeamChunkData::CreateBeam(nullptr, staff);
        if (beam)
            beam->Associate(nullptr, c);
    }
    UnifyTuplets(b, c);
}

void CUnifyTABDurations::UnifyTuplets(CDurationChunk* b, CDurationChunk* c) {
    CMeasure* measure = c->GetParentMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    const CVerticalEventChunk* event = c->GetVerticalEvent();
    if (!staff || !event)
        return;
    const int pos = event->GetLogicalPos();
    for (CTupletChunkData* notationTuplet : b->GetTuplets()) {
        CTupletChunkData*& tuplet = m_Tuplets[notationTuplet->GetID()];
        if (tuplet && !staff->HoldsLongChunk(tuplet))
            tuplet = nullptr;
        if (!tuplet) {
            // The anchors start one position either side of the event: for pos 10 at 9 and 11. A
            // later event at 14 in this measure moves the right one to 15 and leaves the left at
            // 9.
            tuplet = CTupletChunkData::Create(nullptr, measure, pos - 1, measure, pos + 1);
            if (!tuplet)
                continue;
            tuplet->SetData(notationTuplet->GetActual(), notationTuplet->GetNormal(),
                            notationTuplet->GetText().c_str());
        } else {
            // Widened to take the stem in: its anchors just outside the event, on its side.
            CLongChunkEnd* left = tuplet->GetLeftEnd();
            CLongChunkEnd* right = tuplet->GetRightEnd();
            // Only anchors in this stem's measure are compared, since logical positions of
            // different measures have no common scale here.
            if (left && left->GetParentMeasure() == measure && left->GetLogicalPos() > pos - 1)
                left->SetLogicalPos(pos - 1);
            if (right && right->GetParentMeasure() == measure && right->GetLogicalPos() < pos + 1)
                right->SetLogicalPos(pos + 1);
            measure->SortChunks();
        }
        const std::vector<CDurationChunk*>& members = tuplet->GetStems();
        // UnifyRhythm runs once per note pair, so a chord's stem can arrive several times; the
        // search keeps it from being entered twice.
        if (std::find(members.begin(), members.end(), c) == members.end())
            tuplet->AssociateStem(c);
    }
}

} // namespace nv
