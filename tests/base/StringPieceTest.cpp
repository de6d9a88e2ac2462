// String pieces over bytes and over 16-bit units, and the 16-bit unit array functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/string_piece.h"

namespace {

using base::char16;
using base::string16;
using base::StringPiece;
using base::StringPiece16;

const size_t npos = StringPiece::npos;

string16 U16(const char* ascii) {
    string16 s;
    for (; *ascii; ++ascii) {
        s.push_back(static_cast<char16>(static_cast<unsigned char>(*ascii)));
    }
    return s;
}

TEST(C16Functions, CompareLengthSearchMoveAndSet) {
    const char16 a[] = {1, 2, 0xFFFF, 0};
    const char16 b[] = {1, 2, 3, 0};
    // Units compare unsigned: 0xFFFF is the largest, not -1.
    EXPECT_EQ(1, base::c16memcmp(a, b, 3));
    EXPECT_EQ(-1, base::c16memcmp(b, a, 3));
    EXPECT_EQ(0, base::c16memcmp(a, b, 2));
    EXPECT_EQ(0, base::c16memcmp(a, b, 0));
    EXPECT_EQ(3u, base::c16len(a));
    EXPECT_EQ(a + 2, base::c16memchr(a, 0xFFFF, 3));
    EXPECT_EQ(nullptr, base::c16memchr(a, 0xFFFF, 2));

    char16 buf[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(buf + 1, base::c16memmove(buf + 1, buf, 4)); // overlapping
    EXPECT_EQ((std::vector<char16>{1, 1, 2, 3, 4, 6}), std::vector<char16>(buf, buf + 6));
    EXPECT_EQ(buf, base::c16memset(buf, 9, 3));
    EXPECT_EQ((std::vector<char16>{9, 9, 9, 3, 4, 6}), std::vector<char16>(buf, buf + 6));
    EXPECT_EQ(buf, base::c16memcpy(buf, b, 2));
    EXPECT_EQ((std::vector<char16>{1, 2, 9, 3, 4, 6}), std::vector<char16>(buf, buf + 6));
}

TEST(String16, BehavesAsAStandardString) {
    string16 s = U16("hello");
    s += U16(" world");
    EXPECT_EQ(11u, s.size());
    EXPECT_EQ(6u, s.find(U16("world")));
    EXPECT_LT(U16("abc"), U16("abd"));
}

TEST(StringPiece, Construction) {
    const char* null_str = nullptr;
    StringPiece from_null(null_str);
    EXPECT_TRUE(from_null.empty());
    EXPECT_EQ(nullptr, from_null.data());
    EXPECT_TRUE(from_null.starts_with(StringPiece()));
    EXPECT_TRUE(from_null.ends_with(""));

    StringPiece def;
    EXPECT_EQ(nullptr, def.data());
    EXPECT_EQ(0u, def.size());

    std::string str("abc\0def", 7);
    StringPiece from_string(str);
    EXPECT_EQ(7u, from_string.size());
    EXPECT_EQ(str.data(), from_string.data());

    EXPECT_EQ(3u, StringPiece("abc\0def").size()); // stops at the first NUL

    StringPiece from_iterators(str.cbegin() + 1, str.cbegin() + 3);
    EXPECT_EQ("bc", from_iterators.as_string());
    StringPiece empty_range(str.cbegin() + 2, str.cbegin() + 2);
    EXPECT_EQ(nullptr, empty_range.data());
    EXPECT_EQ(0u, empty_range.size());

    const char16 units[] = {'x', 'y', 0};
    StringPiece16 piece16(units);
    EXPECT_EQ(2u, piece16.length());
    EXPECT_EQ(U16("xy"), piece16.as_string());
}

TEST(StringPiece, AccessorsAndIterators) {
    StringPiece p("abcd");
    EXPECT_EQ('a', p.front());
    EXPECT_EQ('d', p.back());
    EXPECT_EQ('c', p[2]);
    EXPECT_EQ(4u, p.max_size());
    EXPECT_EQ(4u, p.capacity());
    EXPECT_EQ("abcd", std::string(p.begin(), p.end()));
    EXPECT_EQ("dcba", std::string(p.rbegin(), p.rend()));
    EXPECT_EQ("abcd", static_cast<std::string>(p));

    p.remove_prefix(1);
    p.remove_suffix(1);
    EXPECT_EQ("bc", p);
    p.remove_prefix(2);
    EXPECT_TRUE(p.empty());
}

TEST(StringPiece, CompareAndOperators) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "abc", 0}, {"abc", "ab", 1},  {"ab", "abc", -1}, {"", "", 0},
        {"", "a", -1},     {"abd", "abc", 1}, {"\xff", "a", 1}, // bytes compare unsigned
        {"a", "\xff", -1},
    };
    for (const Case& c : cases) {
        int r = StringPiece(c.a).compare(StringPiece(c.b));
        EXPECT_EQ(c.expected, (r > 0) - (r < 0)) << c.a << " vs " << c.b;
        EXPECT_EQ(c.expected == 0, StringPiece(c.a) == StringPiece(c.b));
        EXPECT_EQ(c.expected < 0, StringPiece(c.a) < StringPiece(c.b));
        EXPECT_EQ(c.expected >= 0, StringPiece(c.a) >= StringPiece(c.b));
    }
    // The 16-bit piece and the length rule give exactly -1 or 1.
    EXPECT_EQ(1, StringPiece16(U16("abc")).compare(U16("ab")));
    EXPECT_EQ(-1, StringPiece16(U16("abc")).compare(U16("abd")));
    const char16 high[] = {0x8000, 0};
    EXPECT_EQ(1, StringPiece16(high).compare(U16("a")));
    // Mixed operands convert.
    EXPECT_TRUE(std::string("x") == StringPiece("x"));
    EXPECT_TRUE(StringPiece("x") != "y");
}

