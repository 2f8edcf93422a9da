// The project document: the design model of a project (its four categories of
// design items, the definition group and the item icons), the project's users
// and the file they are stored in, the design item shown as forms, and what
// printing needs of it: the conversion of points into print pixels. A
// document without a project (m_bNoProject) holds a stand-alone set of forms:
// a frame file (.frm) or a table file.
#pragma once

#include "db/ProjectLogin.h"
#include "project/ConditionFieldCache.h"
#include "project/DesignCategory.h"
#include "project/DesignDefinitions.h"
#include "project/DesignTreeMarks.h"
#include "project/DesignUndoStack.h"
#include "project/EnvironmentLists.h"
#include "project/PrintParams.h"
#include "project/ViewRequest.h"
#include "project/TaggedText.h"
#include "grid/FormDocument.h"
#include "grid/FormList.h"
#include "grid/PrintRepeatItem.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/Document.h"
#include "undo/UndoLog.h"

#include <memory>
#include <vector>

class CArchive;
class CParkedUndoLogs;
class CQueryHistory;
class CSerialPrintRun;
struct CZarnDocLookups;
struct NMHDR;
class CODBCPreConnect;
class CCmdUI;
class CDC;
class CFile;
class CFont;
class CPrintInfo;
class CStringList;
class CTableForm;
class CUserInfo;
class CView;
class IBrowseFormView;
class IBrowseShell;
class INewDocumentSource;
class CProjectTailRecord;
class IConditionGrid;
class IDesignTreeHost;
class IFormHostView;
class IProjectDatabase;
class IProjectWindowHost;
struct CDaoRelationInfo;

// TRUE when some pair (text 2k, text 2k+1) of the flat list equals (first, second).
BOOL HasTablePair(const CStringArray& pairs, const CString& first, const CString& second);
// Appends, per second-kind trigger that protects what it writes, the table of
// each SET clause and the fields it assigns as a group with their count.
void CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups, CUIntArray& counts);

class CZarnDoc : public CDocument, public CFormDocument, public IUndoLogAccess {
    DECLARE_DYNCREATE(CZarnDoc)

public:
    static constexpr int CATEGORY_NAME_COUNT = 6;

    CZarnDoc();
    ~CZarnDoc() override;
    CZarnDoc(const CZarnDoc&) = delete;
    CZarnDoc& operator=(const CZarnDoc&) = delete;

    // ---- life cycle (ZarnDocSave.cpp) ------------------------------------------
    // A new project "DDProject<n>", or with the application's new-table flag
    // a stand-alone "Table<n>", named in the document folder.
    BOOL OnNewDocument() override;
    // By the path's extension: "ddp" (exactly) a project; anything else a
    // frame or table file, a plain archive of the forms.
    BOOL OnOpenDocument(const char* lpszPathName) override;
    // A project, or a frame or table file. On success
    // the document is unmodified with an empty undo log, and the path and
    // the document folder follow the path.
    BOOL OnSaveDocument(const char* lpszPathName) override;
    // Asks (Yes/No/Cancel) before a modified document closes; FALSE keeps it
    // open: Cancel, and a save that did not happen.
    BOOL SaveModified() override;
    void DeleteContents() override;
    // The forms of a frame file, through SerializeFormList.
    void Serialize(CArchive& ar) override;
    // The document's own flag; embedded objects do not count.
    BOOL IsModified() override { return m_bModified; }
    BOOL IsFormModified() const override { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) override { m_bModified = bModified; }

    // Save: a document whose file is missing or read-only is saved as a new
    // file. 1 when saved, 0 when nothing was saved.
    int SaveDocumentCommand();
    // Asks for the file (CFileDialog) and saves; an unexpected extension is
    // reported through the message batch but the file is written.
    int SaveDocumentAs();
    // Saves under the path name when modified; 1 when it tried.
    int SaveIfModified();
    // Commits the current form; FALSE (and string 419 when `tell`) for an
    // empty design, which is not saved.
    BOOL PrepareProjectSave(BOOL tell);

    // Where new documents learn their kind and name (process-wide).
    static void SetNewDocumentSource(INewDocumentSource* source);
    static INewDocumentSource* GetNewDocumentSource();

    // The folder of the document last opened or saved (process-wide).
    static const CString& GetDocumentFolder();
    static void SetDocumentFolderFromPath(const CString& path);

    // ---- the design item shown (ZarnDocItems.cpp) ------------------------------
    // Stores the form list as the current item's blob; 1 when a blob was
    // stored. With removeEmpty an empty form list removes the item.
    int CommitCurrentForm(int removeEmpty);
    // Loads the named item into the form list; 0 for the item already shown
    // and for an unknown one.
    int OpenItemByName(const CString& name, DWORD kind);
    // Commits the item shown and makes `name` the current item (the design
    // tree then fills it); needs a form view as first view.
    void SwitchCurrentItem(const CString& name, DWORD kind, int keepLog);
    BOOL HasFormContent() const;
    BOOL IsFormEditable() const;
    // A new project nothing was put into yet: no item, no design, no
    // database, unchanged. A form inserted there begins a table file, the
    // designer's one way to a new one.
    BOOL IsBlankNewProject() const;
    // The blank new project becomes a new table file "Table<n>" in the
    // document folder; FALSE (nothing changed) for any other document.
    BOOL BecomeNewTableFile();
    BOOL IsChartStatItem() const;
    // A statistics item whose last form is its auto list.
    BOOL IsStatListItem() const;

