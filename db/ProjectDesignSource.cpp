/*
 * Keeps one process-wide reader pointer, null until set; installing another hands back the
 * previous one.
 */
#include "db/ProjectDesignSource.h"

#include <utility>

namespace {
IProjectDesignSource* g_source = nullptr;
}

IProjectDesignSource* SetProjectDesignSource(IProjectDesignSource* source) { return std::exchange(g_source, source); }

IProjectDesignSource* GetProjectDesignSource() { return g_source; }
