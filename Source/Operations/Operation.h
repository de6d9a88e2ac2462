// Undoable operations: the elementary changes (atoms) on the score and the MIDI model, and the ordered list of
// operations that forms one undo step.
//
// Atoms never keep model objects from one execution to the next: the models may have been rebuilt in between
// (an undone deletion re-creates an object under its old id). An atom names its targets by object ids and finds
// them again at every execution; the pointers it resolved are valid only until ForgetPointers.
//
// Rules every atom class follows:
// - The constructor from the model takes the live targets and the new values, reads the old values, fills the
//   id path and pointer path from the live objects (SetMeasure and the like, SetChunk) and sets depth and kind;
//   the path then counts as resolved, so the first execution, which follows at once, needs no lookup.
// - The constructor from raw values takes the ids and both values; its path is not resolved. CreateInverted
//   builds its result with it: same path, same score or MIDI model, old and new values exchanged (a creation's
//   inverse is the matching deletion and the reverse). CreateInverted never answers null.
// - Execute resolves the path when it is not resolved (ResolvePath); when a target is missing it answers false
//   and changes nothing. Otherwise it applies the change through the models' raw methods (named ...Direct),
//   runs the follow-up the change needs, and answers true.
// - A creation carries the id of the object it creates, so that every re-creation uses the same id and the
//   inverse deletion finds it.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv {

class CMeasure;
class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CPart;
class CScore;
class CScoreObject;
class CStaff;
class CSystem;
class IOperationDocument;

// Join kinds: successive atoms of one kind on one target merge into one atom (see CMultiOperation::AddOperation).
enum OperationKind : unsigned {
    okNone = 0,              // never joins
    okMeasureChunkMove = 1,  // moves of one measure symbol
    okSystemResize = 2,      // width changes of one bar
    okStemHeight = 4,        // height changes of one stem
    okPitch = 5,             // vertical position changes of one symbol
    okDragPoint = 6,         // drags of one curve point, beam end or jump symbol
    okLongChunkProperty = 7, // changes of one property of one spanning symbol
    okNoteParam = 8,         // changes of one parameter of one note
};

// Anything that can be done and undone.
class COperation {
public:
    // Empty name, no string id, kind 0.
    COperation() = default;
    // Named by a free text (the inverse of a step).
    explicit COperation(const CString& name) : m_strName(name) {}
    // Named by the string id of its undo step.
    explicit COperation(unsigned int const& stringId) : m_nStringID(stringId) {}
    virtual ~COperation() = default;
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

    // A new operation that undoes this one; the caller owns it.
    virtual COperation* CreateInverted() = 0;
    // Applies the operation; false when its target is missing (nothing was changed then).
    virtual bool Execute() = 0;
    // Whether other (an operation that just ran after this one) can be merged into this one. Never, unless a class
    // says how it joins: an atom that never joins does not override these two.
    virtual bool IsJoinableWith(COperation* other);
    // Takes other's new values, deletes other and answers true. Answers false, leaving other alone, when it
    // does not join.
    virtual bool JoinWith(COperation* other);
    // Drops the pointers resolved from ids: they must not be used after the models change.
    virtual void ForgetPointers();
    // A value shared by every operation this one could join with (0: unknown, it is tried against every
    // member). Lets a long step find its join candidates without asking each member.
    virtual std::size_t GetJoinKey() const { return 0; }
    // Whether the operation only puts a bar or an empty measure into a part or takes one out, so that within a
    // step it may run while the part's lists keep the empty places that such members leave or open (see
    // CSystemManager::CDeferredPlaces).
    virtual bool DefersBarPlaces() const { return false; }
    // Whether running it can put objects back into the score, which bring their selection with them; an
    // operation that only sets values on objects that stay where they are answers false.
    virtual bool CanRestoreObjects() const { return true; }

    const CString& GetName() const { return m_strName; }
    unsigned GetStringID() const { return m_nStringID; }
    unsigned GetKind() const { return m_nKind; }

protected:
    void SetKind(unsigned kind) { m_nKind = kind; }

private:
    CString m_strName;
    unsigned m_nStringID = 0;
    unsigned m_nKind = okNone;
};

// One elementary change.
class CAtomOperation : public COperation {
public:
    CAtomOperation() = default;

    // Takes the document's model that the atom changes (none for a null document).
    virtual void SetDocument(IOperationDocument* document) = 0;
    // The kind is not 0 and equals other's.
    virtual bool IsTheSameKind(CAtomOperation* other);
};

