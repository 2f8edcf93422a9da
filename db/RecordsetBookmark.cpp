/*
 * Restores a recordset's position and frees the exception object when that move fails.
 */
#include "db/RecordsetBookmark.h"

#include "platform/core/Exception.h"
#include "platform/dao/DaoRecordset.h"

void ReturnToBookmark(CDaoRecordset& rs, const COleVariant& bookmark)
{
    try {
        rs.SetBookmark(bookmark);
    } catch (CException* e) {
        e->Delete();
    }
}
