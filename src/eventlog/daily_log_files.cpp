/*
 * Recognises daily log names by a case-insensitive prefix and suffix and orders them newest first.
 */
#include "eventlog/daily_log_files.hpp"

#include <algorithm>
#include <cctype>

namespace vellicord {

namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool IsDailyLogName(const std::string& name) {
    const std::string lowered = Lowered(name);
    // Seven is the prefix plus the suffix, so "vlk.log" passes while "vlk" alone does not.
    return lowered.size() >= 7 && lowered.starts_with("vlk") && lowered.ends_with(".log");
}

std::vector<std::string> DailyLogsNewestFirst(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return !IsDailyLogName(name); });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lowered(a), lb = Lowered(b);
        // Names equal but for case fall back to a plain descending comparison, which keeps the
        // order strict: "vlkx.log" comes before "VLKx.log".
        return la != lb ? la > lb : a > b;
    });
    return names;
}

}  // namespace vellicord
