// Small score atoms for the tests of addressing and of the round-trip harness. They follow the rules of every
// atom class: a constructor from live objects (path resolved), one from raw ids (not resolved), resolution at
// execution, inverses with the values exchanged.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ScoreTestDoubles.h"

#include <array>

namespace nvtest {

using Path = std::array<unsigned, nv::CScoreAtomOperation::kLevels>;

// The tag of the test symbols that the creation atom makes.
constexpr unsigned kTestSymbolTag = nv::MakeTag("tsym");

// Moves a measure symbol to another logical position (join kind 1).
class CTestSymbolMoveAtom : public nv::CScoreAtomOperation {
public:
    CTestSymbolMoveAtom(nv::CMeasureChunk* chunk, int newPos) : m_nOld(chunk->GetLogicalPos()), m_nNew(newPos) {
        SetMeasure(chunk->GetParentMeasure(), m_IDs, m_Pointers);
        SetChunk(plChunk, chunk);
        SetDepth(1);
        SetKind(nv::okMeasureChunkMove);
    }
    CTestSymbolMoveAtom(const Path& path, int oldPos, int newPos) : m_nOld(oldPos), m_nNew(newPos) {
        std::copy(path.begin(), path.end(), m_IDs);
        SetDepth(1);
        SetKind(nv::okMeasureChunkMove);
    }

    bool Execute() override {
        if (!ResolvePath())
            return false;
        auto* chunk = GetChunkAs<nv::CMeasureChunk>(plChunk);
        if (chunk == nullptr)
            return false;
        chunk->SetLogicalPos(m_nNew);
        GetMeasure()->SortChunks();
        return true;
    }
    nv::COperation* CreateInverted() override {
        Path path;
        std::copy(m_IDs, m_IDs + kLevels, path.begin());
        return MakeInverse<CTestSymbolMoveAtom>(path, m_nNew, m_nOld);
    }
    bool IsJoinableWith(nv::COperation* other) override {
        auto* move = dynamic_cast<CTestSymbolMoveAtom*>(other);
        return move != nullptr && move->GetKind() == GetKind() && IsTheSameKind(move) && move->m_nOld == m_nNew;
    }
    bool JoinWith(nv::COperation* other) override {
        auto* move = static_cast<CTestSymbolMoveAtom*>(other);
        m_nNew = move->m_nNew;
        delete move;
        return true;
    }

