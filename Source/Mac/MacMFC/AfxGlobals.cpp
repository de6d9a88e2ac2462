/*
 * Gives framework code its global helpers, working on Qt widgets, std::filesystem and plain C
 * strings. The accessors read the one module state, so their answers change as the application
 * object and main window come and go. Both AfxMessageBox overloads end in _AfxDoMessageBox when
 * there is no application object and otherwise go through its DoMessageBox. The id-based
 * formatting functions load a string and pass it to the text overload of AfxFormatStrings, where
 * the substitution is done. AfxTryCleanup works on the calling thread's chain of try frames, and
 * the functions at the end do no work.
 */
#include "Source/Mac/MacMFC/AfxGlobals.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Modules.h"

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace nv {

namespace {

// Argument index of the placeholder character after a percent sign, or -1 when it is no placeholder.
int PlaceholderIndex(char ch) {
    // Zero is no placeholder digit, so "%0" is copied as it stands; '1' gives 0, '9' gives 8, 'A'
    // gives 9 and 'Z' gives 34.
    if (ch >= '1' && ch <= '9')
        return ch - '1';
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 9;
    return -1;
}

} // namespace

// ---- Application, thread and main window

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

CWinThread* AfxGetThread() {
    return AfxGetApp();
}

CWnd* AfxGetMainWnd() {
    return AfxGetModuleState()->m_pMainWnd;
}

// ---- Message boxes

int _AfxDoMessageBox(const char* lpszCaption, const char* lpszPrompt, unsigned nType) {
    QWidget* pParent = QApplication::activeWindow();
    // A dialog that has just closed may still be the active window until it is deleted, which would take a box
    // shown over it along: such a window is no parent.
    if (pParent && !pParent->isVisible())
        pParent = nullptr;
    // The main window is asked only when Qt has no usable active window; with neither, the box is
    // shown without a parent.
    if (!pParent) {
        if (CWnd* pMainWnd = AfxGetMainWnd())
            pParent = pMainWnd->GetSafeHwnd();
    }
    // A question without an icon of its own is a warning.
    if ((nType & MB_ICONMASK) == 0) {
        // Other button sets keep their type unchanged and so show no icon.
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_YESNO:
            nType |= MB_ICONEXCLAMATION;
            break;
        default:
            break;
        }
    }
    return MessageBoxA(pParent, lpszPrompt, lpszCaption, nType);
}

// The help id matters only on the application's path; the fallback box has no use for it.
int AfxMessageBox(const char* lpszText, unsigned nType, unsigned nIDHelp) {
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    // Zero-filled, so the caption is a terminated string even if no file name is written.
    char szCaption[kAfxMaxPath] = {};
    GetModuleFileName(nullptr, szCaption, kAfxMaxPath);
    return _AfxDoMessageBox(szCaption, lpszText, nType);
}

int AfxMessageBox(unsigned nIDPrompt, unsigned nType, unsigned nIDHelp) {
    CString string;
    string.LoadStringA(nIDPrompt);
    if (nIDHelp == static_cast<unsigned>(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(string.GetString(), nType, nIDHelp);
}

void AfxSetWindowText(QWidget* hWndCtrl, const char* lpszNew) {
    if (hWndCtrl)
        hWndCtrl->setWindowTitle(QString::fromUtf8(lpszNew ? lpszNew : ""));
}

// ---- Placeholder formatting

void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz, int nString) {
    if (!lpszFormat)
        lpszFormat = "";
    // With a count of 0 each placeholder takes the "?" branch, so a null rglpsz is never read.
    if (!rglpsz || nString < 0)
        nString = 0;

    // First pass: the length of the result.
    size_t nTotal = 0;
    // Both passes must apply the same rules. For "%1 of %2" with the single argument "3" this
    // counts 1 + 4 + 1 = 6, the length of "3 of ?".
    for (const char* p = lpszFormat; *p; ++p) {
        const int i = p[0] == '%' ? PlaceholderIndex(p[1]) : -1;
        if (i < 0) {
            ++nTotal;
        } else {
            ++p;
            nTotal += i < nString ? (rglpsz[i] ? std::strlen(rglpsz[i]) : 0) : 1;
        }
    }

    // Second pass: the result itself.
    std::string result;
    result.reserve(nTotal);
    for (const char* p = lpszFormat; *p; ++p) {
        // Reading p[1] is in bounds because p[0] is not the terminator; a percent sign at the very
        // end sees the terminator and is copied. In "%%1" the first sign is copied and the second
        // starts a placeholder.
        const int i = p[0] == '%' ? PlaceholderIndex(p[1]) : -1;
        if (i < 0) {
            result += *p;
        } else {
            ++p;
            if (i >= nString)
                result += '?';
            else if (rglpsz[i])
                result += rglpsz[i];
        }
    }
    // rString is assigned only now, so the format and arguments may point into its old text while
    // the result is built.
    rString = result.c_str();
}

void AfxFormatStrings(CString& rString, unsigned nIDS, const char* const* rglpsz, int nString) {
    CString strFormat;
    if (!strFormat.LoadStringA(nIDS))
        return;
    AfxFormatStrings(rString, strFormat, rglpsz, nString);
}

void AfxFormatString1(CString& rString, unsigned nIDS, const char* lpsz1) {
    // The parameter's own address serves as an array of one argument, valid for the length of the
    // call.
    AfxFormatStrings(rString, nIDS, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, unsigned nIDS, const char* lpsz1, const char* lpsz2) {
    const char* const args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, nIDS, args, 2);
}

bool AfxExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep) {
    if (!lpszFullString)
        return false;
    const char* p = lpszFullString;
    // Each round moves p just past one separator. For field 1 of "a\nb\nc", p stops at "b", the
    // next separator ends it and n is 1. A trailing separator is followed by one more field, which
    // is empty.
    for (int i = 0; i < iSubString; ++i) {
        p = std::strchr(p, chSep);
        // strchr finds the terminator when asked for '\0', and stepping past it would leave the
        // text; with that separator the whole text is field 0.
        if (!p || chSep == '\0') {
            rString.Empty();
            return false;
        }
        ++p;
    }
    const char* end = chSep != '\0' ? std::strchr(p, chSep) : nullptr;
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    rString = CString(p, static_cast<int>(n));
    return true;
}