    // ---- undo log (ZarnDocUndo.cpp) ---------------------------------------------
    // Copies a record behind the cursor (builders reach it through the view's
    // PushUndoData). 0 for a null record or when no buffer can be had; a
    // length of 0 or less stores nothing. A record too large for the log
    // empties it (string 237 while a form is active).
    int AppendUndoRecord(const void* record, int length);
    BOOL EnsureUndoBuffer() { return m_undoLog.EnsureBuffer(); }
    // Empties the undo log.
    void ResetUndoLog() override;
    BOOL ReplaceUndoRecord(const BYTE* record, const void* bytes, int length) override;
    // Empties the log; a document with an open project database, whose
    // modified marks mean the pending edits of a record row, is unmarked.
    void SettleRecordEdits() override;
    // The record in front of (behind) the cursor, the cursor moved over it;
    // null after a beep at the start (end). type receives the record's type.
    const BYTE* StepUndoBack(int* type) { return m_undoLog.StepBack(type); }
    const BYTE* StepUndoForward(int* type) { return m_undoLog.StepForward(type); }
    BOOL CanUndoLog() const { return m_undoLog.CanUndo(); }
    BOOL CanRedoLog() const { return m_undoLog.CanRedo(); }
    CUndoLog& GetUndoLog() { return m_undoLog; }
    // The modified mark after a change or redo, and after an undo; 1.
    int UpdateModifiedAfterChange() override;
    int UpdateModifiedAfterUndo() override;
    BYTE* GetCurrentUndoEntry() override { return m_undoLog.GetCurrentEntry(); }
    void SetCurrentUndoEntry(BYTE* header) override { m_undoLog.SetCurrentEntry(header); }
    // Parks the log of the item left (`leaving`) in a temporary file, or brings
    // the item's parked log back (`discard` drops it instead). Relations share
    // one parked log, queries one, and each trigger class one. 1.
    int ExchangeUndoLog(const CString& name, DWORD kind, BOOL leaving, BOOL discard);
    // Deletes every parked file.
    void DeleteUndoLogFiles();
    int GetParkedLogCount() const;
    const CString& GetParkedLogPath(int i) const;

    // ---- design-tree undo (ZarnDocDesignUndo.cpp) -------------------------------
    BOOL CanUndoDesign() const { return m_designUndo.CanUndo(); }
    BOOL CanRedoDesign() const { return m_designUndo.CanRedo(); }
    const CDesignUndoStack& GetDesignUndo() const { return m_designUndo; }
    CDesignUndoStack& GetDesignUndo() { return m_designUndo; }
    // Undoes or redoes the entry next to the stack's position; the design
    // tree's commands call them with the replay flag set.
    int UndoDesign();
    int RedoDesign();
    // The design tree the document reports to; its own record of the marks
    // until a tree window installs itself (null puts the record back).
    IDesignTreeHost* GetDesignTree() const { return m_pDesignTree; }
    void SetDesignTree(IDesignTreeHost* tree) { m_pDesignTree = tree ? tree : &m_designTreeMarks; }
    CDesignTreeMarks& GetDesignTreeMarks() { return m_designTreeMarks; }
    // The runtime's documents keep an open project database; the designer's do not.
    BOOL HasOpenProjectDatabase() const { return IsDatabaseOpen(); }
    // A change the undo log does not hold (field definitions, icons).
    BOOL HasPendingChange() const { return m_bPendingChange != 0; }
    void NotePendingChange() { m_bPendingChange = 1; }
    void ClearPendingChange() { m_bPendingChange = 0; }

    // The forms of the item or file shown; the design model keeps the last
    // committed copy of each item.
    CFormList& GetFormList() { return m_formList; }
    const CFormList& GetFormList() const { return m_formList; }

    CString GetLoginUserName() const override { return m_login.userName; }
    CString GetProjectFolder() const override;

    // ---- serial printing (ZarnDocScale.cpp) -------------------------------
    // A print run numbers its copies from 0; a preview numbers none. Units
    // whose cell is gone or no longer empty are dropped first.
    void BeginSerialPrint(const CPrintInfo* info);
    // 1 when a further copy is due (its numbers are written into the cells).
    int NextSerialCopy();
    // Empties the cells of the serial print units.
    void ClearSerialUnits();
    void BeginPrintRepeat(const CPrintInfo* info) override { BeginSerialPrint(info); }
    int NextPrintRepeat() override { return NextSerialCopy(); }
    void EndPrintRepeat() override { ClearSerialUnits(); }
    // The serial print unit of a form's cell, null when there is none.
    const PrintRepeatItem* FindSerialUnit(const CTableForm* form, int node) const;
    void SetSerialUnit(const PrintRepeatItem& unit);
    void RemoveSerialUnit(const CTableForm* form, int node);
    int GetSerialUnitCount() const;
    // Copies a serial print run makes.
    int GetSerialCount() const { return m_nSerialCount; }
    void SetSerialCount(int copies) { m_nSerialCount = copies; }

    // Writes the project to `path`. A save over the project's own file (or any
    // save that is not a Save As) keeps the users and passwords of the file it
    // replaces; a Save As to another path writes a project without logins and
    // says so when this one has them. The file is replaced in one step: a
    // failed save shows the file error and leaves the old file and the
    // modified state as they were.
    BOOL WriteProjectFile(const CString& path, BOOL saveAs = FALSE);
    // Opens the project at `path`: the trailer, the login, then the design
    // model. A supplied user and password (both non-empty) are tried first;
    // then `prompt` asks, up to three times. `queriesCurrent` receives the
    // trailer's database-agrees flag. TRUE also for the project already open.
    BOOL LoadProjectFile(const CString& path, int* queriesCurrent = nullptr, const CString& suppliedUser = CString(),
                         const CString& suppliedPassword = CString(), const LoginPrompt& prompt = LoginPrompt());

