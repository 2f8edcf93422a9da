#include "grid/FormPopups.h"

namespace {
ISimpleInputPopup* g_simpleInput = nullptr;
IRecordHintPopup* g_recordHint = nullptr;
} // namespace

void FormPopups::Register(ISimpleInputPopup* simpleInput, IRecordHintPopup* recordHint)
{
    g_simpleInput = simpleInput;
    g_recordHint = recordHint;
}

ISimpleInputPopup* FormPopups::VisibleSimpleInput()
{
    return g_simpleInput && g_simpleInput->IsVisible() ? g_simpleInput : nullptr;
}

IRecordHintPopup* FormPopups::VisibleRecordHint()
{
    return g_recordHint && g_recordHint->IsVisible() ? g_recordHint : nullptr;
}
