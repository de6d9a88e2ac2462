// The per-record importers of old score files: which model object each symbol record becomes and how the
// record's fields become the object's settings. Every object is tied to its container by ids only.
#include "Source/IO/ENF1xChunk.h"
#include "Source/IO/ENF1xImporter.h"
#include "Source/IO/ENF1xTextBlockMgr.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>

namespace nv {

namespace {

// A rest record's duration code from this value on counts bars of a multi-bar rest.
constexpr unsigned kOldMultiRestCode = 10;
// Where a rest's middle may lie (pitch-ex steps below the top line) and still sit on the middle line.
constexpr int kOldRestMiddleLow = 632;
// Inside this range the step formula in ImportStem would give 0x88003 to 0x88005, at most one step
// from the middle line, so such rests are set on the line itself. A height of 631 already gives
// 0x88006, and 1400 gives 0x88002.
constexpr int kOldRestMiddleHigh = 1399;
constexpr int kOldMiddleLine = 0x88004;
// Marks a pitch-ex as relative to the staff, as spanning symbols keep their heights.
constexpr int kOldRelationBit = 0x8000000;
// Passed for y by spanning symbols whose height their own points give.
constexpr int kOldNoBasePitch = INT_MIN;

// Must hold before a duration code is cast to ENF_DURATION. Multi-bar rests use codes of their
// own, so ImportStem deals with them before asking.
bool IsEnf1xNoteValue(const CENF1xChunk* record) {
    return CDurationChunk::IsValidDuration(static_cast<int>(record->GetDuration())) &&
           CDurationChunk::IsValidDots(static_cast<int>(record->GetNumDots()));
}

} // namespace

// Relies on the records coming in file order: an event, then its stem, then that stem's notes,
// with ties and with beam and tuplet references after what they attach to. Members such as
// m_pVerticalEvent, m_pStem and m_pNote carry that context from one call to the next.
void CENF1xImporter::ImportSymbolRecord(int row, CENF1xChunk* record, int lineSpacing) {
    switch (record->tag) {
    case MakeTag("vrte"):
    case MakeTag("grcn"):
        ImportVert(row, record);
        break;
    case MakeTag("stem"):
        ImportStem(row, record, lineSpacing);
        break;
    case MakeTag("not~"):
        ImportNote(row, record);
        break;
    case MakeTag("text"):
        ImportText(row, record, lineSpacing);
        break;
    case MakeTag("dyns"):
        ImportDyns(row, record, lineSpacing);
        break;
    case MakeTag("temp"):
        ImportTempoSymbol(row, record, lineSpacing);
        break;
    case MakeTag("brth"):
        ImportBrth(row, record, lineSpacing);
        break;
    case MakeTag("fing"):
        ImportRehearsal(row, record, lineSpacing);
        break;
    case MakeTag("pedl"):
        ImportPedalSymbol(row, record, lineSpacing);
        break;
    case MakeTag("temk"):
        ImportTempoMark(row, record, lineSpacing);
        break;
    case MakeTag("guch"):
        ImportGuitar(row, record, lineSpacing);
        break;
    case MakeTag("repe"):
        ImportJumpSymbol(row, record);
        break;
    case MakeTag("dyna"):
        ImportHarpin(row, record, lineSpacing);
        break;
    case MakeTag("cres"):
        ImportCrescendo(row, record, lineSpacing);
        break;
    case MakeTag("all8"):
        ImportAll8(row, record, lineSpacing);
        break;
    case MakeTag("acct"):
        ImportAccel(row, record, lineSpacing);
        break;
    case MakeTag("ritt"):
        ImportRitt(row, record, lineSpacing);
        break;
    case MakeTag("tril"):
        ImportTrill(row, record, lineSpacing);
        break;
    case MakeTag("arpg"):
        ImportArpeggio(row, record, lineSpacing);
        break;
    case MakeTag("pedd"):
        ImportLongPedal(row, record, lineSpacing);
        break;
    // "ped~" has no case; in files older than version 275 LoadPedalStep has already renamed it to
    // this tag.
    case MakeTag("ped^"):
        ImportLongPedalStep(row, record);
        break;
    case MakeTag("slur"):
        ImportSlur(row, record, lineSpacing);
        break;
    case MakeTag("beam"):
        ImportBeamSymbol(row, record, lineSpacing);
        break;
    case MakeTag("bea~"):
        ImportBeamRef(row, record, lineSpacing);
        break;
    case MakeTag("tieb"):
        ImportTieBegin(row, record);
        break;
    // Ties need their end record to find the second note. Slurs, hairpins and trills take their
    // right end from the begin record's rectangle, so "slu-", "dyn-" and "tri-" have no case.
    case MakeTag("tie-"):
        ImportTieEnd(row, record);
        break;
    case MakeTag("tupl"):
        ImportTuplet(row, record, lineSpacing);
        break;
    case MakeTag("tup~"):
        ImportTupletRef(row, record);
        break;
    default:
        break;
    }
}

// --- notes and rests ---

void CENF1xImporter::ImportVert(int row, CENF1xChunk* record) {
    // A new event starts a new chord: what the records after it join belong to this event, or to none when it
    // could not be placed.
    m_pVerticalEvent = nullptr;
    m_pEventMeasure = nullptr;
    m_pEventBar = nullptr;
    m_pStem = nullptr;
    m_pKeptStemRecord.reset();
    m_pNote = nullptr;
    const int x = record->x + record->rect.left;
    auto event = std::make_unique<CVerticalEventChunk>(NewID());
    if (!PlaceChunk(row, event.get(), x))
        return;
    m_pVerticalEvent = event.release();
    Append(m_pVerticalEvent);
    // Measure and bar are looked up with the same x the event was placed at; tuplets use the
    // first, multi-bar rests the second.
    m_pEventMeasure = GridMeasure(row, GetSystemForPos(x, nullptr));
    m_pEventBar = m_Systems[static_cast<size_t>(GetSystemForPos(x, nullptr))];
    if (record->textOffset != 0) {
        std::vector<CString> syllables;
        std::vector<char> separators;
        m_pTextBlock->GetLyric(static_cast<int>(record->textOffset), syllables, separators);
        // Syllables past the last lyric line an event can hold are dropped. The loop indexes
        // separators as well, so GetLyric must deliver at least as many of those.
        const int lines = std::min(static_cast<int>(syllables.size()), CVerticalEventChunk::kMaxLyricLines);
        for (int k = 0; k < lines; ++k)
            m_pVerticalEvent->SetLyricLineDirect(
                CLyricSyllabe(syllables[static_cast<size_t>(k)], separators[static_cast<size_t>(k)], k), k);
    }
    // Has to be set before the stem record arrives, since ImportStem asks the event for its grace
    // type to shorten the stem.
    if (record->tag == MakeTag("grcn"))
        m_pVerticalEvent->SetGraceTypeDirect(GRACE_APPOGGIATURA);
}

void CENF1xImporter::ImportStem(int row, CENF1xChunk* record, int lineSpacing) {
    (void)row;
    if (!m_pVerticalEvent)
        return;
    const int voice = record->GetVoice();
    // A multi-bar rest becomes a property of the bar, not an object. The low seven bits hold the
    // number of bars, so 12 and 0x8C both give 12.
    if (record->IsRest() && record->GetDuration() >= kOldMultiRestCode) {
        if (m_pEventBar)
            m_pEventBar->SetMultiRest(static_cast<int>(record->GetDuration() & 0x7F));
        return;
    }
    // A note value no note can have would reach shifts and tables.
    if (!IsEnf1xNoteValue(record))
        return;
    const auto duration = static_cast<ENF_DURATION>(record->GetDuration());
    const auto dots = static_cast<int>(record->GetNumDots());
    if (record->IsRest()) {
        auto* rest = new CRestChunk(NewID(), duration, dots);
        Append(rest);
        m_pVerticalEvent->AddStemID(rest->GetID(), voice);
        rest->SetVoice(voice);
        rest->SetVEID(m_pVerticalEvent->GetID());
        rest->SetFermataDirect(static_cast<signed char>(record->GetFermata()));
        const int y =
            duration < ENF_DURATION_QUARTER ? record->rect.bottom : (record->rect.top + record->rect.bottom) / 2;
        // 256 units make one step, and the pitch falls as the height below the top line grows: 500
        // gives 0x800877 - 0x1F4 = 0x800683, which is 0x8006 after the shift and 0x88006 with the
        // upper bit set.
        const int f = HeightToPitchEx(y, lineSpacing);
        if (f < kOldRestMiddleLow || f > kOldRestMiddleHigh)
            rest->SetBasePitchDirect(static_cast<int>(((0x800877 - static_cast<int64_t>(f)) >> 8) | 0x80000));
        else
            rest->SetBasePitchDirect(kOldMiddleLine);
        HideIfFlagged(rest, record);
        // Without this, a "not~" or "bea~" record after the rest would join the stem before it.
        m_pStem = nullptr;
        m_pKeptStemRecord.reset();
        return;
    }
    auto* stem = new CStemChunk(NewID(), duration, dots);
    Append(stem);
    m_pStem = stem;
    // A copy, because ImportBeamRef needs this stem's rectangle and direction while it is handling
    // another record.
    m_pKeptStemRecord = std::make_unique<CENF1xChunk>(*record);
    m_pVerticalEvent->AddStemID(stem->GetID(), voice);
    stem->SetVoice(voice);
    stem->SetVEID(m_pVerticalEvent->GetID());
    stem->SetArticulationDirect(record->GetStemArticulation());
    // A grace stem keeps three quarters of its height, so 80 becomes 60. This runs before the flip
    // for stems pointing down, which then negates the shortened length.
    if (m_pVerticalEvent->GetGraceType() != GRACE_NONE && stem->GetHeight() != 0) {
        stem->SetStemLengthDirect(stem->GetHeight() * 3 / 4);
        stem->ManageNoteSides();
    }
    stem->SetFermataDirect(static_cast<signed char>(record->GetFermata()));
    // A new stem is taken to point up. When the record's stem flags lack bit 3 it points down,
    // which the model expresses by a length of opposite sign.
    if (!record->IsStemUp() && stem->GetHeight() != 0) {
        stem->SetStemLengthDirect(-stem->GetStemLength());
        stem->ManageNoteSides();
    }
    HideIfFlagged(stem, record);
}

void CENF1xImporter::ImportNote(int row, CENF1xChunk* record) {
    (void)row;
    // No stem is open after a rest or after an event that couldn't be placed; the note is then
    // skipped.
    if (!m_pStem)
        return;
    // For a record byte of 0x84 GetPitch() gives 0x8004, and the added bit makes it 0x88004, the
    // same value as kOldMiddleLine.
    auto* note = new CNoteChunk(NewID(), static_cast<int>(record->GetPitch() | 0x80000),
                                static_cast<unsigned char>(record->GetAccidental()));
    Append(note);
    m_pNote = note;
    note->SetStemID(m_pStem->GetID());
    m_pStem->AddNoteID(note->GetID());
}

// --- beams and ties ---

void CENF1xImporter::ImportBeamSymbol(int row, CENF1xChunk* record, int lineSpacing) {
    CStaff* staff = m_Staves[static_cast<size_t>(row)];
    auto* beam = new CBeamChunkData(NewID());
    Append(beam);
    staff->AddLongSymbolID(beam->GetID());
    beam->SetStaffID(staff->GetID());
    // A second beam under the same number takes the place of the first for the stems that follow.
    m_Beams[static_cast<int>(record->GetSymbolID())] = beam;
    // The beam record doubles as the reference of its first stem, so the stem in hand becomes the
    // left end. The lookup works only because the beam is already in m_Beams.
    ImportBeamRef(row, record, lineSpacing);
}

void CENF1xImporter::ImportBeamRef(int, CENF1xChunk* record, int lineSpacing) {
    const auto found = m_Beams.find(static_cast<int>(record->GetSymbolID()));
    if (found == m_Beams.end() || !m_pStem || !m_pKeptStemRecord)
        return;
    CBeamChunkData* beam = found->second;
    beam->AddAssociatedID(m_pStem->GetID());
    const tagRECT& stemRect = m_pKeptStemRecord->rect;
    // The height is taken at the stem's free end: the top when it points up, the bottom when it
    // points down.
    const int y = m_pKeptStemRecord->IsStemUp() ? stemRect.top : stemRect.bottom;
    const int pitchEx = YtoPitchEx(y, lineSpacing) | kOldRelationBit;
    // Tested after the stem has been added, so the first stem sets the left height. Each later one
    // overwrites the right height, and the last stem's value remains.
    if (beam->GetNumAssociatedIDs() == 1)
        beam->SetLeftPitchExDirect(pitchEx);
    else
        beam->SetRightPitchExDirect(pitchEx);
    m_pStem->AddLongChunkID(beam->GetID());
}

void CENF1xImporter::ImportTieBegin(int row, CENF1xChunk* record) {
    if (!m_pNote)
        return;
    CStaff* staff = m_Staves[static_cast<size_t>(row)];
    auto* tie = new CTieChunkData(NewID());
    Append(tie);
    staff->AddLongSymbolID(tie->GetID());
    tie->SetStaffID(staff->GetID());
    // Lets the "tie-" record with the same number find the tie; a later begin with that number
    // takes the entry over.
    m_Ties[static_cast<int>(record->GetSymbolID())] = tie;
    // Gives 1 when the first control point has a larger y than the start. Up to version 265 this
    // depends on RecalcOldArc having rebuilt the points.
    tie->SetPropertyDirect(lcpTieDirection, record->arc[0].y < record->arc[1].y ? 1 : 0);
    HideIfFlagged(tie, record);
    // The two flags are opposite: the starting note is set under true in the tie, and the tie
    // under false in that note. ImportTieEnd passes both the other way round.
    tie->SetNoteID(true, m_pNote->GetID());
    m_pNote->SetTieID(false, tie->GetID());
}

void CENF1xImporter::ImportTieEnd(int, CENF1xChunk* record) {
    if (!m_pNote)
        return;
    // An end whose begin wasn't read, or had no note to start from, is ignored. The entry stays in
    // the map, so a second end with this number would replace the end note.
    const auto found = m_Ties.find(static_cast<int>(record->GetSymbolID()));
    if (found == m_Ties.end())
        return;
    found->second->SetNoteID(false, m_pNote->GetID());
    m_pNote->SetTieID(true, found->second->GetID());
}

// --- tuplets ---

void CENF1xImporter::ImportTuplet(int row, CENF1xChunk* record, int lineSpacing) {
    if (!m_pVerticalEvent || !m_pEventMeasure)
        return;
    int count = 0;
    int space = 0;
    std::string label;
    record->GetTupletData(count, space, label);
    auto tuplet = std::make_unique<CTupletChunkData>(NewID());
    // A ratio no tuplet can have (a number of 0) is passed over with its record.
    if (!tuplet->SetData(count, space, label.c_str()))
        return;
    CStaff* staff = m_Staves[static_cast<size_t>(row)];
    CTupletChunkData* data = tuplet.release();
    Append(data);
    staff->AddLongSymbolID(data->GetID());
    data->SetStaffID(staff->GetID());
    // Both params get the same height, the middle of the record's rectangle, so neither side
    // starts out higher.
    const int bracket = YtoPitchEx((record->rect.top + record->rect.bottom) / 2, lineSpacing) | kOldRelationBit;
    data->SetParamDirect(0, bracket);
    data->SetParamDirect(1, bracket);
    if (m_pStem)
        data->SetVoiceDirect(m_pStem->GetVoice());
    auto* opening = new CLongChunkEnd(NewID(), CTupletChunkData::kLeftTag);
    auto* closing = new CLongChunkEnd(NewID(), CTupletChunkData::kRightTag);
    for (CLongChunkEnd* end : {opening, closing}) {
        Append(end);
        end->SetLongChunkDataID(data->GetID());
        end->SetParentID(m_pEventMeasure->GetID());
        m_pEventMeasure->AddChunkID(end->GetID());
    }
    // The ends stand just before and just after the event: for an event at 480 they are at 479 and
    // 481. Until a "tup~" record follows, the tuplet spans this one event.
    opening->SetLogicalPos(m_pVerticalEvent->GetLogicalPos() - 1);
    closing->SetLogicalPos(m_pVerticalEvent->GetLogicalPos() + 1);
    // Only the closing end is remembered, with the measure that lists it now, as ImportTupletRef
    // moves that end alone.
    m_TupletEnds[static_cast<int>(record->GetSymbolID())] = {closing, m_pEventMeasure};
    data->SetEndsIDs(opening->GetID(), closing->GetID());
    HideIfFlagged(data, record);
}

void CENF1xImporter::ImportTupletRef(int, CENF1xChunk* record) {
    if (!m_pVerticalEvent || !m_pEventMeasure)
        return;
    const auto found = m_TupletEnds.find(static_cast<int>(record->GetSymbolID()));
    if (found == m_TupletEnds.end())
        return;
    // The closing end moves to the event. The measure that listed it before takes only chunks whose parent it
    // is, so it lets go of the end by itself; the event's measure lists it.
    auto& [closing, measure] = found->second;
    // Adding only on a change of measure avoids listing the end twice. Both names refer into
    // m_TupletEnds, so the assignment updates the entry for the next reference.
    if (measure != m_pEventMeasure) {
        m_pEventMeasure->AddChunkID(closing->GetID());
        measure = m_pEventMeasure;
    }
    closing->SetParentID(m_pEventMeasure->GetID());
    // Each reference moves the end just past its own event, so the last one decides: after events
    // at 0, 480 and 960 it stands at 961.
    closing->SetLogicalPos(m_pVerticalEvent->GetLogicalPos() + 1);
}

// --- measure symbols ---

bool CENF1xImporter::PlaceSimpleSymbol(int row, CMeasureSimplePosChunk* chunk, const CENF1xChunk* record, int x, int y,
                                       int lineSpacing) {
    // Takes over the chunk at once, so callers can pass a fresh object and must not touch it after
    // a false result.
    std::unique_ptr<CMeasureSimplePosChunk> owned(chunk);
    if (!PlaceChunk(row, chunk, x))
        return false;
    chunk->SetBasePitchExDirect(YtoPitchEx(y, lineSpacing));
    HideIfFlagged(chunk, record);
    Append(owned.release());
    return true;
}

void CENF1xImporter::ImportText(int row, CENF1xChunk* record, int lineSpacing) {
    CString text;
    int style = 0;
    if (!m_pTextBlock->GetText(Version(), static_cast<int>(record->textOffset), text, style))
        return;
    // A style the score doesn't have would be looked up past its list.
    if (style < 0 || style >= m_pScore->GetTextStyles().GetSize())
        style = 0;
    auto* chunk = new CTextChunk(NewID());
    chunk->SetDataDirect(CTextData(Utf8ToUtf32(std::string(text.GetString())), style));
    // Text takes its x from the rectangle alone and its height from the top edge, while dynamics,
    // tempo symbols, breaths and pedal symbols add record->x and use the bottom edge.
    PlaceSimpleSymbol(row, chunk, record, record->rect.left, record->rect.top, lineSpacing);
}

void CENF1xImporter::ImportDyns(int row, CENF1xChunk* record, int lineSpacing) {
    PlaceSimpleSymbol(row, new CDynaSymbolChunk(NewID(), static_cast<int>(record->GetDynsType())), record,
                      record->x + record->rect.left, record->rect.bottom, lineSpacing);
}

void CENF1xImporter::ImportTempoSymbol(int row, CENF1xChunk* record, int lineSpacing) {
    PlaceSimpleSymbol(row, new CTempoSymbolChunk(NewID(), static_cast<int>(record->GetTempoSymbolType())), record,
                      record->x + record->rect.left, record->rect.bottom, lineSpacing);
}

void CENF1xImporter::ImportBrth(int row, CENF1xChunk* record, int lineSpacing) {
    PlaceSimpleSymbol(row, new CBreathChunk(NewID()), record, record->x + record->rect.left, record->rect.bottom,
                      lineSpacing);
}

void CENF1xImporter::ImportRehearsal(int row, CENF1xChunk* record, int lineSpacing) {
    PlaceSimpleSymbol(row, new CRehearsalChunk(NewID(), record->GetRehearsalType()), record,
                      record->x + record->rect.left, record->rect.bottom, lineSpacing);
}

void CENF1xImporter::ImportPedalSymbol(int row, CENF1xChunk* record, int lineSpacing) {
    PlaceSimpleSymbol(row, new CPedalChunk(NewID(), static_cast<int>(record->GetPedalSymbolType())), record,
                      record->x + record->rect.left, record->rect.bottom, lineSpacing);
}

void CENF1xImporter::ImportGuitar(int row, CENF1xChunk* record, int lineSpacing) {
    auto* chord = new CGuitarChordChunk(NewID());
    chord->SetDataDirect(record->guitarChord, chord->GetDisplayMode());
    PlaceSimpleSymbol(row, chord, record, (record->rect.left + record->rect.right) / 2, record->rect.bottom,
                      lineSpacing);
}

void CENF1xImporter::ImportTempoMark(int row, CENF1xChunk* record, int lineSpacing) {
    // One value packs two bytes: 0x0104 means note value 4 with one dot.
    const int noteValue = record->value1 & 0xFF;
    const int dots = (record->value1 >> 8) & 0xFF;
    // A note value no tempo can have is passed over with the mark.
    if (!CDurationChunk::IsValidDuration(noteValue) || !CDurationChunk::IsValidDots(dots))
        return;
    auto* mark = new CTempoMarkChunk(NewID());
    mark->SetData(static_cast<ENF_DURATION>(noteValue), dots, record->value2, true);
    PlaceSimpleSymbol(row, mark, record, record->rect.left, record->rect.bottom, lineSpacing);
}

// --- spanning symbols with two ends ---

void CENF1xImporter::CreateLongChunkEnds(int row, CLongChunkData* data, int xStart, int xEnd, unsigned startTag,
                                         unsigned endTag) {
    auto* first = new CLongChunkEnd(NewID(), startTag);
    auto* second = new CLongChunkEnd(NewID(), endTag);
    // The ends are listed before they are placed, so the ids handed to the data below belong to
    // listed objects whatever PlaceChunk answers.
    Append(first);
    Append(second);
    first->SetLongChunkDataID(data->GetID());
    second->SetLongChunkDataID(data->GetID());
    PlaceChunk(row, first, xStart);
    PlaceChunk(row, second, xEnd);
    data->SetEndsIDs(first->GetID(), second->GetID());
}

void CENF1xImporter::ImportSpanning(int row, CLongChunkData* data, const CENF1xChunk* record, int lineSpacing, int y,
                                    bool withVoice, int xStart) {
    CStaff* staff = m_Staves[static_cast<size_t>(row)];
    // Both ends must find a measure of the line, or the symbol would span nothing.
    CMeasure* measure = nullptr;
    int position = 0;
    // The function owns data from the call on: it is deleted when the start has no measure and
    // appended otherwise, so callers must not use it afterwards. measure and position serve this
    // test only.
    if (!CalculateMeasureLogicalPos(row, xStart, measure, position)) {
        delete data;
        return;
    }
    Append(data);
    staff->AddLongSymbolID(data->GetID());
    data->SetStaffID(staff->GetID());
    // False for accelerando and ritenuto, whose records hold no voice.
    if (withVoice)
        data->SetVoiceDirect(record->GetVoice());
    // The sentinel keeps a slur, whose points already hold its heights, from getting a base height
    // as well.
    if (y != kOldNoBasePitch)
        data->SetBasePitchExDirect(YtoPitchEx(y, lineSpacing) | kOldRelationBit);
    // Both ends get the data's own tag with a left or right mark put in, so one function serves
    // every kind of spanning symbol that comes through here.
    const unsigned prefix = data->GetTag() & longchunk::kPrefixMask;
    CreateLongChunkEnds(row, data, xStart, record->rect.right, prefix | longchunk::kLeftMark,
                        prefix | longchunk::kRightMark);
    HideIfFlagged(data, record);
}

void CENF1xImporter::ImportHarpin(int row, CENF1xChunk* record, int lineSpacing) {
    // A hairpin's height is the middle of its rectangle, unlike a crescendo or trill, which use
    // the bottom edge.
    auto* data = new CHairpinChunkData(NewID(), record->type == 1 ? lcsCrescendo : lcsDecrescendo);
    ImportSpanning(row, data, record, lineSpacing, (record->rect.top + record->rect.bottom) / 2, true,
                   record->rect.left);
}

void CENF1xImporter::ImportCrescendo(int row, CENF1xChunk* record, int lineSpacing) {
    auto* data = new CCrescendoChunkData(NewID(), record->type == 1 ? lcsCrescendo : lcsDecrescendo);
    ImportSpanning(row, data, record, lineSpacing, record->rect.bottom, true, record->rect.left);
}

void CENF1xImporter::ImportAll8(int row, CENF1xChunk* record, int lineSpacing) {
    auto* data = new CAll8ChunkData(NewID(), record->type == 4096 ? lcsOttavaAlto : lcsOttavaBasso);
    ImportSpanning(row, data, record, lineSpacing, record->rect.bottom, true, record->rect.left);
}

void CENF1xImporter::ImportAccel(int row, CENF1xChunk* record, int lineSpacing) {
    auto* data = new CAccelerandoChunkData(NewID(), record->type == 4 ? lcsAccelerando : lcsDeceleration);
    ImportSpanning(row, data, record, lineSpacing, record->rect.bottom, false, record->rect.left);
}

void CENF1xImporter::ImportRitt(int row, CENF1xChunk* record, int lineSpacing) {
    ImportSpanning(row, new CAccelerandoChunkData(NewID(), lcsRitenuto), record, lineSpacing, record->rect.bottom,
                   false, record->rect.left);
}

void CENF1xImporter::ImportTrill(int row, CENF1xChunk* record, int lineSpacing) {
    auto* data = new CTrillChunkData(NewID());
    data->SetAccidentalDirect(static_cast<unsigned char>(record->GetAccidental()));
    ImportSpanning(row, data, record, lineSpacing, record->rect.bottom, true, record->rect.left);
}

void CENF1xImporter::ImportSlur(int row, CENF1xChunk* record, int lineSpacing) {
    auto* slur = new CSlurChunkData(NewID());
    // The arc's ends keep their x; the control points are offsets from the end next to them; every height is
    // a pitch-ex of the staff.
    const tagPOINT* a = record->arc;
    int p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = YtoPitchEx(a[i].y, lineSpacing) | kOldRelationBit;
    slur->SetPointDirect(0, CPoint(a[0].x, p[0]));
    auto difference = [](int64_t later, int64_t earlier) { return static_cast<int>(later - earlier); };
    slur->SetPointDirect(1, CPoint(difference(a[1].x, a[0].x), difference(p[1], p[0])));
    // Here x runs from the control point to the end, but the height from the end to the control
    // point. With x values 0, 65, 935 and 1000 both x offsets come out as 65.
    slur->SetPointDirect(2, CPoint(difference(a[3].x, a[2].x), difference(p[2], p[3])));
    slur->SetPointDirect(3, CPoint(a[3].x, p[3]));
    // The start is looked up one line spacing left of the rectangle, and the slur is dropped if no
    // measure is found there.
    ImportSpanning(row, slur, record, lineSpacing, kOldNoBasePitch, true, record->rect.left - lineSpacing);
}

// --- long pedals ---

void CENF1xImporter::ImportLongPedal(int row, CENF1xChunk* record, int lineSpacing) {
    CMeasure* measure = nullptr;
    int position = 0;
    if (!CalculateMeasureLogicalPos(row, record->rect.left, measure, position))
        return;
    CStaff* staff = m_Staves[static_cast<size_t>(row)];
    auto* pedal = new CLongPedalChunkData(NewID(), record->type == 16 ? CLongPedalChunkData::kNotchedKind
                                                                      : CLongPedalChunkData::kBracketKind);
    Append(pedal);
    // Later "ped^" records know the pedal by its number only; the entry keeps the step limit they
    // are checked against and the x they are measured from.
    m_Pedals[static_cast<int>(record->GetSymbolID())] = {pedal, static_cast<int>(record->param), record->rect.left};
    staff->AddLongSymbolID(pedal->GetID());
    pedal->SetStaffID(staff->GetID());
    // The two outer ends are steps like the rest. They go in first, so steps from later records
    // follow both of them in the pedal's list.
    for (int x : {record->rect.left, record->rect.right})
        AddPedalStep(row, pedal, x);
    pedal->SetBasePitchExDirect(YtoPitchEx(record->rect.bottom, lineSpacing) | kOldRelationBit);
    pedal->SetKindValueDirect(static_cast<int>(static_cast<int64_t>(HeightToPitchEx(record->rect.bottom, lineSpacing)) -
                                               HeightToPitchEx(record->rect.top, lineSpacing)));
    HideIfFlagged(pedal, record);
}

void CENF1xImporter::AddPedalStep(int row, CLongPedalChunkData* pedal, int x) {
    auto step = std::make_unique<CLongPedalStepChunk>(NewID());
    step->SetLongChunkDataID(pedal->GetID());
    if (!PlaceChunk(row, step.get(), x))
        return;
    pedal->AddAssociatedID(step->GetID());
    Append(step.release());
}

void CENF1xImporter::ImportLongPedalStep(int row, CENF1xChunk* record) {
    // Only type 16 adds a step, the same code that makes a pedal notched in ImportLongPedal.
    const auto found = m_Pedals.find(static_cast<int>(record->GetSymbolID()));
    if (found == m_Pedals.end() || record->type != 16)
        return;
    // With a limit of 4, steps 0, 1 and 2 pass and 3 is refused.
    const PedalEntry& entry = found->second;
    // The pedal's record says how many steps it has; a step numbered beyond them is not one of its own.
    if (static_cast<int64_t>(record->value2) >= static_cast<int64_t>(entry.stepLimit) - 1)
        return;
    // value1 is the distance from the pedal's left edge: a start of 3000 and a value of 914 put
    // the step at 3914. The sum is made in 64 bits and clamped, so it can't wrap.
    AddPedalStep(
        row, entry.pedal,
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(entry.startX) + record->value1, INT_MIN, INT_MAX)));
}

