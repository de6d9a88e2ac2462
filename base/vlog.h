// Verbose logging control: which VLOG(n) lines are written, globally (--v=n) and per source
// module or path (--vmodule=pattern=n,...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/strings/string_piece.h"

namespace logging {

class VlogInfo {
public:
    static const int kDefaultVlogLevel;

    // v_switch and vmodule_switch are the values of --v and --vmodule; min_log_level is the
    // logging facility's minimum severity, which a valid --v value sets to minus the level.
    VlogInfo(const std::string& v_switch, const std::string& vmodule_switch, int* min_log_level);
    ~VlogInfo();

    VlogInfo(const VlogInfo&) = delete;
    VlogInfo& operator=(const VlogInfo&) = delete;

    // The verbose level for a source path: the level of the first pattern that matches, else
    // the global level.
    int GetVlogLevel(const base::StringPiece& file) const;

    // The global level is minus the minimum severity.
    void SetMaxVlogLevel(int level);
    int GetMaxVlogLevel() const;

    struct VmodulePattern {
        enum MatchTarget : int32_t { MATCH_MODULE = 0, MATCH_FILE = 1 };

        explicit VmodulePattern(const std::string& text);
        VmodulePattern();

        std::string pattern;
        int vlog_level;
        MatchTarget match_target;
    };

private:
    std::vector<VmodulePattern> vmodule_levels_;
    int* min_log_level_;
};

// True when vlog_pattern matches the whole string: "*" any run (also empty), "?" any one
// character, "/" and "\" either separator, everything else itself.
bool MatchVlogPattern(const base::StringPiece& string, const base::StringPiece& vlog_pattern);

} // namespace logging
