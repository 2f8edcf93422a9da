/*
 * Keeps each path once in a vector and finds its handle, the position plus one, through a hash
 * index. FindOrAdd and RemoveAll change both containers together, which keeps the handles true.
 */
#include "units/PicturePathList.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct PathList {
    std::vector<CString> paths;                 // handle - 1
    std::unordered_map<std::string, int> index; // path bytes -> handle
};

PathList& List()
{
    static PathList list;
    return list;
}

} // namespace

int CPicturePathList::FindOrAdd(const CString& path)
{
    if (path.IsEmpty())
        return 0;
    PathList& list = List();
    // Compared byte for byte, so the same path in other letter case gets its own handle.
    const std::string key(path.GetString(), size_t(path.GetLength()));
    const auto found = list.index.find(key);
    if (found != list.index.end())
        return found->second;
    list.paths.push_back(path);
    const int handle = int(list.paths.size());
    list.index.emplace(key, handle);
    return handle;
}

BOOL CPicturePathList::GetAt(int handle, CString* path)
{
    const PathList& list = List();
    if (handle <= 0 || size_t(handle) > list.paths.size()) {
        path->Empty();
        return FALSE;
    }
    *path = list.paths[size_t(handle) - 1];
    return TRUE;
}

void CPicturePathList::RemoveAll()
{
    List().paths.clear();
    List().index.clear();
}
