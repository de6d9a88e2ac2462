/*
 * Keeps a whole score in memory and hands out its numbers, strings, ID lists and byte blocks from
 * one moving read position. The bytes come from LoadFromDisk for a loader made with a path, or
 * from a saver's buffer at construction. A read that runs past the end throws nothing: it sets the
 * shared error flag and yields zeros or an empty result, so a caller can read several fields and
 * check once. For a file on disk LoadHeader has to come before any string, because the version
 * decides how a string's header is laid out.
 */
#include "Source/IO/ENFLoader.h"

#include "Source/IO/ENFSaver.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv {

// Numbers are handed out as the bytes of a host integer, least significant first.
static_assert(std::endian::native == std::endian::little);

namespace {

// Closes the descriptor on every way out of LoadFromDisk. A failed open (-1) is left alone, and
// copying is deleted because two owners would close the same number twice.
struct ScopedFd {
    explicit ScopedFd(int f) : fd(f) {}
    ~ScopedFd() {
        if (fd >= 0)
            ::close(fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    const int fd;
};

} // namespace

// The data array is never null, so that positions into it are always valid pointers.
CENFLoader::CENFLoader(const CString& path, CDocument* doc)
    : m_pData(std::make_unique<char[]>(0)), m_strPath(path), m_pDocument(doc) {}

// Reads back what a saver holds in memory. Magic and version are set here instead of being read,
// so strings are parsed in the layout of the saver's version.
CENFLoader::CENFLoader(CENFSaver* saver, CDocument* doc)
    : m_pDocument(doc), m_nMagic(kMagicENF), m_nVersion(CENFSaver::kVersion) {
    if (!saver) {
        m_pData = std::make_unique<char[]>(0);
        m_bError = true;
        return;
    }
    char* data = nullptr;
    m_nLength = saver->CopyBuffer(data);
    // The loader owns the copied buffer from here on and frees it with delete[].
    m_pData.reset(data);
    // A failure during saving carries over, so incomplete data doesn't pass as a good load.
    m_bError = saver->HasError();
}

CENFLoader::~CENFLoader() = default;

bool CENFLoader::LoadFromDisk() {
    // Emptied before anything can fail, so a false return leaves a loader with no data instead of
    // the previous content.
    m_pData = std::make_unique<char[]>(0);
    m_nLength = 0;
    m_nPosition = 0;

    const char* path = m_strPath.GetString();
    if (path[0] == ':') {
        // Embedded resources are reached only through Qt's resource system, never through a disk path that
        // happens to start with ':'.
        QFile file(static_cast<QString>(m_strPath));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        m_pData = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(bytes.size()));
        if (!bytes.isEmpty())
            std::memcpy(m_pData.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
        m_nLength = bytes.size();
        return true;
    }

    // Non-blocking open, so that a pipe given as a score file can't hang the load; for the regular file that
    // is required next the flag changes nothing.
    const ScopedFd file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.fd;
    if (fd < 0)
        return false;
    // Only a regular file has a size to read; a folder, a device or a pipe is not a score file.
    struct stat info {};
    // The check asks the open descriptor, not the path, so it describes the very file that is read
    // below.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return false;
    const size_t size = static_cast<size_t>(info.st_size);
    m_pData = std::make_unique_for_overwrite<char[]>(size);
    // A file that shrank while being read keeps what could be read; its records then end early.
    size_t done = 0;
    while (done < size) {
        // One read may deliver fewer bytes than asked for, hence the loop. An interrupted call is
        // repeated; end of file (0) or another error ends it with the bytes so far.
        const ssize_t got = ::read(fd, m_pData.get() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    // The length is what was read, not the size reported: the buffer isn't initialised, and the
    // bytes beyond this point must stay out of reach.
    m_nLength = static_cast<int64_t>(done);
    return true;
}

// A position equal to the length is valid and means the end. Anything outside is flagged and moved
// to the nearer limit, which keeps the pointer arithmetic of the readers inside the buffer.
void CENFLoader::SetPosition(int64_t position) {
    if (position < 0 || position > m_nLength) {
        m_bError = true;
        position = std::clamp<int64_t>(position, 0, m_nLength);
    }
    m_nPosition = position;
}

// Fills all count bytes of out even when the data runs short. Reversed turns a number stored most
// significant byte first into a host integer.
void CENFLoader::ReadBytes(char* out, int count, bool reversed) {
    if (count <= 0)
        return;
    const int available = static_cast<int>(std::clamp<int64_t>(Remaining(), 0, count));
    if (available < count)
        m_bError = true;
    const char* in = m_pData.get() + m_nPosition;
    if (reversed) {
        // A short number keeps its leading bytes at the high end: with count 4 and only 12 34
        // (hex) left, out becomes 00 00 34 12, the value 0x12340000.
        for (int i = 0; i < available; ++i)
            out[count - 1 - i] = in[i];
        std::memset(out, 0, static_cast<size_t>(count - available));
    } else {
        if (available > 0)
            std::memcpy(out, in, static_cast<size_t>(available));
        std::memset(out + available, 0, static_cast<size_t>(count - available));
    }
    m_nPosition += available;
}

void CENFLoader::LoadHeader() {
    GetNumber(reinterpret_cast<char*>(&m_nMagic), 4);
    GetNumber(reinterpret_cast<char*>(&m_nVersion), 2);
}

void CENFLoader::GetNumberChecked(char* out, int n) {
    ReadCheckedNumber(out, n, true);
}

void CENFLoader::GetNumberFromPos(char* out, int pos, int n) {
    ReadFromPos(out, pos, n, true);
}

void CENFLoader::GetInvNumber(char* out, int n) {
    ReadCheckedNumber(out, n, false);
}

// A width outside 1 to 4 sets the error flag and leaves both out and the read position untouched.
void CENFLoader::ReadCheckedNumber(char* out, int n, bool reversed) {
    if (n < 1 || n > 4 || !out) {
        m_bError = true;
        return;
    }
    ReadBytes(out, n, reversed);
}

void CENFLoader::GetInvNumberFromPos(char* out, int pos, int n) {
    ReadFromPos(out, pos, n, false);
}

// Reads at an absolute position and puts the current one back afterwards, even when the number is
// cut off by the end. An invalid pos gives zeros; a pos equal to the length passes the test, and
// ReadBytes then zeroes and flags it.
void CENFLoader::ReadFromPos(char* out, int pos, int n, bool reversed) {
    if (n < 1 || n > 4 || !out) {
        m_bError = true;
        return;
    }
    const int64_t saved = m_nPosition;
    if (pos < 0 || pos > m_nLength) {
        m_bError = true;
        std::memset(out, 0, static_cast<size_t>(n));
        return;
    }
    m_nPosition = pos;
    ReadBytes(out, n, reversed);
    m_nPosition = saved;
}

void CENFLoader::LoadIDList(std::vector<unsigned>& ids) {
    unsigned short count = 0;
    GetNumber(reinterpret_cast<char*>(&count), 2);
    // The count comes from the file: it is believed only when the IDs are all there.
    if (static_cast<int64_t>(count) * 4 > Remaining()) {
        m_bError = true;
        // Moving to the end makes later reads run out as well, instead of taking ID bytes for
        // other fields.
        m_nPosition = m_nLength;
        ids.clear();
        return;
    }
    ids.resize(count);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(m_pData.get() + m_nPosition);
    // IDs are stored most significant byte first: 00 00 01 02 gives 258.
    for (unsigned i = 0; i < count; ++i, in += 4)
        ids[i] = (unsigned(in[0]) << 24) | (unsigned(in[1]) << 16) | (unsigned(in[2]) << 8) | unsigned(in[3]);
    m_nPosition += static_cast<int64_t>(count) * 4;
}

// Leaves the position at the first byte of the text. On false the position is at the end, and the
// caller must not use count.
bool CENFLoader::ReadStringHeader(CEncodingConversion::Encoding& tag, int& count) {
    tag = CEncodingConversion::Latin1; // older files carry no tag: their strings are Latin-1
    if (m_nVersion >= kFirstTaggedStringVersion) {
        unsigned char stored = 0;
        GetNumber(reinterpret_cast<char*>(&stored), 1);
        tag = static_cast<CEncodingConversion::Encoding>(stored);
    }
    unsigned short stored = 0;
    GetNumber(reinterpret_cast<char*>(&stored), 2);
    count = stored;
    if (count > Remaining()) {
        m_bError = true;
        m_nPosition = m_nLength;
        return false;
    }
    return true;
}

std::string CENFLoader::GetString(CEncodingConversion::Encoding to) {
    CEncodingConversion::Encoding tag;
    int count = 0;
    if (!ReadStringHeader(tag, count))
        return std::string();
    const char* in = m_pData.get() + m_nPosition;
    // The position moves by the stored count, not by the text length, so the next field is found
    // even if the text is shorter than its room.
    m_nPosition += count;
    std::string text(in, TextLength(in, static_cast<size_t>(count)));
    if (tag != to)
        CEncodingConversion::Convert(text, tag, text, to);
    return text;
}

CString CENFLoader::GetStringMFC(CEncodingConversion::Encoding to) {
    CEncodingConversion::Encoding tag;
    int count = 0;
    if (!ReadStringHeader(tag, count))
        return CString();
    const char* in = m_pData.get() + m_nPosition;
    m_nPosition += count;
    CString text(in, static_cast<int>(TextLength(in, static_cast<size_t>(count))));
    if (tag != to)
        CEncodingConversion::Convert(text, tag, text, to);
    return text;
}

void CENFLoader::GetString(char* buffer, int size, CEncodingConversion::Encoding to) {
    if (!buffer)
        size = 0;
    CEncodingConversion::Encoding tag;
    int count = 0;
    if (!ReadStringHeader(tag, count)) {
        if (size > 0)
            buffer[0] = '\0';
        return;
    }
    const char* in = m_pData.get() + m_nPosition;
    m_nPosition += count;
    if (size <= 0)
        return;
    // With size 8, a count of 3 puts the terminator at index 3; a count of 10 copies 8 bytes and
    // the terminator replaces the last, leaving 7.
    const int kept = std::min(size, count);
    if (kept > 0)
        std::memcpy(buffer, in, static_cast<size_t>(kept));
    buffer[kept < size ? kept : size - 1] = '\0';
    if (tag != to) {
        // The converted text replaces the stored bytes only when it fits with its terminator.
        std::string text(buffer, TextLength(buffer, static_cast<size_t>(kept)));
        CEncodingConversion::Convert(text, tag, text, to);
        if (text.size() < static_cast<size_t>(size)) {
            std::memcpy(buffer, text.data(), text.size());
            buffer[text.size()] = '\0';
        }
    }
}

// Answers -1 for a block that doesn't fit in the remaining data, which keeps a failure apart from
// a valid empty block.
int CENFLoader::ReadBufferCount() {
    unsigned short stored = 0;
    GetNumber(reinterpret_cast<char*>(&stored), 2);
    const int count = stored;
    if (count > Remaining()) {
        m_bError = true;
        m_nPosition = m_nLength;
        return -1;
    }
    return count;
}

// Returns the stored count, which can exceed the bytes copied, so a caller can tell that its
// buffer was too small. The whole block is skipped either way, and a null out just skips it.
int CENFLoader::GetBuffer(void* out, int size) {
    const int count = ReadBufferCount();
    if (count < 0)
        return 0;
    const int kept = out ? std::clamp(size, 0, count) : 0;
    if (kept > 0)
        std::memcpy(out, m_pData.get() + m_nPosition, static_cast<size_t>(kept));
    m_nPosition += count;
    return count;
}

std::vector<unsigned char> CENFLoader::GetBuffer() {
    const int count = ReadBufferCount();
    if (count < 0)
        return {};
    const unsigned char* in = reinterpret_cast<const unsigned char*>(m_pData.get() + m_nPosition);
    m_nPosition += count;
    return std::vector<unsigned char>(in, in + count);
}

// The length comes from the caller, not from the stream; missing bytes are zeroed and flagged by
// ReadBytes.
void CENFLoader::LoadBuffer(char* out, int n) {
    if (n < 0 || (!out && n > 0)) {
        m_bError = true;
        return;
    }
    ReadBytes(out, n, false);
}

} // namespace nv
