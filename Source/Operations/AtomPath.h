// What the atom classes share: small helpers for their id paths, the shapes of those paths, and the class template
// of the atoms that set one value (TSetAtom).
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace nv {
class CBarlineChunk;
class CJumpChunk;
class CKeySignatureChunk;
class CLongChunkData;
class CMeasure;
class CTimeSignatureChunk;
} // namespace nv

namespace nv::atompath {

inline void CopyPath(const unsigned* from, unsigned* to) {
    std::copy(from, from + CScoreAtomOperation::kLevels, to);
}

// A path resolves without any lookup below its first level whose id is 0: an atom uses a level only when its
// path names it.
inline bool Names(const CScoreAtomOperation& atom, std::initializer_list<int> levels) {
    return std::all_of(levels.begin(), levels.end(), [&atom](int level) { return atom.GetID(level) != 0; });
}

// The path of a vertical event: its measure's levels and the event at the chunk level.
inline void SetEventPath(CScoreAtomOperation& atom, CVerticalEventChunk* event, unsigned* ids, void** pointers) {
    atom.SetMeasure(event ? event->GetParentMeasure() : nullptr, ids, pointers);
    ids[CScoreAtomOperation::plChunk] = event ? event->GetID() : 0;
    pointers[CScoreAtomOperation::plChunk] = static_cast<CScoreObject*>(event);
}

// The path of a spanning symbol: its staff's part and staff, and its id at the chunk level (depth 0: the symbol is
// found on the staff by id, not by the path).
void SetSymbolPath(CScoreAtomOperation& atom, CLongChunkData* data, unsigned* ids, void** pointers);
// Resolves a symbol path and finds the symbol on the resolved staff; null when either fails.
CLongChunkData* ResolveSymbol(CScoreAtomOperation& atom);

// --- path shapes ---
// Where an atom's target sits: Fill puts the live target's path into ids and pointers (and sets the depth); Find
// resolves the atom's own path and answers the target as T, null when a level it names or the target is gone.
// kDepth is the depth of a path copied from ids.

// A spanning symbol, found on its staff by id.
template <class T> struct CSymbolOnStaff {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CLongChunkData* data, unsigned* ids, void** pointers) {
        SetSymbolPath(atom, data, ids, pointers);
    }
    static T* Find(CScoreAtomOperation& atom) { return dynamic_cast<T*>(ResolveSymbol(atom)); }
};

// A symbol of a measure's list, at the chunk level.
template <class T> struct CSymbolInMeasure {
    static constexpr int kDepth = 1;
    template <class TChunk> static void Fill(CScoreAtomOperation& atom, TChunk* chunk, unsigned* ids, void** pointers) {
        atom.SetMeasure(chunk->GetParentMeasure(), ids, pointers);
        atom.SetChunk(CScoreAtomOperation::plChunk, chunk);
        atom.SetDepth(kDepth);
    }
    static T* Find(CScoreAtomOperation& atom) {
        using Atom = CScoreAtomOperation;
        if (!Names(atom, {Atom::plPart, Atom::plMeasure, Atom::plChunk}) || !atom.ResolvePath())
            return nullptr;
        return atom.GetChunkAs<T>(Atom::plChunk);
    }
};

// A measure that is to take a new symbol, whose id the path carries at the chunk level (depth 0: not looked up).
// Find answers the measure only while it holds no symbol with that id: a second symbol under one id would make
// every later lookup by that id ambiguous.
struct CNewSymbolInMeasure {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CMeasure* measure, unsigned id, unsigned* ids, void** pointers);
    static CMeasure* Find(CScoreAtomOperation& atom);
};

// A stem or rest of a vertical event (or the event's arpeggio), at the sub-chunk level.
template <class T> struct CDurationInEvent {
    static constexpr int kDepth = 2;
    template <class TChunk> static void Fill(CScoreAtomOperation& atom, TChunk* chunk, unsigned* ids, void** pointers) {
        CVerticalEventChunk* event = chunk->GetVerticalEvent();
        atom.SetMeasure(event ? event->GetParentMeasure() : nullptr, ids, pointers);
        atom.SetChunk(CScoreAtomOperation::plChunk, event);
        atom.SetChunk(CScoreAtomOperation::plSubChunk, chunk);
        atom.SetDepth(kDepth);
    }
    static T* Find(CScoreAtomOperation& atom) {
        using Atom = CScoreAtomOperation;
        if (!Names(atom, {Atom::plPart, Atom::plMeasure, Atom::plChunk, Atom::plSubChunk}) || !atom.ResolvePath())
            return nullptr;
        return atom.GetChunkAs<T>(Atom::plSubChunk);
    }
};

// A measure itself.
struct CMeasureItself {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CMeasure* measure, unsigned* ids, void** pointers) {
        atom.SetMeasure(measure, ids, pointers);
        atom.SetDepth(kDepth);
    }
    static CMeasure* Find(CScoreAtomOperation& atom) {
        using Atom = CScoreAtomOperation;
        return Names(atom, {Atom::plPart, Atom::plMeasure}) && atom.ResolvePath() ? atom.GetMeasure() : nullptr;
    }
};

// A barline, found through its part by id (the part level and its id at the chunk level).
struct CBarlineOfPart {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CBarlineChunk* barline, unsigned* ids, void** pointers);
    static CBarlineChunk* Find(CScoreAtomOperation& atom);
    // The raw path: the part's and the barline's id (and a jump sign's at the sub-chunk level).
    static std::array<unsigned, CScoreAtomOperation::kLevels> Ids(unsigned partId, unsigned barlineId,
                                                                  unsigned jumpId = 0);
};

