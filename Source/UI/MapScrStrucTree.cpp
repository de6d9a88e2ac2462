/*
 * Lays the open scores out as a tree of four columns (documents, score parts, staves, voices) and
 * later turns the edited tree back into descriptions of the documents to build. Init fills the
 * tree, records in one map per column what each cell id stands for, and keeps a copy of the tree
 * as it was. CreateDocList follows the links of the edited cells into that copy and reads the
 * sources from the maps, so Init has to run first. Documents are held as plain pointers and must
 * stay open while the mapping or its descriptions are in use.
 */
#include "Source/UI/MapScrStrucTree.h"

#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"

#include <algorithm>

namespace nv {

namespace {

// Null stands both for a missing document and for a document without a score; the callers treat
// the two alike.
CScore* ScoreOfDocument(CNotavia4Doc* doc) {
    return doc ? doc->GetScore() : nullptr;
}

// A new cell of the initial tree, linked to itself, appended to the column; answers its id.
int AppendOriginal(CScrStrucTree& tree, int column, int parent, int row, const CString& name, COLORREF colour = 0) {
    CScrStrucArr& col = tree.m_arCol[column];
    CScrStrucElem elem;
    // Ids are counted per column, so the same number can occur in several columns; that is why
    // each column has its own map.
    elem.m_nId = static_cast<short>(col.m_nNextId++);
    // The link to its own id makes the cell its own source: CreateDocList follows links only, so a
    // cell left unedited leads back to itself.
    elem.m_lstLinks.push_back(elem.m_nId);
    elem.m_nParent = static_cast<short>(parent);
    elem.m_nRow = static_cast<short>(row);
    elem.m_crColor = colour;
    elem.m_lstNames.push_back(name);
    col.Add(elem);
    return elem.m_nId;
}

// Looks a key up without changing the map, where operator[] would insert a missing key. The
// fallback takes its type from the map, so a plain nullptr serves for document pointers.
template <class Map> auto ValueOf(const Map& map, int key, typename Map::mapped_type fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

} // namespace

// ---- Descriptions

CScore* CScrStrucVoice::GetScoreAnd(int& partIdx, int& staffPos, int& voice) const {
    CScore* score = ScoreOfDocument(m_pDoc);
    if (!score) {
        // The numbers mean something only beside a score, so without one all three are reset
        // instead of keeping what the caller had in them.
        partIdx = staffPos = voice = -1;
        return nullptr;
    }
    partIdx = m_nPartIdx;
    staffPos = m_nStaffPos;
    voice = m_nVoice;
    return score;
}

CScore* CScrStrucVoice::GetScore() const {
    return ScoreOfDocument(m_pDoc);
}

// A -1 from a failed lookup in CreateDocList, or a null document, makes the voice invalid. Whether
// the document has a score is not tested here.
bool CScrStrucVoice::IsValid() const {
    return m_nId >= 0 && m_nVoice >= 0 && m_nStaffPos >= 0 && m_nPartIdx >= 0 && m_pDoc && m_nSpare >= 0;
}

// A slot out of range is no error: the search goes on with the voices. The score returned may
// therefore belong to another document than the slot names.
CScore* CScrStrucPart::GetScore(int slot) const {
    if (slot >= 0 && static_cast<size_t>(slot) < m_lstDocs.size())
        if (CScore* score = ScoreOfDocument(m_lstDocs[static_cast<size_t>(slot)]))
            return score;
    for (const CScrStrucVoice& voice : m_lstVoices)
        if (CScore* score = voice.GetScore())
            return score;
    return nullptr;
}

CScore* CScrStrucPart::GetScoreAnd(int& partIdx, int& staffPos) const {
    for (size_t i = 0; i < m_lstDocs.size(); ++i)
        if (CScore* score = ScoreOfDocument(m_lstDocs[i])) {
            // The three lists run in parallel by slot; where one of the number lists is shorter,
            // its number is -1 although a score was found.
            partIdx = i < m_lstPartIdx.size() ? m_lstPartIdx[i] : -1;
            staffPos = i < m_lstStaffPos.size() ? m_lstStaffPos[i] : -1;
            return score;
        }
    for (const CScrStrucVoice& voice : m_lstVoices) {
        int voiceNumber = -1;
        if (CScore* score = voice.GetScoreAnd(partIdx, staffPos, voiceNumber))
            return score;
    }
    // Needed when there are no voices at all; a voice that fails has already set both numbers to
    // -1.
    partIdx = staffPos = -1;
    return nullptr;
}

CScore* CScrStrucScorePart::GetScore(int slot) const {
    if (slot >= 0 && static_cast<size_t>(slot) < m_lstDocs.size())
        if (CScore* score = ScoreOfDocument(m_lstDocs[static_cast<size_t>(slot)]))
            return score;
    for (const CScrStrucPart& part : m_lstParts)
        if (CScore* score = part.GetScore(0))
            return score;
    return nullptr;
}

// Takes the first source document that has a score, then searches the staves below; the staff
// position they report is dropped, as only the part index is wanted.
CScore* CScrStrucScorePart::GetScoreAnd(int& partIdx) const {
    for (size_t i = 0; i < m_lstDocs.size(); ++i)
        if (CScore* score = ScoreOfDocument(m_lstDocs[i])) {
            partIdx = i < m_lstPartIdx.size() ? m_lstPartIdx[i] : -1;
            return score;
        }
    for (const CScrStrucPart& part : m_lstParts) {
        int staffPos = -1;
        if (CScore* score = part.GetScoreAnd(partIdx, staffPos))
            return score;
    }
    partIdx = -1;
    return nullptr;
}

CScore* CScrStrucDoc::GetScore() const {
    if (CScore* score = ScoreOfDocument(m_pDoc))
        return score;
    for (const CScrStrucScorePart& scorePart : m_lstScoreParts)
        if (CScore* score = scorePart.GetScore(0))
            return score;
    return nullptr;
}

// ---- The mapping

CMapScrStrucTree::CMapScrStrucTree(CScrStrucTree& tree) {
    Init(tree);
}

CMapScrStrucTree::CMapScrStrucTree(CScrStrucTree& tree, const std::vector<CNotavia4Doc*>& documents) {
    Init(tree, documents);
}

// Gathers the open documents of template 1 that are score documents. Without an application the
// list is empty, and the tree is still copied.
int CMapScrStrucTree::Init(CScrStrucTree& tree) {
    std::vector<CNotavia4Doc*> documents;
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (CDocTemplate* scores = app ? app->GetTemplate(1) : nullptr)
        for (POSITION pos = scores->GetFirstDocPosition(); pos;)
            if (auto* doc = dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos)))
                documents.push_back(doc);
    return Init(tree, documents);
}

