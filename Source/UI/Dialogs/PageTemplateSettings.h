// The page template editor's rules: the page size a paper type and orientation give, which margin lines lie
// under a point of the page and the cursor that shows it, and lengths as the user reads and types them (tenths
// of an inch or a centimetre by application setting 48).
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

    explicit CPageTemplateSettings(CWnd* pParent);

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
};

} // namespace nv
