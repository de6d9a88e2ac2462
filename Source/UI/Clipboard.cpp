/*
 * Copies the selected part of a score into a scratch score and pastes from there. Copying writes
 * the part into a saver, reads it back as new objects, links them and trims what should not be
 * copied. A paste first merges the scratch score's text styles, and for a paste into a system
 * manager its voices too, into the target, then pastes the objects, and at the end drops the
 * merged entries that were not used. m_Map is cleared for each paste, and m_Data holds the options
 * that stay from one to the next.
 */
#include "Source/UI/Clipboard.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/DialogPaste.h"
#include "Source/UI/Notavia4Doc.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace nv {

namespace {

// Positions in a measure lie below this width, so one number can name a place some bars away: 2 *
// 32768 + 100 is position 100 two bars further on. FindContentStart also uses it to mean that
// nothing was found.
constexpr int kClipMeasureWidth = 32768;

// The objects of the list that are of the kind, in list order: the trimming steps remove objects while they go,
// so they walk a copy taken before.
std::vector<CScoreObject*> ClipObjectsOfTag(const CScoreObjectList& list, unsigned tag) {
    // Tag 0 takes the objects of every kind. Null entries are left out, so callers need not test
    // for them.
    std::vector<CScoreObject*> found;
    for (CScoreObject* object : list)
        if (object && (tag == 0 || object->GetTag() == tag))
            found.push_back(object);
    return found;
}

// The symbol that tells where a measure's content starts: not a clef, not an end or piece of a spanning symbol,
// not a meta event.
bool IsClipContentSymbol(const CMeasureChunk* chunk) {
    return chunk->GetTag() != CClefChunk::kTag && chunk->GetTag() != kMetaEvTag && !chunk->IsLongChunkEnd() &&
           !chunk->IsLongChunk();
}

// The score of a manager's part; null when there is none.
CScore* ClipTargetScore(CSystemManager* manager) {
    CPart* part = manager ? manager->GetPart() : nullptr;
    return part ? part->GetScore() : nullptr;
}

// The data's text-style maps point at a paste's own maps while it runs, and at nothing after it.
class CClipStyleMapsScope {
public:
    explicit CClipStyleMapsScope(ClipboardData& data) : m_rData(data) {
        m_rData.m_pTextStyleMap = &m_Styles;
        m_rData.m_pUsedTextStyles = &m_Used;
    }
    // Clearing in the destructor covers each way out of a paste, early returns included, so the
    // data never keeps pointers to maps that are gone.
    ~CClipStyleMapsScope() {
        m_rData.m_pTextStyleMap = nullptr;
        m_rData.m_pUsedTextStyles = nullptr;
    }
    // A copy would hold maps of its own while the data still pointed at the first one's.
    CClipStyleMapsScope(const CClipStyleMapsScope&) = delete;
    CClipStyleMapsScope& operator=(const CClipStyleMapsScope&) = delete;

    std::multimap<int, int>& Styles() { return m_Styles; }
    std::multimap<int, int>& Used() { return m_Used; }

private:
    ClipboardData& m_rData;
    std::multimap<int, int> m_Styles;
    std::multimap<int, int> m_Used;
};

} // namespace

CClipboard::CClipboard() = default;

CClipboard::~CClipboard() {
    Kill();
}

// The parts go first, then the score and the document. A second call finds null pointers and does
// nothing.
void CClipboard::Kill() {
    // The part lives in the scratch score's part list, which deletes it.
    if (m_pScore) {
        while (m_pScore->GetNumOfParts() > 0)
            m_pScore->DeletePart(0);
    } else {
        delete m_pPart;
    }
    m_pPart = nullptr;
    // Without a document the score is deleted here. With one, just the pointer to the score is
    // dropped when the document goes.
    if (!m_pDocument) {
        delete m_pScore;
        m_pScore = nullptr;
    }
    if (m_pDocument) {
        delete m_pDocument;
        m_pDocument = nullptr;
        m_pScore = nullptr;
    }
}

bool CClipboard::SelectedToCopy(CPart* part) {
    return part && part->SelectedToCopy();
}

int CClipboard::SelectedToCopy(CScore* score) {
    return score ? score->SelectedPartsToCopy() : 0;
}