TEST(StringPiece, StartsEndsWithAndCopy) {
    StringPiece p("hello");
    EXPECT_TRUE(p.starts_with("he"));
    EXPECT_TRUE(p.starts_with(""));
    EXPECT_FALSE(p.starts_with("hello!"));
    EXPECT_TRUE(p.ends_with("llo"));
    EXPECT_FALSE(p.ends_with("xhello"));

    char buf[8] = {};
    EXPECT_EQ(3u, p.copy(buf, 3, 1));
    EXPECT_STREQ("ell", buf);
    EXPECT_EQ(2u, p.copy(buf, 10, 3)); // clamped to what remains
    EXPECT_EQ(0u, p.copy(buf, 10, 5));
}

TEST(StringPiece, Substr) {
    StringPiece p("abcd");
    EXPECT_EQ("", p.substr(10, 3));
    EXPECT_EQ("bcd", p.substr(1));
    EXPECT_EQ("bc", p.substr(1, 2));
    EXPECT_EQ("d", p.substr(3, 100));
    EXPECT_EQ("", p.substr(4));
    EXPECT_EQ(U16("cd"), StringPiece16(U16("abcd")).substr(2).as_string());
}

// One table drives both instances, so the 8-bit table lookups and the 16-bit member loops are
// held to the same answers except where they are meant to differ.
struct SearchCase {
    const char* text;
    const char* arg;
    size_t pos;
    size_t expected8;
    size_t expected16;
};

enum class Op { kFind, kRfind, kFirstOf, kFirstNotOf, kLastOf, kLastNotOf };

size_t Search8(Op op, StringPiece p, StringPiece s, size_t pos) {
    switch (op) {
    case Op::kFind:
        return p.find(s, pos);
    case Op::kRfind:
        return p.rfind(s, pos);
    case Op::kFirstOf:
        return p.find_first_of(s, pos);
    case Op::kFirstNotOf:
        return p.find_first_not_of(s, pos);
    case Op::kLastOf:
        return p.find_last_of(s, pos);
    case Op::kLastNotOf:
        return p.find_last_not_of(s, pos);
    }
    return 0;
}

size_t Search16(Op op, StringPiece16 p, StringPiece16 s, size_t pos) {
    switch (op) {
    case Op::kFind:
        return p.find(s, pos);
    case Op::kRfind:
        return p.rfind(s, pos);
    case Op::kFirstOf:
        return p.find_first_of(s, pos);
    case Op::kFirstNotOf:
        return p.find_first_not_of(s, pos);
    case Op::kLastOf:
        return p.find_last_of(s, pos);
    case Op::kLastNotOf:
        return p.find_last_not_of(s, pos);
    }
    return 0;
}

void RunSearchTable(Op op, const std::vector<SearchCase>& cases) {
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "' arg '" << c.arg << "' pos " << c.pos);
        EXPECT_EQ(c.expected8, Search8(op, c.text, c.arg, c.pos));
        string16 t16 = U16(c.text);
        string16 a16 = U16(c.arg);
        EXPECT_EQ(c.expected16, Search16(op, t16, a16, c.pos));
    }
}

TEST(StringPieceSearch, Find) {
    RunSearchTable(Op::kFind, {
                                  {"abcabc", "bc", 0, 1, 1},
                                  {"abcabc", "bc", 2, 4, 4},
                                  {"abcabc", "bcx", 0, npos, npos},
                                  {"abcd", "", 4, 4, 4},       // empty text at the length
                                  {"abcd", "", 5, npos, npos}, // beyond it
                                  {"abcd", "", 2, 2, 2},
                                  {"", "", 0, 0, 0},
                                  {"abcd", "d", 4, npos, npos},
                              });
}

