// printf-style formatting.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/strings/stringprintf.h"

namespace {

TEST(StringPrintf, FormatsAndAppends) {
    EXPECT_EQ("", base::StringPrintf("%s", ""));
    EXPECT_EQ("1 a 2.50 ff", base::StringPrintf("%d %s %.2f %x", 1, "a", 2.5, 255));

    std::string s = "x";
    base::StringAppendF(&s, "%d", 42);
    EXPECT_EQ("x42", s);
    EXPECT_EQ("7", base::SStringPrintf(&s, "%d", 7));
    EXPECT_EQ("7", s);
}

TEST(StringPrintf, LongTextsNeedASecondPass) {
    // Beyond the 1024-byte first buffer and around its edge.
    for (size_t length : {1023u, 1024u, 1025u, 5000u, 100000u}) {
        std::string long_text(length, 'q');
        long_text[length / 2] = 'm';
        std::string out = "<";
        base::StringAppendF(&out, "%s>", long_text.c_str());
        EXPECT_EQ("<" + long_text + ">", out) << length;
    }
}

TEST(StringPrintf, PreservesErrno) {
    errno = 1234;
    std::string s = base::StringPrintf("%s", std::string(5000, 'z').c_str());
    EXPECT_EQ(5000u, s.size());
    EXPECT_EQ(1234, errno);
}

TEST(StringPrintf, GivesUpSilentlyOnUnformattableText) {
    // A wide character the C locale cannot convert makes the formatter fail with EILSEQ.
    std::string s = "keep";
    base::StringAppendF(&s, "%ls", L"\x100");
    EXPECT_EQ("keep", s);

    // Texts above 32 MiB are refused without being allocated; below, they are formatted.
    base::StringAppendF(&s, "%*d", 33 * 1024 * 1024, 1);
    EXPECT_EQ("keep", s);
    base::StringAppendF(&s, "%*d", 1024 * 1024, 1);
    EXPECT_EQ(4u + 1024 * 1024, s.size());
    EXPECT_EQ('1', s.back());
}

} // namespace