// The scratch score and document are reused from one copy to the next, so the part of an earlier
// copy may still be in them.
void CClipboard::EnsureScratch() {
    if (!m_pScore)
        m_pScore = new CScore();
    if (!m_pDocument) {
        m_pDocument = new CNotavia4Doc();
        m_pDocument->SetScore(m_pScore);
    }
}

// The way through saver and loader is what makes the copy: the loaded objects are new ones and
// share nothing with the source part. A failure ends in Kill, which leaves m_pPart null; Copy and
// CopyOneStaff test that before they trim.
void CClipboard::CopyEverythingSelected(CPart* part, CScoreObjectList& list) {
    if (!part)
        return;
    CENFSaver saver{CString()};
    if (!part->Save(saver, true)) {
        Kill();
        return;
    }
    CENFLoader loader(&saver, nullptr);
    // Our own bytes, but read through the reader of files: a copy that does not read back is no copy.
    if (!list.Load(loader)) {
        // The loaded objects are not in the scratch score yet, so Kill would not reach them.
        list.DeleteAll();
        Kill();
        return;
    }
    list.HierarchySort();
    EnsureScratch();

    CPart* copied = nullptr;
    for (CScoreObject* object : list) {
        if (object->GetTag() != CPart::kTag)
            continue;
        if (copied) {
            // One part is written; a second would have no home.
            continue;
        }
        copied = static_cast<CPart*>(object);
    }
    if (!copied) {
        list.DeleteAll();
        Kill();
        return;
    }
    // The earlier part goes only now that a new one has been found, and before the new one is
    // added, so the scratch score holds a single part.
    while (m_pScore->GetNumOfParts() > 0)
        m_pScore->DeletePart(0);
    m_pPart = copied;
    m_pPart->AssignScoreCreateManager(m_pScore);
    m_pScore->AddPart(m_pPart);
    if (CScore* source = part->GetScore())
        m_pScore->CopyDataFromScore(source);

    // The map is filled from the whole list before the first object connects, so an object may
    // refer to one that comes later in the list.
    std::map<unsigned, CScoreObject*> ids;
    list.CreateMap(ids);
    for (CScoreObject* object : list)
        object->ConnectSelf(ids);
    // Works on connected objects and so has to follow the loop above; OnFinishLoading comes after
    // both.
    if (CSystemManager* manager = m_pPart->GetSystemManager()) {
        manager->RenumberBarlines();
        manager->SetupClefsAndSignatures();
    }
    for (CScoreObject* object : list)
        object->OnFinishLoading();
}

// The loaded objects came with the ids stored for them; here they get new ones from the scratch
// score's generator. Without a scratch score they stay as they are.
void CClipboard::RenewIds(CScoreObjectList& list) {
    CScoreIdGenerator* generator = m_pScore ? m_pScore->GetIDGen() : nullptr;
    if (!generator)
        return;
    CIDRecalculator renumber(generator);
    renumber(list);
}

// Each trimming step takes what it removed out of the list before the next one starts, so no step
// meets an object that is already gone. The ids are renewed last, for what is left.
void CClipboard::Copy(CPart* part, bool removeEmptySystems, bool removeEmptyStaves) {
    CScoreObjectList list;
    CopyEverythingSelected(part, list);
    if (!m_pPart)
        return;
    TrimLongSymbolsOnStaves(list);
    if (removeEmptySystems)
        RemoveEmptySystems(list, true);
    if (removeEmptyStaves)
        RemoveEmptyStaves(list);
    RemoveInvalidChunks(list);
    // Trimming can leave no row or no bar at all. The clipboard is then emptied, so that no part
    // without content stays behind.
    CSystemManager* manager = m_pPart->GetSystemManager();
    if (manager && manager->GetNumOfStaffs() > 0 && manager->GetNumOfSystems() > 0)
        RenewIds(list);
    else
        Kill();
}

void CClipboard::CopyOneStaff(CPart* part, bool removeEmptySystems, int position) {
    CScoreObjectList list;
    CopyEverythingSelected(part, list);
    if (!m_pPart)
        return;
    if (removeEmptySystems)
        RemoveEmptySystems(list, true);
    // position names the row as it stands in the copied part, before any row is removed.
    RemoveAllStavesButOne(list, position);
    RemoveInvalidChunks(list);
    RenewIds(list);
}

