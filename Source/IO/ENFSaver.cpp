#include "Source/IO/ENFSaver.h"

#include "Source/Mac/MacMFC/SafeSave.h"

#include "base/logging.h"

#include <QtCore/QString>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace nv {

// Numbers arrive as the bytes of a host integer, least significant first.
static_assert(std::endian::native == std::endian::little);

void CENFSaver::FreeBuffer::operator()(char* bytes) const {
    std::free(bytes);
}

CENFSaver::CENFSaver(const CString& path) : m_strPath(path) {
    Realloc(kInitialCapacity);
}

CENFSaver::~CENFSaver() = default;

void CENFSaver::Fail(const char* why) {
    if (!m_bError)
        m_strError = why ? why : "";
    m_bError = true;
    LOG(WARNING) << "ENF stream can't be saved: " << why;
}

void CENFSaver::SetErrorPlace(const std::string& place) {
    if (!m_bError || m_bErrorPlaced || place.empty())
        return;
    m_strError += " in " + place;
    m_bErrorPlaced = true;
}

bool CENFSaver::Grow(int n) {
    if (n < 0) {
        Fail("negative size");
        return false;
    }
    const int64_t needed = static_cast<int64_t>(m_nLength) + n;
    if (needed >= INT_MAX) {
        Fail("stream longer than 2 GB");
        return false;
    }
    // One doubling is enough for every field the writers produce (at most 65,537 bytes against a capacity of
    // at least 100 KB); the loop only matters after a Realloc to a small size.
    int64_t capacity = std::max(m_nCapacity, 1);
    while (needed >= capacity)
        capacity *= 2;
    Realloc(static_cast<int>(std::min<int64_t>(capacity, INT_MAX)));
    return needed < m_nCapacity; // false when the memory could not be had
}

void CENFSaver::Realloc(int size) {
    if (size < 0) {
        Fail("negative buffer size");
        return;
    }
    // realloc keeps min(length, size) of the bytes; a zero size still gets a block of its own.
    void* buffer = std::realloc(m_pBuffer.get(), static_cast<size_t>(std::max(size, 1)));
    if (!buffer) {
        // The old buffer is still whole and still ours: keep it and refuse what would not fit.
        Fail("out of memory");
        return;
    }
    (void)m_pBuffer.release();
    m_pBuffer.reset(static_cast<char*>(buffer));
    m_nCapacity = size;
    m_nLength = std::min(m_nLength, size);
}

void CENFSaver::PutBytes(const void* bytes, int count) {
    if (count > 0) {
        std::memcpy(m_pBuffer.get() + m_nLength, bytes, static_cast<size_t>(count));
        m_nLength += count;
    }
}

void CENFSaver::PutBigEndian(unsigned value, int n) {
    if (!Reserve(n))
        return;
    PutBigEndianAt(m_pBuffer.get() + m_nLength, value, n);
    m_nLength += n;
}

void CENFSaver::StartScore() {
    PutBigEndian(0x454E4620u, 4); // "ENF "
    PutBigEndian(kVersion, 2);
}

void CENFSaver::StartObject(unsigned tag, unsigned id) {
    // The previous record would keep its zero length placeholder, which readers take as the end of a
    // damaged stream.
    if (m_nRecordStart != -1)
        Fail("a record was opened before the previous one was finished");
    m_nRecordStart = m_nLength;
    // The header's fields are written in place: every record of a score opens here.
    if (!Reserve(kHeaderBytes))
        return;
    char* out = m_pBuffer.get() + m_nLength;
    PutBigEndianAt(out, tag, 4);
    PutBigEndianAt(out + 4, 0, 2);
    PutBigEndianAt(out + 6, id, 4);
    m_nLength += kHeaderBytes;
}

