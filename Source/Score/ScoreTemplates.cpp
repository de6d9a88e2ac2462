// New scores and new parts from the template catalogue and the new-score setups.
#include "Source/IO/ENFLoader.h"
#include "Source/Mac/MacMFC/TextUtils.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/MinimalizeReformating.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace nv {

namespace {

// One point is 127 layout units.
constexpr int kUnitsPerPoint = 127;
// The first bar's left indent and every bar's staff-name position of a new part.
constexpr int kNewPartIndent = 6705;
constexpr int kNewPartNamePos = -4572;
// The catalogue's piano entry: a new part of two rows built from it gets the piano pan.
constexpr int kPianoTemplateIndex = 1;
// Key-signature kinds: flats and sharps.
constexpr unsigned char kKeyKindFlats = 32;
constexpr unsigned char kKeyKindSharps = 128;
// The drum template's instruction text stands left of the first measure's start, at this height.
constexpr int kDrumTextGap = 4000;
constexpr int kDrumTextPitchEx = 0x08803800;

const char* const kDrumInstructions =
    "To create a new drum accompaniment style:\n1) Build your new rhythmic pattern here (Pay attention to the time "
    "signature).\n2) Push \"Open Map\" to reassign drum sounds. Hit spacebar to test. Push \"Save Pattern\" when "
    "done.\n3) Give your new pattern a name in the \"Name\" field. Push \"Generate\" to save.\n\nYou will then be "
    "able to select it from the Automatic Drum Pattern Library.";

// The catalogue entry whose rows a custom staff setup of `rows` rows takes.
int TemplateForRowCount(const CNewScoreTemplates& catalogue, int rows) {
    // Counts other than 1 to 4, zero included, take the orchestra entry. The entry need not hold
    // the asked number of rows, since the caller puts the user's count back after loading the
    // entry's rows.
    switch (rows) {
    case 1:
        return catalogue.FindTemplateById("IDR_ST_SYSTEM_SOLO_PART");
    case 2:
        return catalogue.FindTemplateById("IDR_ST_SYSTEM_PIANO");
    case 3:
        return catalogue.FindTemplateById("IDR_ST_SYSTEM_VOCAL_PIANO");
    case 4:
        return catalogue.FindTemplateById("IDR_ST_SYSTEM_QUARTET");
    default:
        return catalogue.FindTemplateById("IDR_ST_SYSTEM_ORCHESTRA");
    }
}

// The drum template's first measure gets a text that tells how to make a drum pattern from it.
void InsertDrumInstructions(CScore& score, IScoreDocument& doc) {
    // Each link of this chain can be missing, and the score is then left as it is, before an id
    // has been taken for the text.
    CPart* part = score.GetPart(0);
    CSystemManager* bars = part ? part->GetSystemManager() : nullptr;
    CMeasure* measure = bars ? bars->GetFirstMeasure(false) : nullptr;
    if (!measure)
        return;
    auto* text = new CTextChunk(doc.GetIDGenerator().GetNewID());
    measure->InsertChunk(text);
    const int inside = measure->GetCurrentInsideWidth();
    // The inside width is the divisor below. When it is zero the text keeps the position it was
    // created with.
    if (inside != 0) {
        // Turns a distance left of the bar's inside into a logical position, a share of the inside
        // width where kFullWidth stands for the whole of it. With a begin zone of 2000 and an
        // inside width of 12000, (-2000 - 4000) * kFullWidth / 12000 gives minus half of
        // kFullWidth. The product is formed in 64 bits so that it can't overflow an int.
        const std::int64_t pos =
            (static_cast<std::int64_t>(-measure->GetCurrentBeginZoneWidth()) - kDrumTextGap) * kFullWidth / inside;
        text->SetLogicalPos(static_cast<int>(pos));
    }
    text->SetBasePitchExDirect(kDrumTextPitchEx);
    CTextData data;
    // Emptied first, so that the text holds the instruction lines and nothing a fresh CTextData
    // may start with.
    data.GetLines().clear();
    for (const std::string& line : SplitString(kDrumInstructions, '\n'))
        data.AddLine(CString(line));
    text->SetDataDirect(data);
}

void LayOutAllParts(CScore& score) {
    // No part is named here, whereas CreatePartFromTemplate passes the one part it has just
    // filled.
    score.RearrangePages(nullptr);
}

} // namespace

