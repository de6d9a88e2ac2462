// One independent part of a score: its staff rows and bars (held by its staff-and-bar manager), its page
// templates, its header flags and positions, and the scanned page images its pages were made from.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/AssociatedImage.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/ScoreObject.h"

#include <map>
#include <memory>
#include <vector>

namespace nv {

class CDC;
class CBarlineChunk;
class ClipboardData;
class CChunk;
class CENFPage;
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

class CPart : public CScoreObject {
public:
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
    // Every dynamic mark of the kind in the part gets the volume.
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    // The manager's tempo and text commands.
    bool NormalizeTempo(CScoreOperator* op, double x);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, std::multimap<int, int>* styles);
    void RecalculateTextsSizes(CDC* dc);

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }

    const CString& GetName() const { return m_strName; }
    void SetNameDirect(const CString& name) { m_strName = name; }

    // Parameters 0 to 3; other values answer 0.
    int GetParam(part_param param) const;
    // Flags take value != 0; other values are ignored.
    void SetParamDirect(part_param param, int value);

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
