// The two integer settings of an event item, kept in the form list's stored
// integers: the event value carries the print flag the running system reads
// after a save (0 no, 1 yes, 2 overlay printing), R1 the trigger switch.
#pragma once

#include "grid/FormList.h"

inline int& SyncPrintMode(CFormList& list) { return list.m_nEventValue; }
inline int& SuppressTriggers(CFormList& list) { return list.ReservedInt(1); }
