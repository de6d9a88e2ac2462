/*
 * Holds one process-wide function pointer and answers the mode by calling it, or false while none
 * is installed.
 */
#include "Source/Score/HiddenSymbolsMode.h"

#include <atomic>

namespace nv {

namespace {

std::atomic<HiddenSymbolsModeQuery>& Query() {
    static std::atomic<HiddenSymbolsModeQuery> query{nullptr};
    return query;
}

} // namespace

void SetHiddenSymbolsModeQuery(HiddenSymbolsModeQuery query) {
    Query().store(query);
}

bool IsHiddenSymbolsModeOn() {
    // The pointer is loaded once, so the null test and the call use the same value even if another
    // thread replaces it in between.
    const HiddenSymbolsModeQuery query = Query().load();
    return query != nullptr && query();
}

} // namespace nv
