// A binding's field definition before and after an edit, as its undo record
// (0x19B0 without a form image) keeps them; the blocks are freed with it.
#pragma once

#include "platform/core/Types.h"

#include <cstdlib>

struct DefinitionEdit {
    BYTE* before = nullptr;
    UINT beforeLength = 0;
    BYTE* after = nullptr;
    UINT afterLength = 0;
    DefinitionEdit() = default;
    DefinitionEdit(const DefinitionEdit&) = delete;
    DefinitionEdit& operator=(const DefinitionEdit&) = delete;
    ~DefinitionEdit()
    {
        std::free(before);
        std::free(after);
    }
};
