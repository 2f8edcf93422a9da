// What a record list needs of the program around it: for printing the
// chosen printer, the page margins, the report of a finished job in the
// status bar and the main window around a preview; the respond button of
// the browse tool bar; the navigator tree that lists saved record lists. The program
// installs it; without it a list prints on the default printer with the
// default margins and reports nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

#include <functional>

class CNavTree;
class CPreviewView;
class CPrintInfo;
class CView;
class CWnd;

// The trend chart of a record list's records: its x and y columns (the
// field, the x's name and the format of each, and the places of the columns
// in the list), the list's statement, the tables it reads and the title.
struct RecordListTrend {
    CStringArray xFields;
    CStringArray xNames;
    CStringArray xFormats;
    CUIntArray xColumns;
    CStringArray yFields;
    CStringArray yFormats;
    CUIntArray yColumns;
    CString sql;
    CString table;
    CString title;
};

struct RecordListHost {
    std::function<CString()> printerName;
    // The four margins in hundredths of a millimetre; null for the defaults.
    std::function<const int*()> margins;
    // The program's page margins take the four values of a saved list.
    std::function<void(const int* margins)> setMargins;
    std::function<void(int pages, const CPrintInfo& info)> showPrintedPages;
    // 页面设置...: the program's page margins and printer through the
    // page-setup dialog over `parent`.
    std::function<void(CWnd* parent)> pageSetup;
    // The main frame shows the list's preview in the list's place, with the
    // preview's bar, keys and no menu; what would act beside it goes out of
    // sight while it lasts. The preview's job, or null when none began.
    std::function<CPreviewView*(CView* list)> beginPreview;
    // The respond button's caption and picture.
    std::function<void(const CString& text, int image)> setRespondButton;
    // Whether the desktop has a spreadsheet program for 输出到Excel....
    std::function<BOOL()> spreadsheetProgram;
    // The main frame's navigator tree; null when it has none.
    std::function<CNavTree*()> navigatorTree;
    // The main frame shows the trend chart of a list's records.
    std::function<void(const RecordListTrend& trend)> openTrendChart;
    // The main frame's query box shows no text.
    std::function<void()> clearQueryBox;
};

// Installs `host`; returns the one installed before.
RecordListHost SetRecordListHost(RecordListHost host);
const RecordListHost& GetRecordListHost();
// The host's navigator tree once it is made as a window; null before and without one.
CNavTree* ShownNavigatorTree();
