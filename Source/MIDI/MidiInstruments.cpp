/*
 * Supplies the names of instruments and drum keys for a chosen set and keeps two editable lists of
 * custom names. A lookup goes to the string table by way of a table of rows, to a translated
 * built-in list, or to the custom lists; the sets that are not custom fall back to a numbered
 * name. The custom lists are shared static state, filled from a remembered names file or else from
 * General MIDI names, so InitializeCustomInstrNames has to run before custom names are wanted.
 * Loading and saving both store the path that the next initialization reads.
 */
#include "Source/MIDI/MidiInstruments.h"

#include "Source/MIDI/MidiNote.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/Strings/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

#include <string>
#include <string_view>

namespace nv {

// Lookups index the rows by the numeric value of the set, for instruments and drums alike, so the
// row order must follow those values. A row gives the set's name id, the string id of its first
// entry, the number of that entry and the count of entries. The row {8, 20763, 22301, 35, 47}
// names keys 35 to 81 with the strings 22301 to 22347.
const int CMidiInstruments::Instruments[kSets][kColumns] = {
    {0, 20756, 22001, 0, 128}, {1, 20757, 22129, 0, 128}, {2, 20758, 22001, 0, 128},  {3, 20759, 22001, 0, 128},
    {4, 20760, 0, 0, 0},       {5, 64752, 0, 0, 128},     {6, 20761, 0, 0, 128},      {7, 20762, 0, 0, 0},
    {8, 20763, 22301, 35, 47}, {9, 20764, 22301, 35, 47}, {10, 20765, 22301, 35, 47}, {11, 20766, 0, 0, 0},
    {12, 20767, 0, 0, 128},
};

// Both lists are indexed from 0 and shared by the whole program without a lock. They stay empty
// until names are loaded, defaulted or set one by one.
CString CMidiInstruments::m_InstrCustom[kNumbers];
CString CMidiInstruments::m_DrumCustom[kNumbers];

namespace {

// Marked for the translation tools; translated when the list is built.
constexpr const char* kGeneralUserNames[CMidiInstruments::kNumbers] = {
    QT_TRANSLATE_NOOP("QObject", "Stereo Grand"),
    QT_TRANSLATE_NOOP("QObject", "Bright Grand"),
    QT_TRANSLATE_NOOP("QObject", "Electric Grand"),
    QT_TRANSLATE_NOOP("QObject", "Honky-Tonk"),
    QT_TRANSLATE_NOOP("QObject", "Tine Electric Piano"),
    QT_TRANSLATE_NOOP("QObject", "FM Electric  Piano"),
    QT_TRANSLATE_NOOP("QObject", "Harpsichord"),
    QT_TRANSLATE_NOOP("QObject", "Clavinet"),
    QT_TRANSLATE_NOOP("QObject", "Celeste"),
    QT_TRANSLATE_NOOP("QObject", "Glockenspiel"),
    QT_TRANSLATE_NOOP("QObject", "Music Box"),
    QT_TRANSLATE_NOOP("QObject", "Vibraphone"),
    QT_TRANSLATE_NOOP("QObject", "Marimba"),
    QT_TRANSLATE_NOOP("QObject", "Xylophone"),
    QT_TRANSLATE_NOOP("QObject", "Tubular Bells"),
    QT_TRANSLATE_NOOP("QObject", "Dulcimer"),
    QT_TRANSLATE_NOOP("QObject", "Tonewheel Organ"),
    QT_TRANSLATE_NOOP("QObject", "Percussive Organ"),
    QT_TRANSLATE_NOOP("QObject", "Rock Organ"),
    QT_TRANSLATE_NOOP("QObject", "Pipe Organ"),
    QT_TRANSLATE_NOOP("QObject", "Reed Organ"),
    QT_TRANSLATE_NOOP("QObject", "Accordian"),
    QT_TRANSLATE_NOOP("QObject", "Harmonica"),
    QT_TRANSLATE_NOOP("QObject", "Bandoneon"),
    QT_TRANSLATE_NOOP("QObject", "Nylon Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Steel Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Jazz Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Clean Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Muted Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Overdrive Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Distortion Guitar"),
    QT_TRANSLATE_NOOP("QObject", "Guitar Harmonics"),
    QT_TRANSLATE_NOOP("QObject", "Acoustic Bass"),
    QT_TRANSLATE_NOOP("QObject", "Finger Bass"),
    QT_TRANSLATE_NOOP("QObject", "Pick Bass"),
    QT_TRANSLATE_NOOP("QObject", "Fretless Bass"),
    QT_TRANSLATE_NOOP("QObject", "Slap Bass 1"),
    QT_TRANSLATE_NOOP("QObject", "Slap Bass 2"),
    QT_TRANSLATE_NOOP("QObject", "Synth Bass 1"),
    QT_TRANSLATE_NOOP("QObject", "Synth Bass 2"),
    QT_TRANSLATE_NOOP("QObject", "Violin"),
    QT_TRANSLATE_NOOP("QObject", "Viola"),
    QT_TRANSLATE_NOOP("QObject", "Cello"),
    QT_TRANSLATE_NOOP("QObject", "Double Bass"),
    QT_TRANSLATE_NOOP("QObject", "St. Trem. Strings"),
    QT_TRANSLATE_NOOP("QObject", "Pizzicato Strings"),
    QT_TRANSLATE_NOOP("QObject", "Orchestral Harp"),
    QT_TRANSLATE_NOOP("QObject", "Timpani"),
    QT_TRANSLATE_NOOP("QObject", "St. Strings Fast"),
    QT_TRANSLATE_NOOP("QObject", "St. Strings Slow"),
    QT_TRANSLATE_NOOP("QObject", "Synth Strings 1"),
    QT_TRANSLATE_NOOP("QObject", "Synth Strings 2"),
    QT_TRANSLATE_NOOP("QObject", "Concert Choir"),
    QT_TRANSLATE_NOOP("QObject", "Voice Oohs"),
    QT_TRANSLATE_NOOP("QObject", "Synth Voice"),
    QT_TRANSLATE_NOOP("QObject", "Orchestra Hit"),
    QT_TRANSLATE_NOOP("QObject", "Trumpet"),
    QT_TRANSLATE_NOOP("QObject", "Trombone"),
    QT_TRANSLATE_NOOP("QObject", "Tuba"),
    QT_TRANSLATE_NOOP("QObject", "Muted Trumpet"),
    QT_TRANSLATE_NOOP("QObject", "French Horns"),
    QT_TRANSLATE_NOOP("QObject", "Brass Section"),
    QT_TRANSLATE_NOOP("QObject", "Synth Brass 1"),
    QT_TRANSLATE_NOOP("QObject", "Synth Brass 2"),
    QT_TRANSLATE_NOOP("QObject", "Soprano Sax"),
    QT_TRANSLATE_NOOP("QObject", "Alto Sax"),
    QT_TRANSLATE_NOOP("QObject", "Tenor Sax"),
    QT_TRANSLATE_NOOP("QObject", "Baritone Sax"),
    QT_TRANSLATE_NOOP("QObject", "Oboe"),
    QT_TRANSLATE_NOOP("QObject", "English Horn"),
    QT_TRANSLATE_NOOP("QObject", "Bassoon"),
    QT_TRANSLATE_NOOP("QObject", "Clarinet"),
    QT_TRANSLATE_NOOP("QObject", "Piccolo"),
    QT_TRANSLATE_NOOP("QObject", "Flute"),
    QT_TRANSLATE_NOOP("QObject", "Recorder"),
    QT_TRANSLATE_NOOP("QObject", "Pan Flute"),
    QT_TRANSLATE_NOOP("QObject", "Bottle Blow"),
    QT_TRANSLATE_NOOP("QObject", "Shakuhachi"),
    QT_TRANSLATE_NOOP("QObject", "Irish Tin Whistle"),
    QT_TRANSLATE_NOOP("QObject", "Ocarina"),
    QT_TRANSLATE_NOOP("QObject", "Square Lead"),
    QT_TRANSLATE_NOOP("QObject", "Saw Lead"),
    QT_TRANSLATE_NOOP("QObject", "Synth Calliope"),
    QT_TRANSLATE_NOOP("QObject", "Chiffer Lead"),
    QT_TRANSLATE_NOOP("QObject", "Charang"),
    QT_TRANSLATE_NOOP("QObject", "Solo Vox"),
    QT_TRANSLATE_NOOP("QObject", "5th Saw Wave"),
    QT_TRANSLATE_NOOP("QObject", "Bass & Lead"),
    QT_TRANSLATE_NOOP("QObject", "Fantasia"),
    QT_TRANSLATE_NOOP("QObject", "Warm Pad"),
    QT_TRANSLATE_NOOP("QObject", "Polysynth"),
    QT_TRANSLATE_NOOP("QObject", "Space Voice"),
    QT_TRANSLATE_NOOP("QObject", "Bowed Glass"),
    QT_TRANSLATE_NOOP("QObject", "Metal Pad"),
    QT_TRANSLATE_NOOP("QObject", "Halo Pad"),
    QT_TRANSLATE_NOOP("QObject", "Sweep Pad"),
    QT_TRANSLATE_NOOP("QObject", "Ice Rain"),
    QT_TRANSLATE_NOOP("QObject", "Soundtrack"),
    QT_TRANSLATE_NOOP("QObject", "Crystal"),
    QT_TRANSLATE_NOOP("QObject", "Atmosphere"),
    QT_TRANSLATE_NOOP("QObject", "Brightness"),
    QT_TRANSLATE_NOOP("QObject", "Goblin"),
    QT_TRANSLATE_NOOP("QObject", "Echo Drops"),
    QT_TRANSLATE_NOOP("QObject", "Star Theme"),
    QT_TRANSLATE_NOOP("QObject", "Sitar"),
    QT_TRANSLATE_NOOP("QObject", "Banjo"),
    QT_TRANSLATE_NOOP("QObject", "Shamisen"),
    QT_TRANSLATE_NOOP("QObject", "Koto"),
    QT_TRANSLATE_NOOP("QObject", "Kalimba"),
    QT_TRANSLATE_NOOP("QObject", "Bagpipes"),
    QT_TRANSLATE_NOOP("QObject", "Fiddle"),
    QT_TRANSLATE_NOOP("QObject", "Shenai"),
    QT_TRANSLATE_NOOP("QObject", "Tinker Bell"),
    QT_TRANSLATE_NOOP("QObject", "Agogo"),
    QT_TRANSLATE_NOOP("QObject", "Steel Drums"),
    QT_TRANSLATE_NOOP("QObject", "Wood Block"),
    QT_TRANSLATE_NOOP("QObject", "Taiko Drum"),
    QT_TRANSLATE_NOOP("QObject", "Melodic Tom"),
    QT_TRANSLATE_NOOP("QObject", "Synth Drum"),
    QT_TRANSLATE_NOOP("QObject", "Reverse Cymbal"),
    QT_TRANSLATE_NOOP("QObject", "Fret Noise"),
    QT_TRANSLATE_NOOP("QObject", "Breath Noise"),
    QT_TRANSLATE_NOOP("QObject", "Seashore"),
    QT_TRANSLATE_NOOP("QObject", "Birds"),
    QT_TRANSLATE_NOOP("QObject", "Telephone 1"),
    QT_TRANSLATE_NOOP("QObject", "Helicopter"),
    QT_TRANSLATE_NOOP("QObject", "Applause"),
    QT_TRANSLATE_NOOP("QObject", "Gun Shot"),
};

// Guards each access to the custom and built-in lists that uses a number from a caller; 0 to 127
// pass, -1 and 128 do not.
bool IsNumberInTable(int number) {
    return number >= 0 && number < CMidiInstruments::kNumbers;
}

// The stand-by name of an entry counts from 1 although the number counts from 0: number 0 gives "
// - 1 - ".
CString FormatNumericName(int number) {
    CString name;
    name.Format(" - %u - ", static_cast<unsigned>(number + 1));
    return name;
}

// Serves instrument and drum sets alike, as both are rows of the same table. A set outside the
// table gives an empty name.
CString SetNameOfRow(int set) {
    if (set < 0 || set >= CMidiInstruments::kSets)
        return CString();
    const int id = CMidiInstruments::Instruments[set][CMidiInstruments::kColumnSetNameId];
    // This one set has a fixed name that is not in the string table, so its id must be caught
    // before the string lookup below.
    if (static_cast<unsigned>(id) == CMidiInstruments::kGeneralUserSetNameId)
        return CString("GeneralUser GS");
    return GetMFCString(static_cast<unsigned>(id));
}

// Without a settings owner the path is silently not kept; the load or save that called this still
// counts as done.
void RememberNamesFile(const CString& path) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(CMidiInstruments::kSettingNamesFile, path);
}

// The result is a view into the caller's buffer, not a copy, so it is valid only as long as that
// buffer. Blanks inside the text stay, and text made up of blanks alone becomes empty.
std::string_view TrimmedNameText(std::string_view text) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The number of an entry as a C reader of leading digits takes it (sign, then digits; nothing readable is 0), held
// within the int range; only "0" itself counts as the number 0.
bool ReadNamesFileNumber(std::string_view text, int& number) {
    // Zero has to be told apart from unreadable text, which also ends up as the value 0 below;
    // "00" and "abc" are therefore both refused.
    if (text == "0") {
        number = 0;
        return true;
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Digits beyond the limit are passed over without being added, so a long run of them cannot
    // overflow. "12345678" stops at 1234567, which is still far out of range and is refused.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 1000000)
            value = value * 10 + (text[i] - '0');
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and "+5" gives 5,
    // while "-3" and "128" are refused. The caller's number is left unchanged on refusal.
    if (negative || value < 1 || value >= CMidiInstruments::kNumbers)
        return false;
    number = static_cast<int>(value);
    return true;
}

// One line of a names file, without its line end; a header switches the section.
void ReadNamesFileLine(std::string_view line, bool& drums) {
    // The section flag belongs to the caller and carries over from line to line. Headers must
    // match exactly once the blanks around them are gone.
    const std::string_view text = TrimmedNameText(line);
    if (text == CMidiInstruments::kInstrumentHeader) {
        drums = false;
        return;
    }
    if (text == CMidiInstruments::kDrumHeader) {
        drums = true;
        return;
    }
    // The line is split at the first equals sign, so a name may contain more of them: "12 = Vibes
    // = soft" stores "Vibes = soft" under 12. Lines without one, blank lines included, are
    // ignored.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return;
    int number = 0;
    if (!ReadNamesFileNumber(TrimmedNameText(text.substr(0, equals)), number))
        return;
    // An entry with nothing after the equals sign stores an empty name, and when a number occurs
    // twice in a section the later line wins.
    const std::string_view name = TrimmedNameText(text.substr(equals + 1));
    const CString value(name.data(), static_cast<int>(name.size()));
    (drums ? CMidiInstruments::m_DrumCustom : CMidiInstruments::m_InstrCustom)[number] = value;
}

} // namespace

const std::array<CString, 128>& GetGeneralUserInstrumentList() {
    // A function-local static: its first use is safe from several threads at once.
    static const std::array<CString, 128> list = [] {
        // The names are translated once, at the first call, and kept for the life of the program.
        // A translator installed afterwards no longer changes them.
        std::array<CString, 128> names;
        for (int i = 0; i < CMidiInstruments::kNumbers; ++i)
            names[static_cast<std::size_t>(i)] = CString(QCoreApplication::translate("QObject", kGeneralUserNames[i]));
        return names;
    }();
    return list;
}

CString CMidiInstruments::GetInstrSetName(INSTR_IDENT set) {
    return SetNameOfRow(set);
}

CString CMidiInstruments::GetDrumSetName(DRUM_IDENT set) {
    return SetNameOfRow(set);
}

CString CMidiInstruments::GetInstrName(int number, INSTR_IDENT set) {
    // A custom name is returned as it is, even when empty; the numbered form is used here only for
    // a number outside the list.
    if (set == INSTR_CUSTOM)
        return IsNumberInTable(number) ? m_InstrCustom[number] : FormatNumericName(number);
    CString name;
    if (set == INSTR_GENERAL_USER_GS) {
        if (IsNumberInTable(number))
            name = GetGeneralUserInstrumentList()[static_cast<std::size_t>(number)];
    } else if (set >= 0 && set < kSets) {
        // The string id is the row's first id plus the distance from its first number. With first
        // number 35 and first id 22301, key 36 gives 22302, and key 34 lies before the range and
        // gets " - 35 - ".
        const int* row = Instruments[set];
        const int first = row[kColumnFirstNumber];
        // A row without string-table names (the custom drums) has none to give here.
        if (row[kColumnFirstNameId] != 0 && number >= first && number < first + row[kColumnCount])
            name = GetMFCString(static_cast<unsigned>(row[kColumnFirstNameId] + number - first));
    }
    // Every way of finding nothing ends here: an unknown set, a number outside the row, a row
    // without names or an empty string.
    return name.IsEmpty() ? FormatNumericName(number) : name;
}

CString CMidiInstruments::GetDrumName(int key, DRUM_IDENT set) {
    // Custom drums must be answered before the cast below, because their row holds no names and
    // would give numbered ones. The other drum sets share the numbering of the rows, so the
    // instrument lookup serves them as well.
    if (set == DRUM_CUSTOM)
        return IsNumberInTable(key) ? m_DrumCustom[key] : FormatNumericName(key);
    return GetInstrName(key, static_cast<INSTR_IDENT>(static_cast<int>(set)));
}

// Overwrites both lists completely. Keys that the General MIDI drum row does not cover receive
// their numbered form as an ordinary custom name.
void CMidiInstruments::CreateDefaultCustom() {
    for (int n = 0; n < kNumbers; ++n) {
        m_InstrCustom[n] = GetInstrName(n, INSTR_GENERAL_MIDI);
        m_DrumCustom[n] = GetInstrName(n, static_cast<INSTR_IDENT>(static_cast<int>(DRUM_GENERAL_MIDI)));
    }
}

// Names are stored as the lines are read, and the lists are not cleared first: a number the file
// leaves out keeps the name it had. False means that nothing was read and neither the lists nor
// the remembered path changed.
bool CMidiInstruments::LoadInstrNames(const CString& path) {
    QFile file{QString(path)};
    if (path.IsEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Lines are read in bounded pieces: a line longer than an entry can be is passed over to its end, so that
    // neither its length nor a file without line ends decides how much is held.
    constexpr qint64 kPiece = kMaxLineLength + 2;
    // The extra byte is for the terminating zero that readLine writes. A piece can thus hold an
    // entry of full length together with its CR LF.
    char piece[kPiece + 1];
    std::string line;
    bool tooLong = false;
    bool drums = false;
    while (true) {
        const qint64 got = file.readLine(piece, sizeof(piece));
        // Ends the loop at the end of the file or on an error; past this point the piece has at
        // least one byte, which the look at its last character relies on.
        if (got <= 0)
            break;
        std::string_view part(piece, static_cast<std::size_t>(got));
        const bool ended = part.back() == '\n';
        if (ended)
            part.remove_suffix(1);
        // One byte more than an entry may hold leaves room for the carriage return of a CR LF line end.
        if (!tooLong && line.size() + part.size() <= static_cast<std::size_t>(kMaxLineLength) + 1)
            line.append(part);
        else
            tooLong = true;
        // A piece without a line end is only part of a line, so the next piece is joined to it. At
        // the end of the file the last line is taken even though no line end follows.
        if (!ended && !file.atEnd())
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The length is tested again because the byte kept for a carriage return may have been an
        // ordinary character, which makes the line one too long.
        if (!tooLong && line.size() <= static_cast<std::size_t>(kMaxLineLength))
            ReadNamesFileLine(line, drums);
        // Text and length flag start anew for each line, whereas the section lasts until the next
        // header.
        line.clear();
        tooLong = false;
    }
    file.close();
    RememberNamesFile(path);
    return true;
}

// Writes the names of the two given sets, which need not be the custom ones, and leaves the custom
// lists alone. As the path is remembered, the next initialization loads the saved names as custom
// names.
bool CMidiInstruments::SaveInstrNames(INSTR_IDENT instrumentSet, DRUM_IDENT drumSet, const CString& path) {
    if (path.IsEmpty())
        return false;
    QSaveFile file{QString(path)};
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    const auto addLine = [&text](int n, const CString& name) {
        // Numbers are written from 0, as the reader expects them, so the first entry begins with
        // "0=".
        text.append(QByteArray::number(n)).append('=').append(name.GetString(), name.GetLength()).append('\n');
    };
    text.append(kInstrumentHeader).append('\n');
    for (int n = 0; n < kNumbers; ++n)
        addLine(n, GetInstrName(n, instrumentSet));
    text.append(kDrumHeader).append('\n');
    // Custom drum names come straight from their list, since the instrument lookup finds no names
    // in the custom drum row.
    for (int n = 0; n < kNumbers; ++n)
        addLine(n, drumSet == DRUM_CUSTOM ? m_DrumCustom[n]
                                          : GetInstrName(n, static_cast<INSTR_IDENT>(static_cast<int>(drumSet))));
    // A file that could not be completed is not one to remember: the old one stays as it was.
    if (file.write(text) != text.size() || !file.commit())
        return false;
    RememberNamesFile(path);
    return true;
}

// A missing settings owner, a path never stored and a file that cannot be opened all lead to the
// default names. Only a successful load skips them.
void CMidiInstruments::InitializeCustomInstrNames() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const CString path = owner ? owner->GetHiddenPropertyValue_string(kSettingNamesFile) : CString();
    if (!LoadInstrNames(path))
        CreateDefaultCustom();
}

// Changes the name in memory only; it reaches a file when SaveInstrNames is called with the custom
// set. A number outside the list is ignored.
void CMidiInstruments::SetCustomInstrName(int number, const CString& name) {
    if (IsNumberInTable(number))
        m_InstrCustom[number] = name;
}

void CMidiInstruments::SetCustomDrumName(int key, const CString& name) {
    if (IsNumberInTable(key))
        m_DrumCustom[key] = name;
}

// Adds to what the combo already holds, so a caller that refills it has to empty it first. The
// drum set matters only when drums is true; otherwise the entries are note names.
void CMidiInstruments::CreatePitchCombo(CComboBox* combo, bool drums, DRUM_IDENT set) {
    if (!combo)
        return;
    // Runs from 127 down to 0, so that in an unsorted combo the highest pitch stands at the top.
    for (int pitch = kNumbers - 1; pitch >= 0; --pitch) {
        const CString text = drums ? GetDrumName(pitch, set) : CMidiNote::GetReadableNote(pitch);
        const int index = combo->AddString(text.GetString());
        // The pitch is stored with the entry because its position differs from it: in an empty,
        // unsorted combo pitch 127 has index 0. Read the choice from the item data. A negative
        // index means that the entry was not added.
        if (index >= 0)
            combo->SetItemData(index, static_cast<DWORD_PTR>(pitch));
    }
    combo->SetCurSel(0);
}

} // namespace nv
