// A free text placed in a measure ('text') and the rehearsal mark ('fing'), a text always in the rehearsal-mark
// style. Both hold one block of styled lines and the size it was last measured at.
#pragma once

#include "Source/Score/MeasureChunk.h"
#include "Source/Score/TextData.h"

namespace nv {

class CDC;

class CTextChunk : public CMeasureSimplePosChunk {
public:
    static constexpr unsigned kTag = kTextTag;
    // Four line distances above the top line of a five-line staff.
    static constexpr int kDefaultPitchEx = 0x08801000;
    static constexpr int kCommand = 16529;

    explicit CTextChunk(unsigned id) : CTextChunk(id, kTag) {}
    CTextChunk(unsigned id, unsigned tag) : CMeasureSimplePosChunk(id, tag, kDefaultPitchEx) {}

    // Inserts an empty text at pos with a new id from op; null when none was made.
    static CTextChunk* Create(CScoreOperator* op, CMeasure* measure, int pos);

    const CTextData& GetData() const { return m_Text; }
    // One undo step (at once without a recording operator).
    void SetData(CScoreOperator* op, const CTextData& text);
    // The lines and the style of text.
    virtual void SetDataDirect(const CTextData& text);
    // The same text in another style; nothing when the style is the present one.
    void SetTextStyle(CScoreOperator* op, int style);
    // A text in the style that goes falls back to style 0.
    void RemoveTextStyle(CScoreOperator* op, int style);
    // The text's size at zoom 100 in the score's styles (a style outside them measures as style 0).
    void RecalculateSize(CDC* dc);
    int GetMeasuredWidth() const { return m_nWidth; }
    int GetMeasuredHeight() const { return m_nHeight; }

    // Record after the position part: the text block.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // From the symbol's x over the measured width, and from the base height down by the measured height.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
    // One undo step: the text is recorded (so that undo gives it back), then the symbol goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A text (also for a rehearsal mark) at the offset position of target, its style mapped to the target
    // score's and recorded as used.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

protected:
    // The palette command this class answers to.
    virtual int OwnCommand() const { return kCommand; }
    // The style in which the text is drawn and measured: its own when the score has it, else 0.
    int GetEffectiveStyle() const;

    CTextData m_Text;
    int m_nWidth = -1;
    int m_nHeight = -1;
};

class CRehearsalChunk : public CTextChunk {
public:
    static constexpr unsigned kTag = kRehearsalTag;
    static constexpr int kCommand = 16577;

    explicit CRehearsalChunk(unsigned id) : CTextChunk(id, kTag) {}
    // The mark of number n: the character 49 + n ('1' for 0), in the rehearsal-mark style.
    CRehearsalChunk(unsigned id, int n);

    static CRehearsalChunk* Create(CScoreOperator* op, CMeasure* measure, int pos);
    // The mark's number: the first character of its first line less 49; 0 without a line.
    int GetSubtype() const;

    // The lines of text, always in the rehearsal-mark style.
    void SetDataDirect(const CTextData& text) override;

    // From version 586 the text block and the hidden byte again; before it a mark number (16 bits) and the
    // hidden byte. Always written in the newer form.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }

protected:
    int OwnCommand() const override { return kCommand; }
};

} // namespace nv
