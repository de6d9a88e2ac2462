/*
 * Turns values into short texts and hands them to the attached CFile. The number and pointer
 * operators, and DumpAsHex, go through Formatted, which ends in OutputString, the place where text
 * reaches the file. Each operator returns the same context, so calls can be chained. Exceptions
 * raised by the file's Write or Flush pass through to whoever is dumping.
 */
#include "Source/Mac/MacMFC/CDumpContext.h"

#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"

#include <cstdio>
#include <cstring>

namespace nv {

namespace {

constexpr const char kCannotDump[] = "Unable to dump object in static release builds";

// Numbers and pointers are formatted into a 32-character buffer; without a file the text goes nowhere.
template <typename T> CDumpContext& Formatted(CDumpContext& dc, const char* format, T value) {
    // The longest texts, a 64-bit pointer with its prefix or "-2147483648", fit with room to
    // spare; snprintf would cut a longer one rather than overrun.
    char szBuffer[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(szBuffer, sizeof(szBuffer), format, value);
#pragma GCC diagnostic pop
    dc.OutputString(szBuffer);
    return dc;
}

} // namespace

void CDumpContext::Flush() {
    if (m_pFile)
        m_pFile->Flush();
}

void CDumpContext::OutputString(const char* lpsz) {
    if (!m_pFile)
        return;
    // Tested after the file, so a null text raises nothing when no file is attached.
    if (!lpsz)
        throw new CUserException;
    m_pFile->Write(lpsz, static_cast<unsigned>(std::strlen(lpsz)));
}

CDumpContext& CDumpContext::operator<<(const char* lpsz) {
    // Null is replaced here, so this operator never reaches the throw in OutputString.
    OutputString(lpsz ? lpsz : "NULL");
    return *this;
}

// Wide text is dropped even when a file is attached; the chain simply goes on.
CDumpContext& CDumpContext::operator<<(const wchar_t*) {
    return *this;
}

// 64-bit values are shown with the 32-bit patterns: only their low 32 bits appear.

CDumpContext& CDumpContext::operator<<(const void* lp) {
    return Formatted(*this, "$%p", lp);
}

CDumpContext& CDumpContext::operator<<(unsigned char by) {
    // A byte appears as a decimal number, not as a character: 'A' gives "65".
    return Formatted(*this, "%d", static_cast<int>(by));
}

CDumpContext& CDumpContext::operator<<(unsigned short w) {
    return Formatted(*this, "%u", static_cast<unsigned>(w));
}

CDumpContext& CDumpContext::operator<<(int n) {
    return Formatted(*this, "%d", n);
}

CDumpContext& CDumpContext::operator<<(unsigned u) {
    return Formatted(*this, "%u", u);
}

CDumpContext& CDumpContext::operator<<(long l) {
    return Formatted(*this, "%d", static_cast<int>(l));
}

CDumpContext& CDumpContext::operator<<(unsigned long ul) {
    return Formatted(*this, "%u", static_cast<unsigned>(ul));
}

CDumpContext& CDumpContext::operator<<(long long n) {
    // For example, 4294967297 (2^32 + 1) is written as "1".
    return Formatted(*this, "%d", static_cast<int>(n));
}

CDumpContext& CDumpContext::operator<<(unsigned long long n) {
    return Formatted(*this, "%u", static_cast<unsigned>(n));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned char b) {
    return Formatted(*this, "0x%02x", static_cast<unsigned>(b));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned short w) {
    return Formatted(*this, "0x%04x", static_cast<unsigned>(w));
}

CDumpContext& CDumpContext::DumpAsHex(int n) {
    // Negative values show their two's complement bits: -1 gives "0xffffffff".
    return Formatted(*this, "0x%08x", static_cast<unsigned>(n));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned u) {
    return Formatted(*this, "0x%08x", u);
}

CDumpContext& CDumpContext::DumpAsHex(long l) {
    return Formatted(*this, "0x%08x", static_cast<unsigned>(l));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned long ul) {
    return Formatted(*this, "0x%08x", static_cast<unsigned>(ul));
}

CDumpContext& CDumpContext::DumpAsHex(long long n) {
    return Formatted(*this, "0x%08x", static_cast<unsigned>(n));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned long long n) {
    return Formatted(*this, "0x%08x", static_cast<unsigned>(n));
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb) {
    // The object is never looked into; only the null test decides which fixed text appears.
    OutputString(pOb ? kCannotDump : "NULL");
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject&) {
    OutputString(kCannotDump);
    return *this;
}

void CDumpContext::HexDump(const char* lpszLine, unsigned char* pby, int nBytes, int nWidth) {
    if (!pby || nBytes <= 0)
        return;
    // A width of 0 would divide by zero in the row tests below; such a dump gets one byte per row
    // instead.
    if (nWidth < 1)
        nWidth = 1;
    for (int i = 0; i < nBytes; ++i) {
        // With 5 bytes and a width of 4, rows open at i = 0 and i = 4 and end after i = 3 and i =
        // 4.
        if (i % nWidth == 0) {
            char szPrefix[64];
            // The prefix format is the caller's, applied to the address of the row's first byte.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            std::snprintf(szPrefix, sizeof(szPrefix), lpszLine ? lpszLine : "", static_cast<void*>(pby + i));
#pragma GCC diagnostic pop
            OutputString(szPrefix);
        }
        char szByte[8];
        std::snprintf(szByte, sizeof(szByte), " %02X", static_cast<unsigned>(pby[i]));
        OutputString(szByte);
        // The second test ends a last row that is only partly filled; when both hold, still only
        // one newline is written.
        if (i % nWidth == nWidth - 1 || i == nBytes - 1)
            OutputString("\n");
    }
}

} // namespace nv
