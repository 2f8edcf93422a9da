// The table 销售 the trend chart tests add to the example: four sales in
// March 2026, on the 5th (twice), the 7th and the 9th, and the day chart
// of their amounts as the definition dialog leaves it; a chart drawn into a
// picture of its own.
#pragma once

#include "examples/ExampleProject.h"
#include "trend/TrendView.h"
#include "platform/gdi/DC.h"
#include "trend/DlgTrendDef.h"
#include "tests/calc/MessageRecorder.h"
#include "units/FieldType.h"

#include <QImage>

#include <initializer_list>

inline ExampleExtraTable TrendSalesTable()
{
    return {"销售",
            {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}},
            {"INSERT INTO [销售] ([编号],[日期],[金额]) VALUES (1, #2026-03-05#, 10)",
             "INSERT INTO [销售] ([编号],[日期],[金额]) VALUES (2, #2026-03-05#, 20)",
             "INSERT INTO [销售] ([编号],[日期],[金额]) VALUES (3, #2026-03-07#, 5)",
             "INSERT INTO [销售] ([编号],[日期],[金额]) VALUES (4, #2026-03-09#, 1)"}};
}

inline void SalesDayDefinition(CDlgTrendDef& dlg, std::initializer_list<const char*> series)
{
    dlg.m_strTable = G("销售");
    dlg.m_bDateAxis = 1;
    dlg.m_strDateField = G("日期");
    dlg.m_nGranularity = kTrendDay;
    for (const char* s : series) {
        dlg.m_saYFields.Add(G(s));
        dlg.m_saYFormats.Add(CString());
    }
    dlg.m_saXFormats.Add(CString());
    dlg.m_strAggregate = "Sum";
    dlg.m_strTitle = G("走势图");
}

// The legend reaches below the window: the view fills only its client.
inline QImage TrendChartPicture(CTrendView* trend)
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 560;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachSurface(&image);
    trend->OnDraw(&dc);
    dc.DetachTarget();
    return image;
}
