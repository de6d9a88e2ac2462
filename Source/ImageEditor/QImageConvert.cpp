#include "Source/ImageEditor/QImageConvert.h"

#include <QImage>

#include <cstring>

namespace nv {

namespace {

// A QImage of depth 2 holds grey levels; the other depths name the record types of their bit counts.
int RecordTypeForDepth(int depth) {
    return depth == 2 ? GRAY : TypeOfBitCount(depth);
}

int QImageColourSum(QRgb colour) {
    return qBlue(colour) + qGreen(colour) + qRed(colour);
}

} // namespace

int QImageToIMGSTRUCT(QImage& image, IMGSTRUCT* record) {
    if (!record || image.isNull())
        return -1;
    image = image.mirrored(false, true);
    const int width = image.width();
    const int height = image.height();
    const int depth = image.depth();
    QList<QRgb> colours = image.colorTable();
    for (QRgb& colour : colours)
        colour &= 0xFFFFFF;
    const int type = RecordTypeForDepth(depth);
    if (type < 0)
        return -1;
    if (AllocImgstruct(record, height, width, type) != 0)
        return -1;
    SetXres_DPM(record, image.dotsPerMeterX());
    SetYres_DPM(record, image.dotsPerMeterY());
    // Both keep rows padded to 32 bits, so a row of the image is a row of the record; a type whose rows are wider
    // than the image's (depth 2 has no Qt format) copies only what the image holds.
    const qsizetype rowBytes = std::min<qsizetype>(GetRowSize(record), image.bytesPerLine());
    unsigned char* dest = GetBitmap(record);
    for (int row = 0; row < height; ++row)
        std::memcpy(dest + static_cast<qsizetype>(row) * GetRowSize(record), image.constScanLine(row),
                    static_cast<size_t>(rowBytes));
    // A one-bit image whose colour 0 is the darker one carries ink as 0: the record's one-bit palette has ink as 1.
    if (colours.size() >= 2 && depth != 8 && QImageColourSum(colours[0]) < QImageColourSum(colours[1]))
        Invert(record);
    return 0;
}

IMGSTRUCT* QImageToIMG(QImage& image) {
    IMGSTRUCT* record = CreateImg();
    if (!record)
        return nullptr;
    if (QImageToIMGSTRUCT(image, record) != 0) {
        FreeImg(record);
        return nullptr;
    }
    return record;
}

} // namespace nv
