/*
 * Runs the framework's dialogs on Qt dialogs. A creation function is stored under the dialog's key
 * first; DoModal or Create then looks it up, builds the NVQtDialog, prepares it in OnInitDialog
 * and fits its size. A modal dialog stays in exec until Finish stores the result and calls done,
 * after which DoModal destroys the window and returns that result. Live dialogs are also linked in
 * a list that starts at sm_pFirstDialog.
 */
#include "Source/Mac/MacMFC/CDialog.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace nv {

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog* CDialog::sm_pFirstDialog = nullptr;

namespace {

// By Win32 convention a template name whose pointer value fits in 16 bits is a resource id, not a
// string.
constexpr std::uintptr_t kMaxResourceId = 0xFFFF;

// The creation functions of the live dialogs by key; keys are never reused.
struct CreationStore {
    CreationStore() { functions.max_load_factor(1.0f); }
    std::unordered_map<unsigned, CDialog::CreationFunction> functions;
    unsigned nextKey = 1;
};

// Built on first use, so it is ready even for a dialog constructed during static initialisation.
CreationStore& Store() {
    static CreationStore store;
    return store;
}

// The result carries a number and must not be read as text: id 0x1234 becomes the pointer value
// 0x1234, which IsResourceId recognises.
const char* ResourceName(unsigned nID) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nID & 0xFFFFu));
}

// Null also counts as an id, with the value 0.
bool IsResourceId(const char* lpszName) {
    return reinterpret_cast<std::uintptr_t>(lpszName) <= kMaxResourceId;
}

} // namespace

// ---- Construction and the list of dialogs

CDialog::CDialog() {
    AddDialog();
}

CDialog::CDialog(unsigned nIDTemplate, CWnd* pParentWnd)
    : m_nKey(nIDTemplate), m_lpszTemplateName(ResourceName(nIDTemplate)) {
    m_pParentWnd = pParentWnd;
    AddDialog();
}

CDialog::CDialog(const char* lpszTemplateName, CWnd* pParentWnd)
    : m_nKey(IsResourceId(lpszTemplateName) ? static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(lpszTemplateName))
                                            : 0),
      m_lpszTemplateName(lpszTemplateName) {
    m_pParentWnd = pParentWnd;
    AddDialog();
}

// The template name is only a non-null filler that gets past DoModal's template test; the window
// still comes from a stored creation function.
CDialog::CDialog(CWnd* pParentWnd) : m_nKey(0xFFFFFFFFu), m_lpszTemplateName(ResourceName(0xFFFF)) {
    m_pParentWnd = pParentWnd;
    AddDialog();
}

CDialog::~CDialog() {
    RemoveDialog();
    // The dialog's own filters call members of the derived dialog, which is gone by now: taking the window down
    // moves the focus and would run them on it.
    if (QWidget* window = GetSafeHwnd())
        qDeleteAll(window->findChildren<LambdaEventFilter*>());
    if (GetSafeHwnd())
        DestroyWindow();
    // Drops the stored function with its dialog, so it cannot be called afterwards; a key without
    // an entry is ignored.
    Store().functions.erase(m_nKey);
}

// Walks the links rather than the dialogs, so an empty list needs no special case: ppLink then
// still points at sm_pFirstDialog.
void CDialog::AddDialog() {
    CDialog** ppLink = &sm_pFirstDialog;
    while (*ppLink)
        ppLink = &(*ppLink)->m_pNextDialog;
    *ppLink = this;
}

void CDialog::RemoveDialog() {
    // Ends quietly if the dialog is not in the list.
    for (CDialog** ppLink = &sm_pFirstDialog; *ppLink; ppLink = &(*ppLink)->m_pNextDialog) {
        if (*ppLink == this) {
            *ppLink = m_pNextDialog;
            break;
        }
    }
    m_pNextDialog = nullptr;
}

// Must run before DoModal or Create. The new key replaces the one taken from the template id, and
// both find the function by it.
void CDialog::DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(const CreationFunction& fn) {
    CreationStore& store = Store();
    m_nKey = store.nextKey++;
    store.functions[m_nKey] = fn;
}

