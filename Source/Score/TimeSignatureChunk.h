// The metre of a run of consecutive bars. One object is shared by every bar it governs; each of those bars points
// at it and it keeps them in bar order, the first being where it starts.
#pragma once

#include "Source/Score/Chunk.h"
#include "Source/Score/GapList.h"

#include <vector>

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CScoreOperator;
class CSystem;
class IPropertiesOwner;

class CTimeSignatureChunk : public CChunk {
public:
    static constexpr unsigned kTag = MakeTag("tmsg");
    static constexpr int kWholeNote = 172032; // score time units
    // Bounds that keep every bar length and beat positive and inside an int.
    static constexpr int kMaxNumerator = 1000;
    static constexpr int kMaxDenominator = 1024;

    // 4 over 0 (common time), shown at line ends, no bars.
    explicit CTimeSignatureChunk(unsigned id);
    // Only lets go of its bars; the bars clear their own links.
    ~CTimeSignatureChunk() override;

    // Denominator 0 marks the symbol forms: 4 over 0 is common time, 2 over 0 alla breve.
    int GetNumerator() const { return m_nNumerator; }
    int GetDenominator() const { return m_nDenominator; }
    bool GetShowChange() const { return m_bShowChange; }
    // The length of a bar: a whole note for the symbol forms, else numerator wholes over denominator.
    int GetTimeDuration() const;
    int GetBeatTimeDuration() const;
    // The symbol forms read as 4/4 and 2/2.
    void GetNumDenom(int& num, int& denom) const;
    // The bare change the atom applies. A numerator outside 1 to kMaxNumerator or a denominator outside 0 to
    // kMaxDenominator is refused (false, nothing changes): the bar length and the beat divide by them and must
    // stay positive and inside an int.
    bool Set(int num, int denom, bool showChange);
    // Through the change atom (recorded when the operator records).
    void SetNumDenom(CScoreOperator* op, int num, int denom, bool showChange);
    // Inserts a time signature with the given id at the bar (recorded when the operator records) and answers
    // the bar's time signature.
    static CTimeSignatureChunk* InsertTimeSignature(CScoreOperator* op, CSystem* bar, unsigned id);
    // One undo step that shows or hides the signature.
    void SetHidden(CScoreOperator* op, bool hidden);

    // Makes it the bar's time signature and adds the bar: at the end when sort is false (loading, which orders the
    // bars once at the end), else in its place among bars in order (which they are put in first when an append
    // left them out of it).
    void AssociateToSystem(CSystem* bar, bool sort);
    // Gives back the values the bar's measures lent while it governed them, clears the bar's link and drops the
    // bar; with deleteWhenEmpty the signature deletes itself when no bar is left.
    void DeassociateFromSystem(CSystem* bar, bool deleteWhenEmpty);
    bool IsFirst(const CSystem* bar) const;
    CSystem* GetFirstSystem() const;
    const CGapList<CSystem*>& GetSystems() const { return m_Systems; }
    // Orders the bars by their index.
    void SortSystems();
    IPropertiesOwner* GetDocProperties() const;

    // numerator, denominator (both 32-bit), show change and hidden bytes. A numerator or denominator outside the
    // bounds marks the stream damaged and leaves common time.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Its bars in order.
    void OnFinishLoading() override;

    // The rectangle in the bar where the signature starts: two line distances wide.
    virtual void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                          std::list<int>& indexes);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // One undo step, always through atoms: the values and the visibility are recorded before the deletion, so
    // that undo restores them.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // The bar starts a time signature with this one's values (a new one when it starts none); not its hidden
    // flag.
    virtual void PasteCopyOfSelfToSystem(CSystem* bar, CScoreOperator* op, CPasteAssociationsMap* map,
                                         ClipboardData* data);
    int GetMainCommand(CStaffRect* rect) override;

private:
    CGapList<CSystem*> m_Systems; // not owned; bars join and leave the run where a part takes or loses them
    bool m_bInOrder = true;       // false after an append out of bar order
    bool m_bShowChange = true;
    int m_nNumerator = 4;
    int m_nDenominator = 0;
};

} // namespace nv