    DWORD GetItemKindFlags() const override { return m_nItemKind; }
    const CString& GetCurrentItemName() const { return m_strCurrentItem; }
    // The category of a kind code, or null for the other kinds.
    CDesignCategory* CategoryOfKind(DWORD kind);
    const CDesignCategory* CategoryOfKind(DWORD kind) const;
    // Index of the item in its category (exact name), -1 when absent.
    int FindItemIndex(const CString& name, DWORD kind) const;
    // Removes the item (recorded for the design tree's undo) and forgets it
    // when it is the current one; marks the document modified. TRUE also when
    // there is no such item.
    BOOL DeleteDesignItem(const CString& name, DWORD kind, WORD icon = 0xFFFF);
    // No item shown: the form list emptied, no active form, kind KIND_NONE.
    void ResetCurrentItem();
    // Takes the malloc block as the definition blob of `key`.
    BOOL SetDefinitionBlob(void* block, DWORD size, DWORD key);
    // The blob of `key`, or null with size 0.
    const void* FindDefinitionBlob(DWORD key, DWORD* size) const;
    BOOL IsDesignEmpty() const;
    // The database is an external source: its location begins with "ODBC".
    BOOL IsOdbcDatabase() const;
    BOOL HasNoDatabase() const { return m_strConnect.IsEmpty(); }

    void ClearDesignData();

    // ---- users and rights (ZarnDocUsers.cpp) ---------------------------------------
    // FALSE without an open project database; TRUE for a project without
    // users; else whether the system user is the one logged in.
    BOOL IsSystemUserLogin() const;
    // The current user's level word; 0 for a project without users.
    WORD GetUserRights() const;
    // 1 unless the current user's rights say 0: may query through the query
    // and find windows.
    int GetUserQueryRight() const;
    // The current user's right on an object (CUserInfo::RIGHT_*): the first
    // entry of the user's rights with that name, the same kind category and
    // key; 0 (read and write) without users, for an empty name or no entry.
    WORD GetObjectRight(const CString& name, DWORD kind, WORD key) const;
    void GetCurrentUser(CString& name, CString& password) const;
    void GetSystemUser(CString& name, CString& password) const;
    // Changes the user's password in the project file (for the system user
    // with a database, the database's first). On success the login state
    // takes the new password; a failure changes nothing and is in the batch.
    BOOL ChangeUserPassword(const CString& userName, const CString& newPassword, BOOL systemUser,
                            BOOL hasDatabase);
    // The user-list blob of the rights, a malloc block the caller frees; null
    // with size 0 when there are none or it could not be made (shown).
    BYTE* StoreUserListBlob(int& size) const;
    // Replaces the rights by those of the blob; FALSE for a null block and
    // for a damaged one (shown), which leaves no rights.
    BOOL LoadUserListBlob(const BYTE* block, int size);
    // 33016 更改口令: the current user changes the password.
    void OnChangePassword();
    void OnUpdateChangePassword(CCmdUI* cmdUI);
    // Sets or clears the modified flag with the title's trailing "*".
    void MarkModified(BOOL set);
    // The title becomes the project part (up to and including the first
    // "-->") followed by the item's name, and "*" while modified.
    // (useListTitle is ignored: there is no definition list view.)
    void UpdateItemTitle(const CString& itemName, int useListTitle = 0);
    const CString& GetProjectPath() const { return m_strProjectPath; }
    // The design tree of the project window lists the project again; 0.
    int SetProjectPath(const CString& path);

    // Form blobs: the form list's image, for tables (and views) followed by
    // the field-definition part. BuildFormBlob returns a malloc block (null
    // with size 0 when there are no forms or building failed).
    void* BuildFormBlob(DWORD* size);
    // Empties the current item and loads the block's forms; the block stays
    // the caller's. 1 also for a null or empty block, 0 on failure.
    int LoadFormFromBlob(const void* block, DWORD size, int dropDeadCalculations, int option);
    // Stores or loads the form list with its header, the item kind and the
    // first form made active; failures are shown here. Storing passes
    // titleRowFlag on, loading passes option as the list's title-row flag.
    // 1 on success, 0 when it failed or the list refused the data.
    int SerializeFormList(CArchive& ar, int titleRowFlag, int option);
    // The named table's field definitions into the given arrays (each may be
    // null but the first); 1 when the table has a field-definition part.
    int GetTableFieldDefs(const CString& tableName, CStringArray* names, CStringArray* keyNames,
                          CWordArray* keyTypes, CDWordArray* keySizes, CDWordArray* sizes, CWordArray* kinds,
                          CStringArray* texts, CStringArray* formats, CWordArray* placeholders,
                          CPtrArray* valueLists, CWordArray* listEditable, CWordArray* primaryKeys,
                          CWordArray* autoUsers);
    // TRUE when the table defines every given field with that DAO type and size.
    BOOL TableHasFields(const CString& tableName, const CStringArray& fieldNames, const CWordArray& daoTypes,
                        const CDWordArray& sizes);

    // No design item shown any more.
    void ClearCurrentForm();
    BOOL IsExclusive() const { return m_bExclusive; }
    // The parsed formula (CCaseFormula, owned) and the relation of each
    // first-kind trigger kept, and the relation of each second-kind one.
    const CPtrArray& GetFirstTriggerFormulas() const { return m_firstTriggerFormulas; }
    const CStringArray& GetFirstTriggerRelations() const { return m_firstTriggerRelations; }
    const CStringArray& GetSecondTriggerRelations() const { return m_secondTriggerRelations; }

    // ---- the external connection (ZarnDocConnection.cpp) -------------------------
    CString GetDatabaseConnect() const { return m_strConnect; }
    CString GetConnectSecondText() const { return m_strConnectExtra; }
    // Takes a new location of the project's data (recorded for undo) and
    // reads its schema again. A connect string of 300 bytes or more is
    // refused with string 618 and nothing changes.
    void SetDatabaseConnect(const CString& connect, const CString& second);
    // The schema of the project's external database.
    CODBCPreConnect& GetPreConnect();
    void OnUpdateEditIndexes(CCmdUI* cmdUI);

