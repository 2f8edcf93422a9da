// Allocation failures on demand, for the tests of what a failure leaves
// behind: after n more allocations the next one fails, once.
#pragma once

// Negative: no failure.
void FailAllocationAfter(long n);
