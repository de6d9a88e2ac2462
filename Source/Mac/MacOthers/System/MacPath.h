// Win32 shell path functions over "/" paths.
#pragma once

namespace nv {

// Cuts the path at its last "/" (which becomes the terminator) and returns the new length; a path without "/"
// (or null) is left as it is and the result is 0.
int PathRemoveFileSpec(char* lpszPath);

} // namespace nv