// --- arpeggios ---

void CENF1xImporter::ImportArpeggio(int, CENF1xChunk* record, int lineSpacing) {
    if (!m_pVerticalEvent)
        return;
    // The event must already have a third id list with room for the arpeggio entry; otherwise the
    // record is passed over instead of writing past the list.
    CScoreObject::IDLists& eventLists = m_pVerticalEvent->GetLoadIDLists();
    if (eventLists.size() < 3 || eventLists[2].size() <= static_cast<size_t>(CVerticalEventChunk::kArpeggioIdEntry))
        return;
    auto* arpeggio = new CArpeggioChunk(NewID(), record->arpeggioKind != 0 ? atDownward : atNormal);
    Append(arpeggio);
    // The event and the arpeggio name each other; the load links them.
    arpeggio->PrepareLoadData();
    // Written without a check, so PrepareLoadData has to leave a first list with at least one
    // entry.
    arpeggio->GetLoadIDLists()[0][0] = m_pVerticalEvent->GetID();
    eventLists[2][static_cast<size_t>(CVerticalEventChunk::kArpeggioIdEntry)] = arpeggio->GetID();
    arpeggio->SetPitchesDirect(YtoPitch(record->rect.top, lineSpacing) | 0x80000,
                               YtoPitch(record->rect.bottom, lineSpacing) | 0x80000);
    // Refers to the map's slot, which operator[] creates as null for a new number. Arpeggios
    // sharing a number form a chain: the second is connected below the first and the third below
    // the second, because the slot moves on to the newest one at the end.
    CArpeggioChunk*& upper = m_Arpeggios[static_cast<int>(record->GetSymbolID())];
    if (upper)
        upper->ConnectDownToDirect(arpeggio, true);
    arpeggio->SetDurationPropertyDirect(static_cast<unsigned char>(record->durationProperty));
    upper = arpeggio;
    HideIfFlagged(arpeggio, record);
}

