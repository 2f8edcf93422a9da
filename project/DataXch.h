// CDataXch: copies the records of a source table into a target table field
// by field, each value converted to the target field's type by the user's
// conversion rule, and counts what met the condition and what was added.
// The data transfer and add-to-table dialogs and the data migration use it.
// The source is only read.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <functional>
#include <vector>

class CDaoRecordset;
class CODBCPreConnect;
class CProgressCtrl;
class CZarnDoc;

// What a caller of CopyRecords may ask beyond a plain copy.
struct CXchAddOptions {
    CZarnDoc* pDoc = nullptr;                // whose triggers apply; not owned
    CString strTable;                        // the target table, for the triggers
    int bUseCount = 0;                       // non-zero: copy nCount records
    int nCount = 0;                          // from the source's current record
    CStringArray* pSourceFields = nullptr;   // read source values by these names; not owned
    int bTriggers = 0;                       // run the second-kind triggers per record
};

class CDataXch : public CObject {
    DECLARE_DYNCREATE(CDataXch)
public:
    // The projects open in the program: a transfer into a table of one's own
    // database goes through that database and runs the table's triggers, as
    // adding to a table does.
    void SetOpenProjects(std::vector<CZarnDoc*> projects) { m_projects = std::move(projects); }

    // Asks whether to skip a record the database refused (Yes) or stop (No).
    using RefusalPrompt = std::function<BOOL(const CString& question, const CString& details)>;
    static RefusalPrompt SetRefusalPrompt(RefusalPrompt prompt);

    // Opens both sides and copies. 0 when refused (same table of the same
    // database) or ended by an exception; the reason is in `message`.
    int TransferTable(const CString& targetDb, const CString& sourceDb, const CString& targetPassword,
                      const CString& sourcePassword, const CString& targetTable, const CString& sourceTable,
                      const CString& targetConnect, const CString& sourceConnect, const CStringArray& targetFields,
                      const CStringArray& sourceFields, const CString& condition, const CStringArray& rules,
                      int* added, CString& message, int* matched, CODBCPreConnect* sourceOdbc,
                      CODBCPreConnect* targetOdbc, CProgressCtrl* progress);

    // Copies from the source's current record on; field i of the target takes
    // field i of the source (or the i-th name of pSourceFields) converted by
    // rule i. Non-zero on success; 0 when a trigger failed, the person stopped
    // at a refused record, or an exception ended it (`message` says why).
    static int CopyRecords(CDaoRecordset* source, CDaoRecordset* target, const CStringArray* rules, int* added,
                           CString* message, int* matched, CProgressCtrl* progress, const CXchAddOptions* options);

    // Results of ConvertFieldValue.
    enum : int {
        kConvertRefused = -1, // the value does not fit the target: left as it was, `note` says why
        kConvertNone = 0,     // empty, null or a pairing not handled: left as it was
        kConvertDone = 1,
    };
    // Converts `value` in place to the DAO type `daoType` of a target field of
    // `size`, using the rule where the conversion needs one. `note` is
    // overwritten with the reason when a rule is missing or the value does
    // not fit; it is left alone otherwise.
    static int ConvertFieldValue(COleVariant* value, short daoType, LONG size, const CString* rule, CString* note);

    // The SQL text "SELECT [a],[b]FROM [table]" that both sides are opened on.
    static CString BuildSelectText(const CStringArray& fields, const CString& table);
    // The select text with the person's condition: a condition beginning with
    // WHERE (any case, after blanks) follows one blank, any other " WHERE ".
    static CString AppendCondition(const CString& sql, const CString& condition);

private:
    // The open project whose own database is the file `path` names; null for none.
    CZarnDoc* ProjectOpenOn(const CString& path) const;

    std::vector<CZarnDoc*> m_projects;
};

// Text cut to at most `size` bytes without splitting a double-byte character.
CString CutTextOnCharacter(const CString& text, int size);
