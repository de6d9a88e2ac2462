#include "Source/Score/InstrumentTemplates.h"

#include "Source/UI/Strings/StringTable.h"

namespace nv {

namespace Resources {

std::string getInstempDat() {
    // The language manager keeps the string table's language equal to the selected interface language, and the
    // table is what the score layer can see of it.
    const std::string_view text = GetStringTableLanguage() == EStringLanguage::German ? GetGermanInstrumentTemplates()
                                                                                      : GetEnglishInstrumentTemplates();
    return std::string(text);
}

} // namespace Resources

} // namespace nv
