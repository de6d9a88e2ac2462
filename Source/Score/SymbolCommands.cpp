// The tempo, text-style and pedal commands of the rows, bars, part and score, each handed down to the measures.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

// Runs f on every non-null item and answers whether any answered true (every item is asked).
template <class Items, class F> bool AnyOf(const Items& items, F f) {
    bool any = false;
    for (auto* item : items)
        if (item && f(item))
            any = true;
    return any;
}

template <class Items, class F> void ForEach(const Items& items, F f) {
    for (auto* item : items)
        if (item)
            f(item);
}

// One undo step around f when there is an operator.
template <class F> auto InStep(CScoreOperator* op, unsigned name, F f) {
    if (op)
        op->BeginOperation(name);
    auto result = f();
    if (op)
        op->FinishOperation();
    return result;
}

} // namespace

// --- rows ---

void CStaff::CheckPedals() {
    ForEach(m_Measures, [](CMeasure* m) { m->CheckPedals(); });
}

bool CStaff::NormalizeTempo(CScoreOperator* op, double x) {
    return AnyOf(m_Measures, [&](CMeasure* m) { return m->NormalizeTempo(op, x); });
}

bool CStaff::ClearTempo(CScoreOperator* op) {
    return AnyOf(m_Measures, [&](CMeasure* m) { return m->ClearTempo(op); });
}

void CStaff::ChangeAllTempos(CScoreOperator* op, int value, int kind) {
    ForEach(m_Measures, [&](CMeasure* m) { m->ChangeAllTempos(op, value, kind); });
}

void CStaff::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration) {
    ForEach(m_Measures, [&](CMeasure* m) { m->ChangeAllArpeggioProperties(op, duration); });
}

// --- bars ---

void CSystem::RemoveTextStyle(CScoreOperator* op, int style) {
    ForEach(m_Measures, [&](CMeasure* m) { m->RemoveTextStyle(op, style); });
}

void CSystem::SetTextStyleToSelectedTexts(CScoreOperator* op, int style) {
    ForEach(m_Measures, [&](CMeasure* m) { m->SetTextStyleToSelectedTexts(op, style); });
}

void CSystem::RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles) {
    ForEach(m_Measures, [&](CMeasure* m) { m->RenumberTextStylesInChunks(op, styles); });
}

void CSystem::RecalculateTextsSizes(CDC* dc) {
    ForEach(m_Measures, [&](CMeasure* m) { m->RecalculateTextsSizes(dc); });
}

// --- the part's manager ---

void CSystemManager::ChceckPedals() {
    ForEach(m_Staffs, [](CStaff* s) { s->CheckPedals(); });
}

bool CSystemManager::NormalizeTempo(CScoreOperator* op, double x) {
    return AnyOf(m_Staffs, [&](CStaff* s) { return s->NormalizeTempo(op, x); });
}

bool CSystemManager::ClearTempo(CScoreOperator* op) {
    return AnyOf(m_Staffs, [&](CStaff* s) { return s->ClearTempo(op); });
}

void CSystemManager::ChangeAllTempos(CScoreOperator* op, int value, int kind) {
    ForEach(m_Staffs, [&](CStaff* s) { s->ChangeAllTempos(op, value, kind); });
}

void CSystemManager::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration) {
    ForEach(m_Staffs, [&](CStaff* s) { s->ChangeAllArpeggioProperties(op, duration); });
}

void CSystemManager::RemoveTextStyle(CScoreOperator* op, int style) {
    ForEach(m_Systems, [&](CSystem* b) { b->RemoveTextStyle(op, style); });
}

void CSystemManager::SetTextStyleToSelectedTexts(CScoreOperator* op, int style) {
    ForEach(m_Systems, [&](CSystem* b) { b->SetTextStyleToSelectedTexts(op, style); });
}

void CSystemManager::RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles) {
    ForEach(m_Systems, [&](CSystem* b) { b->RenumberTextStylesInChunks(op, styles); });
}

void CSystemManager::RecalculateTextSizes(CDC* dc) {
    ForEach(m_Systems, [&](CSystem* b) { b->RecalculateTextsSizes(dc); });
}

// --- part ---

bool CPart::NormalizeTempo(CScoreOperator* op, double x) {
    return GetSystemManager() && GetSystemManager()->NormalizeTempo(op, x);
}

bool CPart::ClearTempo(CScoreOperator* op) {
    return GetSystemManager() && GetSystemManager()->ClearTempo(op);
}

void CPart::ChangeAllTempos(CScoreOperator* op, int value, int kind) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllTempos(op, value, kind);
}

void CPart::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllArpeggioProperties(op, duration);
}

void CPart::RemoveTextStyle(CScoreOperator* op, int style) {
    if (CSystemManager* manager = GetSystemManager())
        manager->RemoveTextStyle(op, style);
}

void CPart::SetTextStyleToSelectedTexts(CScoreOperator* op, int style) {
    if (CSystemManager* manager = GetSystemManager())
        manager->SetTextStyleToSelectedTexts(op, style);
}

void CPart::RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles) {
    if (CSystemManager* manager = GetSystemManager())
        manager->RenumberTextStylesInChunks(op, styles);
}

void CPart::RecalculateTextsSizes(CDC* dc) {
    if (CSystemManager* manager = GetSystemManager())
        manager->RecalculateTextSizes(dc);
}

// --- score ---

bool CScore::NormalizeTempo(CScoreOperator* op, double x) {
    return InStep(op, IDS_EDIT_TEMPO,
                  [&] { return AnyOf(m_Parts, [&](CPart* p) { return p->NormalizeTempo(op, x); }); });
}

bool CScore::ClearTempo(CScoreOperator* op) {
    return InStep(op, IDS_EDIT_TEMPO, [&] { return AnyOf(m_Parts, [&](CPart* p) { return p->ClearTempo(op); }); });
}

void CScore::ChangeAllTempos(CScoreOperator* op, int value, int kind) {
    InStep(op, IDS_TEMPO_PROPERTIES, [&] {
        ForEach(m_Parts, [&](CPart* p) { p->ChangeAllTempos(op, value, kind); });
        return true;
    });
}

void CScore::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration) {
    ForEach(m_Parts, [&](CPart* p) { p->ChangeAllArpeggioProperties(op, duration); });
}

void CScore::RemoveTextStyle(CScoreOperator* op, int style) {
    ForEach(m_Parts, [&](CPart* p) { p->RemoveTextStyle(op, style); });
}

void CScore::SetTextStyleToSelectedTexts(CScoreOperator* op, int style) {
    ForEach(m_Parts, [&](CPart* p) { p->SetTextStyleToSelectedTexts(op, style); });
}

void CScore::RecalculateTextsSizes(CDC* dc) {
    ForEach(m_Parts, [&](CPart* p) { p->RecalculateTextsSizes(dc); });
}

} // namespace nv
