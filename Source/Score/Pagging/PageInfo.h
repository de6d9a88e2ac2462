// Page templates: how large a page is and where the music may stand on it, and the choice of template for each
// page of a part. All lengths are layout units, 1/3600 cm (9144 per inch).
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CENFLoader;
class CENFSaver;

class CPageInfo {
public:
    enum PaperKind { pkLetter = 0, pkA4 = 1, pkLegal = 2, pkCustom = 3, pkNotSet = 4 };
    enum Orientation { orPortrait = 0, orLandscape = 1, orNotSet = 2 };
    // The position of a template never stored in a manager.
    static constexpr int kNoPosition = 5;
    static constexpr int kBuiltInCount = 24;
    // Streams up to this version write the margins of an embedded template in 16 bits and no deltas.
    static constexpr unsigned short kShortMarginsVersion = 517;
    // Streams from this version carry the left and right deltas.
    static constexpr unsigned short kSideDeltasVersion = 578;

    // US Letter (8.5 x 11 in), half-inch margins, no deltas, paper kind and orientation not set, no name.
    CPageInfo();

    // US Letter with half-inch margins, kind and orientation not set, not stored at a position; the deltas and
    // the name stay.
    void SetDefault();
    // Stores both and, for orientation 0 or 1, sets the size of the standard paper of that kind.
    void SetValues(int paperKind, int orientation);
    // Each margin grows by its delta.
    void MakeFitToPage();
    // The size of a scanned page: pixels x 9144 / resolution (a resolution of 0 or less changes nothing).
    void SetDimensionsInPixels(int widthPx, int heightPx, int resolution);
    // A new height (width) with the given top (left, right) margin, the area inside the margins kept.
    void UnifyHeight(int height, int top);
    void UnifyLeft(int width, int left);
    void UnifyRight(int width, int right);
    // Every length times percent / 100 (truncated); the paper kind becomes custom.
    void Scale(int percent);
    // A new width (height) with the area inside the margins kept and centred.
    void UnifyCenterW(int width);
    void UnifyCenterH(int height);
    // Built-in template n (0 to 23): A4, Letter, Legal, portrait then landscape, each as header page,
    // centered, left and right page. Deltas and position stay; other n change nothing.
    void LoadFromResources(int n);

    // Width, height, the four margins (32 bits), paper kind and orientation (8 bits), the name, the position
    // (8 bits) and the four deltas (32 bits).
    void Save(CENFSaver& saver, bool flag) const;
    // The same; with embedded set, a stream up to version 517 has 16-bit margins and no deltas, and the left
    // and right deltas exist only from version 578.
    void Load(CENFLoader& loader, bool embedded);
    // The page record of an ENF 1.x file: eleven 16-bit values, the lengths (signed) in pixels of the page's
    // resolution, which is handed back. A record with resolution 0 is read at 300 dots per inch.
    static constexpr int kDefaultScanResolution = 300;
    void ImportFromENF1x(CENFLoader& loader, int& resolution);

    // The texts of the template lists: the name with paper and orientation, and the size with paper and
    // orientation.
    CString GetDescription() const;
    CString GetSizeDescription() const;

    // Every field but the position.
    bool operator==(const CPageInfo& other) const;
    bool operator!=(const CPageInfo& other) const { return !(*this == other); }

    int m_nWidth = 77724;
    int m_nHeight = 100584;
    int m_nTopMargin = 4572;
    int m_nBottomMargin = 4572;
    int m_nLeftMargin = 4572;
    int m_nRightMargin = 4572;
    int m_nTopDelta = 0;
    int m_nBottomDelta = 0;
    int m_nLeftDelta = 0;
    int m_nRightDelta = 0;
    int m_nPaperKind = pkNotSet;
    int m_nOrientation = orNotSet;
    CString m_strName;
    int m_nPosition = kNoPosition;
};

class CPageInfoManager {
public:
    enum PagePosition { ppCentered = 0, ppHeader = 1, ppLeft = 2, ppRight = 3, ppCount = 4 };

    // SetDefault.
    CPageInfoManager();

    // Layout type 1; the fitting paper kind and orientation from the application's settings 50 and 51, and the
    // four position templates from the built-in table for them (left as constructed when the settings name no
    // standard paper).
    void SetDefault();

    // The template of page index (0 = the part's first page) by the layout type.
    CPageInfo GetPageTemplate(int index) const;
    CPageInfo GetNextPageTemplate() { return GetPageTemplate(m_nPageCounter++); }
    void ResetPageTemplateCounter() { m_nPageCounter = 0; }

    // position must be 0 to 3.
    CPageInfo& GetPageAtPosition(int position) { return m_Positions[position]; }
    const CPageInfo& GetPageAtPosition(int position) const { return m_Positions[position]; }
    // Assigns the template and gives it that position.
    void SetPageAtPosition(int position, const CPageInfo& info);

    int GetLayoutType() const { return m_nLayoutType; }
    void SetLayoutType(int type) { m_nLayoutType = type; }
    int GetFitPaperKind() const { return m_nFitPaperKind; }
    int GetFitOrientation() const { return m_nFitOrientation; }
    void SetFitValues(int paperKind, int orientation) {
        m_nFitPaperKind = paperKind;
        m_nFitOrientation = orientation;
    }

    // The per-page list (recognised pages).
    const std::vector<CPageInfo>& GetPageList() const { return m_List; }
    // Names the template "Recognized page %i" with its 1-based number and appends it.
    void AppendRecognizedPageInfo(CPageInfo info);
    // An index at or past the end appends; otherwise the entry is replaced and, when its name is then empty,
    // named with its 1-based number.
    void SetAt(int index, const CPageInfo& info);
    // The index of the first equal list entry, -1 when none.
    int Find(const CPageInfo& info) const;
    // A copy of the last list entry; a default template for an empty list.
    CPageInfo GetLastRecognizedPageInfo() const;
    // Grows the list with copies of its last entry up to page + 1 entries (nothing for an empty list) and adds
    // delta to that entry's fit-to-page delta.
    void Set_FitToPageTopMarginPos_delta(int page, int delta);
    void Set_FitToPageBottomMarginPos_delta(int page, int delta);
    void Set_FitToPageLeftMarginPos_delta(int page, int delta);
    void Set_FitToPageRightMarginPos_delta(int page, int delta);
    // Grows a non-empty list with copies of its last entry up to n + 1 entries.
    void PrepareRecognitionPages(int n);
    // Appends copies of the other manager's list.
    void AddDataFrom(const CPageInfoManager& other);
    void Scale(int percent);

    // Layout type, fitting kind and orientation (16 bits each), the four position templates, a 32-bit list
    // count and the list. Answers false when the saver refused something (it is then in its error state).
    bool Save(CENFSaver& saver) const;
    void Load(CENFLoader& loader);

    bool operator==(const CPageInfoManager& other) const;

private:
    // The list entry of page, grown as Set_FitToPage..._delta grows it; null for an empty list.
    CPageInfo* GrowToPage(int page);

    std::vector<CPageInfo> m_List;
    CPageInfo m_Positions[ppCount];
    int m_nPageCounter = 0;
    int m_nLayoutType = 1;
    int m_nFitPaperKind = 0;
    int m_nFitOrientation = 0;
};

} // namespace nv
