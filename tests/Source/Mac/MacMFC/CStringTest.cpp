/*
 * Checks a byte string whose copies share one counted block until one of them is written. Block
 * and Refs look behind a string at that block, so the tests can tell sharing from equal text by
 * comparing addresses and counts. A count above zero is the number of strings on the block, while
 * -1 marks a locked block or the common empty one. The tests go from block layout and sharing
 * through buffers, appending and conversions to searching, editing and formatting, and end with
 * copies made on several threads.
 */
#include "Source/Mac/MacMFC/CString.h"

#include "tests/support/LocaleGuard.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace nv {

// Reads the block header behind a string, the way code across the system does.
class CStringTestAccess {
public:
    static const CStringData* Block(const CString& s) { return s.GetData(); }
    static int Refs(const CString& s) { return s.GetData()->nRefs; }
};

namespace {

// The address matters here: a string can be empty and still own a block, as a locked one does
// after Empty().
const CStringData* EmptyBlock() {
    return CStringTestAccess::Block(AfxGetEmptyString());
}

// FormatV takes a va_list, which only a variadic function can build, hence this wrapper. The
// result is returned after va_end, when the text no longer depends on the arguments.
CString FormatVHelper(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

TEST(CStringBlock, LayoutIsThreeIntsBeforeTheCharacters) {
    CString s("hello");
    const char* chars = s;
    // The conversion yields a pointer to the characters, not to the block, so the header is
    // reached by stepping back three ints.
    const int* header = reinterpret_cast<const int*>(chars) - 3;
    EXPECT_EQ(header[0], 1); // count
    EXPECT_EQ(header[1], 5); // length
    EXPECT_EQ(header[2], 5); // capacity: sized exactly
    EXPECT_EQ(chars[5], '\0');
}

TEST(CStringBlock, EmptyStringsShareTheOneEmptyBlock) {
    CString a;
    CString b("");
    CString c("xyz");
    c.Empty();
    CString d(a);
    CString e('x', 0);
    CString f("abc", 0);
    for (const CString* s : {&a, &b, &c, &d, &e, &f})
        EXPECT_EQ(CStringTestAccess::Block(*s), EmptyBlock());
    EXPECT_EQ(EmptyBlock()->nRefs, -1);
    // Assigning, appending nothing, trimming and changing case all have to leave the common block
    // as it is. If one of them counted references on it, the -1 would drift and the block would
    // start to look like an ordinary one.
    a = d;
    a += "";
    a.TrimLeft();
    a.MakeUpper();
    EXPECT_EQ(EmptyBlock()->nRefs, -1);
    EXPECT_EQ(EmptyBlock()->nDataLength, 0);
}

TEST(CStringBlock, CopiesShareUntilWritten) {
    CString a("abc");
    CString b(a);
    EXPECT_EQ(CStringTestAccess::Block(a), CStringTestAccess::Block(b));
    EXPECT_EQ(CStringTestAccess::Refs(a), 2);
    CString c;
    c = b;
    EXPECT_EQ(CStringTestAccess::Refs(a), 3);

    // Three strings share the block here. Writing through b moves b to a block of its own and
    // gives up its share, so the count drops to 2, for a and c.
    b.SetAt(0, 'X');
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "Xbc");
    EXPECT_NE(CStringTestAccess::Block(a), CStringTestAccess::Block(b));
    EXPECT_EQ(CStringTestAccess::Refs(a), 2);

    // Every editing operation on a copy leaves the original alone.
    using Edit = void (*)(CString&);
    // Lambdas without captures convert to plain function pointers, so they fit in one array.
    // LockBuffer belongs here although it changes no character: a locked block has a single owner,
    // so a shared one must be left first.
    const Edit edits[] = {
        [](CString& s) { s.Insert(1, "zz"); },
        [](CString& s) { s.Insert(0, 'q'); },
        [](CString& s) { s.Delete(0, 1); },
        [](CString& s) { s.Remove('b'); },
        [](CString& s) { s.Replace('a', 'z'); },
        [](CString& s) { s.Replace("bc", "BCD"); },
        [](CString& s) { s.MakeUpper(); },
        [](CString& s) { s.TrimRight('c'); },
        [](CString& s) { s += "x"; },
        [](CString& s) { s.GetBuffer()[0] = '#'; },
        [](CString& s) { s.Format("%d", 7); },
        [](CString& s) { s.LockBuffer(); },
    };
    for (Edit edit : edits) {
        CString original("abc");
        CString copy(original);
        edit(copy);
        EXPECT_STREQ(original, "abc");
        // The copy is still alive here, so a count of 1 means it has moved to another block and
        // released its share of this one.
        EXPECT_EQ(CStringTestAccess::Refs(original), 1);
    }
}

TEST(CStringBlock, LockedBlocksAreNeverShared) {
    CString a("abcdef");
    a.LockBuffer();
    EXPECT_EQ(CStringTestAccess::Refs(a), -1);
    CString b(a);
    EXPECT_NE(CStringTestAccess::Block(a), CStringTestAccess::Block(b));
    EXPECT_STREQ(b, "abcdef");

    // Assigning into a locked block copies into it while the text fits.
    const CStringData* block = CStringTestAccess::Block(a);
    // Three characters fit the capacity of 6, so the text is copied in and the locked block stays
    // in place. Taking over the temporary's block would change the address that the lock holds
    // still.
    a = CString("xyz");
    EXPECT_EQ(CStringTestAccess::Block(a), block);
    EXPECT_EQ(CStringTestAccess::Refs(a), -1);
    EXPECT_STREQ(a, "xyz");
    EXPECT_EQ(a.GetAllocLength(), 6);

    a.UnlockBuffer();
    EXPECT_EQ(CStringTestAccess::Refs(a), 1);
    // With the lock gone the count is an ordinary 1 again, so this copy shares the block instead
    // of duplicating the text.
    CString c(a);
    EXPECT_EQ(CStringTestAccess::Block(c), block);

    // Empty() on a locked string keeps the block with length 0.
    CString d("locked");
    d.LockBuffer();
    const CStringData* dBlock = CStringTestAccess::Block(d);
    d.Empty();
    EXPECT_EQ(CStringTestAccess::Block(d), dBlock);
    EXPECT_EQ(d.GetLength(), 0);
}

TEST(CStringBlock, EmbeddedNulsTravelWithTheStoredLength) {
    CString a("a\0b", 3);
    EXPECT_EQ(a.GetLength(), 3);
    CString b(a);
    // Both lengths come from the headers, 3 + 3 = 6. Measuring up to the first NUL would give 1 +
    // 1.
    CString c = a + a;
    EXPECT_EQ(c.GetLength(), 6);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(c), "a\0ba\0b", 6), 0);
    b += a;
    EXPECT_EQ(b.GetLength(), 6);
    CString d;
    d = "a\0b"; // a zero-terminated source stops at the first NUL
    EXPECT_EQ(d.GetLength(), 1);
    EXPECT_EQ(QString(a).size(), 3);
}

