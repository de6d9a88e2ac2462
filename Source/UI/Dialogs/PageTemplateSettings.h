// The page template editor: one template's name, paper, orientation, size and margins, typed in inches or
// centimetres (application setting 48), stepped in tenths with spin boxes, or set by dragging the margin lines of
// a live preview. Its rules stand apart from the window: the page size a paper type and orientation give, which
// margin lines lie under a point of the page and the cursor that shows it, and lengths as the user reads and
// types them.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/UI/Dialogs/PagePreviewWnd.h"

namespace nv {

class CPageTemplateSettings : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 131;
    // Margin lines under the mouse.
    enum DragMode : int { kDragBottom = 0x01, kDragRight = 0x02, kDragTop = 0x10, kDragLeft = 0x20 };
    // Control ids: each spin box is its edit's id plus kSpinOffset.
    enum : int {
        kIdName = 1185,
        kIdType = 1137,
        kIdOrientation = 1138,
        kIdWidth = 1152,
        kIdHeight = 1153,
        kIdLeft = 1154,
        kIdRight = 1155,
        kIdTop = 1156,
        kIdBottom = 1157,
        kSpinOffset = 16,
        kIdPreview = 1091,
    };
    // m_nFlags: the editor itself writes an edit's text, or sets a combo's selection.
    enum : int { kFlagWritingEdit = 2, kFlagSettingCombo = 4 };

    explicit CPageTemplateSettings(CWnd* pParent);

    bool OnInitDialog() override;
    void InstallHandlers() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;

    // A spin box stepped: its position in tenths of the unit becomes the length of its field.
    void OnRangeDeltaPos(int spinId);
    // An edit typed into: its length goes to its field and its spin box.
    void OnRangeChangeEdit(int editId);
    void OnSelChangeType();
    void OnSelChangeOrientation();
    // Writes the template into the controls and enables the size fields for Custom paper only.
    void FillControls();
    // The template takes the name of the last FillControls (the edit is read only by OK's data exchange).
    void ApplyToManager();

    // Unreachable from the form (its controls do not exist) or called by nothing.
    void OnMainTemplateComboSelChange();
    void OnPrevTemplate();
    void OnNextTemplate();
    void OnNextPageTemplate();
    void OnSetNewName();
    void OnSelchangeNextPage() {}
    void SetupTemplateCombos() {}
    void SetPreview(int bShadow);
    void ShowPageDetails();
    void SetEdit(int id, int length);
    int GetEdit(int id);
    void SetEditF(int id, double value);
    double GetEditF(int id);
    void SetSpin(int id, int length);
    void SetSpinF(int id, double value);
    void SetEditAndSpin(int id, int length);
    void SetCombo(int id, int index);
    int GetCombo(int id);
    // A dialog point in preview coordinates; true when it lies in the preview.
    bool DlgToCtrl(CPoint& point) const;
    void SetPageDataFromEdit(int id, int length);

    // The template's width and height from its paper type (a standard paper's size, else its own size) and its
    // orientation (landscape wide, anything else tall).
    void SetAutoHeightWidth();
    // Swaps width and height when they disagree with the orientation.
    void VerifyOrientation(bool bUpdateControls);
    // The paper type of a portrait standard size, else Custom.
    int VerifyTypeOfPage() const;
    // Sets and returns the lines within an eighth of the page width of the point (page coordinates).
    int SetDragMode(CPoint point);
    // The system cursor for a drag mode; the arrow (32512) when no line is under the mouse.
    static unsigned CursorForDragMode(int mode);

    // Layout units per display unit: 9144 for inches, 3600 for centimetres.
    static int LengthUnit();
    // A length as shown in an edit, to one decimal of the unit.
    static CString FormatLength(int length);
    // The spin position of a length: tenths of the unit, rounded.
    static int SpinPosition(int length);
    // The length a text gives (0 for a text that is no number). False, with the length untouched, when the
    // number is not finite or its length does not fit the 32-bit field.
    static bool LengthFromText(const CString& text, int& length);

    CPageInfoManager m_PageInfoManager;
    CPageInfo m_Page;
    CPagePreviewWnd m_Preview;
    int m_nFlags = 0;
    int m_nDragMode = 0;
    CString m_strName;

private:
    // The template's field behind an edit id (1152 to 1157), or null.
    int* FieldOfEdit(int id);
    // The preview shows the template as it is now.
    void RefreshPreview();
    // Width and height controls follow the paper: only Custom can be sized by hand.
    void GrayOut();
};

} // namespace nv
