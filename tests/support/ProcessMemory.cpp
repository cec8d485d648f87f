/*
 * Reads one field of /proc/self/status per call and gives it in whole megabytes, or 0 when the
 * file or the field is not there.
 */
#include "tests/support/ProcessMemory.h"

#include <fstream>
#include <string>

namespace testsupport {

namespace {

long statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number stands before "kB", where stol stops: 20480 kB gives 20.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size())) / 1024;
    return 0;
}

}  // namespace

long residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

long peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

}  // namespace testsupport
