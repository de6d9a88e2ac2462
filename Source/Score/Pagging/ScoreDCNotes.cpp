// The staff signs (brackets, braces, clefs, key and time signatures, jumps) and the notes of a staff: ledger
// lines, noteheads, stems, dots, articulations, rests, beams, tremolos, voice lines, arpeggios and tablature.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/StemArticulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {

// Text alignments of the glyph drawers: baseline with left, centre or right.
constexpr unsigned kAlignBaseRight = 26;

} // namespace

// Gives 0 when no staff is current, so drawers that divide or step by the line distance check
// GetCurrentStaffInfo before they rely on it.
int CScoreDC::RowD() const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    return row ? row->m_nLineDistance : 0;
}

// Call this before drawing glyphs, with the size in pixels of the current staff's rounded line
// distance. A row rounded to 6 from 6.6 turns size 6 into an exact 6.6 and size 3 into 3.3.
// Without a staff, or with a distance of zero, the exact size passed on is 0.
void CScoreDC::UseRow(int size) {
    // Words are sized by the row's line distance before it was cut to whole pixels: on the screen's few pixels
    // the cut would make them a tenth smaller than on paper.
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    const double exact = row && row->m_nLineDistance > 0 && row->m_dLineDistance > 0
                             ? size * row->m_dLineDistance / row->m_nLineDistance
                             : 0;
    Use(m_pDC, size, m_nTypicalLineDist, m_dZoom, exact);
}

// Takes logical coordinates, but GDI clip regions are in device units, so the viewport origin is
// added to all four edges. The clip stays in force after the return; the caller has to remove it,
// as DrawBeamLine does.
void CScoreDC::ClipTo(int left, int top, int right, int bottom) {
    if (!m_pDC)
        return;
    const CPoint org = m_pDC->GetViewportOrg();
    CRgn clip;
    clip.CreateRectRgn(left + org.x, top + org.y, right + org.x, bottom + org.y);
    m_pDC->SelectClipRgn(&clip);
}

// ---- Staff signs

void CScoreDC::DrawBarlineLineForStaff(int row, int X, int width, int rowsAbove) {
    const CDCStaffInfo* bottom = CurrentPageRow(row);
    const CDCStaffInfo* top = CurrentPageRow(row - rowsAbove);
    if (!m_pDC || !bottom || !top)
        return;
    const int t1 = ThinWeight();
    // Lengthens the line by half a staff line at both ends so that it also covers the outer halves
    // of the outermost staff lines. A weight of 3 gives 1 pixel, a weight of 1 gives none.
    const int half = t1 > 1 ? t1 / 2 : 0;
    m_pDC->Rectangle(X, top->m_nTop - half, X + width, bottom->GetBottom() + half);
}

void CScoreDC::DrawMultiMeasureRest(int x, int count) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    const int X0 = X(x);
    DrawMultiMeasureRestSymbol(X0, GetScaledPosForPitch(0x8004));
    // Sixteen characters hold any 32-bit count with its sign and terminator. The number stands
    // five steps above the symbol.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", count);
    DrawCenteredText(X0, GetScaledPosForPitch(0x8009), 7, text);
}

void CScoreDC::DrawBrace(int X, int yTop, int yBottom) {
    if (!m_pDC)
        return;
    SetDefaultColor(kDrawActiveStaff, -1, 0);
    // At least one pixel, or the bar would vanish at small zooms. With a weight of 4 and X at 100
    // the bar covers 88 to 92, which leaves a gap of two weights before the staff.
    const int e = std::max(1, ThickWeight());
    const int f = X - 3 * e;
    m_pDC->Rectangle(f, yTop, X - 2 * e, yBottom);
    // The end pieces get a fixed zoomed size instead of the row's line distance, so they do not
    // follow the size of the staff they stand beside.
    UseRow(Zoomed(914));
    CBrevinFont::DrawBrace(true, f, yTop);
    CBrevinFont::DrawBrace(false, f, yBottom);
    RestoreColor(1);
}