TEST(CStringBuffer, GetBufferAndRelease) {
    CString a("abc");
    CString shared(a);
    // Asking for a writable buffer leaves the shared block even if nothing is written later. The
    // capacity becomes 10, while the length stays 3 until ReleaseBuffer sets it.
    char* p = a.GetBuffer(10);
    EXPECT_NE(CStringTestAccess::Block(a), CStringTestAccess::Block(shared));
    EXPECT_EQ(a.GetAllocLength(), 10);
    EXPECT_EQ(a.GetLength(), 3);
    EXPECT_STREQ(p, "abc");
    // Six bytes include the terminator, which ReleaseBuffer(-1) needs because it finds the new
    // length, 5, by searching for it.
    std::memcpy(p, "hello", 6);
    a.ReleaseBuffer(-1);
    EXPECT_EQ(a.GetLength(), 5);
    EXPECT_STREQ(shared, "abc");

    a.ReleaseBuffer(2);
    EXPECT_STREQ(a, "he");
    a.FreeExtra();
    EXPECT_EQ(a.GetAllocLength(), 2);

    CString b;
    // The length is set at once, so no ReleaseBuffer call follows. The four bytes written carry no
    // terminator; the one after them is already in place.
    char* q = b.GetBufferSetLength(4);
    std::memcpy(q, "wxyz", 4);
    EXPECT_STREQ(b, "wxyz");
    EXPECT_EQ(b.GetLength(), 4);
}

