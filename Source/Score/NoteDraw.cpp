// Stems and notes draw themselves through the score drawing context: the stem line with its flag, tremolo
// strokes, articulations and dots; each note its head and accidental.
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <set>

namespace nv {

namespace {

// The areas above and below a stem, where its articulations are hit and which draw nothing themselves.
constexpr unsigned kAreaRects = 0x200 | 0x400;

// Flags are only ever added, so whatever the caller has set stays set: a note drawn by its stem
// inherits the stem's selected and hidden state.
unsigned SymbolFlags(const CChunk* chunk, unsigned flags) {
    if (chunk->IsChunkSelected())
        flags |= CScoreDC::kDrawSelected;
    if (chunk->IsHidden())
        flags |= CScoreDC::kDrawHidden;
    return flags;
}

} // namespace

void CStemChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool withNotes) {
    // A null rect draws; only the articulation areas are turned away.
    if (!dc || (rect && (rect->GetFlags() & kAreaRects)))
        return;
    CStaffRect* own = GetSingleStaffRect();
    // Both early returns come before SetDefaultColor, so no exit leaves a colour without its
    // RestoreColor.
    if (!own || m_Notes.empty())
        return;
    flags = SymbolFlags(this, flags);
    dc->SetDefaultColor(flags, GetVoice(), 0);
    const int x = own->GetAnchorX();
    const int d = own->GetLineDistance();
    const CBeamChunkData* beam = GetBeam();
    // A beam holding a single stem counts as none, so that stem is drawn with its own duration; a
    // beamed one is passed as a quarter.
    const bool beamed = beam && beam->GetNumStems() >= 2;
    const int tremolo = GetArticulation().Get(CStemArticulation::kTremoloStrokes);
    dc->DrawStem(x, beamed ? ENF_DURATION_QUARTER : GetDuration(), GetLoPitch(), GetHiPitch(), GetHeight(),
                 GetGraceType(), tremolo, beamed);

    const bool headsLeft = HasNotesOnSide(true);
    const int offset = headsLeft ? -(d * 9 / 16) : d * 9 / 16;
    const int length = GetHeight();
    // The height counts 256 to a pitch step and its sign gives the stem's side: a height of 1280
    // puts upper at the high pitch + 5 + 3, while lower stays 3 below the low pitch.
    const int upper = GetHiPitch() + (length > 0 ? length / 256 : 0) + 3;
    const int lower = GetLoPitch() - (length < 0 ? -length / 256 : 0) - 3;
    CStemArticulation marks = GetArticulation();
    dc->DrawStemArticulation(x + offset, upper, lower, &marks, GetFermata());

    // The null rect passes the accidental test in CNoteChunk::Draw, so each note draws its head
    // and accidental once.
    if (withNotes)
        for (CNoteChunk* note : m_Notes)
            note->Draw(dc, nullptr, flags, true);

    if (GetDots() > 0) {
        // One dot row per distinct place, a note on a line taking the space above it.
        std::set<int> places;
        // Setting the lowest bit lifts even places by one, and the set merges equals: pitches 4, 5
        // and 6 give dots at 5 and 7.
        for (const CNoteChunk* note : m_Notes)
            places.insert(note->GetPitch() | 1);
        std::vector<int> positions(places.begin(), places.end());
        const int head = d * 9 / 8;
        // With d = 16 a head is 18 wide, so dots start at x + 13, or x + 31 when heads on the
        // right side must be cleared.
        const int dotX = x + head * 3 / 4 + (HasNotesOnSide(false) ? head : 0);
        dc->DrawStemDots(dotX, GetDots(), static_cast<int>(positions.size()), positions.data());
    }
    DrawCrossStaffVoicingLines(dc, flags);
    dc->RestoreColor(1);
}

void CNoteChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    // The accidental's own rect draws nothing, since the sign is drawn below together with the
    // head.
    if (!dc || (rect && (rect->GetFlags() & kAccidentalRect)))
        return;
    CStaffRect* own = GetSingleStaffRect();
    if (!own || !m_pStem)
        return;
    dc->SetDefaultColor(SymbolFlags(this, flags), m_pStem->GetVoice(), 0);
    const int x = own->GetAnchorX();
    const CVerticalEventChunk* event = GetVerticalEvent();
    const CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    const bool grace = IsGrace();
    const int d = own->GetLineDistance();
    const int w = grace ? d * 9 / 16 : d * 9 / 8;
    // Columns count in quarters of a head width from the event's position, not from the head's x:
    // column -4 with d = 16 lies 18 to the left, or 9 for a grace note.
    const int ax = GetAccidentalColumn() * w / 4 + (event ? event->GetCurrentPos() : 0) +
                   (measure ? static_cast<int>(measure->GetXOrigin()) : 0);
    if (grace) {
        dc->DrwaNoteheadGrace(x, m_nPitch, GetSide());
        if (m_nAccidental != ACC_NONE)
            dc->DrawAccidentalGrace(ax, m_nPitch, m_nAccidental);
    } else {
        dc->DrawNotehead(x, m_pStem->GetDuration(), m_nPitch, GetSide(), static_cast<NoteHeadType>(m_nNotehead));
        if (m_nAccidental != ACC_NONE)
            dc->DrawAccidental(ax, m_nPitch, m_nAccidental);
    }
    dc->RestoreColor(1);
}

} // namespace nv
