#include "Source/Score/RestChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <cstdint>

namespace nv {

namespace {

// Palette commands (also the string ids of their names).
constexpr int kCommandFermata = 16439;
constexpr int kCommandFirstRest = 16421; // + note value: 16422 "Rest 2/1" to 16430 "Rest 1/128"
constexpr int kCommandQuarterNote = 16403;
constexpr int kCommandDot = 16432;
constexpr int kCommandDoubleDot = 16433;

// Hit-rectangle flags of the fermata areas above and below the rest.
constexpr unsigned kAreaAbove = 0x200;
constexpr unsigned kAreaBelow = 0x400;

} // namespace

CRestChunk::CRestChunk(unsigned id, ENF_DURATION duration, int dots) : CDurationChunk(kTag, id, duration, dots) {}

void CRestChunk::Load(CENFLoader& loader) {
    CDurationChunk::Load(loader);
    int32_t pitch = 0;
    loader.GetNumber(reinterpret_cast<char*>(&pitch), 4);
    m_nBasePitch = pitch;
}

void CRestChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDurationChunk::SaveContents(saver, selectedOnly);
    const int32_t pitch = m_nBasePitch;
    saver.AddNumber(reinterpret_cast<const char*>(&pitch), 4);
}

void CRestChunk::Draw(CScoreDC*, CStaffRect*, unsigned, bool) {
    // Nothing to draw on until the score drawing context exists; page layout brings both.
}

int CRestChunk::GetMainCommand(CStaffRect* rect) {
    const unsigned area = rect ? rect->GetFlags() : 0;
    if (area & kAreaAbove)
        return GetFermata() < 0 ? kCommandFermata : 0;
    if (area & kAreaBelow)
        return GetFermata() > 0 ? kCommandFermata : 0;
    return IsValidDuration(GetDuration()) ? kCommandFirstRest + GetDuration() : kCommandQuarterNote;
}

int CRestChunk::GetSubCommand1(CStaffRect*) {
    if (GetDots() == 2)
        return kCommandDoubleDot;
    return GetDots() != 0 ? kCommandDot : 0;
}

} // namespace nv