// ---- Paths

bool AfxFullPath(char* lpszPathOut, const char* lpszFileIn) {
    if (!lpszPathOut || !lpszFileIn)
        return false;
    std::error_code ec;
    // The error_code overload reports a failed lookup through ec instead of throwing a filesystem
    // error.
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(lpszFileIn), ec);
    if (ec || full.empty())
        return false;
    const std::string& text = full.native();
    // The terminator needs a byte too: 259 characters fit, 260 do not.
    if (text.size() >= kAfxMaxPath)
        return false;
    std::memcpy(lpszPathOut, text.c_str(), text.size() + 1);
    return true;
}

unsigned AfxGetFileTitle(const char* lpszPathName, char* lpszTitle, unsigned nMax) {
    std::string_view path = lpszPathName ? lpszPathName : "";
    if (const size_t dot = path.rfind('.'); dot != std::string_view::npos)
        path = path.substr(0, dot);
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path = path.substr(slash + 1);
    const size_t nNeeded = path.size() + 1;
    if (lpszTitle && nMax > 0) {
        // One byte is held back for the terminator. "/docs/plan.v2.txt" has the title "plan.v2",
        // which needs 8 bytes; with nMax 5 the buffer gets "plan" and the result is 8.
        const size_t n = std::min<size_t>(path.size(), nMax - 1);
        std::memcpy(lpszTitle, path.data(), n);
        lpszTitle[n] = '\0';
    }
    return lpszTitle && nNeeded <= nMax ? 0 : static_cast<unsigned>(nNeeded);
}

bool AfxComparePath(const char* lpszPath1, const char* lpszPath2) {
    // Only the texts are compared: neither path is made absolute first, so a relative and an
    // absolute spelling of one file differ.
    return CString::CompareIgnoringCase(lpszPath1, lpszPath2) == 0;
}

const char* PathFindExtension(const char* lpszPath) {
    static constexpr char kEmpty[] = "";
    if (!lpszPath)
        return kEmpty;
    // The result points into lpszPath at the dot itself, ".txt" for "a.txt", and is valid only as
    // long as that text.
    const char* pDot = std::strrchr(lpszPath, '.');
    return pDot ? pDot : kEmpty;
}

// ---- Try frames

void AfxTryCleanup() {
    AFX_EXCEPTION_LINK** ppContext = AfxGetExceptionContext();
    AFX_EXCEPTION_LINK* pLink = *ppContext;
    if (!pLink)
        return;
    // The link gives up its pointer before the exception is deleted, so it never holds a deleted
    // one. The link itself is only taken off the chain, not freed.
    if (CException* e = pLink->m_pException) {
        pLink->m_pException = nullptr;
        e->Delete();
    }
    *ppContext = pLink->m_pLinkPrev;
}

// ---- Window helpers

bool _AfxIsComboBoxControl(QWidget* hWnd, unsigned) {
    // Classes derived from QComboBox count as well, and a null widget gives false.
    return qobject_cast<QComboBox*>(hWnd) != nullptr;
}

bool _AfxCompareClassName(QWidget*, const char* lpszClassName) {
    return CString::CompareIgnoringCase("", lpszClassName) == 0;
}

// ---- Entry points kept with fixed answers

bool AfxEnableMemoryTracking(bool) {
    return false;
}

int AfxCriticalNewHandler(std::size_t) {
    return 0;
}

std::uintptr_t _AfxCommDlgProc(QWidget*, unsigned, WPARAM, LPARAM) {
    return 0;
}

bool AfxInternalIsIdleMessage(tagMSG*) {
    return false;
}

bool AfxInternalPumpMessage() {
    return false;
}

LRESULT AfxInternalProcessWndProcException(CException*, const tagMSG*) {
    return 0;
}

_PNH AfxSetNewHandler(_PNH) {
    return nullptr;
}

bool AfxUnhookWindowCreate() {
    return false;
}

void* AfxCreateDC(void*, void*) {
    return nullptr;
}

void* AfxFindResourceHandle(const char*, const char*) {
    return nullptr;
}

bool AfxHelpEnabled() {
    return false;
}

bool _AfxCheckDialogTemplate(const char*, bool) {
    return true;
}

// Reports success although nothing is registered, so callers that test the answer carry on.
bool AfxEndDeferRegisterClass(int) {
    return true;
}

const char* AfxRegisterWndClass(unsigned, void*, void*, void*) {
    return "";
}

void AfxThrowLastCleanup() {}

void AfxHookWindowCreate(CWnd*) {}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS*, QWidget*, const tagRECT*) {}

// No lock is taken here or released by AfxUnlockGlobals, so the pair gives no exclusion between
// threads.
void AfxLockGlobals(int) {}

void AfxUnlockGlobals(int) {}

void AfxGetRoot(const char*, CString&) {}

// Writes nothing to pFileTime: the caller's value stays as it was.
void AfxTimeToFileTime(const CTime&, QDateTime*) {}

} // namespace nv
