// One independent part of a score: its staff rows and bars (held by its staff-and-bar manager), its page
// templates, its header flags and positions, and the scanned page images its pages were made from.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/AssociatedImage.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/ScoreObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class CBitmap;
class CDC;
class CDurString;
class CBarlineChunk;
class CLongChunkData;
class ClipboardData;
class CChunk;
class CENFPage;
class CImgList;
class CENFStaff;
class CENFSystem;
class PagesStorageType;
class CPasteAssociationsMap;
class CMeasure;
class CNewScoreTemplates;
class CPlaybackOrder;
class CProgressInterface;
class CScoreSetup;
class CSystemSetup;
class CPageDrawContext;
class CScoreDC;
class CSelection;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class CStaff;
class CSystem;
class CSystemManager;
class IPropertiesOwner;
enum STAFF_TYPE : int;
enum ArticulationType : int;
enum AutoTupletsGroup : int;
enum LongChunkSubType : int;

class CMidiPart;
class CPart : public CScoreObject {
public:
    // The link to the MIDI part it converts into; null when unlinked. Setting another one unlinks the old one.
    CMidiPart* GetCorrespondingMidiPart() const;
    void SetCorrespondingMidiPart(CMidiPart* midi);

    static constexpr unsigned kTag = MakeTag("part");
    // The version from which the part record carries the title and composer positions.
    static constexpr unsigned short kPositionsVersion = 523;

    enum part_param {
        ppTitleShown = 0,      // the score's title is shown on the part's first page
        ppComposerShown = 1,   // the composer line is shown
        ppTitlePosition = 2,   // the title's vertical position (layout units, relative to the header area)
        ppComposerPosition = 3 // the composer line's vertical position (layout units, relative to the title)
    };

    // The load-time id lists of a part.
    enum LoadList { llStaffs = 0, llSystems = 1, llCount = 2 };

    // Empty name, both flags off, both positions 0, no score and no manager.
    explicit CPart(unsigned id);
    // Deletes the manager (with its rows and bars), the images and the templates.
    ~CPart() override;

    // Attaches the score and, when the part has no manager yet, gives it an empty one over the score's document
    // generator, with as many empty row and bar slots as the part's two load-time id lists name.
    void AssignScoreCreateManager(CScore* score);
    // The same over a given generator, without attaching a score (a part being cloned).
    void AssignScoreCreateManager(CScoreIdGenerator& generator);
    // Attaches the score and gives the part a manager over the score's document generator holding one ordinary
    // row and one bar with its measure and single barlines, all with new ids. Without a score or generator the
    // part stays without a manager.
    void CreatePart(CScore* score);
    // The same under the ids given: the row, the bar, its measure and its begin and end barlines (an undone part
    // deletion re-creates the part as it was).
    void CreatePart(CScore* score, unsigned staffId, unsigned barId, unsigned measureId, unsigned beginBarlineId,
                    unsigned endBarlineId);
    // Attaches the score and gives the part a manager with no rows and no bars.
    void CreatePartEmpty(CScore* score);
    // The raw insertion of a row without measures at row position `row` (past the end appends); null without a
    // manager.
    CStaff* InsertStaffAtPos(int row, unsigned id, STAFF_TYPE type);
    // One undo step "Create staff": a row of the type at row position `row` (past the end appends) with a hidden
    // measure in every bar, modelled on `reference` (null allowed), which joins the bracketing groups of its
    // neighbour on the reference's side. Returns the new row, or null when it could not be made.
    CStaff* CreateNewStaff(CScoreOperator* op, int row, STAFF_TYPE type, CStaff* reference);
    // Undoably completes the rows' bracketing groups that lack their first or last row.
    void CorrectBracketing(CScoreOperator* op);
    // Removes every voice v of row r whose keep[r][v] is 0 (see CSystemManager::RemoveVoice), then lays the part
    // out again.
    void RemoveVoice(CScoreOperator* op, const int (*keep)[4]);
    // Fills a new part (one row, one bar) from the setups: header flags and name, lines x bars-per-line bars with
    // their spacing, one row per staff row of the staff setup with its bracketing and instrument, a 4/4 time
    // signature, the rows' distances, clefs and key signatures, the page templates, and the bars per line. Each
    // change is an atom of op when op records, else it is made directly (op may be null).
    void CreatePartFromTemplate(CScore* score, CScoreOperator* op, CPageInfo page, CScoreSetup setup,
                                CSystemSetup staffSetup, CPageInfoManager templates);
    // Every row's measure distances and staff-line distance from the setup and, when it asks for them, a clef
    // and a key signature in its first measure. True.
    bool CreateStavesFromTemplate(CScore* score, CScoreSetup setup, CScoreOperator* op);
    // Replaces the page templates (an atom when op records, directly otherwise); with keepLineBreaks every line
    // keeps its bars on the new page size. A progress interface sees three steps.
    void SetPageTemplates(CScoreOperator* op, const CPageInfoManager& templates, bool keepLineBreaks,
                          CProgressInterface* progress);
    // Fits max(count, 1) bars on each laid-out line from bar first to bar last (clamped to the part), resizing
    // them to equal shares of the line's bar area.
    void SetNumMeasuresPerSystem(CScoreOperator* op, int first, int last, int count);
    // Appends one id to the row list or the bar list, making both lists when they are missing.
    void AddStaffID(unsigned id);
    void AddSystemID(unsigned id);

