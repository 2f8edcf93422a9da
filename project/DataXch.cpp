#include "project/DataXch.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ExternalFiles.h"
#include "db/ODBCPreConnect.h"
#include "db/OdbcScratchDatabase.h"
#include "db/ProjectDatabase.h"
#include "db/ZarnRecordset.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoReadHold.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/ui/ProgressCtrl.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(CDataXch, CObject)

namespace {

constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_RECORD_REFUSED = 570;
constexpr char kSameTable[] = "不能在同一个数据库中的同一个数据表中进行数据传递。\r\n";
constexpr char kTriggerPrepareFailed[] = "触发准备失败。";
constexpr char kTriggerFailed[] = "触发错误。";
constexpr char kXchCrLf[] = "\r\n";
constexpr LONG kRelatedRecordRequired = 3201;
constexpr LONG kOdbcCallFailed = 3146;
// The progress bar's range is 16 bits; longer copies are scaled into it.
constexpr int kProgressTop = 32767;
constexpr int kXchTargetOptions = dbAppendOnly | dbSeeChanges;
constexpr int kXchSourceOptions = dbReadOnly | dbSeeChanges;
// The dBase kinds a .dbf source is retried with while no reader takes it.
constexpr const char* kDbfKinds[] = {"FoxPro 3.0", "dBase III", "dBase IV", "dBase 5.0"};

CDataXch::RefusalPrompt g_refusalPrompt;

BOOL AskSkipRecord(const CString& question, const CString& details)
{
    if (g_refusalPrompt)
        return g_refusalPrompt(question, details);
    return AfxMessageBox(question + kXchCrLf + details, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

LONG XchDaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString XchDaoText(const CDaoException* e) { return GetDaoExceptionText(e, FALSE, TRUE); }

// The message of an exception that ended a copy or a transfer.
CString XchEndingText(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        return XchDaoText(dao) + kXchCrLf;
    if (dynamic_cast<CMemoryException*>(e))
        return LoadStringById(IDS_OUT_OF_MEMORY);
    return LoadStringById(IDS_UNKNOWN_EXCEPTION) + kXchCrLf;
}

CString XchExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    CString extension = dot > slash ? path.Mid(dot + 1) : CString();
    extension.MakeLower();
    return extension;
}

// A scratch database over an ODBC source with `table` linked into it under its own name.
void OpenLinkedScratch(CProjectDatabase& database, const CString& connect, const CString& table)
{
    if (!OpenOdbcScratchDatabase(database, connect, FALSE, FALSE))
        AfxThrowMemoryException();
    CDaoTableDef link(&database.GetDaoDatabase());
    link.Create(table, 0, table, connect);
    link.Append();
    link.Close();
}

// A .dbf folder opened as the first dBase kind some reader takes.
void OpenIsamSource(CProjectDatabase& database, const CString& path, const CString& extension)
{
    CString connect, select;
    MakeIsamConnectString(path, extension, connect, select);
    size_t kind = 0;
    for (;;) {
        try {
            database.GetDaoDatabase().Open("", FALSE, FALSE, connect);
            return;
        } catch (CDaoException* e) {
            if (XchDaoCode(e) != daoerr::IsamNotFound || extension != "dbf" || kind + 1 >= std::size(kDbfKinds))
                throw;
            e->Delete();
            connect.Replace(kDbfKinds[kind], kDbfKinds[kind + 1]);
            ++kind;
        }
    }
}

// The target of a transfer opened for it: the file, or a scratch database
// over an ODBC source with `table` linked into it.
void OpenTargetDatabase(CProjectDatabase& database, const CString& path, const CString& password,
                        const CString& connect, const CString& table)
{
    if (!connect.IsEmpty())
        OpenLinkedScratch(database, connect, table);
    else
        database.GetDaoDatabase().Open(path, FALSE, FALSE, ";pwd=" + password);
}

void OpenSourceDatabase(CProjectDatabase& database, const CString& path, const CString& password,
                        const CString& connect, const CString& table)
{
    if (!connect.IsEmpty()) {
        OpenLinkedScratch(database, connect, table);
        return;
    }
    const CString extension = XchExtensionOf(path);
    // A path without an extension is a database file like an .mdb.
    if (extension == "mdb" || extension.IsEmpty())
        database.GetDaoDatabase().Open(path, FALSE, FALSE, ";pwd=" + password);
    else
        OpenIsamSource(database, path, extension);
}

// The records a copy reads, counted by the database: the copy then walks its
// set once, front to back, as the rows come (walking to the end to count
// would leave every row to be looked up again by its key).
int CountSourceRecords(CDaoDatabase& database, const CString& table, const CString& condition)
{
    CZarnRecordset counter(&database);
    counter.Open(dbOpenSnapshot, CDataXch::AppendCondition("SELECT Count(*) FROM [" + table + "]", condition),
                 dbReadOnly);
    COleVariant count;
    if (!counter.IsEOF())
        counter.GetFieldValue(0, count);
    counter.Close();
    return int(VariantToInt64(count));
}

// The state one CopyRecords call keeps.
struct CopyRun {
    CDaoRecordset* source;
    CDaoRecordset* target;
    const CStringArray* rules;
    const CXchAddOptions* options;
    std::vector<short> types;
    std::vector<LONG> sizes;
    std::vector<COleVariant> values;
    std::vector<CString> fieldRules; // by target field, read once
    std::vector<char> copied;        // by target field, of the record being added
    CUIntArray skipped;
    CString note;
    std::unique_ptr<CTriggerCheck> trigger;
    // What the triggers of the records added had to tell (their alarms),
    // once each, shown when the copy ends.
    CStringArray told;
    bool straight = true; // the next record tries AddCopyOf

    bool WithTriggers() const { return options && options->bTriggers; }

    // The record's trigger succeeded: its texts are kept, the batch is
    // clear for the next record's.
    void KeepTold()
    {
        const CStringArray& texts = CMsgBatch::GetTexts();
        for (int i = 0; i < texts.GetSize(); ++i)
            if (!Holds(told, texts[i]))
                told.Add(texts[i]);
        CMsgBatch::Clear();
    }

    static bool Holds(const CStringArray& list, const CString& text)
    {
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i] == text)
                return true;
        return false;
    }