// --- jumps ---

void CENF1xImporter::ImportJumpSymbol(int row, CENF1xChunk* record) {
    const int x = (record->rect.left + record->rect.right) / 2;
    CMeasure* measure = nullptr;
    int position = 0;
    if (!CalculateMeasureLogicalPos(row, x, measure, position))
        return;
    // Code 10 is no jump: it marks the measure as repeating the last one and creates no object, so
    // it has to be caught before the cast to RepeatType.
    if (record->type == 10) {
        measure->SetRepeatLastMeasureDirect(true);
        return;
    }
    const int bar = GetSystemForPos(x, nullptr);
    // Picks the nearer barline, where the bar's own index stands for the one at its left. In bar 2
    // a position in the left half gives 2, and from the middle on it gives 3.
    const size_t boundary = static_cast<size_t>(bar) + (position < kFullWidth / 2 ? 0 : 1);
    if (boundary >= m_LineBarlines.size())
        return;
    CBarlineChunk* barline = m_LineBarlines[boundary];
    auto* jump = new CJumpChunk(NewID(), static_cast<RepeatType>(record->type));
    Append(jump);
    // The parent is the barline, not the measure, and the barline lists the jump in return.
    jump->SetParentID(barline->GetID());
    barline->AddJumpSymbolId(jump->GetID());
    HideIfFlagged(jump, record);
}

} // namespace nv
