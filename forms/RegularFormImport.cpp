// Importing the records of another table or query into the form's table in
// one transaction: every record goes through its own trigger object, and a
// failure rolls back every record imported before it.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProgressHolder.h"
#include "db/ProjectDatabase.h"
#include "project/Trigger.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "forms/RelationKeys.h"
#include "platform/core/Exception.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "units/FieldType.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UINT kIdsUnknownException = 154;
constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsNothingToImport = 608;

// Begin, commit and rollback must all reach the same workspace, so each of them asks here.
CDaoWorkspace* WorkspaceOf(CDaoDatabase& db) { return db.m_pWorkspace ? db.m_pWorkspace : CDaoWorkspace::GetDefault(); }

// Between two markers of the text; FALSE when either is missing.
BOOL Between(const CString& text, const char* open, const char* close, CString& inner)
{
    const int start = text.Find(open);
    if (start < 0)
        return FALSE;
    // The closing marker is looked for only after the opening one, so an earlier one does not
    // count.
    const int from = start + int(strlen(open));
    const int end = text.Find(close, from);
    if (end < 0)
        return FALSE;
    inner = text.Mid(from, end - from);
    return TRUE;
}

} // namespace

// Without a complete SQL pair nothing changes. The names are added to those already held, first
// the ones in the text and then the caller's.
void CRegularForm::SetImportSql(const CString& source, const CStringArray* names)
{
    if (source.IsEmpty())
        return;
    CString sql;
    if (!Between(source, "<SQL>", "</SQL>", sql))
        return;
    rd->m_strImportSql = sql;
    CString list;
    if (Between(source, "<MT>", "</MT>", list)) {
        // The bound includes the length itself so that the last name, which no comma follows, is
        // taken: "a,b" gives a, then b from position 2, and stops at 4. An empty list thus adds
        // one empty name.
        for (int at = 0; at <= list.GetLength();) {
            int comma = list.Find(',', at);
            if (comma < 0)
                comma = list.GetLength();
            rd->m_aImportNames.Add(list.Mid(at, comma - at));
            at = comma + 1;
        }
    }
    if (names)
        rd->m_aImportNames.Append(*names);
}

// A source with SQL markers is taken as it is. Otherwise it names a table or query whose fields
// are matched with the form's, by relation key or by name. Matches on the form's key columns go to
// keyNames and partnerNames; the others make up the SELECT and the three parallel import lists.
void CRegularForm::SetImportSource(const std::vector<ImportSourceField>& fields, const CString& source,
                                   CStringArray& keyNames, CStringArray& partnerNames)
{
    if (source.IsEmpty())
        return;
    if (source.Find("<SQL>") >= 0) {
        SetImportSql(source, nullptr);
        return;
    }
    CZarnDoc* doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    const CString table = GetTriggerTableName();
    const CStringArray* keys = doc ? doc->GetRelationKeyFields(source, table) : nullptr;
    // (source key, form key) pairs from the fourth entry on.
    auto partnerOf = [&](const CString& sourceKey) {
        for (int k = 3; keys && k + 1 < keys->GetSize(); k += 2)
            if ((*keys)[k] == sourceKey)
                return (*keys)[k + 1];
        return CString();
    };
    auto isFormKey = [&](const CString& formKey, const CString& sourceName) {
        for (int k = 3; keys && k + 1 < keys->GetSize(); k += 2)
            if ((*keys)[k + 1] == formKey && (*keys)[k] == sourceName)
                return true;
        return false;
    };
    CString names;
    for (const ImportSourceField& f : fields) {
        int present = 0;
        for (int j = 0; j < GetFieldCount(); ++j) {
            if (!IsFieldPresent(j))
                continue;
            // Counts only fields that are present, matching or not, since ImportRecords uses the
            // number as a field index in the destination. With A present, B absent and C present,
            // C gets 1.
            const int index = present++;
            const CString part = FieldNameOf((*rd->m_pFieldNames)[j]);
            const bool byKey = isFormKey(part, f.name);
            // A match by name also needs the same DAO type, and the same size unless the source
            // gives 0 or the form a negative one.
            const bool byName = part == f.name && FieldKindToDaoType(rd->m_aFieldKinds[size_t(j)]) == f.daoType
                && (f.size == 0 || rd->m_aFieldSizes[size_t(j)] < 0 || rd->m_aFieldSizes[size_t(j)] == f.size);
            if (!byKey && !byName)
                continue;
            const int column = rd->m_aFieldColumns[size_t(j)];
            // Key columns are kept out of the SELECT; one matched by name alone, with no partner
            // in the relation, is left out altogether.
            if (std::find(rd->m_aKeyColumns.begin(), rd->m_aKeyColumns.end(), column) != rd->m_aKeyColumns.end()) {
                const CString partner = partnerOf(f.name);
                if (!partner.IsEmpty()) {
                    keyNames.Add(f.name);
                    partnerNames.Add(partner);
                }
            } else {
                rd->m_aImportFields.Add(f.name);
                rd->m_aImportColumns.push_back(column);
                rd->m_aImportTargets.push_back(index);
                // The last bracket stays open until the statement is built: "[A" grows to "[A],[B"
                // and ends as SELECT [A],[B] FROM [source].
                names += (names.IsEmpty() ? "[" : "],[") + f.name;
            }
            // The first form field that fits takes the source field, which is therefore selected
            // at most once.
            break;
        }
    }
    if (!names.IsEmpty())
        rd->m_strImportSql = "SELECT " + names + "]" + " FROM [" + source + "]";
}

