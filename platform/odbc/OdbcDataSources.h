// The registered ODBC data sources: user ones first, then the system ones.
#pragma once

#include "platform/core/String.h"

#include <vector>

struct OdbcDataSource {
    CString name;        // at most 33 bytes
    CString description; // the driver's description, at most 500 bytes
    bool system = false;
};

std::vector<OdbcDataSource> ListOdbcDataSources();
// The driver description of a data source, empty when it is not registered.
CString OdbcDriverDescription(const CString& dsn);
