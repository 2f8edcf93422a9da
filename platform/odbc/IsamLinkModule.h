// The read-only "dbf" and "paradox" virtual-table modules behind IsamLink.h.
#pragma once

#include <sqlite3.h>

const sqlite3_module& DbfLinkModule();
const sqlite3_module& ParadoxLinkModule();
