// Drawing-surface benchmarks: glyph-sized text and short lines drawn through the device context into an image,
// each beside the same drawing done with a bare QPainter. The layer's cost is the ratio of the two per call.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../dc_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

constexpr int kCalls = 10000;
constexpr int kSide = 800;

QApplication& App() {
    return nvbench::BenchQtApp("dc_bench");
}

void PerCall(benchmark::State& state) {
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The glyph bytes drawn in turn, and where: a grid over the image.
char GlyphOf(int i) {
    return static_cast<char>('A' + i % 26);
}
int XOf(int i) {
    return (i * 37) % (kSide - 40) + 10;
}
int YOf(int i) {
    return (i * 53) % (kSide - 40) + 20;
}

struct Canvas {
    Canvas() : image(kSide, kSide, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::white); }
    QImage image;
};

void BM_TextOutThroughCDC(benchmark::State& state, unsigned char charset) {
    App();
    Canvas canvas;
    nv::CDC dc(nullptr, new QPainter(&canvas.image), nullptr);
    nv::CFont font;
    font.CreateFont(24, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, 0, "DejaVu Sans");
    dc.SelectObject(&font);
    dc.SetTextAlign(nv::TA_BASELINE);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            const char glyph = GlyphOf(i);
            dc.TextOut(XOf(i), YOf(i), &glyph, 1);
        }
    }
    PerCall(state);
}
BENCHMARK_CAPTURE(BM_TextOutThroughCDC, text, nv::ANSI_CHARSET)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextOutThroughCDC, music_font, nv::SYMBOL_CHARSET)->Unit(benchmark::kMillisecond);

// The same glyphs with the font and pen set once on a bare painter.
void BM_TextQPainterAlone(benchmark::State& state, bool symbol) {
    App();
    Canvas canvas;
    QPainter painter(&canvas.image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(24.0 * 72.0 / canvas.image.logicalDpiY());
    painter.setFont(font);
    painter.setPen(QPen(QBrush(Qt::black), 0.9));
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            const char glyph = GlyphOf(i);
            const QString text =
                symbol ? QString(QChar(0xF000 | static_cast<unsigned char>(glyph))) : QString::fromUtf8(&glyph, 1);
            painter.drawText(XOf(i), YOf(i), text);
        }
    }
    PerCall(state);
}
BENCHMARK_CAPTURE(BM_TextQPainterAlone, text, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextQPainterAlone, music_font, true)->Unit(benchmark::kMillisecond);

// Short lines with a selected pen: MoveTo and LineTo.
void BM_LinesThroughCDC(benchmark::State& state) {
    App();
    Canvas canvas;
    nv::CDC dc(nullptr, new QPainter(&canvas.image), nullptr);
    nv::CPen pen(nv::PS_SOLID, 1, 0);
    dc.SelectObject(&pen);
    dc.SetViewportOrg(5, 5);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            dc.MoveTo(XOf(i), YOf(i));
            dc.LineTo(XOf(i) + 12, YOf(i) + (i % 3));
        }
    }
    PerCall(state);
}
BENCHMARK(BM_LinesThroughCDC)->Unit(benchmark::kMillisecond);

void BM_LinesQPainterAlone(benchmark::State& state) {
    App();
    Canvas canvas;
    QPainter painter(&canvas.image);
    painter.setPen(QPen(QBrush(Qt::black), 1.0));
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i)
            painter.drawLine(QPointF(XOf(i) + 5.5, YOf(i) + 5.5), QPointF(XOf(i) + 17.5, YOf(i) + (i % 3) + 5.5));
    }
    PerCall(state);
}
BENCHMARK(BM_LinesQPainterAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
