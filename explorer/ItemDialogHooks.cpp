/*
 * Holds one replaceable callback per shared dialog, so the code that opens a dialog does not
 * depend on the code that implements it. Each callback lives in a function-local static built on
 * first use, so a setter also works while other globals are still being initialised. A getter's
 * result is empty until its setter has run and must be tested before it is called.
 */
#include "explorer/ItemDialogHooks.h"

#include "grid/TableForm.h"

#include <utility>

namespace {

IconPicker& Picker()
{
    static IconPicker picker;
    return picker;
}

NewFormAsker& Asker()
{
    static NewFormAsker asker;
    return asker;
}

ChartFormAsker& ChartAsker()
{
    static ChartFormAsker asker;
    return asker;
}

QueryAsker& Query()
{
    static QueryAsker asker;
    return asker;
}

DesignQueryAsker& DesignQuery()
{
    static DesignQueryAsker asker;
    return asker;
}

} // namespace

void SetIconPicker(IconPicker picker) { Picker() = std::move(picker); }

const IconPicker& GetIconPicker() { return Picker(); }

void SetNewFormAsker(NewFormAsker asker) { Asker() = std::move(asker); }

const NewFormAsker& GetNewFormAsker() { return Asker(); }

void SetChartFormAsker(ChartFormAsker asker) { ChartAsker() = std::move(asker); }

const ChartFormAsker& GetChartFormAsker() { return ChartAsker(); }

void SetQueryAsker(QueryAsker asker) { Query() = std::move(asker); }

const QueryAsker& GetQueryAsker() { return Query(); }

void SetDesignQueryAsker(DesignQueryAsker asker) { DesignQuery() = std::move(asker); }

const DesignQueryAsker& GetDesignQueryAsker() { return DesignQuery(); }

// A null form is answered before any of its members is called.
int NewFormPlacementMode(const CTableForm* active)
{
    constexpr int kPlaceNone = -1;
    constexpr int kPlaceBelowOnly = 0;
    constexpr int kPlaceAboveOnly = 1;
    constexpr int kPlaceEither = 2;
    return !active                 ? kPlaceNone
           : active->IsPageFooter() ? kPlaceAboveOnly
           : active->IsPageHeader() ? kPlaceBelowOnly
                                    : kPlaceEither;
}
