// The paste options dialog: whether pasted bars merge with the bars there, are inserted (before or after the
// barline) or replace them, and whether the dialog asks again before the next paste. The options are written
// into the clipboard while the user clicks; OK only decides whether the paste goes ahead.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CClipboard;

class CDialogPaste : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 308;
    static constexpr int kIdShowBefore = 2041;
    static constexpr int kIdPasteBefore = 2042;
    static constexpr int kIdPasteAfter = 2043;
    static constexpr int kIdInsert = 2044;
    static constexpr int kIdMerge = 2045;
    static constexpr int kIdReplace = 2099;

    // Without a parent the main window, if any, becomes the parent. The caller sets the clipboard before it runs.
    explicit CDialogPaste(CWnd* pParent);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The before flag follows the before and after buttons.
    virtual void OnBnClickedPasteBeforeAfter();
    // Insert, merge or replace, whichever is checked, becomes the clipboard's mode; the before and after buttons
    // are offered with insert only.
    virtual void OnBnClickedPasteInsertMerge();
    // The clipboard's show flag follows the check box at once, also when the dialog is then cancelled.
    virtual void OnBnClickedChkshow();
    virtual void OnPasteBefore();
    virtual void OnPasteAfter();
    virtual void OnPasteInsert();
    virtual void OnPasteMerge();
    virtual void OnPasteReplace();

    CClipboard* m_pClipboard = nullptr; // not owned

private:
    // The other two of insert, merge and replace are unchecked, then the mode follows; nothing while the button
    // itself is not checked (a radio button losing its check is no choice).
    void ChooseMode(int checkedId);
    void ChooseSide(int checkedId);

    DECLARE_MESSAGE_MAP()
};

} // namespace nv
