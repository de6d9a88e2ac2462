// Texts of a converted score that a score file can't store whole: a track name or a lyric read from a MIDI file
// may run to any length, while a record of the file, with its strings, holds at most 65,535 bytes. Such a text is
// cut to what its record holds, so that every score a conversion makes saves.
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <string>

namespace nv {

namespace {

// A text cut below this keeps nothing worth reading; a record that still doesn't save fails for another reason.
constexpr int kShortestCutText = 64;
// Lyrics of an event under this many bytes leave room for every other field of its record.
constexpr long kLyricBytesSafe = CENFSaver::kMaxFieldLength / 2;

// The first bytes of the text, at most count of them, without splitting a UTF-8 character.
CString TextCutToBytes(const CString& text, int count) {
    if (text.GetLength() <= count)
        return text;
    const char* bytes = text.GetString();
    int end = std::max(count, 0);
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return CString(std::string(bytes, static_cast<size_t>(end)).c_str());
}

bool StaffRecordSaves(CStaff* staff) {
    CENFSaver trial{CString()};
    return staff->Save(trial, false) && !trial.HasError();
}

// The records of a symbol of a measure, with those of the symbols it holds.
bool RecordSaves(CMeasureChunk* chunk) {
    CENFSaver trial{CString()};
    chunk->Save(trial, false);
    return !trial.HasError();
}

// What the event's lyric lines take of its record: a marker byte for an empty line; the marker, line, separator,
// string tag and length and the text for another.
long LyricRecordBytes(const CVerticalEventChunk* event) {
    long bytes = 0;
    for (int line = 0; line < event->GetNumLyricLines(); ++line) {
        const CLyricSyllabe syllable = event->GetLyric(line);
        bytes += syllable.IsEmpty() ? 1 : 6 + syllable.GetText().GetLength();
    }
    return bytes;
}

// The staff's name and abbreviation halved, the longer first, until its record saves; whether one was cut.
bool CutStaffNames(CStaff* staff) {
    bool cut = false;
    while (!StaffRecordSaves(staff)) {
        const CString name = staff->GetName();
        const CString abbr = staff->GetNameAbbr();
        const int longest = std::max(name.GetLength(), abbr.GetLength());
        if (longest <= kShortestCutText)
            break;
        const int keep = std::max(longest / 2, kShortestCutText);
        staff->SetNameDirect(TextCutToBytes(name, keep));
        staff->SetNameAbbrDirect(TextCutToBytes(abbr, keep));
        cut = true;
    }
    return cut;
}

// The event's longest lyric line halved until its record saves; whether one was cut.
bool CutLyrics(CVerticalEventChunk* event) {
    if (LyricRecordBytes(event) < kLyricBytesSafe)
        return false;
    bool cut = false;
    while (!RecordSaves(event)) {
        int longest = -1;
        for (int line = 0; line < event->GetNumLyricLines(); ++line)
            if (longest < 0 ||
                event->GetLyric(line).GetText().GetLength() > event->GetLyric(longest).GetText().GetLength())
                longest = line;
        if (longest < 0)
            break;
        const CLyricSyllabe syllable = event->GetLyric(longest);
        const int length = syllable.GetText().GetLength();
        if (length <= kShortestCutText)
            break;
        event->SetLyricLineDirect(
            CLyricSyllabe(TextCutToBytes(syllable.GetText(), std::max(length / 2, kShortestCutText)),
                          syllable.GetSeparator(), longest),
            longest);
        cut = true;
    }
    return cut;
}

// A meta event the score keeps as it came (the track's name event among them) halved until its record saves;
// whether it was cut.
bool CutMetaText(CMetaEvChunk* meta) {
    if (meta->GetData().data.size() < static_cast<size_t>(kLyricBytesSafe))
        return false;
    bool cut = false;
    while (!RecordSaves(meta)) {
        CMidiChunkData data = meta->GetData();
        const int length = static_cast<int>(data.data.size());
        if (length <= kShortestCutText)
            break;
        const CString text(std::string(data.data.begin(), data.data.end()).c_str());
        const CString kept = TextCutToBytes(text, std::max(length / 2, kShortestCutText));
        const auto* bytes = reinterpret_cast<const unsigned char*>(kept.GetString());
        data.data.assign(bytes, bytes + kept.GetLength());
        meta->SetData(data);
        cut = true;
    }
    return cut;
}

} // namespace

bool CMidi2Score::CutTextsToTheirRecords(CScore* score) {
    if (!score)
        return false;
    bool cut = false;
    for (CPart* part : score->GetParts()) {
        CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
        for (int row = 0; manager && row < manager->GetNumOfStaffs(); ++row) {
            CStaff* staff = manager->GetStaffRef(row);
            if (!staff)
                continue;
            cut = CutStaffNames(staff) || cut;
            for (int index = 0; index < staff->GetNumOfMeasures(); ++index) {
                CMeasure* measure = staff->GetMeasureRef(index);
                if (!measure)
                    continue;
                for (CMeasureChunk* chunk : measure->GetChunks()) {
                    if (chunk->GetTag() == CVerticalEventChunk::kTag)
                        cut = CutLyrics(static_cast<CVerticalEventChunk*>(chunk)) || cut;
                    else if (chunk->GetTag() == CMetaEvChunk::kTag)
                        cut = CutMetaText(static_cast<CMetaEvChunk*>(chunk)) || cut;
                }
            }
        }
    }
    return cut;
}

CString CMidi2Score::StartOfText(const CString& text) {
    // Enough to know the text by; a message that quotes all of a long one is no longer read.
    constexpr int kQuoted = 40;
    if (text.GetLength() <= kQuoted)
        return text;
    return TextCutToBytes(text, kQuoted) + CString("...");
}

} // namespace nv
