// The sub-view of a view's template: the design's flag marks the master's
// plain form, and the sub-view is the template's last form, a regular form.
#include "forms/DataViewDesign.h"
#include "grid/FormList.h"
#include "tests/forms/RegularFormSupport.h"

namespace {

struct SubViewCase {
    const char* what;
    bool flagMaster;  // the first form carries the design's flag
    bool flagList;    // the regular form carries a flag of its own
    bool listIsLast;  // the regular form is the last form
    bool found;
};

TEST(DataViewDesignTest, TheSubViewIsTheLastRegularFormOfAFlaggedDesign)
{
    const SubViewCase cases[] = {
        {"master flagged, list last", true, false, true, true},
        {"a flag on the list itself is not the design's", true, true, true, true},
        {"only the list flagged", false, true, true, false},
        {"no flag", false, false, true, false},
        {"a plain form last", true, false, false, false},
    };
    for (const SubViewCase& c : cases) {
        TestDocument d;
        CTableForm* master = d.AddForm(2, 2);
        CRegularForm* list = AddRegularForm(d, 3, 2);
        if (!c.listIsLast)
            d.AddForm(1, 2);
        if (c.flagMaster)
            master->SetGeneratorFlag(1);
        if (c.flagList)
            list->SetGeneratorFlag(1);
        EXPECT_EQ(d.list.FindFlaggedForm(), c.flagMaster ? master : nullptr) << c.what;
        EXPECT_EQ(CDataViewDesign::SubViewForm(d.list), c.found ? list : nullptr) << c.what;
    }
}

} // namespace
