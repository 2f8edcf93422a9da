/*
 * Registers CObjectInRect for dynamic creation, with CObject as its base class.
 */
#include "units/ObjectInRect.h"

IMPLEMENT_DYNCREATE(CObjectInRect, CObject)
