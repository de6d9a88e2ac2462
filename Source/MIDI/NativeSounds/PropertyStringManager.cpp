/*
 * Moves text between a hidden application property and the derived class's Parse and Compose, and
 * offers Split for taking such text apart.
 */
#include "Source/MIDI/NativeSounds/PropertyStringManager.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

namespace nv {

void CPropertyStringManager::Load() {
    IPropertiesOwner* pOwner = CGProperties::getInstance();
    Parse(pOwner ? std::string(pOwner->GetHiddenPropertyValue_string(m_propertyId).GetString()) : std::string());
}

void CPropertyStringManager::Save() const {
    if (IPropertiesOwner* pOwner = CGProperties::getInstance())
        pOwner->SetHiddenPropertyValue_string(m_propertyId, CString(Compose().c_str()));
}

// With a comma as separator, "a,,b," gives "a", "" and "b": after the last comma start equals the
// text's size and the loop ends. Empty text gives no pieces.
std::vector<std::string> CPropertyStringManager::Split(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(sep, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace nv
