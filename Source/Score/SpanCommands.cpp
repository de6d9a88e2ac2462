// The score-wide property commands of the spanning symbols: the score opens one undo step and hands the command
// down through its parts and their bar managers to every row, which applies it to each symbol of the kind.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <list>

namespace nv {

namespace {

// Calls f for every symbol of the row whose class is Data, over a copy of the list (a command may make the row
// drop or rebuild a symbol).
template <class Data, class F> void SpanCommandsEachOf(const CStaff& staff, F f) {
    const std::list<CLongChunkData*> symbols = staff.GetLongChunks();
    for (CLongChunkData* symbol : symbols)
        if (symbol && symbol->GetTag() == Data::kTag)
            f(static_cast<Data*>(symbol));
}

// One undo step named by the string around f when there is an operator; the symbols' own steps nest inside it.
template <class F> void SpanCommandsInStep(CScoreOperator* op, unsigned name, F f) {
    if (op)
        op->BeginOperation(name);
    f();
    if (op)
        op->FinishOperation();
}

} // namespace

// --- slurs ---

void CStaff::ChangeAllSlurs(CScoreOperator* op, int value, bool on) {
    SpanCommandsEachOf<CSlurChunkData>(*this, [&](CSlurChunkData* s) { s->ChangeExtendDurationValue(op, value, on); });
}

void CSystemManager::ChangeAllSlurs(CScoreOperator* op, int value, bool on) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllSlurs(op, value, on);
}

void CPart::ChangeAllSlurs(CScoreOperator* op, int value, bool on) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllSlurs(op, value, on);
}

void CScore::ChangeAllSlurs(CScoreOperator* op, int value, bool on) {
    SpanCommandsInStep(op, IDS_SLUR_PROPERTIES, [&] {
        for (CPart* part : m_Parts)
            if (part)
                part->ChangeAllSlurs(op, value, on);
    });
}

// --- trills ---

void CStaff::ChangeAllTrillsProp(CScoreOperator* op, int value) {
    SpanCommandsEachOf<CTrillChunkData>(*this, [&](CTrillChunkData* t) { t->ChangeValue(op, value); });
}

void CSystemManager::ChangeAllTrillsProp(CScoreOperator* op, int value) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllTrillsProp(op, value);
}

void CPart::ChangeAllTrillsProp(CScoreOperator* op, int value) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllTrillsProp(op, value);
}

void CScore::ChangeAllTrillsProp(CScoreOperator* op, int value) {
    SpanCommandsInStep(op, IDS_TRILL_PROPERTIES, [&] {
        for (CPart* part : m_Parts)
            if (part)
                part->ChangeAllTrillsProp(op, value);
    });
}

// --- hairpins, crescendo lines, accelerando lines ---

// The rows' own commands (each one undo step) are in StaffRowCommands.cpp.

void CSystemManager::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllHearpins(op, begin, end, kind);
}

void CSystemManager::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllCrescendos(op, begin, end, kind);
}

void CSystemManager::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllAccelDescelValues(op, begin, end, kind);
}

void CPart::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllHearpins(op, begin, end, kind);
}

void CPart::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllCrescendos(op, begin, end, kind);
}

void CPart::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllAccelDescelValues(op, begin, end, kind);
}

void CScore::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    SpanCommandsInStep(op, IDS_DYNAMICS_PROPERTIES, [&] {
        for (CPart* part : m_Parts)
            if (part)
                part->ChangeAllHearpins(op, begin, end, kind);
    });
}

void CScore::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    SpanCommandsInStep(op, IDS_DYNAMICS_PROPERTIES, [&] {
        for (CPart* part : m_Parts)
            if (part)
                part->ChangeAllCrescendos(op, begin, end, kind);
    });
}

void CScore::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    SpanCommandsInStep(op, IDS_ACCELERANDO_PROPERTIES, [&] {
        for (CPart* part : m_Parts)
            if (part)
                part->ChangeAllAccelDescelValues(op, begin, end, kind);
    });
}

} // namespace nv
