// Builds the template scores of the new-score catalogue: make_score_templates <catalogue> <output folder>.
//
// Every catalogue entry that names a template file becomes a one-part score built by the score model from the
// entry's staff rows (as the new-score dialog would fill the setups for letter paper) and saved with the score
// saver as <output folder>/<file name>. Tablature entries get tablature clefs (the guitar entry on its last row)
// and the drum entry a percussion clef. The files carry no document settings: a new document keeps its own.
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

class CTemplateDocument : public nv::CDocument, public nv::IScoreDocument {
public:
    nv::CDocument* GetScoreDocument() override { return this; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::IPropertiesOwner* GetDocProperties() override { return nullptr; }
    nv::CInstrumentList* GetInstrumentList() override { return nullptr; }

private:
    nv::CScoreIdGenerator m_IDGen;
};

// The staff rows that a tablature or drum entry shows with their own clef.
void SetSpecialClefs(nv::CPart& part, const nv::CNewScoreTemplates::Entry& entry) {
    nv::CSystemManager* bars = part.GetSystemManager();
    if (!bars || !(entry.tablature || entry.percussion))
        return;
    const nv::ClefType clef = entry.tablature ? nv::ctTabulature : nv::ctPercussion;
    // A guitar entry keeps its notation row above the tablature.
    const int first = entry.tablature ? bars->GetNumOfStaffs() - 1 : 0;
    for (int i = first; i < bars->GetNumOfStaffs(); ++i) {
        nv::CStaff* staff = bars->GetStaffRef(i);
        nv::CMeasure* measure = staff ? staff->GetMeasureRef(0) : nullptr;
        nv::CClefChunk* current = measure ? measure->GetBeginingClef() : nullptr;
        if (!current)
            continue;
        current->SetClefType(nullptr, clef);
        if (entry.tablature)
            staff->SetNumOfStafflines(nullptr, 0, staff->GetNumOfMeasures() - 1, nv::CClefChunk::kStandardStrings, 0,
                                      0);
        staff->OnFinishLoading();
    }
}

bool BuildTemplate(const nv::CNewScoreTemplates& catalogue, int index, const QString& folder) {
    const nv::CNewScoreTemplates::Entry& entry = *catalogue.GetEntry(index);
    CTemplateDocument doc;
    nv::CScore score;
    score.CreateScoreEmpty(&doc);
    score.GetVoices().LoadTemplate();

    nv::CPageInfo page;
    page.SetValues(nv::CPageInfo::pkLetter, nv::CPageInfo::orPortrait);
    nv::CSystemSetup staffSetup;
    staffSetup.LoadTemplate(catalogue, index, page.m_nPaperKind);
    nv::CScoreSetup setup;
    setup.TakeStaffSetup(staffSetup);
    setup.m_nTemplateIndex = index;
    setup.m_strTitle = "";
    nv::CPageInfoManager templates;

    nv::CPart* part = score.InsertPart(0, nullptr, page, setup, staffSetup, templates);
    if (!part)
        return false;
    SetSpecialClefs(*part, entry);
    score.RearrangePages(nullptr);

    const QString path = folder + "/" + QString::fromStdString(entry.fileName);
    nv::CENFSaver saver{nv::CString(path)};
    return score.Save(saver, false) && saver.SaveToDisk();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_score_templates <catalogue> <output folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    nv::CNewScoreTemplates catalogue{nv::CNewScoreTemplates::EmptyTag{}};
    if (!catalogue.Load(argv[1]) || catalogue.GetCount() == 0) {
        std::fprintf(stderr, "make_score_templates: can't read the catalogue %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    for (int i = 0; i < catalogue.GetCount(); ++i) {
        if (i == nv::CNewScoreTemplates::kCustomIndex)
            continue;
        if (!BuildTemplate(catalogue, i, folder)) {
            std::fprintf(stderr, "make_score_templates: entry %d failed\n", i);
            return 1;
        }
    }
    return 0;
}
