// The score's voice table: up to 256 instrument setups (name and abbreviation for the staff labels, MIDI
// instrument, transposition, colour, a flag) that staff rows name by index, and the instrument and drum sets
// whose names apply. A plain value, copied whole.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstdint>
#include <istream>
#include <string>

namespace nv {

class CENFLoader;
class CENFSaver;

struct tagVoice {
    int16_t index = 0;  // the record's own position in the table
    char name[26] = {}; // zero-terminated, at most 25 bytes of UTF-8
    char abbr[12] = {}; // zero-terminated, at most 11 bytes
    int16_t instrument = 0;
    int16_t transposition = 0; // semitones; negative sounds lower than written
    int32_t colour = 0;        // RGB
    bool flag = false;         // stored as the top bit of the index
};

class CVoices {
public:
    static constexpr int kMaxVoices = 256;
    // Files up to this version carry four more bytes after a voice's instrument.
    static constexpr unsigned short kOldVoiceVersion = 275;

    // The built-in default table (LoadTemplate).
    CVoices();

    // Reads the built-in table of the interface language through LoadFromStream; answers its result.
    bool LoadTemplate();
    // Does nothing; false.
    bool LoadDefault();
    // The text form from a file; false when it can't be read.
    bool LoadFromFile(const CString& path);
    // Parses the text form: a header line "count, instrument set, drum set," and one line per voice. True when
    // the header and every announced voice were read; the count then becomes the header's when that is
    // smaller. A header with no voices (or a negative count) loads nothing.
    bool LoadFromStream(std::istream& stream);
    // Writes the text form, replacing the file only once the new one is complete; false when it can't.
    bool SaveToFile(const CString& path) const;
    // The text form itself.
    std::string ToText() const;

    int GetCount() const { return m_nCount; }
    int GetInstrumentSet() const { return m_nInstrumentSet; }
    void SetInstrumentSet(int set) { m_nInstrumentSet = static_cast<int16_t>(set); }
    int GetDrumSet() const { return m_nDrumSet; }
    void SetDrumSet(int set) { m_nDrumSet = static_cast<int16_t>(set); }

    // Record i (0 to 255).
    tagVoice& GetVoice(int i) { return m_Voices[i]; }
    const tagVoice& GetVoice(int i) const { return m_Voices[i]; }

    // Record i becomes a default voice named after string 24737 ("Piano"): index i, instrument 0, no
    // transposition, flag off; the colour stays. Answers i.
    int SetDefault(int i);
    // Appends a default voice and answers its index; -1 when the table is full.
    int AddVoice();
    void RemoveAllVoices() { m_nCount = 0; }
    // The index of a record equal to record i of other, else record i appended (its index set to its place);
    // -1 when the table is full.
    int AddVoiceExt(const CVoices& other, int i);
    // AddVoiceExt for every record of other: map[i] is where record i is now (-1 when the table was full). map
    // has room for other's count.
    void AddNonExistVoices(CVoices* other, int* map);
    // Exchanges records a and b; the index fields stay with their places.
    void SwapVoices(int a, int b);
    // The first record with that MIDI instrument, name, or both; -1 when none.
    int FindWithInstrIdx(int instrument) const;
    int FindByName(const CString& name) const;
    int FindByNameAndInstrIndex(const CString& name, int instrument) const;

    // The first record equal to record i of other (name, abbreviation, instrument, transposition, colour and
    // flag; not the index), or -1.
    int Find(const CVoices& other, int i) const;

    // The ENF block: 16-bit count, 16-bit instrument set, then per voice the index (top bit: the flag), the
    // 26-byte name field and 12-byte abbreviation field as strings, the instrument, (up to version 275 four
    // bytes that are skipped), the transposition and the colour. A count above 256 keeps the first 256 voices
    // and passes over the rest; a count of 0 or less leaves the records alone. The drum set stays.
    void Load(CENFLoader& loader);
    void Save(CENFSaver& saver) const;

    bool operator==(const CVoices& other) const;

private:
    int16_t m_nCount = 0;
    int16_t m_nInstrumentSet = 0;
    int16_t m_nDrumSet = 0;
    tagVoice m_Voices[kMaxVoices];
};

} // namespace nv