// Has two paths. A catalogue entry is read from its template file and then given the chosen page
// templates; a custom setup starts from the empty score and builds a single part through
// InsertPart. Both end with the tempo, the numbering and a layout. The setups and page templates
// are copies, so the changes made to them here don't reach the caller. The score is emptied before
// anything is checked, so a false return does not leave the old contents in place.
bool CScore::CreateScoreFromTemplate(IScoreDocument* doc, CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup,
                                     CPageInfoManager templates, CNewScoreTemplates& catalogue) {
    CreateScoreEmpty(doc);
    if (!doc)
        return false;
    const int chosen = setup.m_nTemplateIndex;
    // Decided before m_nTemplateIndex is overwritten with a real catalogue entry. From then on
    // this flag alone tells the two paths apart, so later steps must test it and not the index.
    const bool custom = chosen >= CNewScoreTemplates::kCustomIndex;
    if (custom)
        setup.m_nTemplateIndex = TemplateForRowCount(catalogue, staffSetup.m_nStaffCount);
    // Covers both an index the caller got wrong and a row-count template the catalogue does not
    // have.
    const CNewScoreTemplates::Entry* entry = catalogue.GetEntry(setup.m_nTemplateIndex);
    if (!entry)
        return false;

    if (!custom) {
        CENFLoader loader(CString(":/templates/" + entry->fileName), doc->GetScoreDocument());
        if (!loader.LoadFromDisk())
            return false;
        // The template is read on this thread: a new score has nothing to wait for.
        const bool wasSync = CProgressInterface::sWorkSyncAndDontShowProgress;
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        const bool loaded = CreateScore(doc, loader);
        // Put back before the result is tested, so that a failed load also leaves the shared
        // static flag as it was.
        CProgressInterface::sWorkSyncAndDontShowProgress = wasSync;
        if (!loaded)
            return false;
        if (setup.m_nTemplateIndex == catalogue.FindTemplateById("IDR_ST_SYSTEM_DRUM"))
            InsertDrumInstructions(*this, *doc);
    }
    // The template voice table is the fallback for when the default one can't be loaded. It has to
    // be settled before the loop below renews the name symbols.
    if (!m_Voices.LoadDefault())
        m_Voices.LoadTemplate();
    // The rows' name symbols follow the voice table just loaded.
    for (CPart* part : m_Parts)
        if (CSystemManager* bars = part ? part->GetSystemManager() : nullptr)
            for (CStaff* staff : bars->GetStaffs())
                if (staff)
                    staff->UpdateNameChunk(nullptr);

    if (custom) {
        // The rows come from the template, but how many there are is the user's choice: a template of fewer rows
        // gives plain rows after its own, one of more rows gives only its first ones.
        const std::uint16_t asked = staffSetup.m_nStaffCount;
        staffSetup.LoadTemplate(catalogue, setup.m_nTemplateIndex, page.m_nPaperKind);
        // The count was saved because LoadTemplate refills staffSetup: a user who asks for 7 rows
        // keeps 7, whatever number the orchestra entry holds.
        staffSetup.m_nStaffCount = asked;
        // Cleared before the copy, so that rows beyond the asked count carry no clef or key left
        // from the caller's setup.
        setup.ZeroClefsAndSignatures();
        // Keeps the index inside the arrays of setup. The count in staffSetup is not cut here;
        // CreatePartFromTemplate clamps it for itself.
        const int rows = std::min<int>(staffSetup.m_nStaffCount, CScoreSetup::kMaxRows);
        for (int i = 0; i < rows; ++i) {
            setup.m_Clefs[static_cast<size_t>(i)] = staffSetup.m_Rows[static_cast<size_t>(i)].clef;
            setup.m_Keys[static_cast<size_t>(i)] = staffSetup.m_Rows[static_cast<size_t>(i)].key;
        }
        SetTitle(setup.m_strTitle);
        SetComposer(setup.m_strComposer);
        // Building the first part is not an edit the user can undo: the operator records nothing.
        CScoreOperator op(nullptr, nullptr, &doc->GetIDGenerator());
        op.BeginOperation(0);
        // The clefs and keys copied above travel in setup down to CreateStavesFromTemplate, so the
        // copying must be finished before this call.
        InsertPart(0, &op, page, setup, staffSetup, templates);
        op.FinishOperation();
    } else {
        // Comes after CreateScore, so that the user's title and composer replace whatever the
        // template file brought along.
        SetTitle(setup.m_strTitle);
        SetComposer(setup.m_strComposer);
    }

    SetDefaultTempoDirect(static_cast<ENF_DURATION>(setup.m_nTempoDuration), setup.m_nTempoDots, setup.m_nTempoBPM);
    RenumberParts();
    // The first layout gives a loaded score its lines, which the page template change below is
    // asked to keep.
    LayOutAllParts(*this);

    // A custom score got its page templates while its part was being built. A loaded one gets them
    // here, with its line breaks kept, and needs a second layout for the new pages.
    if (!custom) {
        CScoreOperator op(nullptr, nullptr, &doc->GetIDGenerator());
        op.BeginOperation(0);
        ChangePageTemplatesInAllParts(&op, templates, true, nullptr);
        op.FinishOperation();
        LayOutAllParts(*this);
    }
    return true;
}