// Leaves the bottom staff as the current one, unlike DrawArpeggio, which puts the former staff
// back. A caller that goes on drawing must select its staff again.
void CScoreDC::DrawBrace(void* topStaff, void* bottomStaff) {
    SetCurrentStaff(topStaff);
    const CDCStaffInfo* top = GetCurrentStaffInfo();
    if (!top)
        return;
    // The values of the top staff are read before the bottom staff is selected, because
    // GetCurrentStaffInfo follows the selection.
    const int X0 = Zoomed(top->m_nLeft);
    const int yTop = top->m_nTop;
    SetCurrentStaff(bottomStaff);
    const CDCStaffInfo* bottom = GetCurrentStaffInfo();
    if (!bottom)
        return;
    DrawBrace(X0, yTop, bottom->GetBottom());
}

void CScoreDC::DrawGrandStaff(int X, int yTop, int yBottom) {
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof(lf));
    std::strcpy(lf.lfFaceName, "Times New Roman");
    // A height of 10/9 of the span: the brace glyph's ink is about nine tenths of its em.
    const long long span = static_cast<long long>(yBottom) - yTop;
    // A negative height asks GDI for the em height instead of the cell height. Adding 4 before the
    // division by 9 rounds to the nearest pixel: a span of 91 gives 914 / 9 = 101. The 64-bit span
    // keeps the multiplication by 10 from overflowing.
    lf.lfHeight = -static_cast<int>((span * 10 + (span >= 0 ? 4 : -4)) / 9);
    // The width depends on the zoom alone, so a brace over a tall system gets longer without
    // getting wider.
    lf.lfWidth = static_cast<int>(m_dZoom * 1524 / 100);
    CFont font;
    // Returns before anything is selected into the device context, so there is nothing to undo on
    // this path.
    if (!font.CreateFontIndirect(&lf) || !m_pDC)
        return;
    CFont* previous = m_pDC->SelectObject(&font);
    m_pDC->SetBkMode(1);
    const unsigned align = m_pDC->SetTextAlign(kAlignBaseRight);
    TEXTMETRIC tm{};
    m_pDC->GetTextMetrics(&tm);
    // The alignment puts the right edge of the glyph at X. Raising the baseline by the descent
    // makes the bottom of the text cell meet yBottom.
    m_pDC->TextOut(X, yBottom - tm.tmDescent, "{", 1);
    m_pDC->SetTextAlign(align);
    // The old font has to be back in the device context before the local font object is destroyed
    // at the end of the scope.
    m_pDC->SelectObject(previous);
}

void CScoreDC::DrawGrandStaff(void* topStaff, void* bottomStaff, bool shifted) {
    SetCurrentStaff(topStaff);
    const CDCStaffInfo* top = GetCurrentStaffInfo();
    if (!top)
        return;
    int X0 = Zoomed(top->m_nLeft);
    const int yTop = top->m_nTop;
    if (shifted) {
        const int t3 = ThickWeight();
        // Moves the brace clear of the bracket that DrawBrace draws on the same staves. That bar
        // reaches three thick weights to the left, so four weights leave one as a gap: with a
        // weight of 3 the bar ends at 9 and the brace starts at 12. Weights below 2 count as 1.
        X0 -= t3 < 2 ? 4 : 4 * t3;
    }
    SetCurrentStaff(bottomStaff);
    const CDCStaffInfo* bottom = GetCurrentStaffInfo();
    if (!bottom)
        return;
    DrawGrandStaff(X0, yTop, bottom->GetBottom());
}

void CScoreDC::DrawClef(ClefType clef, int x, int position, bool small) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    const int X0 = X(x);
    const int y = GetScaledPosForPitch(position);
    // The font knows the G, F and C clefs and the percussion and tablature signs; octave clefs are a G or an F
    // clef with a small "8", and every C clef is the one glyph placed on its line.
    unsigned glyph = static_cast<unsigned>(clef);
    if (glyph == ctTrebleOttavaAlta || glyph == ctTrebleOttavaBassa)
        glyph = ctTreble;
    else if (glyph == ctBassOttavaAlta || glyph == ctBassOttavaBassa)
        glyph = ctBass;
    else if (glyph == ctMezzoSoprano || glyph == ctTenor || glyph == ctSoprano)
        glyph = ctAlto;
    CBrevinFont::DrawClef(static_cast<ClefType>(glyph), small, X0, y);
    // Size unit for placing the "8": the full line distance, or three quarters of it for a small
    // clef.
    const int c = small ? 3 * d / 4 : d;
    // Tests the clef that was passed in, since the glyph value no longer tells the octave clefs
    // from the plain ones.
    switch (static_cast<unsigned>(clef)) {
    case ctTrebleOttavaAlta: {
        // This clef uses a unit of its own, half the line distance when small. With a distance of
        // 8 the "8" sits 24 pixels above the clef's line, or 12 for the small clef.
        const int o = small ? d / 2 : d;
        DrawCenteredText(X0 + o / 2, y - 3 * o, 2, "8");
        break;
    }
    case ctTrebleOttavaBassa:
        DrawCenteredText(X0 + c / 2 + 2 * c, y + c / 2 + 2 * c, 2, "8");
        break;
    case ctBassOttavaAlta:
        DrawCenteredText(X0 + c / 2, y - c, 2, "8");
        break;
    case ctBassOttavaBassa:
        DrawCenteredText(X0 + 2 * c, y + 3 * c, 2, "8");
        break;
    default:
        break;
    }
}

