// The document builder of the Score Structure editor: one new score document per document description, made
// through the application's File New so that it gets its window like any new score. A new document has one
// score part per score-part description and one staff per part description; each staff's music is copied slot
// after slot from the source staves of the open documents (joined documents follow one another in time), and
// only the voices the structure kept are copied. The sources change only inside operations that are cancelled
// again.
#pragma once

#include "Source/UI/MapScrStrucTree.h"

#include <vector>

namespace nv {

class CNotavia4Doc;
class CPart;
class CProgressInterface;
class CScore;
class CVoices;

class CScoreStructure4 {
public:
    // The application's flag-word bit that makes the next new document one built here.
    static constexpr unsigned kFlagNewFromStructure = 0x2000;
    // Entries of the voice-template map of one score part.
    static constexpr int kTemplateMapSize = 256;

    // Becomes the builder the new documents reach (m_pThis).
    CScoreStructure4();
    virtual ~CScoreStructure4();
    CScoreStructure4(const CScoreStructure4&) = delete;
    CScoreStructure4& operator=(const CScoreStructure4&) = delete;

    // One new document per entry, in order; returns 1.
    int CreateAllDocs(std::vector<CScrStrucDoc>& list);
    // Fills the new, empty document from m_doc on the progress worker; 0 for no document or one without score.
    int CreateDocument(CNotavia4Doc* doc);
    int CreateDocumentProc(CProgressInterface* progress);
    int CreateScorePart(CNotavia4Doc* doc, CScrStrucScorePart& sp, CProgressInterface* progress);
    int CreatePart(CPart* part, CNotavia4Doc* doc, CScrStrucPart& p, CProgressInterface* progress, int* templateMap);
    // Adds to voices the templates it lacks of the score that sp finds for the slot; map receives their indexes.
    void CreateMergedVoices(CVoices* voices, CScrStrucScorePart& sp, int* map, int slot);
    CScore* GetScore();

    static CScoreStructure4* m_pThis;
    CScrStrucDoc m_doc;
    CNotavia4Doc* m_pTarget = nullptr;
};

// The progress worker: CreateDocumentProc of the builder given as data.
int __CScoreStructure4_CreateDocument(CProgressInterface* progress, void* builder);

} // namespace nv
