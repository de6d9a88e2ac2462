// The dialog shown before a MIDI model becomes notation: the quantisation grids for note starts and for note ends or
// durations, the rounding of durations, the staff voicing and the density of the new score. The grids keep each
// other in step: both are triplets or neither, and the end or duration grid is never finer than the start grid.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CMidi;
struct CMidi2ScoreForm;

class CMidi2ScoreDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CMidi2ScoreDialog)
public:
    static constexpr unsigned kTemplateId = 178;
    static constexpr int kIdNoQuantize = 1040;
    static constexpr int kIdInterpretTuplets = 1041;
    static constexpr int kIdByChannel = 1042;
    static constexpr int kIdDivideByBeats = 1043;
    static constexpr int kIdSmoothVoices = 1044;
    static constexpr int kIdNoteOffMode = 1059;
    static constexpr int kIdNoteDurationMode = 1060;
    static constexpr int kIdShorten = 1061;
    static constexpr int kIdLengthen = 1062;
    static constexpr int kIdJustify = 1063;
    static constexpr int kIdNoteOffLabel = 1088;
    static constexpr int kIdNoteOnLabel = 1089;
    static constexpr int kIdNoteOn = 1136;
    static constexpr int kIdNoteOffDur = 1137;
    static constexpr int kIdDensity = 1138;
    static constexpr int kIdSystemsPerPage = 1139;
    static constexpr int kIdVoiceLimit = 1140;
    static constexpr unsigned kTextNoteOff = 24617;      // "NoteOff"
    static constexpr unsigned kTextNoteDuration = 24618; // "NoteDuration"
    // Resolution entries of both lists.
    static constexpr int kResolution128th = 0;
    static constexpr int kResolution16th = 6;

    explicit CMidi2ScoreDialog(CMidi* midi, CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    virtual void OnNoQuantizeCheck();
    virtual void OnSelChangeNoteOn();
    virtual void OnSelChangeNoteOffDur();
    virtual void OnQuantNoteRangeClick(unsigned id);
    virtual void OnQuantSubNoteRangeClick(unsigned id);

    // The grid in ticks of the model's division for a resolution entry; 0 when the division is too coarse.
    long GetNoteRes(int index) const { return GetResolutionGrid(m_pMidi, index); }
    long GetResNoteOn() const { return GetNoteRes(m_nNoteOnRes); }
    long GetResNoteOffDur() const { return GetNoteRes(m_nNoteOffRes); }
    static long GetResolutionGrid(const CMidi* midi, int index);
    // The same grid exactly, in 1/kGridScale ticks: every entry (down to a 128th, triplets included) is a whole
    // number of them at any division.
    static constexpr long long kGridScale = 384;
    static long long GetExactResolutionGrid(const CMidi* midi, int index);
    // Entries 5, 7 and 9 are triplets.
    static bool IsTripletEntry(int index) { return index == 5 || index == 7 || index == 9; }

    int m_bSmoothVoices = 1;
    int m_bByChannel = 0;
    int m_bInterpretTuplets = 0;
    int m_bDivideByBeats = 1;
    int m_bNoQuantize = 0;
    int m_nNoteOnRes = -1;
    int m_nNoteOffRes = -1;
    int m_nVoiceLimit = -1;
    int m_nNoteOffMode = -1; // 0 note-on / note-off, 1 note-on / duration
    int m_nRounding = 2;     // 0 shorten, 1 lengthen, 2 justify
    int m_nDensity = -1;
    int m_nSystemsPerPage = -1;

private:
    // The selection of a list, and showing one without raising its change.
    int Selection(int id) const;
    void ShowSelection(int id, int index);
    void ShowTuplets(int index);

    CMidi* m_pMidi;                     // not owned
    CMidi2ScoreForm* m_pForm = nullptr; // owned by the dialog's window
};

} // namespace nv
