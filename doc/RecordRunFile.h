// The files beside a project that hold a run of records without a header,
// each a 32-bit length L followed by L bytes of archive: saved queries,
// record-list layouts and trend definitions. A length that is negative or
// runs past the end ends the walk there. Rewriting goes through a temporary
// file, so a failed write leaves the old file whole.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <functional>
#include <vector>

class CFileException;

struct RecordSpan {
    size_t start = 0; // offset of the length in front of the body
    size_t length = 0; // body bytes
    const BYTE* body = nullptr;
};

constexpr size_t kRecordLengthBytes = 4;

// Reads the whole file; FALSE when it cannot be opened or read (`error` says why).
BOOL ReadRecordRunFile(const CString& path, std::vector<BYTE>& bytes, CFileException* error);
// Calls `visit` with each whole record in file order until it returns FALSE.
void WalkRecordRun(const std::vector<BYTE>& bytes, const std::function<BOOL(const RecordSpan&)>& visit);
// Writes the bytes over the file; failures go to the message batch.
BOOL ReplaceRecordRunFile(const CString& path, const std::vector<BYTE>& bytes);
// Adds a record at the end of `bytes` and writes them over the file.
BOOL AppendRecordToRun(const CString& path, std::vector<BYTE>& bytes, const BYTE* body, int length);
// Takes the record out of `bytes` (the file is not touched).
void EraseRecordFromRun(std::vector<BYTE>& bytes, const RecordSpan& span);
// Takes the record out of `bytes` and writes the rest over the file.
BOOL RemoveRecordFromRun(const CString& path, std::vector<BYTE>& bytes, const RecordSpan& span);
void ReportRecordFileError(const CFileException& error);
// Reads the whole file; a failure (also no memory) goes to the message batch when `report` asks.
BOOL ReadRecordRunFileOrReport(const CString& path, std::vector<BYTE>& bytes, BOOL report);
