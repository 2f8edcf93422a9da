// The states a person finds each program in, for the guards over its
// commands: how each is reached from a fresh start on a copy of the bundled
// example, and the places in it where a person right-clicks.
#pragma once

#include "examples/ExampleProject.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "view/ZarnView.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnListView.h"
#include "forms/RegularForm.h"
#include "grid/TableForm.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/WndRegistry.h"
#include "app/RulerBar.h"
#include "grid/FormList.h"
#include "forms/DataViewDesign.h"
#include "forms/DataViewForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "project/ViewRequest.h"
#include "units/UnitField.h"
#include "db/DefinitionRows.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "tests/ModalAnswers.h"
#include "trend/DlgTrendDef.h"
#include "recview/RecordsetView.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CombinedFrameFile.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/TableFileScreen.h"
#include "tests/app/TrendSalesFixture.h"
#include "tests/gdi/EmfBuilder.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Crawl {

// A program started on clean settings, as the guards' fixtures start it.
class Host {
public:
    virtual ~Host() = default;
    // The designer or the runtime started anew, on a fresh copy of the
    // example or on nothing; null when it did not start.
    virtual CMainFrame* StartProgram(bool designer, bool onExample) = 0;
    virtual CZarnApp* App() = 0;
    CMainFrame* frame = nullptr;
    // The folder of the example's copy; empty without one.
    QString folder;
};

// Where a person right-clicks: what the table calls it, and the click.
struct Spot {
    const char* name;
    std::function<bool(Host&)> rightClick;
};

struct State {
    const char* id;    // the test's name for it
    const char* title; // the table's
    bool designer;
    bool onExample;
    // Brings the started program into the state; false when it could not.
    std::function<bool(Host&)> enter;
    std::vector<Spot> spots;
    // Answers a dialog the way into the state opens; false: closed unanswered.
    std::function<bool(QDialog*)> answer = {};
    // A bar of the state's own whose buttons are pressed one by one; none when empty.
    std::function<QWidget*(Host&)> bar = {};
};

// Beside the example: a Tables file of a plain form of three rows and three
// columns, one of a record form, and a frame file of a combined form whose
// second part is a record form.
constexpr const char* kTableFile = "表格.tbs";
constexpr const char* kRecordFile = "记录表.tbs";
constexpr const char* kCombinedFile = "组合表.frm";

// A conditional update event, and a design query over the goods, beside
// what the example has.
constexpr const char* kConditionUpdateEvent = "更改订单明细";
constexpr const char* kGoodsQuery = "库存商品";

// The sub-view of 订单及明细 imports the first three sales into an order's
// empty lines, as its design's 数据导入 can say.
constexpr const char* kLinesImport =
    "<SQL>SELECT [编号] AS [明细号],[编号] AS [商品号],[金额] AS [数量] FROM [销售] WHERE [编号]<=3</SQL>";

// The view's design with the import source in its sub-view's first column.
inline bool SetLinesImport(CZarnDoc& doc)
{
    const CString view = CString::FromUtf8("订单及明细");
    const int index = doc.GetViews().Find(view);
    std::unique_ptr<CFormList> design(CDataViewDesign::LoadTemplate(doc, CViewRequest::SOURCE_VIEW, view));
    auto* lines = design && index >= 0 ? dynamic_cast<CRegularForm*>(design->GetFormAt(design->GetCount() - 1))
                                       : nullptr;
    CUnitField* binding = lines ? lines->GetColumnBinding(0) : nullptr;
    if (!binding)
        return false;
    binding->Definition().textD = CString::FromUtf8(kLinesImport);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = &doc;
        design->Serialize(ar, 0, 0, 0);
    }
    const DWORD size = DWORD(memory.GetLength());
    std::free(doc.GetViews().m_blobs[index]);
    doc.GetViews().m_blobs[index] = memory.Detach();
    doc.GetViews().m_sizes[index] = size;
    return true;
}

// What the designer would have added to the project: a design query in
// its 查询 list and the sub-view's import source.
inline bool AddDesigns(const QString& project)
{
    const CString path = CString::FromQString(project);
    CZarnDoc doc;
    if (!doc.LoadProjectFile(path) || !SetLinesImport(doc))
        return false;
    CStringArray row;
    for (const char* cell : {kGoodsQuery, "库存>0", "商品号", "商品[表]", "", "", "", ""})
        row.Add(CString::FromUtf8(cell));
    doc.SetDefinitionRows(CDesignDefinitions::QUERIES, QueryRow::Width, row);
    doc.MarkModified(TRUE);
    return doc.WriteProjectFile(path);
}

