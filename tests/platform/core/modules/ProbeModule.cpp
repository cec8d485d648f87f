// A module for the loader's tests: answers a count of the times it was asked, for version 7.
#include "tests/platform/core/modules/ProbeModule.h"

extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version) {
    static ProbeEntry entry;
    if (version != ProbeEntry::kInterfaceVersion) return nullptr;
    ++entry.asked;
    return &entry;
}