// Offers the fields a file import could fill, but only when the current column holds the kind of
// content being imported. names, daoTypes and fields run in parallel; textFields holds just the
// indexes of text and memo fields. After an error the lists may be partly filled, so go by the
// result.
int CRegularForm::GetFileImportFields(CStringArray& names, CWordArray& daoTypes, CUIntArray& textFields,
                                      CUIntArray& fields, CString& currentField, int contentKind)
{
    if (!rd->m_pRecordset || !CanAddRecord())
        return 0;
    int wanted = 0;
    switch (contentKind) {
    case 16: wanted = kFieldPicture; break;
    case 32: wanted = kFieldMetafile; break;
    case 48: wanted = kFieldOle; break;
    case 64: wanted = kFieldDocument; break;
    default: return 0;
    }
    if (GetColumnFieldKind(rd->m_nCurCol) != wanted)
        return 0;
    try {
        for (int i = 0; i < rd->m_pRecordset->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rd->m_pRecordset->GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
            const bool text = info.m_nType == dbText || info.m_nType == dbMemo;
            if (!text && info.m_nType != dbInteger && info.m_nType != dbLong)
                continue;
            names.Add(info.m_strName);
            daoTypes.Add(WORD(info.m_nType));
            fields.Add(UINT(i));
            if (text)
                textFields.Add(UINT(i));
        }
        currentField = GetCurrentFieldName();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return 0;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        return 0;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException);
        return 0;
    }
    return 1;
}