    bool IsSkipped(LONG code) const
    {
        for (int i = 0; i < skipped.GetSize(); ++i)
            if (skipped[i] == UINT(code))
                return true;
        return false;
    }

    void ReadTargetFields()
    {
        const int n = target->GetFieldCount();
        types.resize(size_t(n));
        sizes.resize(size_t(n));
        values.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            CDaoFieldInfo info;
            target->GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
            types[size_t(i)] = info.m_nType;
            sizes[size_t(i)] = info.m_lSize;
        }
        fieldRules.assign(size_t(n), CString());
        for (int i = 0; rules && i < n && i < rules->GetSize(); ++i)
            fieldRules[size_t(i)] = rules->GetAt(i);
    }

    int CountMatched()
    {
        if (options && options->bUseCount)
            return options->nCount;
        if (source->IsEOF() && source->IsBOF())
            return 0;
        source->MoveLast();
        source->MoveFirst();
        return source->GetRecordCount();
    }

    void ReadSourceValue(int i, COleVariant& value)
    {
        if (options && options->pSourceFields)
            source->GetFieldValue(options->pSourceFields->GetAt(i).GetString(), value);
        else
            source->GetFieldValue(i, value);
    }

    // Fills and stores one record; a value that does not fit is refused as
    // the database refuses it, so the person is asked with the note.
    void AddRecord()
    {
        // Every field across as it is: straight from the source's record. A
        // record the triggers may add to again keeps the edit (the retry).
        if (straight && !WithTriggers() && (!options || !options->pSourceFields) &&
            target->AddCopyOf(*source, int(values.size())))
            return;
        target->AddNew();
        // A field read by its position goes across as it is where that is what
        // its conversion would give.
        int taken = 0;
        if (!options || !options->pSourceFields)
            taken = target->CopyFieldValues(*source, int(values.size()), copied);
        else
            copied.assign(values.size(), 0);
        // Records come alike: the next tries the straight way where this one
        // would have gone it.
        straight = taken == int(values.size());
        if (taken < int(values.size()))
            ConvertOthers();
        target->Update();
    }

    // The fields that did not go across as they are, each through its conversion.
    void ConvertOthers()
    {
        for (int i = 0; i < int(values.size()); ++i) {
            if (copied[size_t(i)])
                continue;
            COleVariant& value = values[size_t(i)];
            ReadSourceValue(i, value);
            const int result =
                CDataXch::ConvertFieldValue(&value, types[size_t(i)], sizes[size_t(i)], &fieldRules[size_t(i)], &note);
            if (result == CDataXch::kConvertRefused) {
                target->CancelUpdate();
                ThrowDaoError(daoerr::TypeMismatch);
            }
            target->SetFieldValue(i, value);
        }
    }

    // The record's triggers made ready; false, with what they had to say, when they cannot run.
    [[gnu::noinline]] bool BeginTriggers(CString& text)
    {
        trigger = std::make_unique<CTriggerCheck>(0);
        if (trigger->PrepareChecked(options->strTable, options->pDoc, target, kTriggerAdd, nullptr, FALSE, nullptr,
                                    nullptr))
            return true;
        trigger.reset();
        CString joined;
        text = CMsgBatch::JoinTexts(joined) ? joined : CString::FromUtf8(kTriggerPrepareFailed) + kXchCrLf;
        return false;
    }

    // The triggers of the record just added; false, with what they had to say, when they failed.
    [[gnu::noinline]] bool RunTriggers(CString& text)
    {
        // The triggers read the record just added; an append-only
        // target stands on no record until it is made current.
        target->SetBookmark(target->GetLastModifiedBookmark());
        if (!trigger->Execute(TRUE)) {
            CString joined;
            text = CMsgBatch::JoinTexts(joined) ? joined : CString::FromUtf8(kTriggerFailed) + kXchCrLf;
            CMsgBatch::Clear();
            trigger.reset();
            return false;
        }
        trigger.reset();
        KeepTold();
        return true;
    }

    // A record the database refused: stored on a second try, skipped (as the
    // person said for its error, now or before; the exception deleted), or
    // the copy stops (the exception kept, to be raised again).
    enum class Refusal { Stored, Skipped, Stop };
    [[gnu::noinline]] Refusal TakeRefusal(CDaoException* e)
    {
        const LONG code = XchDaoCode(e);
        if (RetryWithPassiveRecords(code)) {
            e->Delete();
            return Refusal::Stored;
        }
        if (target->GetEditMode() != dbEditNone)
            target->CancelUpdate();
        trigger.reset();
        if (IsSkipped(code)) {
            e->Delete();
            return Refusal::Skipped;
        }
        CString details = XchDaoText(e);
        if (!note.IsEmpty())
            details += kXchCrLf + note;
        if (!AskSkipRecord(LoadStringById(IDS_RECORD_REFUSED), details))
            return Refusal::Stop;
        skipped.Add(UINT(code));
        e->Delete();
        return Refusal::Skipped;
    }

    // A record the database refused after the passive records were added:
    // TRUE when it is stored on the second try.
    BOOL RetryWithPassiveRecords(LONG code)
    {
        if (!trigger || (code != kRelatedRecordRequired && code != kOdbcCallFailed))
            return FALSE;
        if (!trigger->AutoAddPassiveRecords()) {
            trigger->Reset(TRUE, TRUE);
            return FALSE;
        }
        try {
            target->Update();
        } catch (CDaoException* e) {
            e->Delete();
            return FALSE;
        }
        trigger->Reset(FALSE, TRUE);
        return TRUE;
    }
};

