/*
 * Prepares the process in which a harness runs and carries its seeds and input files. Init must
 * come first: it creates the private folder that WriteFile and WriteSplitFiles write to, and it
 * decides where seeds go. All seeds end in the byte version of WriteSeed, which either appends
 * them to a list in memory or writes them to the seed folder, depending on state set before the
 * harness's callback runs. SplitInput and JoinInput share one layout, a two-byte length with the
 * low byte first, then both parts.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/core/String.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

QTemporaryDir* g_home = nullptr;
std::string g_folder;
const char* g_seeds = nullptr;
bool g_keepSeeds = false;
std::vector<std::pair<std::string, Bytes>> g_keptSeeds;

} // namespace

void Init(int* argc, char*** argv, bool gui, void (*writeSeeds)())
{
    g_home = new QTemporaryDir;
    // Exit handlers also run for the std::exit below, so writing seeds leaves no folder behind; an
    // abort skips them.
    std::atexit([] { delete g_home; });
    const std::string home = g_home->path().toStdString();
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    // Qt picks its platform while the application object is built, so this has to be set before
    // that. The final 1 replaces an inherited value.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_folder = home + "/files";
    std::filesystem::create_directories(g_folder);
    // The application lives as long as the process; libFuzzer never returns.
    if (gui)
        new QApplication(*argc, *argv);
    else
        new QCoreApplication(*argc, *argv);
    // Every box is answered with its default button and forgotten, so no
    // input waits for a person and nothing piles up between inputs.
    SetMessageBoxHandler([](const MessageBoxRequest& r) { return MessageBoxDefaultResult(r.type); });
    // Checked before the environment, so a replaying process goes on even when ORVANE_FUZZ_SEEDS
    // is set.
    if (g_keepSeeds) {
        if (writeSeeds)
            writeSeeds();
        return;
    }
    g_seeds = std::getenv("ORVANE_FUZZ_SEEDS");
    // An empty variable counts as unset, and the run goes on to the inputs.
    if (g_seeds && *g_seeds && writeSeeds) {
        std::filesystem::create_directories(g_seeds);
        writeSeeds();
        std::exit(0);
    }
}

void KeepSeedsInMemory() { g_keepSeeds = true; }

const std::vector<std::pair<std::string, Bytes>>& KeptSeeds() { return g_keptSeeds; }

void WriteSeed(const std::string& name, const Bytes& bytes)
{
    // g_seeds is still null in this mode, so the function must return before a path is built from
    // it. A repeated name is kept twice here, while on disk the later seed replaces the earlier.
    if (g_keepSeeds) {
        g_keptSeeds.emplace_back(name, bytes);
        return;
    }
    std::ofstream out(std::filesystem::path(g_seeds) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteSeed(const std::string& name, const std::string& bytes)
{
    WriteSeed(name, Bytes(bytes.begin(), bytes.end()));
}

void WriteTextSeeds(const std::string& prefix, std::initializer_list<const char*> utf8Texts)
{
    // Numbering restarts with each call, so two calls in one harness need different prefixes.
    int n = 0;
    for (const char* text : utf8Texts)
        WriteSeed(prefix + std::to_string(n++), CString::FromUtf8(text).str());
}

const std::string& Folder()
{
    return g_folder;
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = g_folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, the same as an empty file.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Split SplitInput(const uint8_t* data, size_t size)
{
    // Too short to hold a length: the whole input becomes the first part and the second is empty.
    // Both parts point into the caller's buffer and live no longer than it does.
    if (size < 2)
        return Split{data, size, data + size, 0};
    size_t first = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    // A length beyond the input is cut to what is left: 05 00 61 62 asks for five bytes, gets two,
    // and leaves the second part empty.
    if (first > size)
        first = size;
    return Split{data, first, data + first, size - first};
}

Bytes JoinInput(const Bytes& first, const Bytes& second)
{
    // Two bytes can hold at most 65535, so a longer first part loses its tail. A size of 300
    // (0x012C) is written as 2C 01.
    const size_t n = first.size() < 0xFFFF ? first.size() : 0xFFFF;
    Bytes out{static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>(n >> 8)};
    out.insert(out.end(), first.begin(), first.begin() + std::ptrdiff_t(n));
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

std::string WriteSplitFiles(const uint8_t* data, size_t size, const std::string& table,
                            std::initializer_list<const char*> companions)
{
    const Split parts = SplitInput(data, size);
    for (const char* name : companions)
        WriteFile(name, parts.second, parts.secondSize);
    return WriteFile(table, parts.first, parts.firstSize);
}

} // namespace fuzz
