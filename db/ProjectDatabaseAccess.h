// The project's open database as the document reaches it. The database layer
// (CProjectDatabase) implements it; the document owns the one it is given.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CDaoDatabase;
class CDaoRecordset;

class IProjectDatabase {
public:
    virtual ~IProjectDatabase() = default;
    virtual CDaoDatabase& GetDaoDatabase() = 0;
    virtual BOOL IsClosed() = 0;
    // Closes the database; it may be opened again.
    virtual void Close() {}
    // The project file the database was opened for; empty when unknown.
    virtual CString GetProjectPath() const { return CString(); }
    // A new open record set the caller deletes, or null with the reason in
    // the message batch. Sort and filter may be null.
    virtual CDaoRecordset* OpenRecordset(int type, const char* source, int options, const char* sort,
                                         const char* filter) = 0;
};
