// The dialog that pairs the score's pages with pages of image files: a table of the score's pages with the image
// page each one has, a list of image pages loaded from files and a preview of the selected one. Editing a row edits
// the item of the caller's list, which the caller writes back into the score after OK.
#pragma once

#include "Source/ImageEditor/ImgList.h"
#include "Source/ImageEditor/PreviewWnd.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CAssociateDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 207;
    static constexpr int kPagesId = 1121;
    static constexpr int kPreviewId = 1119;
    static constexpr int kImagesId = 1120;
    static constexpr int kPreviewCheckId = 1040;
    static constexpr int kLoadId = 1024;
    static constexpr int kAssociateId = 1025;
    static constexpr int kDisassociateId = 1026;
    static constexpr unsigned kPreviewSetting = 96;

    explicit CAssociateDlg(CWnd* parent);
    ~CAssociateDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    bool InitListControl();
    bool SetSubItem(int row, CImgItem* item);
    int AddToListBox(const char* file);
    virtual void OnSelChangeList();
    virtual void OnPreview();
    virtual void OnOther();
    virtual void OnAssociate();
    virtual void OnDisassociate();
    void OnOK() override;
    void OnCancel() override;
    int FreeListBoxItems();
    void SetupListboxScrollWidth() {}

    CListCtrl m_listPages;
    CPreviewWnd m_wndPreview;
    CListBox m_listImages;
    CImgList m_imgList{10};
    int m_nParts = 0;

private:
    bool PreviewChecked();
};

} // namespace nv
