// Tuplets: a group of notes and rests of one staff row whose lengths are scaled by a ratio, such as three eighths
// in the time of two. An anchored spanning symbol:
// - CTupletChunkData ("tup-"): the tuplet itself, owned by its row's list of spanning symbols, between a left
//   anchor "tup[" and a right anchor "tup]";
// - CTupletChunk ("tup~"): one piece per measure crossed, rebuilt from the anchors and never saved.
// Its members are the stems and rests of the vertical events between the anchors, in its voice (all four slots
// for voice -1). The links are kept both ways: a member lists the tuplets it belongs to, innermost first, and
// its length is scaled by each of them (CDurationChunk::GetLogTimeDur).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <string>
#include <vector>

namespace nv {

class CBeamChunkData;
class CDurString;
class CDurationChunk;
class CMeasure;
class CScoreOperator;
class CStaff;
class CVerticalEventChunk;
enum ENF_DURATION : int;

class CTupletChunkData : public CStemSpanData<CTupletChunkData, CDurationChunk> {
public:
    static constexpr unsigned kTag = MakeTag("tup-");
    static constexpr unsigned kLeftTag = MakeTag("tup[");
    static constexpr unsigned kRightTag = MakeTag("tup]");
    // Where both bracket ends sit until the members place them: the middle line of the own staff.
    static constexpr int kDefaultBracket = 0x08801000;
    // The first file versions whose records hold the bracket positions / the voice byte.
    static constexpr unsigned short kBracketVersion = 514;
    static constexpr unsigned short kVoiceVersion = 524;
    // The ratio numbers are u16 fields of the record; a tuplet of 0 notes has no meaning (and would divide by
    // zero), so every number lies in 1..kMaxNumber.
    static constexpr int kMaxNumber = 0xFFFF;
    // The score view's tuplet commands: 2:3 to 6:4, a free ratio, and 7:4.
    static constexpr int kCommandFirst = 16498;
    static constexpr int kCommandFree = 16503;
    static constexpr int kCommandSeptuplet = 16561;

    // The bracket end that GetParam / SetParamDirect address.
    enum tuplet_param : int { tpLeftPosition = 0, tpRightPosition = 1 };

    // A tuplet ratio, stored as (normal, actual): actual notes in the time of normal notes.
    struct Ratio {
        int normal;
        int actual;
        // The written length of a note that sounds d long inside such a tuplet: d x actual / normal (d for a
        // ratio without notes).
        int GetNoteDuration(int d) const;
        bool operator==(const Ratio&) const = default;
    };

    // 3:2, 4:3, 5:4, 6:4, 7:4 (actual:normal).
    static std::vector<Ratio> GetMostCommonRatios();
    // The number text of a ratio: the actual number alone for the ratios of the table (2:3, 3:2, 4:3, 5:4, 6:4,
    // 7:4), else "actual:normal".
    static std::string GetStringFor(int normal, int actual);
    // Whether a number can be a tuplet's actual or normal number.
    static bool IsValidNumber(int number) { return number >= 1 && number <= kMaxNumber; }

    // 3:2 with the text "3", all voices, both bracket ends at the middle line; no anchors, no members.
    explicit CTupletChunkData(unsigned id);
    // Every member lets go of the tuplet; the pieces leave their measures.
    ~CTupletChunkData() override;

    // A new tuplet on the left measure's staff with its left anchor at (leftMeasure, leftPos) and its right
    // anchor at (rightMeasure, rightPos). Ids come from the operator (the tuplet's, then the anchors' when it
    // records) or from the staff's generator; through the creation atoms when the operator records, directly
    // otherwise. Null when a measure is missing, the measure has no staff, or no id can be had. Members and
    // pieces come with the next CheckMeasures.
    static CTupletChunkData* Create(CScoreOperator* op, CMeasure* leftMeasure, int leftPos, CMeasure* rightMeasure,
                                    int rightPos);

    // --- CScoreObject ---
    // The common part, then the voice (from version 524), normal and actual numbers, the number text and the
    // bracket positions (from version 514). A number 0, or a text longer than the record, marks the stream
    // damaged.
    void Load(CENFLoader& loader) override;

    // --- CLongChunkData ---
    // One undo step "Delete tuplet": records the settings a new tuplet does not have, deletes both anchors and
    // then the tuplet.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    // The common part, then every field of the record.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // c + c / 2 with c = lineDistance x 9 / 8 (x 9 / 16 on a tablature staff).
    int GetEndOffset(int lineDistance) const override;
    // Numbers and text, then the voice, of the other tuplet, through undo atoms.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A new tuplet on staff with its anchors where the map put the measures of this one's, shifted by shift,
    // and this one's ratio, text, voice and bracket. Nothing when an anchor's measure was not pasted.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;

