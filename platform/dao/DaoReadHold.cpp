#include "platform/dao/DaoReadHold.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetConnection.h"

CDaoReadHold::CDaoReadHold(CDaoDatabase* database)
{
    jet::JetConnection* connection = database && database->IsOpen() ? database->Connection() : nullptr;
    if (!connection || connection->TransactionDepth() > 0)
        return;
    // Deferred: no lock until the first read, and none for writing.
    try {
        connection->BeginTrans(true);
        m_held = connection;
    } catch (CDaoException* e) {
        e->Delete(); // the reads go on, each with its own lock
    }
}

CDaoReadHold::~CDaoReadHold()
{
    if (!m_held || m_held->TransactionDepth() != 1)
        return;
    try {
        m_held->CommitTrans();
        return;
    } catch (CDaoException* e) {
        e->Delete();
    }
    // The read must not stay open: nothing was written under the hold.
    try {
        m_held->Rollback();
    } catch (CDaoException* e) {
        e->Delete();
    }
}