// With nothing selected the earlier content of the clipboard is thrown away too.
bool CClipboard::CopySelected(CPart* part) {
    if (!SelectedToCopy(part)) {
        Kill();
        return false;
    }
    // Every bar of the part is written with the selection; the empty ones before and after the selected bars are
    // not part of what the user copied. Rows stay, so that a paste into measures meets the rows in order.
    Copy(part, true, false);
    DropLeadingEmptyBars();
    return !IsEmpty();
}

void CClipboard::DropLeadingEmptyBars() {
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!manager || !m_pDocument)
        return;
    // The part's first bar starts its time signature, so the trimming keeps it and every empty bar after it;
    // the signature moves on to the first bar the user copied.
    CScoreOperator trimmer(m_pDocument, nullptr, &m_pDocument->GetIDGenerator());
    trimmer.BeginOperation(0);
    // Each turn looks at the bar that is first by then. With bars empty, empty, filled, empty, two
    // are removed and the last one stays. A single remaining bar is kept even when it is empty.
    while (manager->GetNumOfSystems() > 1) {
        CSystem* first = manager->GetSystemRef(0);
        // A bar is empty when all its rows are; one filled measure keeps it. A missing first bar
        // counts as not empty, which ends the loop.
        bool empty = first != nullptr;
        for (int row = 0; empty && row < first->GetNumOfMeasures(); ++row)
            if (const CMeasure* m = first->GetMeasureRef(static_cast<unsigned>(row)); m && !m->IsEmpty())
                empty = false;
        if (!empty)
            break;
        first->Remove(&trimmer);
    }
    trimmer.FinishOperation();
}

// removed must name every object of the list that a step deleted: one left out would stay behind
// as a dangling pointer for the next step. The set keeps this to one pass over the list.
void CClipboard::TakeOut(CScoreObjectList& list, const CScoreObjectList& removed) {
    if (removed.empty())
        return;
    // Only the addresses are compared: the removed objects are gone.
    const std::unordered_set<const CScoreObject*> gone(removed.begin(), removed.end());
    list.remove_if([&](const CScoreObject* object) { return gone.count(object) != 0; });
}

void CClipboard::TrimLongSymbolsOnStaves(CScoreObjectList& list) {
    if (!m_pScore)
        return;
    CScoreOperator trimmer(m_pDocument, nullptr, m_pScore->GetIDGen());
    trimmer.BeginOperation(0);
    CScoreObjectList removed;
    for (CScoreObject* staff : ClipObjectsOfTag(list, CStaff::kTag))
        static_cast<CStaff*>(staff)->TrimLongSymbols(&trimmer, &removed);
    trimmer.FinishOperation();
    TakeOut(list, removed);
}

void CClipboard::RemoveEmptySystems(CScoreObjectList& list, bool atEnds) {
    CScoreIdGenerator* generator = m_pScore ? m_pScore->GetIDGen() : nullptr;
    CScoreObjectList removed;
    std::unordered_set<const CScoreObject*> gone;
    // The walk goes over a copy of the list, which still holds the address of a bar that an
    // earlier removal took along. gone tells such addresses apart before they are used.
    for (CScoreObject* object : ClipObjectsOfTag(list, CSystem::kTag)) {
        if (gone.count(object))
            continue;
        auto* system = static_cast<CSystem*>(object);
        // Has to come before the next call, after which the bar may no longer exist. It runs for
        // each bar reached, whether or not that bar turns out to be empty.
        system->UpdateNextMeasuresClefsBeforeRemoval(generator);
        CScoreObjectList now;
        system->RemoveSelfIfEmpty(&now, atEnds);
        for (CScoreObject* dropped : now) {
            gone.insert(dropped);
            removed.push_back(dropped);
        }
    }
    TakeOut(list, removed);
}

void CClipboard::RemoveEmptyStaves(CScoreObjectList& list) {
    CScoreObjectList removed;
    for (CScoreObject* staff : ClipObjectsOfTag(list, CStaff::kTag))
        static_cast<CStaff*>(staff)->RemoveSelfIfEmpty(&removed);
    TakeOut(list, removed);
}