void CScoreDC::DrawKeySignature(int x, unsigned char accidental, int cancelCount, int* cancelPositions, int count,
                                int* positions) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    // One running position serves both loops, so the new signs follow directly after the naturals.
    // With a line distance of 8 and x at 100, two naturals stand at 104 and 112 and the first new
    // sign at 120. A null array is skipped and takes no room.
    int xx = X(x) + d / 2;
    for (int i = 0; cancelPositions && i < cancelCount; ++i, xx += d)
        CBrevinFont::DrawAccidental(xx, GetScaledPosForPitch(cancelPositions[i]), ACC_NATURAL, false);
    for (int i = 0; positions && i < count; ++i, xx += d)
        CBrevinFont::DrawAccidental(xx, GetScaledPosForPitch(positions[i]), accidental, false);
}

void CScoreDC::DrawTimeSignature(int x, int numerator, int denominator, bool small) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int d = row->m_nLineDistance;
    if (small) {
        // The small form is drawn at half size above the staff, one and a half line distances over
        // its top line: for a top of 200 and a distance of 8, at 188.
        UseRow(d / 2);
        CBrevinFont::DrawTimeSignature(X(x), row->m_nTop - d - d / 2, numerator, denominator);
    } else {
        UseRow(d);
        CBrevinFont::DrawTimeSignature(X(x), GetScaledPosForPitch(0x8004), numerator, denominator);
    }
}

void CScoreDC::DrawJumpSymbol(int x, int positionEx, RepeatType kind) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    const int X0 = X(x);
    const int y = GetScaledPosForPitchEx(positionEx);
    // Indexed by the RepeatType value, so the order of the entries must match the enum. Null
    // entries have no wording and draw nothing.
    static const char* const kTexts[] = {nullptr,         "d.c. al coda", "d.s. al coda", "d.c. al fine",
                                         "d.c. al segno", "Fine",         nullptr,        "d.s. al fine"};
    // As an unsigned number a negative kind becomes very large and fails the bounds check in the
    // default branch.
    const unsigned k = static_cast<unsigned>(kind);
    switch (k) {
    case rtSegno:
        DrawSegno(X0, y);
        break;
    case rtCoda:
        DrawCoda(X0, y);
        break;
    case rtToCoda:
        DrawToCoda(X0, y);
        break;
    case rtDaCapo:
        DrawCenteredText(X0, y, 10, "D.C.");
        break;
    case rtDalSegno:
        DrawCenteredText(X0, y, 10, "D.S.");
        break;
    default:
        if (k < std::size(kTexts) && kTexts[k])
            DrawRightAlignedText(X0 + d, y, 10, kTexts[k]);
        break;
    }
}

// ---- Notes