    // ---- the project database (ZarnDocItemEdit.cpp) ------------------------------
    // The document has a project database and it is open.
    BOOL IsDatabaseOpen() const;
    // Points the document at another database for a while; the previous one
    // comes back (the caller restores it). The document owns the one it holds.
    IProjectDatabase* SetDatabase(IProjectDatabase* database);
    IProjectDatabase* DetachDatabase();
    IProjectDatabase* GetDatabase() const { return m_pDatabase; }

    // ---- definition rows and tagged texts (ZarnDocDefinitions.cpp) -------------------
    // Stores the cells as the definition list of `key` (no blob for no rows).
    BOOL SetDefinitionRows(DWORD key, int columns, const CStringArray& cells);
    // The records of a value list that is one "<SQL>…</SQL>" entry: the first
    // two columns joined by a line feed. The form, else the condition grid,
    // puts its values into the statement first. A new list the caller
    // deletes; null when the list is no SQL list or cannot be run.
    CStringList* LoadSqlChoiceList(const CStringList* list, CTableForm* form, IConditionGrid* grid);
    static int FindConditionSeparator(const CString& text, int start) { return ::FindConditionSeparator(text, start); }
    // The field list of the named view as its field-definition part holds it.
    // `lists` receives per field a new CStringList (the caller deletes it) or
    // null; an SQL value list comes back as its records. FALSE when no view of
    // that name has a field list.
    BOOL GetViewFieldInfo(const CString& viewName, CStringArray& names, CUIntArray& types, CStringArray& formats,
                          CUIntArray& valuesA, CString& firstText, CString& secondText, CPtrArray* lists = nullptr,
                          CUIntArray* valuesD = nullptr, CWordArray* valuesB = nullptr,
                          CUIntArray* valuesC = nullptr);
    // Flat row lists of the predefined queries and of both kinds of trigger,
    // loaded when a project is opened with its database.
    const CStringArray& GetQueryRows() const { return m_queryRows; }
    const CStringArray& GetFirstTriggers() const { return m_firstTriggers; }
    const CStringArray& GetSecondTriggers() const { return m_secondTriggers; }
    // Takes the rows in place of those loaded; the caches built from them
    // are the caller's to rebuild.
    void SetQueryRows(const CStringArray& rows) { m_queryRows.Copy(rows); }
    void SetFirstTriggers(const CStringArray& rows) { m_firstTriggers.Copy(rows); }
    void SetSecondTriggers(const CStringArray& rows) { m_secondTriggers.Copy(rows); }

    // ---- relations (ZarnDocRelations.cpp) -------------------------------------------
    // Every text of the relation table, row by row; 0 when there is none.
    int ReadRelationRows(int* columns, CStringArray& cells) const;
    // (main table, foreign table) pairs and, when asked, main keys, one-to-many
    // flags and foreign keys; 0 when there is no relation table.
    int GetRelationDefs(CStringArray& pairs, CStringArray* mainKeys = nullptr, CWordArray* oneToMany = nullptr,
                        CStringArray* foreignKeys = nullptr) const;
    // (main table, foreign table, name) triples, main keys and flags.
    int GetRelationTriples(CStringArray& triples, CStringArray* mainKeys = nullptr,
                           CWordArray* oneToMany = nullptr) const;
    // Appends the main table of every relation whose foreign table is `table`.
    int ListRelationsOfTable(CStringArray& tables, const CString& table) const;
    // The name of the last relation between the two tables; empty for none.
    CString FindRelationName(const CString& mainTable, const CString& foreignTable) const;
    // Name, main table, foreign table, then per key its main and foreign
    // field, of the first relation between the two tables (an empty list for
    // none); owned by the document and the same object on every call.
    CStringArray* GetRelationKeyFields(const CString& mainTable, const CString& foreignTable);
    // The condition that joins the tables on the keys of their relations.
    CString BuildJoinWhere(const CStringArray& tables) const;
    // The (table, key field) pairs a field of `table` refers to: one-to-one
    // relations first, the latest first, then the one-to-many ones in order.
    void GetRecordTipRelations(const CString& table, const CString& field, CStringArray& tables,
                               CStringArray& fields) const;
    // The relation of that name, from the design while the project uses an
    // external database, else from the open database (a relation it lacks
    // throws the database's exception).
    void GetRelationInfoByName(const CString& name, CDaoRelationInfo& info, DWORD options);

    // ---- condition fields (ZarnDocConditionFields.cpp) ------------------------------
    // The custom condition fields of a statistics item, a predefined query
    // and a saved trend chart; each parsed once per project. TRUE when the
    // names hold an entry afterwards.
    BOOL GetStatConditionFields(const CString& name, CStringArray& names, CStringArray& captions, CUIntArray& types,
                                CStringArray& formats, CStringArray& lists);
    BOOL GetQueryConditionFields(const CString& name, CStringArray& names, CStringArray& captions,
                                 CUIntArray& types, CStringArray& formats, CStringArray& lists, CString& parameter);
    BOOL GetTrendConditionFields(const CString& name, CStringArray& names, CStringArray& captions,
                                 CUIntArray& types, CStringArray& formats, CStringArray& lists);
    void ClearTrendConditionCache();

    // ---- triggers (ZarnDocTriggers.cpp) -----------------------------------------------
    // Rebuilds the fields that triggers protect: per group a table, then its
    // fields; m_protectedCounts holds the number of fields of each group.
    void BuildProtectedTriggerFields();
    // Compiles the calculation blocks of every second-kind trigger.
    void CompileTriggerFormulas();
    // Compiles the "<Calc>…</Calc>" blocks of the text, last first, each
    // replaced by its formula's index; a faulty one stops with a message.
    void CompileCalcBlocks(CString& text, const CString& triggerName);
    // Some trigger of either kind has that active table and type.
    BOOL HasTriggerOn(const CString& table, const CString& type) const;
    BOOL HasTriggerFor(const CString& table, const CString& type) const;
    // Triggers of the type lead from the active to the passive table.
    BOOL IsFirstKindTriggerChain(const CString& active, const CString& passive, const CString& type) const;
    BOOL IsSecondKindTriggerChain(const CString& active, const CString& passive, const CString& type) const;
    const CStringArray& GetProtectedFields() const { return m_protectedFields; }
    const CUIntArray& GetProtectedCounts() const { return m_protectedCounts; }
    // The compiled formulas (CCaseFormula), owned.
    const CPtrArray& GetTriggerFormulas() const { return m_triggerFormulas; }
    // What an opened project starts without: the relation names and key
    // lists, the table fields, the condition fields and compiled formulas.
    void ResetDesignCaches();

