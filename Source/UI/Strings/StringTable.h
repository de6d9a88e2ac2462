// User-visible texts by numeric id, compiled into the program in every interface language.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

enum class EStringLanguage { English, German };

// Chooses the table that GetMFCString reads; English until the language manager says otherwise.
void SetStringTableLanguage(EStringLanguage language);
EStringLanguage GetStringTableLanguage();

// The text of the string id in the current language (German falls back to English for ids it lacks), passed
// through the application's installed translations. An id without a text gives an empty string. Multi-field
// texts separate their fields with line feeds.
CString GetMFCString(unsigned id);

// The ids to which the English table gives a text and the language's table none, in increasing order: the texts
// a user of that language would meet in English. Empty for English.
std::vector<unsigned> GetUntranslatedStringIds(EStringLanguage language);

} // namespace nv
