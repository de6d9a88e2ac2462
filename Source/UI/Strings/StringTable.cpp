/*
 * Resolves numeric ids to texts by bisecting constant tables, with one process-wide language value
 * deciding which table is tried first. Each lookup reads that value afresh, so a language change
 * affects later calls and not strings already handed out. The report of untranslated ids ignores
 * the value and compares the tables directly.
 */
#include "Source/UI/Strings/StringTable.h"

#include "Source/UI/Strings/StringTableEntries.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <atomic>

namespace nv {

namespace {

// Set on the interface thread, read by work on progress threads too.
std::atomic<EStringLanguage> g_language{EStringLanguage::English};

const char* FindText(std::span<const CStringTableEntry> table, unsigned id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const CStringTableEntry& e, unsigned wanted) { return e.m_nID < wanted; });
    // lower_bound gives the first id not below the wanted one, so a gap has to be ruled out: 296
    // in the German table lands on 20753 and yields null.
    return it != table.end() && it->m_nID == id ? it->m_pszText : nullptr;
}

} // namespace

void SetStringTableLanguage(EStringLanguage language) {
    // Relaxed order is enough because the tables are constants: no other data has to become
    // visible together with the new language.
    g_language.store(language, std::memory_order_relaxed);
}

EStringLanguage GetStringTableLanguage() {
    return g_language.load(std::memory_order_relaxed);
}

CString GetMFCString(unsigned id) {
    const char* text = nullptr;
    if (GetStringTableLanguage() == EStringLanguage::German)
        text = FindText(GetGermanStringTable(), id);
    if (!text)
        text = FindText(GetEnglishStringTable(), id);
    if (!text || !*text)
        return CString();
    return CString(QCoreApplication::translate("StringTable", text));
}

std::vector<unsigned> GetUntranslatedStringIds(EStringLanguage language) {
    std::vector<unsigned> missing;
    if (language == EStringLanguage::English)
        return missing;
    const std::span<const CStringTableEntry> translated = GetGermanStringTable();
    for (const CStringTableEntry& entry : GetEnglishStringTable()) {
        if (entry.m_pszText && *entry.m_pszText && !FindText(translated, entry.m_nID))
            missing.push_back(entry.m_nID);
    }
    return missing;
}

} // namespace nv
