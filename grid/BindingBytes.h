// Flat copies of a binding's parts and of the form list's document block, as
// the undo records of binding edits keep them; empty for none.
#pragma once

#include "grid/FormList.h"
#include "units/UnitField.h"

#include <cstdlib>
#include <vector>

using BindingBytes = std::vector<BYTE>;

inline BindingBytes TakeBindingBlock(BYTE* block, UINT length)
{
    BindingBytes out;
    if (block)
        out.assign(block, block + length);
    std::free(block);
    return out;
}

// The length is read only once the block is made: an argument list would
// be free to read it first.
inline BindingBytes FieldBlockBytes(CUnitField* field, BYTE* (CUnitField::*save)(UINT*))
{
    if (!field)
        return BindingBytes();
    UINT length = 0;
    BYTE* block = (field->*save)(&length);
    return TakeBindingBlock(block, length);
}

inline BindingBytes DefinitionBytes(CUnitField* field)
{
    return FieldBlockBytes(field, &CUnitField::SaveDefinitionToBuffer);
}

inline BindingBytes InputListBytes(CUnitField* field)
{
    return FieldBlockBytes(field, &CUnitField::SaveInputListToBuffer);
}

inline BindingBytes DocumentInfoBytes(CFormList* list)
{
    if (!list)
        return BindingBytes();
    int length = 0;
    BYTE* block = list->SaveDocumentBlockToBuffer(list->GetItemKindWord(), &length);
    return TakeBindingBlock(block, UINT(length));
}

// The form list's document block before and after a property-grid commit,
// kept by its 0x19B0 step between the unit's position and the form's image.
struct FormTextsEdit {
    BindingBytes before;
    BindingBytes after;
};
