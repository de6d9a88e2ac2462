// Renders every glyph of the music font into one PNG, each on a five-line staff where its drawer would put it,
// so that a glance shows whether the glyphs sit on their lines and spaces. Below the glyphs, two staves drawn
// through the score drawing context: barlines of every kind, the three clefs, a key and a time signature, a
// chord with ledger lines and an accidental, beamed eighths with articulations, a slur, a hairpin, a tuplet, a
// chord diagram and lyrics with an extender.
//
// Usage: glyphsheet <output.png> [line distance in pixels, default 16]
// Runs headless (the offscreen platform is chosen when none is set).
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/StemArticulation.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

namespace {

using nv::CBrevinFont;

enum class Align { Left, Centre, Right };

// Where a glyph's drawer puts its baseline, for a staff whose top line is at y 0 with line distance L.
struct Placement {
    int baseline;
    Align align;
    bool bigSlot; // segno and coda use the larger font of slot 1
};

int Y(int position, int L) {
    return (0x8008 - position) * L / 2;
}

Placement Place(int entry, int L) {
    const int middle = Y(0x8004, L);
    const int head = (L + 1) / 2 + 1; // the notehead drawers' baseline offset
    if (entry <= 9)
        return {middle, Align::Centre, false}; // time-signature numerator
    if (entry == 10)
        return {middle + head + (L + 2) / 4, Align::Left, false};
    if (entry <= 13 || (entry >= 139 && entry <= 143))
        return {middle + head, Align::Left, false};
    if (entry <= 18)
        return {Y(0x8009, L) + 3 * L, Align::Left, false}; // flags hang from a stem's upper end
    if (entry <= 23)
        return {Y(0x7FFF, L) + L / 2, Align::Left, false}; // and rise from a lower one
    if (entry == 24 || entry == 27)
        return {Y(0x8002, L), Align::Left, false};
    if (entry == 25 || entry == 28)
        return {Y(0x8006, L), Align::Left, false};
    if (entry == 26 || entry == 29 || entry == 30 || entry == 118 || entry == 119)
        return {middle, entry == 118 ? Align::Centre : Align::Left, false};
    if (entry <= 40 || (entry >= 95 && entry <= 104))
        return {middle, Align::Centre, false};
    if (entry <= 42)
        return {middle + L, Align::Centre, false};
    if (entry <= 51) { // rests: DrawRest's offsets from the middle line
        const int d = entry - 42;
        const int offset = d == 2 ? -L : d == 3 ? 0 : d == 5 ? L : d == 9 ? 2 * L : d == 1 ? 0 : L + L / 2;
        return {middle + offset, Align::Left, false};
    }
    if (entry == 52)
        return {Y(0x8005, L) + L / 3, Align::Centre, false};
    if (entry <= 58 || entry == 68 || entry == 69 || (entry >= 120 && entry <= 122))
        return {Y(0x800B, L), Align::Centre, false}; // marks above the staff
    if (entry <= 66)
        return {Y(0x7FFA, L), Align::Left, false}; // dynamics below it
    if (entry == 67 || entry == 117)
        return {Y(0x800D, L), Align::Centre, true};
    if (entry <= 73)
        return {Y(0x800C, L) + L / 2, Align::Left, false};
    if (entry <= 77)
        return {Y(0x8002, L), Align::Centre, false};
    if (entry <= 87)
        return {middle, Align::Left, false};
    if (entry == 88)
        return {middle + L / 4, Align::Left, false};
    if (entry == 91)
        return {middle + L / 2 + L / 4, Align::Centre, false};
    if (entry == 92)
        return {0, Align::Left, false};
    if (entry == 93)
        return {Y(0x8000, L), Align::Left, false};
    if (entry == 94)
        return {Y(0x800C, L), Align::Left, false};
    if ((entry >= 105 && entry <= 114) || (entry >= 129 && entry <= 138))
        return {Y(0x800A, L) + L, Align::Left, false};
    if (entry == 115 || entry == 116)
        return {Y(0x7FFC, L) + L, Align::Left, false};
    if (entry == 123)
        return {Y(0x800B, L), Align::Left, false};
    if (entry == 128)
        return {Y(0x8000, L), Align::Right, false};
    if (entry == 150)
        return {Y(0x7FFC, L) + static_cast<int>(L * 3.5), Align::Centre, false};
    if (entry == 151)
        return {Y(0x800C, L), Align::Centre, false};
    return {Y(0x8009, L), Align::Left, false}; // grace flags hang from the stem's end
}

using nv::CScoreDC;

// Layout x of a pixel column: the staves are laid out at zoom 1, 100 layout units a pixel.
int U(int px) {
    return px * 100;
}

// A note of the hand-built staff: its notes' positions, its duration and its stem direction.
void DrawChord(CScoreDC& dc, int x, std::initializer_list<int> positions, int duration, bool up) {
    int low = *positions.begin(), high = low;
    for (int p : positions) {
        low = std::min(low, p);
        high = std::max(high, p);
        dc.DrawNotehead(U(x), static_cast<nv::ENF_DURATION>(duration), p, false, static_cast<nv::NoteHeadType>(0));
    }
    dc.DrawLedgerLines(U(x), low, high, low, high, nv::nhwNormal, 0x8000, 0x8008);
    dc.DrawStem(U(x), static_cast<nv::ENF_DURATION>(duration), low, high, up ? 7 * 256 : -7 * 256, nv::GRACE_NONE, 0,
                false);
}

// Two staves of line distance L pixels from image row y0, drawn through the score drawing context.
void DrawHandBuiltStaves(QImage& image, int y0, int L) {
    nv::CETextStyleMgr styles;
    CScoreDC dc(&styles);
    dc.SetZoom(1.0);
    int page = 0, staves[2] = {};
    dc.BeginCalculations(nv::CScore::vmPageAtOrigin);
    dc.CalculatePage(&page, U(image.width()), U(image.height()), 0, 0, 0, 0, 0, 0, false);
    dc.SetCalcY(U(y0));
    for (int& staff : staves) {
        std::list<nv::CENFOssiaEnds> none;
        dc.CalculateStaff(0, &staff, 0, U(10 * L), U(L), U(6 * L), 1, false, false, true, true, false, none, 0x8008,
                          0x8000);
    }
    dc.FinishCalculations();

    nv::CDC device;
    device.Attach(new QPainter(&image));
    dc.BeginPainting(&device, false, false);
    dc.SetColor(0);
    const int width = image.width() - 2 * L;

    // Row 1: clefs, signatures and music.
    dc.SetCurrentStaff(&staves[0]);
    dc.SetDrawX(U(L));
    dc.DrawStaffLines(5, 0x8000, 0, U(width), false, false, false, false);
    dc.DrawClef(nv::ctTreble, U(L / 2), 0x8002, false);
    int sharps[2] = {0x8008, 0x8005};
    dc.DrawKeySignature(U(3 * L), nv::ACC_SHARP, 0, nullptr, 2, sharps);
    dc.DrawTimeSignature(U(6 * L), 4, 4, false);
    // A chord with ledger lines below and above, and a sharp.
    DrawChord(dc, 9 * L, {0x7FFC, 0x8001, 0x800A}, 4, true);
    dc.DrawAccidental(U(9 * L - L), 0x8001, nv::ACC_SHARP);
    // Two beamed eighths with a staccato and an accent.
    DrawChord(dc, 12 * L, {0x8003}, 4, true);
    DrawChord(dc, 14 * L, {0x8005}, 4, true);
    dc.DrawBeam(1, U(2 * L), 2 * 256, U(12 * L), U(12 * L), U(14 * L) + 1, (0x8003 << 8) + 7 * 256, true, false);
    nv::CStemArticulation marks;
    marks.Set(nv::CStemArticulation::kStaccato, 1);
    marks.Set(nv::CStemArticulation::kAccent, 1);
    dc.DrawStemArticulation(U(12 * L), 0x8800D, 0x88001, &marks, 0);
    // A slur from the chord to the second eighth.
    nv::CPoint slur[4] = {nv::CPoint(U(9 * L), (0x800D << 8)), nv::CPoint(U(10 * L), (0x8010 << 8)),
                          nv::CPoint(U(13 * L), (0x8010 << 8)), nv::CPoint(U(14 * L), (0x800D << 8))};
    dc.DrawArc(slur, 0, U(width));
    dc.SetDrawX(U(L) + U(16 * L));
    dc.DrawBarline(nv::btSingle, false, false);
    dc.SetDrawX(U(L));
    // The other clefs inside the line are small.
    dc.DrawClef(nv::ctBass, U(17 * L), 0x8006, true);
    dc.DrawClef(nv::ctAlto, U(19 * L), 0x8004, true);
    // A tuplet over three quarters and a hairpin under them.
    for (int i = 0; i < 3; ++i)
        DrawChord(dc, (22 + 2 * i) * L, {0x8004 + i}, 4, false);
    dc.DrawTuplet(U(22 * L), (0x800C << 8), 0, U(width), U(26 * L), (0x800C << 8), "3", 0, false, false);
    dc.DrawHarpin(U(22 * L), 0, U(width), U(26 * L), true, (0x7FFA << 8), (0x7FF8 << 8));
    // A chord diagram above the bar.
    nv::CGuitarChunkData chord;
    chord.diagramSize = 0x65;
    chord.firstFret = 1;
    const uint16_t shapes[6] = {0x20, 0x10, 0x12, 0x12, 0x11, 0x10}; // A minor
    std::memcpy(chord.shapes, shapes, sizeof(shapes));
    nv::LOGFONTA font;
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = -13;
    std::strcpy(font.lfFaceName, "Arial");
    nv::CGuitarChordChunkDrawer diagram(&chord, "Am", font, 0);
    diagram.m_nUnitsMode = 1; // lengths in points, as the score draws them
    dc.DrawGuitarChord(U(32 * L), (0x8012 << 8), 40 * L, &diagram, CScoreDC::kDrawActiveStaff, 0);
    // Lyrics with an extender.
    dc.DrawLyricSyllabe(U(9 * L), (0x7FF6 << 8), 0, 0, "Lo-");
    dc.DrawLyricSyllabe(U(12 * L), (0x7FF6 << 8), 0, 0, "rem");
    dc.DrawLyricUnderline(U(13 * L), U(16 * L), (0x7FF6 << 8), 0, 0, "_", false);
    dc.SetDrawX(U(L) + U(width));
    dc.DrawBarline(nv::btFinal, false, true);

    // Row 2: every kind of barline.
    dc.SetCurrentStaff(&staves[1]);
    dc.SetDrawX(U(L));
    dc.DrawStaffLines(5, 0x8000, 0, U(width), false, false, false, false);
    for (int kind = 1; kind <= 8; ++kind) {
        dc.SetDrawX(U(L) + U(kind * width / 9));
        dc.DrawBarline(static_cast<nv::BarlineType>(kind), false, false);
    }
    dc.RestoreColor(1);
    dc.EndPainting();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s output.png [line distance]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (QFontDatabase::addApplicationFont(CBrevinFont::kFontResource) < 0) {
        std::fprintf(stderr, "glyphsheet: the music font %s is not embedded\n", CBrevinFont::kFontResource);
        return 1;
    }
    const int L = argc > 2 ? std::max(4, std::atoi(argv[2])) : 16;

    QFont music(CBrevinFont::kFaceName);
    music.setPixelSize(L * 440 / 75);
    QFont big(CBrevinFont::kFaceName);
    big.setPixelSize(L * 576 / 75);
    QFont label("DejaVu Sans");
    label.setPixelSize(std::max(8, L * 3 / 4));

    const int columns = 8;
    const int cells = CBrevinFont::kGlyphCount + 2; // and the two notes of metronome marks
    const int rows = (cells + columns - 1) / columns;
    const int cellW = 10 * L, cellH = 14 * L;
    const int stavesH = 36 * L;
    QImage image(columns * cellW, rows * cellH + stavesH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (int i = 0; i < cells; ++i) {
        const int cx = (i % columns) * cellW, cy = (i / columns) * cellH;
        const int top = cy + 5 * L;
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        painter.drawRect(cx, cy, cellW - 1, cellH - 1);
        for (int line = 0; line < 5; ++line)
            painter.drawLine(cx + L / 2, top + line * L, cx + cellW - L / 2, top + line * L);

        const bool tempo = i >= CBrevinFont::kGlyphCount;
        const unsigned char byte =
            tempo ? (i == CBrevinFont::kGlyphCount ? CBrevinFont::kTempoBlackNote : CBrevinFont::kTempoHalfNote)
                  : CBrevinFont::aszBrevin[i];
        const Placement place = tempo ? Placement{4 * L, Align::Left, false} : Place(i, L);
        const QString glyph = CBrevinFont::aszBrevinToQString(static_cast<char>(byte));
        painter.setFont(place.bigSlot ? big : music);
        const int advance = QFontMetrics(painter.font()).horizontalAdvance(glyph);
        int x = cx + 4 * L;
        if (place.align == Align::Centre)
            x -= advance / 2;
        else if (place.align == Align::Right)
            x -= advance;
        // The reference x of the drawer, in red.
        painter.setPen(QColor(0xE0, 0x40, 0x40));
        painter.drawLine(cx + 4 * L, top - L, cx + 4 * L, top + 5 * L);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x, top + place.baseline), glyph);

        painter.setFont(label);
        painter.setPen(QColor(0x30, 0x30, 0xA0));
        painter.drawText(QPoint(cx + L / 3, cy + cellH - L / 3),
                         tempo ? QString("tempo 0x%1").arg(byte, 2, 16, QChar('0'))
                               : QString("%1  0x%2").arg(i).arg(byte, 2, 16, QChar('0')));
    }
    painter.end();
    DrawHandBuiltStaves(image, rows * cellH, L);
    if (!image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "glyphsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
