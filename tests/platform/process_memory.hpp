#pragma once

#include <dirent.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vellicord::testing {

// A field of /proc/<pid>/status in kilobytes ("VmRSS", "VmHWM"), -1 when absent.
inline long StatusKilobytes(const std::string& field, const std::string& pid = "self") {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream value(line.substr(field.size() + 1));
            long kilobytes = -1;
            value >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

// Starts the peak resident size (VmHWM) afresh from the present one; false
// where the kernel does not offer it.
inline bool ResetPeakResidentSize() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Bytes the heap has handed out and not had back.
inline std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// The file descriptors this process holds open.
inline int OpenDescriptors() {
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(folder))
            count += entry->d_name[0] != '.';
        closedir(folder);
    }
    return count - 1;  // the listing's own
}

}  // namespace vellicord::testing
