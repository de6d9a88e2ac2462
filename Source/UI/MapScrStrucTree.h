// The bridge between the open score documents and the score-structure tree: one document cell per open score,
// with its score parts, parts (staves) and voices below, and, once the user has confirmed an edited tree, the
// descriptions of the documents to build from it. The descriptions name their sources per slot (document, part
// index, staff position, voice number); an empty slot or a cell the user inserted names none.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/UI/ScrStrucTree.h"

#include <map>
#include <vector>

namespace nv {

class CNotavia4Doc;
class CScore;

// One voice of a part to build; one source only.
class CScrStrucVoice {
public:
    // The score of the source document with the source's part index, staff position and voice; null with all
    // three -1 when the voice has no source.
    CScore* GetScoreAnd(int& partIdx, int& staffPos, int& voice) const;
    CScore* GetScore() const;
    bool IsValid() const;

    int m_nId = -1;
    int m_nVoice = -1;
    int m_nStaffPos = -1;
    int m_nPartIdx = -1;
    CNotavia4Doc* m_pDoc = nullptr;
    int m_nSpare = -1;
};

// One staff of a score part to build, with its sources slot by slot.
class CScrStrucPart {
public:
    // The score of the slot's document; else that of the first voice with a source; else null.
    CScore* GetScore(int slot) const;
    CScore* GetScoreAnd(int& partIdx, int& staffPos) const;

    int m_nId = -1;
    std::vector<int> m_lstStaffPos;
    std::vector<int> m_lstPartIdx;
    std::vector<CNotavia4Doc*> m_lstDocs;
    int m_nSpare = -1;
    std::vector<CScrStrucVoice> m_lstVoices;
    CString m_strName;
};

// One score part (CPart) of a document to build.
class CScrStrucScorePart {
public:
    CScore* GetScore(int slot) const;
    CScore* GetScoreAnd(int& partIdx) const;

    int m_nId = -1;
    std::vector<int> m_lstPartIdx;
    std::vector<CNotavia4Doc*> m_lstDocs;
    std::vector<CScrStrucPart> m_lstParts;
    CString m_strName;
};

// One document to build.
class CScrStrucDoc {
public:
    CScore* GetScore() const;

    int m_nId = -1;
    CNotavia4Doc* m_pDoc = nullptr;
    std::vector<CScrStrucScorePart> m_lstScoreParts;
    CString m_strName;
};

class CMapScrStrucTree {
public:
    // The colours of voices 1 to 4.
    static constexpr unsigned kSettingVoiceColour = 1554;

    // Fills the (empty) tree from the open score documents.
    explicit CMapScrStrucTree(CScrStrucTree& tree);
    // The same from the documents given, in their order.
    CMapScrStrucTree(CScrStrucTree& tree, const std::vector<CNotavia4Doc*>& documents);

    // The open documents of the application's score template, in its order, become the tree; returns 1.
    int Init(CScrStrucTree& tree);
    // The same from the documents given.
    int Init(CScrStrucTree& tree, const std::vector<CNotavia4Doc*>& documents);
    // Keeps the four columns of the tree as first built.
    void CopyTree(CScrStrucTree& tree);
    // One description per document cell of the tree; returns 1.
    int CreateDocList(CScrStrucTree& tree, std::vector<CScrStrucDoc>& list);

    std::map<int, int> m_mapVoice;
    std::map<int, int> m_mapStaff;
    std::map<int, int> m_mapPart;
    std::map<int, CNotavia4Doc*> m_mapDoc;
    CScrStrucTree m_treeCopy;

private:
    // The source of a cell of the initial tree's column: the cell's index there, or -1 when the link names none.
    int OriginOf(int column, int link) const;
    // The index of the parent in the initial tree of the cell at index in the column, or -1.
    int OriginParent(int column, int index);
};

} // namespace nv
