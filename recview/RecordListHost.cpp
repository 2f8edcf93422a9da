/*
 * Holds one program-wide set of callbacks in a function-local static; installing swaps it and
 * returns the former set for restoring.
 */
#include "recview/RecordListHost.h"

#include "explorer/NavTree.h"

#include <utility>

namespace {

RecordListHost& InstalledRecordListHost()
{
    static RecordListHost host;
    return host;
}

} // namespace

RecordListHost SetRecordListHost(RecordListHost host)
{
    return std::exchange(InstalledRecordListHost(), std::move(host));
}

const RecordListHost& GetRecordListHost() { return InstalledRecordListHost(); }

CNavTree* ShownNavigatorTree()
{
    const RecordListHost& host = GetRecordListHost();
    // Calling an empty std::function throws, so it is tested first.
    CNavTree* tree = host.navigatorTree ? host.navigatorTree() : nullptr;
    return tree && tree->GetSafeHwnd() ? tree : nullptr;
}
