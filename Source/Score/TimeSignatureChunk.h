// The metre of a run of consecutive bars. One object is shared by every bar it governs; each of those bars points
// at it and it keeps them in bar order, the first being where it starts.
#pragma once

#include "Source/Score/Chunk.h"

#include <vector>

namespace nv {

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
    // Stores the values, held to numerator 1 to kMaxNumerator and denominator 0 to kMaxDenominator so that no
    // bar length or beat is zero or overflows.
    void Set(int num, int denom, bool showChange);

    // Makes it the bar's time signature and adds the bar (re-sorting the bars when asked).
    void AssociateToSystem(CSystem* bar, bool sort);
    // Gives back the values the bar's measures lent while it governed them, clears the bar's link and drops the
    // bar; with deleteWhenEmpty the signature deletes itself when no bar is left.
    void DeassociateFromSystem(CSystem* bar, bool deleteWhenEmpty);
    bool IsFirst(const CSystem* bar) const;
    CSystem* GetFirstSystem() const;
    const std::vector<CSystem*>& GetSystems() const { return m_Systems; }
    // Orders the bars by their index.
    void SortSystems();
    IPropertiesOwner* GetDocProperties() const;

    // numerator, denominator (both 32-bit), show change and hidden bytes. A numerator or denominator outside the
    // bounds marks the stream damaged.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Its bars in order.
    void OnFinishLoading() override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    int GetMainCommand(CStaffRect* rect) override;

private:
    std::vector<CSystem*> m_Systems; // not owned
    bool m_bShowChange = true;
    int m_nNumerator = 4;
    int m_nDenominator = 0;
};

} // namespace nv
