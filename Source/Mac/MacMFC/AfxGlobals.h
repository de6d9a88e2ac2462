// Framework global functions that need no window: placeholder formatting of resource strings, path and file-name
// helpers, and the closing of framework try frames.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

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

// Ends the calling thread's innermost framework try frame: deletes the exception it recorded, if any, and makes
// the previous frame the innermost one.
void AfxTryCleanup();

} // namespace nv
