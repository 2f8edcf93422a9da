// What the navigator asks the main frame to show: a browse form, the record
// grid view or the trend view over an object it lists, and the host that
// shows it. The runtime's browse mode installs the host; until then nothing
// opens and every opening answers 0.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CZarnDoc;

struct NavigatorRequest {
    // The view that shows it.
    static constexpr int kBrowseForm = 32;
    static constexpr int kRecordGrid = 16;
    static constexpr int kTrendView = 48;
    // Source kinds.
    static constexpr int kSourceTable = 0;
    static constexpr int kSourceView = 1;
    static constexpr int kSourceStatistics = 2;
    static constexpr int kSourceEvent = 3;
    static constexpr int kSourceQuery = 255;

    int view = kBrowseForm;
    CString storedQueryName;
    CString titleName;
    CString designQueryName;
    CString databaseSetPath;
    CString sql;
    CString sourceName;
    CString databasePath;
    CString condition;
    int sourceKind = kSourceTable;
    int openOptions = 0; // 0, 1 deny write, 4 read-only
    CString listSql;
    int applyCondition = 0;
    int designQuery = 0;
    int append = 0;
    // Trend charts, record lists and saved queries: the object's full path.
    CString objectPath;
    // The parameters of a stored query, names and DAO types: the host asks
    // for their values before the list opens. A statement comes with the
    // values already typed, one per name.
    std::vector<CString> paramNames;
    std::vector<int> paramTypes;
    std::vector<CString> paramValues;
};

class INavigatorHost {
public:
    virtual ~INavigatorHost() = default;
    // Shows the request; the view's own result, 0 when nothing opened.
    virtual int OpenRequest(CZarnDoc* doc, const NavigatorRequest& request) = 0;
};

void SetNavigatorHost(INavigatorHost* host);
INavigatorHost* GetNavigatorHost();

// "SELECT * FROM [name]" with a "]" inside the name doubled, so that it stays one name.
CString SelectAllFrom(const CString& name);
// A condition typed over several lines: each line break (CR LF, or a line
// feed or carriage return alone) becomes one blank, so the words on either
// side stay apart.
CString JoinConditionLines(const CString& condition);
