// The dialog that shows a page of an image file with its name, page, type and folder, its bits per pixel, size and
// resolution, in pixels, inches or millimetres at the user's choice, beside a preview of the page.
#pragma once

#include "Source/ImageEditor/PreviewWnd.h"
#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CGear;

class CImageInfoDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 136;
    static constexpr int kPreviewId = 1119;
    static constexpr int kTitleId = 1088;
    static constexpr int kPageId = 1089;
    static constexpr int kTypeId = 1090;
    static constexpr int kFolderId = 1091;
    static constexpr int kBitsPerPixelId = 1093;
    static constexpr int kWidthId = 1094;
    static constexpr int kUnitId = 1056; // the first of the three unit buttons
    static constexpr unsigned kUnitSetting = 193;

    explicit CImageInfoDlg(CWnd* parent);

    // Page `page` (from 0) of an image file; nothing shown, without a message, when it cannot be read.
    static void ShowImageInfo(CString& file, int page);

    void SetGear(CGear* gear);
    void SetImg(IMGSTRUCT* image);
    void SetInfo(const char* file, int page);
    void SetUnit(int unit);
    int GetUnit() const { return m_nUnit; }

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    void SetInfoData();
    virtual void OnRangeUnit(unsigned id);
    void OnOK() override;
    void OnPaint() {}

    // The texts of the image fields for a header in a unit: bits per pixel, width, its unit, height, its unit,
    // horizontal and vertical resolution and their unit. A resolution of 0 shows 0 rather than dividing by it.
    struct InfoTexts {
        CString bitsPerPixel, width, widthUnit, height, heightUnit, xres, xresUnit, yres, yresUnit;
    };
    static InfoTexts ComposeInfo(const BITMAPINFOHEADER& header, int unit, int bitsPerPixel);

    CPreviewWnd m_wndPreview;
    CString m_strTitle;
    int m_nPage = 0;
    CString m_strType;
    CString m_strFolder;
    int m_nUnit = 0;
    CGear* m_pGear = nullptr;
    IMGSTRUCT* m_pImg = nullptr;
    int m_nBitsPerPixel = 0;

private:
    void ShowUnit();
    int CheckedUnit() const;
};

} // namespace nv
