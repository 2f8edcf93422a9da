// The ids of the menu resources registered with RegisterMenuResource,
// ascending: what a walk over every menu of a program starts from.
#pragma once

#include "platform/core/Types.h"

#include <vector>

std::vector<UINT> MenuResourceIds();