TEST(CStringBuffer, SetLengthBeyondCapacityThrows) {
    CString a("abc");
    // The inner handler checks the code and throws again so that EXPECT_THROW still sees the
    // exception. Handlers match the exact type, so the value must be thrown as an int, and the
    // constant is cast to int for the comparison.
    EXPECT_THROW(
        {
            try {
                a.SetLength(4);
            } catch (int code) {
                EXPECT_EQ(code, static_cast<int>(0x80000003));
                throw;
            }
        },
        int);
    EXPECT_THROW(a.SetLength(-1), int);
    a.SetLength(1);
    EXPECT_STREQ(a, "a");
    CString empty;
    EXPECT_NO_THROW(empty.SetLength(0));
}

TEST(CStringAssign, AppendingGrowsExactlyAndToleratesSelfReference) {
    CString a("ab");
    a += 'c';
    EXPECT_EQ(a.GetAllocLength(), 3);
    a.AppendChar('d');
    EXPECT_STREQ(a, "abcd");
    a += static_cast<const char*>(nullptr);
    EXPECT_STREQ(a, "abcd");
    // The source is the string's own text, and growing from 4 to 8 characters needs a new block.
    // The old one has to stay readable until its characters are copied.
    a += a;
    EXPECT_STREQ(a, "abcdabcd");
    // Room for 20 lets the next append, 8 + 8 = 16, happen in place. The source then starts where
    // the destination does, and its terminator is overwritten, so the length must be known before
    // copying.
    a.GetBuffer(20);
    a += static_cast<const char*>(a);
    EXPECT_STREQ(a, "abcdabcdabcdabcd");

    EXPECT_STREQ(CString("x") + "y", "xy");
    EXPECT_STREQ("x" + CString("y"), "xy");
    EXPECT_STREQ('x' + CString("y"), "xy");
    EXPECT_STREQ(CString("x") + 'y', "xy");
    EXPECT_STREQ(static_cast<const char*>(nullptr) + CString("y"), "y");
    EXPECT_EQ(CStringTestAccess::Block(CString() + ""), EmptyBlock());

    CString c;
    c = 'z';
    EXPECT_STREQ(c, "z");
    c = static_cast<const char*>(nullptr);
    EXPECT_STREQ(c, "");
}

TEST(CStringConvert, QtStandardAndWideForms) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter e is one.
    const char* utf8 = "Stra\xC3\x9F"
                       "e \xF0\x9D\x84\x9E"; // a sharp s and a G clef outside the BMP
    CString s(utf8);
    QString q = s;
    EXPECT_EQ(q, QString::fromUtf8(utf8));
    EXPECT_STREQ(CString(q), utf8);
    EXPECT_EQ(s.ToStdString(), utf8);
    std::wstring w = s.ToStdWString();
    EXPECT_EQ(w, std::wstring(L"Stra\u00DFe \U0001D11E"));
    EXPECT_STREQ(CString(w.c_str()), utf8);
    EXPECT_STREQ(CString(w.c_str(), 4), "Stra");
    // A std::string is cut at its first NUL, unlike the constructor that takes a pointer and a
    // count.
    EXPECT_STREQ(CString(std::string("ab\0cd", 5)), "ab");
    EXPECT_STREQ(CString('-', 3), "---");
}

TEST(CStringLoad, TextsByStringId) {
    CString s("keep");
    // A return of 0 leaves the old text alone. A return of 1 does not promise any text, as the
    // large id below shows by emptying the string.
    EXPECT_EQ(s.LoadStringA(500, 0), 0);
    EXPECT_EQ(s.LoadStringA(505, 0), 0);
    EXPECT_STREQ(s, "keep");
    EXPECT_EQ(s.LoadStringA(128, 0), 1);
    EXPECT_STREQ(s, "Notavia Reader");
    EXPECT_EQ(s.LoadStringA(162, 0), 1);
    EXPECT_STREQ(s, "File corrupted");
    EXPECT_EQ(s.LoadStringA(0x7FFFFFF0, 0), 1);
    EXPECT_STREQ(s, "");
    EXPECT_STREQ(CString::LoadString_(35), "Incorrect file version");
}