inline bool WriteBytes(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// The example with a cell of every long-binary kind and formatted text in
// the goods' form, the sales table of the trend charts, the further designs
// above, and the form files; made once.
inline const QString& ExampleTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        static const ExampleExtraField extra[] = {
            {"商品", "图片", kFieldPicture},     {"商品", "文档", kFieldDocument},
            {"商品", "对象", kFieldOle},         {"商品", "图元", kFieldMetafile},
            {"商品", "说明", kFieldFormattedText},
        };
        const ExampleExtraTable sales = TrendSalesTable();
        // An event that changes the order lines a typed condition selects.
        static const ExampleEvent events[] = {{kConditionUpdateEvent, "更改事件", "条件更改"}};
        CStringArray messages;
        const BOOL made = MakeExampleProject(CString::FromQString(dir.path()), messages, extra, int(std::size(extra)),
                                             events, int(std::size(events)), &sales, 1) &&
                          AddDesigns(dir.filePath(QString::fromUtf8(ExampleProjectName().ToUtf8().c_str())));
        const bool files = WriteBytes(dir.filePath(kTableFile), TemplateFile({{3, "", 3, false, 60}})) &&
                           WriteBytes(dir.filePath(kRecordFile), TemplateFile({{3, "", 1, true}}));
        WriteFrameFile(CString::FromQString(dir.filePath(kCombinedFile)),
                       TemplateFile({{2, "", 1, false, 80}, {2, "", 1, true}}));
        return made && files ? dir.path() : QString();
    }();
    return path;
}

// A fresh copy of the example in `to`.
inline bool CopyExample(const QString& to)
{
    const QString& from = ExampleTemplate();
    if (from.isEmpty())
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    return true;
}

// The form view a person works in now: the active document window's, or
// the runtime's browse form.
inline CZarnView* WorkingView(CMainFrame* frame)
{
    if (CZarnView* view = Screen::ActiveFormView(frame))
        return view;
    return frame ? dynamic_cast<CZarnView*>(frame->GetHostedView()) : nullptr;
}

inline QPoint ClientPoint(CZarnView* view, CPoint logical)
{
    CRect at(logical.x, logical.y, logical.x + 1, logical.y + 1);
    view->LogicalToClient(&at);
    return QPoint(at.left, at.top);
}

// A right click where the caret of the current form stands.
inline bool RightClickCurrentCell(Host& h)
{
    CZarnView* view = WorkingView(h.frame);
    CTableForm* form = view ? view->GetCurrentForm() : nullptr;
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit)
        return false;
    Screen::RightClick(view, ClientPoint(view, unit->GetCaretPoint()) + QPoint(2, 2));
    return true;
}

// The middle of the first record's cell of the field in the current
// record form; false when there is none.
inline bool FieldCellPoint(Host& h, const char* field, CZarnView** view, QPoint* at)
{
    *view = WorkingView(h.frame);
    auto* form = *view ? dynamic_cast<CRegularForm*>((*view)->GetCurrentForm()) : nullptr;
    const int column = AppTest::FieldColumn(form, field);
    if (column < 0)
        return false;
    CRect cell = form->GetCellRect(0, column);
    (*view)->LogicalToClient(&cell);
    *at = QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    return true;
}

// A click, then a right click, into the first record's cell of the field.
inline bool RightClickField(Host& h, const char* field)
{
    CZarnView* view = nullptr;
    QPoint at;
    if (!FieldCellPoint(h, field, &view, &at))
        return false;
    Screen::Click(view, at);
    Screen::RightClick(view, at);
    return true;
}

// A click where the caret of the current form stands, as a person puts the
// focus into the form before working on it.
inline bool ClickCurrentCell(Host& h)
{
    CZarnView* view = WorkingView(h.frame);
    CTableForm* form = view ? view->GetCurrentForm() : nullptr;
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit)
        return false;
    Screen::Click(view, ClientPoint(view, unit->GetCaretPoint()) + QPoint(2, 2));
    return true;
}

// A right click in the middle of the working view.
inline bool RightClickViewMiddle(Host& h)
{
    CWnd* view = WorkingView(h.frame);
    if (!view)
        view = h.frame ? h.frame->GetHostedView() : nullptr;
    if (!view)
        return false;
    CRect client;
    view->GetClientRect(&client);
    Screen::RightClick(view, QPoint(client.CenterPoint().x, client.CenterPoint().y));
    return true;
}

