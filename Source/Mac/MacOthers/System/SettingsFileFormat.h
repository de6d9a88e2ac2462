// The file format of the platform settings store on this system.
//
// Qt's native format here is INI text, which turns every value into text: an integer written would read back as
// a string, and the store's rule that a string reads only a stored text value could not hold. This format keeps
// each value's kind (32- and 64-bit integers, text and byte blocks among them), so what was stored is what is
// read back.
//
// Layout, all numbers little-endian:
//   "NVST", a 32-bit format version (1), a 32-bit entry count,
//   per entry: a 32-bit key length, the key in UTF-8, one kind byte, the value,
//   the CRC-32 of every byte before it.
// Values by kind byte: 'b' one byte 0/1; 'i' 32-bit signed; 'u' 32-bit unsigned; 'l' 64-bit signed;
// 'U' 64-bit unsigned; 'd' IEEE double; 's' 32-bit byte count and UTF-8 text; 'a' 32-bit byte count and bytes.
//
// A file that is damaged or truncated in any way (wrong magic, lengths past the end, unknown kinds, trailing
// bytes, checksum mismatch) reads as an empty store; the next write replaces it.
//
// The parsed content of a file is kept in memory keyed by the file's identity, size and modification time, so
// opening the store again for a read of an unchanged file costs no parse. A file changed by anyone else has a
// new identity (Qt replaces the file on every write) and is parsed again.
#pragma once

#include <QByteArray>
#include <QSettings>

class QIODevice;

namespace nv {

class CSettingsFileFormat {
public:
    // The registered format (registered on first use). Store files end in ".nvconf".
    static QSettings::Format Get();

    // The bytes of a settings map, and back. Decode returns false, with the map left empty, for a damaged file.
    // Encode returns false when a value has a kind the format does not keep.
    static bool Encode(const QSettings::SettingsMap& map, QByteArray& out);
    static bool Decode(const QByteArray& data, QSettings::SettingsMap& map);

    // The functions handed to Qt.
    static bool Read(QIODevice& device, QSettings::SettingsMap& map);
    static bool Write(QIODevice& device, const QSettings::SettingsMap& map);

    // The errno of the last Write on this thread that could not put its bytes on the disk (0 when none failed
    // since the last call), and clears it.
    static int TakeLastWriteError();

    // Counts the parses of file content since the process started; for tests and benchmarks.
    static unsigned GetParseCount();
};

} // namespace nv