    // ---- editing and looking up items (ZarnDocItemEdit.cpp) ------------------------
    // The table's name followed by its field names, owned by the document;
    // the field types are appended to `types`. Null for no such table.
    CStringArray* GetTableFields(const CString& table, CUIntArray* types = nullptr);
    // Renames an item (recorded for undo) with its new position and icon;
    // FALSE after string 414 when the new name is taken.
    BOOL ChangeDesignItemName(const CString& oldName, const CString& newName, const CString& position, DWORD kind,
                              WORD icon);
    // Drops the design-tree entries from `start` on.
    void DropDesignRedo(int start);
    int RecordConnectionChange(const CString& oldLocation, const CString& newLocation, const CString& oldAccess,
                               const CString& newAccess);
    int RecordDesignAddition(const CStringArray& itemTexts, DWORD kind, const void* blob, DWORD size);
    // Puts the item of the addition entry back; the design tree's answer.
    int RedoDesignAddition(int index);
    // The item's blob (the current item's brought up to date), or null.
    const void* GetItemBlob(const CString& name, DWORD kind, int* size);
    // Appends an item taking the malloc block; 0 for a kind of no category.
    int InsertDesignItem(const CString& name, DWORD kind, void* blob, DWORD size);
    CString GetItemPosition(const CString& name, DWORD kind);
    // The tip of an item of list 0 to 7, backslash-n made line feeds.
    CString GetItemTip(const CString& name, int list) const;
    // The current item's kind when it is a statistics item (a view), else -1.
    int GetStatItemType() const;
    int GetStatisticsItemType() const override { return GetStatItemType(); }
    // The source name of the first form of the generated frame.
    CString GetFixedFormSource() const;
    // The names and tips of saved trend charts, record lists and queries,
    // as the navigator read them from the project's store.
    const CStringArray& GetTrendNames() const { return m_trendNames; }
    const CStringArray& GetRecordListNames() const { return m_recordListNames; }
    const CStringArray& GetSavedQueryNames() const { return m_savedQueryNames; }
    const CWordArray& GetSavedQueryIcons() const { return m_savedQueryIcons; }
    void SetTrendNameList(const CStringArray& names, const CStringArray& tips);
    void SetRecordListNameList(const CStringArray& names, const CStringArray& tips);
    void SetSavedQueryList(const CStringArray& names, const CStringArray& tips, const CWordArray& icons);

    // ---- generated layouts and page numbers (ZarnDocLayouts.cpp) -------------------
    // The forms of a new comprehensive statistics item: with the header flag
    // two fixed tables, then a statistics list. Non-zero when the list was built.
    int BuildStatListLayout(IFormHostView* view, CDC* dc, const CString& name, DWORD kind, BOOL withHeader);
    // The forms of a new view of a main table and its detail table: the main
    // table's forms, a title row and a list of the detail table's fields.
    int BuildRelationViewLayout(IFormHostView* view, CDC* dc, const CString& name, const CString& mainTable,
                                const CString& detailTable, const CString& relation);
    // A new item's first form: a plain table at the form zoom, placed behind
    // the current form and made active. Non-zero when its lattice was built.
    int InsertFirstTableForm(IFormHostView* view, CDC* dc, int rows, int columns, int columnWidth, int rowHeight);
    // A statistics item with chart starts with a chart form: one column per
    // statistic item, six rows.
    int InsertFirstChartForm(IFormHostView* view, CDC* dc, int items, int columnWidth, int rowHeight);
    // The height of the page-number line in the device; 0 without a format.
    int GetPageNumberHeight(CDC* dc) override;
    // Draws the page-number line and takes it off the page's drawing rectangle.
    void DrawPageNumberText(CDC* dc, CPrintInfo* info) override;
    // Starts a page of a view's own print run: the drawing rectangle less the
    // margins, clipped, with the page-number line drawn. The saved state,
    // for RestoreDC when the page is done.
    static int StartMarginedPage(CView* view, CDC* dc, CPrintInfo* info, const CRect& margins);
    // The print zoom in percent; -1 after fitting to the page.
    int GetPrintZoomPercent() const { return m_nPrintZoomPercent; }
    void SetPrintZoomPercent(int percent) { m_nPrintZoomPercent = percent; }
    // The picture file behind the forms, printed as the page background when
    // the options ask for it; empty for none.
    const CString& GetWindowBackground() const { return m_strWindowBackground; }
    void SetWindowBackground(const CString& path) { m_strWindowBackground = path; }
    // The zoom of forms made for this document.
    float GetFormZoom() const { return m_fFormZoom; }

    // ---- accessors and small commands (ZarnDocCommands.cpp) --------------------------
    CString GetCurrentUserName() const { return m_login.userName; }
    BOOL IsProjectOpen() const override;
    // Browse work showing a form of the combined family.
    BOOL IsCombinedPage() const override;
    // Forms of a design are shown: a document without a project, or a current design item.
    BOOL HasDesignContent() const { return m_bNoProject || !m_strCurrentItem.IsEmpty(); }
    // Shows the project window's property page of the current item.
    int ShowItemPropertyPage();
    static void SetProjectWindow(IProjectWindowHost* window);
    static IProjectWindowHost* GetProjectWindow();
    // The main window shows the system title, "->" and the item text.
    void SetMainWindowTitle(const CString& itemText);
    // The print settings kept by kind and name: for record lists (64) and
    // trend charts (80) with a name, added on first use; forms print with the
    // common settings and keep none. Each call refreshes the page-number line.
    CPrintParams* FindOrAddPrintParams(int formKind, const CString& formName);
    CPrintParams* FindPrintParams(int formKind, const CString& formName) const;
    // The entry whose settings the caller applies; null when none is kept.
    CPrintParams* ApplyPrintParams(int formKind, const CString& formName);
    void OnSavePicture();
    // The folder a picture was last chosen from (process-wide).
    static const CString& GetLastPictureFolder() { return s_strLastPictureFolder; }
    static void SetLastPictureFolder(const CString& folder) { s_strLastPictureFolder = folder; }

