#pragma once

// What the loader's test module answers.
struct ProbeEntry {
    static constexpr int kInterfaceVersion = 7;
    int asked = 0;  // times the entry function answered
};
