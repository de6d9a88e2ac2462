#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace nv {

namespace {

constexpr char kMagic[4] = {'N', 'V', 'S', 'T'};
constexpr quint32 kFormatVersion = 1;
constexpr qsizetype kHeaderSize = 12;  // magic, version, count
constexpr qsizetype kTrailerSize = 4;  // CRC-32
constexpr qsizetype kMinEntrySize = 6; // key length, one key byte, kind byte

constexpr std::array<quint32, 256> MakeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<quint32, 256> kCrcTable = MakeCrcTable();

quint32 Crc32(const char* data, qsizetype size) {
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

template <typename T> void Put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void PutBlock(QByteArray& out, const QByteArray& block) {
    Put<quint32>(out, static_cast<quint32>(block.size()));
    out.append(block);
}

// Reads values from the front of a byte range; every read checks what remains and fails once the data ends.
class CReader {
public:
    CReader(const char* data, qsizetype size) : m_data(data), m_left(size) {}

    template <typename T> bool Get(T& value) {
        if (m_left < static_cast<qsizetype>(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_data);
        Skip(sizeof(T));
        return true;
    }
    bool GetBlock(QByteArray& block) {
        quint32 size = 0;
        if (!Get(size) || size > static_cast<quint64>(m_left))
            return false;
        block = QByteArray(m_data, static_cast<qsizetype>(size));
        Skip(size);
        return true;
    }
    qsizetype Left() const { return m_left; }

private:
    void Skip(qsizetype n) {
        m_data += n;
        m_left -= n;
    }
    const char* m_data;
    qsizetype m_left;
};

bool EncodeValue(const QVariant& value, QByteArray& out) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.append('b');
        out.append(value.toBool() ? '\1' : '\0');
        return true;
    case QMetaType::Int:
        out.append('i');
        Put<qint32>(out, value.toInt());
        return true;
    case QMetaType::UInt:
        out.append('u');
        Put<quint32>(out, value.toUInt());
        return true;
    case QMetaType::LongLong:
        out.append('l');
        Put<qint64>(out, value.toLongLong());
        return true;
    case QMetaType::ULongLong:
        out.append('U');
        Put<quint64>(out, value.toULongLong());
        return true;
    case QMetaType::Double: {
        out.append('d');
        const double d = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        Put<quint64>(out, bits);
        return true;
    }
    case QMetaType::QString:
        out.append('s');
        PutBlock(out, value.toString().toUtf8());
        return true;
    case QMetaType::QByteArray:
        out.append('a');
        PutBlock(out, value.toByteArray());
        return true;
    default:
        return false;
    }
}

bool DecodeValue(CReader& in, QVariant& value) {
    quint8 kind = 0;
    if (!in.Get(kind))
        return false;
    switch (kind) {
    case 'b': {
        quint8 b = 0;
        if (!in.Get(b) || b > 1)
            return false;
        value = QVariant(b != 0);
        return true;
    }
    case 'i': {
        qint32 v = 0;
        if (!in.Get(v))
            return false;
        value = QVariant(static_cast<int>(v));
        return true;
    }
    case 'u': {
        quint32 v = 0;
        if (!in.Get(v))
            return false;
        value = QVariant(static_cast<uint>(v));
        return true;
    }
    case 'l': {
        qint64 v = 0;
        if (!in.Get(v))
            return false;
        value = QVariant(static_cast<qlonglong>(v));
        return true;
    }
    case 'U': {
        quint64 v = 0;
        if (!in.Get(v))
            return false;
        value = QVariant(static_cast<qulonglong>(v));
        return true;
    }
    case 'd': {
        quint64 bits = 0;
        if (!in.Get(bits))
            return false;
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        value = QVariant(d);
        return true;
    }
    case 's': {
        QByteArray utf8;
        if (!in.GetBlock(utf8))
            return false;
        value = QVariant(QString::fromUtf8(utf8));
        return true;
    }
    case 'a': {
        QByteArray bytes;
        if (!in.GetBlock(bytes))
            return false;
        value = QVariant(bytes);
        return true;
    }
    default:
        return false;
    }
}

// What a file looked like when its content was parsed or written by this process.
struct SFileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeSec = 0;
    long long mtimeNsec = 0;

    bool operator==(const SFileStamp&) const = default;
};

bool GetStamp(QIODevice& device, SFileStamp& stamp) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->handle() < 0)
        return false;
    struct stat st;
    if (::fstat(file->handle(), &st) != 0)
        return false;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeSec = st.st_mtim.tv_sec;
    stamp.mtimeNsec = st.st_mtim.tv_nsec;
    return true;
}

struct SCachedFile {
    SFileStamp stamp;
    QSettings::SettingsMap map;
};

