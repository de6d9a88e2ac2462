// The root of a document's musical content: the parts in order and the tables that all parts share (voices,
// text styles, automatic drum patterns, default tempo, title and composer, channel volumes), the pools of hit
// rectangles and handles that the layout fills, and the layout counter by which views notice a new layout.
//
// A score is written as one ENF file: the file header, the score record, then each part's records. Loading
// runs on a worker thread under the progress window while nothing else touches the new score.
#pragma once

#include "Source/MIDI/DrumPatternList.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/ScoreObject.h"
#include "Source/Score/Voices.h"

#include <map>
#include <string>
#include <vector>

namespace nv {

class CBitmap;
class CDC;
enum ENF_DURATION : int;
enum LongChunkSubType : int;
enum StemParamType : int;
enum AutoTupletsGroup : int;
class CDurString;

class CDrumSet;
class CMidi;
class CENFPage;
class CImgList;
class CNewScoreTemplates;
class CPageInfo;
class CPageInfoManager;
class CPart;
class CScoreSetup;
class CSystemSetup;
class CPageDrawContext;
class CScoreDC;
class CProgressInterface;
class CScoreIdGenerator;
struct CScoreObjectIndexEntry;
class CScoreOperator;
class IPropertiesOwner;
class IScoreDocument;

class CScore : public CScoreObject {
public:
    static constexpr unsigned kTag = MakeTag("scor");
    static constexpr unsigned kMagicEMNF = 0x454D4E46; // "EMNF", read like "ENF "
    // Files from this version on are read here; older ones are ENF 1.x files.
    static constexpr unsigned short kFirstVersion = 512;
    // Files of this version or later come from a newer program and are refused.
    static constexpr unsigned short kFirstUnknownVersion = 587;
    // Versions at which the score record gained or lost a field.
    static constexpr unsigned short kDrumTrackPartVersion = 513;
    static constexpr unsigned short kPageImageSyncVersion = 516;
    static constexpr unsigned short kDrumTrackMixVersion = 525;
    static constexpr unsigned short kVolumesVersion = 528;
    static constexpr unsigned short kPerStaffDrumSetVersion = 576; // the score's drum set is read before it
    static constexpr int kChannels = 32;
    static constexpr int kVolumeNotSet = 0xFFFF;
    static constexpr int kRectPoolSize = 1000;
    // The part count of the score record is 16 bits.
    static constexpr int kMaxParts = 0xFFFF;

    enum ScoreParamType {
        spPageImageSync = 0, // the layout still follows the scanned page images
    };
    // How the pages of a view are arranged; the last keeps every page at the workspace origin.
    enum ViewModeType { vmHorizontal = 0, vmVertical = 1, vmFacingPages = 2, vmLong = 3, vmPageAtOrigin = 4 };

    // No document, no parts, layout counter 1, a quarter note at 100 beats per minute, every volume unset.
    CScore();
    // Clears the drum-track part and deletes every part.
    ~CScore() override;
    CScore(const CScore&) = delete;
    CScore& operator=(const CScore&) = delete;

    // Attaches the document and nothing else.
    void CreateScoreEmpty(IScoreDocument* doc);
    // Builds a new score on doc: from the template file of the setup's catalogue entry, or, for the custom entry,
    // from the staff rows of the catalogue entry with as many rows as the staff setup. False when no template
    // fits or the template file can't be read.
    bool CreateScoreFromTemplate(IScoreDocument* doc, CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup,
                                 CPageInfoManager templates, CNewScoreTemplates& catalogue);
    // Every part takes the given page templates at the four page positions and the layout type and values, and
    // keeps its other page records. A progress interface sees one step per part.
    void ChangePageTemplatesInAllParts(CScoreOperator* op, CPageInfoManager& templates, bool keepLineBreaks,
                                       CProgressInterface* progress);
    IScoreDocument* GetDocument() const { return m_pDocument; }
    // The document's object-id generator and settings; null without a document.
    CScoreIdGenerator* GetIDGen() const;
    IPropertiesOwner* GetDocProperties() const;

