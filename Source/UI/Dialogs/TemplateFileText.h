// Reading and writing the small template files of tunings and percussion maps.
#pragma once

#include <string>

namespace nv {

// The whole file at path (a path starting with ':' is a resource); empty when it cannot be opened.
std::string ReadTemplateFile(const char* pszPath);
// Replaces the file at path by bytes, leaving the old one in place when it cannot be written; answers success.
bool WriteTemplateFile(const std::string& path, const std::string& bytes);
// "tab_templates.dat" and the like in the user's folder.
std::string UserTemplatePath(const char* fileName);

} // namespace nv