void CScoreDC::DrawLedgerLines(int x, int lowA, int highA, int lowB, int highB, NoteHeadWidthType width, int bottomLine,
                               int topLine) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    // The limit of 50 steps keeps a stray position from drawing an endless ladder: lines are two
    // steps apart, so there are at most 25 on either side of the staff.
    const int mA = std::max(bottomLine - 50, lowA), mB = std::max(bottomLine - 50, lowB);
    const int lowest = std::min(mA, mB);
    const int uA = std::min(topLine + 50, highA), uB = std::min(topLine + 50, highB);
    const int highest = std::max(uA, uB);
    const int t = ThinWeight();
    const int th = std::max(1, t), half = th >> 1;
    const int d = RowD();
    const int L = CNoteChunk::GetLedgerWidth(d, width);
    // The length cut from a line that serves one column: 9 pixels for a line distance of 8, or 4
    // for grace notes.
    const int s = width == nhwGrace ? d * 9 / 16 : d * 9 / 8;
    const int X0 = X(x);
    auto line = [&](int p, int left, int right) {
        const int y = GetScaledPosForPitch(p) - half;
        if (t > 1) {
            m_pDC->Rectangle(left, y, right, y + th);
        } else {
            m_pDC->MoveTo(left, y);
            m_pDC->LineTo(right, y);
        }
    };
    // With the bottom line at 0, A down to -2 and B down to -6, the line at -2 has its full width,
    // while those at -4 and -6 begin further right. Notes less than two steps outside the staff
    // give no line.
    for (int p = bottomLine - 2; p >= lowest; p -= 2)
        line(p, X0 - L + (p < mA ? s : 0), X0 + L - (p < mB ? s : 0));
    for (int p = topLine + 2; p <= highest; p += 2)
        line(p, X0 - L + (p > uA ? s : 0), X0 + L - (p > uB ? s : 0));
}

void CScoreDC::DrawSimpleNotehead(int x, int position) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    // One step up and one step down span a full gap between staff lines, which sets the size of
    // the head.
    const int yu = GetScaledPosForPitch(position + 1), yd = GetScaledPosForPitch(position - 1);
    const int b = std::abs(yd - yu);
    const int c = static_cast<int>(b / 2.5);
    const int cy = (yu + yd) / 2;
    const int ax = X(x) - RowD() / 2;
    // For an odd height the centre was rounded to a whole pixel, so the ellipse gets one more
    // pixel to the right and below. A gap of 10 gives a head 9 pixels across, a gap of 11 gives
    // 10.
    const int e = c + (b & 1) - 1;
    m_pDC->Ellipse(ax - c, cy - c, ax + e + 2, cy + e + 2);
}

void CScoreDC::DrawNotehead(int x, ENF_DURATION duration, int position, bool side, NoteHeadType head) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    const int pw = m_nPenWidth;
    const int y = GetScaledPosForPitch(position);
    // Durations below 3 have no stem. Their head starts where the right edge of a stem would be,
    // while stemmed heads start at its left edge, the same X that DrawStem computes: for a pen
    // width of 3, +2 and -1 from x.
    if (static_cast<int>(duration) < 3)
        DrawWholeNote(X(x) + pw - pw / 2, y, duration, side);
    else
        DrawNoteHead(X(x) - pw / 2, y, head, side, static_cast<int>(duration) == 3, pw);
}

void CScoreDC::DrwaNoteheadGrace(int x, int position, bool side) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    DrawGraceNoteHead(X(x) - m_nPenWidth / 2, GetScaledPosForPitch(position), side, m_nPenWidth);
}

void CScoreDC::DrawAccidental(int x, int position, unsigned char code) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawAccidental(X(x), GetScaledPosForPitch(position), code, true);
}

void CScoreDC::DrawAccidentalGrace(int x, int position, unsigned char code) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    DrawGraceAccidental(X(x), GetScaledPosForPitch(position), code, true);
}

// The sign of the extension gives the direction: above zero the stem rises from the highest note,
// otherwise it hangs from the lowest. In both cases it starts at the note on the far side, so it
// passes through the whole chord.
void CScoreDC::DrawStem(int x, ENF_DURATION duration, int lowPosition, int highPosition, int extension, GraceType grace,
                        int tremolo, bool /*beamed*/) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    const int pw = m_nPenWidth;
    const int X0 = X(x) - pw / 2;
    const bool up = extension > 0;
    // Ex positions count 256ths of a step, hence the shift by 8. An extension of 1792 puts the
    // free end seven steps above the highest note.
    const int freeEnd = GetScaledPosForPitchEx(((up ? highPosition : lowPosition) << 8) + extension);
    const int noteEnd = GetScaledPosForPitch(up ? lowPosition : highPosition);
    const int dur = static_cast<int>(duration);
    if (dur >= 3)
        m_pDC->Rectangle(X0, freeEnd, X0 + pw, noteEnd);
    // Durations 3 and 4 have a bare stem; from 5 on the flag number is the duration less 4, so 5
    // gives one and 7 gives three. Grace notes with flags return here with their own flag shapes.
    if (dur >= 5) {
        const bool down = extension < 0;
        if (grace == GRACE_APPOGGIATURA) {
            DrawGraceAppoggiaturaFlag(X0, freeEnd, dur - 4, down);
            return;
        }
        if (grace == GRACE_ACCIACCATURA) {
            DrawGraceAcciaccaturaFlag(X0, freeEnd, dur - 4, down);
            return;
        }
        DrawNoteFlag(X0, freeEnd, dur - 4, down);
    }
    // The strokes sit one line distance in from the free end, towards the notes. This also runs
    // for durations below 3, where no stem was drawn.
    if (tremolo != 0 && grace == GRACE_NONE)
        DrawTremolo(X0, up ? freeEnd + d : freeEnd - d, tremolo, extension < 1);
}

