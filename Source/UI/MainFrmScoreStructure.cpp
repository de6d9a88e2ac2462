// The Score Structure command of the main window: the dialog over the open scores, then the new documents built
// from the structure the user confirmed.
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/UI/Dialogs/ScrStrucDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/MapScrStrucTree.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/ScoreStructure4.h"

#include <vector>

namespace nv {

namespace {

// Every open score reports an operation in progress while the builder copies from them, so that nothing lays
// out or paints them meanwhile.
class CScoresDuringOperation {
public:
    CScoresDuringOperation() {
        CNotavia4App* app = CNotavia4App::GetInstance();
        if (CDocTemplate* scores = app ? app->GetTemplate(1) : nullptr)
            for (POSITION pos = scores->GetFirstDocPosition(); pos;)
                if (auto* doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos))) {
                    m_docs.push_back({doc, doc->IsDuringOperation()});
                    doc->SetDuringOperation(true);
                }
    }
    ~CScoresDuringOperation() {
        for (const auto& [doc, was] : m_docs)
            doc->SetDuringOperation(was);
    }
    CScoresDuringOperation(const CScoresDuringOperation&) = delete;
    CScoresDuringOperation& operator=(const CScoresDuringOperation&) = delete;

private:
    std::vector<std::pair<CNotavia4Doc*, bool>> m_docs;
};

} // namespace

void CMainFrame::OnScoreStruc() {
    CScrStrucDlg dialog(nullptr);
    CMapScrStrucTree map(dialog.m_treeInit);
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<CScrStrucDoc> list;
    // OK has put the confirmed structure into the initial tree.
    map.CreateDocList(dialog.m_treeInit, list);
    CScoresDuringOperation during;
    CScoreStructure4 builder;
    builder.CreateAllDocs(list);
}

} // namespace nv