CWnd* CDialog::MainWindowIfNull(CWnd* pWnd) {
    return pWnd ? pWnd : AfxGetMainWnd();
}

NVQtDialog* CDialog::GetQtDialog() const {
    return qobject_cast<NVQtDialog*>(GetSafeHwnd());
}

// Without a parent of its own the dialog goes over the main window, and without a main window it
// has no Qt parent.
NVQtDialog* CDialog::NewQtDialogOver(NVQtDialogUI* pUI) {
    CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
    return new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
}

// False when no function is stored, when it is empty or when it returns null; the window members
// are untouched in those cases.
bool CDialog::BuildQtDialog() {
    const auto found = Store().functions.find(m_nKey);
    if (found == Store().functions.end() || !found->second)
        return false;
    NVQtDialog* pDialog = found->second();
    if (!pDialog)
        return false;
    m_hWnd = pDialog;
    m_hWndOwner = pDialog;
    RememberPtrToProperty();
    m_bCreated = true;
    return true;
}

// ---- Running

int CDialog::DoModal() {
    // Tested before the mouse capture and lock are touched, so an unregistered dialog leaves no
    // trace but the message.
    if (Store().functions.find(m_nKey) == Store().functions.end()) {
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Not implemented yet. "));
        box.exec();
        return IDCANCEL;
    }
    ReleaseCapture();
    // This dialog holds the mouse lock while it runs, on every way out.
    struct MouseLock {
        explicit MouseLock(CWnd* pWnd) : pPrevious(CCmdTarget::m_pMac_MouseLocker) {
            CCmdTarget::m_pMac_MouseLocker = pWnd;
        }
        // Puts back the previous holder rather than null, so nested modal dialogs hand the lock
        // back in turn.
        ~MouseLock() { CCmdTarget::m_pMac_MouseLocker = pPrevious; }
        CWnd* pPrevious;
    } lock(this);

    if (!m_lpszTemplateName && !m_hDialogTemplate && !m_lpDialogTemplate)
        return IDCANCEL;
    // The answer if the dialog ends without passing through Finish. It also clears an earlier -1,
    // which is tested after initialisation.
    m_nResult = IDCANCEL;
    if (!GetSafeHwnd() && !BuildQtDialog())
        return IDCANCEL;
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(0x7F00)));
    // A false result alone does not stop the dialog: a derived class may return false and still
    // run, as long as Finish(-1) was not called.
    const bool bInitialised = OnInitDialog();
    AdjustSize();
    // A failed initialisation has ended the dialog already; running it would show it again.
    if (bInitialised || m_nResult != -1) {
        if (NVQtDialog* pDialog = GetQtDialog())
            pDialog->exec();
    }
    DestroyWindow();
    return m_nResult;
}

bool CDialog::Create(const char* lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // A key given by a stored creation function is kept; only a key of 0 is filled from the
    // template id.
    if (IsResourceId(lpszTemplateName) && m_nKey == 0)
        m_nKey = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
    // A null argument keeps the parent given to the constructor.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    // Without a creation function there is nothing to build.
    if (!GetSafeHwnd() && !BuildQtDialog())
        return false;
    OnInitDialog();
    AdjustSize();
    return true;
}

bool CDialog::Create(unsigned nIDTemplate, CWnd* pParentWnd) {
    return Create(ResourceName(nIDTemplate), pParentWnd);
}

void CDialog::Finish(int nResult) {
    ShowWindow(SW_HIDE);
    RemoveHandlers();
    // DoModal returns this member and not the value of exec, so the result has to be stored here
    // as well as passed to done.
    m_nResult = nResult;
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->done(nResult);
}

void CDialog::EndDialog(int nResult) {
    Finish(nResult);
}

