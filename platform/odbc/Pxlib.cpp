/*
 * Gives callers one shared table of pxlib functions, found in the library at run time. The PX_
 * calls go through the reference returned here, and a failed load reaches the caller as an
 * exception.
 */
#include "platform/odbc/Pxlib.h"

#include "platform/core/String.h"
#include "platform/core/SystemLibrary.h"
#include "platform/odbc/OdbcError.h"

#include <string>

const Pxlib& Px()
{
    static CSystemLibrary::Once<Pxlib> library(
        ORVANE_PXLIB_SONAME,
        [](Pxlib& px) {
            // Ties an exported symbol to the member that receives it. A function added to Pxlib
            // needs its entry here as well, or its pointer stays null.
            return CSystemLibrary::Entries{
                CSystemLibrary::EntryOf("PX_SdnToGregorian", px.PX_SdnToGregorian),
                CSystemLibrary::EntryOf("PX_GregorianToSdn", px.PX_GregorianToSdn),
                CSystemLibrary::EntryOf("PX_boot", px.PX_boot),
                CSystemLibrary::EntryOf("PX_close", px.PX_close),
                CSystemLibrary::EntryOf("PX_delete", px.PX_delete),
                CSystemLibrary::EntryOf("PX_get_fields", px.PX_get_fields),
                CSystemLibrary::EntryOf("PX_get_num_fields", px.PX_get_num_fields),
                CSystemLibrary::EntryOf("PX_get_record2", px.PX_get_record2),
                CSystemLibrary::EntryOf("PX_new2", px.PX_new2),
                CSystemLibrary::EntryOf("PX_open_file", px.PX_open_file),
                CSystemLibrary::EntryOf("PX_put_data_byte", px.PX_put_data_byte),
                CSystemLibrary::EntryOf("PX_put_data_double", px.PX_put_data_double),
                CSystemLibrary::EntryOf("PX_put_data_long", px.PX_put_data_long),
                CSystemLibrary::EntryOf("PX_put_data_short", px.PX_put_data_short),
                CSystemLibrary::EntryOf("PX_retrieve_record", px.PX_retrieve_record),
                CSystemLibrary::EntryOf("PX_set_blob_file", px.PX_set_blob_file)};
        },
        [](Pxlib& px) {
            // Starts the library before a caller can use the table; the call goes through px
            // because Px() has not returned yet.
            px.PX_boot();
            return std::string();
        });
    const Pxlib* px = library.Get();
    // Turned into a throw here, so callers need no null test.
    if (!px)
        throw OdbcError(OdbcCode::IsamNotFound, CString::FromUtf8(library.Failure()));
    return *px;
}
