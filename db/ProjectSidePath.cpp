/*
 * Swaps a file name's last extension: "a.b/stock" keeps its folder dot, and ".env" counts as
 * having no extension.
 */
#include "db/ProjectSidePath.h"

#include <algorithm>

CString ProjectSidePath(const CString& projectPath, const CString& extension)
{
    const int nameStart = std::max(projectPath.ReverseFind('/'), projectPath.ReverseFind('\\')) + 1;
    const int dot = projectPath.ReverseFind('.');
    const CString stem = dot > nameStart ? projectPath.Left(dot) : projectPath;
    return stem + extension;
}