void CENFSaver::FinishObject() {
    if (m_nRecordStart < 0 || m_nRecordStart + 6 > m_nLength) {
        Fail("a record was finished that was not open");
        m_nRecordStart = -1;
        return;
    }
    const int length = m_nLength - m_nRecordStart;
    if (length > kMaxFieldLength) {
        // The placeholder stays zero: a reader takes it as the end of a damaged stream, never as a wrong length.
        Fail("a record is longer than 65,535 bytes");
    } else {
        PutBigEndianAt(m_pBuffer.get() + m_nRecordStart + 4, static_cast<unsigned>(length), 2);
    }
    m_nRecordStart = -1;
}

void CENFSaver::AddNumberChecked(const char* value, int n) {
    if (n < 1 || n > 4 || !value) {
        Fail("a number of 1 to 4 bytes was expected");
        return;
    }
    if (!Reserve(n))
        return;
    char* out = m_pBuffer.get() + m_nLength;
    for (int i = 0; i < n; ++i)
        out[i] = value[n - 1 - i];
    m_nLength += n;
}

void CENFSaver::AddNumberAtPos(const char* value, int pos, int n) {
    if (n < 1 || n > 4 || !value || pos < 0 || pos > m_nLength - n) {
        Fail("a number was placed outside the stream");
        return;
    }
    char* out = m_pBuffer.get() + pos;
    for (int i = 0; i < n; ++i)
        out[i] = value[n - 1 - i];
}

void CENFSaver::AddString(const char* bytes, int count, CEncodingConversion::Encoding tag) {
    if (count > kMaxFieldLength) {
        Fail("a string is longer than 65,535 bytes");
        return;
    }
    if (count < 0 || (!bytes && count > 0)) {
        Fail("a string without bytes");
        return;
    }
    PutBigEndian(tag, 1);
    PutBigEndian(static_cast<unsigned>(count), 2);
    if (Reserve(count))
        PutBytes(bytes, count);
}

void CENFSaver::AddString(const std::string& text, CEncodingConversion::Encoding from) {
    if (from == CEncodingConversion::UTF8) {
        AddString(text.data(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX)), CEncodingConversion::UTF8);
        return;
    }
    std::string utf8;
    CEncodingConversion::ConvertToUtf8(text, from, utf8);
    AddString(utf8.data(), static_cast<int>(std::min<size_t>(utf8.size(), INT_MAX)), CEncodingConversion::UTF8);
}

void CENFSaver::AddStringMFC(const CString& text, CEncodingConversion::Encoding from) {
    if (from == CEncodingConversion::UTF8) {
        AddString(text.GetString(), text.GetLength(), CEncodingConversion::UTF8);
        return;
    }
    CString utf8;
    CEncodingConversion::ConvertToUtf8(text, from, utf8);
    AddString(utf8.GetString(), utf8.GetLength(), CEncodingConversion::UTF8);
}

void CENFSaver::AddBuffer(const void* bytes, unsigned short count) {
    if (!bytes && count > 0) {
        Fail("a byte block without bytes");
        return;
    }
    PutBigEndian(count, 2);
    if (Reserve(count))
        PutBytes(bytes, count);
}

int CENFSaver::CopyBuffer(char*& out) const {
    out = new char[static_cast<size_t>(m_nLength)];
    if (m_nLength > 0)
        std::memcpy(out, m_pBuffer.get(), static_cast<size_t>(m_nLength));
    return m_nLength;
}

bool CENFSaver::SaveToDisk() {
    if (m_bError || m_nRecordStart != -1 || m_strPath.IsEmpty())
        return false;
    const QString strPath = static_cast<QString>(m_strPath);
    // A document saving through a temporary file of its own hands that file here: fill it, and leave the
    // replacement of the target to the document's save, so that one save makes one temporary file.
    if (CSafeSave::IsOwnTemporary(strPath))
        return CSafeSave::WriteInPlace(strPath, m_pBuffer.get(), m_nLength) == 0;
    return CSafeSave::WriteFile(strPath, m_pBuffer.get(), m_nLength) == 0;
}

} // namespace nv
