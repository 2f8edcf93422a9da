#include "app/SimpleInputLookup.h"

#include "app/SimpleInputList.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "doc/ZarnDoc.h"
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
    if (!code.IsEmpty())
        sql += " WHERE " + jet::BracketName(codeField) + " LIKE " + jet::TextLiteral(code + "*");
    return sql + " ORDER BY " + jet::BracketName(codeField) + " DESC";
}

CString CSimpleInputLookup::Lookup(const CString& code, const POINT* pos, int lineHeight, BOOL* ok)
{
    *ok = TRUE;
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
    auto* database = doc && doc->IsDatabaseOpen() ? static_cast<CProjectDatabase*>(doc->GetDatabase()) : nullptr;
    SetDictionary(&form, database, table, codeField, textField);
    BOOL ok = TRUE;
    Lookup(code, &screen, lineHeight, &ok);
}

namespace {

std::unique_ptr<CSimpleInputList> g_simpleInputList;
std::unique_ptr<CSimpleInputLookup> g_simpleInputLookup;

} // namespace

BOOL InstallSimpleInput(CWnd* frame)
{
    RemoveSimpleInput();
    auto list = std::make_unique<CSimpleInputList>();
    if (!list->Create(frame))
        return FALSE;
    g_simpleInputList = std::move(list);
    g_simpleInputLookup = std::make_unique<CSimpleInputLookup>(*g_simpleInputList);
    FormPopups::RegisterSimpleInput(g_simpleInputList.get(), g_simpleInputLookup.get());
    return TRUE;
}

void RemoveSimpleInput()
{
    FormPopups::RegisterSimpleInput(nullptr, nullptr);
    g_simpleInputLookup.reset();
    if (g_simpleInputList && g_simpleInputList->GetSafeHwnd())
        g_simpleInputList->DestroyWindow();
    g_simpleInputList.reset();
}

CSimpleInputList* ProgramSimpleInputList() { return g_simpleInputList.get(); }
