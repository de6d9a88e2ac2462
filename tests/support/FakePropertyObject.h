// An object-valued setting for tests: a number, with a count of live objects so that tests can see clones made
// and released, and a log of the store calls it received.
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include <string>
#include <vector>

namespace nvtest {

class CFakePropertyObject : public nv::IPropertyObject {
public:
    explicit CFakePropertyObject(int value);
    CFakePropertyObject(const CFakePropertyObject& other);
    ~CFakePropertyObject() override;

    nv::IPropertyObject* Clone() override;
    void ReadFromRegistry(unsigned id, bool temporary) override;
    void WriteToRegistry(unsigned id) override;

    int m_value;
    std::vector<std::string> m_calls; // "read 12 temp", "read 12 value", "write 12"

    static int LiveCount();
};

} // namespace nvtest