TEST(CStringSearch, FindAndFriends) {
    // The text has 11 characters, with an o at 4 and at 7. Searching for NUL finds the terminator
    // at 11, but a start of -1 or of the full length gives -1. An empty pattern matches at its
    // start position.
    CString s("hello world");
    struct Case {
        int got, want;
    } cases[] = {
        {s.Find('o'), 4},
        {s.Find('o', 5), 7},
        {s.Find('x'), -1},
        {s.Find('\0'), 11},
        {s.Find('o', -1), -1},
        {s.Find('o', 11), -1},
        {s.Find("wor"), 6},
        {s.Find("o", 5), 7},
        {s.Find("", 3), 3},
        {s.Find("zz"), -1},
        {s.ReverseFind('o'), 7},
        {s.FindOneOf("wr"), 6},
        {CString("abcde").Find('x', 5), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(CStringExtract, MidLeftRightSpans) {
    CString s("abc");
    EXPECT_STREQ(s.Mid(10), "");
    EXPECT_STREQ(s.Mid(1), "bc");
    // A negative start is moved to 0 and the count is kept, giving two characters from the front.
    EXPECT_STREQ(s.Mid(-3, 2), "ab");
    EXPECT_STREQ(s.Mid(1, -1), "");
    EXPECT_STREQ(s.Mid(1, 99), "bc");
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Left(2), "ab");
    EXPECT_STREQ(s.Right(99), "abc");
    EXPECT_STREQ(s.Right(1), "c");
    EXPECT_STREQ(s.Right(-1), "");
    EXPECT_STREQ(CString("aabbc").SpanIncluding("ab"), "aabb");
    EXPECT_STREQ(CString("aabbc").SpanExcluding("c"), "aabb");
}

TEST(CStringExtract, TokenizeWalksTheDelimiters) {
    CString s("a, b");
    // The position steps over the delimiter that ended a token: a ends at index 1, so it becomes
    // 2. The space there is skipped, b ends at the length, 4, and the position becomes 5. The next
    // call finds nothing and sets -1.
    int pos = 0;
    EXPECT_STREQ(s.Tokenize(" ,", pos), "a");
    EXPECT_EQ(pos, 2);
    EXPECT_STREQ(s.Tokenize(" ,", pos), "b");
    EXPECT_EQ(pos, 5);
    EXPECT_STREQ(s.Tokenize(" ,", pos), "");
    EXPECT_EQ(pos, -1);
    EXPECT_STREQ(s.Tokenize(" ,", pos), ""); // called again after the end: stays finished
    EXPECT_EQ(pos, -1);
    pos = 1;
    // Without delimiters the whole string comes back, not the part from position 1, and the
    // position does not move.
    EXPECT_STREQ(s.Tokenize(nullptr, pos), "a, b");
    EXPECT_EQ(pos, 1);
}

TEST(CStringEdit, InsertDeleteRemoveReplace) {
    CString s("abcd");
    // Delete returns the length from before the removal: 4 here, though 2 characters remain.
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_STREQ(s, "ad");
    EXPECT_EQ(s.Delete(5, 1), 2);
    EXPECT_EQ(s.Delete(0, 0), 2);
    EXPECT_EQ(s.Delete(-4, 1), 2);
    EXPECT_STREQ(s, "d");
    EXPECT_EQ(s.Delete(0, 99), 1);
    EXPECT_STREQ(s, "");

    CString t("ac");
    // Insert returns the new length, unlike Delete. Positions are clamped, so 99 appends and -5
    // prepends, and empty or null text just reports the current length.
    EXPECT_EQ(t.Insert(1, 'b'), 3);
    EXPECT_EQ(t.Insert(99, "de"), 5);
    EXPECT_EQ(t.Insert(-5, ">"), 6);
    EXPECT_EQ(t.Insert(2, ""), 6);
    EXPECT_EQ(t.Insert(2, static_cast<const char*>(nullptr)), 6);
    EXPECT_STREQ(t, ">abcde");
    // The inserted text is the string itself, 6 + 6 = 12 characters. It has to be read as it was
    // before the tail moves or the block is replaced.
    EXPECT_EQ(t.Insert(1, static_cast<const char*>(t)), 12);
    EXPECT_STREQ(t, ">>abcdeabcde");

    CString r("banana");
    EXPECT_EQ(r.Remove('a'), 3);
    EXPECT_STREQ(r, "bnn");
    EXPECT_EQ(r.Replace('n', 'n'), 0);
    EXPECT_EQ(r.Replace('n', 'm'), 2);
    EXPECT_STREQ(r, "bmm");

    CString abab("abab");
    // The replacement contains the pattern, so the search must go on behind the inserted text or
    // it would never end. Two matches turn 4 characters into 8; a null replacement then removes
    // all four.
    EXPECT_EQ(abab.Replace("ab", "abab"), 2);
    EXPECT_STREQ(abab, "abababab");
    EXPECT_EQ(abab.Replace("ab", nullptr), 4);
    EXPECT_STREQ(abab, "");
    CString none("xyz");
    // A replacement that finds nothing must not allocate, so the block address stays the same.
    const CStringData* block = CStringTestAccess::Block(none);
    EXPECT_EQ(none.Replace("q", "r"), 0);
    EXPECT_EQ(none.Replace(nullptr, "r"), 0);
    EXPECT_EQ(CStringTestAccess::Block(none), block);

    CString pieces("ab\0ab", 5); // matches never span the NUL but both pieces are searched
    EXPECT_EQ(pieces.Replace("ab", "c"), 2);
    EXPECT_EQ(pieces.GetLength(), 3);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(pieces), "c\0c", 3), 0);
}

