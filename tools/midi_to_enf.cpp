// Turns a Standard MIDI File into an ENF score as the MIDI-to-notation command does, with the options of its dialog:
//
//   midi_to_enf [options] <in.mid> <out.enf>
//     --note-on N      grid of note starts, an entry of the dialog's list (0 "1/128", 1 "1/1" ... 6 "1/16" ...)
//     --note-off N     grid of note ends or durations, likewise (both 6 by default)
//     --duration       snap starts and durations (the default snaps starts and ends)
//     --round MODE     shorten, lengthen or justify (the default), for durations
//     --voices N       1 to 4 voices a staff (1 by default: overlapping notes are cut first)
//     --by-channel     a one-track file, and each track that plays on several channels, is split by channel
//                      (the default for such files)
//     --no-by-channel  ... or kept in one track
//     --density N      0 (automatic) to 6 bars a line; 3 by default
//     --tuplets        keep runs of notes that fit only a triplet grid out of the grid (see the README)
//
//     --help           the options and the exit codes
//
// It needs no display: it runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
// Exit code 0 on success, 1 on a usage error, 2 when the file does not read as MIDI, 3 when the conversion fails or
// is refused at a bound (the bound is printed) and 4 when the score is not written (the cause is printed).
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreDialog.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The model's document while the file is read and quantised.
class CMidiSourceDocument : public nv::CDocument, public nv::IMidiDocument {
public:
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}

private:
    nv::CScoreIdGenerator m_IDGen;
    nv::CInstrumentList m_Instruments{nullptr};
};

// The new score's document, with the settings a score reads.
class CNewScoreDocument : public nv::CDocument,
                          public nv::IPropertiesOwner,
                          public nv::IScoreDocument,
                          public nv::IOperationDocument {
public:
    CNewScoreDocument() {
        InitializeProperties(false);
        CreateItem_int(8242, false, 1);     // the first bar's number
        CreateItem_bool(8252, false, true); // bars that don't fill up are shown
        CreateItem_int(8254, false, 0);     // clefs repeated at every line
        CreateItem_bool(8225, false, true); // notes of two voices may share one head
        CreateItem_int(8247, false, 0);     // lyrics shown
        InitializeHiddenProperties(false);
        CreateItem_int(8299, false, 2);
        m_Score.CreateScoreEmpty(this);
    }
    nv::CDocument* GetScoreDocument() override { return this; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::IPropertiesOwner* GetDocProperties() override { return this; }
    nv::CInstrumentList* GetInstrumentList() override { return nullptr; }
    nv::CScore* GetScore() override { return &m_Score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }

    nv::CScoreIdGenerator m_IDGen;
    nv::CScore m_Score;
};

const char* const kUsage = "usage: midi_to_enf [--note-on N] [--note-off N] [--duration] [--round MODE] [--voices N] "
                           "[--by-channel|--no-by-channel] [--density N] [--tuplets] in.mid out.enf\n"
                           "Needs no display: runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.\n";

const char* const kHelp =
    "  --note-on N      grid of note starts, an entry of the dialog's list: 0 1/128, 1 1/1, 2 1/2, 3 1/4, 4 1/8,\n"
    "                   5 1/8 Triplet, 6 1/16 (the default), 7 1/16 Triplet, 8 1/32, 9 1/32 Triplet\n"
    "  --note-off N     grid of note ends or durations, likewise (6 by default)\n"
    "  --duration       snap starts and durations (the default snaps starts and ends)\n"
    "  --round MODE     shorten, lengthen or justify (the default), for durations\n"
    "  --voices N       1 to 4 voices a staff (1 by default: overlapping notes are cut first)\n"
    "  --by-channel     split a one-track file, and each track on several channels, by channel (the default)\n"
    "  --no-by-channel  keep such tracks whole\n"
    "  --density N      0 (automatic) to 6 bars a line; 3 by default\n"
    "  --tuplets        keep runs of notes that fit only a triplet grid out of the grid\n"
    "  --help           this text\n"
    "Exit codes:\n"
    "  0  the score was written\n"
    "  1  usage error: an unknown option, a value out of range, or a file name missing\n"
    "  2  the file does not read as MIDI (the reader's message and position are printed)\n"
    "  3  the conversion failed or was refused at a bound of what one score holds (the bound is printed)\n"
    "  4  the score was not written (the cause is printed)\n";

struct COptions {
    nv::CMidi2ScoreOptions conversion;
    int byChannel = -1; // the dialog's choice: by channel for a one-track file
    bool tuplets = false;
    bool help = false;
    const char* in = nullptr;
    const char* out = nullptr;
};

bool ReadNumber(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!text[0] || *end || n < low || n > high)
        return false;
    value = static_cast<int>(n);
    return true;
}

