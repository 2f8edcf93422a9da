// A view's unit numbers: each names the first column whose unit carries it;
// one that no column carries stays as it was, and the lookup fails.
#include "forms/DataViewForm.h"
#include "tests/forms/CombinedFormSupport.h"

#include <vector>

namespace {

struct BareDataView : CDataViewForm {
    BareDataView() : CDataViewForm(nullptr, nullptr, 1.0f) {}
};

std::vector<UINT> Values(const CUIntArray& array)
{
    std::vector<UINT> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i]);
    return values;
}

TEST(DataViewUnitNumbers, ANumberNoColumnCarriesKeepsItsPlace)
{
    TestDocument d;
    CDataViewForm* view = AddCombinedForm<BareDataView>(d, TemplateWithSubStructure(), 3);
    const struct {
        std::vector<UINT> numbers;
        std::vector<UINT> columns;
        int found;
    } cases[] = {
        {{2, 1}, {1, 0}, 1},
        {{1, 9, 2}, {0, 9, 1}, 0},
        {{}, {}, 1},
    };
    for (const auto& c : cases) {
        CUIntArray numbers, columns;
        for (UINT n : c.numbers)
            numbers.Add(n);
        columns.Add(77); // what was there before goes
        EXPECT_EQ(view->MapUnitNumbersToColumns(numbers, columns), c.found);
        EXPECT_EQ(Values(columns), c.columns);
    }
}

} // namespace
