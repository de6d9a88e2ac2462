// The expression mark: a performance word or phrase written at a place in the measure.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/MeasureChunk.h"

namespace nv {

class CExpressionChunk : public CSimpleMeasureChunk {
public:
    static constexpr unsigned kTag = MakeTag("expr");
    // Above the staff: 12 steps above the bottom line, on this staff.
    static constexpr int kDefaultPitchEx = 0x08800C00;
    // The palette command of the expression mark.
    static constexpr int kCommand = 16563;

    // An empty text, subtype 0.
    explicit CExpressionChunk(unsigned id);

    // Inserts an empty expression at pos of the measure with a new id (recorded when the operator records) and
    // answers it; null when none was made. The caller sets the text and runs CheckLen in its own step.
    static CExpressionChunk* Create(CScoreOperator* op, CMeasure* measure, int pos);

    const CString& GetText() const { return m_strText; }

    // Record after the simple-symbol part: the text.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Stores the text only; the width follows at the next CheckLen.
    void SetUncommonNameDirect(const CString& name) override { m_strText = name; }
    CString GetUncommonName() const override { return m_strText; }
    // Width factor: the text's length in bytes.
    void CheckLen() override { m_nWidthFactor = m_strText.GetLength(); }

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // True when bit 0 of extra is set; otherwise in delete mode for command 0 or the expression command, in
    // insert mode for the expression command, in select and arrow mode, and in insert mode together with
    // hidden-symbols mode for command 0.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
    // One undo step: the text is emptied (so that undo gives it back to the re-created mark), then the symbol
    // goes as every simple symbol does.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // An expression with this text and height at the offset position of target.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

private:
    CString m_strText;
};

} // namespace nv