    // --- ratio and text ---
    int GetActual() const { return m_nActual; }
    int GetNormal() const { return m_nNormal; }
    Ratio GetRatio() const { return {m_nNormal, m_nActual}; }
    const std::string& GetText() const { return m_strText; }
    // Sets numbers and text without undo. Numbers outside 1..65535 are refused: nothing changes and the answer
    // is false.
    bool SetData(int actual, int normal, const char* text);
    // The same through COpTupletSetData when the operator records, directly otherwise.
    void SetData(CScoreOperator* op, int actual, int normal, const char* text);
    void SetData(CScoreOperator* op, const Ratio& ratio);
    // n = 2..10: the ratio of that number (2:3, 3:2, 4:3, 5:4, 6:4, 7:4, 8:12, 9:12, 10:12) and the text of n.
    // Any other n changes nothing.
    void SetStringNumber(int n);

    // --- bracket ends (pitchEx) ---
    // The position of parameter 0 (left) or 1 (right); 0 for any other.
    int GetParam(int param) const;
    // Sets parameter 0 or 1; others are ignored.
    void SetParamDirect(int param, int value);
    // Through COpTupletParam when the operator records, directly otherwise.
    void SetParam(CScoreOperator* op, int param, int value);

    // --- members ---
    const std::vector<CDurationChunk*>& GetStems() const { return m_Stems; }
    int GetNumStems() const { return static_cast<int>(m_Stems.size()); }
    // The members anew: every stem slot of the tuplet's voice (all four for -1) of the vertical events from the
    // left anchor up to the right anchor along the row.
    void ReassociateStems();
    using CStemSpanData::IsFirst;
    using CStemSpanData::IsLast;
    bool IsFirst(const CDurationChunk* member) const;
    bool IsLast(const CDurationChunk* member) const;
    // The member after / before member; null at the ends and for a chunk that is no member.
    CDurationChunk* GetNextStem(const CDurationChunk* member) const;
    CDurationChunk* GetPrevStem(const CDurationChunk* member) const;
    // Whether the plain stems among the members (or, without skipRests, the first and last members) are exactly
    // one beam's stems from its first to its last; the beam goes to *beam when asked for.
    bool IsSingleBeamTuplet(bool skipRests, CBeamChunkData** beam) const;
    // The bracket from the members: below them when the two bracket ends lie below the middle line (six steps
    // under the lowest member's lower end, at least as low as 0x087FF700), else above (three steps over the
    // highest upper end, at least at 0x08801300). Both ends get the new height, through COpTupletParam when the
    // operator records. Nothing without members or when no member gives an end.
    void GetPitchesFromStems(CScoreOperator* op);
    // For MusicXML's time modification at divisions per quarter: the note value and dots of one of the tuplet's
    // normal notes, from the sum of the members' durations freed of this tuplet's scaling and of every tuplet
    // around it (tuplets strictly inside this one keep theirs). False without members, when the sum does not
    // divide by the actual number, or for a unit longer than a double-dotted breve.
    bool InferTupletType(int divisions, ENF_DURATION& normalType, int& dots) const;
    // The rhythm of the members, in member order (a rest for a 'rest' member).
    CDurString CreateDurationDataString() const;
    // After recognition: the voice of the member farthest out on the bracket's side, then the anchors just
    // around the beam(s) the first and last members belong to (unless a three-note triplet already stands
    // alone), the members anew and the bracket placed from them (no undo).
    void PostRecog_SetupPositionAndVoice();

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    int m_nActual = 3;
    int m_nNormal = 2;
    std::string m_strText = "3";
    int m_nLeftPosition = kDefaultBracket;
    int m_nRightPosition = kDefaultBracket;
};

// One measure's piece of a tuplet.
class CTupletChunk : public TSpanPiece<CTupletChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("tup~");

    CTupletChunk(unsigned id, CTupletChunkData* data);

    CTupletChunkData* GetTupletData() const;
    // The data's voice, selection and removal.
    // The score view's command of the ratio: 2:3 16498, 3:2 16499, 4:3 16500, 5:4 16501, 6:4 16502, 7:4 16561,
    // any other 16503.
    int GetMainCommand(CStaffRect* rect) override;
    // Extra bit 0; flag 0x40 with command 0 or a tuplet command; any flag of 0x100500; flags 0x10 and 0x10000
    // together with command 0.
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // Drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // With the flat and the bracketless style (document setting 8208 is 0 or 3; 0 without a document) the two
    // bracket ends move together: the right end is drawn, hit and edited at the left end's height.
    bool KeepLeftRightPitchTogether() const;
    // The first piece has a handle (move type 3, number 1) at its left on the left bracket end, the last piece
    // one (number 2) at its right on the right end, or on the left end when they move together. Both move in
    // line coordinates.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Handle 1 sets the left bracket end to y, handle 2 the right end (either sets both when they move
    // together); then the anchor follows the handle along the row.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    static constexpr int kHandleMoveType = 3;
    static constexpr int kLeftHandle = 1;
    static constexpr int kRightHandle = 2;
};

} // namespace nv
