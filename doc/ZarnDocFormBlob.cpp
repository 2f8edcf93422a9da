/*
 * Gives fixed answers to the document's form storage calls: no blob, no field definitions, nothing
 * read or written. Loading ignores its arguments, resets the current item and returns 1.
 */
#include "doc/ZarnDoc.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

void* CZarnDoc::BuildFormBlob(DWORD* size)
{
    *size = 0;
    return nullptr;
}

int CZarnDoc::LoadFormFromBlob(const void*, DWORD, int, int)
{
    ResetCurrentItem();
    return 1;
}

void CZarnDoc::WriteFieldDefPart(CFile&) {}

void CZarnDoc::SerializeFormList(CArchive&, int, int) {}

int CZarnDoc::GetTableFieldDefs(const CString&, CStringArray*, CStringArray*, CWordArray*, CDWordArray*, CDWordArray*,
                                CWordArray*, CStringArray*, CStringArray*, CWordArray*, CPtrArray*, CWordArray*,
                                CWordArray*, CWordArray*)
{
    // The output arrays are left untouched, keeping whatever the caller had in them.
    return 0;
}

BOOL CZarnDoc::TableHasFields(const CString&, const CStringArray&, const CWordArray&, const CDWordArray&)
{
    return FALSE;
}
