/*
 * Implements a number-valued setting that counts its live instances and logs store calls instead
 * of carrying them out.
 */
#include "tests/support/FakePropertyObject.h"

namespace nvtest {

namespace {
int g_live = 0;
}

CFakePropertyObject::CFakePropertyObject(int value) : m_value(value) {
    ++g_live;
}

// A copy takes the value but starts with an empty call log. It raises the count itself, since the
// destructor will lower it.
CFakePropertyObject::CFakePropertyObject(const CFakePropertyObject& other) : m_value(other.m_value) {
    ++g_live;
}

CFakePropertyObject::~CFakePropertyObject() {
    --g_live;
}

nv::IPropertyObject* CFakePropertyObject::Clone() {
    return new CFakePropertyObject(*this);
}

void CFakePropertyObject::ReadFromRegistry(unsigned id, bool temporary) {
    m_calls.push_back("read " + std::to_string(id) + (temporary ? " temp" : " value"));
}

void CFakePropertyObject::WriteToRegistry(unsigned id) {
    m_calls.push_back("write " + std::to_string(id));
}

int CFakePropertyObject::LiveCount() {
    return g_live;
}

} // namespace nvtest
