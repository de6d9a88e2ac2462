/*
 * Guesses note values for the stems of a measure from where its events stand horizontally.
 * CalculateForMeasure settles on a target length, using the bar's other rows and its time
 * signature, and expresses each possible note value as a percentage of it. Event positions become
 * percentages of the measure's width, so the two can be compared directly. A value is then picked
 * for each stem in turn and the best set is written back. The steps hand results on through
 * members, so their order is fixed: the value table needs the target, and the fit needs both
 * tables.
 */
#include "Source/Score/TabDurationGuess.h"

#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nv {

namespace {

// A tablature row is known by its tablature clef. Until measures can answer that, the model holds no clefs and
// so no tablature rows; the measure's own answer is taken as soon as it gives one.
template <typename Measure> bool IsTabulatureRow(Measure* measure) {
    // This has to stay inside a template: the requires test yields false for a missing method only
    // when the type is a template parameter, otherwise it would not compile.
    if constexpr (requires { measure->IsTabulatureMeasure(); })
        return measure->IsTabulatureMeasure();
    else
        return false;
}

} // namespace

unsigned CGuessTABDuration::__RoundDuration(unsigned d) {
    // Rounds to the nearest multiple of an eighth, halves upwards: one and a half eighths become
    // two. The sum is formed in 64 bits so that adding the half can't wrap around.
    const uint64_t rounded = (uint64_t{d} + kEighth / 2) / kEighth * kEighth;
    // The multiple above the largest 32-bit values does not fit; the one below does.
    return rounded > std::numeric_limits<unsigned>::max() ? static_cast<unsigned>(rounded - kEighth)
                                                          : static_cast<unsigned>(rounded);
}

// New lengths go to the end, and this order settles ties in CalcDestMeasureDuration.
void CGuessTABDuration::__AddDurToList(DurationCounts& list, unsigned d) {
    for (auto& entry : list) {
        if (entry.first == d) {
            ++entry.second;
            return;
        }
    }
    list.emplace_back(d, 1);
}

// Holds a vote on the bar's length: each visible, filled row that isn't tablature votes for its
// rounded content, and the time signature has one vote of its own. Two rows of six eighths outvote
// a signature of eight eighths.
unsigned CGuessTABDuration::CalcDestMeasureDuration(CSystem* bar) {
    DurationCounts counts;
    const int measures = bar ? bar->GetNumOfMeasures() : 0;
    for (int i = 0; i < measures; ++i) {
        CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(i));
        if (!measure || !measure->IsVisible() || IsTabulatureRow(measure))
            continue;
        const unsigned content = measure->GetFilledTime();
        if (content == 0)
            continue;
        // Content shorter than a sixteenth rounds to nothing, and a length of nothing can't be filled.
        const unsigned rounded = __RoundDuration(content);
        if (rounded != 0)
            __AddDurToList(counts, rounded);
    }
    const CTimeSignatureChunk* signature = bar ? bar->GetTimeSignature() : nullptr;
    if (signature) {
        if (signature->GetTimeDuration() > 0)
            __AddDurToList(counts, static_cast<unsigned>(signature->GetTimeDuration()));
    } else if (counts.empty()) {
        counts.emplace_back(kWhole, 0);
    }
    // The whole note stands when no vote was cast. The strict comparison below lets the earliest
    // entry win a tie, so a single row beats a signature that disagrees. The result is never 0,
    // which GenerateInfo relies on when dividing by it.
    unsigned best = kWhole;
    int bestCount = 0;
    for (const auto& [duration, count] : counts) {
        if (count > bestCount) {
            best = duration;
            bestCount = count;
        }
    }
    return best;
}

void CGuessTABDuration::GenerateInfo() {
    m_ValueTable.clear();
    // Counting down from the 128th to the breve, plain before dotted, sorts the table from short
    // to long, as a dotted value is still shorter than the next plain one. Both fitting methods
    // rely on that order. A value half as long as the target gets the share 50.
    for (int value = ENF_DURATION_128TH; value >= ENF_DURATION_BREVE; --value) {
        for (int dotted = 0; dotted <= 1; ++dotted) {
            const auto duration = static_cast<ENF_DURATION>(value);
            const int length = CDurationChunk::GetLogTimeDur(duration, dotted);
            m_ValueTable.push_back({duration, dotted, static_cast<unsigned>(length),
                                    static_cast<double>(length) * 100.0 / static_cast<double>(m_nTarget)});
        }
    }
}

