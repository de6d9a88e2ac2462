// A device context that keeps a log of what is drawn through it: every text with its position, alignment and
// font, and every font selection. It draws for real onto an offscreen image, so that text extents are the
// ones a screen would give.
#pragma once

#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace nvtest {

struct CRecordedText {
    int x = 0;
    int y = 0;
    std::string bytes;  // as passed to TextOut
    QString drawn;      // the characters the font turns them into
    unsigned align = 0; // text alignment at the time of the call
    std::string face;
    int height = 0;
    int charSet = 0;
};

// Owns the image before the context exists and after it is gone: the context ends its painter on destruction.
struct CRecordingImage {
    explicit CRecordingImage(int w, int h);
    QImage m_image;
};

class CRecordingDC : private CRecordingImage, public nv::CDC {
public:
    // Needs the Qt application (nvtest::EnsureApplication).
    CRecordingDC(int width = 800, int height = 600);

    bool TextOut(int x, int y, const char* lpszString, int nCount) override;
    using nv::CDC::TextOut;
    nv::CFont* SelectObject(nv::CFont* pFont) override;
    using nv::CDC::SelectObject;

    // What was drawn so far (white where nothing was).
    const QImage& Image() const { return m_image; }
    const std::vector<CRecordedText>& Texts() const { return m_texts; }
    int FontSelections() const { return m_nFontSelections; }
    void Clear() {
        m_texts.clear();
        m_nFontSelections = 0;
    }

private:
    std::vector<CRecordedText> m_texts;
    int m_nFontSelections = 0;
};

} // namespace nvtest
