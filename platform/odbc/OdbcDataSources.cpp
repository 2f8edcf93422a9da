/*
 * Lists the data sources registered with the ODBC driver manager and looks up the driver
 * description of one by name. Both functions use the same walk, which hands each entry to a
 * callback until the callback returns false or the list ends.
 */
#include "platform/odbc/OdbcDataSources.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLibrary.h"

namespace {

// One walk of the driver manager's list, user sources first.
template <class F>
void WalkDataSources(F visit)
{
    SQLHENV env = OdbcConnection::Environment();
    const SQLUSMALLINT starts[] = {SQL_FETCH_FIRST_USER, SQL_FETCH_FIRST_SYSTEM};
    for (SQLUSMALLINT start : starts) {
        // The first call of each round names the list to start on; later ones ask for the next
        // entry.
        SQLUSMALLINT direction = start;
        for (;;) {
            SQLCHAR name[33] = {0};
            SQLCHAR desc[500] = {0};
            SQLSMALLINT nameLen = 0, descLen = 0;
            SQLRETURN rc = Odbc().SQLDataSources(env, direction, name, sizeof name, &nameLen, desc, sizeof desc, &descLen);
            // The end of a list and an error look the same here: the walk goes on with the next
            // list.
            if (!SQL_SUCCEEDED(rc))
                break;
            direction = SQL_FETCH_NEXT;
            OdbcDataSource ds;
            ds.name = CString::FromUtf8(reinterpret_cast<char*>(name));
            ds.description = CString::FromUtf8(reinterpret_cast<char*>(desc));
            ds.system = start == SQL_FETCH_FIRST_SYSTEM;
            if (!visit(ds))
                return;
        }
    }
}

} // namespace

std::vector<OdbcDataSource> ListOdbcDataSources()
{
    std::vector<OdbcDataSource> out;
    WalkDataSources([&out](const OdbcDataSource& ds) {
        out.push_back(ds);
        return true;
    });
    return out;
}

CString OdbcDriverDescription(const CString& dsn)
{
    CString found;
    WalkDataSources([&](const OdbcDataSource& ds) {
        if (ds.name.CompareNoCase(dsn) != 0)
            return true;
        found = ds.description;
        // Stops at the first match, so a user source wins over a system source of the same name.
        return false;
    });
    return found;
}