    // The design model, as the project file stores it: the four categories
    // of design items (CategoryOfKind finds one by kind).
    CDesignCategory& GetTables() { return m_tables; }
    const CDesignCategory& GetTables() const { return m_tables; }
    CDesignCategory& GetViews() { return m_views; }
    const CDesignCategory& GetViews() const { return m_views; }
    CDesignCategory& GetStatistics() { return m_statistics; }
    const CDesignCategory& GetStatistics() const { return m_statistics; }
    CDesignCategory& GetEvents() { return m_events; }
    const CDesignCategory& GetEvents() const { return m_events; }
    const CDesignDefinitions& GetDefinitions() const { return m_definitions; }
    // The item icons; the icon dialog adds to them.
    CImageList& GetImageList() { return m_imageList; }
    const CImageList& GetImageList() const { return m_imageList; }
    // The CUserInfo objects of the project's users (their object rights).
    const CPtrArray& GetUsers() const { return m_users; }
    // Takes the user (the document deletes it).
    void AddUser(CUserInfo* user) { m_users.Add(user); }
    void RemoveAllUsers();
    // The design tree's texts of the project root and its five folders.
    const CString& GetCategoryName(int index) const { return m_categoryNames[index]; }
    // The design tree's changed items, kept while another document is shown:
    // per category its marked names and an empty string, then the marked
    // definition lists.
    const CStringArray& GetMarkedItemNames() const { return m_markedItemNames; }
    void KeepMarkedItemNames(const CStringArray& marks) { m_markedItemNames.Copy(marks); }
    // The design tree's item of the current design item or list (not owned).
    struct _TREEITEM* GetCurrentTreeItem() const { return m_hCurrentTreeItem; }
    void SetCurrentTreeItem(struct _TREEITEM* item) { m_hCurrentTreeItem = item; }
    // The tree item is going: the document no longer points at it.
    void ForgetTreeItem(const struct _TREEITEM* item)
    {
        if (m_hCurrentTreeItem == item)
            m_hCurrentTreeItem = nullptr;
    }
    // Where the project's data is and its access text, as a project file
    // states them: no undo entry, no schema read (SetDatabaseConnect does both).
    void SetDatabaseLocation(const CString& connect, const CString& second = CString())
    {
        m_strConnect = connect;
        m_strConnectExtra = second;
    }
    // The trailer's spare word, kept as read.
    WORD GetTailWord() const { return m_wTailWord; }
    void SetTailWord(WORD word) { m_wTailWord = word; }
    // The one logged in: empty for a project without logins.
    const ProjectLogin& GetLogin() const { return m_login; }
    // The user taken as logged in, and whether the project asks for a login;
    // the rest of the login stays.
    void SetLoginUser(const CString& userName, BOOL loginNeeded)
    {
        m_login.userName = userName;
        m_login.loginNeeded = loginNeeded;
    }
    // A form is edited outside a project.
    BOOL HasNoProject() const { return m_bNoProject; }
    // The document holds stand-alone forms from now on: a frame or table file.
    void BecomeStandAlone() { m_bNoProject = TRUE; }
    // 1 from the start of a Save As until the next Save.
    int IsInSaveAs() const { return m_bSaveAs; }

    // ---- the environment file (ZarnDocEnvFile.cpp) -----------------------------------
    // Stores the project's environment file (null), or reads it and returns
    // the last query it held (a new request the caller deletes) or null.
    // Silent: an environment that cannot be written or read is not there.
    CViewRequest* SerializeEnvFile(BOOL store);
    void SaveFormViewStates();
    int StoreFormViewState(POINT position, int height, int formIndex, int recordColumns, int columnGap, int rowGap,
                           double rowGapPoints);
    void SaveFormColumnLayouts();
    const FormViewState* FindFormViewState(const CViewRequest& request, int formIndex) const;
    const StatLayoutEntry* FindStatLayout(int statKind, const CString& itemName) const;
    const FormColumnLayout* FindFormColumnLayout(int sourceKind, const CString& sourceName, int formIndex) const;
    const OwnedList<FormViewState>& GetFormViewStates() const { return m_formViewStates; }
    // Keeps the condition values of a statistics item, replacing those kept.
    void KeepStatLayout(int statKind, const CString& itemName, std::vector<BYTE> layout);
    // Keeps a print settings entry as the environment file brings one.
    void AddPrintParams(std::unique_ptr<CPrintParams> params) { m_printParams.push_back(std::move(params)); }
    // The expanded navigator items ("depth;text") as read, kept while no
    // navigator shows the document (the navigator keeps its own).
    const CStringArray& GetNavigatorState() const { return m_navigatorState; }
    void KeepNavigatorState(const CStringArray& state) { m_navigatorState.Copy(state); }
    // What the form view shows now; empty when it shows nothing.
    const CViewRequest& GetCurrentRequest() const { return m_currentRequest; }
    void SetCurrentRequest(const CViewRequest& request) { m_currentRequest.CopyFrom(request); }
    void ClearCurrentRequest() { m_currentRequest.Clear(); }
    // The shown request is saved under another name.
    void SetCurrentQueryName(const CString& name) { m_currentRequest.m_strQueryName = name; }
    // The program around the document (the runtime's main frame), or null.
    static void SetBrowseShell(IBrowseShell* shell);
    static IBrowseShell* GetBrowseShell();

