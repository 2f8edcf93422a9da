// The Paradox library, loaded by the first Paradox table linked, read or written.
#pragma once

extern "C" { // the header declares no C linkage of its own
#include <paradox.h>
}

struct Pxlib {
    decltype(&::PX_SdnToGregorian) PX_SdnToGregorian = nullptr;
    decltype(&::PX_GregorianToSdn) PX_GregorianToSdn = nullptr;
    decltype(&::PX_boot) PX_boot = nullptr;
    decltype(&::PX_close) PX_close = nullptr;
    decltype(&::PX_delete) PX_delete = nullptr;
    decltype(&::PX_get_fields) PX_get_fields = nullptr;
    decltype(&::PX_get_num_fields) PX_get_num_fields = nullptr;
    decltype(&::PX_get_record2) PX_get_record2 = nullptr;
    decltype(&::PX_new2) PX_new2 = nullptr;
    decltype(&::PX_open_file) PX_open_file = nullptr;
    decltype(&::PX_put_data_byte) PX_put_data_byte = nullptr;
    decltype(&::PX_put_data_double) PX_put_data_double = nullptr;
    decltype(&::PX_put_data_long) PX_put_data_long = nullptr;
    decltype(&::PX_put_data_short) PX_put_data_short = nullptr;
    decltype(&::PX_retrieve_record) PX_retrieve_record = nullptr;
    decltype(&::PX_set_blob_file) PX_set_blob_file = nullptr;
};

// Throws OdbcError 3170 when the library cannot be loaded.
const Pxlib& Px();