void CClipboard::RemoveInvalidChunks(CScoreObjectList& list) {
    CScoreObjectList removed;
    std::unordered_set<const CScoreObject*> gone;
    for (CScoreObject* object : ClipObjectsOfTag(list, 0)) {
        // An object that an earlier removal took with it is asked nothing.
        if (gone.count(object))
            continue;
        CScoreObjectList now;
        // now receives what went along with the object; that the object itself is gone is told by
        // the result alone, so it is added by hand.
        const bool removedItself = object->RemoveSelfIfInvalid(&now);
        if (removedItself)
            now.push_back(object);
        for (CScoreObject* dropped : now) {
            // insert reports false for an address already known, so removed names each object once
            // even if two removals report it.
            if (gone.insert(dropped).second)
                removed.push_back(dropped);
        }
    }
    TakeOut(list, removed);
}

// Counts on the staves coming in row order. With rows 0 to 3 and position 2, row 0 goes and wanted
// becomes 1; row 1, now at 0, goes and wanted becomes 0; row 2, now at 0, is kept; row 3, now at
// 1, goes.
void CClipboard::RemoveAllStavesButOne(CScoreObjectList& list, int position) {
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!manager)
        return;
    CScoreObjectList removed;
    int wanted = position;
    for (CScoreObject* object : ClipObjectsOfTag(list, CStaff::kTag)) {
        auto* staff = static_cast<CStaff*>(object);
        if (manager->FindStaffPosition(staff) == wanted)
            continue;
        staff->RemoveSelf(&removed);
        // The rows after a removed one move up by one.
        --wanted;
    }
    TakeOut(list, removed);
}

void CClipboard::ConvertMultiRestsToMeasures() {
    if (!m_pPart || !m_pDocument)
        return;
    // The operator belongs to the scratch document, so the change is made to the clipboard's copy
    // and not to a document of the user.
    CScoreOperator converter(m_pDocument, nullptr, &m_pDocument->GetIDGenerator());
    converter.BeginOperation(0);
    m_pPart->ConvertMultiRestsToMeasures(&converter);
    converter.FinishOperation();
}

// ---- Pasting

void CClipboard::Paste(CSystemManager* manager, unsigned long position, CScoreOperator* op, bool replace) {
    if (!m_pPart || !manager || !op)
        return;
    m_Map.clear();
    m_Data.m_bIncludeHidden = false;
    m_Data.m_bWholeBars = true;
    // A forced replace holds for this paste only: the options the user chose stay for the next one.
    const ClipboardData chosen = m_Data;
    if (replace) {
        m_Data.m_bInsert = false;
        m_Data.m_bReplace = true;
    }
    IPropertiesOwner* settings = CGProperties::getInstance();
    // Without settings the paste goes ahead with no dialog. An answer other than 1 ends it before
    // ProcessPaste has opened an operation, so the target is unchanged and only the two forced
    // options need putting back.
    if (m_bShowDialog && settings && settings->GetPropertyValue_bool(kSettingPasteDialog)) {
        CDialogPaste dialog(nullptr);
        dialog.m_pClipboard = this;
        if (dialog.DoModal() != 1) {
            if (replace) {
                m_Data.m_bInsert = chosen.m_bInsert;
                m_Data.m_bReplace = chosen.m_bReplace;
            }
            return;
        }
    }
    ProcessPaste(manager, position, op, m_Data);
    // Only the two forced options return to their old values; other changes made to m_Data in the
    // meantime stay.
    if (replace) {
        m_Data.m_bInsert = chosen.m_bInsert;
        m_Data.m_bReplace = chosen.m_bReplace;
    }
}

// before and after enclose the voices the merge appended: a target of 5 voices that gains 2 gives
// 5 and 7, so places 5 and 6 are new. Without a target or an operator the two are equal and the
// range is empty.
int CClipboard::PasteVoicesPreprocessing(CSystemManager* manager, CScoreOperator* op, int* voiceMap, int& before,
                                         int& after) {
    CScore* target = ClipTargetScore(manager);
    before = after = target ? target->GetVoices().GetCount() : 0;
    if (!target || !op)
        return after;
    if (m_pScore && voiceMap)
        m_pScore->MergeSelfVoicesInto(target, op, voiceMap);
    after = target->GetVoices().GetCount();
    return after;
}

// Gives the same kind of range for text styles. Both maps are emptied even when there is no
// target, so numbers from an earlier run cannot be applied.
int CClipboard::PasteTextStylesPreprocessing(CSystemManager* manager, CScoreOperator* op, std::multimap<int, int>& map,
                                             std::multimap<int, int>& used, int& before, int& after) {
    map.clear();
    used.clear();
    CScore* target = ClipTargetScore(manager);
    before = after = target ? target->GetTextStyles().GetSize() : 0;
    if (!target || !op)
        return after;
    if (m_pScore)
        m_pScore->MergeSelfTextStylesInto(target, op, map);
    after = target->GetTextStyles().GetSize();
    return after;
}

