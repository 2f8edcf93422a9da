/*
 * Turns a typed code into a query over a dictionary table and hands the matching codes and texts
 * to a popup list. LookUp takes the database from the form's document, stores the dictionary
 * through SetDictionary and then runs Lookup, which builds the SQL, reads the records and shows or
 * hides the list. One list and one lookup object serve the process through plain globals:
 * InstallSimpleInput creates and registers them, RemoveSimpleInput unregisters and destroys them.
 */
#include "app/SimpleInputLookup.h"

#include "app/SimpleInputList.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/JetLiteral.h"

#include <memory>

namespace {

constexpr int kReadOnlyOption = 4;

} // namespace

void CSimpleInputLookup::SetDictionary(CTableForm* form, CProjectDatabase* database, const CString& table,
                                       const CString& codeField, const CString& textField)
{
    m_pDatabase = database;
    m_strTable = table;
    m_strCodeField = codeField;
    m_strTextField = textField;
    m_pOwnerForm = form;
    // Equal field names clear both, and Lookup takes an empty code field as "no dictionary".
    if (m_strCodeField == m_strTextField) {
        m_strCodeField.Empty();
        m_strTextField.Empty();
    }
}

CString CSimpleInputLookup::BuildSql(const CString& table, const CString& codeField, const CString& textField,
                                     const CString& code)
{
    CString sql = "SELECT " + jet::BracketName(textField) + "," + jet::BracketName(codeField) + " FROM "
        + jet::BracketName(table);
    // An empty code adds no WHERE, so the whole table is listed; the code 12 gives a LIKE pattern
    // of 12*.
    if (!code.IsEmpty())
        sql += " WHERE " + jet::BracketName(codeField) + " LIKE " + jet::TextLiteral(code + "*");
    return sql + " ORDER BY " + jet::BracketName(codeField) + " DESC";
}

CString CSimpleInputLookup::Lookup(const CString& code, const POINT* pos, int lineHeight, BOOL* ok)
{
    *ok = TRUE;
    // Having no dictionary is not a read failure: *ok stays TRUE and the popup is left as it is.
    if (!m_pDatabase || m_strCodeField.IsEmpty())
        return CString();
    const CString sql = BuildSql(m_strTable, m_strCodeField, m_strTextField, code);
    std::unique_ptr<CDaoRecordset> records(
        m_pDatabase->OpenRecordset(dbOpenDynaset, sql.GetString(), kReadOnlyOption, nullptr, nullptr));
    if (!records) {
        *ok = FALSE;
        return CString();
    }
    try {
        CStringArray codes, texts;
        // Read from the last record up: the codes come in ascending order.
        if (!records->IsEOF()) {
            records->MoveLast();
            while (!records->IsBOF()) {
                // The column numbers follow BuildSql's SELECT, which puts the text first and the
                // code second.
                texts.Add(VariantToText(records->GetFieldValue(0)));
                codes.Add(VariantToText(records->GetFieldValue(1)));
                records->MovePrev();
            }
        }
        if (texts.GetSize() == 0) {
            m_list.Hide();
        } else {
            m_list.SetEntries(codes, texts);
            m_list.SetOwnerForm(m_pOwnerForm);
            m_list.Show(pos, lineHeight);
        }
    } catch (CException* e) {
        e->Delete();
        m_list.Hide();
        *ok = FALSE;
    }
    // Closing has its own try, so a failure here changes neither *ok nor the list already shown.
    try {
        records->Close();
    } catch (CException* e) {
        e->Delete();
    }
    return CString();
}

void CSimpleInputLookup::LookUp(CTableForm& form, const CString& table, const CString& codeField,
                                const CString& textField, const CString& code, POINT screen, int lineHeight)
{
    auto* doc = dynamic_cast<CZarnDoc*>(form.GetDocument());
    // Without a project document or an open database the pointer is null, and Lookup returns at
    // its first test.
    auto* database = doc && doc->IsDatabaseOpen() ? static_cast<CProjectDatabase*>(doc->GetDatabase()) : nullptr;
    SetDictionary(&form, database, table, codeField, textField);
    BOOL ok = TRUE;
    Lookup(code, &screen, lineHeight, &ok);
}

namespace {

// Plain pointers: a frame that is never destroyed leaves them to the end
// of the process, after the window system is gone.
CSimpleInputList* g_simpleInputList = nullptr;
CSimpleInputLookup* g_simpleInputLookup = nullptr;
CWnd* g_simpleInputFrame = nullptr;

} // namespace

BOOL InstallSimpleInput(CWnd* frame)
{
    // Passing the recorded frame satisfies RemoveSimpleInput's own check, so a second install
    // replaces the first; with nothing installed the call does nothing.
    RemoveSimpleInput(g_simpleInputFrame);
    auto list = std::make_unique<CSimpleInputList>();
    if (!list->Create(frame))
        return FALSE;
    g_simpleInputList = list.release();
    g_simpleInputLookup = new CSimpleInputLookup(*g_simpleInputList);
    g_simpleInputFrame = frame;
    FormPopups::RegisterSimpleInput(g_simpleInputList, g_simpleInputLookup);
    return TRUE;
}

void RemoveSimpleInput(CWnd* frame)
{
    // Only the frame that installed the popup can remove it.
    if (frame != g_simpleInputFrame || !g_simpleInputList)
        return;
    // Unregistering comes first so that FormPopups does not keep pointers to deleted objects; the
    // lookup goes before the list because it holds a reference to it.
    FormPopups::RegisterSimpleInput(nullptr, nullptr);
    delete g_simpleInputLookup;
    g_simpleInputLookup = nullptr;
    if (g_simpleInputList->GetSafeHwnd())
        g_simpleInputList->DestroyWindow();
    delete g_simpleInputList;
    g_simpleInputList = nullptr;
    g_simpleInputFrame = nullptr;
}

CSimpleInputList* ProgramSimpleInputList() { return g_simpleInputList; }
