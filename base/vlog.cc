#include "base/vlog.h"

#include <climits>

#include "base/strings/string_number_conversions.h"
#include "base/strings/string_split.h"

namespace logging {

const int VlogInfo::kDefaultVlogLevel = 0;

VlogInfo::VmodulePattern::VmodulePattern(const std::string& text)
    : pattern(text), vlog_level(VlogInfo::kDefaultVlogLevel), match_target(MATCH_MODULE) {
    // A pattern with a separator is meant for the whole source path.
    if (base::StringPiece(text).find_first_of("\\/") != base::StringPiece::npos) {
        match_target = MATCH_FILE;
    }
}

VlogInfo::VmodulePattern::VmodulePattern() : vlog_level(VlogInfo::kDefaultVlogLevel), match_target(MATCH_MODULE) {}

VlogInfo::VlogInfo(const std::string& v_switch, const std::string& vmodule_switch, int* min_log_level)
    : min_log_level_(min_log_level) {
    int vlog_level = 0;
    if (!v_switch.empty() && base::StringToInt(v_switch, &vlog_level)) {
        SetMaxVlogLevel(vlog_level);
    }

    // A malformed entry still yields its pair; every entry found is used.
    base::StringPairs kv_pairs;
    base::SplitStringIntoKeyValuePairs(vmodule_switch, '=', ',', &kv_pairs);
    for (const auto& kv : kv_pairs) {
        VmodulePattern pattern(kv.first);
        // The number read is kept even when the conversion reports failure (an empty or bad
        // value gives 0, an out-of-range one the nearest limit).
        base::StringToInt(kv.second, &pattern.vlog_level);
        vmodule_levels_.push_back(pattern);
    }
}

VlogInfo::~VlogInfo() = default;

namespace {

// The module of a path: its base name before the last ".", without a trailing "-inl".
base::StringPiece GetModule(const base::StringPiece& file) {
    base::StringPiece module(file);
    base::StringPiece::size_type last_slash_pos = module.find_last_of("\\/");
    if (last_slash_pos != base::StringPiece::npos) {
        module.remove_prefix(last_slash_pos + 1);
    }
    base::StringPiece::size_type extension_start = module.rfind('.');
    module = module.substr(0, extension_start);
    static const char kInlSuffix[] = "-inl";
    static const size_t kInlSuffixLen = sizeof(kInlSuffix) - 1;
    if (module.ends_with(kInlSuffix)) {
        module.remove_suffix(kInlSuffixLen);
    }
    return module;
}

} // namespace

int VlogInfo::GetVlogLevel(const base::StringPiece& file) const {
    if (!vmodule_levels_.empty()) {
        base::StringPiece module(GetModule(file));
        for (const VmodulePattern& it : vmodule_levels_) {
            base::StringPiece target((it.match_target == VmodulePattern::MATCH_FILE) ? file : module);
            if (MatchVlogPattern(target, it.pattern)) {
                return it.vlog_level;
            }
        }
    }
    return GetMaxVlogLevel();
}

void VlogInfo::SetMaxVlogLevel(int level) {
    // -INT_MIN does not exist; the nearest value keeps every verbose line off.
    *min_log_level_ = level == INT_MIN ? INT_MAX : -level;
}

int VlogInfo::GetMaxVlogLevel() const {
    return *min_log_level_ == INT_MIN ? INT_MAX : -*min_log_level_;
}

bool MatchVlogPattern(const base::StringPiece& string, const base::StringPiece& vlog_pattern) {
    base::StringPiece p(vlog_pattern);
    base::StringPiece s(string);
    // Consume characters until the next star.
    while (!p.empty() && !s.empty() && (p[0] != '*')) {
        switch (p[0]) {
        case '/':
        case '\\':
            // A separator matches either separator.
            if ((s[0] != '/') && (s[0] != '\\')) {
                return false;
            }
            break;
        case '?':
            // Any one character.
            break;
        default:
            if (p[0] != s[0]) {
                return false;
            }
            break;
        }
        p.remove_prefix(1);
        s.remove_prefix(1);
    }

    // An empty pattern here means that string must be fully consumed too.
    if (p.empty()) {
        return s.empty();
    }

    // Coalesce stars.
    while (!p.empty() && (p[0] == '*')) {
        p.remove_prefix(1);
    }

    // A trailing star matches the rest.
    if (p.empty()) {
        return true;
    }

    // Otherwise try the rest of the pattern at every position of the rest of the string.
    while (!s.empty()) {
        if (MatchVlogPattern(s, p)) {
            return true;
        }
        s.remove_prefix(1);
    }
    return false;
}

} // namespace logging
