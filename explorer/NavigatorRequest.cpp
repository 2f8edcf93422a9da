#include "explorer/NavigatorRequest.h"

namespace {
INavigatorHost* g_host = nullptr;
} // namespace

void SetNavigatorHost(INavigatorHost* host) { g_host = host; }

INavigatorHost* GetNavigatorHost() { return g_host; }

CString SelectAllFrom(const CString& name)
{
    CString quoted = name;
    quoted.Replace("]", "]]");
    return "SELECT * FROM [" + quoted + "]";
}

CString JoinConditionLines(const CString& condition)
{
    CString joined = condition;
    joined.Replace("\r\n", " ");
    // A text box may end its lines with a line feed alone.
    joined.Replace('\n', ' ');
    joined.Replace('\r', ' ');
    return joined;
}