// The order matters: the voice and style maps must be filled before the objects are pasted, and
// which merged entries are needed is known only afterwards. All of it runs inside one operation.
void CClipboard::ProcessPaste(CSystemManager* manager, unsigned long position, CScoreOperator* op,
                              ClipboardData& data) {
    if (!m_pPart || !manager || !op)
        return;
    op->BeginOperation(kPasteName);
    int voicesBefore = 0;
    int voicesAfter = 0;
    PasteVoicesPreprocessing(manager, op, data.m_VoiceMap, voicesBefore, voicesAfter);
    CClipStyleMapsScope maps(data);
    int stylesBefore = 0;
    int stylesAfter = 0;
    PasteTextStylesPreprocessing(manager, op, maps.Styles(), maps.Used(), stylesBefore, stylesAfter);
    m_Map.clear();
    m_pPart->PasteCopyOfSelfToSystemManager(manager, position, op, &m_Map, &data);
    PasteVoicesPostprocessing(manager, op, data.m_VoiceUse, voicesBefore, voicesAfter);
    PasteTextStylesPostprocessing(manager, op, &maps.Used(), stylesBefore, stylesAfter);
    op->FinishOperation();
}

void CClipboard::Paste(CMeasure* measure, int position, CScoreOperator* op, bool replace) {
    if (!m_pPart || !measure || !op)
        return;
    m_Map.clear();
    m_Data.m_bIncludeHidden = false;
    m_Data.m_bWholeBars = false;
    m_Data.m_bReplace = replace;
    ProcessPaste(measure, position, op, m_Data);
}

// Goes bar by bar and, within a bar, down the rows, and stops at the first bar with content. Two
// empty bars followed by one with symbols at 960 in the first row and 480 in the second give
// position 480 and 2 empty bars. If nothing counts, the position stays 32768 and emptyBars is the
// number of bars.
void CClipboard::FindContentStart(int& firstPosition, int& emptyBars) const {
    firstPosition = kClipMeasureWidth;
    emptyBars = 0;
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    for (CMeasure* bar = manager ? manager->GetFirstMeasure(true) : nullptr; bar; bar = bar->GetNextMeasure()) {
        int earliest = kClipMeasureWidth;
        for (CMeasure* m = bar; m; m = m->GetDownMeasure(true)) {
            for (const CMeasureChunk* chunk : m->GetChunks()) {
                // The symbols stand in time order: the first that counts is the measure's earliest.
                if (!chunk || !IsClipContentSymbol(chunk))
                    continue;
                earliest = std::min(earliest, chunk->GetLogicalPos());
                break;
            }
        }
        if (earliest < kClipMeasureWidth) {
            firstPosition = earliest;
            return;
        }
        ++emptyBars;
    }
}

