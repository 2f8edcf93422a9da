#include "units/RunFormatPool.h"

#include "units/RunFormat.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<RunFormat>>& Entries()
{
    static std::vector<std::unique_ptr<RunFormat>> entries;
    return entries;
}

} // namespace

int RunFormatPool::Intern(const RunFormat* run)
{
    if (!run)
        return -1;
    // Entries hold no inline object: a run with one shares the entry of its
    // format, and nothing applied from the pool can point at a freed object.
    RunFormat probe = *run;
    probe.object = nullptr;
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        RunFormat& entry = *entries[i];
        // The pixel sizes and the count are the caller's: the entry takes them
        // for the comparison.
        entry.font.lfHeight = probe.font.lfHeight;
        entry.font.lfWidth = probe.font.lfWidth;
        entry.charCount = probe.charCount;
        if (SameRunFormat(entry, probe))
            return int(i);
    }
    auto copy = std::make_unique<RunFormat>(probe);
    copy->charCount = 0;
    entries.push_back(std::move(copy));
    return int(entries.size()) - 1;
}

RunFormat* RunFormatPool::GetAt(int index)
{
    auto& entries = Entries();
    if (index < 0 || size_t(index) >= entries.size())
        return nullptr;
    return entries[size_t(index)].get();
}

int RunFormatPool::GetCount()
{
    return int(Entries().size());
}

int InternRunFormat(const RunFormat* run)
{
    return RunFormatPool::Intern(run);
}