    // The 'part' record, then the rows' and the bars' records. Answers false when the part can't be written as
    // a record that reads back (the saver is then in its error state).
    bool Save(CENFSaver& saver, bool selectedOnly);
    void Load(CENFLoader& loader) override;
    // A loaded row or bar whose id stands at position i of the row or bar list becomes row or bar i.
    void ConnectSelfTo(CScoreObject* object) override;
    // The manager renumbers its bars, and every bar that lost its time signature joins the run of the one
    // before it.
    void OnFinishLoading() override;
    // The part's mark, passed on to every bar and row.
    void ToCopy(bool on) override;
    // Marked exactly when the manager holds something selected.
    bool SelectedToCopy() override;
    // On the clipboard's part: the manager's paste into target (CSystemManager::PasteCopyOfSelf).
    virtual void PasteCopyOfSelfToSystemManager(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                                CPasteAssociationsMap* map, ClipboardData* data);
    // The manager's objects, then the part itself.
    void AddToList(CScoreObjectList& list) override;
    // The same without the bars' measures and their content (CSystemManager::AddBesideMeasuresToList).
    void AddBesideMeasuresToList(CScoreObjectList& list);

    // Before references are resolved, by the ids the records name: no two records share an id; every part names
    // at least one row and one bar; each row and bar names its part; each bar names one measure per row, which
    // names that bar and that row, and shares its barlines with its neighbours; and every row, bar, measure and
    // barline of the stream has exactly one place. A stream that breaks this would leave objects without an
    // owner or with two.
    static bool CheckLoadedStructure(const CScoreObjectList& list, const std::vector<CPart*>& parts);
    // The same over the list's index, which a whole-score load already has at hand; uses the index's counters.
    static bool CheckLoadedStructure(const std::vector<CPart*>& parts, CScoreObjectIndex& records);

    // A copy of the part through an in-memory stream, with fresh ids from target's document generator; not yet
    // in any score (the caller appends it). Null when the part can't be written or read back.
    CPart* Clone(CScore* target);

    // Links.
    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    CSystemManager* GetSystemManager() const { return m_pSystemManager.get(); }
    // The score's document settings; null without score or document.
    IPropertiesOwner* GetDocProperties() const;