inline QTreeWidget* TreeWidget(CWnd& tree) { return qobject_cast<QTreeWidget*>(tree.GetWidget()); }

// A click on the tree's item, then a right click on it.
inline bool RightClickTreeItem(CWnd& tree, const char* item)
{
    QTreeWidget* widget = TreeWidget(tree);
    QTreeWidgetItem* found = widget ? Screen::TreeItem(widget, item) : nullptr;
    if (!found)
        return false;
    Screen::Click(widget, found);
    Screen::Settle();
    Screen::RightClick(widget, found);
    return true;
}

// A click on the tree's first item, the project's, then a right click on it.
inline bool RightClickTreeRoot(CWnd& tree)
{
    QTreeWidget* widget = TreeWidget(tree);
    QTreeWidgetItem* root = widget ? widget->topLevelItem(0) : nullptr;
    if (!root)
        return false;
    Screen::Click(widget, root);
    Screen::Settle();
    Screen::RightClick(widget, root);
    return true;
}

inline bool RightClickDesignTree(Host& h, const char* item)
{
    return RightClickTreeItem(h.frame->GetProjectWindow()->GetDesignTree(), item);
}

inline bool RightClickNavigator(Host& h, const char* item)
{
    return RightClickTreeItem(h.frame->GetProjectWindow()->GetNavTree(), item);
}

// The design tree's item opened by a double click, and a click into its form.
inline bool OpenDesignItem(Host& h, const char* item)
{
    return Screen::OpenDesignItem(h.frame, item) != nullptr && ClickCurrentCell(h);
}

// The navigator's item chosen in its menu: 打开(更新), 打开(栅格), ...
inline bool OpenFromNavigator(Host& h, const char* item, const char* how)
{
    Screen::ChooseInNextPopup(how);
    if (!RightClickNavigator(h, item))
        return false;
    for (int i = 0; i < 100 && !h.frame->GetHostedView(); ++i)
        Screen::WaitIdle();
    Screen::Settle();
    return true;
}

// 商品's form in a window wide enough for all of its columns: its last
// (说明) is where the caret stands, and what changes there must be seen.
inline bool OpenGoodsWhole(Host& h, const char* how)
{
    constexpr int kWidth = 1200;
    constexpr int kHeight = 800;
    h.frame->MoveWindow(CRect(0, 0, kWidth, kHeight));
    Screen::Settle();
    return OpenFromNavigator(h, "商品", how);
}

// The navigator's item opened by a double click, as a person opens it.
inline bool OpenInNavigator(Host& h, const char* item)
{
    QTreeWidget* widget = TreeWidget(h.frame->GetProjectWindow()->GetNavTree());
    QTreeWidgetItem* found = widget ? Screen::TreeItem(widget, item) : nullptr;
    if (!found)
        return false;
    Screen::DoubleClick(widget, found);
    for (int i = 0; i < 100 && !h.frame->GetHostedView(); ++i)
        Screen::WaitIdle();
    Screen::Settle();
    return true;
}

// The first visible window of class T inside the main window.
template <class T> T* FirstShown(Host& h)
{
    for (QWidget* w : h.frame->GetWidget()->findChildren<QWidget*>())
        if (w->isVisible() && WndRegistry::Instance().HasWindow(w))
            if (auto* found = dynamic_cast<T*>(WndRegistry::Instance().FromWidget(w, false)); found && found->GetWidget() == w)
                return found;
    return nullptr;
}

inline bool RightClickMiddleOf(CWnd* wnd)
{
    if (!wnd)
        return false;
    CRect client;
    wnd->GetClientRect(&client);
    Screen::RightClick(wnd, QPoint(client.CenterPoint().x, client.CenterPoint().y));
    return true;
}

// The horizontal ruler of the active document window, or browse mode's.
inline bool RightClickRuler(Host& h)
{
    if (h.frame->IsBrowseMode())
        return RightClickMiddleOf(h.frame->GetHorzRuler());
    auto* child = dynamic_cast<CChildFrame*>(h.frame->MDIGetActive());
    return child && RightClickMiddleOf(child->GetHorzRuler());
}

// The shown definition list's rows.
inline QTreeWidget* DefinitionRows(Host& h)
{
    CDefinitionListCtrl* list = FirstShown<CDefinitionListCtrl>(h);
    QWidget* widget = list ? list->GetWidget() : nullptr;
    return widget && qobject_cast<QTreeWidget*>(widget) ? qobject_cast<QTreeWidget*>(widget)
           : widget                                     ? widget->findChild<QTreeWidget*>()
                                                        : nullptr;
}

