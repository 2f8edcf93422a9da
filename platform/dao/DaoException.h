// The error of a database call: its DAO error code, a Chinese description and
// the error collection (the first entry is the one reported; an ODBC failure
// adds the driver's own text after it).
#pragma once

#include "platform/core/Exception.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

using SCODE = LONG;
constexpr int NO_AFX_DAO_ERROR = 0;

class CDaoException : public CException {
    DECLARE_DYNAMIC(CDaoException)
public:
    CDaoException();
    ~CDaoException() override;

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    short GetErrorCount() const { return short(m_errors.size()); }
    // Fills m_pErrorInfo with entry `index` of the collection.
    void GetErrorInfo(int index);
    // Entry `index` of the collection, leaving m_pErrorInfo as it is.
    const CDaoErrorInfo& ErrorAt(int index) const { return m_errors.at(size_t(index)); }

    // Adds one entry; the first added becomes m_pErrorInfo.
    void AddError(const CDaoErrorInfo& info);

    // The description of a DAO error code (GBK), or a general text for an
    // unknown code.
    static CString DescriptionOf(LONG code);

    SCODE m_scode = 0;
    int m_nAfxDaoError = NO_AFX_DAO_ERROR;
    CDaoErrorInfo* m_pErrorInfo = nullptr;

private:
    std::vector<CDaoErrorInfo> m_errors;
    CDaoErrorInfo m_current;
};

// Throws a CDaoException with one error: the code's description, or
// `description` when given (GBK); `detail` entries follow it in the collection.
[[noreturn]] void ThrowDaoError(LONG code, const CString& description = CString(),
                                const std::vector<CString>& detail = {});
