#include "recview/RecordListHost.h"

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