// A transfer runs in one transaction that commits whatever was added, also
// when the copy stops: a commit per record would cost a disk flush each. It
// begins before any record set is open, as a failed begin rolls back the
// databases that began.
class CopyTransaction {
public:
    explicit CopyTransaction(CDaoDatabase& db)
    {
        m_pWorkspace = db.m_pWorkspace ? db.m_pWorkspace : CDaoWorkspace::GetDefault();
        try {
            m_pWorkspace->BeginTrans();
            m_bBegun = true;
        } catch (CException* e) {
            e->Delete(); // without it every record commits alone
        }
    }
    // FALSE with the reason when the commit failed.
    BOOL Commit(CString& message)
    {
        if (!m_bBegun)
            return TRUE;
        m_bBegun = false;
        try {
            m_pWorkspace->CommitTrans();
            return TRUE;
        } catch (CException* e) {
            message = XchEndingText(e);
            e->Delete();
            try {
                m_pWorkspace->Rollback();
            } catch (CException* again) {
                again->Delete();
            }
            return FALSE;
        }
    }
    ~CopyTransaction()
    {
        CString ignored;
        Commit(ignored);
    }
    CopyTransaction(const CopyTransaction&) = delete;
    CopyTransaction& operator=(const CopyTransaction&) = delete;

private:
    CDaoWorkspace* m_pWorkspace = nullptr;
    bool m_bBegun = false;
};

} // namespace