bool CDialog::OnInitDialog() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
    SetDlgCtrlID(static_cast<int>(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_lpszTemplateName))));
    RegisterForQtEvents({QEvent::Close});
    // Must come before MakeQtConnections, which finds the buttons by the ids given here.
    SetButtonBoxIDs();
    MakeQtConnections();
    if (QWidget* pDialog = GetSafeHwnd()) {
        // The shortcut context covers the children, so Escape works wherever the focus is in the
        // dialog. It closes the window instead of calling OnCancel directly.
        InstallShortcut(
            QKeySequence(Qt::Key_Escape), pDialog, [pDialog] { pDialog->close(); }, Qt::WidgetWithChildrenShortcut);
    }
    InstallHandlers();
    // Loads the variables and, through DDX_Control, binds the control objects. A derived
    // OnInitDialog should call this one before it uses them.
    if (UpdateData(false))
        return true;
    // The -1 is what tells DoModal not to run the dialog.
    Finish(-1);
    return false;
}

void CDialog::SetButtonBoxIDs() {
    NVQtDialog* pDialog = GetQtDialog();
    QDialogButtonBox* pBox = pDialog && pDialog->GetUI() ? pDialog->GetUI()->GetButtonBox() : nullptr;
    if (!pBox)
        return;
    static constexpr struct {
        QDialogButtonBox::StandardButton button;
        int nID;
    } kIds[] = {
        {QDialogButtonBox::Ok, IDOK}, {QDialogButtonBox::Cancel, IDCANCEL},
        {QDialogButtonBox::Close, 8}, {QDialogButtonBox::Abort, 3},
        {QDialogButtonBox::Retry, 4}, {QDialogButtonBox::Ignore, 5},
        {QDialogButtonBox::Yes, 6},   {QDialogButtonBox::No, 7},
    };
    // The box returns null for a standard button it does not contain, so only existing buttons get
    // an id.
    for (const auto& entry : kIds) {
        if (QPushButton* pButton = pBox->button(entry.button))
            CWnd::SetControlID(pButton, entry.nID, kKindButton);
    }
}

void CDialog::MakeQtConnections() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    // Only these three are connected here; Yes, No, Retry and the others get an id but no action
    // from this method.
    for (const int nID : {IDOK, IDCANCEL, 8}) {
        const ControlID id{nID, kKindButton};
        QWidget* pFound = nullptr;
        if (GetControlByID(pWidget, &id, &pFound) != 0)
            continue;
        auto* pButton = qobject_cast<QPushButton*>(pFound);
        if (!pButton)
            continue;
        // With this as the context object, Qt drops the connection when the dialog object is
        // destroyed.
        QObject::connect(pButton, &QPushButton::clicked, this, [this, nID] {
            if (nID == IDOK)
                OnOK();
            else if (nID == IDCANCEL)
                OnCancel();
            else
                OnClose();
        });
    }
}

void CDialog::OnOK() {
    // A failed validation has already told the user; returning here keeps the dialog open for a
    // correction.
    if (!UpdateData(true))
        return;
    Finish(IDOK);
}

void CDialog::OnCancel() {
    // No UpdateData here, so the variables keep their values and the edits are discarded.
    Finish(IDCANCEL);
}

void CDialog::OnClose() {
    OnCancel();
}

bool CDialog::PreTranslateMessage(tagMSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return true;
    return PreTranslateInput(pMsg);
}

bool CDialog::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    // Only command codes 0 and -1 with ids from 0x8000 to 0xEFFF travel on to the parent and the
    // thread. Lower ids such as IDOK stop here, or a button of this dialog could set off OnOK in
    // the parent dialog.
    if ((nCode != 0 && nCode != -1) || nID < 0x8000 || nID > 0xEFFF)
        return false;
    if (CWnd* pParent = GetParent(); pParent && pParent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    CWinThread* pThread = AfxGetThread();
    return pThread && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam) {
    if (lParam == 0 && m_nKey == 0)
        return 0;
    // An explicit context in lParam wins; otherwise the key is added to the base, so key 0x64
    // gives 0x20064. OnHelpHitTest reports the same number.
    const std::uintptr_t context = lParam != 0 ? static_cast<std::uintptr_t>(lParam) : 0x20000u + m_nKey;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(context, 1);
    return 1;
}

LRESULT CDialog::OnHelpHitTest(WPARAM, LPARAM) {
    return m_nKey ? static_cast<LRESULT>(0x20000u + m_nKey) : 0;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    PreInitDialog();
    return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
    OnSetFont(reinterpret_cast<CFont*>(wParam));
    return Default();
}