    // Empties the part (all rows and bars but one) and removes it from the score as undoable changes, then closes
    // the step that the caller opened (CScore::DeletePart). The part is deleted when op records.
    void Delete(CScoreOperator* op);
    // The manager keeps one row and one bar.
    void RemoveAllButOne(CScoreOperator* op);
    // Bar parameter 1 (left indent) := indent on the first bar and 0 on the others; parameter 2 := 0 on all.
    void SetupIdents(CScoreOperator* op, int indent);
    // Bar parameter 0 := lineDistance on every bar; every measure's distances := (top, bottom, its staff-line
    // distance in force).
    void SetupSpacing(CScoreOperator* op, int lineDistance, int top, int bottom);
    // Every measure's staff-line distance := distance, its distances above and below kept.
    void SetupLineDistances(CScoreOperator* op, int distance);
    // Every bar and the page templates scaled by percent.
    void Scale(CScoreOperator* op, int percent);
    // The manager's velocity commands; true when anything changed.
    bool NormalizeVelocity(CScoreOperator* op, double x);
    bool ClearVelocity(CScoreOperator* op);
    // The manager's rows drop clefs that repeat the clef in force.
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress);
    // Whether any page has an image association; whether every associated image is loaded.
    bool HasAssociatedImages() const;
    bool ValidateImages() const;
    // The image file and 0-based page in it of the score page; false when the page has none.
    bool GetImageData(int index, CString& file, int& page) const;
    // Merging recognised content: the other part's measures count their recognition pages after this part's
    // images, its images and page templates are appended to this part's, and its bars are appended to this part's
    // bars, the rows lined up from the bottom with fromBottom (CSystemManager::AddDataFromSystemManager). The
    // other part is left without bars.
    void AddDataFromPart(CPart* other, bool fromBottom);
    // Every measure with a recognition page counts it offset pages further.
    void SetupRecogPosInMeasures(int pageOffset);
    // Associates page imagePage (counted from 1) of the file with the score page; the folder text is where the
    // file is looked for when its path no longer opens. False when the image does not load.
    bool AssociateImage(int page, const char* path, int imagePage, const CString& text);
    // The associations into the list with the part's index, then an empty entry for every laid-out page beyond
    // them.
    void EnumerateImageFiles(CImgList* list) const;
    // One slot per association (null), for the views' zoomed page images.
    void CreateEmptyZoomedImages(std::vector<CBitmap*>& zoomed) const;
    // Every page that meets the clip draws its page image from its slot in the cache (made at the drawing
    // context's zoom when the slot is empty); a page without a slot draws no image.
    void DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<CBitmap*>& cache);
    // Every dynamic mark of the kind in the part gets the volume.
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    // The manager's tempo and text commands.
    bool NormalizeTempo(CScoreOperator* op, double x);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    // Every row's hairpins, crescendo lines or accelerando lines of the kind take the two values.
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles);
    void RecalculateTextsSizes(CDC* dc);

    // --- Commands over the whole part (see the bar manager); those marked "clears" clear the selection after ---

    // What the unify command does, read from the progress interface's user data: 32-bit fields in this order.
    struct UnifyScoreOptions {
        std::int32_t keySignatures = 0;
        std::int32_t timeSignatures = 0;
        std::int32_t clefs = 0;
        std::int32_t spacing = 0;
        std::int32_t keysFromFirstMeasure = 0; // zero: from the first row of each bar
        std::int32_t unused = 0;
        std::int32_t clefMode = 0; // 1: every clef
    };
    // One undo step "Zivad Erido" over six progress steps: duplicate key signatures and useless clefs go, then
    // key signatures, time signatures, clefs and spacing (after the model bar) are unified as the options ask;
    // the part is laid out again. Without a progress interface or its data every option is off.
    void UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model);
    void RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress);
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    void UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op);
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all);
    void UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model);
    // Clears.
    void DeleteSelected(CScoreOperator* op);
    void BeamNotes(CScoreOperator* op);
    void SplitVoices(CScoreOperator* op);
    void VerticalAlignment(CScoreOperator* op);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DefaultVoices(CScoreOperator* op);
    // Clears only when a stem flipped; answers whether one did.
    bool FlipStems(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    void ClearSelection();
    void UnhighlightAll();
    void FindSelectedChunks(CSelection* selection);
    void FindAllChunks(CSelection* selection, int first, int last, int row);
    void FindAllMeasures(CSelection* selection, int first, int last, int row);
    void GetVoiceUsage(unsigned short* usage) const;
    void ConvertMultiRestsToMeasures(CScoreOperator* op);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                     const std::string& text, AutoTupletsGroup group);
    // Every row transposes by steps (and moves staffDelta rows).
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);
    // Appends `lines` lines of max(barsPerLine, 1) empty, shown bars each, sharing out each line's width and
    // taking the layout properties of the bar that was last before; the part is laid out again.
    void AddEmptyPages(CScoreOperator* op, int lines, int barsPerLine);
    // Every bar spaces its symbols again.
    void Repunctuate(CScoreOperator* op);
    // Every laid-out page keeps its symbols' positions relative to the first (or the next) element.
    void StorePositionsFromFirst(CScoreOperator* op);
    void StorePositionsFromNext(CScoreOperator* op);
    // Every page drops the row's staves from its lines, from bar firstBarIndex on.
    void RemoveAllENFStaffsForStaff(CScoreOperator* op, CStaff* staff, int firstBarIndex);
    // Every spanning symbol places its pieces again.
    void RecalculateObjects();
    // The least common multiple of the rows' divisions per quarter; 1 without rows.
    int CalculateOptimalDurationDivision() const;
    // A part always counts as holding a selection.
    bool HasSelected() const { return true; }

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }

    const CString& GetName() const { return m_strName; }
    void SetNameDirect(const CString& name) { m_strName = name; }

    // Parameters 0 to 3; other values answer 0.
    int GetParam(part_param param) const;
    // Flags take value != 0; other values are ignored.
    void SetParamDirect(part_param param, int value);
    // Undoable: one atom when the operator records, the change made at once otherwise.
    void SetParam(CScoreOperator* op, part_param param, int value);
    void SetName(CScoreOperator* op, const CString& name);

    CPageInfoManager& GetPageTemplates() { return m_PageTemplates; }
    const CPageInfoManager& GetPageTemplates() const { return m_PageTemplates; }
    CAssociatedImage& GetAssociatedImages() { return m_Images; }
    const CAssociatedImage& GetAssociatedImages() const { return m_Images; }

    // Moves the score's layout counter on, so that the views lay out again.
    void InvalidateContexts();

    // --- Laid-out pages (derived from the bars, rebuilt by every layout, never saved) ---

    // Asks the score to lay out this part (which also moves the layout counter).
    void RearrangePages();
    // The page builder over the part's bars, templates and pages; continuous lays every bar on one line.
    void RearrangePages(bool continuous);
    // After an edit inside one bar: the pages around it are rebuilt, the rest kept (every page is rebuilt in the
    // long view or when the bar is on none).
    void RearrangePagesAfterEdit(CSystem* bar);
    PagesStorageType& GetPages() { return *m_pPages; }
    const PagesStorageType& GetPages() const { return *m_pPages; }
    void AddPagesToRef(std::vector<CENFPage*>& pages) const;
    int GetNumberOfPages() const;
    // Null at or past the count.
    CENFPage* GetPage(int index) const;
    CENFPage* GetFirstPage() const { return GetPage(0); }
    CENFPage* GetLastPage() const { return GetPage(GetNumberOfPages() - 1); }
    bool IsFirst(const CENFPage* page) const;
    int GetNumOfPage(const CENFPage* page) const;
    CENFPage* GetNextPage(const CENFPage* page) const;
    CENFPage* GetPrevPage(const CENFPage* page) const;
    // The line that shows the bar with that number (or index, or the bar itself), page after page; null.
    CENFSystem* FindENFSystemForMeasureNum(int number) const;
    CENFSystem* FindMeasureByNumber(int number) const { return FindENFSystemForMeasureNum(number); }
    CENFSystem* FindENFSystemForMeasureIdx(int index) const;
    CENFSystem* FindSystem(const CSystem* bar) const;
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;
    // The width of the whole part on one line.
    int GetMaximalWidth() const;
    // Layout pass over every page.
    void CalculateSelf(CScoreDC* dc);
    // Paint pass: every page whose rectangle with its shadow meets the clip (every page without one).
    void DrawPages(CScoreDC* dc, CPageDrawContext* context, CRect* clip);
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra);
    void RemoveAllRectsForChunk(CChunk* chunk);

    // Fills the order with the part's bars as playback follows them, repeats and jumps unrolled.
    void SetupPlaybackOrder(CPlaybackOrder& order);

    // Forwarded to the manager; null when absent.
    CSystem* FindSystemByID(unsigned id) const;
    CStaff* FindStaffByID(unsigned id) const;
    CBarlineChunk* FindBarlineByID(unsigned id) const;
    CLongChunkData* FindLongChunkByID(unsigned id) const;

private:
    // Makes sure both load-time id lists exist, keeping what they hold.
    void PrepareIDLists();
    void CreateManager(CScoreIdGenerator& generator);

    CScore* m_pScore = nullptr; // not owned
    std::unique_ptr<CSystemManager> m_pSystemManager;
    int m_nIndex = 0;
    CString m_strName;
    bool m_bTitleShown = false;
    bool m_bComposerShown = false;
    int m_nTitlePosition = 0;
    int m_nComposerPosition = 0;
    CPageInfoManager m_PageTemplates;
    CAssociatedImage m_Images;
    // Declared last, so destroyed first: rows give their rectangles back while the symbols still exist.
    std::unique_ptr<PagesStorageType> m_pPages;
};

} // namespace nv