// A jump sign of a barline: the barline's path and the sign's id at the sub-chunk level.
struct CJumpOfBarline {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CJumpChunk* jump, unsigned* ids, void** pointers);
    static CJumpChunk* Find(CScoreAtomOperation& atom);
};

// A key signature, named by its first measure (to which the path resolves) and its id at the chunk level: a
// measure names its key signature rather than holding it in its list.
struct CKeySignatureOfMeasure {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CKeySignatureChunk* key, unsigned* ids, void** pointers);
    static CKeySignatureChunk* Find(CScoreAtomOperation& atom);
};

// The time signature of a bar (part and bar levels).
struct CTimeSignatureOfBar {
    static constexpr int kDepth = 0;
    static void Fill(CScoreAtomOperation& atom, CTimeSignatureChunk* signature, unsigned* ids, void** pointers);
    static CTimeSignatureChunk* Find(CScoreAtomOperation& atom);
    static std::array<unsigned, CScoreAtomOperation::kLevels> Ids(unsigned partId, unsigned barId);
};

// --- MIDI path shapes ---

// Fills an event's path: its measure's part, system, track and measure, and the event's own id (depth 4).
void SetMidiEventPath(CMidiAtomOperation& atom, CMidiTrackEvent* event, unsigned* ids, void** pointers);

// A MIDI event, found through part, system and measure by its id.
template <class T> struct CMidiEventOf {
    static constexpr int kDepth = 4;
    static void Fill(CMidiAtomOperation& atom, CMidiTrackEvent* event, unsigned* ids, void** pointers) {
        SetMidiEventPath(atom, event, ids, pointers);
    }
    static T* Find(CMidiAtomOperation& atom) {
        using Atom = CMidiAtomOperation;
        if (atom.GetID(Atom::plPart) == 0 || atom.GetID(Atom::plEvent) == 0 || !atom.ResolvePath())
            return nullptr;
        return dynamic_cast<T*>(atom.GetEvent());
    }
};

} // namespace nv::atompath

namespace nv {

// An atom that sets one value of one target, the shape of most atoms: the constructor from the model reads the old
// value and fills the path from the live target (TPath, one of the path shapes above); the constructor from raw
// values copies the path. Execute finds the target again and applies the new value through the atom's DoIt; the
// inverse is the same atom with the values exchanged; an atom with a join kind takes a later change of the same
// target into itself.
//
// A new atom of this shape derives from TSetAtom<CItsAtom, ItsPath, ItsValue>, gives its constructor from the model
// (passing the old and the new value), takes the raw constructor (ids, old, new) with `using TSetAtom::TSetAtom;`,
// and gives its static DoIt(target, value). A MIDI atom names CMidiAtomOperation as TBase and a MIDI path shape. An
// atom with a join kind, or whose raw constructor takes other arguments, writes its own raw constructor; only one
// whose raw constructor takes other arguments writes InvertedAtom (the inverse that CreateInverted answers); one that
// applies more than the value writes Apply; one that joins only some later changes writes JoinsWith.
template <class TAtom, class TPath, class TValue, class TBase = CScoreAtomOperation> class TSetAtom : public TBase {
public:
    // False, changing nothing, when the target is gone or (for a DoIt that answers) the value is refused.
    bool Execute() override {
        auto* target = TPath::Find(*this);
        if (!target)
            return false;
        auto* self = static_cast<TAtom*>(this);
        if constexpr (std::is_same_v<decltype(self->Apply(target)), bool>) {
            return self->Apply(target);
        } else {
            self->Apply(target);
            return true;
        }
    }
    COperation* CreateInverted() override { return static_cast<TAtom*>(this)->InvertedAtom(); }
    // A later change of the same target (and, for an atom without a join kind, never).
    bool IsJoinableWith(COperation* other) override {
        auto* later = dynamic_cast<TAtom*>(other);
        return later && this->IsTheSameKind(later) && static_cast<const TAtom*>(this)->JoinsWith(*later);
    }
    bool JoinWith(COperation* other) override {
        if (!IsJoinableWith(other))
            return false;
        m_NewValue = static_cast<TAtom*>(other)->m_NewValue;
        delete other;
        return true;
    }
    // The raw constructor, without a join kind: the path copied from ids (at the path shape's depth), both values.
    TSetAtom(const unsigned* ids, TValue oldValue, TValue newValue)
        : TSetAtom(ids, std::move(oldValue), std::move(newValue), okNone) {}

protected:
    template <class TTarget>
    requires(!std::is_same_v<std::remove_cv_t<TTarget>, unsigned>)
        TSetAtom(TTarget* target, TValue oldValue, TValue newValue, unsigned kind = okNone)
        : m_OldValue(std::move(oldValue)), m_NewValue(std::move(newValue)) {
        TPath::Fill(*this, target, this->m_IDs, this->m_Pointers);
        this->SetKind(kind);
    }
    TSetAtom(const unsigned* ids, TValue oldValue, TValue newValue, unsigned kind)
        : m_OldValue(std::move(oldValue)), m_NewValue(std::move(newValue)) {
        std::copy(ids, ids + TBase::kLevels, this->m_IDs);
        this->SetDepth(TPath::kDepth);
        this->SetKind(kind);
    }

    // The hooks an atom may give in its own class (public there), found before these.
    template <class TTarget> auto Apply(TTarget* target) { return TAtom::DoIt(target, m_NewValue); }
    COperation* InvertedAtom() const { return this->template MakeInverse<TAtom>(this->m_IDs, m_NewValue, m_OldValue); }
    bool JoinsWith(const TAtom&) const { return true; }

    TValue m_OldValue;
    TValue m_NewValue;
};

} // namespace nv
