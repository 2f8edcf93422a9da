// A record's values as one number: what a form or list keeps of the record
// it showed, to tell at a commit whether another program changed it since.
#pragma once

#include "platform/core/OleVariant.h"

#include <cstddef>
#include <vector>

class CDaoRecordset;

// Never 0: equal values (as COleVariant's == sees them) give equal numbers,
// and a changed value another one but by the rarest chance.
size_t RecordFingerprint(const std::vector<COleVariant>& values);

// The fingerprint of every field of the set's current record.
size_t CurrentRecordFingerprint(CDaoRecordset& recordset);

// What the person is told when a commit finds the record changed since it
// was shown; nothing was written and the record shows as stored.
constexpr char kRecordChangedElsewhere[] =
    "其他用户或记录集已经更改了本记录，您的更改没有保存。\n现在显示的是更改后的记录。";
