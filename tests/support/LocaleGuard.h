// Switches the test process to a German locale for the lifetime of the object, so that tests can show
// that number formatting and parsing do not follow the user's locale. The locale is compiled with
// localedef into a private folder, since containers rarely have one installed.
#pragma once

#include <string>

namespace nvtest {

class GermanLocale {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool Active() const { return m_active; }

private:
    bool m_active = false;
    std::string m_saved;
};

} // namespace nvtest
