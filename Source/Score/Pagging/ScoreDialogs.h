// The dialogs that the score's editing context opens belong to the user interface above this library. The user
// interface installs one object that runs them; without it the commands that need a dialog do nothing.
#pragma once

#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"

#include <cstdint>

namespace nv {

enum ENF_DURATION : int;
class CDrumData;
class CMidi;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;
class CDrumSet;
class CDrumPatternList;
class CPart;
class CGuitarChordChunk;
class CScore;
class CScoreSetup;
class CSystemSetup;
struct CBarlineDialogValues;
struct CNoteDialogValues;
struct CStaffPropDialogValues;
class CBracketingInfo;
struct CTupletDialogValues;
struct CTwoValueDialogValues;

// What the page setup dialog hands back: the edited templates and whether every part takes them.
struct CPageSettingsChoice {
    CPageInfoManager templates;
    bool allParts = false;
};

// What the Format Score dialog shows and hands back. The four lengths are in the unit the caller names. The
// dialog is made of these values, so that they are named once for the caller and the dialog.
struct CFormatScoreValues {
    int m_nMeasures = 0;
    int m_bMeasures = 0;
    int m_bPunctuation = 0;
    int m_bIndents = 0;
    int m_bSpacing = 0;
    int m_bScale = 0;
    CString m_strUnit = "mm";
    double m_dBetweenSystems = 0.0;
    double m_dBelowStaff = 0.0;
    double m_dOverStaff = 0.0;
    double m_dIndent = 0.0;
    int m_nScale = 100;
    int m_nOptimalScale = 100;
    // False when no page of the score has an inside area to fit: there is then no optimal scale to find, and
    // "Find Optimal" stays disabled.
    bool m_bHasOptimalScale = true;
};

// What the score header dialog shows and hands back; the dialog is made of these values.
struct CScoreHeaderValues {
    CString m_strTitle;
    CString m_strComposer;
    CString m_strPartName;
    int m_bTitle = 0;
    int m_bComposer = 0;
    int m_bPartName = 1;
    LOGFONTA m_lfTitle{};
    LOGFONTA m_lfComposer{};
    std::uint32_t m_crTitle = 0;
    std::uint32_t m_crComposer = 0;
};

class IScoreDialogs {
public:
    virtual ~IScoreDialogs() = default;
    // The new-score dialog in part mode over the score: false for Cancel; on OK the four records the new part is
    // built from, the score setup's type already a catalogue index.
    virtual bool AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                            CPageInfoManager& templates) = 0;
    // The page setup dialog over choice.templates for a score of scoreParts parts. Answers its end code: 1 OK,
    // 2 Cancel, 20900 Apply, 10 Fit to Page; after OK and Apply the choice holds the dialog's templates and
    // whether all parts take them. With bAuto nothing is shown: templates of recognised pages laid out from
    // recognition are centred on their paper (1); any others answer 2 at once.
    virtual int AskPageSettings(bool bAuto, int scoreParts, CPageSettingsChoice& choice) = 0;

