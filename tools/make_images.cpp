// Draws the program's own pictures into a folder: the splash screens, the About box banners, the window icon and
// the logo. Everything is painted here from shapes and the system's sans-serif font; nothing is read from outside.
//
//     make_images <output folder>
//
// It writes splash/ReaderSplash_eng.png, splash/ReaderSplash_ger.png, logo/NV64_Reader_banner_eng.png,
// logo/NV64_Reader_banner_ger.png, logo/NV64Logo.png and logo/NV64_Window_Logo.tif. The window icon keeps the
// name the program asks for, but its bytes are PNG: Qt on Debian reads TIFF only with an extra plugin, and it
// recognises a PNG by its content whatever the name says. Runs without a display (offscreen platform).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {

// QColor is a plain value, so these file-scope constants can be built before main creates the
// application object. Both gradients and logo share the two blues; kPaper is the ink of the mark
// and of the titles.
const QColor kDeepBlue(0x0b, 0x3c, 0x7a);
const QColor kBrightBlue(0x2f, 0x7f, 0xd6);
const QColor kPaper(0xfa, 0xf8, 0xf2);

// A beamed pair of eighth notes on a staff fragment, in a square of side `size` at the origin.
void DrawMark(QPainter& painter, qreal size, const QColor& ink) {
    // Drawing starts at the painter's current origin, so callers translate first. The pen, brush
    // and transform changes made here end with the matching restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = size / 10.0;
    // The floor of one pixel keeps the staff visible at small sizes: the 64-pixel icon passes
    // 51.2, and 51.2 / 64 would give a 0.8-pixel line.
    QPen staffPen(ink, qMax<qreal>(1.0, size / 64.0));
    painter.setPen(staffPen);
    for (int i = 0; i < 5; ++i)
        painter.drawLine(QPointF(size * 0.05, size * 0.3 + i * line), QPointF(size * 0.95, size * 0.3 + i * line));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Staff line i lies at 0.3 + 0.1 * i of the size, so 0.7 centres the first head on the bottom
    // line and 0.6 the second on the line above.
    const QPointF heads[2] = {QPointF(size * 0.32, size * 0.7), QPointF(size * 0.66, size * 0.6)};
    // The offset is the stem's right edge. It stays below the head's half-width of 0.1, so stem
    // and head overlap without a gap.
    const qreal stemX[2] = {heads[0].x() + size * 0.085, heads[1].x() + size * 0.085};
    for (const QPointF& head : heads) {
        painter.save();
        // Moving the origin to the head makes the rotation turn the ellipse about its own centre;
        // a negative angle lifts its right end.
        painter.translate(head);
        painter.rotate(-20);
        painter.drawEllipse(QPointF(0, 0), size * 0.1, size * 0.068);
        painter.restore();
    }
    const qreal stemWidth = qMax<qreal>(1.0, size / 40.0);
    painter.drawRect(QRectF(stemX[0] - stemWidth, size * 0.2, stemWidth, heads[0].y() - size * 0.2));
    painter.drawRect(QRectF(stemX[1] - stemWidth, size * 0.12, stemWidth, heads[1].y() - size * 0.12));
    QPainterPath beam;
    // The beam runs from the left stem's outer edge to the right stem's outer edge, and its upper
    // side joins the stem tops at 0.2 and 0.12. Changing a stem's height means changing the
    // matching corners here.
    beam.moveTo(stemX[0] - stemWidth, size * 0.2);
    beam.lineTo(stemX[1], size * 0.12);
    beam.lineTo(stemX[1], size * 0.12 + size * 0.08);
    beam.lineTo(stemX[0] - stemWidth, size * 0.2 + size * 0.08);
    beam.closeSubpath();
    painter.drawPath(beam);
    painter.restore();
}

QImage Logo(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Clearing them leaves the corners outside the
    // rounded square transparent, which is also why this format has an alpha channel.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size);
    background.setColorAt(0, kBrightBlue);
    background.setColorAt(1, kDeepBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // The mark takes 0.8 of the side, so 0.1 on the left centres its square horizontally.
    painter.translate(size * 0.1, size * 0.08);
    DrawMark(painter, size * 0.8, kPaper);
    return image;
}

void DrawText(QPainter& painter, const QRectF& box, int pixelSize, bool bold, const QColor& colour, const QString& text,
              int flags) {
    QFont font("DejaVu Sans");
    // Sizes in pixels, not points, keep the text in proportion to the fixed boxes whatever the
    // screen resolution.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

QImage Splash(const QString& tagline) {
    QImage image(520, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 520, 300);
    background.setColorAt(0, kDeepBlue);
    background.setColorAt(1, kBrightBlue);
    // The fill covers the whole image, so no separate clearing is needed.
    painter.fillRect(image.rect(), background);
    painter.save();
    // The mark ends at x = 36 + 150 = 186, left of the text that starts at 210.
    painter.translate(36, 70);
    DrawMark(painter, 150, kPaper);
    painter.restore();
    DrawText(painter, QRectF(210, 90, 290, 56), 40, true, kPaper, "Notavia", Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(painter, QRectF(212, 146, 290, 32), 24, false, kPaper, "Reader", Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(painter, QRectF(212, 190, 290, 24), 14, false, QColor(0xdd, 0xe8, 0xf6), tagline,
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(painter, QRectF(0, 262, 500, 24), 12, false, QColor(0xdd, 0xe8, 0xf6), "Velmora",
             Qt::AlignRight | Qt::AlignVCenter);
    return image;
}

QImage Banner(const QString& tagline) {
    QImage image(540, 110, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 540, 0);
    background.setColorAt(0, kDeepBlue);
    background.setColorAt(1, kBrightBlue);
    painter.fillRect(image.rect(), background);
    painter.save();
    // 8 + 94 = 102 keeps the mark within the height of 110.
    painter.translate(18, 8);
    DrawMark(painter, 94, kPaper);
    painter.restore();
    DrawText(painter, QRectF(130, 18, 400, 44), 32, true, kPaper, "Notavia Reader", Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(painter, QRectF(132, 64, 400, 26), 15, false, QColor(0xdd, 0xe8, 0xf6), tagline,
             Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

bool Save(const QImage& image, const QString& path) {
    // Naming the format stops Qt from choosing one by the file's suffix, which matters for the
    // .tif name.
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "make_images: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // This must precede the application object, which loads the platform plugin when constructed.
    // It replaces any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // QGuiApplication removes the Qt options it recognises from argc and argv, so this counts only
    // what remains.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and succeeds for existing folders, so the output folder
    // need not exist beforehand.
    if (!out.mkpath("splash") || !out.mkpath("logo")) {
        std::fprintf(stderr, "make_images: cannot make the folders in %s\n", argv[1]);
        return 1;
    }
    const QString english = "Music notation, read and played";
    const QString german = "Noten lesen und abspielen";
    // The chain stops at the first failed save: later pictures are neither painted nor written,
    // while files already saved stay in place.
    const bool written = Save(Splash(english), out.filePath("splash/ReaderSplash_eng.png")) &&
                         Save(Splash(german), out.filePath("splash/ReaderSplash_ger.png")) &&
                         Save(Banner(english), out.filePath("logo/NV64_Reader_banner_eng.png")) &&
                         Save(Banner(german), out.filePath("logo/NV64_Reader_banner_ger.png")) &&
                         Save(Logo(128), out.filePath("logo/NV64Logo.png")) &&
                         Save(Logo(64), out.filePath("logo/NV64_Window_Logo.tif"));
    return written ? 0 : 1;
}