TEST(CStringEdit, CaseTrimAndCompare) {
    // Only the ASCII letters change. The two bytes between them form one UTF-8 character and must
    // pass through whole.
    CString u("a\xC3\xA9z");
    u.MakeUpper();
    EXPECT_STREQ(u, "A\xC3\xA9Z");
    u.MakeLower();
    EXPECT_STREQ(u, "a\xC3\xA9z");

    CString t(" \t hi \n");
    t.TrimLeft();
    EXPECT_STREQ(t, "hi \n");
    t.TrimRight();
    EXPECT_STREQ(t, "hi");
    CString x("xxhixx");
    x.TrimLeft('x');
    x.TrimRight('x');
    EXPECT_STREQ(x, "hi");

    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString::CompareIgnoringCase("abc", "ABD"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("b") == "b");
    EXPECT_TRUE("c" != CString("b"));
    EXPECT_TRUE(CString("a\0x", 3) == CString("a")); // comparisons stop at the first NUL
}

TEST(CStringFormat, CarriageReturnsBecomeLineFeedsOnlyInFormat) {
    CString s;
    // The carriage return is replaced, not dropped, so the result has three characters.
    s.Format("%s\r\n", "a");
    EXPECT_STREQ(s, "a\n\n");
    EXPECT_STREQ(FormatVHelper("%s\r\n", "a"), "a\r\n");
}

TEST(CStringFormat, LongAndUnestimatedConversionsFit) {
    CString s;
    // The output is 301 digits, a point and 6 decimals, 308 characters, far more than a small
    // fixed allowance for a number would hold.
    s.Format("%f", 1e300); // more than 300 digits
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(s)));
    EXPECT_GT(s.GetLength(), 300);
    std::string big(5000, 'q');
    s.Format("<%s|%5d|%-4s|%x|%%>", big.c_str(), 42, "ab", 255);
    EXPECT_EQ(s.ToStdString(), "<" + big + "|   42|ab  |ff|%>");
    s.Format("%ls", L"wide");
    EXPECT_STREQ(s, "wide");
    // The arguments may point into the string that is being formatted.
    s = "self";
    // Both arguments point into the current block, so it may be neither overwritten nor released
    // before the new text is complete.
    s.Format("%s-%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_STREQ(s, "self-self");
}

TEST(CStringFormat, NumbersIgnoreTheUserLocale) {
    // A German locale writes 1,5; the framework's texts (file names, setting keys, logs) need the dot
    // whatever locale the user runs under.
    nvtest::GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "no German locale could be built on this machine";
    char buf[32];
    // Shows that the C library really writes a comma at this point. Without this check the test
    // could pass with the locale not in force.
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_STREQ(buf, "1,5");
    CString s;
    s.Format("%f", 1.5);
    EXPECT_STREQ(s, "1.500000");
}

TEST(CStringFormat, FormatById) {
    CString s;
    s.Format(262u, "x.enf");
    EXPECT_STREQ(s, "Loading file\nx.enf\nplease wait...");
}

TEST(CStringThreads, SharedCopiesAcrossThreadsKeepCountsRight) {
    CString shared("shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by value gives each thread its own string on the common block. Every pass
        // takes two more shares and returns them, 80,000 passes in all, so a lost update would
        // show in the final count.
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                CString copy(shared);
                CString other;
                other = copy;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(CStringTestAccess::Refs(shared), 1);
}

} // namespace
} // namespace nv