    // Parts.
    int GetNumOfParts() const { return static_cast<int>(m_Parts.size()); }
    // Null for an index outside the parts.
    CPart* GetPart(int index) const;
    const std::vector<CPart*>& GetParts() const { return m_Parts; }
    // An empty part (one row, one bar) under new ids before index (clamped to the parts), as one undo step
    // "Insert part" (made without a record when op records nothing). Returns it; null without an id generator.
    CPart* InsertPart(CScoreOperator* op, int index);
    // A new part built from the setups at index, as one undo step "Insert part" when op is given (op may be null:
    // the part is then made without a record). Returns the new part.
    CPart* InsertPart(int index, CScoreOperator* op, CPageInfo page, CScoreSetup setup, CSystemSetup staffSetup,
                      CPageInfoManager templates);
    // The raw insertion of an empty part (one row, one bar) under the ids given, before index (clamped to the
    // parts); the parts are numbered and laid out.
    void InsertPart(int index, unsigned partID, unsigned staffId, unsigned barId, unsigned measureId,
                    unsigned beginBarlineId, unsigned endBarlineId);
    // The raw removal of the part at index (nothing outside the parts): the drum-track part is cleared when it was
    // that part, the part is deleted and the others are numbered.
    void DeletePart(int index);
    // One undo step "Delete part": the part empties itself and records its removal (CPart::Delete); the other
    // parts are numbered and laid out.
    void DeletePart(CPart* part, CScoreOperator* op);
    // Appends the part (the score owns it from now on), numbers the parts and makes this the part's score.
    void AddPart(CPart* part);
    // Sets every part's index to its position.
    void RenumberParts();
    // The index of the part, -1 when it is not one of this score's.
    int GetPartNum(const CPart* part) const;
    CPart* FindPartByID(unsigned id) const;
    // The part whose MIDI part plays the automatic drum track; null for none.
    CPart* GetDrumTrackPart() const { return m_pDrumTrackPart; }
    // Makes the patterns (a copy; null empties the list) and the part the automatic drum track.
    void SetDrumPatternList(const CDrumPatternList* list, CPart* part);

    // Shared tables.
    CVoices& GetVoices() { return m_Voices; }
    const CVoices& GetVoices() const { return m_Voices; }
    // Replaces the voice table by a copy.
    void SetVoices(const CVoices* voices);
    CETextStyleMgr& GetTextStyles() { return m_TextStyles; }
    const CETextStyleMgr& GetTextStyles() const { return m_TextStyles; }
    const CDrumPatternList& GetDrumPatternList() const { return m_DrumPatterns; }
    // The drum track's fill walks the list with its enumeration cursor.
    CDrumPatternList& GetDrumPatternList() { return m_DrumPatterns; }

    // The volumes of the 32 MIDI channels as the file carries them; kVolumeNotSet means not set.
    int GetLeftVolume(int channel) const { return m_LeftVolumes[channel]; }
    int GetRightVolume(int channel) const { return m_RightVolumes[channel]; }

    // Header texts.
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetComposer() const { return m_strComposer; }
    void SetComposer(const CString& composer) { m_strComposer = composer; }

    // Default tempo: note value, dots and beats per minute.
    void GetDefaultTempo(ENF_DURATION& duration, int& dots, int& bpm) const;
    void SetDefaultTempoDirect(ENF_DURATION duration, int dots, int bpm);
    // One undo step "Set default tempo" (op may be null: the tempo is then set without a record).
    void SetDefaultTempo(CScoreOperator* op, ENF_DURATION duration, int dots, int bpm);
    // A half note at 60 as the default tempo, as one undo step, when the first part's first bar is in 2/2 (a
    // denominator of 0 counts as the numerator); nothing otherwise.
    void SetTempoAutomaticalyFor_2_2(CScoreOperator* op);

    // Parameter 0 is the page-image synchronisation flag (0 or 1); every other parameter answers 0.
    int GetScoreParam(ScoreParamType type) const;
    // Parameter 0 takes value != 0; other parameters are ignored.
    void SetScoreParamDirect(ScoreParamType type, int value);
    // The same as an atom of the caller's open step (directly when op does not record).
    void SetScoreParam(CScoreOperator* op, ScoreParamType type, int value);

    ViewModeType GetViewMode() const { return m_eViewMode; }
    // Only whether it changed matters; it is never 0.
    int GetLayoutCounter() const { return m_nLayoutCounter; }
    // One more (from -1 on to 1); returns the new value.
    int AdvanceLayoutCounter();

