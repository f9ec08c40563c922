#pragma once

#include <string>
#include <string_view>

#include "eventlog/event_log.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// The longest leading decimal number of `text` (sign, digits, one "." and
// more digits); 0 when the text does not start with one. "1.10" reads 1.1.
double LeadingNumber(std::string_view text);

// `value` with one decimal, rounded half away from zero: 2 gives "2.0". Any
// double is written in full ("1e300" as 1 and 300 digits, then ".0");
// infinity and NaN are written as "inf", "-inf" and "nan".
std::string FormatOneDecimal(double value);

// `VersionCheck`: reads the latest version from the maker's version page and
// logs a line when it is higher than this program's.
class VersionChecker {
  public:
    VersionChecker(Settings& settings, EventLog& log, PageFetcher& fetcher);

    void VersionCheck();

  private:
    Settings& settings_;
    EventLog& log_;
    PageFetcher& fetcher_;
};

}  // namespace vellicord
