// The runtime started offscreen on a fresh copy of the bundled example, in
// browse mode with its database open; tables open through view requests and
// the SQLite file is read on a connection of its own.
#pragma once

#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabase.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/DataViewForm.h"
#include "forms/TableListForm.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/DesignModelSupport.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ExampleProgramTest : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromUtf8(m_dir.path().toStdString());
        ASSERT_TRUE(MakeExampleProject(folder, messages, m_extraFields.data(), int(m_extraFields.size()),
                                       m_extraEvents.data(), int(m_extraEvents.size()),
                                       m_extraTables.data(), int(m_extraTables.size())))
            << (messages.GetSize() ? messages[0].ToUtf8() : "");
        project = folder + "/" + ExampleProjectName();
        BeforeStart();
        StartOnProject();
    }
    // Between making the example and starting the program on it.
    virtual void BeforeStart() {}

    // The runtime started anew on the project, in browse mode with its database open.
    void StartOnProject()
    {
        CloseProgram();
        m_app = std::make_unique<CZarnApp>();
        m_app->SetShellArgument(project);
        ASSERT_TRUE(m_app->InitInstance());
        frame = m_app->MainFrame();
        ASSERT_TRUE(frame->IsBrowseMode());
        frame->MoveWindow(CRect(0, 0, 900, 600));
        QApplication::processEvents();
        view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->GetDocument()->IsDatabaseOpen());
    }

    // A table's browse form through the view request the navigator makes; 1
    // when it opened.
    int Open(const char* table, int options = 0)
    {
        CViewRequest r;
        r.m_strSource = CString::FromUtf8(table);
        r.m_strBrowseSql = "SELECT * FROM [" + r.m_strSource + "]";
        r.m_strProjectPath = view->GetDocument()->GetProjectPath();
        r.m_strExtra = view->GetDocument()->GetSetPath();
        r.m_nOpenOptions = options;
        return view->OpenBrowseForm(r, 1);
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // A command of the main menu by its text.
    void Menu(const char* text)
    {
        const UINT id = AppTest::MenuCommand(frame->GetMenu(), text);
        ASSERT_NE(id, 0u) << text;
        Command(id);
    }
    // Whether the frame's update handler enables the main menu's item of that text.
    bool MenuEnabled(const char* text)
    {
        CTestCmdUI ui;
        ui.m_nID = AppTest::MenuCommand(frame->GetMenu(), text);
        ui.DoUpdate(frame, FALSE);
        return ui.m_nID != 0 && ui.m_bEnabled;
    }
    // A press and release in the middle of a cell, then the mouse resting there.
    void ClickCell(CRegularForm* form, int row, int column) { ClickAt(form->GetCellRect(row, column)); }
    // The same on a cell of the sub-view shown in the view's current row.
    void ClickSubViewCell(CDataViewForm* form, int row, int column)
    {
        CRect cell;
        form->UseInnerFormAt(form->GetCurrentRow(), form->GetSubViewColumn(), 1,
                             [&](CRegularForm* lines) { cell = lines->GetCellRect(row, column); });
        ClickAt(cell);
    }
    void ClickAt(CRect cell)
    {
        view->LogicalToClient(&cell);
        const LPARAM at = MAKELPARAM(WORD(cell.CenterPoint().x), WORD(cell.CenterPoint().y));
        view->SetFocus();
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        view->SendMessage(WM_MOUSEMOVE, 0, at);
        QApplication::processEvents();
    }
    // A statement run on the project's database.
    void Execute(const char* sql)
    {
        static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase())
            ->GetDaoDatabase()
            .Execute(G(sql), dbFailOnError);
    }
    // A statement committed on a connection of its own, as another program
    // on the same database would.
    void ExecuteElsewhere(const char* sql)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        db.Execute(G(sql), dbFailOnError);
        db.Close();
    }
    // The orders count their pieces in 件数 (an extra field of 订单 set before
    // SetUp), which a trigger on adding a line raises by the line's 数量.
    void CountOrderPieces()
    {
        Execute("UPDATE [订单] SET [件数] = 0");
        const char* const row[FirstTriggerRow::Width] = {"计件", "添加", "订单明细", "订单", "数值类型字段", "数量",
                                                         "件数", "加添加值", "否", "否", "", ""};
        design_model::AddFirstTriggerRow(*view->GetDocument(), row);
    }
    // A double click on the navigator's item of that name; false when there is none.
    bool OpenInNavigator(const char* name)
    {
        CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
        HTREEITEM found = AppTest::FindTreeItem(nav, nav.GetRootItem(), name);
        EXPECT_NE(found, nullptr) << name;
        if (!found)
            return false;
        nav.SelectItem(found);
        static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(found);
        Screen::Settle();
        return true;
    }
    // The first value a statement reads from the SQLite file itself, on a connection of its own.
    COleVariant StoredValue(const char* sql)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, CString::FromUtf8(sql));
        const COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        db.Close();
        return value;
    }
    // A text read from the SQLite file, as UTF-8; "" for none.
    std::string StoredText(const char* sql)
    {
        const COleVariant value = StoredValue(sql);
        return value.vt == VT_BSTR ? U(value.bstrVal) : std::string();
    }
    // A number read from the SQLite file itself; -1 for none.
    long Stored(const char* sql)
    {
        COleVariant value = StoredValue(sql);
        if (value.vt == VT_NULL || value.vt == VT_EMPTY)
            return -1;
        value.ChangeType(VT_I4);
        return value.lVal;
    }

    struct StoredField {
        const char* name;
        short type;
        long size;
        const char* validationRule = nullptr;
    };
    // The table made again in the SQLite file with these fields, the first its
    // primary key, and without its relations; the design keeps its own.
    void StoreTableAgain(const char* table, std::initializer_list<StoredField> fields)
    {
        const CString name = G(table);
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        CStringArray relations;
        for (int r = 0; r < db.GetRelationCount(); ++r) {
            CDaoRelationInfo info;
            db.GetRelationInfo(r, info);
            if (info.m_strTable == name || info.m_strForeignTable == name)
                relations.Add(info.m_strName);
        }
        for (int r = 0; r < relations.GetSize(); ++r)
            db.DeleteRelation(relations[r]);
        db.DeleteTableDef(name);
        CDaoTableDef def(&db);
        def.Create(name);
        for (const StoredField& f : fields) {
            CDaoFieldInfo info;
            info.m_strName = G(f.name);
            info.m_nType = f.type;
            info.m_lSize = f.size;
            info.m_bAllowZeroLength = FALSE;
            info.m_lCollatingOrder = dbSortGeneral;
            if (f.validationRule)
                info.m_strValidationRule = f.validationRule;
            def.CreateField(info);
        }
        def.Append();
        CDaoIndexInfo key;
        key.m_strName = G("主索引");
        key.SetFields({{G(fields.begin()->name), FALSE}});
        key.m_bPrimary = TRUE;
        def.CreateIndex(key);
        def.Close();
        db.Close();
    }

    // The table's design as the designer stores it, the fields named in
    // `formats` shown with their formats.
    void GiveFieldFormats(const char* table, const std::map<std::string, const char*>& formats)
    {
        constexpr DWORD kTableKind = 0x0000;
        CZarnDoc* doc = view->GetDocument();
        doc->ResetCurrentItem();
        ASSERT_EQ(doc->OpenItemByName(G(table), kTableKind), 1);
        for (int f = 0; f < doc->GetFormList().GetCount(); ++f)
            doc->GetFormList().GetFormAt(f)->ForEachNode([&](int, CGridNode& node) {
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (!binding)
                    return;
                const auto format = formats.find(U(binding->Definition().fieldName));
                if (format != formats.end())
                    binding->Definition().format = G(format->second);
            });
        ASSERT_TRUE(doc->CommitCurrentForm(0));
        doc->ResetCurrentItem();
    }

    // 明细存档, a table of the order lines' fields (明细号 its key) with these rows.
    static ExampleExtraTable LineArchive(std::vector<const char*> records = {})
    {
        return {"明细存档",
                {{"明细号", kFieldLong, true},
                 {"订单号", kFieldLong},
                 {"商品号", kFieldLong},
                 {"数量", kFieldLong},
                 {"单价", kFieldCurrency}},
                std::move(records)};
    }

    QTemporaryDir m_dir;
    // Fields the example's tables get beyond their own, set before SetUp.
    std::vector<ExampleExtraField> m_extraFields;
    // Events the example gets beyond its own, set before SetUp.
    std::vector<ExampleEvent> m_extraEvents;
    // Tables the example gets beyond its own, set before SetUp.
    std::vector<ExampleExtraTable> m_extraTables;
    CString project;
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;
    MessageRecorder recorder;
};