void CDialog::OnLButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnLButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnLButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnMButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnMButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnMButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnMouseMove(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnRButtonDblClk(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnRButtonDown(unsigned, CPoint) {
    SetHandlerResult(false);
}
void CDialog::OnRButtonUp(unsigned, CPoint) {
    SetHandlerResult(false);
}

// ---- Size and geometry

void CDialog::SetSizeConstraint(SizeConstraint width, SizeConstraint height) {
    m_widthConstraint = width;
    m_heightConstraint = height;
}

void CDialog::AdjustSize() {
    QWidget* pDialog = GetSafeHwnd();
    if (!pDialog)
        return;
    // Limits left by an earlier call would hold adjustSize back, so the maximum is lifted first; a
    // minimum stays in force.
    pDialog->setMaximumSize(16777215, 16777215);
    pDialog->adjustSize();
    // Both sizes are read before any constraint is set, so constraining the width cannot change
    // the height used below.
    const int w = pDialog->width();
    const int h = pDialog->height();
    // For a fitted width of 400, Minimum lets the user only widen the dialog, Maximum only narrow
    // it, and Fixed neither.
    switch (m_widthConstraint) {
    case SizeConstraintMaximum:
        pDialog->setMaximumWidth(w);
        break;
    case SizeConstraintMinimum:
        pDialog->setMinimumWidth(w);
        break;
    case SizeConstraintFixed:
        pDialog->setFixedWidth(w);
        break;
    default:
        break;
    }
    switch (m_heightConstraint) {
    case SizeConstraintFixed:
        pDialog->setFixedHeight(h);
        break;
    case SizeConstraintMinimum:
        pDialog->setMinimumHeight(h);
        break;
    case SizeConstraintMaximum:
        pDialog->setMaximumHeight(h);
        break;
    default:
        break;
    }
}

void CDialog::SaveGeometry() {
    m_savedGeometry = GetGeometry();
}

bool CDialog::RestoreGeometry() {
    return SetGeometry(m_savedGeometry);
}

// ---- Compatibility

bool CDialog::InitModalIndirect(void* hDialogTemplate, CWnd* pParentWnd) {
    // DoModal merely tests that a template is present and does not read it, so a stored creation
    // function is needed here too.
    m_hDialogTemplate = hDialogTemplate;
    // A parent given to the constructor takes precedence.
    if (!m_pParentWnd)
        m_pParentWnd = pParentWnd;
    return true;
}

bool CDialog::InitModalIndirect(const void* lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpDialogInit = lpDialogInit;
    if (!m_pParentWnd)
        m_pParentWnd = pParentWnd;
    return true;
}

void CDialog::NextDlgCtrl() const {
    // The second argument is the direction, 0 forwards and 1 backwards in PrevDlgCtrl. The
    // const_cast is needed because SendMessage is not const.
    const_cast<CDialog*>(this)->SendMessage(0x28, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    const_cast<CDialog*>(this)->SendMessage(0x28, 1, 0);
}

void CDialog::SetDefID(unsigned nID) {
    SendMessage(0x401, nID, 0);
}

unsigned CDialog::GetDefID() const {
    return static_cast<unsigned>(const_cast<CDialog*>(this)->SendMessage(0x400, 0, 0));
}

void CDialog::MapDialogRect(RECT* lpRect) const {
    ::nv::MapDialogRect(GetSafeHwnd(), lpRect);
}

// ---- Common dialogs

void CCommonDialog::OnOK() {
    // Unlike CDialog::OnOK this does not call Finish, so m_nResult is not set here.
    if (UpdateData(true))
        Default();
}

void CCommonDialog::OnCancel() {
    Default();
}

// The flags and the parent are accepted but not used; only the initial colour reaches Qt.
CColorDialog::CColorDialog(COLORREF clrInit, unsigned, CWnd*) : QColorDialog(ToQColor(clrInit)) {}

int CColorDialog::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

COLORREF CColorDialog::GetColor() const {
    // This is the colour currently chosen in the dialog, accepted or not, so check that DoModal
    // returned IDOK before using it.
    return FromQColor(currentColor());
}

} // namespace nv
