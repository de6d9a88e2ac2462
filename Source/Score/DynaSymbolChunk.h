// The dynamic mark (ppp to ffff, sf, sfz, fp, or a text of the user's) and the MIDI volume it gives the notes
// after it on its staff row, up to the next mark.
//
// Which mark is in force is recorded on the other side: each measure keeps the mark in force at its beginning
// and at its end, each vertical event the mark that governs its notes. The mark keeps back-references to all of
// them, so that a change of its volume knows which measures to play anew and so that it can clear every link
// when it goes.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/OrderedRun.h"

#include <list>

namespace nv {

class CVerticalEventChunk;

// The kinds of dynamic marks (the mark's subtype). Kinds 0 to 2 draw nothing.
enum DynaType : int {
    dtPPP = 3,
    dtPP = 4,
    dtP = 5,
    dtMP = 6,
    dtMF = 7,
    dtF = 8,
    dtFF = 9,
    dtFFF = 10,
    dtSF = 11,
    dtSFZ = 12,
    dtPPPP = 13,
    dtFFFF = 14,
    dtFP = 15,
};

// The factory MIDI velocity of a kind: the table's for kinds 0 to 15, 85 above.
unsigned char GetDefaultDynaVal(unsigned char kind);

class CDynaSymbolChunk : public CSimpleMeasureChunk {
public:
    static constexpr unsigned kTag = MakeTag("dyns");
    // Above the staff: 12 steps above the bottom line, on this staff.
    static constexpr int kDefaultPitchEx = 0x08800C00;
    static constexpr int kNumKinds = 16;
    // Application settings 1031 to 1046: the volume a new mark of kind 0 to 15 takes.
    static constexpr unsigned kVolumeSettingBase = 1031;
    // The volume of a kind without a setting of its own, and the volume at which notes play their own velocity.
    static constexpr int kNeutralVolume = 85;
    // The palette command of kinds outside 3 to 15.
    static constexpr int kDefaultCommand = 16513;

    // The kind is held to 0 to 15; the volume is the application's setting for the kind (the factory velocity
    // when there is none).
    explicit CDynaSymbolChunk(unsigned id, int kind = 0);
    // Lets go of every measure and vertical event that refers to the mark.
    ~CDynaSymbolChunk() override;

    // Inserts a mark of the kind at pos of the measure (recorded when the operator records) and answers it;
    // null when none was made.
    static CDynaSymbolChunk* Create(CScoreOperator* op, CMeasure* measure, int kind, int pos);

    int GetKind() const { return m_nSubType; }
    const CString& GetText() const { return m_strText; }

    virtual int GetVolume() const { return m_nVolume; }
    virtual void SetVolume(int volume);
    // One undo step: the volume through the volume atom.
    void ChangeVolume(CScoreOperator* op, int volume);

    // The measures whose dynamic state at the beginning (ending false) or at the end is this mark, in the order
    // of their bars; the measures' setters keep them up to date.
    void AddReferencedMeasure(CMeasure* measure, bool ending);
    void RemoveMeasureReference(CMeasure* measure, bool ending);
    void SortMeasures();
    const std::list<CMeasure*>& GetReferencedMeasures(bool ending) const {
        return (ending ? m_EndingOf : m_BeginingOf).Items();
    }
    // The vertical events whose notes the mark governs; the events' setter keeps it up to date.
    void AddVerticalEvent(CVerticalEventChunk* ve);
    void RemoveVerticalEvent(CVerticalEventChunk* ve);
    const std::list<CVerticalEventChunk*>& GetVerticalEvents() const { return m_VEs.Items(); }

    // Record after the simple-symbol part: the volume (16 bits) and the text. A mark read from a file keeps
    // the file's volume, and a kind outside 0 to 15 as read.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The text replaces the kind's drawing; the width follows it.
    void SetUncommonNameDirect(const CString& name) override;
    CString GetUncommonName() const override { return m_strText; }
    // Width factor: the text's length when there is one, else the kind's.
    void CheckLen() override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // True when bit 0 of extra is set; with insert or delete mode for command 0 and the dynamic commands; in
    // select and arrow mode.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect* rect) override;
    // One undo step. When the operator records, the position, visibility, volume and text are recorded first,
    // so that undo of the deletion (which re-creates a plain mark of the kind) gives them back; then the
    // deletion, after which the row works out its dynamics in force again.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A mark of this kind, text, height and volume at the offset position of target.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

private:
    COrderedRun<CMeasure, true> m_BeginingOf; // not owned
    COrderedRun<CMeasure, true> m_EndingOf;   // not owned
    COrderedRun<CVerticalEventChunk> m_VEs;   // not owned
    int m_nVolume = kNeutralVolume;
    CString m_strText;
};

} // namespace nv
