// The "Guitar Chord" dialog: the user composes a chord label from its parts, sees its name and the library's
// matching fretboard, browses the library by index, picks among the fretboards of one label, and manages the
// library (add, change, delete, sort, mark primary, the file operations). The dialog works on its own copy of a
// chord symbol (m_guch), which the caller fills before the run and reads after OK; it loads its own library when
// it opens and writes the library back to the user's file when it closes after a change.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/UI/Dialogs/GuchCtrl.h"
#include "Source/UI/GuchLibrary.h"

namespace nv {

class IPropertiesOwner;

class CGuchMainDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 210;
    static constexpr int kIdMatrix = 1088;
    static constexpr int kIdSlider = 1168;
    static constexpr int kIdIndexSpin = 1169;
    static constexpr int kIdIndexEdit = 1153;
    static constexpr int kIdScaleSpin = 1170;
    static constexpr int kIdScaleEdit = 1154;
    static constexpr int kIdChange = 1024;
    static constexpr int kIdDelete = 1025;
    static constexpr int kIdReorder = 1027;
    static constexpr int kIdPrimary = 1045;
    static constexpr int kIdLongTonality = static_cast<int>(CGuchLabelFields::kIdLongTonality);
    static constexpr int kIdDisplay = 1141;
    // m_nFlags: the dialog itself moves the index spin, or the scale spin; the library was changed.
    static constexpr unsigned kOwnIndexMove = 0x1;
    static constexpr unsigned kOwnScaleMove = 0x2;
    static constexpr unsigned kLibraryChanged = 0x8000;
    static constexpr const char* kUndefined = "undefined";

    // command: posted when the dialog opens and after a change with Change; -1 for none.
    CGuchMainDlg(int command, CWnd* parent);
    ~CGuchMainDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void InstallHandlers() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;

    virtual void OnOther();
    virtual void OnEdit();
    virtual int OnDelete();
    virtual void OnSpinEditIdx();
    virtual void OnSpinEditScale();
    virtual void OnAdd();
    virtual void OnReorder();
    virtual void OnPrimary();
    virtual void OnRangeCombo(unsigned id);
    virtual void OnRangeDisplayCombo(unsigned id);
    virtual void OnRangeComboEdit(unsigned id);
    virtual void OnRangeAccidental(unsigned id);
    // The slider was moved by the user.
    void OnSliderMoved(int position);

    int CopyChunkFrom(CGuitarChordChunk& chord);
    int CopyChunkTo(CGuitarChordChunk& chord) const;
    int CopyChunkDataFrom(CGuitarChordChunk& chord);
    int CopyChunkDataTo(CGuitarChordChunk& chord) const;
    int CreateEmptyChunk(int viewMode, int viewScale);
    IPropertiesOwner* GetDocProperties() const;
    void Rescale(CGuitarChordChunk& chord, CGuchCtrl& ctrl, int scale);
    // Writes the library to the user's file when it was changed: 1, else 0.
    int SaveLib();
    int ShowLibPanel();
    int ShowSlider();
    int ShowSpin();
    int ShowFretboardPosition();
    bool GrayOutOnCurrentIdxChanged();
    void OnCurrentIdxChanged();
    bool FillDataPanel();
    bool ReadFromDataPanel();
    bool ShowChordName();
    void FillDisplayCombo();
    void OnSwapLabelForm();

    CSpinButtonCtrl m_spinIdx;
    CGuchCtrl m_ctrlGuch;
    CSliderCtrl m_slider;
    CGuitarChordChunk m_guch;
    int m_nCommand;
    CGuchLibrary m_library;
    int m_nCurIdx = -1;
    unsigned m_nFlags = kOwnIndexMove | kOwnScaleMove;

    // The chord the dialog showed when it last closed; "undefined" in its augmentation until one has.
    static CGuitarChordChunk m_lastguch;
    // Writes the start-up mark into m_lastguch.
    static void MarkLastChordUndefined();

private:
    void PanelRefresh();
    void ShowDiagram();
    void SetIndexSpin(int position);
    // Saves the library when it was changed, telling the user when the file could not be written.
    void SaveChangedLibrary();
    void RememberChord();
    // The chord the editor ended on becomes the dialog's, at the dialog's own view scale, as a library change.
    void TakeEditedChord(const CGuitarChordChunk& edited, int scale);
    // After the editor: the diagram, the name fields and the data panel show the current chord again.
    void ShowChordAfterEditor();

    CGuchLabelFields m_fields;
    struct CForm;
    CForm* m_pForm = nullptr; // owned by the Qt dialog
};

} // namespace nv
