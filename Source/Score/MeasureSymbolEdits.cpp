// The measure's commands over its tempo symbols, texts and pedal marks: tempo normalisation and clearing, tempo
// words' values, text styles, text sizes and the pedal marks' copies.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// The measure's symbols of the class (by tag), taken before any of them changes the list.
template <class T> std::vector<T*> SymbolsOf(const CMeasure& measure, unsigned tag) {
    std::vector<T*> symbols;
    // The dynamic_cast drops a chunk whose tag fits but whose class does not, so callers get a
    // vector free of null pointers, in list order.
    for (CMeasureChunk* chunk = measure.GetFirstChunk(tag); chunk; chunk = measure.GetNextChunk(chunk, tag))
        if (T* symbol = dynamic_cast<T*>(chunk))
            symbols.push_back(symbol);
    return symbols;
}

// Both bounds are in beats per minute. NormalizeTempo uses them to limit its results and, crossed
// over, as the starting values of its search for the extremes.
constexpr int kSlowestNormalTempo = 30;
constexpr int kFastestNormalTempo = 200;

} // namespace

// Draws the measure's tempo marks towards the midpoint of the slowest and the fastest by the
// fraction x, and returns whether any mark changed. With marks at 60 and 120 the midpoint is 90,
// and x = 0.5 takes the 60 to 75. Fractions of 0, 1 or beyond, and NaN, are refused.
bool CMeasure::NormalizeTempo(CScoreOperator* op, double x) {
    if (!(x > 0.0 && x < 1.0))
        return false;
    const std::vector<CTempoMarkChunk*> marks = SymbolsOf<CTempoMarkChunk>(*this, CTempoMarkChunk::kTag);
    // Each extreme starts at the opposite bound, so a measure without marks leaves lo = 200 above
    // hi = 30 and returns below. Equal marks inside the bounds give lo == hi and return there too.
    int hi = kSlowestNormalTempo;
    int lo = kFastestNormalTempo;
    for (CTempoMarkChunk* mark : marks) {
        hi = std::max(hi, mark->GetBPM());
        lo = std::min(lo, mark->GetBPM());
    }
    if (lo >= hi)
        return false;
    const int mean = (hi + lo) / 2;
    bool changed = false;
    for (CTempoMarkChunk* mark : marks) {
        const int bpm = mark->GetBPM();
        // The clamp comes last, so a mark read outside 30 to 200 is brought inside even where its
        // move towards the mean would leave it out.
        const int target =
            std::clamp(bpm + static_cast<int>((mean - bpm) * x + 0.5), kSlowestNormalTempo, kFastestNormalTempo);
        // A mark already at its target causes no operation and does not count as a change.
        if (target != bpm) {
            mark->OpSetBPM(op, target);
            changed = true;
        }
    }
    return changed;
}

// Removes the measure's CTempoRubatoChunk symbols and leaves its tempo marks alone. The result
// tells whether there were any to remove.
bool CMeasure::ClearTempo(CScoreOperator* op) {
    const std::vector<CTempoRubatoChunk*> marks = SymbolsOf<CTempoRubatoChunk>(*this, CTempoRubatoChunk::kTag);
    for (CTempoRubatoChunk* mark : marks)
        mark->Remove(op, nullptr);
    return !marks.empty();
}

// Gives one value to every tempo word of the given kind in the measure; words of other kinds keep
// theirs.
void CMeasure::ChangeAllTempos(CScoreOperator* op, int value, int kind) {
    for (CTempoSymbolChunk* word : SymbolsOf<CTempoSymbolChunk>(*this, CTempoSymbolChunk::kTag))
        if (word->GetKind() == kind)
            word->ChangeValue(op, value);
}

// Arpeggios are reached through their vertical events, so an event without one is passed over.
void CMeasure::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration) {
    for (CVerticalEventChunk* event : SymbolsOf<CVerticalEventChunk>(*this, CVerticalEventChunk::kTag))
        if (CArpeggioChunk* arpeggio = event->GetArpeggio())
            arpeggio->SetDurationProperty(op, duration);
}

void CMeasure::RemoveTextStyle(CScoreOperator* op, int style) {
    for (CTextChunk* text : SymbolsOf<CTextChunk>(*this, CTextChunk::kTag))
        text->RemoveTextStyle(op, style);
}

void CMeasure::SetTextStyleToSelectedTexts(CScoreOperator* op, int style) {
    for (CTextChunk* text : SymbolsOf<CTextChunk>(*this, CTextChunk::kTag))
        if (text->IsSelected())
            text->SetTextStyle(op, style);
}

// The map leads from an old style number to its new one; a text whose style has no entry keeps it.
// Each text is looked up once, by the style it had before, so with entries 1 to 2 and 2 to 3 a
// text of style 1 ends at 2, not 3.
void CMeasure::RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles) {
    if (!styles)
        return;
    for (CTextChunk* text : SymbolsOf<CTextChunk>(*this, CTextChunk::kTag)) {
        const auto it = styles->find(text->GetData().GetStyle());
        if (it == styles->end())
            continue;
        // The data is changed in a local copy and handed back whole with the operator, so the
        // text's own data changes only through SetData.
        CTextData data = text->GetData();
        data.SetStyle(it->second);
        text->SetData(op, data);
    }
}

void CMeasure::RecalculateTextsSizes(CDC* dc) {
    RecalculateNumLyricLines();
    for (CTextChunk* text : SymbolsOf<CTextChunk>(*this, CTextChunk::kTag))
        text->RecalculateSize(dc);
    // Rehearsal marks are handled as texts here but listed under a tag of their own, so the walk
    // over the text tag does not reach them.
    for (CTextChunk* mark : SymbolsOf<CTextChunk>(*this, CRehearsalChunk::kTag))
        mark->RecalculateSize(dc);
    for (CVerticalEventChunk* event : SymbolsOf<CVerticalEventChunk>(*this, CVerticalEventChunk::kTag))
        event->RecalculateLyricSize(dc);
}

// A line the event does not have, negative or past its last, measures 0, so callers may ask for
// any line number.
int CVerticalEventChunk::GetLyricWidth(int line) const {
    return line >= 0 && line < GetNumLyricLines() ? Lyrics()[static_cast<size_t>(line)].GetWidth() : 0;
}

void CVerticalEventChunk::RecalculateLyricSize(CDC* dc) {
    // The syllables are measured with the score's text styles, so an event outside a score keeps
    // its old sizes.
    CScore* score = GetParentMeasure() ? GetParentMeasure()->GetScore() : nullptr;
    Extras* extras = m_Extras.Find();
    if (!score || !extras)
        return;
    for (CLyricSyllabe& syllable : extras->lyrics)
        syllable.RecalculateSize(dc, &score->GetTextStyles());
}

void CMeasure::CheckPedals() {
    for (CLongPedalStepChunk* step : SymbolsOf<CLongPedalStepChunk>(*this, CLongPedalStepChunk::kTag))
        step->VerifyVisiting();
    // The pedal marks are gathered after the steps have been verified, so this list reflects
    // whatever that did to the measure.
    for (CPedalChunk* mark : SymbolsOf<CPedalChunk>(*this, CPedalChunk::kTag))
        mark->VerifyVisiting();
}

} // namespace nv
