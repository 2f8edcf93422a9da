// The runtime started offscreen on a fresh copy of the bundled example, in
// browse mode with its database open; tables open through view requests and
// the SQLite file is read on a connection of its own.
#pragma once

#include "app/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "forms/DataViewForm.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/app/AppTestSupport.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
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
        StartOnProject();
    }

    // The runtime started anew on the project, in browse mode with its database open.
    void StartOnProject()
    {
        m_app.reset();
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

    // A table's browse form through a view request; 1 when it opened.
    int Open(const char* table, int options = 0)
    {
        CViewRequest r;
        r.m_strSource = CString::FromUtf8(table);
        r.m_strProjectPath = view->GetDocument()->GetProjectPath();
        r.m_strExtra = view->GetDocument()->GetSetPath();
        r.m_nOpenOptions = options;
        return view->OpenBrowseForm(r, 1);
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // A press and release in the middle of a cell, then the mouse resting there.
    void ClickCell(CDataViewForm* form, int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        const LPARAM at = MAKELPARAM(WORD(cell.CenterPoint().x), WORD(cell.CenterPoint().y));
        view->SetFocus();
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        view->SendMessage(WM_MOUSEMOVE, 0, at);
        QApplication::processEvents();
    }
    // A text read from the SQLite file, as UTF-8; "" for none.
    std::string StoredText(const char* sql)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, CString::FromUtf8(sql));
        const COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        db.Close();
        return value.vt == VT_BSTR ? U(value.bstrVal) : std::string();
    }
    // A number read from the SQLite file itself; -1 for none.
    long Stored(const char* sql)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, CString::FromUtf8(sql));
        COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        db.Close();
        if (value.vt == VT_NULL || value.vt == VT_EMPTY)
            return -1;
        value.ChangeType(VT_I4);
        return value.lVal;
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
