// libFuzzer harness: arbitrary bytes read as a settings store file. A damaged store reads as empty; one that reads
// must write again into bytes that read back as the same settings, and writing those changes nothing more.
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using nv::CSettingsFileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!CSettingsFileFormat::Read(device, map)) {
        if (!map.isEmpty())
            std::abort(); // a damaged store reads as empty
        return 0;
    }
    QByteArray written;
    if (!CSettingsFileFormat::Encode(map, written))
        std::abort(); // every kind the reader accepts can be written
    QSettings::SettingsMap again;
    if (!CSettingsFileFormat::Decode(written, again) || again != map)
        std::abort();
    QByteArray rewritten;
    if (!CSettingsFileFormat::Encode(again, rewritten) || rewritten != written)
        std::abort();
    return 0;
}