    // ---- Key, time signature and tempo dialogs: each answers the dialog's result (1 OK, 2 Cancel) and leaves
    // the values as the dialog ends with them.
    // The key as the index of the key list (0 seven flats, 7 none, 14 seven sharps) and the "Don't show" check.
    virtual int RunKeySignatureDialog(int& keyIndex, int& dontShow) = 0;
    // Numerator and denominator (0 for the common and cut time symbols) and the suppress-courtesy check.
    virtual int RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) = 0;
    // The beat's note value with its dots, and the beats per minute.
    virtual int RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) = 0;

    // ---- Format Score, the score header, empty pages and Zivad Erido: each dialog starts from the values and,
    // whichever button closed it, leaves its own values in them.
    // Format Score answers 1 OK, 2 Cancel or 10 Fit to page; with bAuto it is not shown: the scale is set to the
    // optimal scale, everything else left as given, and it answers 1 (0 when it could not be made).
    virtual int RunFormatScoreDialog(bool bAuto, CFormatScoreValues& values) = 0;
    // 1 OK, 2 Cancel.
    virtual int RunScoreHeaderDialog(CScoreHeaderValues& values) = 0;
    virtual int RunAddEmptyPagesDialog(int& systems, int& measures) = 0;
    // The options block of the unify operation and whether Zivad Erido is not to be launched after recognition.
    virtual int RunUnifyScoreDialog(int& dontLaunch, CPart::UnifyScoreOptions& options) = 0;

    // ---- Automatic drum track
    // The pattern chooser over the score, starting from the list and part given; they take the dialog's when it
    // ends. Answers its end code: 1 OK, 2 Cancel, 2125 Modify (pattern then holds the pattern to edit, with its
    // strokes), 2126 New Pattern.
    virtual int RunAutomaticDrumTrackDialog(CScore* score, CDrumPatternList& list, CPart*& part,
                                            CDrumData& pattern) = 0;
    // The application hands the pattern to a new untitled document that edits it.
    virtual void EditDrumPatternInNewDocument(const CDrumData& pattern) = 0;
    // The application's File New, for a new pattern.
    virtual void NewDocumentForDrumPattern() = 0;

    // ---- Symbol property dialogs: each answers the dialog's result (1 OK, 2 Cancel) and leaves the values as
    // the dialog ends with them.
    // The note and stem properties of a note or rest.
    virtual int RunNoteDialog(CNoteDialogValues& values) = 0;
    // The two-value dialog of slurs, dynamics, tempo lines and tempo marks.
    virtual int RunTwoValueDialog(CTwoValueDialogValues& values) = 0;
    // The measure count of a multi-measure rest.
    virtual int RunMultiRestDialog(int& count) = 0;
    // The text of an expression mark.
    virtual int RunExpressionDialog(CString& text) = 0;
    // The measure properties of a barline.
    virtual int RunBarlineDialog(CBarlineDialogValues& values) = 0;
    // The endings (bit i: ending i + 1) an alternative-ending bracket stands for.
    virtual int RunAltEndingsDialog(unsigned& endings) = 0;
    // An arpeggio's played duration (0, 32, 64, 96, 128) and the scope and default checks.
    virtual int RunArpeggioDialog(int& value, int& applyToAll, int& futureFiles) = 0;
    // A trill's permutation level (1 to 32) and its scope check; the dialog keeps the default itself.
    virtual int RunTrillDialog(int& level, int& applyToAll) = 0;
    // A tuplet's numbers and visibility.
    virtual int RunTupletDialog(CTupletDialogValues& values) = 0;

    // ---- Guitar chords
    // The guitar chord dialog over a working copy of a chord; with fromLastChord the copy starts from the chord the
    // dialog showed when it last closed (its record, display mode, view mode and scale), keeping the settings
    // source the caller gave. Answers the dialog's result (1 OK, 2 Cancel); after OK chord holds the chord the
    // dialog shows.
    virtual int RunGuitarChordDialog(CGuitarChordChunk& chord, bool fromLastChord) = 0;

    // ---- Percussion maps
    // The percussion map dialog over drums, opening on the page of a staff of numLines lines. Answers the
    // dialog's result (1 OK, 2 Cancel); after OK drums holds the map the user made.
    virtual int RunDrumSetDialog(CDrumSet& drums, int numLines) = 0;

    // ---- Staff properties
    // The staff properties dialog over the values: 1 OK, 2 Cancel, 2014 when the spacing dialog is wanted
    // instead; the values then hold the dialog's. Without a user interface to show it, nothing is chosen.
    virtual int RunStaffPropertiesDialog(CStaffPropDialogValues& /*values*/) { return 2; }
    // The bracketing dialog over the working flags: 1 OK (the flags are the dialog's), 2 Cancel.
    virtual int RunBracketingDialog(CBracketingInfo& /*info*/) { return 2; }

    // ---- MIDI events
    // The MIDI event editor over a score symbol's MIDI event, inside the step the caller opened on op: OK
    // finishes the step, Cancel undoes it. False when no editor could be shown (the caller then cancels).
    virtual bool EditMidiEvent(CMidi* /*midi*/, CMidiTrackEvent* /*event*/, CScoreOperator* /*op*/) { return false; }
    // The program change of a track at a time in the MIDI event editor: the one standing there, or a new one
    // with the instrument in force then (its step cancelled when the editor is). False when nothing was edited.
    virtual bool EditProgramChangeAt(CMidi* /*midi*/, CMidiTrack* /*track*/, long /*time*/) { return false; }
    // Deletes a score symbol's MIDI event as one undo step on op, as the MIDI views delete an event, and tells
    // the model's views. False when nothing could delete it.
    virtual bool DeleteMidiEvent(CMidi* /*midi*/, CMidiTrackEvent* /*event*/, CScoreOperator* /*op*/) { return false; }

    // The installed dialogs, or null.
    static IScoreDialogs* Get();
    // Installs the dialogs (null removes them); the caller keeps them alive while installed.
    static void Install(IScoreDialogs* pDialogs);
};

} // namespace nv
