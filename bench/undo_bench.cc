// Undo and redo of one large step: 10,000 cycles (one undo and one redo each) of a step of 100 atoms.
//   BM_UndoRedo/value: atoms on plain values, the cost of the undo machinery itself (inverting the step,
//                      running it, dropping the inverse);
//   BM_UndoRedo/score: atoms that move measure symbols of a score of 4 rows and 25 bars, each execution finding
//                      its symbol again through part, bar, measure and symbol ids.
// And the undo-list window's contents: BM_UpdateContentsList/N fills a list box with the names of N undoable
// steps (the list shows at most 1000); the time per row must not grow with N. BM_OpenUndoList/N opens the window
// itself over N steps and closes it again; it must stay under 20 ms at 1000 steps, growing linearly with N.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../undo_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/DialogUndoRedo.h"
#include "tests/support/ScoreBuilder.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kAtoms = 100;
constexpr int kCycles = 10000;

// --- Atoms on plain values ---

class CValueAtom : public nv::CAtomOperation {
public:
    CValueAtom(std::vector<int>* values, int index, int oldValue, int newValue)
        : m_pValues(values), m_nIndex(index), m_nOld(oldValue), m_nNew(newValue) {}
    void SetDocument(nv::IOperationDocument*) override {}
    bool Execute() override {
        (*m_pValues)[static_cast<size_t>(m_nIndex)] = m_nNew;
        return true;
    }
    nv::COperation* CreateInverted() override { return new CValueAtom(m_pValues, m_nIndex, m_nNew, m_nOld); }

private:
    std::vector<int>* m_pValues;
    int m_nIndex;
    int m_nOld;
    int m_nNew;
};

void BM_UndoRedoValues(benchmark::State& state) {
    std::vector<int> values(kAtoms, 0);
    nv::CUndoManager undo;
    nv::CScoreOperator op(nullptr, &undo, nullptr);
    op.BeginOperation(44043);
    for (int i = 0; i < kAtoms; ++i)
        op.ExecuteAtom(new CValueAtom(&values, i, 0, i + 1));
    op.FinishOperation();
    for (auto _ : state) {
        undo.Undo();
        undo.Redo();
    }
    if (values.back() != kAtoms)
        state.SkipWithError("redo did not restore the values");
    state.SetItemsProcessed(state.iterations() * kAtoms * 2);
}

// --- Atoms on a score ---

class CBenchSymbol : public nv::CMeasureChunk {
public:
    CBenchSymbol(unsigned id) : CMeasureChunk(id, nv::MakeTag("bsym")) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(nv::CRectManager<nv::CStaffRect>*, int, int, std::list<int>&, int) override {}
};

class CMoveAtom : public nv::CScoreAtomOperation {
public:
    CMoveAtom(nv::CMeasureChunk* chunk, int newPos) : m_nOld(chunk->GetLogicalPos()), m_nNew(newPos) {
        SetMeasure(chunk->GetParentMeasure(), m_IDs, m_Pointers);
        SetChunk(plChunk, chunk);
        SetDepth(1);
    }
    CMoveAtom(const unsigned* ids, int oldPos, int newPos) : m_nOld(oldPos), m_nNew(newPos) {
        std::copy(ids, ids + kLevels, m_IDs);
        SetDepth(1);
    }
    bool Execute() override {
        if (!ResolvePath())
            return false;
        auto* chunk = static_cast<nv::CMeasureChunk*>(GetChunk(plChunk));
        chunk->SetLogicalPos(m_nNew);
        GetMeasure()->SortChunks();
        return true;
    }
    nv::COperation* CreateInverted() override {
        auto* inverse = new CMoveAtom(m_IDs, m_nNew, m_nOld);
        inverse->SetScore(GetScore());
        return inverse;
    }

private:
    int m_nOld;
    int m_nNew;
};

