// The designer on the bundled example with the property grid of its project
// window: items made through their dialogs, their units clicked, the rows
// read by their labels, the bindings and the item's texts looked at.
#pragma once

#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignerProject.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Builds a fixture that makes a fresh example project in a temporary folder, starts the designer
// on it and keeps pointers to the frame, document, view and property grid for the tests. A test
// makes an item with NewItem, picks nodes with EmptyNodes, clicks them with ClickNode and reads
// the grid by row label. Edited rows are committed when another unit is clicked, so Binding and
// ItemText show an edit only after that click. Reopen replaces doc and view, and finds the item
// again by the category and name NewItem stored.
constexpr UINT kNewItemCommand = 32960;
constexpr UINT kOpenItemCommand = 32958;

class ItemPropertiesScreen : public AppTest::ProgramTest {
protected:
    // A fatal assertion here keeps the test body from running, so tests can use frame and grid
    // without checking them. The other helpers' assertions end only the helper, and the test goes
    // on.
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromQString(m_dir.path());
        ASSERT_TRUE(MakeExampleProject(folder, messages));
        project = folder + "/" + ExampleProjectName();
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Open();
        grid = dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
        ASSERT_NE(grid, nullptr);
    }
    // A new item of the category made through its dialog, its form open;
    // `choose` sets the dialog's own choices (kind, chart, header).
    void NewItem(const char* itemCategory, const char* itemName, std::function<void(QDialog*)> choose = {})
    {
        category = itemCategory;
        name = itemName;
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        // The command below names no category, so the selection has to be made first.
        tree.SelectItem(tree.FindCategory(G(category)));
        // The item's name, then the first form's shape as offered.
        ModalAnswers answers([this, choose](QDialog* d) {
            // Only the first dialog that has this edit gets the name and the caller's choices; any
            // later one is just confirmed. The counter is not reset here, so a test making a
            // second item sets answered back to 0 before the call, or the new name is never typed.
            if (auto* edit = AppTest::DialogControl<QLineEdit>(d, 1089); edit && answered++ == 0) {
                edit->setText(QString::fromUtf8(name));
                if (choose)
                    choose(d);
            }
            Screen::Press(d, "确定");
        });
        tree.OnCmdMsg(kNewItemCommand, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
        ASSERT_GE(answers.seen, 1);
        ASSERT_GE(doc->GetFormList().GetCount(), 1);
    }
    void Open() { OpenInDesigner(*m_app, frame, project, &doc, &view); }
    // The open item stored under another kind word, as no designer command
    // makes it, and opened again from the saved project.
    void StoreItemAs(DWORD kind)
    {
        // The top hex digit chooses the category: 0x1000 means the views, anything else the
        // statistics, so 0x2100 is looked up among the statistics.
        CDesignCategory& items = (kind & 0xF000) == 0x1000 ? doc->GetViews() : doc->GetStatistics();
        doc->GetFormList().SetSubKind(int(kind));
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        const int index = items.Find(G(name));
        ASSERT_GE(index, 0);
        // The kind is held both in the form list and in the category's list; both are set before
        // Reopen saves again and reads the file back.
        items.m_kinds[index] = kind;
        Reopen();
    }
    // Pointers into the old document, such as a binding or a form, must be fetched again after
    // this.
    void Reopen()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
        Open();
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        HTREEITEM item = tree.FindChild(tree.FindCategory(G(category)), G(name));
        ASSERT_NE(item, nullptr);
        tree.SelectItem(item);
        tree.OnCmdMsg(kOpenItemCommand, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
    }
    CTableForm* Form(int index = 0) { return doc->GetFormList().GetFormAt(index); }
    // The nodes of the form whose unit holds nothing and has no binding.
    std::vector<int> EmptyNodes(int form = 0)
    {
        std::vector<int> found;
        Form(form)->ForEachNode([&](int node, CGridNode& n) {
            if (n.holdsUnit && n.unit && n.unit->IsEmpty() && !n.unit->GetBinding())
                found.push_back(node);
        });
        return found;
    }
    void ClickNode(int node, int form = 0)
    {
        CRect cell;
        int corners[4];
        ASSERT_TRUE(Form(form)->GetCellRectFromTopLeft(node, &cell, corners));
        // The form gives the cell in logical coordinates, while the click needs the view's client
        // coordinates.
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    std::string Row(const char* label) { return U(grid->GetValue(Screen::GridRowOf(grid, label))); }
    bool Enabled(const char* label) { return grid->IsRowEnabled(Screen::GridRowOf(grid, label)); }
    std::vector<std::string> Choices(const char* label)
    {
        std::vector<std::string> out;
        // Each grid row takes two cells, label then value, so the choices of row 3 are at index 7.
        // A row without a choice list gives an empty vector.
        const CStringList* list = grid->Cells()[Screen::GridRowOf(grid, label) * 2 + 1].pChoices;
        for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
            out.push_back(U(list->GetNext(p)));
        return out;
    }
    std::vector<std::string> AllValues()
    {
        std::vector<std::string> values;
        // The " (off)" mark lets one comparison of two readings catch a changed enabled state as
        // well as a changed value.
        for (int row = 0; row < grid->GetRowsShown(); ++row)
            values.push_back(U(grid->GetValue(row)) + (grid->IsRowEnabled(row) ? "" : " (off)"));
        return values;
    }
    // Null when the node has no unit or its unit has no binding. The unit keeps the binding, so
    // ask again after a commit or an undo.
    const CUnitField* Binding(int node, int formIndex = 0)
    {
        CTableForm* form = Form(formIndex);
        CUnit* unit = nullptr;
        form->ForEachNode([&](int n, CGridNode& g) {
            if (n == node)
                unit = g.unit;
        });
        return unit ? unit->GetBinding() : nullptr;
    }
    std::string ItemText(FormText t) { return U(doc->GetFormList().DocumentText(t)); }
    // The [table].[field] entries of the named tables, in the project's order.
    std::vector<std::string> FieldEntries(const std::vector<std::string>& tables)
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc->GetTables().m_names.GetSize(); ++i) {
            const std::string table = U(doc->GetTables().m_names[i]);
            // Whole names are compared, so 订单 alone does not bring in 订单明细.
            if (std::find(tables.begin(), tables.end(), table) == tables.end())
                continue;
            CStringArray names;
            doc->GetTableFieldDefs(doc->GetTables().m_names[i], &names, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            for (int f = 0; f < names.GetSize(); ++f)
                out.push_back("[" + table + "].[" + U(names[f]) + "]");
        }
        return out;
    }

    QTemporaryDir m_dir;
    // This and name keep the caller's pointer, not a copy, and Reopen reads them later, so pass
    // string literals.
    const char* category = "";
    const char* name = "";
    int answered = 0;
    CString project;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
    CInputForm* grid = nullptr;
};

