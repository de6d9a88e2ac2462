// The Score Structure dialog: the structure of every open score as a tree of documents, score parts, parts and
// voices, which the user rearranges, merges and joins with the buttons, the mouse and a context menu; "Apply to
// New" hands the checked tree back to the caller, who builds new documents from it. Every command edits the
// working tree only; the initial tree, as first built from the documents, receives the working tree on OK.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/UI/Dialogs/ScrStrucCtrl.h"
#include "Source/UI/ScrStrucTree.h"

namespace nv {

// The record of the current press of the left button.
class CClickState {
public:
    // Bit 0: the pressed cell was selected at the press; bit 1: the drag has moved or reconnected cells.
    static constexpr unsigned kWasSelected = 0x1;
    static constexpr unsigned kMoved = 0x2;

    CClickState() { Reset(); }
    void Reset();
    void Set(const CPoint& pressed, const CPoint& under, bool wasSelected, int count);

    CPoint m_ptPressed;
    CPoint m_ptUnder;
    int m_nCount = 0;
    unsigned m_nFlags = 0;
};

// The item properties dialog: where a cell comes from, and its name.
class CScrStrucInfoDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 133;
    static constexpr int kIdName = 1152;
    static constexpr int kIdText = 1153;

    explicit CScrStrucInfoDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;

    CString m_strText;
    CString m_strName;
    bool m_bEditable = true;
};

class CScrStrucDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 132;
    static constexpr int kIdAdd = 1024;
    static constexpr int kIdRemove = 1025;
    static constexpr int kIdDuplicate = 1026;
    static constexpr int kIdReset = 1027;
    static constexpr int kIdArrange = 1028;
    static constexpr int kIdMerge = 1029;
    static constexpr int kIdJoin = 1030;
    static constexpr int kIdShowVoices = 1040;
    static constexpr int kIdPaintFrame = 1119;
    static constexpr int kIdScrollBar = 1168;
    // Commands of the Add menu (a document, score part, part or voice at row 0) and of the item properties.
    static constexpr unsigned kCmdInsertFirst = 256;
    static constexpr unsigned kCmdInsertLast = 259;
    static constexpr unsigned kCmdItemInfo = 260;
    // Shift and the multi-selection modifier in a mouse handler's flags.
    static constexpr unsigned kFlagShift = 4;
    static constexpr unsigned kFlagMulti = 8;
    // The application's stored setting that lets the mixing notice show (on unless the user silenced it).
    static constexpr unsigned kSettingMixingNotice = 81;

    // The Qt window: a resize lays the columns out again.
    class NVQtScrStrucDlg : public NVQtDialog {
    public:
        NVQtScrStrucDlg(NVQtDialogUI* pUI, QWidget* parent, CScrStrucDlg* pDialog);

    protected:
        void resizeEvent(QResizeEvent* event) override;

    private:
        CScrStrucDlg* m_pStrucDlg;
    };

    explicit CScrStrucDlg(CWnd* parent = nullptr);
    ~CScrStrucDlg() override;

    int ImportTree();
    void ExportTree();
    void AdjustStrucTreeView();
    int SetScrollMetrics(int redraw);
    bool DlgToCtl(CPoint& out, CPoint point);
    int MakeVisible(int row);
    void GrayOut();
    int Insert(const CPoint& cell);

    virtual void OnInsert();
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    virtual void OnDelete();
    virtual void OnDuplicate();
    virtual void OnReset();
    virtual void OnArrange();
    virtual void OnMerge();
    virtual void OnJoin();
    virtual void OnShowVoices();
    virtual void OnItemInfo();
    virtual void OnRangeInsert(unsigned id);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;

    // The beep of a refused drag; tests count it.
    static int (*s_pBeep)(unsigned type);

    CScrollBar m_scrollBar;
    CScrStrucCtrl m_ctrl;
    CScrStrucTree m_treeInit;
    CScrStrucTree m_treeWork;
    CClickState m_clickState;
    bool m_bMixingNotice = false;

private:
    // The text of the item properties of the cell.
    CString ItemInfoText(int column, int index);
    // Scrolls by the least amount that shows the row, updating the bar; whether the view moved.
    bool ScrollToRow(int row);
    void Repaint();
    void EnableItem(int id, bool enable);
    // The menu's entries with their handlers, opened at a point of the screen.
    void PopUp(const std::vector<std::pair<const char*, std::function<void()>>>& entries, CPoint screen);

    struct CForm;
    CForm* m_pForm = nullptr; // owned by the Qt dialog

    DECLARE_MESSAGE_MAP()
};

} // namespace nv
