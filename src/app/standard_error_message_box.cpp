/*
 * Prints each message box text to standard error after the product name and answers at once
 * without waiting.
 */
#include "app/standard_error_message_box.hpp"

#include <cstdio>

#include "monitor/product_version.hpp"

namespace vellicord {

MessageBoxAnswer StandardErrorMessageBox::Show(const std::string& text, MessageBoxButtons buttons,
                                               MessageBoxIcon) {
    std::fprintf(stderr, "%s: %s\n", kProductName, text.c_str());
    // Every other button set is answered Ok.
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
}

}  // namespace vellicord