// Pairs the fields first, then copies record by record inside the transaction, and settles the
// transaction in a second try block. Returns 1 only after a commit; an empty or unopened source
// gives 0 before any transaction begins.
int CRegularForm::ImportRecords(CDaoRecordset* destination, const CString& sourceSql)
{
    CWaitCursor wait;
    if (!destination || !rd->m_pProjectDb)
        return 0;
    std::unique_ptr<CDaoRecordset> source(
        rd->m_pProjectDb->OpenRecordset(dbOpenDynaset, sourceSql.GetString(), dbReadOnly, nullptr, nullptr));
    // A source that cannot be opened imported nothing: its reason is in the batch.
    if (!source)
        return 0;
    if (source->IsBOF() && source->IsEOF()) {
        CMsgBatch::AddStringId(kIdsNothingToImport);
        return 0;
    }
    CDaoDatabase& db = rd->m_pProjectDb->GetDaoDatabase();
    const CString table = GetTriggerTableName();
    CZarnDoc* doc = TriggerDocument();
    // Without transactions a failure halfway could not be undone, so nothing is started.
    if (!db.CanTransact())
        return 0;
    std::vector<int> requiredDates;
    std::vector<std::pair<int, int>> pairs; // source field, destination field
    int result = 1;
    CProgressHolder progress;
    // Declared outside the try block, like check and begun, because the closing steps need all
    // three after an exception.
    CTrigger::AlarmHold alarms;
    std::unique_ptr<CTriggerCheck> check;
    bool begun = false;
    try {
        for (int i = 0; i < destination->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            destination->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            if (info.m_nType == dbDate && info.m_bRequired)
                requiredDates.push_back(i);
        }
        // The SELECT built by SetImportSource lists its fields in the order of the targets, so
        // position alone pairs them.
        for (size_t i = 0; i < rd->m_aImportTargets.size() && int(i) < source->GetFieldCount(); ++i)
            pairs.emplace_back(int(i), rd->m_aImportTargets[i]);
        // Without prepared targets, fields pair by name. The destination's underlying field name
        // is compared, as a query may show it under another one, and autonumber fields are left
        // for the engine to fill.
        for (int s = 0; rd->m_aImportTargets.empty() && s < source->GetFieldCount(); ++s) {
            CDaoFieldInfo from;
            source->GetFieldInfo(s, from, AFX_DAO_PRIMARY_INFO);
            for (int d = 0; d < destination->GetFieldCount(); ++d) {
                CDaoFieldInfo to;
                destination->GetFieldInfo(d, to, AFX_DAO_SECONDARY_INFO);
                const CString base = to.m_strSourceField.IsEmpty() ? to.m_strName : to.m_strSourceField;
                const bool autoNumber = to.m_nType == dbLong && (to.m_lAttributes & dbAutoIncrField);
                if (base == from.m_strName && !autoNumber)
                    pairs.emplace_back(s, d);
            }
        }
        WorkspaceOf(db)->BeginTrans();
        begun = true;
        source->MoveFirst();
        // A dynaset counts only the records visited so far, so going to the end is what makes the
        // total right for the progress display.
        source->MoveLast();
        const LONG total = source->GetRecordCount();
        source->MoveFirst();
        if (total > 1)
            progress.Start(CString::FromUtf8("导入中..."), CString(), int(total), AfxGetMainWnd());
        int step = 0;
        while (!source->IsEOF()) {
            // The previous record's check is destroyed before the next one is made.
            check.reset();
            if (doc) {
                check = std::make_unique<CTriggerCheck>(1);
                if (!check->PrepareChecked(table, doc, destination, kTriggerAdd, this, FALSE, nullptr,
                                           &rd->m_aImportNames)) {
                    check.reset();
                    break;
                }
            }
            destination->AddNew();
            for (const auto& [s, d] : pairs)
                destination->SetFieldValue(d, source->GetFieldValue(s));
            SetUserNameField(destination);
            // Link fields belong to the form's own record set; another destination is filled from
            // the source alone.
            if (destination == rd->m_pRecordset && !FillLinkFields()) {
                result = 0;
                break;
            }
            // A detail record never goes in without its master's keys: the
            // key fields the form shows take them as a new record's cells do.
            if (destination == rd->m_pRecordset && HasMasterRecord() && rd->m_masterKeyValues && !rd->m_aKeyColumns.empty()) {
                std::vector<COleVariant> keys;
                // Too few key values raise an error, which undoes the whole import, rather than
                // leave a record with part of its keys.
                if (!rd->m_masterKeyValues(keys) || keys.size() < rd->m_aKeyColumns.size())
                    ThrowDaoError(daoerr::NoCurrentRecord);
                for (size_t k = 0; k < rd->m_aKeyColumns.size(); ++k) {
                    const size_t column = size_t(rd->m_aKeyColumns[k]);
                    const int field = column < rd->m_aColumnField.size() ? GetFieldToRecordset(rd->m_aColumnField[column]) : -1;
                    if (field >= 0)
                        destination->SetFieldValue(field, keys[k]);
                }
            }
            // Comes after the copying, so a date from the source is kept and only a required one
            // still empty gets the current time.
            for (int field : requiredDates) {
                const COleVariant value = destination->GetFieldValue(field);
                if (value.vt == VT_NULL || value.vt == VT_EMPTY)
                    destination->SetFieldValue(field, COleVariant(COleDateTime::GetCurrentTime()));
            }
            UpdateAddingPassiveRecords(*destination, check.get());
            // After an AddNew and Update, DAO stays on the record that was current before. The
            // trigger below must find the new record, hence the move to it.
            destination->SetBookmark(destination->GetLastModifiedBookmark());
            if (check && !check->Execute(TRUE)) {
                result = 0;
                break;
            }
            progress.SetPos(++step);
            source->MoveNext();
        }
    } catch (CDaoException* e) {
        // The handlers go from the special classes to CException, their base, which would
        // otherwise catch them all. Exceptions caught by pointer must be deleted.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = 0;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException);
        result = 0;
    }
    // These calls can throw as well, so they have a try block of their own.
    try {
        // A failure between AddNew and the update leaves a record in the edit buffer; it is
        // dropped before the rollback.
        if (!result && destination->GetEditMode() != dbEditNone)
            destination->CancelUpdate();
        if (check && !check->IsDone())
            check->Reset(TRUE, TRUE);
        check.reset();
        if (begun) {
            if (result) {
                // The held alarms are committed only once the records are, so a failed commit
                // leaves them uncommitted.
                WorkspaceOf(db)->CommitTrans();
                alarms.Commit();
            } else
                WorkspaceOf(db)->Rollback();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        try {
            // Tries to undo what a failed ending left open. A second failure is swallowed, as the
            // first is already in the batch.
            WorkspaceOf(db)->Rollback();
        } catch (CException* again) {
            again->Delete();
        }
        result = 0;
    }
    return result;
}
