// A trend chart by day of a table's 日期 and the sum of its 金额, opened in
// the main frame's trend view as the trend definition dialog opens it.
#pragma once

#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "project/ZarnDoc.h"
#include "trend/DlgTrendDef.h"
#include "tests/app/ScreenUser.h"

inline CTrendView* OpenDailyTrendChart(CMainFrame* frame, CZarnDoc* doc, const char* table, const char* title)
{
    CDlgTrendDef dlg(doc, frame);
    dlg.m_strTable = CString::FromUtf8(table);
    dlg.m_bDateAxis = 1;
    dlg.m_strDateField = CString::FromUtf8("日期");
    dlg.m_nGranularity = kTrendDay;
    dlg.m_saYFields.Add(CString::FromUtf8("金额"));
    dlg.m_saYFormats.Add(CString());
    dlg.m_saXFormats.Add(CString());
    dlg.m_strAggregate = "Sum";
    dlg.m_strTitle = CString::FromUtf8(title);
    frame->OpenTrendView(&dlg);
    Screen::Settle();
    return frame->GetTrendView();
}
