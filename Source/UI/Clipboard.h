// The score clipboard: a copy of part of a score kept as score objects of their own, in a scratch document and
// scratch score that no window shows, so that the copy outlives changes to (and the closing of) the document it
// came from and can be pasted any number of times.
//
// Copying writes the part's selected content to memory and reads it back as a new part, trims away what the
// copy should not carry (spanning symbols cut at the edges, empty bars and rows when asked, symbols left
// incomplete) and gives every object an id of the scratch score. Pasting drives the score objects' own paste
// members into a part (whole bars), a measure (at a position inside it) or one row, as one undo step, and brings
// the voices and text styles the pasted objects use into the target score.
#pragma once

#include "Source/Score/Pagging/ScoreContextClipboard.h"
#include "Source/UI/ClipboardData.h"

#include <map>

namespace nv {

class CMeasure;
class CNotavia4Doc;
class CPart;
class CScore;
class CScoreObjectList;
class CScoreOperator;
class CStaff;
class CSystemManager;

class CClipboard : public IScoreClipboard {
public:
    // The undo step of every paste.
    static constexpr unsigned kPasteName = 44093;
    // The application setting that lets a bar paste ask with the paste dialog first.
    static constexpr unsigned kSettingPasteDialog = 80;

    // Empty, the paste dialog asked for, pasted bars going before the barline and merged.
    CClipboard();
    ~CClipboard() override;
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    // Discards the content, the scratch score and the scratch document.
    void Kill();
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    bool GetShowDialog() const { return m_bShowDialog; }

    // Marks what is selected in the part (score) for copying; whether anything of the part is (how many parts
    // are).
    bool SelectedToCopy(CPart* part);
    int SelectedToCopy(CScore* score);

    // The part's marked content becomes the clipboard's part, connected and finished in the scratch score; list
    // receives every object of the copy. Nothing without a part; a copy that can't be read back leaves the
    // clipboard empty.
    void CopyEverythingSelected(CPart* part, CScoreObjectList& list);
    // A copy trimmed at its edges, without empty bars and rows when asked, and with new ids; a copy left without
    // a row or a bar empties the clipboard.
    void Copy(CPart* part, bool removeEmptySystems, bool removeEmptyStaves);
    // A copy of one row (the one at position among the part's rows), with new ids; spanning symbols are not cut
    // and an empty result stays.
    void CopyOneStaff(CPart* part, bool removeEmptySystems, int position);

    // The trimming steps: each takes what it removed out of the list.
    void TrimLongSymbolsOnStaves(CScoreObjectList& list);
    void RemoveEmptySystems(CScoreObjectList& list, bool atEnds);
    void RemoveEmptyStaves(CScoreObjectList& list);
    void RemoveInvalidChunks(CScoreObjectList& list);
    void RemoveAllStavesButOne(CScoreObjectList& list, int position);
    // Every multi-bar rest of the content becomes single measures.
    void ConvertMultiRestsToMeasures();

    // Whole bars at bar position of the manager's part, as one undo step "Paste"; replace writes over the bars
    // for this paste. With the show flag and setting 80 the paste dialog asks first and Cancel pastes nothing.
    void Paste(CSystemManager* manager, unsigned long position, CScoreOperator* op, bool replace) override;
    // Into the measure at position (1/32768 of its inside width), as one undo step "Paste": the first bar of the
    // content that holds a symbol lands in the measure, the bars before it in the measures before it.
    void Paste(CMeasure* measure, int position, CScoreOperator* op, bool replace) override;
    // The first row of the content into staff from bar index on, inside the caller's step, with data's options.
    void Paste(CStaff* staff, CScoreOperator* op, ClipboardData* data, int index);
    void ProcessPaste(CSystemManager* manager, unsigned long position, CScoreOperator* op, ClipboardData& data);
    void ProcessPaste(CMeasure* measure, int position, CScoreOperator* op, ClipboardData& data);

    // The merge of the scratch score's voices (text styles) into the target score on their own: the counts
    // before and after are given back; answers the count after.
    int PasteVoicesPreprocessing(CSystemManager* manager, CScoreOperator* op, int* voiceMap, int& before, int& after);
    int PasteTextStylesPreprocessing(CSystemManager* manager, CScoreOperator* op, std::multimap<int, int>& map,
                                     std::multimap<int, int>& used, int& before, int& after);
    // Of the voices (styles) that a merge appended (before to after - 1), only those the paste used stay; they
    // are numbered directly after the target's own, and the rows (texts) follow.
    void PasteVoicesPostprocessing(CSystemManager* manager, CScoreOperator* op, const int* usedVoices, int before,
                                   int after);
    void PasteTextStylesPostprocessing(CSystemManager* manager, CScoreOperator* op,
                                       const std::multimap<int, int>* usedStyles, int before, int after);

    // ---- IScoreClipboard

    bool IsEmpty() const override { return m_pPart == nullptr; }
    // The selection of the part copied as the user sees it: every selected bar and row stays, empty or not.
    bool CopySelected(CPart* part) override;

    CPart* GetPart() const { return m_pPart; }
    CScore* GetScratchScore() const { return m_pScore; }
    CNotavia4Doc* GetScratchDocument() const { return m_pDocument; }
    ClipboardData& GetData() { return m_Data; }
    CPasteAssociationsMap& GetAssociationsMap() { return m_Map; }

private:
    // The measure paste's start: the first bar of the content holding a symbol that is not a clef, a spanning
    // symbol's end or a meta event, its earliest such position, and how many bars before it were empty.
    void FindContentStart(int& firstPosition, int& emptyBars) const;
    // The scratch score and document, made when missing.
    void EnsureScratch();
    // The empty bars before the first bar with content go from the copy, each handing on its signatures.
    void DropLeadingEmptyBars();
    // Removes each object of removed from list.
    static void TakeOut(CScoreObjectList& list, const CScoreObjectList& removed);
    void RenewIds(CScoreObjectList& list);

    CPasteAssociationsMap m_Map;
    bool m_bShowDialog = true;
    ClipboardData m_Data;
    CNotavia4Doc* m_pDocument = nullptr; // owned
    CScore* m_pScore = nullptr;          // owned by the document once that exists
    CPart* m_pPart = nullptr;            // owned
};

} // namespace nv
