// What the benchmark programs share around their measuring: the offscreen
// platform unless another is asked for, messages printed instead of shown,
// and a scratch folder with the numbered table that goes with the run.
#pragma once

#include "BenchTable.h"
#include "platform/core/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

// Called before the application object is made.
inline void PrepareBenchProgram()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetMessageBoxHandler([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.ToUtf8().c_str());
        return IDOK;
    });
}

// `measure` on a new database "bench.mdb" of the numbered table of `rows`
// rows in a folder of its own, named after `program`; the folder, tens of
// megabytes, goes afterwards. What `measure` answers, 1 without a folder.
inline int MeasureOnNumberedTable(const char* program, int rows,
                                  const std::function<int(const std::string& path, const std::string& folder)>& measure)
{
    std::string folder = std::string("/tmp/") + program + "XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    const std::string path = folder + "/bench.mdb";
    FillNumberedTable(path, rows);
    const int result = measure(path, folder);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
}