// An atom on the score, addressed by a path of object ids: part, bar, staff, measure, then up to three levels of
// measure symbols (a symbol of the measure, a stem, rest or arpeggio of a vertical event, a note of a stem).
class CScoreAtomOperation : public CAtomOperation {
public:
    static constexpr int kLevels = 7;
    enum PathLevel {
        plPart = 0,
        plSystem = 1,
        plStaff = 2,
        plMeasure = 3,
        plChunk = 4,
        plSubChunk = 5,
        plSubSubChunk = 6,
    };

    // All ids 0, all pointers null, not resolved, no score, depth 0, kind 0.
    CScoreAtomOperation();

    // The document's score, or none.
    void SetDocument(IOperationDocument* document) override;
    // The base test, other is a score atom, and both id paths are equal.
    bool IsTheSameKind(CAtomOperation* other) override;
    // From the kind and the id path, which every joining score atom requires to be equal.
    std::size_t GetJoinKey() const override;
    // Clears the resolved flag.
    void ForgetPointers() override;

    // Fill a path from live objects: the atom's own (m_IDs, m_Pointers; the path then counts as resolved) or
    // a second path of the atom's own. Each level's id is the object's id, 0 for a level that is not used.
    // Part level := part.
    void SetPart(CPart* part, unsigned* ids, void** pointers);
    // Bar level := bar; with withPart also part level := the bar's part.
    void SetSystem(CSystem* bar, unsigned* ids, void** pointers, bool withPart);
    // Staff level := staff, part level := the staff's part; the bar level is left alone.
    void SetStaff(CStaff* staff, unsigned* ids, void** pointers);
    // Measure, staff, part and bar levels from the measure.
    void SetMeasure(CMeasure* measure, unsigned* ids, void** pointers);
    // Symbol level 4, 5 or 6 of the atom's own path := the object, or 0 and null for a null object. Leaves the
    // resolved flag alone.
    void SetChunk(int level, CScoreObject* object);
    // All pointers null, not resolved.
    void RemovePointers();
    // Resolves ids into pointers in score, down to the atom's depth; false as soon as a named level is missing.
    // Levels the walk does not reach keep what they held.
    bool FindPointers(CScore* score, unsigned* ids, void** pointers);

    // Resolves the atom's own path when it is not resolved; answers whether it is.
    bool ResolvePath();

    CScore* GetScore() const { return m_pScore; }
    // For inverses, which take the score of the atom they undo.
    void SetScore(CScore* score) { m_pScore = score; }
    // How many symbol levels below the measure the path resolves: 0 to 3.
    int GetDepth() const { return m_nDepth; }
    void SetDepth(int depth) { m_nDepth = depth; }
    bool IsResolved() const { return m_bResolved; }
    unsigned GetID(int level) const { return m_IDs[level]; }
    void SetID(int level, unsigned id) { m_IDs[level] = id; }

    // The objects of the atom's own path; valid only while it is resolved (and each only when its level is).
    CPart* GetPart() const { return static_cast<CPart*>(m_Pointers[plPart]); }
    CSystem* GetSystem() const { return static_cast<CSystem*>(m_Pointers[plSystem]); }
    CStaff* GetStaff() const { return static_cast<CStaff*>(m_Pointers[plStaff]); }
    CMeasure* GetMeasure() const { return static_cast<CMeasure*>(m_Pointers[plMeasure]); }
    CScoreObject* GetChunk(int level) const { return static_cast<CScoreObject*>(m_Pointers[level]); }
    // The symbol at the level as the class the atom expects; null when it is something else.
    template <class T> T* GetChunkAs(int level) const { return dynamic_cast<T*>(GetChunk(level)); }

protected:
    // The start of every raw-value constructor: the path as the ids give it (not resolved), down to depth. A new
    // atom's constructor from ids passes them here with its depth and then sets only its own fields.
    CScoreAtomOperation(const unsigned* ids, int depth);

    // The shape of nearly every CreateInverted: a new Atom from the raw-value constructor (its path not resolved)
    // on this atom's score.
    template <class Atom, class... Args> COperation* MakeInverse(Args&&... args) const {
        auto* inverse = new Atom(std::forward<Args>(args)...);
        inverse->SetScore(GetScore());
        return inverse;
    }

    unsigned m_IDs[kLevels] = {};
    // Parts, bars, staves and measures as themselves; symbols as CScoreObject*.
    void* m_Pointers[kLevels] = {};
    bool m_bResolved = false;
    CScore* m_pScore = nullptr; // not owned
    int m_nDepth = 0;
};

// An atom on the MIDI model, addressed by part, system, track, measure and event ids. It resolves its path at
// every execution. The path operations are built with the MIDI model.
class CMidiAtomOperation : public CAtomOperation {
public:
    static constexpr int kLevels = 5;
    enum PathLevel { plPart = 0, plSystem = 1, plTrack = 2, plMeasure = 3, plEvent = 4 };

