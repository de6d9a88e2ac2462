// Framework global functions: the application and main-window accessors, message boxes, placeholder formatting
// of resource strings, path and file-name helpers, the closing of framework try frames, and the Win32-era entry
// points that the framework keeps with fixed answers.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <cstddef>
#include <cstdint>

class QDateTime;
class QWidget;

namespace nv {

class CException;
class CTime;
class CWinApp;
class CWinThread;
class CWnd;
struct AFX_SIZEPARENTPARAMS;
struct tagRECT;

// ---- Application, thread and main window

// The application object; null before it is made and after it is gone.
CWinApp* AfxGetApp();
// The application's thread part; null without an application.
CWinThread* AfxGetThread();
// The main window recorded in the module state; null before the main frame exists.
CWnd* AfxGetMainWnd();

// ---- Message boxes

// Shows lpszText in a modal message box of type nType (Win32 buttons and icon bits) and returns the Win32 code
// of the button pressed. With an application object this is its DoMessageBox; without one the same box is
// shown with the executable's path as caption.
int AfxMessageBox(const char* lpszText, unsigned nType = 0, unsigned nIDHelp = 0);
// The same with the text of string nIDPrompt; a help id of -1 becomes the string id.
int AfxMessageBox(unsigned nIDPrompt, unsigned nType = 0, unsigned nIDHelp = static_cast<unsigned>(-1));
// The framework's message box, shared by AfxMessageBox and the application's DoMessageBox: the parent is Qt's
// active window or else the main window's widget; a type without icon bits whose buttons are OK, OK and
// Cancel, Yes No and Cancel, or Yes and No gets the exclamation icon. The caption is shown as given.
int _AfxDoMessageBox(const char* lpszCaption, const char* lpszPrompt, unsigned nType);
// Sets the widget's window title from UTF-8 text (null counts as empty).
void AfxSetWindowText(QWidget* hWndCtrl, const char* lpszNew);

// Fills the placeholders of format: a percent sign followed by a digit 1 to 9 (arguments 0 to 8) or an
// upper-case letter A to Z (arguments 9 to 34). A placeholder whose argument is missing becomes "?", a null
// argument becomes nothing; a percent sign followed by anything else is copied as it stands.
void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz, int nString);
// The same with the text of string nIDS; rString is left unchanged when the string does not load.
void AfxFormatStrings(CString& rString, unsigned nIDS, const char* const* rglpsz, int nString);
void AfxFormatString1(CString& rString, unsigned nIDS, const char* lpsz1);
void AfxFormatString2(CString& rString, unsigned nIDS, const char* lpsz1, const char* lpsz2);

// rString becomes field iSubString of lpszFullString (fields separated by chSep). False when the text is null
// (rString untouched) or has fewer fields (rString emptied).
bool AfxExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep = '\n');

// Size of the path buffers the framework hands to the path functions, terminator included.
constexpr unsigned kAfxMaxPath = 260;

// Makes lpszFileIn absolute (a relative path is joined to the current folder; ".." and links stay as they are)
// and copies it into lpszPathOut, which holds kAfxMaxPath bytes. False, with the buffer untouched, when the path
// is null, cannot be made absolute or would not fit: a cut path would name another file.
bool AfxFullPath(char* lpszPathOut, const char* lpszFileIn);

// The title of a path: the text cut at its last "." (if any), then what follows its last "/" (if any). Copies
// it into lpszTitle, a buffer of nMax bytes, and returns 0; when it does not fit (or there is no buffer), copies
// what fits (terminated) and returns the size needed, terminator included.
unsigned AfxGetFileTitle(const char* lpszPathName, char* lpszTitle, unsigned nMax);

// True when the two texts are equal without regard to letter case.
bool AfxComparePath(const char* lpszPath1, const char* lpszPath2);
// The last "." of the whole text (folders included); when there is none, a constant empty text (not the end
// of lpszPath).
const char* PathFindExtension(const char* lpszPath);

// Ends the calling thread's innermost framework try frame: deletes the exception it recorded, if any, and makes
// the previous frame the innermost one.
void AfxTryCleanup();

// ---- Window helpers

// True when the widget is a Qt combo box; the style is not looked at.
bool _AfxIsComboBoxControl(QWidget* hWnd, unsigned nStyle);
// Window classes carry no names here, so only an empty (or null) name compares equal.
bool _AfxCompareClassName(QWidget* hWnd, const char* lpszClassName);

// ---- Entry points kept with fixed answers

using _PNH = int (*)(std::size_t);

bool AfxEnableMemoryTracking(bool bTrack);
int AfxCriticalNewHandler(std::size_t nSize);
// Hook procedure of the common-dialog records; Qt dialogs never call it.
std::uintptr_t _AfxCommDlgProc(QWidget* hWnd, unsigned message, WPARAM wParam, LPARAM lParam);
bool AfxInternalIsIdleMessage(tagMSG* pMsg);
bool AfxInternalPumpMessage();
LRESULT AfxInternalProcessWndProcException(CException* e, const tagMSG* pMsg);
// Installs nothing; answers null.
_PNH AfxSetNewHandler(_PNH pfnNewHandler);
bool AfxUnhookWindowCreate();
// There is no printer device context to make from device names and mode: null.
void* AfxCreateDC(void* hDevNames, void* hDevMode);
void* AfxFindResourceHandle(const char* lpszName, const char* lpszType);
bool AfxHelpEnabled();
bool _AfxCheckDialogTemplate(const char* lpszResource, bool bInvisibleChild);
bool AfxEndDeferRegisterClass(int fToRegister);
// Window classes are not registered: an empty class name.
const char* AfxRegisterWndClass(unsigned nClassStyle, void* hCursor = nullptr, void* hbrBackground = nullptr,
                                void* hIcon = nullptr);
void AfxThrowLastCleanup();
void AfxHookWindowCreate(CWnd* pWnd);
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, QWidget* hWnd, const tagRECT* lpRect);
void AfxLockGlobals(int nLockType);
void AfxUnlockGlobals(int nLockType);
void AfxGetRoot(const char* lpszPath, CString& strRoot);
void AfxTimeToFileTime(const CTime& time, QDateTime* pFileTime);

} // namespace nv
