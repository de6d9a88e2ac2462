// What the guitar chord dialog and the chord diagram editor share: the diagram control that paints one chord's
// fretboard (and shows a label instead while it has none), the chord clipboard that carries a fretboard from one
// chord to another, the short "Ready" pop-up, and the list of augmentations.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Score/GuitarChordChunk.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nv {

class IPropertiesOwner;

class CGuchCtrl : public CStatic {
public:
    static constexpr int kDrawCentred = 1;

    CGuchCtrl() = default;

    // Shows chord (nothing for null); the control keeps its own text while a chord is shown and repaints.
    void SetGuch(CGuitarChordChunk* chord);
    CGuitarChordChunk* GetGuch() const { return m_pChord; }
    void SetEmptyGuchText(QLabel* label) { m_pEmptyLabel = label; }
    IPropertiesOwner* GetDocProperties() const;
    // Whether a paint has recorded where the strings and lines of the shown chord stand.
    bool HasPositions() const { return m_bPositions; }

    void OnDraw(CDC* pDC) override;

    // Where the last paint put each string (from the left) and each grid line (from the top), in client
    // coordinates; the editor's hit test reads them.
    int m_anStringX[16] = {};
    int m_anLineY[16] = {};
    CGuitarChordChunk* m_pChord = nullptr; // not owned
    int m_nDrawFlags = kDrawCentred;
    unsigned m_clrTies = 0x000080;
    unsigned m_clrGrid = 0xA00000;
    tagLOGFONTA m_logFont{};
    CString m_strText;
    QLabel* m_pEmptyLabel = nullptr; // not owned

private:
    bool m_bPositions = false;
};

// A chord symbol that keeps the fretboard part of a record (bytes 22 to 55: size, fret shift with its flags, and
// the shape words) between the chord dialogs.
class CGuchClipboard : public CGuitarChordChunk {
public:
    CGuchClipboard() : CGuitarChordChunk(static_cast<unsigned>(-1)) {}
    // Each answers 1, or 0 for no chord.
    int CopyMatrix(const CGuitarChordChunk* chord);
    int PasteMatrix(CGuitarChordChunk* chord) const;
    // Every shape word 0; size and fret shift stay.
    static int ClearMatrix(CGuitarChordChunk* chord);
};

extern CGuchClipboard theGuchClipboard;

// The frameless "Ready" window that closes itself after its time.
class CGuchPopupDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 214;
    static constexpr std::uintptr_t kTimerId = 18;
    static constexpr int kMinTime = 100;
    static constexpr int kMaxTime = 5000;

    explicit CGuchPopupDlg(CWnd* pParent = nullptr);
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }

    int m_nTime = kMinTime;
    std::uintptr_t m_nTimer = 0;
};

// Shows the pop-up modally for ms, held to 100..5000: 1 when its time ran out, 2 when no timer could be had.
int GuchPopup(int ms);
// The time GuchPopup shows the pop-up for.
int GuchPopupTime(int ms);

// Empties the combo box and adds the augmentations, the empty one first; the index of the last one.
int FillAugCombo(CComboBox* combo);
int FillAugCombo(QComboBox* combo);

// The chord-name fields that both chord dialogs show: root and bass letters with their sharp and flat buttons,
// tonality, extension and augmentation, the name as it reads, and the long-tonality check box. The dialogs set
// them with their signals blocked, so that only the user's changes reach the handlers.
struct CGuchLabelFields {
    QComboBox* root = nullptr;
    QPushButton* rootSharp = nullptr;
    QPushButton* rootFlat = nullptr;
    QComboBox* bass = nullptr;
    QPushButton* bassSharp = nullptr;
    QPushButton* bassFlat = nullptr;
    QComboBox* tonality = nullptr;
    QComboBox* extension = nullptr;
    QComboBox* augmentation = nullptr;
    QLineEdit* preview = nullptr;
    QCheckBox* longTonality = nullptr;

    // Makes the fields in grid: the root and bass rows (label, combo, sharp, flat) in an inner grid at row 0, then
    // a label and field a row, the check box alone last. previewName is the name line's object name.
    void Build(QWidget* parent, QGridLayout* grid, const char* context, const char* previewName);
    // The chord's name parts into the fields, the tonality in the form longForms gives; the check box checked
    // unless bit 0x10 of the chord's view mode is set. Answers ShowName.
    bool Fill(const CGuitarChordChunk& chord, bool longForms);
    // The fields into the chord (SetChordData); whether anything changed.
    bool Read(CGuitarChordChunk& chord) const;
    // Every tonality item in the form longForms gives, the item that read as the current text selected again.
    void SwapForms(bool longForms);
    // The chord's name into the name line; whether it is not empty.
    bool ShowName(const CGuitarChordChunk& chord) const;
    // Keeps at most one of a sharp and flat pair pressed: the partner of a button just pressed is released.
    void ReleasePartner(QPushButton* clicked) const;
    // Gives the fields the control ids both dialogs know them by and routes the user's changes, while context
    // lives: a combo's new item to onCombo, text typed into tonality, extension or augmentation to onComboEdit,
    // a sharp, flat or the check box to onButton, each with the control's id.
    void Bind(QObject* context, const std::function<void(unsigned)>& onCombo,
              const std::function<void(unsigned)>& onComboEdit, const std::function<void(unsigned)>& onButton) const;
    static constexpr unsigned kIdLongTonality = 1044;
};

// Whether a chord names its tonalities in their long forms ("maj", "min"): document setting 8196, on without
// a document.
bool GuchLongForms(const CGuitarChordChunk& chord);

} // namespace nv