// A right click into the list's rows: a list takes its clicks on the part
// that scrolls.
inline bool RightClickDefinitionList(Host& h)
{
    QTreeWidget* rows = DefinitionRows(h);
    if (!rows)
        return false;
    // On the first row, chosen first, when there is one.
    QWidget* area = rows->viewport();
    QPoint at(area->width() / 2, area->height() - 2);
    if (QTreeWidgetItem* first = rows->topLevelItem(0)) {
        at = Screen::Spot(rows, first);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
        Screen::Settle();
    }
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &menu);
    QApplication::processEvents();
    return true;
}

// The first record form of the given kind in the working document, its
// first cell clicked.
inline bool ClickFormOfKind(Host& h, int kind) { return Screen::ClickFormOfKind(WorkingView(h.frame), kind); }

// A form file of the example's folder opened as 文件 > 打开 opens it.
inline bool OpenFormFile(Host& h, const char* name)
{
    const CString path = CString::FromQString(h.folder + "/" + QString::fromUtf8(name));
    return h.App()->GetFirstDocTemplate()->OpenDocumentFile(path) != nullptr && (Screen::Settle(), true);
}

// A click into the combined form's record form in its first record.
inline bool ClickInnerForm(Host& h)
{
    CZarnView* view = WorkingView(h.frame);
    CTableForm* form = view ? view->GetCurrentForm() : nullptr;
    auto* combined = dynamic_cast<CCombinedForm*>(form);
    if (!combined)
        return false;
    for (int c = 0; c < combined->GetColumnCount(); ++c) {
        if (!combined->GetInnerFormOfColumn(c))
            continue;
        CRect cell;
        combined->UseInnerFormAt(0, c, 1, [&](CRegularForm* inner) { cell = inner->GetCellRect(0, 0); });
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        return combined->GetActiveInnerForm() != nullptr;
    }
    return false;
}

// The record list's cell of the first record under the column titled so.
inline bool RightClickListColumn(Host& h, const char* title)
{
    auto* list = dynamic_cast<CRecordsetView*>(h.frame->GetHostedView());
    for (int c = 0; list && c < list->GetColumnCount(); ++c) {
        if (list->GetColumnTitle(c) != CString::FromUtf8(title))
            continue;
        list->SetCurrentCell(0, c);
        const CPoint at = list->CurrentCellClientRect().CenterPoint();
        Screen::RightClick(list, QPoint(at.x, at.y));
        return true;
    }
    return false;
}

// The trend chart's parts: the plot, the title, and the legend's rows of
// the first line's y axis and x axis above its current value.
inline bool RightClickTrend(Host& h, int rowsAbove)
{
    CTrendView* trend = h.frame->GetTrendView();
    if (!trend)
        return false;
    CPoint at;
    if (rowsAbove < 0) {
        at = trend->GetTitleRect().CenterPoint();
    } else if (rowsAbove == 0) {
        at = trend->GetPlotRect().CenterPoint();
    } else {
        const CRect cell = trend->GetCurrentValueCell(0);
        if (cell.IsRectEmpty())
            return false;
        const int rowHeight = cell.Height() + 1;
        at = CPoint(cell.CenterPoint().x, cell.top - 1 - rowsAbove * rowHeight + rowHeight / 2);
    }
    Screen::RightClick(trend, QPoint(at.x, at.y - trend->m_nScrollY));
    return true;
}

// A day chart of the sales' amounts, in a window tall enough for its legend.
inline bool OpenSalesChart(Host& h)
{
    h.frame->MoveWindow(CRect(0, 0, 1000, 1400));
    auto* view = dynamic_cast<CZarnView*>(h.frame->GetBrowseView());
    if (!view)
        return false;
    CDlgTrendDef dlg(view->GetDocument(), h.frame);
    SalesDayDefinition(dlg, {"金额"});
    h.frame->OpenTrendView(&dlg);
    Screen::Settle();
    return h.frame->GetTrendView() != nullptr;
}

// The chart statistics 商品销量 with its forms deleted, as a person starts
// its chart afresh.
inline bool EmptyQuantityChart(Host& h)
{
    constexpr int kMostForms = 8;
    if (!OpenDesignItem(h, "商品销量"))
        return false;
    for (int i = 0; i < kMostForms && WorkingView(h.frame) && WorkingView(h.frame)->GetCurrentForm(); ++i)
        if (!Screen::Choose(h.frame, {"插入", "删除当前表单"}))
            return false;
    Screen::Settle();
    return WorkingView(h.frame) && !WorkingView(h.frame)->GetCurrentForm();
}

