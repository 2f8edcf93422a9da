#include "explorer/NavigatorSources.h"

namespace {

class NoSources : public INavigatorSources {
public:
    void GetTitles(CZarnDoc*, CStringArray& titles) override { titles.RemoveAll(); }
    BOOL ReadObjects(CZarnDoc*, int, NavigatorObjectList&) override { return FALSE; }
};

NoSources g_noSources;
INavigatorSources* g_sources = &g_noSources;

} // namespace

void SetNavigatorSources(INavigatorSources* sources) { g_sources = sources ? sources : &g_noSources; }

INavigatorSources& GetNavigatorSources() { return *g_sources; }
