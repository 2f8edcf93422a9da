// What every harness shares: a private home, the Qt application, message
// boxes answered at once, a private folder for the readers that take a path,
// and the seeds each harness writes for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

using Bytes = std::vector<unsigned char>;

// Called from LLVMFuzzerInitialize. `gui` makes a QApplication (windows,
// fonts, drawing), otherwise a QCoreApplication. When ORVANE_FUZZ_SEEDS names
// a folder, `writeSeeds` fills it and the process ends: scripts/fuzz starts
// every corpus that way, so seeds are made by the code that writes the format.
void Init(int* argc, char*** argv, bool gui, void (*writeSeeds)());
// Called before Init by the replaying main: Init then has `writeSeeds` keep
// the seeds in memory and goes on.
void KeepSeedsInMemory();
const std::vector<std::pair<std::string, Bytes>>& KeptSeeds();

void WriteSeed(const std::string& name, const Bytes& bytes);
void WriteSeed(const std::string& name, const std::string& bytes);
// Each text (UTF-8) as a seed of its own, in GBK as the readers take it.
void WriteTextSeeds(const std::string& prefix, std::initializer_list<const char*> utf8Texts);

// This process's private folder (UTF-8), emptied when the process ends.
const std::string& Folder();
// Writes the bytes to `name` in the private folder; the full path.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
Bytes ReadFile(const std::string& path);

// Splits an input in two at a length taken from its first two bytes, so one
// input can hold two files (a table and its memo, a header and its bits).
struct Split {
    const uint8_t* first;
    size_t firstSize;
    const uint8_t* second;
    size_t secondSize;
};
Split SplitInput(const uint8_t* data, size_t size);
// The inverse: what SplitInput takes apart into these two parts.
Bytes JoinInput(const Bytes& first, const Bytes& second);
// A table and the file beside it from one input: the first part written to
// `table`, the second to each of `companions`; the table's full path.
std::string WriteSplitFiles(const uint8_t* data, size_t size, const std::string& table,
                            std::initializer_list<const char*> companions);

} // namespace fuzz
