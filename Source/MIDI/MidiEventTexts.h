// Texts the event list shows for the raw kinds of events, shared by the meta, system and data-parameter classes:
// the name of a kind from a table of string ids, and a run of bytes in hex. A new kind of raw event gives its
// table of kinds and its fallback id, and calls these.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>
#include <vector>

namespace nv {

// One entry of a table of kinds: the kind's value and the id of its name.
struct CMidiKindText {
    int kind;
    unsigned text;
};

// The name of the table's entry for the kind, or the fallback's for a kind the table does not hold.
template <std::size_t N> CString MidiKindName(const CMidiKindText (&table)[N], int kind, unsigned fallback) {
    for (const CMidiKindText& entry : table)
        if (entry.kind == kind)
            return CString::LoadString_(entry.text);
    return CString::LoadString_(fallback);
}

// The bytes as the hex editor shows them: two upper-case digits a byte, a blank after each.
inline CString MidiHexBytes(const std::vector<unsigned char>& bytes) {
    CString text;
    for (unsigned char byte : bytes) {
        CString item;
        item.Format("%02X ", static_cast<unsigned>(byte));
        text += item;
    }
    return text;
}

} // namespace nv
