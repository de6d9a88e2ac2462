#include "Source/Mac/MacMFC/CDumpContext.h"

#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"

#include <cstdio>
#include <cstring>

namespace nv {

namespace {
constexpr const char kCannotDump[] = "Unable to dump object in static release builds";
} // namespace

void CDumpContext::Flush() {
    if (m_pFile)
        m_pFile->Flush();
}

void CDumpContext::OutputString(const char* lpsz) {
    if (!m_pFile)
        return;
    if (!lpsz)
        throw new CUserException;
    m_pFile->Write(lpsz, static_cast<unsigned>(std::strlen(lpsz)));
}

CDumpContext& CDumpContext::operator<<(const char* lpsz) {
    OutputString(lpsz ? lpsz : "NULL");
    return *this;
}

CDumpContext& CDumpContext::operator<<(const wchar_t*) {
    return *this;
}

#define NV_DUMP_FORMATTED(format, value)                                                                               \
    do {                                                                                                               \
        if (m_pFile) {                                                                                                 \
            char szBuffer[32];                                                                                         \
            std::snprintf(szBuffer, sizeof(szBuffer), format, value);                                                  \
            OutputString(szBuffer);                                                                                    \
        }                                                                                                              \
        return *this;                                                                                                  \
    } while (0)

// 64-bit values are shown with the 32-bit patterns: only their low 32 bits appear.
CDumpContext& CDumpContext::operator<<(const void* lp) { NV_DUMP_FORMATTED("$%p", lp); }
CDumpContext& CDumpContext::operator<<(unsigned char by) { NV_DUMP_FORMATTED("%d", static_cast<int>(by)); }
CDumpContext& CDumpContext::operator<<(unsigned short w) { NV_DUMP_FORMATTED("%u", static_cast<unsigned>(w)); }
CDumpContext& CDumpContext::operator<<(int n) { NV_DUMP_FORMATTED("%d", n); }
CDumpContext& CDumpContext::operator<<(unsigned u) { NV_DUMP_FORMATTED("%u", u); }
CDumpContext& CDumpContext::operator<<(long l) { NV_DUMP_FORMATTED("%d", static_cast<int>(l)); }
CDumpContext& CDumpContext::operator<<(unsigned long ul) { NV_DUMP_FORMATTED("%u", static_cast<unsigned>(ul)); }
CDumpContext& CDumpContext::operator<<(long long n) { NV_DUMP_FORMATTED("%d", static_cast<int>(n)); }
CDumpContext& CDumpContext::operator<<(unsigned long long n) { NV_DUMP_FORMATTED("%u", static_cast<unsigned>(n)); }

CDumpContext& CDumpContext::DumpAsHex(unsigned char b) { NV_DUMP_FORMATTED("0x%02x", static_cast<unsigned>(b)); }
CDumpContext& CDumpContext::DumpAsHex(unsigned short w) { NV_DUMP_FORMATTED("0x%04x", static_cast<unsigned>(w)); }
CDumpContext& CDumpContext::DumpAsHex(int n) { NV_DUMP_FORMATTED("0x%08x", static_cast<unsigned>(n)); }
CDumpContext& CDumpContext::DumpAsHex(unsigned u) { NV_DUMP_FORMATTED("0x%08x", u); }
CDumpContext& CDumpContext::DumpAsHex(long l) { NV_DUMP_FORMATTED("0x%08x", static_cast<unsigned>(l)); }
CDumpContext& CDumpContext::DumpAsHex(unsigned long ul) { NV_DUMP_FORMATTED("0x%08x", static_cast<unsigned>(ul)); }
CDumpContext& CDumpContext::DumpAsHex(long long n) { NV_DUMP_FORMATTED("0x%08x", static_cast<unsigned>(n)); }
CDumpContext& CDumpContext::DumpAsHex(unsigned long long n) {
    NV_DUMP_FORMATTED("0x%08x", static_cast<unsigned>(n));
}

#undef NV_DUMP_FORMATTED

CDumpContext& CDumpContext::operator<<(const CObject* pOb) {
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
    if (nWidth < 1)
        nWidth = 1;
    for (int i = 0; i < nBytes; ++i) {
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
        if (i % nWidth == nWidth - 1 || i == nBytes - 1)
            OutputString("\n");
    }
}

} // namespace nv