CDataXch::RefusalPrompt CDataXch::SetRefusalPrompt(RefusalPrompt prompt)
{
    RefusalPrompt previous = std::move(g_refusalPrompt);
    g_refusalPrompt = std::move(prompt);
    return previous;
}

CString CDataXch::BuildSelectText(const CStringArray& fields, const CString& table)
{
    CString sql = "SELECT ";
    for (int i = 0; i < fields.GetSize(); ++i) {
        if (i)
            sql += ",";
        sql += "[" + fields[i] + "]";
    }
    return sql + "FROM [" + table + "]";
}

CString CDataXch::AppendCondition(const CString& sql, const CString& condition)
{
    if (condition.IsEmpty())
        return sql;
    CString head = condition;
    head.MakeUpper();
    head.TrimLeft(' ');
    return sql + (head.Left(5) == "WHERE" ? " " : " WHERE ") + condition;
}

CZarnDoc* CDataXch::ProjectOpenOn(const CString& path) const
{
    for (CZarnDoc* doc : m_projects) {
        IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
        if (database && !database->IsClosed() && database->GetDaoDatabase().IsOpenOn(path))
            return doc;
    }
    return nullptr;
}

int CDataXch::TransferTable(const CString& targetDb, const CString& sourceDb, const CString& targetPassword,
                            const CString& sourcePassword, const CString& targetTable, const CString& sourceTable,
                            const CString& targetConnect, const CString& sourceConnect,
                            const CStringArray& targetFields, const CStringArray& sourceFields,
                            const CString& condition, const CStringArray& rules, int* added, CString& message,
                            int* matched, CODBCPreConnect* sourceOdbc, CODBCPreConnect* targetOdbc,
                            CProgressCtrl* progress)
{
    if (targetDb == sourceDb && targetTable == sourceTable) {
        message = CString::FromUtf8(kSameTable);
        return 0;
    }
    // A project's own database takes the records through its open connection,
    // on which its triggers write; any other target is opened here.
    CZarnDoc* project = targetOdbc || !targetConnect.IsEmpty() ? nullptr : ProjectOpenOn(targetDb);
    std::unique_ptr<CProjectDatabase> target;
    std::unique_ptr<CProjectDatabase> source;
    std::unique_ptr<CopyTransaction> transaction;
    std::unique_ptr<CZarnRecordset> targetRs, sourceRs;
    int result = 0;
    try {
        CDaoDatabase* targetDao = project ? &project->GetDatabase()->GetDaoDatabase() : nullptr;
        if (!targetDao) {
            target = std::make_unique<CProjectDatabase>();
            OpenTargetDatabase(*target, targetDb, targetPassword,
                               targetOdbc ? targetOdbc->GetConnectString() : targetConnect, targetTable);
            targetDao = &target->GetDaoDatabase();
        }
        CDaoDatabase* sourceDao = targetDao;
        // The project's connection reads what its user may read: the source
        // is read as before, on a connection of its own.
        if (sourceOdbc || targetDb != sourceDb || project) {
            source = std::make_unique<CProjectDatabase>();
            OpenSourceDatabase(*source, sourceDb, sourcePassword,
                               sourceOdbc ? sourceOdbc->GetConnectString() : sourceConnect, sourceTable);
            sourceDao = &source->GetDaoDatabase();
        }
        transaction = std::make_unique<CopyTransaction>(*targetDao);
        targetRs = std::make_unique<CZarnRecordset>(targetDao);
        targetRs->Open(dbOpenDynaset, BuildSelectText(targetFields, targetTable), kXchTargetOptions);
        const CString sourceSql = AppendCondition(BuildSelectText(sourceFields, sourceTable), condition);
        // A source of its own is only read: one read for the whole copy.
        const CDaoReadHold sourceRead(source ? sourceDao : nullptr);
        CXchAddOptions counted;
        counted.bUseCount = TRUE;
        counted.nCount = CountSourceRecords(*sourceDao, sourceTable, condition);
        if (project) {
            counted.pDoc = project;
            counted.strTable = targetTable;
            counted.bTriggers = IsTriggerField(targetTable, project, kTriggerAdd);
        }
        sourceRs = std::make_unique<CZarnRecordset>(sourceDao);
        sourceRs->Open(dbOpenDynaset, sourceSql, kXchSourceOptions);
        result = CopyRecords(sourceRs.get(), targetRs.get(), &rules, added, &message, matched, progress, &counted);
    } catch (CException* e) {
        message = XchEndingText(e);
        e->Delete();
        result = 0;
    }
    for (auto* rs : {sourceRs.get(), targetRs.get()})
        if (rs && rs->IsOpen())
            rs->Close();
    if (transaction && !transaction->Commit(message)) {
        *added = 0;
        result = 0;
    }
    for (auto* db : {source.get(), target.get()})
        if (db) {
            db->Close();
            db->RemoveTemporaryCopy();
        }
    return result;
}