    // The pools of hit rectangles and edit handles that the layout fills for every symbol.
    CRectManager<CStaffRect>& GetStaffRectPool() { return m_StaffRects; }
    CRectManager<CEditShapePoint>& GetEditShapePointPool() { return m_EditShapePoints; }
    CRectManager<CVelocityControllerRect>& GetVelocityRectPool() { return m_VelocityRects; }
    CRectManager<CTempoControllerRect>& GetTempoRectPool() { return m_TempoRects; }
    CRectManager<CStaffPropRect>& GetStaffPropRectPool() { return m_StaffPropRects; }

    // --- Layout ---

    // Lays out the part (every part when null) for the view mode and moves the layout counter on; returns it.
    int RearrangePages(CPart* part);
    // Stores the mode and lays out every part for it.
    void SwitchToView(ViewModeType mode);
    // Every part's pages, part after part, in the score's list; moves the layout counter on.
    void RebuildPageReferences();
    const std::vector<CENFPage*>& GetPages() const { return m_Pages; }
    // The page's place in that list, -1 when absent.
    int GetPageNum(const CENFPage* page) const;
    // The layout pass: every part's pages, lines and rows, then the drawing context's closing step.
    void CalculateSelf(CScoreDC* dc);
    // The paint pass: every part draws the pages that meet the clip (device units; all without a clip).
    void DrawPages(CScoreDC* dc, CPageDrawContext* context, CRect* clip);
    // Every page builds the hit rectangles of its rows.
    void CreateAllChunkRectangles();

