// CSimpleInputLookup: reads the texts of a unit's dictionary whose codes
// begin with the typed code and hands them to the simple-input popup, or
// hides it when none match. A dictionary whose code and text fields are one
// field is never looked up.
#pragma once

#include "grid/FormPopups.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CProjectDatabase;
class CSimpleInputList;
class CTableForm;

class CSimpleInputLookup : public IDictionaryLookup {
public:
    explicit CSimpleInputLookup(CSimpleInputList& list) : m_list(list) {}

    void SetDictionary(CTableForm* form, CProjectDatabase* database, const CString& table, const CString& codeField,
                       const CString& textField);
    // Fills and shows, or hides, the popup; always empty. *ok is FALSE when
    // the records could not be read.
    CString Lookup(const CString& code, const POINT* pos, int lineHeight, BOOL* ok);
    // The form's project database from its document.
    void LookUp(CTableForm& form, const CString& table, const CString& codeField, const CString& textField,
                const CString& code, POINT screen, int lineHeight) override;

    // The SELECT of the texts and codes, latest code first; a code narrows it
    // to the codes that begin with it ("*" and "?" in it stay wildcards, a
    // double quote is doubled).
    static CString BuildSql(const CString& table, const CString& codeField, const CString& textField,
                            const CString& code);

private:
    CSimpleInputList& m_list;
    CProjectDatabase* m_pDatabase = nullptr;
    CString m_strTable;
    CString m_strCodeField;
    CString m_strTextField;
    CTableForm* m_pOwnerForm = nullptr;
};