class CBenchDocument : public nv::IScoreDocument, public nv::IOperationDocument {
public:
    CBenchDocument() { m_score.CreateScoreEmpty(this); }
    nv::CDocument* GetScoreDocument() override { return nullptr; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::IPropertiesOwner* GetDocProperties() override { return nullptr; }
    nv::CInstrumentList* GetInstrumentList() override { return nullptr; }
    nv::CScore* GetScore() override { return &m_score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // One part of rows x bars with shared single barlines; each measure holds `symbols` symbols.
    std::vector<nv::CMeasureChunk*> Build(int rows, int bars, int symbols) {
        nv::CSystemManager* manager =
            nvtest::AddLaidOutPart(m_score, {.rows = rows, .bars = bars, .numerator = 0})->GetSystemManager();
        std::vector<nv::CMeasureChunk*> made;
        for (int b = 0; b < bars; ++b)
            for (int r = 0; r < rows; ++r) {
                nv::CMeasure* measure = manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(r);
                for (int s = 0; s < symbols; ++s) {
                    auto* symbol = new CBenchSymbol(m_IDGen.GetNewID());
                    symbol->SetLogicalPos(s * 4000);
                    measure->InsertChunk(symbol);
                    made.push_back(symbol);
                }
            }
        return made;
    }

    nv::CScoreIdGenerator m_IDGen;
    nv::CScore m_score;
};

void BM_UndoRedoScore(benchmark::State& state) {
    CBenchDocument doc;
    std::vector<nv::CMeasureChunk*> symbols = doc.Build(4, 25, 4);
    nv::CUndoManager undo;
    nv::CScoreOperator op(&doc, &undo, &doc.m_IDGen);
    // Every fourth symbol moves: 100 atoms over 100 measures.
    op.BeginOperation(44043);
    int atoms = 0;
    for (size_t i = 0; i < symbols.size() && atoms < kAtoms; i += 4, ++atoms)
        op.ExecuteAtom(new CMoveAtom(symbols[i], symbols[i]->GetLogicalPos() + 1000));
    op.FinishOperation();
    for (auto _ : state) {
        undo.Undo();
        undo.Redo();
    }
    if (symbols[0]->GetLogicalPos() != 1000)
        state.SkipWithError("redo did not move the symbols");
    state.SetItemsProcessed(state.iterations() * kAtoms * 2);
}

// --- The contents of an undo-list window ---

QApplication& App() {
    return nvbench::BenchQtApp("undo_bench");
}

void BM_UpdateContentsList(benchmark::State& state) {
    App();
    const auto nSteps = static_cast<int>(state.range(0));
    std::vector<int> values(1, 0);
    nv::CUndoManager undo;
    nv::CScoreOperator op(nullptr, &undo, nullptr);
    for (int i = 0; i < nSteps; ++i) {
        op.BeginOperation(i % 2 ? 44043 : 44093);
        op.ExecuteAtom(new CValueAtom(&values, 0, i, i + 1));
        op.FinishOperation();
    }
    QListWidget widget;
    nv::CListBox list;
    list.SubclassWindow(&widget);
    for (auto _ : state)
        undo.UpdateContentsList(&list, 57643);
    const int rows = list.GetCount();
    if (rows != std::min(nSteps, 1000))
        state.SkipWithError("the list does not hold one row per step");
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    list.Detach();
}

// --- Opening the undo-list window ---

// The pop-up built, filled with the steps' names, placed and shown, then closed from the event loop at once (as a
// click elsewhere closes it): the time from the Undo List command to the list on screen.
void BM_OpenUndoList(benchmark::State& state) {
    App();
    const auto nSteps = static_cast<int>(state.range(0));
    std::vector<int> values(1, 0);
    nv::CUndoManager undo;
    nv::CScoreOperator op(nullptr, &undo, nullptr);
    for (int i = 0; i < nSteps; ++i) {
        op.BeginOperation(i % 2 ? 44043 : 44093);
        op.ExecuteAtom(new CValueAtom(&values, 0, i, i + 1));
        op.FinishOperation();
    }
    int rows = 0;
    for (auto _ : state) {
        nv::CDialogUndoRedo dialog(nullptr);
        dialog.m_nCommand = nv::CDialogUndoRedo::kUndoCommand;
        nv::CRect anchor(10, 10, 40, 30);
        dialog.SetContents(&undo, anchor);
        QTimer::singleShot(0, [&dialog, &rows] {
            rows = dialog.m_wndList.GetCount();
            dialog.OnActivate(0, nullptr, false);
        });
        dialog.DoModal();
    }
    if (rows != std::min(nSteps, 1000))
        state.SkipWithError("the list does not hold one row per step");
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * nSteps,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_OpenUndoList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateContentsList)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoValues)->Name("BM_UndoRedo/value")->Iterations(kCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoScore)->Name("BM_UndoRedo/score")->Iterations(kCycles)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
