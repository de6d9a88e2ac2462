#include "Source/Mac/MacMFC/AfxGlobals.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CException.h"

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
    if (ch >= '1' && ch <= '9')
        return ch - '1';
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 9;
    return -1;
}

} // namespace

// ---- Placeholder formatting

void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz, int nString) {
    if (!lpszFormat)
        lpszFormat = "";
    if (!rglpsz || nString < 0)
        nString = 0;

    // First pass: the length of the result.
    size_t nTotal = 0;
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
    rString = result.c_str();
}

void AfxFormatStrings(CString& rString, unsigned nIDS, const char* const* rglpsz, int nString) {
    CString strFormat;
    if (!strFormat.LoadStringA(nIDS))
        return;
    AfxFormatStrings(rString, strFormat, rglpsz, nString);
}

void AfxFormatString1(CString& rString, unsigned nIDS, const char* lpsz1) {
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
    for (int i = 0; i < iSubString; ++i) {
        p = std::strchr(p, chSep);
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
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(lpszFileIn), ec);
    if (ec || full.empty())
        return false;
    const std::string& text = full.native();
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
        const size_t n = std::min<size_t>(path.size(), nMax - 1);
        std::memcpy(lpszTitle, path.data(), n);
        lpszTitle[n] = '\0';
    }
    return lpszTitle && nNeeded <= nMax ? 0 : static_cast<unsigned>(nNeeded);
}

// ---- Try frames

void AfxTryCleanup() {
    AFX_EXCEPTION_LINK** ppContext = AfxGetExceptionContext();
    AFX_EXCEPTION_LINK* pLink = *ppContext;
    if (!pLink)
        return;
    if (CException* e = pLink->m_pException) {
        pLink->m_pException = nullptr;
        e->Delete();
    }
    *ppContext = pLink->m_pLinkPrev;
}

} // namespace nv
