#include "explorer/NavigatorSources.h"

#include "project/RecordListFile.h"
#include "project/SavedQueryFile.h"
#include "project/TrendConditionFile.h"
#include "project/ZarnDoc.h"

namespace {

// The objects kept in the files beside the project; the project keeps no
// titles of its own, so the tree's defaults stay.
class ProjectFileSources : public INavigatorSources {
public:
    void GetTitles(CZarnDoc*, CStringArray& titles) override { titles.RemoveAll(); }
    BOOL ReadObjects(CZarnDoc* doc, int category, NavigatorObjectList& list) override
    {
        const CString path = doc ? doc->GetProjectPath() : CString();
        if (path.IsEmpty())
            return FALSE;
        switch (category) {
        case 5: return ReadTrendNames(path, list.names, &list.tips, nullptr, &list.icons, FALSE);
        case 6: return ReadRecordListNames(path, list.names, &list.tips, nullptr, &list.icons, FALSE);
        case 7: return ReadSavedQueryList(path, list.names, &list.tips, nullptr, &list.icons, FALSE);
        default: return FALSE;
        }
    }
};

ProjectFileSources g_fileSources;
INavigatorSources* g_sources = &g_fileSources;

} // namespace

void SetNavigatorSources(INavigatorSources* sources) { g_sources = sources ? sources : &g_fileSources; }

INavigatorSources& GetNavigatorSources() { return *g_sources; }