void CScoreDC::DrawStemDots(int x, int dots, int count, int* positions) {
    if (!m_pDC || !GetCurrentStaffInfo() || dots < 1 || !positions)
        return;
    const int d = RowD();
    UseRow(d);
    const int X0 = X(x);
    // More dots than a note can carry come only from a damaged file.
    const int n = std::min(dots, 8);
    for (int i = 0; i < count; ++i) {
        const int y = GetScaledPosForPitch(positions[i]);
        // Dots are three quarters of a line distance apart. Multiplying before dividing keeps
        // rounding errors from adding up: a distance of 10 gives offsets of 0, 7, 15 and 22.
        for (int k = 0; k < n; ++k)
            DrawDot(X0 + (3 * k * d) / 4, y);
    }
}

// Stacks the marks outwards from the note. Both above and below hold the next free position on
// their side, and each mark moves its own one on, so the order of the blocks is the order on the
// page. In a mark's value the sign chooses the side, negative for above and positive for below,
// and zero means no mark.
void CScoreDC::DrawStemArticulation(int x, int above, int below, CStemArticulation* marks, char fermata) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    const int X0 = X(x);
    auto sign = [&](int p, int kind, bool isAbove) {
        DrawArticulationSign(X0, GetScaledPosForPitch(p), kind, isAbove);
    };
    auto accidental = [&](int p, unsigned char code) { DrawGraceAccidental(X0, GetScaledPosForPitch(p), code, false); };
    if (marks) {
        using A = CStemArticulation;
        // The marks that stack alike: tenuto, staccato, accent, soft accent.
        static constexpr struct {
            int byte;
            int kind;
            bool lowered; // placed one step lower and three steps taken below
        } kSimple[] = {
            {A::kTenuto, 1, false}, {A::kStaccato, 0, false}, {A::kAccent, 2, true}, {A::kSoftAccent, 3, true}};
        // With tenuto and staccato both above at p, they land on p and p + 2, and the next mark
        // starts at p + 4. A lowered mark below at q is drawn at q - 1 and leaves q - 3.
        for (const auto& m : kSimple) {
            const signed char v = marks->Get(m.byte);
            if (v < 0) {
                sign(above, m.kind, true);
                above += 2;
            } else if (v > 0) {
                sign(m.lowered ? below - 1 : below, m.kind, false);
                below -= m.lowered ? 3 : 2;
            }
        }
        const unsigned char accAbove = static_cast<unsigned char>(marks->Get(A::kOrnamentAbove));
        const unsigned char accBelow = static_cast<unsigned char>(marks->Get(A::kOrnamentBelow));
        const signed char mordent = marks->Get(A::kMordent);
        if (mordent < 0) {
            // An ornament starts no nearer than this position; a stack already farther out keeps
            // its place. From 0x88009 the sign moves to 0x8800B, its accidental goes to 0x8800E
            // and the next mark starts at 0x88010.
            above = std::max(above, 0x8800B);
            sign(above, 5, true);
            if (accAbove) {
                accidental(above + 3, accAbove);
                above += 5;
            } else {
                above += 2;
            }
        } else if (mordent > 0) {
            below = std::min(below, 0x87FFD);
            // Below the note the stack grows downwards, so the accidental is drawn before the sign
            // to end up over it, as it does on the other side.
            if (accAbove) {
                accidental(below, accAbove);
                below -= 2;
            }
            sign(below - 1, 5, false);
            below -= 3;
        }
        const signed char inverted = marks->Get(A::kInvertedMordent);
        if (inverted < 0) {
            above = std::max(above, 0x8800B);
            // This ornament carries the lower accidental, so the order is the reverse of the
            // mordent's: above the note the accidental comes first, below the note it comes last.
            if (accBelow) {
                accidental(above, accBelow);
                above += 2;
            }
            sign(above, 4, true);
            above += 2;
        } else if (inverted > 0) {
            below = std::min(below, 0x87FFD);
            sign(below - 1, 4, false);
            below -= 3;
            if (accBelow) {
                accidental(below, accBelow);
                below -= 2;
            }
        }
        const signed char turn = marks->Get(A::kTurn);
        if (turn < 0) {
            // A turn can carry both accidentals. On either side of the note the lower one ends up
            // under the sign and the upper one over it.
            if (accBelow) {
                accidental(above, accBelow);
                above += 2;
            }
            sign(above, 8, true);
            if (accAbove) {
                accidental(above + 3, accAbove);
                above += 5;
            } else {
                above += 3;
            }
        } else if (turn > 0) {
            if (accAbove) {
                accidental(below, accAbove);
                below -= 2;
            }
            sign(below - 1, 8, false);
            below -= 3;
            if (accBelow) {
                accidental(below, accBelow);
                below -= 2;
            }
        }
        const signed char bowing = marks->Get(A::kBowing);
        // Here the amount matters as well as the sign: 1 and 2 choose between two different signs.
        if (bowing == -1 || bowing == -2) {
            sign(above, bowing == -1 ? 6 : 7, true);
            above += 2;
        } else if (bowing == 1 || bowing == 2) {
            sign(below, bowing == 1 ? 6 : 7, false);
            below -= 2;
        }
    }
    if (fermata) {
        // Tests the top bit through unsigned char because plain char is signed on some platforms
        // and unsigned on others.
        if (static_cast<unsigned char>(fermata) & 0x80) {
            sign(above, 9, true);
        } else {
            sign(below - 2, 9, false);
            below -= 4;
        }
    }
    // Comes last because it is placed under whatever is stacked below, including a fermata. It is
    // drawn below the note for both of its values.
    if (marks) {
        const signed char sf = marks->Get(CStemArticulation::kSforzando);
        if (sf == 1 || sf == 2)
            CBrevinFont::DrawDynaSymbol(X0, GetScaledPosForPitch(below - 2), sf == 1 ? 11 : 12);
    }
}

