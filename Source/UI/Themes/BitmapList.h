// The map from numeric resource ids to the embedded files they name. The system has no resource file of the
// Windows kind: an image or a cursor asked for by id is a file of the embedded resource trees, and this map says
// which. One global instance, built before the process entry runs and never changed afterwards except for the
// empty entries that lookups of unknown ids add (so a lookup writes: readers run on the user-interface thread).
//
// The framework below this layer reads the map through the lookup the constructor installs
// (SetBitmapPathLookup), so that it needs nothing of this layer.
#pragma once

#include <cstddef>
#include <map>

namespace nv {

class CBitmapList {
public:
    // Fills both maps and installs the framework's lookup.
    CBitmapList();

    // Bitmap id to the resource path of its image (a string of static storage, never freed); a null path means
    // the id is unknown. Some paths lack the slash after the colon, which names the same file.
    std::map<int, const char*> m_mapBitmaps;
    // Cursor id to the resource path of its cursor file, in the same way.
    std::map<int, const char*> m_mapCursors;

    // One entry of the tables the maps are filled from.
    struct Entry {
        int id;
        const char* path;
    };
    // The icon map's entries, written at build time from the table of icon members (tools/icon_members.tsv).
    static const Entry kIconEntries[];
    static const std::size_t kIconEntryCount;
    // The cursor map's entries, from the same table's cursor rows.
    static const Entry kCursorEntries[];
    static const std::size_t kCursorEntryCount;
};

extern CBitmapList g_BitmapList;

} // namespace nv
