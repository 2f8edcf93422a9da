// The "odbc" virtual-table module behind OdbcLink.h.
#pragma once

#include <sqlite3.h>

const sqlite3_module& OdbcLinkModule();