// Appends to the tree and adds to the maps without clearing either, so it expects a fresh tree.
// The pointers in documents must not be null.
int CMapScrStrucTree::Init(CScrStrucTree& tree, const std::vector<CNotavia4Doc*>& documents) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    int row = 0;
    for (CNotavia4Doc* doc : documents) {
        CScore* score = doc->GetScore();
        const int docId = AppendOriginal(tree, 0, -1, row, doc->GetTitle());
        m_mapDoc[docId] = doc;
        // A document without a score keeps its cell in the first column but gets no children.
        if (!score)
            continue;
        for (int p = 0; p < static_cast<int>(score->GetParts().size()); ++p) {
            CPart* part = score->GetPart(p);
            CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
            if (!manager)
                continue;
            const int partId = AppendOriginal(tree, 1, docId, row, part->GetName());
            m_mapPart[partId] = p;
            const int staves = manager->GetNumOfNoOssiaStaffs();
            // One bit mask per staff, and at least one entry, so that GetVoiceUsage gets a real
            // buffer even for a part without staves.
            std::vector<unsigned short> usage(static_cast<size_t>(std::max(staves, 1)), 0);
            part->GetVoiceUsage(usage.data());
            for (int s = 0; s < staves; ++s) {
                CStaff* staff = manager->GetNoOssiaStaffRef(s);
                if (!staff)
                    continue;
                const int staffId = AppendOriginal(tree, 2, partId, row, staff->GetName());
                // The value is the position among the staves that are not ossias, not among all
                // staves of the part.
                m_mapStaff[staffId] = s;
                for (int v = 0; v < CScrStrucTree::kMaxVoices; ++v) {
                    // Bit v set means that voice v is used on this staff: a mask of 5 (bits 0 and
                    // 2) gives cells for voices 0 and 2.
                    if (!(usage[static_cast<size_t>(s)] & (1u << v)))
                        continue;
                    const COLORREF colour =
                        app ? app->GetPropertyValue_dword(kSettingVoiceColour + static_cast<unsigned>(v)) : 0;
                    // A voice's row is its id: Arrange lays the rows out before the tree is shown.
                    const int voiceId = tree.m_arCol[3].GetSize();
                    // The map key is the column's size before the append. It equals the new cell's
                    // id as long as the column started empty and counts its ids from 0.
                    AppendOriginal(tree, 3, staffId, voiceId, staff->GetInstrumentName(v), colour);
                    m_mapVoice[voiceId] = v;
                }
                // Each staff takes four rows, and part and document cells share the row of their
                // first staff. With two staves in the first part, these stand at rows 0 and 4, and
                // the next part starts at row 8.
                row += 4;
            }
        }
    }
    // Copied only when complete: the editing changes links and parents in the tree, while
    // CreateDocList needs the original ones.
    CopyTree(tree);
    return 1;
}

