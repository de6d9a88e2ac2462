#include "Source/UI/ScoreStructure4.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Clipboard.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"

#include <algorithm>
#include <climits>

namespace nv {

namespace {

// Favourite width and barline of a bar a segment without music is made of.
constexpr int kEmptySegmentBarWidth = 10;
// The position that appends a staff.
constexpr size_t kAppendStaff = INT_MAX;

// The source part and its non-ossia staff of one slot, either null when the source lacks them.
struct CSlotSource {
    CNotavia4Doc* doc = nullptr;
    CPart* part = nullptr;
    CStaff* staff = nullptr;
};

CSlotSource SourceOfSlot(const CScrStrucPart& p, size_t slot) {
    CSlotSource source;
    source.doc = slot < p.m_lstDocs.size() ? p.m_lstDocs[slot] : nullptr;
    CScore* score = source.doc ? source.doc->GetScore() : nullptr;
    if (!score)
        return source;
    const int partIdx = p.m_lstPartIdx[slot];
    if (partIdx >= 0 && partIdx < static_cast<int>(score->GetParts().size()))
        source.part = score->GetPart(partIdx);
    if (CSystemManager* manager = source.part ? source.part->GetSystemManager() : nullptr)
        source.staff = p.m_lstStaffPos[slot] >= 0 ? manager->GetNoOssiaStaffRef(p.m_lstStaffPos[slot]) : nullptr;
    return source;
}

int SystemCount(CPart* part) {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    return manager ? manager->GetNumOfSystems() : 0;
}

// The new template index for a source's: where the merge of the voice tables put it; a source index outside the
// map, or one the full table could not take, keeps the first template.
int MappedTemplate(const int* map, int sourceIndex) {
    if (!map || sourceIndex < 0 || sourceIndex >= CScoreStructure4::kTemplateMapSize)
        return 0;
    return std::max(map[sourceIndex], 0);
}

// Copies the source row (of the source part, with the given voices) into the clipboard, laid out with the target
// part's pages while it is copied; the source document gets its own layout back.
void CopySourceRow(CClipboard& clipboard, CNotavia4Doc* sourceDoc, CPart* sourcePart, CStaff* sourceRow,
                   const std::vector<int>& voices, const CPageInfoManager& pages, CProgressInterface* progress,
                   bool laidOut) {
    CScoreOperator* sourceOp = sourceDoc->GetScoreOperator();
    CScore* sourceScore = sourceDoc->GetScore();
    if (!laidOut && sourceOp) {
        sourceOp->BeginOperation(0);
        sourcePart->SetPageTemplates(sourceOp, pages, true, progress);
    }
    if (progress)
        progress->Step(1);
    if (!laidOut)
        sourceScore->RearrangePages(nullptr);
    sourcePart->ToCopy(false);
    sourceRow->ToCopyVoices(voices.data(), static_cast<int>(voices.size()), false);
    if (progress)
        progress->Step(1);
    clipboard.CopyOneStaff(sourcePart, false, sourcePart->GetSystemManager()->FindStaffPosition(sourceRow));
    clipboard.ConvertMultiRestsToMeasures();
    if (progress)
        progress->Step(1);
    if (!laidOut && sourceOp) {
        sourceOp->CancelOperation();
        sourceScore->RearrangePages(nullptr);
        sourceScore->RearrangePages(nullptr);
    }
    if (progress)
        progress->Step(1);
}

} // namespace

CScoreStructure4* CScoreStructure4::m_pThis = nullptr;

CScoreStructure4::CScoreStructure4() {
    m_pThis = this;
}

CScoreStructure4::~CScoreStructure4() {
    if (m_pThis == this)
        m_pThis = nullptr;
}

CScore* CScoreStructure4::GetScore() {
    return m_pTarget ? m_pTarget->GetScore() : nullptr;
}

int CScoreStructure4::CreateAllDocs(std::vector<CScrStrucDoc>& list) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    for (const CScrStrucDoc& entry : list) {
        m_doc = entry;
        if (!app)
            continue;
        app->m_nFlags |= kFlagNewFromStructure;
        app->OnFileNew();
        // A new document that could not be made leaves the request behind; the next File New must not take it.
        app->m_nFlags &= ~kFlagNewFromStructure;
    }
    return 1;
}

int __CScoreStructure4_CreateDocument(CProgressInterface* progress, void* builder) {
    return builder ? static_cast<CScoreStructure4*>(builder)->CreateDocumentProc(progress) : 0;
}

int CScoreStructure4::CreateDocument(CNotavia4Doc* doc) {
    if (!doc || !doc->GetScore())
        return 0;
    m_pTarget = doc;
    CProgressInterface progress(&__CScoreStructure4_CreateDocument, this, true);
    return progress.Run();
}

int CScoreStructure4::CreateDocumentProc(CProgressInterface* progress) {
    progress->BeginSubproces(static_cast<int>(m_doc.m_lstScoreParts.size()));
    for (CScrStrucScorePart& entry : m_doc.m_lstScoreParts) {
        CreateScorePart(m_pTarget, entry, progress);
        progress->Step(1);
    }
    progress->EndSubproces();
    return 1;
}

void CScoreStructure4::CreateMergedVoices(CVoices* voices, CScrStrucScorePart& sp, int* map, int slot) {
    CScore* source = sp.GetScore(slot);
    if (!voices || !map || !source)
        return;
    std::fill(map, map + kTemplateMapSize, -1);
    voices->AddNonExistVoices(&source->GetVoices(), map);
}

