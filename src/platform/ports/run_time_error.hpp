#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vellicord {

// The run-time error numbers the program raises. The descriptions are the
// classic ones, so a log line reads e.g. "Initialize:13 Type mismatch".
enum class ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    TypeMismatch = 13,
    InternalError = 51,
    FileNotFound = 53,
    PathFileAccessError = 75,
};

std::string_view DescriptionOf(ErrorNumber number);

// An unexpected condition inside a procedure. Expected conditions (a host that
// does not answer, a refused dial) are logged instead and never thrown.
class RunTimeError : public std::runtime_error {
  public:
    explicit RunTimeError(ErrorNumber number);
    RunTimeError(ErrorNumber number, std::string description);

    int Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }

  private:
    int number_;
    std::string description_;
};

}  // namespace vellicord