    // Ids 0, pointers null, no MIDI model, depth 4, kind 0.
    CMidiAtomOperation();

    // The document's MIDI model, or none.
    void SetDocument(IOperationDocument* document) override;
    // The base test, other is a MIDI atom, and all five ids are equal.
    bool IsTheSameKind(CAtomOperation* other) override;
    // From the kind and the five ids.
    std::size_t GetJoinKey() const override;

    // Fill ids only, never pointers.
    void SetPart(CMidiPart* part, unsigned* ids, void** pointers);
    void SetSystem(CMidiSystem* system, unsigned* ids, void** pointers, bool withPart);
    void SetTrack(CMidiTrack* track, unsigned* ids, void** pointers);
    void SetMeasure(CMidiMeasure* measure, unsigned* ids, void** pointers);
    // All pointers null.
    void RemovePointers();
    // Resolves ids into pointers down to the atom's depth; false as soon as a named level is missing.
    bool FindPointers(CMidi* midi, unsigned* ids, void** pointers);

    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    // The deepest level resolved: 0 part, 1 system, 2 track, 3 measure, 4 event.
    int GetDepth() const { return m_nDepth; }
    void SetDepth(int depth) { m_nDepth = depth; }
    unsigned GetID(int level) const { return m_IDs[level]; }
    void SetID(int level, unsigned id) { m_IDs[level] = id; }

    // Resolves the atom's own path in its MIDI model (MIDI atoms resolve at every execution).
    bool ResolvePath() { return FindPointers(m_pMidi, m_IDs, m_Pointers); }
    // The objects of the atom's own path; valid only during the execution that resolved them.
    CMidiPart* GetPart() const { return static_cast<CMidiPart*>(m_Pointers[plPart]); }
    CMidiSystem* GetSystem() const { return static_cast<CMidiSystem*>(m_Pointers[plSystem]); }
    CMidiTrack* GetTrack() const { return static_cast<CMidiTrack*>(m_Pointers[plTrack]); }
    CMidiMeasure* GetMeasure() const { return static_cast<CMidiMeasure*>(m_Pointers[plMeasure]); }
    CMidiTrackEvent* GetEvent() const { return static_cast<CMidiTrackEvent*>(m_Pointers[plEvent]); }

protected:
    // The shape of nearly every CreateInverted: a new Atom from the raw-value constructor on this atom's model.
    template <class Atom, class... Args> COperation* MakeInverse(Args&&... args) const {
        auto* inverse = new Atom(std::forward<Args>(args)...);
        inverse->SetMidi(GetMidi());
        return inverse;
    }

    unsigned m_IDs[kLevels] = {};
    void* m_Pointers[kLevels] = {};
    CMidi* m_pMidi = nullptr; // not owned
    int m_nDepth = 4;
};

// Operations executed as one, in order: one undo step. It owns its members.
class CMultiOperation : public COperation {
public:
    CMultiOperation() = default;
    explicit CMultiOperation(const CString& name) : COperation(name) {}
    explicit CMultiOperation(unsigned int const& stringId) : COperation(stringId) {}
    ~CMultiOperation() override;

    // Takes ownership. Forgets the operation's pointers; an operation of a join kind is merged into the latest
    // member that accepts it (it is deleted then), anything else is appended. A null operation is ignored.
    void AddOperation(COperation* operation);
    // Every member in order, each followed by its ForgetPointers; a member that fails does not stop the rest.
    // The places of the bars that a run of such members puts in or takes out are closed when another member
    // runs or the step ends. Answers true.
    bool Execute() override;
    // A new multi-operation named "<name> - inverted" holding the members' inverses, last member first, with
    // like inverses joined again. This one is left unchanged.
    COperation* CreateInverted() override;
    // Whether any member can.
    bool CanRestoreObjects() const override;

    int GetCount() const { return static_cast<int>(m_Operations.size()); }
    bool IsEmpty() const { return m_Operations.empty(); }
    // Null for an index outside the members.
    COperation* GetOperation(int index) const;

private:
    // Indexes of the members that an incoming operation with a given join key may join, ascending; members
    // without a key are candidates for every incoming operation.
    std::vector<int>* JoinCandidates(std::size_t key);
    void IndexMember(int index);

    std::vector<std::unique_ptr<COperation>> m_Operations;
    std::unordered_map<std::size_t, std::vector<int>> m_JoinIndex;
    std::vector<int> m_UnkeyedMembers;
};

} // namespace nv
