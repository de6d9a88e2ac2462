// Images built in code for the tests of the page-image library: records that free themselves, pixels set and
// read by row from the top, and a handler that keeps the library's warnings.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace img_test_util {

struct ImageDeleter {
    void operator()(nv::IMGSTRUCT* img) const { nv::FreeImg(img); }
};
using ImagePtr = std::unique_ptr<nv::IMGSTRUCT, ImageDeleter>;

// A new image with every pixel row cleared (BINARY white, GRAY black) unless a level is given for a GRAY page.
inline ImagePtr NewImage(int height, int width, int type) {
    ImagePtr img(nv::CreateImg());
    EXPECT_EQ(nv::AllocImgstruct(img.get(), height, width, type), 0);
    if (img->dib)
        std::memset(nv::GetImgBitmap(img.get()), 0, static_cast<size_t>(nv::GetImgBitmapSize(img.get())));
    return img;
}

inline ImagePtr NewGrey(int height, int width, unsigned char level) {
    ImagePtr img = NewImage(height, width, nv::GRAY);
    for (int y = 0; y < height; ++y)
        std::memset(nv::GetImgLine(img.get(), y), level, static_cast<size_t>(width));
    return img;
}

inline bool Black(const nv::IMGSTRUCT* img, int x, int y) {
    return nv::ImgRowBit(nv::GetImgLine(img, y), x) != 0;
}

inline void SetBlack(nv::IMGSTRUCT* img, int x, int y) {
    nv::SetImgRowBit(nv::GetImgLine(img, y), x);
}

inline void FillBlack(nv::IMGSTRUCT* img, int x, int y, int width, int height) {
    for (int r = y; r < y + height; ++r)
        for (int c = x; c < x + width; ++c)
            SetBlack(img, c, r);
}

inline int CountBlack(const nv::IMGSTRUCT* img) {
    int count = 0;
    for (int y = 0; y < nv::GetHeight(img); ++y)
        for (int x = 0; x < nv::GetWidth(img); ++x)
            count += Black(img, x, y) ? 1 : 0;
    return count;
}

inline bool SamePixels(const nv::IMGSTRUCT* a, const nv::IMGSTRUCT* b) {
    return nv::GetWidth(a) == nv::GetWidth(b) && nv::GetHeight(a) == nv::GetHeight(b) &&
           nv::GetImgBitCount(a) == nv::GetImgBitCount(b) &&
           std::memcmp(nv::GetImgBitmap(a), nv::GetImgBitmap(b), static_cast<size_t>(nv::GetImgBitmapSize(a))) == 0;
}

// Keeps every warning of the library (formatted) while it lives, at every level; restores what was before.
class WarningLog {
public:
    WarningLog() : m_previous(nv::SetWarningHandler(&Keep)) {
        nv::VerboseMode(3);
        Active() = this;
    }
    ~WarningLog() {
        nv::SetWarningHandler(m_previous);
        nv::VerboseMode(1);
        Active() = nullptr;
    }
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Has(const std::string& line) const {
        for (const std::string& l : m_lines)
            if (l == line)
                return true;
        return false;
    }

private:
    static WarningLog*& Active() {
        static WarningLog* active = nullptr;
        return active;
    }
    static void Keep(const char* module, int level, const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        if (Active())
            Active()->m_lines.push_back(std::string(module ? module : "") + "/" + std::to_string(level) + ": " + text);
    }
    nv::ImgWarningHandler m_previous;
    std::vector<std::string> m_lines;
};

} // namespace img_test_util