    // Objects of every part (not the score itself).
    void AddToList(CScoreObjectList& list) override;
    // Every part's rows re-chain their clefs and key signatures in force.
    void SetupClefsAndSignatures();
    // Every part's bars place their measures' events in time.
    void SetupTimePositions();
    // Every part's bars pass their lock to the time signature to their MIDI partners.
    void SetupLockToTimeSignatureInMIDI();
    // ---- the MIDI rendering
    // The linked MIDI model, or null.
    CMidi* GetCorrespondingMidi() const;
    // Nothing when midi is the linked model already; otherwise, with link, the score links to it, and a model
    // (not null) is told that this is its score, which rebuilds it.
    void CreateCorrespondingMidi(CMidi* midi, bool link);
    // The model takes the score's 32 channel volumes.
    void SetupGeneralVolume(CMidi* midi);
    // Every dynamic mark of the kind in every part gets the volume, as one undo step.
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    // The parts' tempo commands, each as one undo step; the first two answer whether any part changed.
    bool NormalizeTempo(CScoreOperator* op, double x);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    // Every part's velocity commands, as one undo step "Change velocity"; true when any part changed (every part
    // is visited).
    bool NormalizeVelocity(CScoreOperator* op, double x);
    bool ClearVelocity(CScoreOperator* op);
    // Every part's rows drop the clefs that repeat the clef in force, as one undo step "Remove useless clefs"; a
    // progress interface sees one step per part.
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress);
    // The text styles from index 6 on (the fixed styles keep their sizes) and every part scaled by percent,
    // inside the caller's step.
    void Scale(CScoreOperator* op, int percent);
    // Whether any part has an ossia row.
    bool HasOssia() const;
    // Every part decides whether it is to be copied from its selection; answers how many are.
    int SelectedPartsToCopy();
    // The first part marked to be copied, or null.
    CPart* GetPartWithSelection() const;
    // This score's voice table and text styles become copies of the source's; nothing else is copied.
    void CopyDataFromScore(const CScore* source);
    // A paste brings this score's voices (text styles) into the target: the target's table with every voice
    // (style) of this score it lacks added, set in one atom of the caller's step. map receives this score's index
    // of each voice (style) to the target's.
    void MergeSelfVoicesInto(CScore* target, CScoreOperator* op, int* map);
    void MergeSelfTextStylesInto(CScore* target, CScoreOperator* op, std::multimap<int, int>& map);
    // Merges recognised content: the source's first part, its texts moved to this score's styles of the same size
    // and slant (added where missing), is appended to this score's last part (CPart::AddDataFromPart with
    // fromBottom), or becomes a part of its own with asNewPart or when this score has none. The source is left
    // without parts; nothing happens when it has none. A part of another document comes over as a copy with ids
    // of this document (the source's part is deleted), so that ids stay unique here and nothing of this score
    // keeps using the other document's id counter.
    void AddDataFromScore(CScore* source, bool asNewPart, bool fromBottom);
    // Every part measures its texts again with the device context of the document's first view; nothing
    // without a view.
    void RearrangeTexts();
    // Scanned page images: whether any part has an association, whether any part's images hold a valid one,
    // and whether every part's images are loaded (true without parts; the first part that fails answers).
    bool HasAssociatedImages() const;
    bool HasAnyValidAssociation() const;
    bool ValidateImages() const;
    // Every part lists its page images into the list.
    void EnumerateImageFiles(CImgList* list) const;
    // The part's AssociateImage(page, path, imagePage, no folder); an index outside the parts is ignored.
    void AssociateImage(int partIndex, int page, const char* path, int imagePage);
    // One vector of empty slots per part, for the views' zoomed page images.
    void CreateEmptyZoomedImages(std::vector<std::vector<CBitmap*>>& zoomed) const;
    // Part i draws its page images with the i-th vector, for as many parts as there are vectors. With a clip, the
    // bitmaps of pages neither in it nor next to a page in it are dropped afterwards.
    void DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<std::vector<CBitmap*>>& cache);
    // Every arpeggio takes the duration property, inside the caller's step.
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char duration);
    // Every slur of every part takes the extend duration and switch, as one undo step "Slur properties".
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    // Every trill of every part takes the value, as one undo step "Trill properties".
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    // Every hairpin or crescendo line of the kind (crescendo or decrescendo only) takes the levels, as one undo
    // step "Dynamics properties"; every accelerando line of the kind the values, as one step "Accelerando/
    // descelerando properties".
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind);
    // Every part's grand staff gets the hidden partner copies of its dynamics.
    void SetupDynamics(CScoreOperator* op);
    void RecalculateAllVEs();
    void RenumberBarlines();
    void UnhighlightAll();
    // Every part deletes its selection (and clears it).
    void DeleteSelected(CScoreOperator* op);
    // Bulk commands over every part inside the caller's step; those with a result answer whether any part
    // changed (every part is asked).
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                     const std::string& text, AutoTupletsGroup group);
    bool ChunksAlignBottom(CScoreOperator* op, unsigned tag, bool selectedOnly);
    bool ChunksAlignToSelected(CScoreOperator* op, unsigned tag);
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);
    void RemoveEmptyOssias(CScoreOperator* op);
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);
    bool ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op);
    void StorePositionsFromFirst(CScoreOperator* op);
    void StorePositionsFromNext(CScoreOperator* op);
    // The parts' text commands, inside the caller's step.
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RecalculateTextsSizes(CDC* dc);
    // After recognition: the texts are measured with dc and every part laid out, twice in a row (the second
    // pass sees the sizes the first layout gave), each moving the layout counter on.
    void FinishRecognition(CDC* dc);

    // --- Files ---

    // The file header, the score record and every part (with selectedOnly only the parts marked to copy, each
    // whole). Answers false when something can't be written as a file that reads back (a count beyond its field,
    // a record beyond 65,535 bytes); the saver is then in its error state and must not reach the disk.
    bool Save(CENFSaver& saver, bool selectedOnly);
    // The score record's contents from the title on.
    bool SaveContents(CENFSaver& saver);
    // Attaches the score to the document and loads the file that the reader holds, on a worker thread under
    // the progress window (on the calling thread while CProgressInterface::sWorkSyncAndDontShowProgress is
    // set). A wrong magic fails silently; a version this reader doesn't read (a newer one, or an ENF 1.x file) and
    // a damaged file are reported in a message box. The score is laid out by the first view that shows it.
    bool CreateScore(IScoreDocument* doc, CENFLoader& loader);
    // The worker's body; the reader is the progress interface's user data. On failure the score holds no parts.
    bool CreateScoreProc(CProgressInterface* progress);
    // The score record's contents from the title on. False when they are damaged.
    bool LoadContents(CENFLoader& loader);
    // The document's settings block and the palette byte (nothing without a document).
    void SaveDocProperties(CENFSaver& saver);
    // The settings block and, from version 581, the palette block. False when they are damaged.
    bool LoadDocProperties(CENFLoader& loader);
    // A copy of the whole score (or of one part of it) attached to doc, with fresh ids from doc's generator;
    // the caller owns it. Null when a part can't be copied.
    CScore* Clone(IScoreDocument* doc, CPart* part);

