/*
 * Finds the network helper program from the running program's folder, preferring the copy right
 * beside it.
 */
#include "app/net_helper_program.hpp"

#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>

namespace vellicord {

namespace {

constexpr const char* kProgramName = "vellicord-net";

}  // namespace

std::string NetHelperProgramPath() {
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    const std::filesystem::path beside = folder / kProgramName;
    const std::filesystem::path installed = (folder / VELLICORD_NET_FROM_BINDIR).lexically_normal();
    // The installed location wins only when the neighbour is not executable and it is; otherwise
    // the neighbour is returned, even when missing.
    if (::access(beside.c_str(), X_OK) != 0 && ::access(installed.c_str(), X_OK) == 0)
        return installed;
    return beside;
}

}  // namespace vellicord