// Lines the clipboard's first content up with position in measure, then pastes row by row. Text
// styles are merged on this way, voices are not.
void CClipboard::ProcessPaste(CMeasure* measure, int position, CScoreOperator* op, ClipboardData& data) {
    if (!m_pPart || !measure || !op)
        return;
    op->BeginOperation(kPasteName);
    CClipStyleMapsScope maps(data);
    CSystemManager* manager = measure->GetSystemManager();
    int stylesBefore = 0;
    int stylesAfter = 0;
    PasteTextStylesPreprocessing(manager, op, maps.Styles(), maps.Used(), stylesBefore, stylesAfter);
    m_Map.clear();

    int first = kClipMeasureWidth;
    int emptyBars = 0;
    FindContentStart(first, emptyBars);
    // Measures are pasted counting from the clipboard's first bar, so the target moves back by the
    // empty ones and the first bar with content meets measure. If the score has too few bars
    // before it, target becomes null and the row loop does not run.
    CMeasure* target = measure;
    for (int i = 0; i < emptyBars && target; ++i)
        target = target->GetPrevMeasure();
    // The shift for every symbol: position 960 with content from 480 gives 480, and position 100
    // gives -380. The unsigned subtraction wraps where a signed one could overflow.
    const int offset = static_cast<int>(static_cast<unsigned>(position) - static_cast<unsigned>(first));

    CSystemManager* clip = m_pPart->GetSystemManager();
    CStaff* row = clip ? clip->GetFirstStaff(true) : nullptr;
    // The clipboard's rows and the target's go down together, and the loop ends with whichever
    // runs out first.
    for (CMeasure* into = target; row && into; row = row->GetNextStaff(), into = into->GetDownMeasure(true)) {
        const int count = row->GetNumOfMeasures();
        // Clearing has to come before the row's measures are pasted, or it would remove what was
        // just put there.
        if (data.m_bReplace) {
            int firstFilled = -1;
            for (int i = 0; i < count && firstFilled < 0; ++i)
                if (CMeasure* m = row->GetMeasureRef(i); m && m->GetFirstChunk())
                    firstFilled = i;
            if (firstFilled >= 0) {
                // The range is counted from the target measure, which takes the row's first measure: a row whose
                // content starts some bars in is cleared from there, not from the target measure.
                int startInBar = 0;
                // A leading clef does not set the start. When the measure holds nothing but clefs,
                // the start stays at 0.
                for (const CMeasureChunk* chunk : row->GetMeasureRef(firstFilled)->GetChunks())
                    if (chunk && chunk->GetTag() != CClefChunk::kTag) {
                        startInBar = chunk->GetLogicalPos();
                        break;
                    }
                const CMeasure* last = row->GetMeasureRef(count - 1);
                const int lastPosition =
                    last && !last->GetChunks().empty() ? last->GetChunks().back()->GetLogicalPos() : 0;
                // With offset 480, four measures, content from measure 2 at 480 and a last symbol
                // at 1440 in measure 3, start is 480 + 65536 + 480 = 66496 and end is 480 + 98304
                // + 1440 = 100224.
                long long start = static_cast<long long>(offset) + kClipMeasureWidth * firstFilled + startInBar;
                long long end = static_cast<long long>(offset) + kClipMeasureWidth * (count - 1LL) + lastPosition;
                // A negative end means that the range lies wholly before the target measure.
                if (end >= 0) {
                    // Each step to the next bar takes one width off both ends, so they stay
                    // relative to the bar in hand. 66496 and 100224 become 960 and 34688 two bars
                    // on, where clearing starts at 960, and -31808 and 1920 in the bar after that,
                    // which is the last. The limits keep both casts within int.
                    for (CMeasure* cleared = into; cleared;) {
                        cleared->RemoveAllFromRange(op, 0, static_cast<int>(std::max<long long>(start, INT_MIN)),
                                                    static_cast<int>(std::min<long long>(end, INT_MAX)), false, false);
                        if (end <= kClipMeasureWidth - 1)
                            break;
                        start -= kClipMeasureWidth;
                        end -= kClipMeasureWidth;
                        cleared = cleared->GetNextMeasure();
                    }
                }
            }
        }
        // Every measure of the row is pasted against the same target measure; the bar it belongs
        // to is expressed by the shift alone, one width for each measure.
        for (int i = 0; i < count; ++i)
            if (CMeasure* m = row->GetMeasureRef(i))
                m->PasteCopyOfSelf(into, op, &m_Map, &data, offset + kClipMeasureWidth * i);
        // The staff's own copy step follows its measures and is given the same m_Map.
        CStaff* targetRow = into->GetStaff();
        if (targetRow)
            row->PasteCopyOfSelfToStaff(targetRow, op, &m_Map, nullptr, nullptr, targetRow->FindMeasure(into), offset,
                                        true);
    }
    PasteTextStylesPostprocessing(manager, op, &maps.Used(), stylesBefore, stylesAfter);
    op->FinishOperation();
}

// Pastes the first row of the clipboard only. It neither begins nor finishes an operation, so the
// caller must have one open on op. The options are the caller's data, not m_Data.
void CClipboard::Paste(CStaff* staff, CScoreOperator* op, ClipboardData* data, int index) {
    if (!staff || !op || !data)
        return;
    CSystemManager* manager = staff->GetSystemManager();
    CClipStyleMapsScope maps(*data);
    int stylesBefore = 0;
    int stylesAfter = 0;
    PasteTextStylesPreprocessing(manager, op, maps.Styles(), maps.Used(), stylesBefore, stylesAfter);
    if (!m_pPart)
        return;
    m_Map.clear();
    CSystemManager* clip = m_pPart->GetSystemManager();
    if (CStaff* first = clip ? clip->GetFirstStaff(true) : nullptr)
        first->PasteCopyOfSelfToStaff(staff, op, &m_Map, data, nullptr, index, 0, false);
    PasteTextStylesPostprocessing(manager, op, &maps.Used(), stylesBefore, stylesAfter);
}

