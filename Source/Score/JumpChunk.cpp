#include "Source/Score/JumpChunk.h"

#include "Source/Score/BarlineChunk.h"

namespace nv {

namespace {

// Palette commands of the kinds 1 to 12.
constexpr int kCommands[] = {16462, 16464, 16463, 16465, 16466, 16467, 16470, 16471, 16472, 16473, 16559, 16560};
constexpr int kSegnoCommand = 16467;

} // namespace

CJumpChunk::CJumpChunk(unsigned id, RepeatType kind) : CChunk(kTag, id), m_eType(kind) {}

CJumpChunk::~CJumpChunk() {
    if (m_pBarline)
        m_pBarline->RemoveJumpSymbol(this);
}

void CJumpChunk::InsertSelfToBarline(CBarlineChunk* barline) {
    if (!barline || barline == m_pBarline)
        return;
    // A sign belongs to one barline at a time.
    if (m_pBarline)
        m_pBarline->RemoveJumpSymbol(this);
    m_pBarline = barline;
    barline->AddJumpSymbol(this);
}

void CJumpChunk::RemoveSelf(bool deleteIt) {
    if (m_pBarline) {
        m_pBarline->RemoveJumpSymbol(this);
        m_pBarline = nullptr;
    }
    if (deleteIt)
        delete this;
}

void CJumpChunk::Draw(CScoreDC*, CStaffRect*, unsigned, bool) {
    // Drawn through the score drawing context's jump-sign primitive.
}

int CJumpChunk::GetMainCommand(CStaffRect*) {
    const unsigned kind = static_cast<unsigned>(m_eType);
    return kind >= 1 && kind <= 12 ? kCommands[kind - 1] : kSegnoCommand;
}

} // namespace nv
