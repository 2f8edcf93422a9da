/*
 * Builds the select text of a record hint and passes hint requests to the one installed popup. The
 * popup function and the form it last served live in function-local statics, shared by the whole
 * program. Showing a hint notes the asking form; a form going away must be forgotten here, or the
 * noted pointer would outlive it.
 */
#include "forms/RecordHintRequest.h"

#include "forms/SqlLiterals.h"
#include "grid/FormPopups.h"

#include <utility>

namespace {

RecordHintPopup& InstalledHintPopup()
{
    static RecordHintPopup popup;
    return popup;
}

CRegularForm*& HintOwner()
{
    static CRegularForm* owner = nullptr;
    return owner;
}

} // namespace

RecordHintPopup SetRecordHintPopup(RecordHintPopup popup) { return std::exchange(InstalledHintPopup(), std::move(popup)); }

int ShowRecordHintPopup(const RecordHintRequest& request)
{
    if (!InstalledHintPopup())
        return 0;
    // Noted before the popup runs, so the owner is set even when the popup then shows nothing.
    HintOwner() = request.form;
    return InstalledHintPopup()(request);
}

BOOL HasRecordHintPopup() { return InstalledHintPopup() != nullptr; }

BOOL IsRecordHintStatement(const CString& source)
{
    CString text = source;
    text.TrimLeft();
    return text.Left(6).CompareNoCase("SELECT") == 0;
}

CRegularForm* RecordHintOwnerForm() { return HintOwner(); }

void ForgetRecordHintForm(const CRegularForm* form)
{
    if (HintOwner() != form)
        return;
    HintOwner() = nullptr;
    // The popup serves no form any more.
    if (IRecordHintPopup* popup = FormPopups::VisibleRecordHint())
        popup->HidePopup();
}

CString BuildRecordHintSql(const RecordHintDefinition& hint, const CStringArray& conditions)
{
    if (!hint.statement.IsEmpty())
        return hint.statement;
    CString sql = "SELECT ";
    if (hint.fields.GetSize() == 0) {
        sql += "*";
    } else {
        for (int i = 0; i < hint.fields.GetSize(); ++i)
            sql += (i ? "," : "") + BracketName(hint.fields[i]);
    }
    sql += " FROM " + BracketName(hint.table);
    bool first = true;
    for (int i = 0; i < conditions.GetSize(); ++i) {
        if (conditions[i].IsEmpty())
            continue;
        // Empty conditions were passed over: "", "a=1" and "b=2" give WHERE (a=1) AND (b=2). The
        // parentheses keep an OR inside one condition from reaching into the next.
        sql += (first ? " WHERE (" : " AND (") + conditions[i] + ")";
        first = false;
    }
    if (!hint.orderField.IsEmpty())
        sql += " ORDER BY " + BracketName(hint.orderField) + " ASC";
    return sql;
}
