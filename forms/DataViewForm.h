// The form that shows a browse request's records: in its least form it opens
// the request's record set in the project database and keeps it; the form
// view holds it as its current browse form. It draws nothing yet.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>

class CDaoRecordset;
class CViewRequest;
class IProjectDatabase;

class CDataViewForm {
public:
    CDataViewForm();
    ~CDataViewForm();
    CDataViewForm(const CDataViewForm&) = delete;
    CDataViewForm& operator=(const CDataViewForm&) = delete;

    // Opens the request's record set; FALSE with the reason in the message
    // batch. Read-only requests open read-only.
    BOOL Open(const CViewRequest& request, IProjectDatabase* database);
    // The statement a request reads: its own SQL text, else its source with
    // the condition.
    static CString StatementOf(const CViewRequest& request);
    CDaoRecordset* GetRecordset() const { return m_pRecordset.get(); }
    BOOL IsUpdatable() const;

private:
    std::unique_ptr<CDaoRecordset> m_pRecordset;
};
