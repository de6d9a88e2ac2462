// The ENF stream reader: holds a whole ENF stream in memory and hands out its primitive values in order, in the
// encodings CENFSaver writes. It knows nothing of records; the record factory and each object's Load walk it.
//
// A file is untrusted. No read goes past the end of the data: a primitive that runs out reads zeros for what
// is missing (strings and ID lists come back empty), leaves the position at the end and sets a sticky error
// flag (HasError) that the readers of records and scores turn into "File corrupted".
#pragma once

#include "Source/IO/EncodingConversion.h"
#include "Source/Mac/MacMFC/CString.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class CDocument;
class CENFSaver;

class CENFLoader {
public:
    static constexpr unsigned kMagicENF = 0x454E4620; // "ENF "
    static constexpr unsigned short kFirstTaggedStringVersion = 583;

    // A reader for a disk file or, when the path begins with ':', an embedded resource; LoadFromDisk reads it.
    CENFLoader(const CString& path, CDocument* doc);
    // A reader over a private copy of what the saver holds, as a stream of the current version. A saver in
    // the error state holds a damaged stream, so the reader starts in the error state too.
    CENFLoader(CENFSaver* saver, CDocument* doc);
    ~CENFLoader();
    CENFLoader(const CENFLoader&) = delete;
    CENFLoader& operator=(const CENFLoader&) = delete;

    // Reads the whole file into memory. False when a disk file can't be opened or an embedded resource
    // doesn't exist; the reader then holds no data, so the header check fails.
    bool LoadFromDisk();

    // The 4-byte magic and the 2-byte version, judged by the caller.
    void LoadHeader();

    // n (1 to 4) bytes, most significant first, into the n bytes at out in host order. Every field of every record
    // comes through here, so a number that lies wholly inside the data is read in place; anything else (a bad
    // size, a number cut off by the end) takes the checked road.
    void GetNumber(char* out, int n) {
        if (n >= 1 && n <= 4 && out && n <= Remaining()) {
            const unsigned value = BigEndianAt(m_pData.get() + m_nPosition, n);
            std::memcpy(out, &value, static_cast<size_t>(n));
            m_nPosition += n;
            return;
        }
        GetNumberChecked(out, n);
    }
    // The same as an unsigned number: 0 (and the error flag) for a bad size or a number cut off by the end.
    unsigned GetUnsigned(int n) {
        if (n >= 1 && n <= 4 && n <= Remaining()) {
            const unsigned value = BigEndianAt(m_pData.get() + m_nPosition, n);
            m_nPosition += n;
            return value;
        }
        unsigned value = 0;
        GetNumberChecked(reinterpret_cast<char*>(&value), n);
        return value;
    }
    void GetNumberFromPos(char* out, int pos, int n);
    // n bytes in stored order (little-endian values of old files).
    void GetInvNumber(char* out, int n);
    void GetInvNumberFromPos(char* out, int pos, int n);

    // A 2-byte count and that many 4-byte IDs; ids is resized to exactly the count (empty on a damaged list).
    void LoadIDList(std::vector<unsigned>& ids);

    // A string in the requested encoding, ending at its first zero byte.
    CString GetStringMFC(CEncodingConversion::Encoding to);
    std::string GetString(CEncodingConversion::Encoding to);
    // A string into a fixed field of size bytes: at most size bytes are kept and the whole string is consumed.
    // The field is always zero-terminated within its size: after a shorter string, and in its last byte when
    // the string fills it.
    void GetString(char* buffer, int size, CEncodingConversion::Encoding to);

    // A 2-byte count and the bytes: at most size of them are copied to out, the rest is skipped. Returns the
    // count stored in the stream.
    int GetBuffer(void* out, int size);
    std::vector<unsigned char> GetBuffer();
    // n raw bytes without a count.
    void LoadBuffer(char* out, int n);

    unsigned GetMagic() const { return m_nMagic; }
    unsigned short GetVersion() const { return m_nVersion; }
    // For streams without a header (lists written with the ENF primitives): the version their fields follow.
    void SetVersion(unsigned short version) { m_nVersion = version; }
    CDocument* GetDocument() const { return m_pDocument; }
    // The file's path; empty for a reader over a saver.
    const CString& GetPath() const { return m_strPath; }
    int64_t GetLength() const { return m_nLength; }
    int64_t GetPosition() const { return m_nPosition; }
    // Moves the read position; a position outside the data is clamped to it and sets the error flag.
    void SetPosition(int64_t position);
    // The end of the record whose contents are being read (the record factory sets it around each object's
    // Load; -1 outside a record). Readers check the counts a record gives against what is left of it.
    void SetRecordEnd(int64_t end) { m_nRecordEnd = end; }
    // The bytes left before the end of the record being read; outside a record, before the end of the data.
    int64_t GetRecordRemaining() const {
        const int64_t end = m_nRecordEnd >= 0 && m_nRecordEnd < m_nLength ? m_nRecordEnd : m_nLength;
        return end > m_nPosition ? end - m_nPosition : 0;
    }

    // Set by the first read that ran out of data (or a reader over a damaged saver); never cleared.
    bool HasError() const { return m_bError; }
    // Marks the stream as damaged: a record reader found a value it can't use (a count beyond what the record
    // holds, a value outside its range). The error is sticky as for a read past the end.
    void SetError() { m_bError = true; }

private:
    int64_t Remaining() const { return m_nLength - m_nPosition; }
    // The n (1 to 4) bytes at in, most significant first; the caller has checked that they are there.
    static unsigned BigEndianAt(const char* in, int n) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in);
        switch (n) {
        case 4: {
            uint32_t value = 0;
            std::memcpy(&value, bytes, 4);
            return __builtin_bswap32(value);
        }
        case 2:
            return (unsigned(bytes[0]) << 8) | bytes[1];
        case 1:
            return bytes[0];
        default:
            return (unsigned(bytes[0]) << 16) | (unsigned(bytes[1]) << 8) | bytes[2];
        }
    }
    void GetNumberChecked(char* out, int n);
    // Copies count bytes at the position (zeros past the end), in stored or reversed order, and advances.
    void ReadBytes(char* out, int count, bool reversed);
    // n (1 to 4) bytes at pos, read as ReadBytes does, without moving the read position; a bad size or a position
    // outside the data sets the error flag (out is zeroed for a bad position).
    void ReadFromPos(char* out, int pos, int n, bool reversed);
    // n (1 to 4) bytes as ReadBytes reads them; a bad size or a null out sets the error flag and reads nothing.
    void ReadCheckedNumber(char* out, int n, bool reversed);
    // A buffer's 16-bit byte count; -1, with the error flag set and the data used up, for a count beyond the data.
    int ReadBufferCount();
    // Reads the tag and the count of a string; false when its bytes are not all there (the string is then
    // consumed to the end of the data).
    bool ReadStringHeader(CEncodingConversion::Encoding& tag, int& count);

    std::unique_ptr<char[]> m_pData;
    CString m_strPath;
    int64_t m_nLength = 0;
    int64_t m_nPosition = 0;
    int64_t m_nRecordEnd = -1;
    CDocument* m_pDocument = nullptr;
    unsigned m_nMagic = 0;
    unsigned short m_nVersion = 0;
    bool m_bError = false;
};

} // namespace nv