void CScoreDC::DrawRest(int x, ENF_DURATION duration, int position) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawRest(X(x), GetScaledPosForPitch(position), duration);
}

// Draws the slanted bar over its full length but shows just the part between the clip edges, so a
// partial beam keeps the slope and height of the whole one. Nothing is drawn for an empty clip
// range or a length of zero or less.
void CScoreDC::DrawBeamLine(int length, int rise, int x, int clipLeft, int clipRight, int startEx, bool small,
                            bool thin) {
    if (!m_pDC || clipLeft >= clipRight || length <= 0 || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    // Thickness in 256ths of a step: 187 is about three quarters of a step. Small bars have half
    // of that, and thin ones half again.
    int g = small ? 93 : 187;
    if (thin)
        g >>= 1;
    const int y1 = GetScaledPosForPitchEx(startEx), y2 = GetScaledPosForPitchEx(startEx + rise);
    const int y1b = GetScaledPosForPitchEx(startEx - g), y2b = GetScaledPosForPitchEx(startEx + rise - g);
    // Thin bars stop half a line distance short of both ends.
    const int inset = thin ? d / 2 : 0;
    ClipTo(X(clipLeft) + inset, std::min({y1, y2, y1b, y2b}) - 1, X(clipRight) - inset,
           std::max({y1, y2, y1b, y2b}) + 1);
    const int x1 = X(x), x2 = X(x + length);
    const int h1 = std::abs(y1 - y1b), h2 = std::abs(y2 - y2b);
    // Rounding to pixels can make one end thinner than the other. The thinner end gets one pixel
    // more: heights of 4 and 5 both become 5.
    const int k1 = h1 < h2 ? 1 : 0, k2 = h2 < h1 ? 1 : 0;
    const POINT points[4] = {{x1, y1}, {x2, y2}, {x2, y2b + k2}, {x1, y1b + k1}};
    m_pDC->Polygon(points, 4);
    // Removes clipping altogether, so a clip region the caller had set before is gone afterwards.
    m_pDC->SelectClipRgn(nullptr);
}

void CScoreDC::DrawBeam(int count, int length, int rise, int x, int clipLeft, int clipRight, int startEx, bool upward,
                        bool small) {
    const int spacing = small ? 187 : 375;
    // DrawBeamLine measures its thickness downwards from the start. For an upward stack startEx is
    // the lower edge of the first beam, so one thickness is added; for a downward stack it is
    // already the upper edge.
    int start = upward ? startEx + (small ? 93 : 187) : startEx;
    for (int i = 0; i < count; ++i, start += upward ? spacing : -spacing)
        DrawBeamLine(length, rise, x, clipLeft, clipRight, start, small, false);
}

void CScoreDC::DrawLongTremolo(int count, int length, int rise, int x, int clipLeft, int clipRight, int startEx,
                               bool upward) {
    for (int i = 0; i < count; ++i) {
        const int start = upward ? startEx + 375 * i + 187 : startEx - 375 * i;
        // The first bar has the full thickness, and those after it are thin and inset at the ends.
        DrawBeamLine(length, rise, x, clipLeft, clipRight, start, false, i > 0);
    }
}

void CScoreDC::DrawCrossStaffVoicingLine(int x1, int positionEx1, int x2, int positionEx2, bool dotted, int voice,
                                         unsigned flags) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    SetPen(GetDefaultColor(voice, flags, 0), m_nPenWidth, PS_SOLID);
    // The line begins and ends half a line distance away from the two x positions. Both heights
    // are taken on the current staff.
    const int ax = X(x1) + d / 2, ay = GetScaledPosForPitchEx(positionEx1);
    const int bx = X(x2) - d / 2, by = GetScaledPosForPitchEx(positionEx2);
    if (dotted) {
        DrawDotedLine(ax, ay, bx, by, d / 2);
    } else {
        m_pDC->MoveTo(ax, ay);
        m_pDC->LineTo(bx, by);
    }
    RestorePen(1);
}

