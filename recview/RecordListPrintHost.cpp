/*
 * Holds the installed printing callbacks in one function-local static; setting exchanges them and
 * returns the former set, reading gives a reference.
 */
#include "recview/RecordListPrintHost.h"

#include <utility>

namespace {

RecordListPrintHost& InstalledRecordListPrintHost()
{
    static RecordListPrintHost host;
    return host;
}

} // namespace

RecordListPrintHost SetRecordListPrintHost(RecordListPrintHost host)
{
    return std::exchange(InstalledRecordListPrintHost(), std::move(host));
}

const RecordListPrintHost& GetRecordListPrintHost() { return InstalledRecordListPrintHost(); }
