// A project table's fields as creating and checking its database take them.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

struct FieldDefHeader;

// The fields of the archive after `header`, with the key field names and the
// (table, field, text) dictionary triple of each field appended; validation
// texts get their typed "\n" turned into line breaks. FALSE on damaged bytes.
BOOL DecodeProjectFields(const FieldDefHeader& header, const BYTE* archive, std::vector<CDaoFieldInfo>& fields,
                         CStringArray& keyNames, CStringArray& triples);
// Numeric fields of `table` that triggers write and that have no default get
// "0", so that a trigger never adds to a Null: the passive fields of the
// first-kind rows, and the fields of the table's groups (table, fields...,
// with their counts) that second-kind rows set.
void GiveTriggerTargetsDefaults(const CString& table, std::vector<CDaoFieldInfo>& fields, const CStringArray& firstKind,
                                const CStringArray& fieldGroups, const CUIntArray& groupCounts);
