// A structured value kept in one hidden string setting of the application: loading reads the setting and parses
// it, saving composes the value and writes it. The synthesiser settings, the soundfont lists and the Audio Unit
// editor sizes are such values. A manager is short-lived: nothing is cached between users.
#pragma once

#include <string>
#include <vector>

namespace nv {

class CPropertyStringManager {
public:
    explicit CPropertyStringManager(unsigned propertyId) : m_propertyId(propertyId) {}
    virtual ~CPropertyStringManager() = default;

    virtual void Parse(const std::string& text) = 0;
    virtual std::string Compose() const = 0;

    // Without an application settings owner, Load parses the empty text and Save writes nothing.
    void Load();
    void Save() const;

    unsigned GetPropertyId() const { return m_propertyId; }

protected:
    // The pieces of text split at sep: a trailing separator adds no empty piece, two adjacent ones give one.
    static std::vector<std::string> Split(const std::string& text, char sep);

    unsigned m_propertyId;
};

} // namespace nv