// Gives each part the layout type, the fit values and the page of each position from `templates`.
// Nothing is laid out at the end, so callers do that themselves. `progress` may be null; otherwise
// it gets one step for each part.
void CScore::ChangePageTemplatesInAllParts(CScoreOperator* op, CPageInfoManager& templates, bool keepLineBreaks,
                                           CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(GetNumOfParts());
    for (CPart* part : m_Parts) {
        // Starts from the part's own manager, so that anything not overwritten below stays as the
        // part had it.
        CPageInfoManager copy = part->GetPageTemplates();
        copy.SetLayoutType(templates.GetLayoutType());
        copy.SetFitValues(templates.GetFitPaperKind(), templates.GetFitOrientation());
        for (int position = 0; position < CPageInfoManager::ppCount; ++position)
            copy.SetPageAtPosition(position, templates.GetPageAtPosition(position));
        // Opens a nested progress section of three steps, which it closes again before the step
        // for this part is counted.
        part->SetPageTemplates(op, copy, keepLineBreaks, progress);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndSubproces();
}

// Makes a bare part, with nothing taken from a setup. The ids come from the operator if it has a
// generator, otherwise from the score, and without either the result is null.
CPart* CScore::InsertPart(CScoreOperator* op, int index) {
    CScoreIdGenerator* ids = op && op->GetIDGenerator() ? op->GetIDGenerator() : GetIDGen();
    if (!ids)
        return nullptr;
    const unsigned partID = ids->GetNewID();
    // The ids of the part's inner structure are drawn before the atom exists and handed to it.
    // Running the insertion again on redo therefore gives the part the same ids, which later
    // recorded steps may refer to.
    unsigned parts[COpPartIns::kStructureIDs];
    for (unsigned& id : parts)
        id = ids->GetNewID();
    if (CScoreOperator::IsRecording(op)) {
        op->BeginOperation(IDS_INSERT_PART);
        op->ExecuteAtom(new COpPartIns(this, index, partID, parts));
        op->FinishOperation();
    } else {
        // The same work as the atom does, applied directly when there is nothing to record.
        COpPartIns::DoIt(this, index, partID, parts);
    }
    // Neither branch hands back the part, so it is looked up by the id chosen above. The result is
    // null if the insertion made none.
    return FindPartByID(partID);
}

// Inserts a bare part and then fills it from the setup, all within one operation, so that an undo
// takes back both together.
CPart* CScore::InsertPart(int index, CScoreOperator* op, CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup,
                          CPageInfoManager templates) {
    CScoreIdGenerator* ids = op && op->GetIDGenerator() ? op->GetIDGenerator() : GetIDGen();
    if (!ids)
        return nullptr;
    const unsigned partID = ids->GetNewID();
    // Begin and finish depend on op being there, not on whether it records, so the two calls stay
    // paired in either case.
    if (op)
        op->BeginOperation(IDS_INSERT_PART);
    unsigned parts[COpPartIns::kStructureIDs];
    for (unsigned& id : parts)
        id = ids->GetNewID();
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpPartIns(this, index, partID, parts));
    else
        COpPartIns::DoIt(this, index, partID, parts);
    CPart* part = FindPartByID(partID);
    if (part)
        part->CreatePartFromTemplate(this, op, page, setup, staffSetup, templates);
    // Reached even when the part was not found, so that the operation is closed before the layout
    // and the null return.
    if (op)
        op->FinishOperation();
    LayOutAllParts(*this);
    return part;
}

