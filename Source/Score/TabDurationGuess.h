// Guesses the missing note values of a tablature measure from the horizontal spacing of its vertical events:
// the measure's length comes from the other staves of its bar or from the time signature, and every stem gets
// the plain or dotted value that best makes the running time reach the position of the next event.
#pragma once

#include "Source/Score/DurationChunk.h"

#include <utility>
#include <vector>

namespace nv {

class CMeasure;
class CSystem;

class CGuessTABDuration {
public:
    // One note value that a stem may get: share is its duration in percent of the measure to fill.
    struct ValueInfo {
        ENF_DURATION m_eValue;
        int m_nDotted; // 0 or 1
        unsigned m_nDuration;
        double m_dShare;
    };
    // One stemmed event: its position and the next event's, in percent of the measure.
    struct StructureInfo {
        double m_dPosition;
        double m_dNextPosition;
        CDurationChunk* m_pStem; // not owned
    };
    struct Assignment {
        CDurationChunk* m_pStem; // not owned
        ENF_DURATION m_eValue;
        int m_nDotted;
    };
    struct Fit {
        std::vector<Assignment> m_Assignments;
        double m_dError = 0.0;
    };
    // (duration, count) pairs.
    using DurationCounts = std::vector<std::pair<unsigned, int>>;

    static constexpr unsigned kEighth = scoretime::kQuarter / 2; // score time
    static constexpr unsigned kWhole = scoretime::kWhole;

    CGuessTABDuration() = default;

    // Guesses and sets the values of the measure's stems directly, without undo. One object serves one measure:
    // the structure and the fits are kept between calls.
    void CalculateForMeasure(CMeasure* measure);
    // Gives the stems the values of the fit with the lowest error (the first of equal ones).
    void ApplyBestFit();
    void GenerateFits();
    // The exhaustive search from structure entry `position` on, with cumulative percent already filled.
    void GenerateFit(const Fit& fit, int position, double cumulative);

    // The length to fill: the most common rounded content length among the bar's shown measures that are not
    // tablature, the time signature's counted once more; a whole note when nothing tells.
    unsigned CalcDestMeasureDuration(CSystem* bar);
    // The 18 values from the 128th to the dotted breve, plain before dotted.
    void GenerateInfo();
    void GenerateMeasureStructure(CMeasure* measure);
    // The greedy fit: each stem takes the value that brings the running sum closest to the next position.
    void GenerateFitFast();

    // d moved to the nearest multiple of an eighth note, halfway going up.
    static unsigned __RoundDuration(unsigned d);
    // Adds 1 to the count of d, or appends (d, 1).
    static void __AddDurToList(DurationCounts& list, unsigned d);

    unsigned GetTarget() const { return m_nTarget; }
    const std::vector<ValueInfo>& GetValueTable() const { return m_ValueTable; }
    const std::vector<StructureInfo>& GetStructure() const { return m_Structure; }
    const std::vector<Fit>& GetFits() const { return m_Fits; }

private:
    // Until a bar sets it, a whole note, as for a bar that tells nothing.
    unsigned m_nTarget = kWhole;
    std::vector<ValueInfo> m_ValueTable;
    std::vector<StructureInfo> m_Structure;
    std::vector<Fit> m_Fits;
    double m_dBestError = 1.0e300;
};

} // namespace nv