    int Old() const { return m_nOld; }
    int New() const { return m_nNew; }

private:
    int m_nOld;
    int m_nNew;
};

// Changes a bar's favourite width; the path names part and bar only.
class CTestBarWidthAtom : public nv::CScoreAtomOperation {
public:
    CTestBarWidthAtom(nv::CSystem* bar, int width) : m_nOld(bar->GetFavouriteWidth()), m_nNew(width) {
        SetSystem(bar, m_IDs, m_Pointers, true);
    }
    CTestBarWidthAtom(unsigned partId, unsigned barId, int oldWidth, int newWidth)
        : m_nOld(oldWidth), m_nNew(newWidth) {
        SetID(plPart, partId);
        SetID(plSystem, barId);
    }
    bool Execute() override {
        if (!ResolvePath())
            return false;
        GetSystem()->SetFavouriteWidth(m_nNew);
        return true;
    }
    nv::COperation* CreateInverted() override {
        return MakeInverse<CTestBarWidthAtom>(GetID(plPart), GetID(plSystem), m_nNew, m_nOld);
    }

private:
    int m_nOld;
    int m_nNew;
};

// Changes the staff pitch of a rest in a vertical event: a path of depth 2.
class CTestRestPitchAtom : public nv::CScoreAtomOperation {
public:
    CTestRestPitchAtom(nv::CRestChunk* rest, int pitch) : m_nOld(rest->GetBasePitch()), m_nNew(pitch) {
        nv::CVerticalEventChunk* event = rest->GetVerticalEvent();
        SetMeasure(event->GetParentMeasure(), m_IDs, m_Pointers);
        SetChunk(plChunk, event);
        SetChunk(plSubChunk, rest);
        SetDepth(2);
    }
    CTestRestPitchAtom(const Path& path, int oldPitch, int newPitch) : m_nOld(oldPitch), m_nNew(newPitch) {
        std::copy(path.begin(), path.end(), m_IDs);
        SetDepth(2);
    }
    bool Execute() override {
        if (!ResolvePath())
            return false;
        auto* rest = GetChunkAs<nv::CRestChunk>(plSubChunk);
        if (rest == nullptr)
            return false;
        rest->SetBasePitchDirect(m_nNew);
        return true;
    }
    nv::COperation* CreateInverted() override {
        Path path;
        std::copy(m_IDs, m_IDs + kLevels, path.begin());
        return MakeInverse<CTestRestPitchAtom>(path, m_nNew, m_nOld);
    }

private:
    int m_nOld;
    int m_nNew;
};

// Creates a test symbol with a given id at a position of a measure, and the deletion that is its inverse. The
// creation carries the new id at the symbol level with depth 0 (not looked up); the deletion finds the symbol by
// it at depth 1.
class CTestSymbolCreateAtom : public nv::CScoreAtomOperation {
public:
    CTestSymbolCreateAtom(nv::CMeasure* measure, unsigned newId, int pos, int pitch) : m_nPos(pos), m_nPitch(pitch) {
        SetMeasure(measure, m_IDs, m_Pointers);
        SetID(plChunk, newId);
    }
    CTestSymbolCreateAtom(const Path& path, int pos, int pitch) : m_nPos(pos), m_nPitch(pitch) {
        std::copy(path.begin(), path.end(), m_IDs);
    }
    bool Execute() override;
    nv::COperation* CreateInverted() override;

    // Makes the symbol without a record, as model code does when its operator does not record.
    static nv::CMeasureChunk* DoIt(nv::CMeasure* measure, unsigned id, int pos, int pitch) {
        auto* symbol = new CTestSimplePosSymbol(id, kTestSymbolTag, pitch);
        symbol->SetLogicalPos(pos);
        measure->InsertChunk(symbol);
        return symbol;
    }

private:
    int m_nPos;
    int m_nPitch;
};

class CTestSymbolDeleteAtom : public nv::CScoreAtomOperation {
public:
    explicit CTestSymbolDeleteAtom(nv::CMeasureSimplePosChunk* symbol)
        : m_nPos(symbol->GetLogicalPos()), m_nPitch(symbol->GetBasePitchEx()) {
        SetMeasure(symbol->GetParentMeasure(), m_IDs, m_Pointers);
        SetChunk(plChunk, symbol);
        SetDepth(1);
    }
    CTestSymbolDeleteAtom(const Path& path, int pos, int pitch) : m_nPos(pos), m_nPitch(pitch) {
        std::copy(path.begin(), path.end(), m_IDs);
        SetDepth(1);
    }
    bool Execute() override {
        if (!ResolvePath())
            return false;
        auto* symbol = GetChunkAs<nv::CMeasureChunk>(plChunk);
        if (symbol == nullptr)
            return false;
        GetMeasure()->RemoveChunk(symbol, true, nullptr);
        return true;
    }
    nv::COperation* CreateInverted() override {
        Path path;
        std::copy(m_IDs, m_IDs + kLevels, path.begin());
        return MakeInverse<CTestSymbolCreateAtom>(path, m_nPos, m_nPitch);
    }

private:
    int m_nPos;
    int m_nPitch;
};

inline bool CTestSymbolCreateAtom::Execute() {
    if (!ResolvePath())
        return false;
    CTestSymbolCreateAtom::DoIt(GetMeasure(), GetID(plChunk), m_nPos, m_nPitch);
    return true;
}

inline nv::COperation* CTestSymbolCreateAtom::CreateInverted() {
    Path path;
    std::copy(m_IDs, m_IDs + kLevels, path.begin());
    return MakeInverse<CTestSymbolDeleteAtom>(path, m_nPos, m_nPitch);
}

} // namespace nvtest
