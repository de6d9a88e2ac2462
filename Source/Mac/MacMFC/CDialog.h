// The framework's dialog window. A dialog never builds its Qt dialog itself: each concrete dialog stores, in its
// constructor, a creation function that builds an NVQtDialog over the dialog's Designer form and gives the form's
// widgets their control ids and connections. DoModal and Create call it, wire the standard buttons, run
// OnInitDialog (which loads the data into the controls) and fit the size.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"

#include <QColorDialog>
#include <QObject>

#include <functional>
#include <vector>

namespace nv {

class NVQtDialog;
class NVQtDialogUI;
class CFont;

class CDialog : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    // How AdjustSize treats one axis.
    enum SizeConstraint {
        SizeConstraintNone = 0,
        SizeConstraintFixed = 1,
        SizeConstraintMinimum = 2,
        SizeConstraintMaximum = 3,
    };
    using CreationFunction = std::function<NVQtDialog*()>;

    CDialog();
    CDialog(unsigned nIDTemplate, CWnd* pParentWnd = nullptr);
    CDialog(const char* lpszTemplateName, CWnd* pParentWnd);
    explicit CDialog(CWnd* pParentWnd);
    ~CDialog() override;

    // Stores the function that builds this dialog's Qt dialog under a fresh key, which becomes the dialog's key.
    void DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(const CreationFunction& fn);
    // The window, or the application's main window when it is null.
    static CWnd* MainWindowIfNull(CWnd* pWnd);

    // Runs the dialog modally: 1 after OnOK, 2 after OnCancel, OnClose or Escape, the code given to EndDialog,
    // -1 when loading the data failed.
    virtual int DoModal();
    // Builds the dialog modelessly; the caller shows it.
    virtual bool Create(const char* lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual bool Create(unsigned nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual bool CreateIndirect(const void* /*lpDialogTemplate*/, CWnd* /*pParentWnd*/, void* /*lpDialogInit*/) {
        return false;
    }
    virtual bool CreateIndirect(void* /*hDialogTemplate*/, CWnd* /*pParentWnd*/) { return false; }
    void EndDialog(int nResult);
    // Wires the buttons, Escape and the close event, then loads the data; false when loading failed.
    virtual bool OnInitDialog();
    virtual void OnSetFont(CFont* /*pFont*/) {}
    // Saves and validates the data; the dialog stays open when that fails.
    virtual void OnOK();
    virtual void OnCancel();
    void OnClose() override;
    bool PreTranslateMessage(tagMSG* pMsg) override;
    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool CheckAutoCenter() override { return false; }
    virtual void PreInitDialog() {}
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    void OnPaint() override {}
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnMButtonDown(unsigned nFlags, CPoint point) override;
    void OnMButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnRButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    void OnRButtonUp(unsigned nFlags, CPoint point) override;

    void SetSizeConstraint(SizeConstraint width, SizeConstraint height);
    void SetWidthConstraint(SizeConstraint width) { m_widthConstraint = width; }
    void SetHeightConstraint(SizeConstraint height) { m_heightConstraint = height; }
    // Fits the Qt dialog to its contents, then applies the constraints.
    void AdjustSize();
    void SaveGeometry();
    bool RestoreGeometry();

    bool InitModalIndirect(void* hDialogTemplate, CWnd* pParentWnd = nullptr);
    bool InitModalIndirect(const void* lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);
    void GotoDlgCtrl(CWnd* /*pWndCtrl*/) {}
    // The modal run neither disables the other windows nor hooks their creation: Qt's modal loop does both.
    void PreModal() {}
    void PostModal() {}
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(unsigned nID);
    unsigned GetDefID() const;
    void MapDialogRect(RECT* lpRect) const;
    void SetHelpID(unsigned nIDR) { m_nKey = nIDR; }

    unsigned GetKey() const { return m_nKey; }
    int GetResult() const { return m_nResult; }
    NVQtDialog* GetQtDialog() const;

    static CDialog* GetFirstDialog() { return sm_pFirstDialog; }
    CDialog* GetNextDialog() const { return m_pNextDialog; }

protected:
    // Ends the Qt dialog with the code after hiding it and removing the handlers.
    void Finish(int nResult);
    // Gives the standard buttons of the form's button box their framework ids.
    void SetButtonBoxIDs();
    // OK (1), Cancel (2) and Close (8) push buttons call OnOK, OnCancel and OnClose.
    void MakeQtConnections();
    // Builds the Qt dialog with the stored function and makes it this window's own; false when none.
    bool BuildQtDialog();
    // What a creation function usually answers: a new Qt dialog over the form for this dialog, on the parent
    // window given to the constructor (the main window when none was).
    NVQtDialog* NewQtDialogOver(NVQtDialogUI* pUI);

    unsigned m_nKey = 0;
    const char* m_lpszTemplateName = nullptr;
    void* m_hDialogTemplate = nullptr;
    const void* m_lpDialogTemplate = nullptr;
    void* m_lpDialogInit = nullptr;
    int m_nResult = 2;
    CDialog* m_pNextDialog = nullptr;
    SizeConstraint m_widthConstraint = SizeConstraintNone;
    SizeConstraint m_heightConstraint = SizeConstraintNone;
    std::vector<char> m_savedGeometry;

private:
    void AddDialog();
    void RemoveDialog();

    static CDialog* sm_pFirstDialog;
};

// Base of the font and print dialogs: the framework's defaults do the work.
class CCommonDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr) : CDialog(pParentWnd) {}
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override { Default(); }
    bool OnHelpInfo(void* /*pHelpInfo*/) {
        Default();
        return false;
    }
};

// The colour chooser: Qt's colour dialog.
class CColorDialog : public QColorDialog {
    Q_OBJECT
public:
    CColorDialog(COLORREF clrInit = 0, unsigned dwFlags = 0, CWnd* pParentWnd = nullptr);
    // 1 when the colour was accepted, else 2.
    virtual int DoModal();
    COLORREF GetColor() const;
    void SetCurrentColor(COLORREF /*clr*/) {}
    static COLORREF* GetSavedCustomColors() { return nullptr; }
};

// The custom colours a colour chooser would keep between runs: 16 entries, white at the start. Nothing reads them:
// Qt's colour dialog keeps its own.
struct _AFX_COLOR_STATE {
    COLORREF m_crSavedCustom[16] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                    0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                    0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
};

} // namespace nv