void CGuessTABDuration::GenerateMeasureStructure(CMeasure* measure) {
    if (!measure)
        return;
    std::vector<const CVerticalEventChunk*> events;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk))
            events.push_back(event);
    if (events.empty())
        return;
    // Positions count from the first event, stemmed or not, to the end of the measure.
    const int reference = events.front()->GetLogicalPos();
    // An event halfway between the first event and kFullWidth gets position 50. The lower limit of
    // 1 avoids a zero or negative divisor when the first event stands at or beyond the full width.
    const double width = static_cast<double>(std::max(kFullWidth - reference, 1));
    const size_t firstNew = m_Structure.size();
    for (const CVerticalEventChunk* event : events)
        if (CDurationChunk* stem = event->GetStem(0))
            m_Structure.push_back({(event->GetLogicalPos() - reference) * 100.0 / width, 0.0, stem});
    // Each entry lasts until the next one starts. The last runs to 100, or to its own position if
    // that lies further right, so no entry ends before it begins.
    for (size_t i = firstNew; i < m_Structure.size(); ++i)
        m_Structure[i].m_dNextPosition =
            i + 1 < m_Structure.size() ? m_Structure[i + 1].m_dPosition : std::max(100.0, m_Structure[i].m_dPosition);
}

// Picks for each stem the value whose end comes closest to where the next stem stands. The end is
// measured from the sum of the shares already chosen, so later picks make up for earlier
// deviations. With next positions 30 and 50, the first stem takes 25 and the second another 25,
// landing exactly on 50.
void CGuessTABDuration::GenerateFitFast() {
    Fit fit;
    double sum = 0.0;
    for (const StructureInfo& entry : m_Structure) {
        const ValueInfo* chosen = nullptr;
        double closest = 0.0;
        for (const ValueInfo& value : m_ValueTable) {
            const double distance = std::abs(value.m_dShare + sum - entry.m_dNextPosition);
            // At equal distance the longer value, which comes later, wins.
            if (!chosen || distance <= closest) {
                chosen = &value;
                closest = distance;
            }
        }
        if (!chosen)
            break;
        fit.m_Assignments.push_back({entry.m_pStem, chosen->m_eValue, chosen->m_nDotted});
        sum += chosen->m_dShare;
    }
    m_Fits.push_back(std::move(fit));
}

void CGuessTABDuration::GenerateFits() {
    GenerateFitFast();
}

// Searches recursively, trying up to two values per stem. The error only grows along a branch, so
// one that has reached the best known error is dropped at once.
void CGuessTABDuration::GenerateFit(const Fit& fit, int position, double cumulative) {
    if (!(fit.m_dError < m_dBestError))
        return;
    if (position < 0 || static_cast<size_t>(position) >= m_Structure.size()) {
        m_Fits.push_back(fit);
        m_dBestError = std::min(m_dBestError, fit.m_dError);
        return;
    }
    if (m_ValueTable.empty())
        return;
    const StructureInfo& entry = m_Structure[static_cast<size_t>(position)];
    Fit base = fit;
    // The error adds up how far each stem stands from where the values chosen before it would put
    // it.
    base.m_dError += std::abs(entry.m_dPosition - cumulative);

    // The shortest value that overshoots the next position and the longest that does not.
    size_t over = 0;
    while (over < m_ValueTable.size() && !(m_ValueTable[over].m_dShare + cumulative > entry.m_dNextPosition))
        ++over;
    size_t candidates[2];
    size_t count = 0;
    // If no value overshoots, only the longest is tried; if even the shortest does, only that one.
    // With 25 used up and the next position at 60, the candidates are 37.5, which reaches 62.5,
    // and 25, which reaches 50.
    if (over == m_ValueTable.size()) {
        candidates[count++] = m_ValueTable.size() - 1;
    } else {
        candidates[count++] = over;
        if (over > 0)
            candidates[count++] = over - 1;
    }
    for (size_t i = 0; i < count; ++i) {
        const ValueInfo& value = m_ValueTable[candidates[i]];
        Fit branch = base;
        branch.m_Assignments.push_back({entry.m_pStem, value.m_eValue, value.m_nDotted});
        GenerateFit(branch, position + 1, cumulative + value.m_dShare);
    }
}

void CGuessTABDuration::ApplyBestFit() {
    const Fit* best = nullptr;
    // Among equal errors the earliest fit is kept.
    for (const Fit& fit : m_Fits)
        if (!best || fit.m_dError < best->m_dError)
            best = &fit;
    if (!best)
        return;
    for (const Assignment& assignment : best->m_Assignments) {
        if (!assignment.m_pStem)
            continue;
        assignment.m_pStem->SetDurationDirect(assignment.m_eValue);
        assignment.m_pStem->SetNumDotsDirect(assignment.m_nDotted);
    }
}

void CGuessTABDuration::CalculateForMeasure(CMeasure* measure) {
    if (!measure)
        return;
    m_nTarget = CalcDestMeasureDuration(measure->GetSystem());
    GenerateInfo();
    GenerateMeasureStructure(measure);
    GenerateFitFast();
    ApplyBestFit();
}

} // namespace nv
