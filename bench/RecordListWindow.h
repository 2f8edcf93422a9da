// A record list in a window of its own, on a database file of its own, as
// the benchmarks of the list open it.
#pragma once

#include "db/ProjectDatabase.h"
#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"
#include "project/ZarnDoc.h"
#include "recview/RecordsetView.h"

#include <string>

class RecordListWindow {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    explicit RecordListWindow(const std::string& path) : database(new CProjectDatabase(&doc))
    {
        database->OpenWithPassword(path.c_str(), CString(), CString(), FALSE, FALSE);
        delete doc.SetDatabase(database);
        top.CreateEx(0, nullptr, "list", WS_OVERLAPPED, CRect(0, 0, kWidth, kHeight), nullptr, 0);
        view = new CRecordsetView; // the window's child: it goes with it
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &top, 1, &context);
        top.ShowWindow(SW_SHOW);
    }
    ~RecordListWindow() { top.DestroyWindow(); }
    RecordListWindow(const RecordListWindow&) = delete;
    RecordListWindow& operator=(const RecordListWindow&) = delete;

    CZarnDoc doc;
    CProjectDatabase* database; // the document's
    CWnd top;
    CRecordsetView* view = nullptr;
};