TEST(StringPieceSearch, Rfind) {
    RunSearchTable(Op::kRfind, {
                                   {"abcabc", "bc", npos, 4, 4},
                                   {"abcabc", "bc", 3, 1, 1},
                                   {"abcabc", "bc", 4, 4, 4},
                                   {"ab", "abc", npos, npos, npos},
                                   {"abcd", "", 10, 4, 4}, // empty text, pos beyond the length
                                   {"abcd", "", 2, 2, 2},
                                   {"abcd", "x", npos, npos, npos},
                               });
}

TEST(StringPieceSearch, FindFirstOf) {
    RunSearchTable(Op::kFirstOf, {
                                     {"hello", "lo", 0, 2, 2},
                                     {"hello", "o", 0, 4, 4}, // one-character set
                                     {"hello", "xyz", 0, npos, npos},
                                     {"hello", "", 0, npos, npos},
                                     {"", "abc", 0, npos, npos},
                                     {"hello", "he", 1, 1, 1},
                                     {"hello", "he", 10, npos, npos},
                                 });
}

TEST(StringPieceSearch, FindFirstNotOf) {
    RunSearchTable(Op::kFirstNotOf, {
                                        {"aabbc", "ab", 0, 4, 4},
                                        {"aabbc", "a", 0, 2, 2},
                                        {"aabbc", "abc", 0, npos, npos},
                                        // An empty set: 0 for the 8-bit piece whatever pos is,
                                        // pos itself for the 16-bit piece.
                                        {"abcde", "", 3, 0, 3},
                                        {"abcde", "", 7, 0, npos},
                                        {"", "", 0, npos, npos},
                                        {"", "a", 0, npos, npos},
                                    });
}

TEST(StringPieceSearch, FindLastOf) {
    RunSearchTable(Op::kLastOf, {
                                    {"hello", "l", npos, 3, 3},
                                    {"hello", "hl", 2, 2, 2},
                                    {"hello", "he", npos, 1, 1},
                                    {"hello", "", npos, npos, npos},
                                    {"", "abc", npos, npos, npos},
                                    {"hello", "xyz", npos, npos, npos},
                                    {"hello", "hx", 0, 0, 0},
                                });
}

TEST(StringPieceSearch, FindLastNotOf) {
    RunSearchTable(Op::kLastNotOf, {
                                       {"abcc", "c", npos, 1, 1},
                                       {"abcc", "bc", npos, 0, 0},
                                       {"abcc", "abc", npos, npos, npos},
                                       // An empty set gives the start position itself.
                                       {"abcd", "", npos, 3, 3},
                                       {"abcd", "", 1, 1, 1},
                                       {"", "", npos, npos, npos},
                                   });
}

TEST(StringPieceSearch, SingleCharacterForms) {
    StringPiece p("abcabc");
    EXPECT_EQ(2u, p.find('c'));
    EXPECT_EQ(5u, p.find('c', 3));
    EXPECT_EQ(npos, p.find('c', 6));
    EXPECT_EQ(5u, p.rfind('c'));
    EXPECT_EQ(2u, p.rfind('c', 4));
    EXPECT_EQ(npos, StringPiece().rfind('c'));
    EXPECT_EQ(1u, p.find_first_not_of('a'));
    EXPECT_EQ(4u, p.find_last_not_of('c'));
    EXPECT_EQ(3u, p.find_last_of('a'));
    EXPECT_EQ(2u, p.find_first_of('c'));

    string16 s16 = U16("abcabc");
    StringPiece16 p16(s16);
    EXPECT_EQ(5u, p16.rfind(char16('c')));
    EXPECT_EQ(1u, p16.find_first_not_of(char16('a')));
    EXPECT_EQ(npos, p16.find(char16('z')));
}

TEST(StringPiece, StreamsItsBytesUnchanged) {
    std::string backing("ab\0cdef", 7);
    StringPiece p(backing.data(), 4); // no terminator inside the piece
    std::ostringstream os;
    os << p << '|' << StringPiece();
    EXPECT_EQ(std::string("ab\0c|", 5), os.str());
}

// Bounds violations stop the process with a FATAL failed-check line instead of touching memory
// outside the text.
TEST(StringPieceDeathTest, CheckedOperationsStopCleanly) {
    StringPiece p("abcd");
    EXPECT_DEATH((void)p[4], "FATAL:string_piece\\.h\\([0-9]+\\)\\] Check failed: i < length_\\. ");
    EXPECT_DEATH(p.remove_prefix(5), "Check failed: n <= length_");
    EXPECT_DEATH(p.remove_suffix(5), "Check failed: n <= length_");
    EXPECT_DEATH((void)StringPiece().front(), "Check failed: 0UL != length_ \\(0 vs\\. 0\\)");
    EXPECT_DEATH((void)StringPiece().back(), "Check failed: 0UL != length_ \\(0 vs\\. 0\\)");
    char buf[4];
    EXPECT_DEATH((void)p.copy(buf, 1, 5), "Check failed: pos <= self.size\\(\\)");
    string16 s16 = U16("ab");
    EXPECT_DEATH((void)StringPiece16(s16)[2], "Check failed: i < length_");
}

} // namespace
