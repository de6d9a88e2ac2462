// The glossary of musical terms the expression dialog offers: entries of four languages read from a text file.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <list>

namespace nv {

class CComboBox;

class CExpressionList {
public:
    enum Language { kItalian = 0, kGerman = 1, kFrench = 2, kEnglish = 3 };
    // The reader keeps at most this many bytes of a line (after turning it into UTF-8).
    static constexpr int kMaxLineBytes = 1023;

    struct Entry {
        int language = kItalian;
        CString term;
        CString definition;
    };

    // Appends the entries of the Latin-1 file at path (an embedded resource too). A line starting with "@" names
    // the language of the lines after it ("@Italian", "@German", "@French", "@English"); every other line is a
    // term, a "|" and its definition. Lines shorter than four characters after trimming are skipped. False, with
    // nothing appended, when the file cannot be read.
    bool Load(const CString& path);
    // Empties the combo box and adds the terms of the language, in file order.
    void FillForLanguage(CComboBox& combo, int language) const;
    // The definition of the first entry whose term equals term, ignoring case; "" when none does.
    CString FindDescription(const CString& term) const;
    // The language of the first entry whose term equals term, ignoring case; Italian when none does.
    int FindLanguage(const CString& term) const;

    const std::list<Entry>& Entries() const { return m_entries; }

private:
    const Entry* FindEntry(const CString& term) const;

    std::list<Entry> m_entries;
};

} // namespace nv
