// The ENF stream writer: builds a big-endian ENF byte stream in memory and writes it to a file in one piece.
// The same object serves as an in-memory pipe: a CENFLoader built over a saver reads back what was written.
//
// Lengths in the stream are 16-bit, so a record (header included), a string or a byte block holds at most
// 65,535 bytes. A writer asked for more refuses: the field is not written and the saver enters a sticky error
// state (HasError) in which SaveToDisk fails; callers check HasError and tell the user why nothing was saved
// (GetErrorText).
#pragma once

#include "Source/IO/EncodingConversion.h"
#include "Source/Mac/MacMFC/CString.h"

#include <cstring>
#include <memory>
#include <string>

namespace nv {

class CENFSaver {
public:
    static constexpr int kInitialCapacity = 102400;
    static constexpr int kMaxFieldLength = 0xFFFF; // what a 16-bit length can count
    static constexpr unsigned short kVersion = 586;

    explicit CENFSaver(const CString& path);
    ~CENFSaver();
    CENFSaver(const CENFSaver&) = delete;
    CENFSaver& operator=(const CENFSaver&) = delete;

    // The file header: "ENF " and the 16-bit version.
    void StartScore();
    // Opens a record: 4-byte tag (first character first), 2-byte length placeholder, 4-byte object ID.
    // Records do not nest: opening one while another is open puts the saver in the error state.
    void StartObject(unsigned tag, unsigned id);
    // Stores the open record's length (header included) and closes it.
    void FinishObject();

    // The n (1 to 4) low-order bytes of the integer at value, most significant first. Every field of every record
    // goes through here, so the common case writes in place; a bad size or a full buffer takes the checked road.
    void AddNumber(const char* value, int n) {
        if (n >= 1 && n <= 4 && value && n < m_nCapacity - m_nLength) {
            unsigned number = 0;
            std::memcpy(&number, value, static_cast<size_t>(n));
            PutBigEndianAt(m_pBuffer.get() + m_nLength, number, n);
            m_nLength += n;
            return;
        }
        AddNumberChecked(value, n);
    }
    // The same for an unsigned number, of which the n low-order bytes are written.
    void AddUnsigned(unsigned value, int n) {
        if (n >= 1 && n <= 4 && n < m_nCapacity - m_nLength) {
            PutBigEndianAt(m_pBuffer.get() + m_nLength, value, n);
            m_nLength += n;
            return;
        }
        AddNumberChecked(reinterpret_cast<const char*>(&value), n);
    }
    // The same bytes written over the stream at pos, which must lie inside what was written.
    void AddNumberAtPos(const char* value, int pos, int n);
    // Tag byte, 2-byte count and the bytes unchanged.
    void AddString(const char* bytes, int count, CEncodingConversion::Encoding tag);
    // The text converted from `from` to UTF-8 and written with tag UTF8.
    void AddString(const std::string& text, CEncodingConversion::Encoding from);
    void AddStringMFC(const CString& text, CEncodingConversion::Encoding from);
    // 2-byte count and the bytes.
    void AddBuffer(const void* bytes, unsigned short count);

    // Makes room for n more bytes, doubling the capacity when the stream would fill it.
    void CheckSize(int n) { Reserve(n); }
    // Replaces the buffer by one of exactly size bytes, keeping min(length, size) of them.
    void Realloc(int size);

    // A new array (the caller owns it, delete[]) holding exactly the written bytes; returns their count.
    int CopyBuffer(char*& out) const;

    // Writes the stream to the target path through a temporary file in the same folder that replaces the
    // target only when every byte is on disk (see CSafeSave). False when the saver is in the error state or a
    // record is still open (the stream would be damaged), or any byte can't be written or synced (disk full,
    // quota, file-size limit, I/O error); the previous file then stays as it was, the stream stays intact, and
    // CSafeSave::GetLastError tells why.
    bool SaveToDisk();

    // Set by a refused or misplaced write; never cleared.
    bool HasError() const { return m_bError; }
    // Why the saver entered its error state, in plain words ("a record is longer than 65,535 bytes"): the first
    // refusal, which caused the others. Empty while there is no error.
    const std::string& GetErrorText() const { return m_strError; }
    // Adds to the error text, once, where in the score the first refusal happened ("bar 12"), so that the user can
    // find what the file could not hold. Nothing without an error.
    void SetErrorPlace(const std::string& place);
    // Puts the saver in its error state: a writer found something the format can't hold (a count beyond its field).
    void SetError(const char* why) { Fail(why); }

private:
    // A record header: tag, length placeholder, id.
    static constexpr int kHeaderBytes = 4 + 2 + 4;
    // False (and the error state) when the stream can't grow by n bytes; the caller then writes nothing.
    bool Reserve(int n) { return n >= 0 && n < m_nCapacity - m_nLength ? true : Grow(n); }
    bool Grow(int n);
    void AddNumberChecked(const char* value, int n);
    // The n (1 to 4) low-order bytes of value at out, most significant first.
    static void PutBigEndianAt(char* out, unsigned value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            out[i] = static_cast<char>(value & 0xFF);
            value >>= 8;
        }
    }
    void PutBytes(const void* bytes, int count);
    void PutBigEndian(unsigned value, int n);
    void Fail(const char* why);

    struct FreeBuffer {
        void operator()(char* bytes) const;
    };

    // Held by malloc so that growing is a realloc: the allocator can move a large buffer's pages rather than
    // copy them into a fresh block the process must first fault in, which made saving a long score slow.
    std::unique_ptr<char, FreeBuffer> m_pBuffer;
    int m_nCapacity = 0; // set by the constructor's first Realloc
    int m_nLength = 0;
    int m_nRecordStart = -1; // -1: no record open
    CString m_strPath;
    bool m_bError = false;
    std::string m_strError;
    bool m_bErrorPlaced = false;

    friend class CENFSaverTestAccess;
};

} // namespace nv
