// Keeps a part's line breaks across a change of page size, margins or indents: before the change it records, line
// by line, the width left for bars and each bar's current width; after it, every bar is resized by the factor by
// which its line's width changed, so that each line again holds exactly the bars it held. Made on the stack
// around one change: Prepare, the change, then Reformat with the same operator.
#pragma once

#include <vector>

namespace nv {

class CPart;
class CProgressInterface;
class CScoreOperator;
class CSystemManager;

class CMinimalizeReformating {
public:
    CMinimalizeReformating(CProgressInterface* progress, CPart* part);

    // Records every line of the part, page after page (rebuilding the pages first when asked).
    void Prepare(bool rearrangeFirst);
    // Resizes the bars line record by line record, rebuilding the pages before each, through the operator.
    void Reformat(CScoreOperator* op);

    int GetNumOfRecords() const { return static_cast<int>(m_Lines.size()); }

private:
    struct LineRecord {
        int barAreaWidth = 0;
        std::vector<int> widths;
        // Where the line stood: its page and that page's inside width.
        int page = 0;
        int pageInsideWidth = 0;
    };

    // Gives the bars of every line after the first the widths they will most likely get: the line's width for
    // bars follows its page's inside width. Lines that then fit already are not rebuilt again one by one.
    void PrescaleLines(CScoreOperator* op);

    CProgressInterface* m_pProgress;
    CPart* m_pPart;
    CSystemManager* m_pBars;
    std::vector<LineRecord> m_Lines;
};

} // namespace nv