// The menu key pressed in the working view: the menu of the caret's place.
inline bool MenuKeyInView(Host& h)
{
    CZarnView* view = WorkingView(h.frame);
    if (!view)
        return false;
    QWidget* surface = Screen::Surface(view);
    const QPoint at(surface->width() / 2, surface->height() / 2);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &menu);
    QApplication::processEvents();
    return true;
}

// The goods' form with a picture pasted into the first record's 说明, the
// caret moved back before it.
inline bool PictureInNote(Host& h)
{
    constexpr int kSide = 6;
    CZarnView* view = nullptr;
    QPoint at;
    if (!OpenGoodsWhole(h, "打开(更新)") || !FieldCellPoint(h, "说明", &view, &at))
        return false;
    Screen::Click(view, at);
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(qRgb(0, 120, 0));
    QGuiApplication::clipboard()->setImage(picture);
    if (!Screen::Choose(h.frame, {"编辑", "粘贴"}))
        return false;
    Screen::Settle();
    Screen::Key(view, Qt::Key_Left);
    Screen::Settle();
    CTableForm* form = view->GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    return unit && unit->GetInlineObjectAtCaret() != nullptr;
}

// The files the goods' first record takes into its document and metafile
// cells, written beside the example's copy; typed into the boxes key by
// key, their names are plain letters.
constexpr const char* kCellDocument = "plan.pdf";
constexpr const char* kCellMetafile = "square.emf";

inline QString& FilledCellsFolder()
{
    static QString folder;
    return folder;
}

// The insert boxes of the two cells answered with their file.
inline bool AnswerCellFiles(QDialog* d)
{
    if (!d->inherits("QFileDialog"))
        return false;
    const bool document = d->windowTitle() == Screen::Text("插入文档");
    Screen::AnswerFileBox(d, FilledCellsFolder() + "/" + Screen::Text(document ? kCellDocument : kCellMetafile));
    return true;
}