    // ---- the query history (ZarnDocQueryHistory.cpp) --------------------------------
    // Appends a copy after the cursor's entry (dropping those ahead of it);
    // the new current entry, or null.
    CViewRequest* AddQueryHistory(const CViewRequest& request);
    CViewRequest* GetCurrentViewRequest() const;
    int GetQueryHistoryCount() const;
    const CViewRequest* GetQueryHistoryEntry(int index) const;
    // The index of the cursor's entry, -1 without a cursor.
    int GetQueryHistoryCursor() const;
    // The main frame's record list opens the request, which becomes the
    // newest history entry; the query box's text is cleared.
    BOOL OpenNewRecordList(CViewRequest& request);
    BOOL CanGoToPreviousQuery();
    void OnPreviousQuery();
    void OnNextQuery();
    // The drop-down menu's entries of a history button (32979 or 32980): index and label.
    void ListQueryHistoryMenu(UINT button, CUIntArray& indexes, CStringArray& labels) const;
    // Pane 2 shows whether the current form's record set can be updated.
    void ShowCurrentFormUpdateState();
    // The form view showing this document in browse mode, or null.
    IBrowseFormView* GetBrowseFormView() const;

    // ---- saved queries (ZarnDocSavedQueries.cpp) --------------------------------------
    void AddTrendName(const CString& name, const CString& tip);
    void AddRecordListName(const CString& name, const CString& tip);
    void AddSavedQueryName(const CString& name, const CString& tip, WORD icon);
    void RemoveTrendName(const CString& name);
    void RemoveRecordListName(const CString& name);
    void RemoveSavedQueryName(const CString& name);
    CString GetSavedQueryTip(const CString& name) const;
    WORD GetSavedQueryIcon(const CString& name) const;
    // The name the form view's request is saved under.
    const CString& GetCurrentQueryName() const { return m_currentRequest.m_strQueryName; }

    // ---- opening projects and project sets (ZarnDocOpen.cpp) -------------------------
    // The runtime's opening of a project's database (the login, the database,
    // the environment); non-zero when the database is open. The project
    // already open opens nothing and answers non-zero.
    int OpenProject(const CString& setPath, const CString& projectPath, BOOL dontOpen = FALSE,
                    BOOL exclusive = FALSE, BOOL reopenOnModeChange = FALSE, int loginOption = 0,
                    BOOL restoreView = FALSE, const CString& userName = CString(),
                    const CString& password = CString());
    void OpenProjectByPath(const CString& path, const char* userName, const char* password);
    void OpenProjectSet(const CString& path);
    void OpenDroppedFile(const CString& path);
    // 1 when the database was closed already, 0 after closing it or without one.
    int CloseDatabase();
    BOOL FindDatabaseHelpFile(CString& path) const;
    const CString& GetSetPath() const { return m_strSetPath; }
    // The set's project paths in tab order, and the tab selected (-1 none).
    const CStringArray& GetSetProjects() const { return m_setProjects; }
    int GetSelectedSetTab() const { return m_nSelectedSetTab; }
    // The project database's project file; empty without an open one.
    CString GetDatabaseProjectPath() const;

    // ---- the class's own: command handlers, internal steps and state ------------------
private:
    void OnCmdSave();
    void OnCmdSaveAs();
    void OnUpdateSaveFile(CCmdUI* cmdUI);
    void OnUpdateSavePicture(CCmdUI* cmdUI);
    void OnCrossStatistics();
    void OnUpdateCrossStatistics(CCmdUI* cmdUI);
    void OnQueryHistoryItem(UINT id);
    void OnQueryHistoryDropDown(NMHDR* header, intptr_t* result);
    void OnUpdateHistoryBack(CCmdUI* cmdUI);
    void OnUpdateHistoryForward(CCmdUI* cmdUI);
    void OnOpenDatabase();
    void OnRecentDatabase(UINT id);
    void OnUpdateRecentDatabase(CCmdUI* cmdUI);
    void OnOpenProjectSet();
    void OnRecentProjectSet(UINT id);
    void OnUpdateRecentProjectSet(CCmdUI* cmdUI);
    void OnCloseDatabase();
    void OnUpdateCloseDatabase(CCmdUI* cmdUI);
    void OnDatabaseHelp();
    void OnUpdateDatabaseHelp(CCmdUI* cmdUI);
    void OnManageProjectSets();
    void OnDeleteTrend();
    void OnDeleteRecordList();
    void OnDeleteSavedQuery();
    void OnUpdateDeleteSaved(CCmdUI* cmdUI);
    void OnUpdateSendMail(CCmdUI* cmdUI);
    void OnUserAdmin();
    void OnUpdateUserAdmin(CCmdUI* cmdUI);
    void OnSetConnection();
    void OnEditIndexes();

    // Saving and reading the files (ZarnDoc.cpp, ZarnDocSave.cpp).
    BOOL SaveFormsFile(const CString& path, BOOL tableFile);
    BOOL OpenTableFile(const CString& path);
    BOOL LoadFormsFrom(CFile& file);
    BOOL ReadTailAndLogin(CFile& file, const CString& suppliedUser, const CString& suppliedPassword,
                          const LoginPrompt& prompt, int* queriesCurrent);
    void ReadBody(CFile& file);
    void WriteBody(CArchive& ar, CProjectTailRecord& tail) const;
    void PrepareTail(const CString& path, BOOL saveAs, CProjectTailRecord& tail) const;

    // The item shown, its undo and the design tree's undo.
    void RenameParkedUndoLogs(const CString& oldName, const CString& newName, DWORD kind);
    void ClearDesignUndo() { m_designUndo.Clear(); }
    BOOL HasUnsavedDesignChanges() const;
    int PushDesignEntry(DesignUndoEntry entry);
    int RecordDesignItemDeletion(const CString& name, DWORD kind, int index, WORD icon, UINT changedMark);
    int RecordDesignRename(const CString& oldName, const CString& newName, const CString& oldPosition,
                           const CString& newPosition, DWORD kind, WORD oldIcon, WORD newIcon);