// Rebuilds the target's table without the merged voices that were not used. With before 5, after 8
// and only voice 6 used, voices 0 to 4 stay, voice 6 moves to place 5, and renumber sends 6 to 5
// and leaves the rest as they are.
void CClipboard::PasteVoicesPostprocessing(CSystemManager* manager, CScoreOperator* op, const int* usedVoices,
                                           int before, int after) {
    CScore* target = ClipTargetScore(manager);
    if (!target || !op)
        return;
    const CVoices& voices = target->GetVoices();
    // The counts come from the target's own table, whatever the caller says: no index runs past it.
    before = std::clamp(before, 0, voices.GetCount());
    after = std::clamp(after, before, voices.GetCount());
    // The target's own voices keep their places as they are, alike ones included (an appending add would fold
    // two alike voices into one and leave rows naming a place past the table); the sets stay too.
    CVoices kept = voices;
    kept.RemoveAllVoices();
    std::vector<int> renumber(static_cast<size_t>(after));
    // Starts with every voice mapped to itself, so only those that move need an entry of their
    // own.
    for (int i = 0; i < after; ++i)
        renumber[static_cast<size_t>(i)] = i;
    const auto append = [&](int i) {
        const int place = kept.AddVoice();
        if (place < 0)
            return -1;
        // The whole record is copied over the default voice, its old index included, so the index
        // is set again afterwards.
        kept.GetVoice(place) = voices.GetVoice(i);
        kept.GetVoice(place).index = static_cast<int16_t>(place);
        return place;
    };
    for (int i = 0; i < before; ++i)
        append(i);
    for (int i = before; i < after; ++i) {
        // Without a list of used voices, or beyond its length, a merged voice counts as unused and
        // is dropped.
        if (!usedVoices || i >= ClipboardData::kVoiceCount || usedVoices[i] == 0)
            continue;
        const int place = append(i);
        if (place >= 0)
            renumber[static_cast<size_t>(i)] = place;
    }
    // Renumbering the rows and exchanging the table belong together: with just one of them, rows
    // would name wrong voices. Both go through op.
    manager->RenumberStaffTemplateIndexes(op, renumber.data(), renumber.size());
    op->ExecuteAtom(new COpScoreVoicesChange(target, kept));
}

// Closes the gaps in the same way. With before 4, after 7 and styles 5 and 6 used, 5 moves to 4, 6
// moves to 5 and the table ends with 6 styles. Of usedStyles only the keys count.
void CClipboard::PasteTextStylesPostprocessing(CSystemManager* manager, CScoreOperator* op,
                                               const std::multimap<int, int>* usedStyles, int before, int after) {
    CScore* target = ClipTargetScore(manager);
    if (!target || !op)
        return;
    const CETextStyleMgr& styles = target->GetTextStyles();
    before = std::clamp(before, 0, styles.GetSize());
    after = std::clamp(after, before, styles.GetSize());
    // As with the voices, the target's styles stay in their places as they are.
    CETextStyleMgr kept = styles;
    kept.SetSize(before);
    std::multimap<int, int> renumber;
    int next = before;
    for (int i = before; i < after; ++i) {
        if (!usedStyles || usedStyles->find(i) == usedStyles->end())
            continue;
        // The table grows by one style at a time, so its size is always the number kept so far.
        kept.SetSize(next + 1);
        kept.ElementAt(next) = styles.GetAt(i);
        // Texts of the target keep their styles' numbers: only merged styles that move are renumbered.
        if (i != next)
            renumber.emplace(i, next);
        ++next;
    }
    // Nothing moved when the used styles follow the target's own without a gap. The table is still
    // exchanged below, since unused styles at its end have to go.
    if (!renumber.empty())
        manager->RenumberTextStylesInChunks(op, &renumber);
    op->ExecuteAtom(new COpScoreTextStylesChange(target, kept));
}

} // namespace nv
