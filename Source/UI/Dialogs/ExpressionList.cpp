/*
 * Reads the glossary file into one list of entries and answers look-ups from it. Load turns the
 * Latin-1 text into UTF-8, the form in which the strings are kept, and tags each entry with the
 * language heading above it. Both look-ups by term go through FindEntry, a linear search in file
 * order, so a term found in two languages gives the earlier entry.
 */
#include "Source/UI/Dialogs/ExpressionList.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace nv {

namespace {

QString ExpressionListText(const CString& text) {
    return QString::fromUtf8(static_cast<const char*>(text));
}

// The first bytes of a UTF-8 line, cut back to the start of a character so that no half character is kept.
QByteArray ExpressionListCutLine(const QByteArray& line) {
    if (line.size() <= CExpressionList::kMaxLineBytes)
        return line;
    qsizetype end = CExpressionList::kMaxLineBytes;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes 1022
    // and 1023, byte 1023 is such a byte, so end drops to 1022 and the whole character goes.
    while (end > 0 && (static_cast<unsigned char>(line.at(end)) & 0xC0) == 0x80)
        --end;
    return line.left(end);
}

} // namespace

bool CExpressionList::Load(const CString& path) {
    QFile file(ExpressionListText(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Splitting at single bytes is sound after this: in UTF-8 no byte of a multi-byte character
    // equals a newline or a bar.
    const QByteArray text = QString::fromLatin1(file.readAll()).toUtf8();
    // Entries ahead of the first heading count as Italian.
    int language = kItalian;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = ExpressionListCutLine(raw).trimmed();
        // Counts characters, not bytes, and applies to headings too; "a|b" has three and is
        // dropped.
        if (QString::fromUtf8(line).size() < 4)
            continue;
        if (line.startsWith('@')) {
            const QByteArray name = line.toLower();
            if (name == "@italian")
                language = kItalian;
            else if (name == "@german")
                language = kGerman;
            else if (name == "@french")
                language = kFrench;
            else if (name == "@english")
                language = kEnglish;
            // An unknown heading is dropped as well and leaves the language as it was.
            continue;
        }
        Entry entry;
        entry.language = language;
        // The first bar divides the line, so "a|b|c" gives the term "a" and the definition "b|c".
        const qsizetype bar = line.indexOf('|');
        // A line without a bar is all definition, with an empty term.
        entry.term = bar < 0 ? CString() : CString(line.left(bar).constData());
        entry.definition = CString(bar < 0 ? line.constData() : line.mid(bar + 1).constData());
        m_entries.push_back(entry);
    }
    return true;
}

void CExpressionList::FillForLanguage(CComboBox& combo, int language) const {
    combo.ResetContent();
    for (const Entry& entry : m_entries) {
        if (entry.language == language)
            combo.AddString(entry.term);
    }
}

const CExpressionList::Entry* CExpressionList::FindEntry(const CString& term) const {
    // Compared as QString, so that case is also ignored for accented letters, which are several
    // bytes in UTF-8.
    const QString wanted = ExpressionListText(term);
    for (const Entry& entry : m_entries) {
        if (ExpressionListText(entry.term).compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

CString CExpressionList::FindDescription(const CString& term) const {
    const Entry* entry = FindEntry(term);
    return entry ? entry->definition : CString();
}

int CExpressionList::FindLanguage(const CString& term) const {
    const Entry* entry = FindEntry(term);
    return entry ? entry->language : kItalian;
}

} // namespace nv
