// Replays a harness without the fuzzer, as a test: every seed its own writer
// makes, then every file of the folders given (the inputs kept from earlier
// runs), each once, in its own exact-size buffer as libFuzzer hands it over.
// A property the harness checks aborts; the sanitizers report the rest. A
// folder or file named that is not there fails the run: its inputs would go
// unreplayed without a word.
//   fuzz_replay <harness> [folder or file ...]
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReplayHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void Replay(const ReplayHarness& harness, const std::string& name, const fuzz::Bytes& bytes)
{
    std::fprintf(stderr, "%s: %s (%zu bytes)\n", harness.name, name.c_str(), bytes.size());
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    harness.testOneInput(data.get(), bytes.size());
}

// The files of a folder in name order, or the file itself.
std::vector<std::filesystem::path> Inputs(const std::filesystem::path& where)
{
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(where)) {
        files.push_back(where);
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(where))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    const auto& harnesses = ReplayHarnesses();
    const auto harness = std::find_if(harnesses.begin(), harnesses.end(), [&](const ReplayHarness& h) {
        return argc >= 2 && std::strcmp(h.name, argv[1]) == 0;
    });
    if (harness == harnesses.end()) {
        std::fprintf(stderr, "usage: fuzz_replay <harness> [folder or file ...]; harnesses:\n");
        for (const ReplayHarness& h : harnesses)
            std::fprintf(stderr, "  %s\n", h.name);
        return 2;
    }
    std::vector<std::string> places(argv + 2, argv + argc);
    for (const std::string& place : places)
        if (!std::filesystem::exists(place)) {
            std::fprintf(stderr, "%s: no kept inputs at %s\n", harness->name, place.c_str());
            return 1;
        }
    int initArgc = 1;
    char** initArgv = argv;
    fuzz::KeepSeedsInMemory();
    harness->initialize(&initArgc, &initArgv);
    size_t count = 0;
    for (const auto& [name, bytes] : fuzz::KeptSeeds()) {
        Replay(*harness, "seed " + name, bytes);
        ++count;
    }
    for (const std::string& place : places)
        for (const auto& file : Inputs(place)) {
            Replay(*harness, file.filename().string(), fuzz::ReadFile(file.string()));
            ++count;
        }
    std::fprintf(stderr, "%s: %zu inputs replayed\n", harness->name, count);
    return 0;
}