int CScoreStructure4::CreateScorePart(CNotavia4Doc* doc, CScrStrucScorePart& sp, CProgressInterface* progress) {
    CScore* score = doc->GetScore();
    auto* part = new CPart(doc->GetIDGenerator().GetNewID());
    part->CreatePartEmpty(score);
    score->AddPart(part);
    progress->BeginSubproces(static_cast<int>(sp.m_lstParts.size()));
    int templateMap[kTemplateMapSize];
    std::fill(templateMap, templateMap + kTemplateMapSize, -1);
    for (CScrStrucPart& p : sp.m_lstParts) {
        if (CScore* source = p.GetScore(0)) {
            std::fill(templateMap, templateMap + kTemplateMapSize, -1);
            score->GetVoices().AddNonExistVoices(&source->GetVoices(), templateMap);
        }
        CreatePart(part, doc, p, progress, templateMap);
        part->SetNameDirect(sp.m_strName);
        progress->Step(1);
    }
    CScoreOperator op(doc, nullptr, &doc->GetIDGenerator());
    op.BeginOperation(0);
    part->CorrectBracketing(&op);
    part->GetSystemManager()->SetupClefsKeysInFirstHiddenMeasures(&op);
    op.FinishOperation();
    progress->EndSubproces();
    return 1;
}

int CScoreStructure4::CreatePart(CPart* part, CNotavia4Doc* doc, CScrStrucPart& p, CProgressInterface* progress,
                                 int* templateMap) {
    CSystemManager* manager = part->GetSystemManager();
    CScoreIdGenerator& ids = doc->GetIDGenerator();
    CScoreOperator op(doc, nullptr, &ids);
    op.BeginOperation(0);
    const size_t slotCount = std::min(p.m_lstPartIdx.size(), p.m_lstStaffPos.size());

    // As many ossia rows as the most any source row has, above and below.
    int top = 0;
    int bottom = 0;
    for (size_t slot = 0; slot < slotCount; ++slot)
        if (const CSlotSource source = SourceOfSlot(p, slot); source.staff) {
            top = std::max(top, source.staff->GetTopOssiasCount());
            bottom = std::max(bottom, source.staff->GetBottomOssiasCount());
        }
    CStaff* main = nullptr;
    auto addRow = [&](STAFF_TYPE type) {
        CStaff* row = manager->InsertNewStaff(ids.GetNewID(), type, kAppendStaff);
        if (row) {
            row->CreateAllMeasures(&op, &ids);
            row->ShowAll(&op);
        }
        return row;
    };
    for (int k = 0; k < top; ++k)
        addRow(stOssiaTop);
    main = addRow(stNormal);
    for (int k = 0; k < bottom; ++k)
        addRow(stOssiaBottom);

    // The voices the structure kept; one without a source selects none.
    std::vector<int> voices;
    for (const CScrStrucVoice& voice : p.m_lstVoices)
        if (voice.m_nVoice >= 0 && voices.size() < CScrStrucTree::kMaxVoices)
            voices.push_back(voice.m_nVoice);

    int offset = 0;
    bool firstSegment = true;
    for (size_t slot = 0; slot < slotCount && main; ++slot) {
        const CSlotSource source = SourceOfSlot(p, slot);
        if (!source.staff) {
            // No music for this segment: hidden bars, as many as the source part has (one to start an empty part).
            const int end = !source.doc ? (offset == 0 ? 1 : offset) : offset + SystemCount(source.part);
            while (manager->GetNumOfSystems() < end)
                manager->InsertNewSystem(static_cast<size_t>(manager->GetNumOfSystems()), kEmptySegmentBarWidth,
                                         btSingle);
            for (int m = offset; m < end; ++m)
                if (CMeasure* measure = main->GetMeasureRef(m))
                    RecordOrApply<COpHideMeasure>(&op, measure, true);
            offset = end;
            continue;
        }
        CClipboard clipboard;
        ClipboardData options;
        // A full copy brings the clefs, keys and measure distances that a new score needs from its first bar on.
        options.m_bFullCopy = true;
        // Whole bars under their own clefs and keys: every note keeps its place on the staff, and nothing is
        // worked out again note by note (which would lay the whole row out again for each note).
        options.m_bWholeBars = true;
        options.m_bFirstSegment = firstSegment;
        progress->BeginSubproces(5);
        CopySourceRow(clipboard, source.doc, source.part, source.staff, voices, part->GetPageTemplates(), progress,
                      false);
        clipboard.Paste(main, &op, &options, offset);
        for (int k = 0; k < source.staff->GetTopOssiasCount(); ++k) {
            CClipboard ossia;
            CopySourceRow(ossia, source.doc, source.part, source.staff->GetTopOssia(k), voices,
                          part->GetPageTemplates(), nullptr, true);
            ossia.Paste(main->GetTopOssia(k), &op, &options, offset);
        }
        for (int k = 0; k < source.staff->GetBottomOssiasCount(); ++k) {
            CClipboard ossia;
            CopySourceRow(ossia, source.doc, source.part, source.staff->GetBottomOssia(k), voices,
                          part->GetPageTemplates(), nullptr, true);
            ossia.Paste(main->GetBottomOssia(k), &op, &options, offset);
        }
        if (firstSegment) {
            main->SetTemplateIndex(&op, MappedTemplate(templateMap, source.staff->GetTemplateIndex()));
            firstSegment = false;
        }
        offset += SystemCount(source.part);
        progress->Step(1);
        progress->EndSubproces();
    }
    op.FinishOperation();
    return 1;
}

} // namespace nv
