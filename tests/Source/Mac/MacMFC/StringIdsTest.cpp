#include "Source/UI/Strings/StringIds.h"

#include "Source/Mac/MacMFC/CException.h"
#include "Source/UI/Strings/StringTableEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace nv {
namespace {

struct CNamedId {
    const char* name;
    unsigned id;
};

#define NV_NAMED_ID(name, id) CNamedId{#name, name},
const std::vector<CNamedId> kWithText = {NV_STRING_IDS(NV_NAMED_ID)};
const std::vector<CNamedId> kWithoutText = {NV_STRING_IDS_WITHOUT_TEXT(NV_NAMED_ID)};
#undef NV_NAMED_ID

bool InEnglishTable(unsigned id) {
    const auto table = GetEnglishStringTable();
    return std::any_of(table.begin(), table.end(), [id](const CStringTableEntry& e) { return e.m_nID == id; });
}

// Every id the code names has its row in the English table (an empty text is a row too), so a typo in an id or
// a text left out of the table shows here rather than as an empty message box.
TEST(StringIdsTest, EveryNamedIdHasAnEnglishText) {
    ASSERT_FALSE(kWithText.empty());
    for (const CNamedId& named : kWithText)
        EXPECT_TRUE(InEnglishTable(named.id)) << named.name << " = " << named.id;
    // The file-exception messages run from the first id for every cause.
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause)
        EXPECT_TRUE(InEnglishTable(AFX_IDP_FILE_NONE + static_cast<unsigned>(cause))) << "cause " << cause;
}

// An id listed as having no text moves to the main list once the table gains one.
TEST(StringIdsTest, IdsWithoutTextAreNotInTheTable) {
    for (const CNamedId& named : kWithoutText)
        EXPECT_FALSE(InEnglishTable(named.id)) << named.name << " = " << named.id;
}

// One name per id: two names for the same text are how local copies crept in.
TEST(StringIdsTest, EachIdHasOneName) {
    std::map<unsigned, std::string> names;
    std::vector<CNamedId> all = kWithText;
    all.insert(all.end(), kWithoutText.begin(), kWithoutText.end());
    for (const CNamedId& named : all) {
        auto [it, inserted] = names.emplace(named.id, named.name);
        EXPECT_TRUE(inserted) << named.id << " is both " << it->second << " and " << named.name;
    }
}

} // namespace
} // namespace nv
