// The built-in instrument-template tables: the voice table that a score starts from when no template file is
// loaded, as text in the grammar of the instrument-template file, one table per interface language.
#pragma once

#include <string>
#include <string_view>

namespace nv {

namespace Resources {

// A copy of the table of the selected interface language: German when the interface is German, English for
// every other language.
std::string getInstempDat();

} // namespace Resources

// The tables themselves (without a terminating zero): one table of values, named in each language.
std::string_view GetEnglishInstrumentTemplates();
std::string_view GetGermanInstrumentTemplates();

} // namespace nv