void CMapScrStrucTree::CopyTree(CScrStrucTree& tree) {
    m_treeCopy = tree;
}

// Turns a link, which is a cell id, into the index of that cell in the copy; a negative link means
// no source.
int CMapScrStrucTree::OriginOf(int column, int link) const {
    if (link < 0)
        return -1;
    return m_treeCopy.m_arCol[column].FindIdx(link);
}

// Passes a negative index through as -1, so climbs can be chained without a test at each step. In
// the points, x is the column and y the index within it.
int CMapScrStrucTree::OriginParent(int column, int index) {
    CPoint parent;
    if (index < 0 || !m_treeCopy.FindParent(parent, CPoint(column, index)))
        return -1;
    return parent.y;
}

// Walks the edited tree from documents down to voices, matching children to parents by id. The
// results are added to the end of list, and children are numbered afresh from 0 within their
// parent, in column order.
int CMapScrStrucTree::CreateDocList(CScrStrucTree& tree, std::vector<CScrStrucDoc>& list) {
    const CScrStrucArr& docs = tree.m_arCol[0];
    const CScrStrucArr& scoreParts = tree.m_arCol[1];
    const CScrStrucArr& parts = tree.m_arCol[2];
    const CScrStrucArr& voices = tree.m_arCol[3];
    // The initial tree numbers its cells by index, so a cell's id there is the key of the maps.
    auto idAt = [this](int column, int index) { return m_treeCopy.m_arCol[column][index].m_nId; };
    for (int d = 0; d < docs.GetSize(); ++d) {
        const CScrStrucElem& docCell = docs[d];
        // The reference stays valid through this pass because list grows again only in the next
        // one; the same holds for the score parts, parts and voices below.
        CScrStrucDoc& doc = list.emplace_back();
        doc.m_nId = d;
        // Only the first link gives the document its source. Without one m_pDoc is left as
        // constructed, and CScrStrucDoc::GetScore can still find a score through the score parts.
        if (!docCell.m_lstLinks.empty() && docCell.m_lstLinks.front() != -1)
            doc.m_pDoc = ValueOf(m_mapDoc, docCell.m_lstLinks.front(), nullptr);
        doc.m_strName = docCell.JoinNames();
        for (int s = 0; s < scoreParts.GetSize(); ++s) {
            const CScrStrucElem& spCell = scoreParts[s];
            if (spCell.m_nParent != docCell.m_nId)
                continue;
            CScrStrucScorePart& scorePart = doc.m_lstScoreParts.emplace_back();
            scorePart.m_nId = static_cast<int>(doc.m_lstScoreParts.size()) - 1;
            scorePart.m_strName = spCell.JoinNames();
            // Each link adds one entry to both lists, even when its source is not found, so that
            // equal slots keep describing the same source. A found link followed by -1 gives a
            // part index and -1, and a document and null.
            for (short link : spCell.m_lstLinks) {
                const int origin = OriginOf(1, link);
                const int originDoc = OriginParent(1, origin);
                scorePart.m_lstPartIdx.push_back(origin < 0 ? -1 : ValueOf(m_mapPart, idAt(1, origin), -1));
                scorePart.m_lstDocs.push_back(originDoc < 0 ? nullptr : ValueOf(m_mapDoc, idAt(0, originDoc), nullptr));
            }
            for (int p = 0; p < parts.GetSize(); ++p) {
                const CScrStrucElem& partCell = parts[p];
                if (partCell.m_nParent != spCell.m_nId)
                    continue;
                CScrStrucPart& part = scorePart.m_lstParts.emplace_back();
                part.m_nId = static_cast<int>(scorePart.m_lstParts.size()) - 1;
                part.m_strName = partCell.JoinNames();
                for (short link : partCell.m_lstLinks) {
                    const int origin = OriginOf(2, link);
                    const int originPart = OriginParent(2, origin);
                    const int originDoc = OriginParent(1, originPart);
                    // A staff's source counts only when the whole climb to the document succeeds;
                    // otherwise all three lists get their "none" value in that slot.
                    const bool known = origin >= 0 && originPart >= 0 && originDoc >= 0;
                    part.m_lstStaffPos.push_back(known ? ValueOf(m_mapStaff, idAt(2, origin), -1) : -1);
                    part.m_lstPartIdx.push_back(known ? ValueOf(m_mapPart, idAt(1, originPart), -1) : -1);
                    part.m_lstDocs.push_back(known ? ValueOf(m_mapDoc, idAt(0, originDoc), nullptr) : nullptr);
                }
                for (int v = 0; v < voices.GetSize(); ++v) {
                    const CScrStrucElem& voiceCell = voices[v];
                    if (voiceCell.m_nParent != partCell.m_nId)
                        continue;
                    // The voice is added before its source is known, so one without a source still
                    // keeps its place and number.
                    CScrStrucVoice& voice = part.m_lstVoices.emplace_back();
                    voice.m_nId = static_cast<int>(part.m_lstVoices.size()) - 1;
                    // A voice has one source: its first slot.
                    const int origin = voiceCell.m_lstLinks.empty() ? -1 : OriginOf(3, voiceCell.m_lstLinks.front());
                    // Climbs the copy one column at a time, from voice to staff to part to
                    // document; a failure at one step carries through to the end as -1.
                    const int originStaff = OriginParent(3, origin);
                    const int originPart = OriginParent(2, originStaff);
                    const int originDoc = OriginParent(1, originPart);
                    // The voice stays in the list with its source fields as constructed.
                    if (origin < 0 || originStaff < 0 || originPart < 0 || originDoc < 0)
                        continue;
                    voice.m_nVoice = ValueOf(m_mapVoice, idAt(3, origin), -1);
                    voice.m_nStaffPos = ValueOf(m_mapStaff, idAt(2, originStaff), -1);
                    voice.m_nPartIdx = ValueOf(m_mapPart, idAt(1, originPart), -1);
                    voice.m_pDoc = ValueOf(m_mapDoc, idAt(0, originDoc), nullptr);
                }
            }
        }
    }
    return 1;
}

} // namespace nv
