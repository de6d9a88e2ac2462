/*
 * Edits, measures, draws and stores the text symbols of a measure. A recorded edit becomes a
 * COpTextChangeData atom, while an unrecorded one goes straight to the virtual SetDataDirect,
 * through which the rehearsal mark keeps its fixed style. Drawing and measuring both choose their
 * style with GetEffectiveStyle, so the measured size fits what is drawn. RecalculateSize has to
 * run after a change of text or style, since the selection rectangle is built from the size it
 * stored last.
 */
#include "Source/Score/TextChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/TextDataDrawer.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Score.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

CMeasureChunk* InsertNew(CScoreOperator* op, CMeasure* measure, unsigned tag, int pos) {
    // op is tested before the call because the new chunk's id is taken from it. A null result
    // passes unchanged through the casts in both Create methods.
    if (!op || !measure)
        return nullptr;
    return InsertMeasureChunk(op, measure, tag, pos, op->GetNewID());
}

} // namespace

CTextChunk* CTextChunk::Create(CScoreOperator* op, CMeasure* measure, int pos) {
    return dynamic_cast<CTextChunk*>(InsertNew(op, measure, kTag, pos));
}

void CTextChunk::SetData(CScoreOperator* op, const CTextData& text) {
    if (!CScoreOperator::IsRecording(op)) {
        SetDataDirect(text);
        return;
    }
    op->BeginOperation(IDS_CHANGE_TEXT);
    op->ExecuteAtom(new COpTextChangeData(this, text));
    op->FinishOperation();
}

void CTextChunk::SetDataDirect(const CTextData& text) {
    // GetData hands out a reference to m_Text, so a caller may pass the member back in; the copy
    // is then skipped.
    if (&text != &m_Text)
        m_Text = text;
}

void CTextChunk::SetTextStyle(CScoreOperator* op, int style) {
    if (style == m_Text.GetStyle())
        return;
    // The style is changed on a copy, so m_Text still holds the old state when SetData receives
    // the new one.
    CTextData text = m_Text;
    text.SetStyle(style);
    SetData(op, text);
}

void CTextChunk::RemoveTextStyle(CScoreOperator* op, int style) {
    // Texts in other styles stay as they are. For style 0 itself SetTextStyle finds nothing to
    // change and returns.
    if (style == m_Text.GetStyle())
        SetTextStyle(op, 0);
}

int CTextChunk::GetEffectiveStyle() const {
    const CScore* score = GetParentMeasure() ? GetParentMeasure()->GetScore() : nullptr;
    const int style = m_Text.GetStyle();
    // With six styles, 5 stays 5, while 6 and -1 give 0. The stored index isn't altered. The
    // answer is also 0 when the score has no styles at all, so a caller must check the list before
    // indexing with it.
    return score && style >= 0 && style < score->GetTextStyles().GetSize() ? style : 0;
}

void CTextChunk::RecalculateSize(CDC* dc) {
    CScore* score = GetParentMeasure() ? GetParentMeasure()->GetScore() : nullptr;
    // Without a device context or a score the previous size is kept.
    if (!dc || !score)
        return;
    // Measured in the style drawing uses, so that a style that went doesn't leave the size at nothing.
    CTextData text = m_Text;
    text.SetStyle(GetEffectiveStyle());
    CTextDataDrawer drawer(dc, &text, &score->GetTextStyles(), 100, false);
    m_nHeight = drawer.GetTextHeight();
    m_nWidth = drawer.GetTextWidthFast();
}

void CTextChunk::Load(CENFLoader& loader) {
    CMeasureSimplePosChunk::Load(loader);
    m_Text.LoadSelf(loader);
}

void CTextChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureSimplePosChunk::SaveContents(saver, selectedOnly);
    m_Text.SaveSelf(saver);
}

void CTextChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    CStaffRect* own = rect ? rect : GetSingleStaffRect();
    CScore* score = GetParentMeasure() ? GetParentMeasure()->GetScore() : nullptr;
    if (!dc || !own || !score)
        return;
    // An empty style list has no element 0 to ask, so the colour is then black.
    const COLORREF colour =
        score->GetTextStyles().GetSize() > 0 ? score->GetTextStyles().GetAt(GetEffectiveStyle()).colour : COLORREF(0);
    dc->SetDefaultColor(flags | 0x40, -1, colour);
    CTextData text = m_Text;
    text.SetStyle(GetEffectiveStyle());
    dc->DrawTextData(own->GetRect().left, GetBasePitchEx(), &text);
    dc->RestoreColor(1);
}

void CTextChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                          std::list<int>& indexes, int) {
    if (!pool || unit <= 0)
        return;
    const int x = GetCurrentPos() + xOffset;
    // The height is converted to pitch units, 512 for each unit: a height of 20 at unit 10 gives
    // 1024. It is subtracted because larger pitch values lie higher. The product is formed in 64
    // bits so that it can't overflow before the division.
    const int bottom = GetBasePitchEx() - static_cast<int>(static_cast<long long>(m_nHeight) * 512 / unit);
    const int index = pool->Take();
    pool->GetAt(index)->Set(this, x, GetBasePitchEx(), x + m_nWidth, bottom, x);
    indexes.push_back(index);
}

bool CTextChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    if (modeBits & kSelectMode)
        return true;
    // OwnCommand is virtual, so a rehearsal mark answers to its own palette command through this
    // same test. Deleting also accepts command 0, which names no particular symbol.
    if ((modeBits & kInsertMode) && command == OwnCommand())
        return true;
    return (modeBits & kDeleteMode) && (command == 0 || command == OwnCommand());
}

bool CTextChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_TEXT);
    // Sets the text to itself, purely to get it into the undo record. This has to come before the
    // removal: undo runs backwards, so the symbol is back in place when its text is restored.
    if (CScoreOperator::IsRecording(op))
        SetData(op, m_Text);
    CMeasureSimplePosChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

// --- CRehearsalChunk ---

CRehearsalChunk::CRehearsalChunk(unsigned id, int n) : CTextChunk(id, kTag) {
    // Number 0 gives '1' and number 2 gives '3'; GetSubtype reverses this.
    m_Text = CTextData(std::u32string(1, static_cast<char32_t>(49 + n)), CTextData::kRehearsalStyle);
}

CRehearsalChunk* CRehearsalChunk::Create(CScoreOperator* op, CMeasure* measure, int pos) {
    return dynamic_cast<CRehearsalChunk*>(InsertNew(op, measure, kTag, pos));
}

int CRehearsalChunk::GetSubtype() const {
    const std::u32string first = m_Text.GetLine(0);
    // Just the first character counts: "3" gives 51 - 49 = 2, and "12" gives 0 like "1".
    return m_Text.GetLineCount() == 0 || first.empty() ? 0 : static_cast<int>(first[0]) - 49;
}

void CRehearsalChunk::SetDataDirect(const CTextData& text) {
    CTextChunk::SetDataDirect(text);
    // The base method copies the style along with the lines, so the fixed style must be set after
    // it.
    m_Text.SetStyle(CTextData::kRehearsalStyle);
}

void CRehearsalChunk::Load(CENFLoader& loader) {
    if (loader.GetVersion() >= CTextData::kRehearsalStyleVersion) {
        CTextChunk::Load(loader);
    } else {
        // Skips CTextChunk::Load, which would read a text block that the older record doesn't
        // have. Of the 16-bit number the low byte is used, so 2 becomes the character '3'.
        CMeasureSimplePosChunk::Load(loader);
        const unsigned n = ReadNumber(loader, 2);
        m_Text = CTextData(std::u32string(1, static_cast<char32_t>(49 + (n & 0xFF))), CTextData::kRehearsalStyle);
    }
    // The flag again, after the text: this read is the one that counts.
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CRehearsalChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CTextChunk::SaveContents(saver, selectedOnly);
    // Must stay the last field, because Load reads the flag after the text.
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

} // namespace nv