void CScoreDC::DrawDotedLine(int x1, int y1, int x2, int y2, int segment) {
    // A segment below 1 would never advance, and equal end points have no direction to step along.
    if (!m_pDC || segment < 1 || (x1 == x2 && y1 == y2))
        return;
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long seg = segment;
    long long sum = 0;
    // Steps along the longer axis, so the slope is divided by a number that cannot be zero: the
    // guard above has excluded equal end points.
    if (std::llabs(dy) < std::llabs(dx)) {
        const int dir = dx > 0 ? 1 : -1;
        for (long long x = x1; dir > 0 ? x <= x2 : x >= x2; x += 2 * seg * dir) {
            // The offset is worked out from the running sum, not from the last rounded point, so
            // errors do not build up. For 12 across, 4 down and segments of 2, the dashes start at
            // x 0, 4 and 8 with y 0, 1 and 2.
            m_pDC->MoveTo(static_cast<int>(x), static_cast<int>(y1 + sum / dx));
            m_pDC->LineTo(static_cast<int>(x + seg * dir), static_cast<int>(y1 + (dy * seg * dir + sum) / dx));
            sum += 2 * dy * seg * dir;
        }
    } else {
        const int dir = dy > 0 ? 1 : -1;
        for (long long y = y1; dir > 0 ? y <= y2 : y >= y2; y += 2 * seg * dir) {
            m_pDC->MoveTo(static_cast<int>(x1 + sum / dy), static_cast<int>(y));
            m_pDC->LineTo(static_cast<int>(x1 + (dx * seg * dir + sum) / dy), static_cast<int>(y + seg * dir));
            sum += 2 * dx * seg * dir;
        }
    }
}

void CScoreDC::DrawArpeggio(int x, void* topStaff, int topEx, void* bottomStaff, int bottomEx, bool arrow) {
    void* remembered = GetCurrentStaff();
    SetCurrentStaff(topStaff);
    if (m_pDC && GetCurrentStaffInfo()) {
        // Has to be computed while the top staff is still selected, since a position is scaled on
        // the current staff. The glyph size comes from the top staff too.
        const int y1 = GetScaledPosForPitchEx(topEx);
        UseRow(RowD());
        SetCurrentStaff(bottomStaff);
        if (GetCurrentStaffInfo())
            CBrevinFont::DrawArpeggio(X(x), y1, GetScaledPosForPitchEx(bottomEx), arrow);
    }
    // Runs on the paths that draw nothing as well, so the caller's staff is current again in each
    // case.
    SetCurrentStaff(remembered);
}