// Fills a part that has just been inserted, in an order that matters: bars first, then rows with
// their measures, then the time signature, clefs and keys, then page templates and a layout, and
// last the bar widths, which are worked out from that layout. Without a score, a bar manager or an
// id generator it returns at once and the part stays bare.
void CPart::CreatePartFromTemplate(CScore* score, CScoreOperator* op, CPageInfo page, CScoreSetup setup,
                                   CSystemSetup staffSetup, CPageInfoManager templates) {
    (void)page;
    if (!score || !m_pSystemManager || !score->GetIDGen())
        return;
    CScoreIdGenerator& ids = *score->GetIDGen();
    // Recorded, so that a redo of the insertion, which makes the bare part again, gives it these too.
    RecordOrApply<COpPartParam>(op, this, static_cast<int>(ppTitleShown), setup.m_nTitleFlag != 0 ? 1 : 0);
    RecordOrApply<COpPartParam>(op, this, static_cast<int>(ppComposerShown), setup.m_nComposerFlag != 0 ? 1 : 0);
    RecordOrApply<COpPartName>(op, this, setup.m_strPartName);

    CSystemManager& bars = *m_pSystemManager;
    // One full page of bars: 8 lines of 4 bars make 32. When the product is zero the part keeps
    // the bars it has, and these parameters are not set on them.
    const int barCount = setup.m_nLinesPerPage * setup.m_nBarsPerLine;
    if (barCount > 0 && bars.GetNumOfSystems() > 0) {
        const int lineDistance = (setup.m_nLastDistance - setup.m_nFirstDistance) * kUnitsPerPoint / 2;
        auto setBarParams = [&](CSystem* bar, int indent) {
            bar->SetFavouriteSystemParam(op, CSystem::spLeftIdent, indent);
            bar->SetFavouriteSystemParam(op, CSystem::spStaffNamePos, kNewPartNamePos);
            bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, lineDistance);
        };
        // The bar that opens the part is the only one with the indent; those added below get 0.
        setBarParams(bars.GetSystemRef(0), kNewPartIndent);
        // The count is read anew on each pass. A bar that can't be made must end the loop, because
        // the count would then stop growing.
        while (bars.GetNumOfSystems() < barCount) {
            CSystem* bar = bars.InsertNewSystem(op, 1, false);
            if (!bar)
                break;
            setBarParams(bar, 0);
        }
    }

    // At least one row is filled even for a count of 0, and the upper bound keeps i inside m_Rows.
    const int rows = std::clamp<int>(staffSetup.m_nStaffCount, 1, CSystemSetup::kMaxRows);
    for (int i = 0; i < rows; ++i) {
        CStaff* staff = bars.GetStaffRef(i);
        if (!staff)
            break;
        // Runs after the bar loop, so that the full number of bars is there when the row gets its
        // measures.
        staff->CreateAllMeasures(op, &ids);
        staff->ShowAll(op);
        staff->SetBracketing(op, staffSetup.m_Rows[static_cast<size_t>(i)].bracketing);
        staff->SetTemplateIndex(op, staffSetup.m_Rows[static_cast<size_t>(i)].voiceIndex);
        // Adds the next row only if the part lacks it. With one row and i = 0, 1 <= 1 holds and a
        // second is made; on the last pass i + 1 equals rows and nothing is added.
        if (i + 1 < rows && bars.GetNumOfStaffs() <= i + 1) {
            // The next pass gives the new row its measures.
            if (CScoreOperator::IsRecording(op))
                bars.InsertNewStaff(op, stNormal, static_cast<size_t>(INT_MAX));
            else
                bars.InsertNewStaff(0u, stNormal, static_cast<size_t>(INT_MAX));
        }
    }

    // The signature belongs to the first bar and so is inserted once for the part, not once for
    // each row. If none could be made, the part goes on without it.
    if (CTimeSignatureChunk* signature =
            CTimeSignatureChunk::InsertTimeSignature(op, bars.GetSystemRef(0), ids.GetNewID()))
        signature->SetNumDenom(op, 4, 0, true);

    CreateStavesFromTemplate(score, setup, op);
    SetPageTemplates(op, templates, false, nullptr);
    // SetNumMeasuresPerSystem looks up the line and the page each bar lies on, so the new page
    // templates must be laid out before it runs. The INT_MAX passed to it is cut down there to the
    // last bar.
    score->RearrangePages(this);
    SetNumMeasuresPerSystem(op, 0, INT_MAX, setup.m_nBarsPerLine);
    // A piano part: the lower hand to one side, the upper to the other.
    if (setup.m_nTemplateIndex == kPianoTemplateIndex && bars.GetNumOfNoOssiaStaffs() == 2)
        bars.SetPianoPan(op, bars.GetNoOssiaStaffRef(1), bars.GetNoOssiaStaffRef(0));
}