bool ParseOptions(int argc, char** argv, COptions& options) {
    int voices = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--note-on" && hasValue) {
            if (!ReadNumber(argv[++i], 0, 9, options.conversion.m_nNoteOnRes))
                return false;
        } else if (arg == "--note-off" && hasValue) {
            if (!ReadNumber(argv[++i], 0, 9, options.conversion.m_nNoteOffRes))
                return false;
        } else if (arg == "--duration") {
            options.conversion.m_nNoteOffMode = 1;
        } else if (arg == "--round" && hasValue) {
            const std::string mode = argv[++i];
            if (mode == "shorten")
                options.conversion.m_nRounding = nv::CNoteSnapping::kShorten;
            else if (mode == "lengthen")
                options.conversion.m_nRounding = nv::CNoteSnapping::kLengthen;
            else if (mode == "justify")
                options.conversion.m_nRounding = nv::CNoteSnapping::kJustify;
            else
                return false;
        } else if (arg == "--voices" && hasValue) {
            if (!ReadNumber(argv[++i], 1, 4, voices))
                return false;
            options.conversion.m_nVoiceLimit = voices - 1;
        } else if (arg == "--by-channel") {
            options.byChannel = 1;
        } else if (arg == "--no-by-channel") {
            options.byChannel = 0;
        } else if (arg == "--density" && hasValue) {
            if (!ReadNumber(argv[++i], 0, 6, options.conversion.m_nDensity))
                return false;
        } else if (arg == "--tuplets") {
            options.tuplets = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else if (!options.in) {
            options.in = argv[i];
        } else if (!options.out) {
            options.out = argv[i];
        } else {
            return false;
        }
    }
    return options.help || (options.in && options.out);
}

} // namespace

int main(int argc, char** argv) {
    COptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s(--help lists the options and the exit codes)\n", kUsage);
        return 1;
    }
    if (options.help) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    // Without a display the default platform would end the process before the file is read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The work runs here; there is no window to show its progress in.
    nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
    CMidiSourceDocument source;
    nv::CMidi midi;
    midi.CreateMidi(&source);
    nv::CMidiFileReader reader{nv::CString(options.in)};
    if (!reader.ReadFromDisk(&midi)) {
        std::fprintf(stderr, "midi_to_enf: %s: %s\n", options.in, reader.GetFailureText().GetString());
        return 2;
    }
    // As in the dialog: a one-track file, or a file with a track on several channels, is split by channel unless
    // told otherwise, and a triplet grid for starts keeps the groups that fit it out of the grid.
    options.conversion.m_bByChannel = options.byChannel < 0
                                          ? !midi.IsSplitDone() || nv::CMidi2Score::HasTrackOnSeveralChannels(&midi)
                                          : options.byChannel != 0;
    options.conversion.m_bInterpretTuplets =
        options.tuplets || nv::CMidi2ScoreDialog::IsTripletEntry(options.conversion.m_nNoteOnRes);
    CNewScoreDocument target;
    nv::CString why;
    nv::CString notice;
    if (options.conversion.Convert(&midi, &target.m_Score, &why, &notice) != 1) {
        if (why.IsEmpty())
            std::fprintf(stderr, "midi_to_enf: %s was not converted\n", options.in);
        else
            std::fprintf(stderr, "midi_to_enf: %s was not converted: %s\n", options.in, why.GetString());
        return 3;
    }
    if (!notice.IsEmpty())
        std::fprintf(stderr, "midi_to_enf: %s: %s\n", options.in, notice.GetString());
    nv::CENFSaver saver{nv::CString(options.out)};
    if (!target.m_Score.Save(saver, false) || saver.HasError() || !saver.SaveToDisk()) {
        // The saver names what it could not write (a record too long, the disk).
        if (saver.GetErrorText().empty())
            std::fprintf(stderr, "midi_to_enf: %s was not written\n", options.out);
        else
            std::fprintf(stderr, "midi_to_enf: %s was not written: %s\n", options.out, saver.GetErrorText().c_str());
        return 4;
    }
    // The file is written and closed: the process ends without taking the score and the model apart, whose
    // memory the system takes back at once (the pieces of a long score, one by one, cost a tenth of the run).
    std::fflush(nullptr);
    std::_Exit(0);
}
