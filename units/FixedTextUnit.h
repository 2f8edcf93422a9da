// The unit kinds whose text only their own keys change: nothing is pasted
// into them or cut out of them, and they do not page.
#pragma once

#include "units/Unit.h"

template <class Base>
class CFixedTextUnit : public Base {
public:
    using Base::Base;

    int CanPaste() override { return 0; }
    int CanCut() override { return 0; }
    int Paste(CDC*, COleDataObject*, int, const char*) override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }
};
