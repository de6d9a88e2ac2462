// While a worker thread changes the score, the document is marked busy (views skip painting and their timers) and
// the command states are not refreshed; both come back as they were when the scope ends.
#pragma once

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"

namespace nv {

class CScoreBusyScope {
public:
    explicit CScoreBusyScope(CScore* score) : m_pDoc(score ? score->GetDocument() : nullptr) {
        if (m_pDoc && !m_pDoc->IsDuringOperation()) {
            m_pDoc->SetDuringOperation(true);
            m_bMarked = true;
        }
        if (NVQtActionManager* actions = NVQtActionManager::Get()) {
            m_bUpdating = actions->m_bUpdateEnabled;
            actions->m_bUpdateEnabled = false;
        }
    }
    ~CScoreBusyScope() {
        if (NVQtActionManager* actions = NVQtActionManager::Get())
            actions->m_bUpdateEnabled = m_bUpdating;
        if (m_bMarked)
            m_pDoc->SetDuringOperation(false);
    }
    CScoreBusyScope(const CScoreBusyScope&) = delete;
    CScoreBusyScope& operator=(const CScoreBusyScope&) = delete;

private:
    IScoreDocument* m_pDoc;
    bool m_bMarked = false;
    bool m_bUpdating = true;
};

} // namespace nv