// ---- Tablature

void CScoreDC::DrawTabulatureNote(int x, int position, int fret) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    const int X0 = X(x), y = GetScaledPosForPitch(position);
    // The page-coloured halo first blanks the string line behind the number.
    SetDefaultColor(kDrawErase, -1, 0);
    DrawTabulatureNumber(X0, y, fret, ThinWeight() + 1);
    RestoreColor(1);
    // The number itself goes on after the halo and without one; in the other order the halo would
    // paint over it.
    DrawTabulatureNumber(X0, y, fret, 0);
}

void CScoreDC::DrawSpecialTabClef(int x, int position, CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    const int X0 = X(x), y = GetScaledPosForPitch(position);
    SetDefaultColor(kDrawErase, -1, 0);
    DrawTabulatureText(X0, y, text, ThinWeight() + 1);
    RestoreColor(1);
    DrawTabulatureText(X0, y, text, 0);
}

void CScoreDC::DrawTabulatureNoteFrame(int x1, int positionEx1, int x2, int positionEx2) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    SetPen(0xAA, MediumWeight(), PS_SOLID);
    const int ax = X(x1), bx = X(x2);
    const int y1 = GetScaledPosForPitchEx(positionEx1), y2 = GetScaledPosForPitchEx(positionEx2);
    // Drawn as four lines because GDI's Rectangle would also fill the inside and hide the numbers
    // in the frame.
    m_pDC->MoveTo(ax, y1);
    m_pDC->LineTo(bx, y1);
    m_pDC->LineTo(bx, y2);
    m_pDC->LineTo(ax, y2);
    m_pDC->LineTo(ax, y1);
    RestorePen(1);
}

// Draws a half-size note outside the staff to show the rhythm, with the stem up above the staff
// and down below it.
void CScoreDC::DrawTabulatureDuration(int x, ENF_DURATION duration, int dots, bool above) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int d = row->m_nLineDistance, pw = m_nPenWidth;
    const int dur = static_cast<int>(duration);
    // The head lies one line distance off the staff and the stem ends one and a half further out.
    // For a top of 200 and a distance of 8 that is 192 and 180.
    const int g = above ? row->m_nTop - d : row->GetBottom() + d;
    const int end = above ? g - d - d / 2 : g + d + d / 2;
    // An upward stem stands at the right of the head and a downward one at the left, which is why
    // the x differs.
    const int xx = above ? X(x) + d / 2 - pw / 2 : X(x) - pw / 2;
    if (dur >= 3)
        m_pDC->Rectangle(xx, std::min(g, end), xx + pw, std::max(g, end));
    UseRow(d / 2);
    if (dur >= 5) {
        DrawNoteFlag(xx, end, dur - 4, !above);
        DrawNoteHead(xx, g, static_cast<NoteHeadType>(0), above, false, pw);
    } else if (dur == 3 || dur == 4) {
        DrawNoteHead(xx, g, static_cast<NoteHeadType>(0), above, dur == 3, pw);
    } else if (dur == 1 || dur == 2) {
        DrawWholeNote(xx, g, duration, above);
    }
    const int r = xx + pw;
    for (int k = 0; k < std::min(dots, 8); ++k) {
        if (above)
            DrawDot(r + (3 * d * (k + 1)) / 8 - (3 * d) / 16, g + (d + 5) / 6);
        else
            DrawDot(r + (5 * d) / 12 + (d * (3 * k + 3)) / 8, g - d / 6);
    }
}

void CScoreDC::DrawTabulatureRest(int x, ENF_DURATION duration, int dots, bool above) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int d = row->m_nLineDistance, h = d / 2;
    const int y = above ? row->m_nTop - d - h : row->GetBottom() + d + h;
    UseRow(h);
    const int X0 = X(x);
    CBrevinFont::DrawRest(X0 + h, y, duration);
    for (int k = 0; k < std::min(dots, 8); ++k)
        DrawDot(X0 + h + ((3 * k + 6) * d) / 8, y);
}

} // namespace nv