    // Generated layouts and the page-number line (ZarnDocLayouts.cpp).
    int InsertFirstForm(CDC* dc, std::unique_ptr<CTableForm> form, int rows, int columns, int columnWidth,
                        int rowHeight);
    BOOL CreatePageNumberFont(CFont& font, CString* format) const;

    // Users, the environment, saved objects and the query history.
    void ClearUserLogin();
    BYTE* BuildEnvironmentBlob(UINT* size);
    CViewRequest* RestoreEnvironmentBlob(const BYTE* blob, UINT size);
    void ClearQueryHistory();
    int RunViewRequest(const CViewRequest* request);

    // Opening a project with its database (ZarnDocOpen.cpp, ZarnDocOpenProject.cpp).
    void OpenProjectSetFile(const CString& path, BOOL remember);
    // The database tab strip shows the set: the current project's tab is
    // selected (the first when none matches) and, when asked, opened.
    void GiveTabStripSet(BOOL open, const CString& current);
    BOOL CheckDatabaseForOpening(const CString& projectPath, const CString& password, BOOL rebuildQueries,
                                 BOOL keepOpen);
    void DenyUnreadableTables();
    void AbandonOpening();
    BOOL OpenDatabaseForProject(const CString& projectPath, const CString& password, BOOL dontOpen, BOOL exclusive);
    void LoadQueryRows();
    void LoadFirstKindTriggers();
    void LoadSecondKindTriggers();
    void CheckSecondKindTriggers();
    void FreeTriggerFormulas();
    void FreeFirstTriggerFormulas();
    const void* RelationBlob(DWORD* size) const;
    const CStringArray* RelationKeysByName(const CString& name);

    IProjectDatabase* m_pDatabase = nullptr;
    std::unique_ptr<CODBCPreConnect> m_pPreConnect;
    std::unique_ptr<CZarnDocLookups> m_lookups;
    // (database relation name, design relation name) pairs.
    CStringArray m_relationNamePairs;
    CConditionFieldCache m_statConditions;
    CConditionFieldCache m_queryConditions;
    CConditionFieldCache m_trendConditions;
    std::unique_ptr<CSerialPrintRun> m_serialRun;
    int m_nPageNumberHeight = 0;
    EnvUserTable m_envUsers;
    OwnedList<FormColumnLayout> m_formColumnLayouts;

    CString m_strProjectPath;
    CString m_strCurrentItem;
    DWORD m_nItemKind = KIND_NONE;
    // The file opened had a system password (so a copy without logins is news).
    BOOL m_bHasLogins = FALSE;
    // The project database is open for this program alone.
    BOOL m_bExclusive = FALSE;
    CDesignUndoStack m_designUndo;
    CUndoLog m_undoLog;
    CDesignTreeMarks m_designTreeMarks{this};
    IDesignTreeHost* m_pDesignTree = &m_designTreeMarks;
    std::unique_ptr<CParkedUndoLogs> m_parkedLogs;
    std::unique_ptr<CQueryHistory> m_history;
    CString m_strSetPath;
    // The parsed formula (CCaseFormula, owned) and the relation of each
    // first-kind trigger kept, and the relation of each second-kind one.
    CPtrArray m_firstTriggerFormulas;
    CStringArray m_firstTriggerRelations;
    CStringArray m_secondTriggerRelations;
    CStringArray m_queryRows;
    CStringArray m_firstTriggers;
    CStringArray m_secondTriggers;
    // Per group a table, then its fields; the counts give each group's fields.
    CStringArray m_protectedFields;
    CUIntArray m_protectedCounts;
    CPtrArray m_triggerFormulas;
    int m_bPendingChange = 0;
    int m_nSerialCount = 2;
    // The names and tips of saved trend charts, record lists and queries.
    CStringArray m_trendNames;
    CStringArray m_trendTips;
    CStringArray m_recordListNames;
    CStringArray m_recordListTips;
    CStringArray m_savedQueryNames;
    CStringArray m_savedQueryTips;
    CWordArray m_savedQueryIcons;
    int m_nPrintZoomPercent = 100;
    CString m_strWindowBackground;
    float m_fFormZoom = 1.0f;
    static CString s_strLastPictureFolder;
    CStringArray m_markedItemNames;
    struct _TREEITEM* m_hCurrentTreeItem = nullptr;
    OwnedList<FormViewState> m_formViewStates;
    OwnedList<StatLayoutEntry> m_statLayouts;
    OwnedList<CPrintParams> m_printParams;
    CStringArray m_navigatorState;
    CViewRequest m_currentRequest;
    // The set's project paths in tab order, and the tab selected (-1 none).
    CStringArray m_setProjects;
    int m_nSelectedSetTab = -1;
    CFormList m_formList;
    // The design model, as the project file stores it.
    CDesignCategory m_tables;
    CDesignCategory m_views;
    CDesignCategory m_statistics;
    CDesignCategory m_events;
    CDesignDefinitions m_definitions;
    CImageList m_imageList;
    CPtrArray m_users;
    CString m_categoryNames[CATEGORY_NAME_COUNT];
    // Where the project's database is, and its access text.
    CString m_strConnect;
    CString m_strConnectExtra;
    WORD m_wTailWord = 0;
    ProjectLogin m_login;
    // Set while a form is edited outside a project.
    BOOL m_bNoProject = FALSE;
    // 1 from the start of a Save As until the next Save: the project file
    // then keeps the logins of the file it replaces only when it is its own.
    int m_bSaveAs = 0;
    // The system title of the appearance settings; empty until it is set.
    static CString s_strSystemTitle;
};