// Sets the distances of all measures and, if the setup asks for it, a clef and a key at the start
// of each row. The rows and their measures must exist already. The result is true even when there
// was nothing to work on.
bool CPart::CreateStavesFromTemplate(CScore* score, CScoreSetup setup, CScoreOperator* op) {
    if (!m_pSystemManager || !score || !score->GetIDGen())
        return true;
    CScoreIdGenerator& ids = *score->GetIDGen();
    // The setup counts in tenths of a point, and half of the distance goes to each of the two
    // sides. A value of 80 gives 80 * 0.5 / 10 * 127 = 508 units; fractions are cut off.
    const int distance = static_cast<int>(setup.m_nFirstDistance * 0.5 / 10 * kUnitsPerPoint);
    const int lineDistance = static_cast<int>(setup.m_nLineDistance / 10.0 * kUnitsPerPoint);
    for (int i = 0; i < m_pSystemManager->GetNumOfStaffs(); ++i) {
        CStaff* staff = m_pSystemManager->GetStaffRef(i);
        if (!staff)
            continue;
        for (int m = 0; m < staff->GetNumOfMeasures(); ++m)
            if (CMeasure* measure = staff->GetMeasureRef(m))
                measure->SetFavouriteDistances(op, distance, distance, lineDistance);
        CMeasure* first = staff->GetMeasureRef(0);
        // Rows past the end of the setup's arrays share the last entry's clef and key.
        const size_t row = static_cast<size_t>(std::min(i, CScoreSetup::kMaxRows - 1));
        if (setup.m_nClefsAndKeys && first) {
            // Each row takes its own clef, the custom entry included.
            if (CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, ids.GetNewID()))
                clef->SetClefType(op, CClefChunk::NormalizeClefType(static_cast<unsigned>(setup.m_Clefs[row])));
            // The sign tells the kind and the size tells the number: 2 becomes two sharps, -3
            // becomes three flats, and 0 is set as a count of 0 with the flats kind.
            const int key = setup.m_Keys[row];
            if (CKeySignatureChunk* signature = CKeySignatureChunk::InsertKeySignature(op, ids.GetNewID(), first))
                signature->Set(op, key < 0 ? -key : key, key > 0 ? kKeyKindSharps : kKeyKindFlats, true);
        }
        // Called for each row once its distances, clef and key are in place, also when no clef or
        // key was asked for.
        staff->OnFinishLoading();
    }
    return true;
}

// Swaps the page templates of one part. With keepLineBreaks the present line breaks are noted
// before the swap and restored after it; without it, the lines are left to the caller's next
// layout.
void CPart::SetPageTemplates(CScoreOperator* op, const CPageInfoManager& templates, bool keepLineBreaks,
                             CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(3);
    CMinimalizeReformating keeper(progress, this);
    // Must run before the templates change, while the lines still lie as the old pages placed
    // them.
    if (keepLineBreaks)
        keeper.Prepare(true);
    if (progress)
        progress->Step(1);
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpPartPageTemplates(this, templates));
    else
        COpPartPageTemplates::DoIt(this, templates);
    if (progress)
        progress->Step(1);
    // Works from what Prepare noted, so it runs under the same condition and after the new
    // templates are in.
    if (keepLineBreaks)
        keeper.Reformat(op);
    if (progress) {
        progress->Step(1);
        progress->EndSubproces();
    }
}