int CDataXch::CopyRecords(CDaoRecordset* source, CDaoRecordset* target, const CStringArray* rules, int* added,
                          CString* message, int* matched, CProgressCtrl* progress, const CXchAddOptions* options)
{
    CopyRun run{source, target, rules, options, {}, {}, {}, {}, {}, {}, {}, {}, {}, true};
    CString ignored;
    CString& text = message ? *message : ignored;
    int addedCount = 0, matchedCount = 0;
    int result = 1;
    CMsgBatch batch;
    try {
        run.ReadTargetFields();
        matchedCount = run.CountMatched();
        if (matched)
            *matched = matchedCount;
        const int last = std::max(0, matchedCount - 1);
        const int top = std::min(last, kProgressTop);
        if (progress)
            progress->SetRange(0, short(top));
        for (int i = 0; !source->IsEOF() && i < matchedCount; ++i, source->MoveNext()) {
            if (progress)
                progress->SetPos(last > top ? int(LONGLONG(i) * top / last) : i);
            // A note belongs to the record it was made for.
            run.note.Empty();
            if (run.WithTriggers() && !run.BeginTriggers(text)) {
                result = 0;
                break;
            }
            try {
                run.AddRecord();
            } catch (CDaoException* e) {
                const CopyRun::Refusal refusal = run.TakeRefusal(e);
                if (refusal == CopyRun::Refusal::Stop)
                    throw;
                if (refusal == CopyRun::Refusal::Skipped)
                    continue;
            }
            if (run.trigger && !run.RunTriggers(text)) {
                result = 0;
                break;
            }
            // Counted once it is in the database: a failed trigger rolls the record back.
            ++addedCount;
        }
    } catch (CException* e) {
        run.trigger.reset();
        text = XchEndingText(e);
        e->Delete();
        result = 0;
    }
    for (int i = 0; i < run.told.GetSize(); ++i)
        CMsgBatch::AddText(run.told[i], TRUE);
    if (added)
        *added = addedCount;
    return result;
}
