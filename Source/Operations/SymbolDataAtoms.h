// Score atoms that replace the whole value of a measure symbol: a MIDI event symbol's data, a metronome mark's
// note value, dots, number and visibility, a rubato mark's change, a tempo word's value and a text symbol's
// text. Each stores the new and the old value; the inverse swaps them.
//
// Path: part, bar, staff, measure and the symbol's id at the chunk level; depth 1.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextData.h"

#include <algorithm>
#include <initializer_list>

namespace nv {

class CTextChunk;

// The frame the atoms share. Traits gives the symbol class (Symbol), the value type (Value) and the two static
// functions Get(const Symbol&) and Set(Symbol&, const Value&).
template <class Derived, class Traits> class CSymbolValueAtom : public CScoreAtomOperation {
public:
    using Symbol = typename Traits::Symbol;
    using Value = typename Traits::Value;

    // The old value is the symbol's present one.
    CSymbolValueAtom(Symbol* symbol, const Value& value) : m_New(value), m_Old(Traits::Get(*symbol)) {
        SetMeasure(symbol->GetParentMeasure(), m_IDs, m_Pointers);
        SetChunk(plChunk, symbol);
        SetDepth(1);
    }
    CSymbolValueAtom(const unsigned* ids, const Value& newValue, const Value& oldValue)
        : m_New(newValue), m_Old(oldValue) {
        std::copy(ids, ids + kLevels, m_IDs);
        SetDepth(1);
    }

    // False when the path fails or the symbol is not of the atom's class.
    bool Execute() override {
        for (int level : {plPart, plMeasure, plChunk})
            if (GetID(level) == 0)
                return false;
        if (!ResolvePath())
            return false;
        Symbol* symbol = GetChunkAs<Symbol>(plChunk);
        if (!symbol)
            return false;
        Traits::Set(*symbol, m_New);
        return true;
    }
    COperation* CreateInverted() override { return MakeInverse<Derived>(m_IDs, m_Old, m_New); }

    // The change without a record.
    static void DoIt(Symbol* symbol, const Value& value) { Traits::Set(*symbol, value); }

    const Value& GetNewValue() const { return m_New; }
    const Value& GetOldValue() const { return m_Old; }

private:
    Value m_New;
    Value m_Old;
};

struct CMidiChunkDataTraits {
    using Symbol = CMidiChunk;
    using Value = CMidiChunkData;
    static Value Get(const Symbol& s) { return s.GetData(); }
    static void Set(Symbol& s, const Value& v) { s.SetData(v); }
};

// A MIDI event symbol's whole data.
class COpMidiChunkChg : public CSymbolValueAtom<COpMidiChunkChg, CMidiChunkDataTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
};

struct CTempoMarkDataTraits {
    using Symbol = CTempoMarkChunk;
    using Value = CTempoMarkChunk::CValues;
    static Value Get(const Symbol& s) { return s.GetValues(); }
    static void Set(Symbol& s, const Value& v) { s.SetData(v.duration, v.dots, v.value, v.shown); }
};

// A metronome mark's note value, dots, number and visibility.
class COpTempoMarkData : public CSymbolValueAtom<COpTempoMarkData, CTempoMarkDataTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
    COpTempoMarkData(CTempoMarkChunk* mark, ENF_DURATION duration, int dots, int value, bool shown)
        : CSymbolValueAtom(mark, CTempoMarkChunk::CValues{duration, dots, value, shown}) {}
};

struct CTempoRubatoDataTraits {
    using Symbol = CTempoRubatoChunk;
    using Value = int;
    static Value Get(const Symbol& s) { return s.GetChange(); }
    static void Set(Symbol& s, const Value& v) { s.SetData(v); }
};

// A rubato mark's change in permill.
class COpTempoRubatoData : public CSymbolValueAtom<COpTempoRubatoData, CTempoRubatoDataTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
};

struct CTempoSymbolValueTraits {
    using Symbol = CTempoSymbolChunk;
    using Value = int;
    static Value Get(const Symbol& s) { return s.GetValue(); }
    static void Set(Symbol& s, const Value& v) { s.SetValue(v); }
};

// A tempo word's value in beats per minute (0: the score's default).
class COpChangeTempo : public CSymbolValueAtom<COpChangeTempo, CTempoSymbolValueTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
};

struct CTextDataTraits {
    using Symbol = CTextChunk;
    using Value = CTextData;
    static Value Get(const Symbol& s);
    static void Set(Symbol& s, const Value& v);
};

// A text symbol's lines and style.
class COpTextChangeData : public CSymbolValueAtom<COpTextChangeData, CTextDataTraits> {
public:
    using CSymbolValueAtom::CSymbolValueAtom;
};

} // namespace nv