// Sizes bars so that `count` of them fill a line, for groups starting at `first` and going up to
// `last` inclusive. The part must have been laid out, since widths come from the lines found. A
// count below 1 is taken as 1. A group that starts at or before `last` is sized in full, even
// where it runs past it.
void CPart::SetNumMeasuresPerSystem(CScoreOperator* op, int first, int last, int count) {
    if (!m_pSystemManager)
        return;
    const int perLine = std::max(count, 1);
    const int bars = m_pSystemManager->GetNumOfSystems();
    // A part without bars gives -1 here, so the first loop does not run and the method returns
    // with no layout made.
    const int lastBar = std::min(last, bars - 1);
    int from = std::max(first, 0);
    // Every group of bars is sized at once to fill the line it opens, by the inside width of the page it lies on
    // now and its first bar's indents, and one layout places them all. From the first group that did not come out
    // as a line of its own at that width (it landed on a page of another width), the rest are sized line by line,
    // each after a layout, as the lines then fall.
    std::vector<int> starts;
    for (int index = from; index <= lastBar; index += perLine) {
        CENFSystem* line = FindENFSystemForMeasureIdx(index);
        const CENFPage* page = line ? line->GetPage() : nullptr;
        CSystem* opening = m_pSystemManager->GetSystemRef(static_cast<size_t>(index));
        if (!page || !opening)
            break;
        // The indents of the opening bar take their share of the line first. An inside width of
        // 20000 with a left indent of 6000 and no right indent leaves 14000, so four bars get 3500
        // each.
        const int area = page->GetInsideWidth() - opening->GetFavouriteSystemParam(CSystem::spLeftIdent) -
                         opening->GetFavouriteSystemParam(CSystem::spRightIdent);
        const int width = area / perLine;
        // The last group may have fewer bars than a line holds. With 10 bars and 4 to a line, bars
        // 8 and 9 still get a quarter of the line each and are not stretched.
        for (int k = 0; k < perLine; ++k)
            if (CSystem* bar = m_pSystemManager->GetSystemRef(static_cast<size_t>(index + k)))
                bar->Resize(op, width);
        starts.push_back(index);
    }
    if (starts.empty())
        return;
    RearrangePages();
    // Past the last bar, so the line-by-line loop below does nothing unless a group fails the
    // check.
    from = lastBar + 1;
    for (int index : starts) {
        const CENFSystem* line = FindENFSystemForMeasureIdx(index);
        const CSystem* opening = m_pSystemManager->GetSystemRef(static_cast<size_t>(index));
        const int expected = std::min(perLine, bars - index);
        // A group came out right when its line opens with the group's first bar, holds just its
        // bars and has the width that was assumed. In a part of 10 bars with 4 to a line, the
        // group at 8 is expected to hold 2.
        if (!line || line->GetFirstSystem() != opening || line->GetNumOfSystems() != expected ||
            opening->GetFavouriteWidth() != line->GetBarAreaWidth() / perLine) {
            from = index;
            break;
        }
    }
    for (int index = from; index <= lastBar; index += perLine) {
        CENFSystem* line = FindENFSystemForMeasureIdx(index);
        CSystem* lineFirst = line ? line->GetFirstSystem() : nullptr;
        if (!lineFirst)
            break;
        // Measured from the line as it now lies, starting with its own first bar, which need not
        // be the bar at `index`.
        const int width = line->GetBarAreaWidth() / perLine;
        const int start = m_pSystemManager->FindSystemPosition(lineFirst);
        for (int k = 0; k < perLine; ++k)
            if (CSystem* bar = m_pSystemManager->GetSystemRef(static_cast<size_t>(start + k)))
                bar->Resize(op, width);
        // The next line can only be found after this one has been laid out again. This costs a
        // layout per line, which the first pass avoids wherever it can.
        RearrangePages();
    }
}

} // namespace nv