// The goods' form whose first record holds a document and a metafile, put
// in through the cells' menus and stored by leaving the record.
inline bool GoodsWithDocumentAndMetafile(Host& h)
{
    FilledCellsFolder() = h.folder;
    const QByteArray square = EmfBuilder()
                                  .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0}) // CREATEBRUSHINDIRECT #1
                                  .Add(37, {1})                              // SELECTOBJECT #1
                                  .Add(43, {10, 10, 90, 90})                 // RECTANGLE
                                  .Finish();
    const std::pair<const char*, QByteArray> files[] = {{kCellDocument, QByteArray("%PDF-1.4\nplan\n")},
                                                        {kCellMetafile, square}};
    for (const auto& [name, bytes] : files) {
        QFile f(h.folder + "/" + Screen::Text(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    if (!OpenGoodsWhole(h, "打开(更新)"))
        return false;
    for (const auto& [field, entry] : {std::pair{"文档", "插入文档..."}, std::pair{"图元", "插入图元..."}}) {
        Screen::ChooseInNextPopup(entry);
        if (!RightClickField(h, field))
            return false;
        Screen::Settle();
    }
    if (!Screen::Choose(h.frame, {"浏览", "下一个记录"}) || !Screen::Choose(h.frame, {"浏览", "第一个记录"}))
        return false;
    Screen::Settle();
    return ClickCurrentCell(h);
}

// The middle of the first cell of the current order's lines.
inline bool LinesCellPoint(Host& h, CZarnView** view, QPoint* at)
{
    *view = WorkingView(h.frame);
    auto* orders = *view ? dynamic_cast<CDataViewForm*>((*view)->GetCurrentForm()) : nullptr;
    if (!orders || !orders->GetSubViewForm())
        return false;
    CRect cell;
    orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                           [&](CRegularForm* lines) { cell = lines->GetCellRect(0, 0); });
    (*view)->LogicalToClient(&cell);
    *at = QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    return true;
}

// A click into the first order's lines, none there yet.
inline bool ClickEmptyLines(Host& h)
{
    CZarnView* view = nullptr;
    QPoint at;
    if (!OpenInNavigator(h, "订单及明细") || !LinesCellPoint(h, &view, &at))
        return false;
    Screen::Click(view, at);
    auto* orders = dynamic_cast<CDataViewForm*>(view->GetCurrentForm());
    return orders && orders->IsInnerFormActive();
}

inline bool RightClickLines(Host& h)
{
    CZarnView* view = nullptr;
    QPoint at;
    if (!LinesCellPoint(h, &view, &at))
        return false;
    Screen::RightClick(view, at);
    return true;
}

// The database file the relation list's 导入关系 reads: the example's own,
// which holds the relations its design made.
inline QString& RelationSource()
{
    static QString path;
    return path;
}

// 设置连接 answered as a person does: a database file, found with 浏览....
// The file box opens from the dialog's own loop, where its answer can reach it.
inline bool AnswerFileConnection(QDialog* d)
{
    if (d->inherits("QFileDialog")) {
        Screen::AnswerFileBox(d, RelationSource());
        return true;
    }
    if (d->windowTitle() != Screen::Text("设置连接") || !Screen::Press(d, "Access数据库"))
        return false;
    QTimer::singleShot(0, d, [d] {
        if (!Screen::Press(d, "浏览...") || !Screen::Press(d, "确定"))
            d->reject();
    });
    return true;
}

// The project connected to the example's database file through the root's
// 设置连接..., and its relation list emptied row by row, as a person makes
// room for the file's relations.
inline bool EmptyRelationsOfConnectedFile(Host& h)
{
    constexpr int kMostRows = 8;
    const QString name = QString::fromUtf8(ExampleProjectName().ToUtf8().c_str());
    RelationSource() = h.folder + "/" + QFileInfo(name).completeBaseName() + ".mdb";
    Screen::ChooseInNextPopup("设置连接...");
    if (!RightClickTreeRoot(h.frame->GetProjectWindow()->GetDesignTree()))
        return false;
    Screen::Settle();
    Screen::OpenDesignItem(h.frame, "关系");
    Screen::Settle();
    QTreeWidget* rows = DefinitionRows(h);
    for (int i = 0; i < kMostRows && rows && rows->topLevelItemCount() > 0; ++i) {
        Screen::ChooseInNextPopup("删除当前项");
        if (!RightClickDefinitionList(h))
            return false;
        Screen::Settle();
    }
    return rows && rows->topLevelItemCount() == 0;
}

// The table file a person makes in the designer's blank project: 插入表单...
// from the view's menu, numbers typed into three rows, and the sum of the
// first column put under them.
constexpr Screen::FormShape kLedgerShape{4, 3, 30, 60};

inline bool AnswerLedgerShape(QDialog* d) { return Screen::AnswerNewTable(d, "", kLedgerShape); }

inline bool BeginLedger(Host& h, std::unique_ptr<Screen::TableCells>* cells)
{
    h.frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    CZarnView* view = Screen::BeginTableFile(h.frame);
    if (!view)
        return false;
    *cells = std::make_unique<Screen::TableCells>(view, kLedgerShape);
    const char* const rows[3][3] = {{"4", "1", "7"}, {"2", "8", "5"}, {"6", "3", "9"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            (*cells)->TypeInto(r, c, rows[r][c]);
    (*cells)->Select(3, 0, 0, 0);
    if (!Screen::Choose(h.frame, {"高级", "求和"}))
        return false;
    Screen::Settle();
    // A press into the caret's own cell would pick its text: the caret leaves it first.
    Screen::Click(view, (*cells)->Middle(1, 1));
    Screen::Settle();
    return (*cells)->Text(3, 0) == "12.00";
}

// The ledger with a block picked by the mouse: pressed on the sum, let go on
// the first row's second cell.
inline bool PickLedgerBlock(Host& h)
{
    std::unique_ptr<Screen::TableCells> cells;
    if (!BeginLedger(h, &cells))
        return false;
    cells->Select(3, 0, 0, 1);
    Screen::Settle();
    return cells->Form()->HasUnitSelection();
}

// The ledger with the line between its first two columns marked by clicks
// on its two ends.
inline bool MarkLedgerLine(Host& h)
{
    std::unique_ptr<Screen::TableCells> cells;
    if (!BeginLedger(h, &cells))
        return false;
    CZarnView* view = WorkingView(h.frame);
    for (const int row : {0, kLedgerShape.rows}) {
        Screen::Hover(view, cells->Crossing(row, 1));
        Screen::Click(view, cells->Crossing(row, 1));
    }
    Screen::Settle();
    return cells->Form()->GetLineSelState() == 2;
}

inline Spot CellSpot() { return {"当前单元", RightClickCurrentCell}; }
inline Spot FieldSpot(const char* field)
{
    return {field, [field](Host& h) { return RightClickField(h, field); }};
}
inline Spot DesignTreeSpot(const char* item)
{
    return {item, [item](Host& h) { return RightClickDesignTree(h, item); }};
}
inline Spot DesignTreeRootSpot()
{
    return {"项目", [](Host& h) { return RightClickTreeRoot(h.frame->GetProjectWindow()->GetDesignTree()); }};
}
inline Spot NavigatorSpot(const char* item)
{
    return {item, [item](Host& h) { return RightClickNavigator(h, item); }};
}

// The goods' form: a cell of each kind the record area has a menu for.
inline std::vector<Spot> GoodsFieldSpots()
{
    return {FieldSpot("名称"), FieldSpot("图片"), FieldSpot("文档"), FieldSpot("对象"), FieldSpot("图元"), FieldSpot("说明")};
}

// The command a bar's button sends: a tool bar's from its action, a row of
// buttons' from the button itself; 0 for none.
inline UINT ButtonCommand(const QAbstractButton* b)
{
    const QVariant own = b->property("commandId");
    if (own.isValid())
        return own.toUInt();
    const auto* tool = qobject_cast<const QToolButton*>(b);
    return tool && tool->defaultAction() ? tool->defaultAction()->data().toUInt() : 0;
}

// The bar of the print preview shown: the one with its 下一页 button.
inline QWidget* PreviewBar(Host& h)
{
    const QList<QAbstractButton*> buttons =
        h.frame ? h.frame->GetWidget()->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (b->isVisible() && ButtonCommand(b) == AFX_ID_PREVIEW_NEXT)
            return b->parentWidget();
    return nullptr;
}

// The states of both programs, the designer's first.
inline const std::vector<State>& States()
{
    static const std::vector<State> states = {
        {"DesignerNoProject", "设计器 无项目", true, false,
         [](Host& h) { return Screen::Choose(h.frame, {"文件", "关闭"}) && (Screen::Settle(), true); }, {}},
        {"DesignerNewProject", "设计器 新项目", true, false, [](Host&) { return true; },
         {{"视图", RightClickViewMiddle}, DesignTreeSpot("数据表")}},
        {"DesignerTableFile", "设计器 表格文件", true, true,
         [](Host& h) { return OpenFormFile(h, kTableFile) && ClickCurrentCell(h); },
         {CellSpot(), {"标尺", RightClickRuler}}},
        {"DesignerLedgerBlock", "设计器 新表格文件的选定区域", true, false, PickLedgerBlock, {CellSpot()},
         AnswerLedgerShape},
        {"DesignerLedgerLine", "设计器 新表格文件的标记线", true, false, MarkLedgerLine, {CellSpot()},
         AnswerLedgerShape},
        {"DesignerRecordFile", "设计器 记录表文件", true, true,
         [](Host& h) { return OpenFormFile(h, kRecordFile) && ClickCurrentCell(h); }, {CellSpot()}},
        {"DesignerCombinedFile", "设计器 组合表文件", true, true,
         [](Host& h) { return OpenFormFile(h, kCombinedFile) && ClickInnerForm(h); }, {CellSpot()}},
        {"DesignerTable", "设计器 数据表", true, true, [](Host& h) { return OpenDesignItem(h, "商品"); },
         {CellSpot(), DesignTreeSpot("数据表"), DesignTreeSpot("商品"), DesignTreeRootSpot()}},
        {"DesignerRecordForm", "设计器 记录表单", true, true,
         [](Host& h) { return OpenDesignItem(h, "订单及明细") && ClickFormOfKind(h, 33); }, {CellSpot()}},
        {"DesignerView", "设计器 视图", true, true, [](Host& h) { return OpenDesignItem(h, "订单及其明细行"); },
         {CellSpot()}},
        {"DesignerStatistics", "设计器 统计", true, true, [](Host& h) { return OpenDesignItem(h, "商品销量"); },
         {CellSpot()}},
        {"DesignerEmptyChart", "设计器 无表单的统计图", true, true, EmptyQuantityChart, {{"视图", RightClickViewMiddle}}},
        {"DesignerEvent", "设计器 事件", true, true, [](Host& h) { return OpenDesignItem(h, "删除订单明细"); },
         {CellSpot()}},
        {"DesignerDefinitionList", "设计器 定义列表", true, true,
         [](Host& h) { return Screen::OpenDesignItem(h.frame, "关系"), FirstShown<CZarnListView>(h) != nullptr; },
         {{"列表", RightClickDefinitionList}}},
        {"DesignerRelations", "设计器 连接文件后的空关系列表", true, true, EmptyRelationsOfConnectedFile,
         {{"列表", RightClickDefinitionList}}, AnswerFileConnection},
        {"DesignerPreview", "设计器 打印预览", true, true,
         [](Host& h) { return OpenDesignItem(h, "商品") && Screen::Choose(h.frame, {"文件", "打印预览"}); }, {}, {},
         PreviewBar},
        {"RuntimeNoDatabase", "信息系统 无数据库", false, false, [](Host&) { return true; }, {}},
        {"RuntimeRecordForm", "信息系统 记录表单", false, true,
         [](Host& h) { return OpenGoodsWhole(h, "打开(更新)") && ClickCurrentCell(h); },
         [] {
             std::vector<Spot> spots = GoodsFieldSpots();
             for (const char* item : {"商品", "订单及明细", "商品销量", "删除订单明细", kGoodsQuery})
                 spots.push_back(NavigatorSpot(item));
             spots.push_back({"标尺", RightClickRuler});
             return spots;
         }()},
        {"RuntimeNotePicture", "信息系统 说明中的图像", false, true, PictureInNote, {{"菜单键", MenuKeyInView}}},
        {"RuntimeFilledCells", "信息系统 存有文档和图元的记录", false, true, GoodsWithDocumentAndMetafile,
         {FieldSpot("文档"), FieldSpot("图元")}, AnswerCellFiles},
        {"RuntimeReadOnlyForm", "信息系统 只读记录表单", false, true,
         [](Host& h) { return OpenFromNavigator(h, "商品", "打开(只读)") && ClickCurrentCell(h); }, GoodsFieldSpots()},
        {"RuntimeExclusiveForm", "信息系统 排他记录表单", false, true,
         [](Host& h) { return OpenFromNavigator(h, "商品", "打开(更新、排他)") && ClickCurrentCell(h); },
         {FieldSpot("名称")}},
        {"RuntimeRecordList", "信息系统 记录列表", false, true,
         [](Host& h) { return OpenFromNavigator(h, "商品", "打开(栅格)"); },
         {{"名称", [](Host& h) { return RightClickListColumn(h, "名称"); }},
          {"图片", [](Host& h) { return RightClickListColumn(h, "图片"); }}}},
        {"RuntimeMasterDetail", "信息系统 主从视图", false, true,
         [](Host& h) { return OpenInNavigator(h, "订单及明细") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeEmptyLines", "信息系统 无明细的订单", false, true, ClickEmptyLines, {{"明细", RightClickLines}}},
        {"RuntimeDetailForms", "信息系统 明细表单视图", false, true,
         [](Host& h) { return OpenInNavigator(h, "订单及其明细行") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeStatChart", "信息系统 单一查询统计", false, true,
         [](Host& h) { return OpenInNavigator(h, "商品销量") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeStatMulti", "信息系统 多查询统计", false, true,
         [](Host& h) { return OpenInNavigator(h, "单品统计") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeStatClassified", "信息系统 分类统计", false, true,
         [](Host& h) { return OpenInNavigator(h, "分类销量") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeEventForm", "信息系统 事件表单", false, true,
         [](Host& h) { return OpenInNavigator(h, "删除订单明细") && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeConditionUpdate", "信息系统 条件更改事件", false, true,
         [](Host& h) { return OpenInNavigator(h, kConditionUpdateEvent) && ClickCurrentCell(h); }, {CellSpot()}},
        {"RuntimeTrendChart", "信息系统 走势图", false, true, OpenSalesChart,
         {{"图", [](Host& h) { return RightClickTrend(h, 0); }},
          {"标题", [](Host& h) { return RightClickTrend(h, -1); }},
          {"纵坐标", [](Host& h) { return RightClickTrend(h, 2); }},
          {"横坐标", [](Host& h) { return RightClickTrend(h, 3); }}}},
        {"RuntimePreview", "信息系统 打印预览", false, true,
         [](Host& h) {
             return OpenFromNavigator(h, "商品", "打开(更新)") && ClickCurrentCell(h) &&
                    Screen::Choose(h.frame, {"文件", "打印预览..."});
         },
         {},
         [](QDialog* d) { return Screen::Press(d, "确定"); },
         PreviewBar},
    };
    return states;
}

} // namespace Crawl
