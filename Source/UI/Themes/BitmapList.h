// The map from numeric resource ids to the embedded files they name. The system has no resource file of the
// Windows kind: a cursor asked for by id is a cursor file of the embedded resource trees, and this map says which.
// One global instance, built before the process entry runs and never changed afterwards except for the empty
// entries that lookups of unknown ids add.
//
// The framework below this layer reads the map through the lookup the constructor installs
// (SetBitmapPathLookup), so that it needs nothing of this layer.
#pragma once

#include <map>

namespace nv {

class CBitmapList {
public:
    // Fills the map and installs the framework's lookup.
    CBitmapList();

    // Cursor id to the resource path of its cursor file (a string of static storage, never freed); a null path
    // means the id is unknown.
    std::map<int, const char*> m_mapCursors;
};

extern CBitmapList g_BitmapList;

} // namespace nv
