// The aggregate kinds in the order of the commands 求和, 均值, 累积, 最大值,
// 最小值, 个数, which is also the order of the block-calculation dialog's list.
#pragma once

#include "calc/CellCalc.h"

constexpr int kAggregateCommandKinds[] = {CALC_SUM, CALC_AVERAGE, CALC_PRODUCT, CALC_MAXIMUM, CALC_MINIMUM, CALC_COUNT};