private:
    friend class CScoreTestAccess;

    void DeleteAllParts();
    // The part's texts move from the source's styles (from the fixed ones on) to this score's style of the same
    // size and slant, which is added when there is none.
    void RenumberIncomingTextStyles(const CScore& source, CPart& part);
    // Places the loaded parts (those in index, the loaded list's index by id) in the slots of the part-id list;
    // false for a duplicate or a missing part, or a structure that fails CPart::CheckLoadedStructure.
    bool PlaceLoadedParts(const std::vector<unsigned>& partIDs, CScoreObjectIndex& index);
    // The score record and the objects' records of a current file; the importer's objects of a file of the first
    // generation. False (nothing left in the list) for a damaged stream.
    bool LoadRecords(CENFLoader& loader, std::vector<unsigned>& partIDs, std::vector<CScoreObject*>& list,
                     std::vector<CScoreObjectIndexEntry>& entries);
    bool ImportFirstGeneration(CENFLoader& loader, std::vector<unsigned>& partIDs, std::vector<CScoreObject*>& list);
    // After loading and renumbering, with loaded[i] carrying the id firstID + i (or null for an object that removed
    // itself): every loaded object is held by the parts, and the parts keep the rules of their structure.
    static bool IsModelSound(const std::vector<CPart*>& parts, const std::vector<CScoreObject*>& loaded,
                             unsigned firstID);
    // The parts keep the rules of their structure: at least one row and one bar, each bar holding the measure of
    // every row at the row's place, neighbouring bars sharing their barline.
    static bool ArePartsSound(const std::vector<CPart*>& parts);
    // The same check as IsModelSound, which also sets up the rows of sound parts (CSystemManager::SetupLoadedRows)
    // on the way. Parts that break their rules are left as they are; when an object belongs to nothing, the rows
    // have been set up all the same.
    static bool SetUpSoundModel(const std::vector<CPart*>& parts, const std::vector<CScoreObject*>& loaded,
                                unsigned firstID);
    // Deletes the parts and every loaded object they don't hold, leaving each object one owner first.
    void DiscardModel(const std::vector<CScoreObject*>& list);

    IScoreDocument* m_pDocument = nullptr; // not owned
    CRectManager<CStaffRect> m_StaffRects{kRectPoolSize};
    CRectManager<CEditShapePoint> m_EditShapePoints{kRectPoolSize};
    CRectManager<CVelocityControllerRect> m_VelocityRects{kRectPoolSize};
    CRectManager<CTempoControllerRect> m_TempoRects{kRectPoolSize};
    CRectManager<CStaffPropRect> m_StaffPropRects{kRectPoolSize};
    std::vector<CENFPage*> m_Pages; // every part's pages, not owned
    CVoices m_Voices;
    CETextStyleMgr m_TextStyles;
    int m_LeftVolumes[kChannels];
    int m_RightVolumes[kChannels];
    CDrumPatternList m_DrumPatterns;
    CPart* m_pDrumTrackPart = nullptr; // one of the parts, or null
    unsigned m_nDrumTrackPartID = 0;   // while loading
    std::vector<CPart*> m_Parts;       // owned
    int m_nLayoutCounter = 1;
    ViewModeType m_eViewMode = vmHorizontal;
    int m_nTempoDuration = 4; // ENF_DURATION, a quarter note
    int m_nTempoDots = 0;
    int m_nTempoBPM = 100;
    CString m_strTitle;
    CString m_strComposer;
    bool m_bPageImageSync = false;
    // The drum set of an old file's score record while that file is read; null otherwise.
    CDrumSet* m_pLoaderDrumSet = nullptr;
};

// The progress interface's work function for loading: runs CreateScoreProc of the score given as data.
int ___CreateScore(CProgressInterface* progress, void* score);

} // namespace nv
