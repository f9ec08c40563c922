/*
 * Joins the product name, written twice, and the major and minor version numbers with " - "
 * between the parts.
 */
#include "services/user_agent.hpp"

#include "monitor/product_version.hpp"

namespace vellicord {

std::string UserAgent() {
    const std::string name = kProductName;
    return name + " - " + name + " - " + std::to_string(kMajorVersion) + "." +
           std::to_string(kMinorVersion);
}

}  // namespace vellicord
