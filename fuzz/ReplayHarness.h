// The harnesses of fuzz/ as the replaying main finds them by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ReplayHarness {
    const char* name;
    int (*initialize)(int* argc, char*** argv);
    int (*testOneInput)(const uint8_t* data, size_t size);
};

// Made by the build from the harness files.
const std::vector<ReplayHarness>& ReplayHarnesses();
