// Dialog 300: copies a table of one database (project, database file, dBase,
// FoxPro or Paradox file, or ODBC source) into a table of another or the
// same database through the field mapping and its conversion rules, and
// appends a report of every run.
#pragma once

#include "db/ODBCPreConnect.h"
#include "dialogs/FieldMapListCtrl.h"
#include "dialogs/RuleInputForm.h"
#include "project/ProjectDefs.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

#include <vector>

class CZarnDoc;

// The two databases are held as two Side values, and the handlers come in Target and Source pairs.
// The helpers that load, toggle, empty and list a side take the Side and its control ids as
// parameters, so one body can serve both; a new control on one side usually needs its twin on the
// other.
class CDlgDataExch : public CDialog {
public:
    static constexpr UINT IDD = 300;
    static constexpr int IDC_TARGET_PATH = 1168;
    static constexpr int IDC_TARGET_BROWSE = 1299;
    static constexpr int IDC_TARGET_ODBC = 1646;
    static constexpr int IDC_TARGET_SOURCES = 1648;
    static constexpr int IDC_SOURCE_PATH = 1169;
    static constexpr int IDC_SOURCE_BROWSE = 1300;
    static constexpr int IDC_SOURCE_ODBC = 1647;
    static constexpr int IDC_SOURCE_SOURCES = 1649;
    // The order flips here: the source table list has the lower id, 1530, while for the path,
    // browse, ODBC and source list controls the target has it, as in 1168 and 1169. One side's id
    // can't be derived from the other's by a fixed step.
    static constexpr int IDC_TARGET_TABLE = 1531;
    static constexpr int IDC_SOURCE_TABLE = 1530;
    static constexpr int IDC_MAP = 1304;
    static constexpr int IDC_RULE_PLACE = 1305;
    static constexpr int IDC_CONDITION = 1306;
    static constexpr int IDC_REPORT = 1307;
    static constexpr int IDC_PROGRESS = 1308;
    static constexpr int IDC_PROGRESS_LABEL = 1309;

    // One side of the transfer.
    struct Side {
        CProjectDefs defs;
        CStringArray tables;
        std::vector<CDaoFieldInfo> fields;
        CUIntArray kinds;
        CString password;
        CODBCPreConnect odbc;
        BOOL isProject = FALSE;
        BOOL isOdbc = FALSE;
        // Starts at -1, which is no valid position, so test it before using it as an index.
        int table = -1;
    };

    explicit CDlgDataExch(CWnd* pParent = nullptr);
    // The projects open in the program, whose own tables take transfers through their triggers.
    void SetOpenProjects(std::vector<CZarnDoc*> projects) { m_projects = std::move(projects); }
    BOOL OnInitDialog() override;
    // 导入.
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CFieldMapListCtrl& Map() { return m_map; }
    CRuleInputForm& Rule() { return m_rule; }
    const Side& Target() const { return m_target; }
    const Side& Source() const { return m_source; }
    int GetRunNumber() const { return m_nRun; }
    // Whether 导入 may be pressed now.
    BOOL CanImport() const;

private:
    void OnTargetPathChange();
    void OnSourcePathChange();
    void OnTargetBrowse();
    void OnSourceBrowse();
    void OnTargetOdbc();
    void OnSourceOdbc();
    void OnTargetSourceChosen();
    void OnSourceSourceChosen();
    void OnTargetTable();
    void OnSourceTable();
    void Browse(int edit, UINT filter);
    void LoadFileSide(Side& side, int edit, int tableList);
    void LoadOdbcSide(Side& side, int sourceList, int tableList);
    // Takes the ids of both ways to name a database, the path edit with its browse button and the
    // source list, along with the table list that depends on them.
    void ToggleOdbc(Side& side, int check, int edit, int browse, int sourceList, int tableList);
    void EmptySide(Side& side, int tableList);
    void FillTables(const Side& side, int tableList);
    BOOL LoadFields(Side& side, const CString& path, const CString& table);
    void FillTargetRows();
    void MatchSource();
    void UpdateImportButton();
    // The name comes back through the reference and the BOOL tells whether there is one, so check
    // the result before using the string.
    BOOL SourceName(CString& name);
    BOOL TargetName(CString& name);
    void AppendReport(const CString& sourceName, const CString& targetName, const CString& condition,
                      const CString& message, int matched, int added);

    // Gives back a reference, so a caller has no null to test for when an id matches no list.
    CComboBox& Combo(int id);

    CFieldMapListCtrl m_map;
    CRuleInputForm m_rule;
    CComboBox m_targetTableList, m_sourceTableList, m_targetSourceList, m_sourceSourceList;
    CProgressCtrl m_progress;
    Side m_target;
    Side m_source;
    CStringArray m_userSources, m_userDrivers, m_systemSources, m_systemDrivers;
    // Raw pointers handed in through SetOpenProjects; the class declares no destructor that would
    // delete them, so the documents must stay alive as long as the dialog uses them.
    std::vector<CZarnDoc*> m_projects;
    int m_nRun = 1;
};