// Parsed store files by path. Stores of other organisation or application names, and the temporary stores of
// tests, each take a slot; the cache is emptied when it holds more files than a process normally uses.
class CParseCache {
public:
    bool Find(const QString& path, const SFileStamp& stamp, QSettings::SettingsMap& map) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_files.find(path);
        if (it == m_files.end() || !(it->second.stamp == stamp))
            return false;
        map = it->second.map; // implicitly shared, no copy of the entries
        return true;
    }
    void Put(const QString& path, const SFileStamp& stamp, const QSettings::SettingsMap& map) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_files.size() >= kMaxFiles && m_files.find(path) == m_files.end())
            m_files.clear();
        m_files[path] = SCachedFile{stamp, map};
    }
    void Forget(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.erase(path);
    }

private:
    static constexpr std::size_t kMaxFiles = 8;
    std::mutex m_mutex;
    std::map<QString, SCachedFile> m_files;
};

CParseCache& Cache() {
    static CParseCache* cache = new CParseCache; // lives to the end of the process, past any static QSettings
    return *cache;
}

std::atomic<unsigned> g_parseCount{0};
thread_local int g_lastWriteError = 0;

// The errno of a failed write of device, or EIO when the system left none.
int WriteErrno(int nErrno) {
    return nErrno != 0 ? nErrno : EIO;
}

} // namespace

QSettings::Format CSettingsFileFormat::Get() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("nvconf"), &CSettingsFileFormat::Read, &CSettingsFileFormat::Write);
    return format;
}

bool CSettingsFileFormat::Encode(const QSettings::SettingsMap& map, QByteArray& out) {
    out.clear();
    out.append(kMagic, sizeof kMagic);
    Put<quint32>(out, kFormatVersion);
    Put<quint32>(out, static_cast<quint32>(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        PutBlock(out, it.key().toUtf8());
        if (!EncodeValue(it.value(), out)) {
            out.clear();
            return false;
        }
    }
    Put<quint32>(out, Crc32(out.constData(), out.size()));
    return true;
}

bool CSettingsFileFormat::Decode(const QByteArray& data, QSettings::SettingsMap& map) {
    map.clear();
    if (data.size() < kHeaderSize + kTrailerSize || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        return false;
    const qsizetype body = data.size() - kTrailerSize;
    if (qFromLittleEndian<quint32>(data.constData() + body) != Crc32(data.constData(), body))
        return false;

    CReader in(data.constData() + sizeof kMagic, body - static_cast<qsizetype>(sizeof kMagic));
    quint32 version = 0;
    quint32 count = 0;
    if (!in.Get(version) || version != kFormatVersion || !in.Get(count))
        return false;
    if (count > static_cast<quint64>(in.Left() / kMinEntrySize))
        return false;

    QSettings::SettingsMap result;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray key;
        QVariant value;
        if (!in.GetBlock(key) || key.isEmpty() || !DecodeValue(in, value))
            return false;
        result.insert(QString::fromUtf8(key), value);
    }
    if (in.Left() != 0)
        return false;
    map = result;
    return true;
}

bool CSettingsFileFormat::Read(QIODevice& device, QSettings::SettingsMap& map) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    const QString path = file ? file->fileName() : QString();
    SFileStamp stamp;
    const bool stamped = !path.isEmpty() && GetStamp(device, stamp);
    if (stamped && Cache().Find(path, stamp, map))
        return true;

    g_parseCount.fetch_add(1, std::memory_order_relaxed);
    const bool ok = Decode(device.readAll(), map);
    if (stamped) {
        if (ok)
            Cache().Put(path, stamp, map);
        else
            Cache().Forget(path);
    }
    return ok;
}

bool CSettingsFileFormat::Write(QIODevice& device, const QSettings::SettingsMap& map) {
    QByteArray data;
    if (!Encode(map, data))
        return false;
    errno = 0;
    if (device.write(data) != data.size()) {
        g_lastWriteError = WriteErrno(errno);
        return false;
    }

    // Qt puts the new file in place of the old one when this answers true, even when the last buffered bytes or
    // the sync to disk fail afterwards; on a full disk that replaced every setting with a truncated file. So the
    // bytes are flushed and synced here, and a failure answers false: Qt then keeps the old file and reports an
    // access error.
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return true;
    errno = 0;
    if (!file->flush() || (file->handle() >= 0 && ::fsync(file->handle()) != 0)) {
        g_lastWriteError = WriteErrno(errno);
        if (!file->fileName().isEmpty())
            Cache().Forget(file->fileName());
        return false;
    }

    // Remember what this file will look like once Qt has put it in place, so that the next read of it, by any
    // store object of this process, takes the map from memory. Qt writes into a new file and renames it over
    // the old one without touching its content again, so the written file's stamp is the final one.
    if (file->fileName().isEmpty())
        return true;
    SFileStamp stamp;
    if (GetStamp(device, stamp))
        Cache().Put(file->fileName(), stamp, map);
    else
        Cache().Forget(file->fileName());
    return true;
}

int CSettingsFileFormat::TakeLastWriteError() {
    const int nError = g_lastWriteError;
    g_lastWriteError = 0;
    return nError;
}

unsigned CSettingsFileFormat::GetParseCount() {
    return g_parseCount.load(std::memory_order_relaxed);
}

} // namespace nv
