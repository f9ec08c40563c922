#pragma once

#include <string>
#include <vector>

namespace vellicord {

// Whether a file name is one of the daily logs, "VLK*.log", matched without
// regard to case.
bool IsDailyLogName(const std::string& name);

// The daily logs among `names`, newest first: the names carry yyyymmdd, so
// descending name order is the age order. Case is ignored in the order too.
std::vector<std::string> DailyLogsNewestFirst(std::vector<std::string> names);

}  // namespace vellicord
