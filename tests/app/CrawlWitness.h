// What a person sees follow a command in a started program: the dialogs
// and messages it opened (answered at once with their harmless choice), the
// programs it started, and what differs on the screen and on disk before and
// after it: windows and their titles, bars and panes, the view worked in (its
// record, order, caret, selection, zoom and picture), the designer's
// documents, the files of the project's folder (its database among them) and
// the clipboard. Other windows drawing again is no effect of the command.
#pragma once

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "project/ZarnDoc.h"
#include "recview/RecordsetView.h"
#include "trend/TrendView.h"
#include "units/Unit.h"
#include "view/ZarnView.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/DocumentOpener.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/View.h"
#include "platform/ui/WndRegistry.h"
#include "tests/app/ScreenUser.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>

namespace Crawl {

// A text as the table keeps it: one line, the varying folders named.
class Places {
public:
    void Add(const QString& path, const QString& name)
    {
        if (!path.isEmpty())
            m_names.emplace_back(QDir(path).canonicalPath(), name), m_names.emplace_back(path, name);
    }
    QString Tidy(QString text) const
    {
        for (const auto& [path, name] : m_names)
            if (!path.isEmpty())
                text.replace(path, name);
        text.replace("\r\n", " ");
        text.replace('\n', ' ');
        text.replace('\t', ' ');
        return text.simplified();
    }

private:
    std::vector<std::pair<QString, QString>> m_names;
};

inline QString FromGbk(const CString& s) { return QString::fromUtf8(s.ToUtf8().c_str()); }

// Two seeds make an accidental match of different bytes out of the question;
// each pass is far quicker than a cryptographic digest of a window's pixels.
inline QByteArray Digest(const void* data, qsizetype size)
{
    constexpr size_t kSeeds[] = {0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu};
    QByteArray out;
    for (size_t seed : kSeeds)
        out += QByteArray::number(qulonglong(qHashBits(data, size_t(size), seed)), 36) + ':';
    return out;
}

inline QString ClassOf(const CWnd* wnd) { return QString::fromLatin1(wnd->GetRuntimeClass()->m_lpszClassName); }

// Where a person works in the target view: the record, the order of the
// records, the caret and what is selected, and the zoom.
struct Place {
    QString record;
    QString order;
    QString caret;
    QString selection;
    QString zoom;

    bool operator==(const Place&) const = default;
};

// The state of the screen and the disk that a command may change.
struct Snapshot {
    bool alive = false;
    QString title;
    QStringList documents;
    QStringList windows;
    std::set<QString> bars;
    // The view the person works in: its class and what it shows.
    QString target;
    QByteArray picture;
    Place place;
    QByteArray document;
    // The files of the project's folder: their bytes, and when each was written.
    std::map<QString, QByteArray> files;
    std::map<QString, qint64> fileTimes;
    QByteArray clipboard;
    // Which window the target is: a state entered again has other windows.
    quintptr targetWindow = 0;

    bool operator==(const Snapshot& o) const
    {
        return alive == o.alive && title == o.title && documents == o.documents && windows == o.windows &&
               bars == o.bars && target == o.target && picture == o.picture && place == o.place &&
               document == o.document && files == o.files && fileTimes == o.fileTimes && clipboard == o.clipboard;
    }
};

inline QString ShownTitle(QWidget* w)
{
    if (!w->windowTitle().isEmpty())
        return w->windowTitle();
    CWnd* wnd = WndRegistry::Instance().HasWindow(w) ? WndRegistry::Instance().FromWidget(w, false) : nullptr;
    return wnd ? ClassOf(wnd) : QString::fromLatin1(w->metaObject()->className());
}

inline void DigestDocuments(CWinApp* app, Snapshot& s)
{
    QByteArray all;
    CDocTemplate* tpl = app ? app->GetFirstDocTemplate() : nullptr;
    for (POSITION pos = tpl ? tpl->GetFirstDocPosition() : nullptr; pos;) {
        auto* doc = dynamic_cast<CZarnDoc*>(tpl->GetNextDoc(pos));
        if (!doc)
            continue;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            doc->SerializeFormList(ar, 0, 0);
            ar.Close();
        }
        const ULONGLONG length = file.GetLength();
        BYTE* bytes = file.Detach();
        all += Digest(bytes, qsizetype(length));
        free(bytes);
        all += doc->IsModified() ? "m" : "-";
        all += QByteArray::number(doc->GetUndoLog().GetCurrentOffset());
        all += QByteArray::number(doc->GetDesignUndo().GetCount()) + QByteArray::number(doc->GetDesignUndo().GetPosition());
        all += FromGbk(doc->GetCurrentItemName()).toUtf8();
        for (const CDesignCategory* c : {&doc->GetTables(), &doc->GetViews(), &doc->GetStatistics(), &doc->GetEvents()})
            for (int i = 0; i < c->GetCount(); ++i)
                all += FromGbk(c->m_names[i]).toUtf8() + '|';
    }
    s.document = all;
}

// The window of a class registered with the window system that `w` is.
template <class T> T* WindowOf(QWidget* w)
{
    if (!WndRegistry::Instance().HasWindow(w))
        return nullptr;
    auto* wnd = dynamic_cast<T*>(WndRegistry::Instance().FromWidget(w, false));
    return wnd && wnd->GetWidget() == w ? wnd : nullptr;
}

// The window the person works in: the print preview while it shows, the
// hosted view in browse mode, else the active document window's view.
inline CWnd* TargetView(CWnd* main)
{
    auto* frame = dynamic_cast<CMainFrame*>(main);
    if (!frame)
        return nullptr;
    for (QWidget* w : frame->GetWidget()->findChildren<QWidget*>())
        if (w->isVisible())
            if (auto* preview = WindowOf<CPreviewView>(w))
                return preview;
    if (frame->IsBrowseMode())
        return frame->GetHostedView();
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

inline QString RecordsetOrder(CDaoRecordset* set)
{
    return set ? FromGbk(set->GetSQL()) + " | " + FromGbk(set->m_strFilter) + " | " + FromGbk(set->m_strSort)
               : QString();
}

// The caret of the program's one caret, and the active unit's caret and
// selected text; the selected cells of the form.
inline void FormPlace(CTableForm* form, Place& place)
{
    if (CUnit* unit = form->GetActiveUnit()) {
        const CPoint at = unit->GetCaretPoint();
        place.caret += QString(" %1:%2,%3,%4").arg(form->GetFormList() ? form->GetFormList()->GetFormIndex(form) : -1)
                           .arg(unit->GetCaretOffset()).arg(at.x).arg(at.y);
        int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
        if (unit->HasSelection() && unit->GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset))
            place.selection += QString(" %1.%2-%3.%4").arg(firstLine).arg(firstOffset).arg(lastLine).arg(lastOffset);
    }
    for (int node : form->GetSelectedNodes())
        place.selection += QString(" #%1").arg(node);
    if (auto* records = dynamic_cast<CRegularForm*>(form)) {
        place.record = QString("%1/%2").arg(records->GetCurrentRecord()).arg(records->GetTopRecord());
        place.order = RecordsetOrder(records->GetCurrentRecordset()) + " | " + FromGbk(records->GetSortOrder()) +
                      QString(" | %1").arg(records->IsIndexOrderMode());
    }
}

inline Place PlaceOf(CWnd* target)
{
    Place place;
    const CPoint caret = CWnd::GetCaretPos();
    place.caret = QString("%1,%2").arg(caret.x).arg(caret.y);
    if (auto* view = dynamic_cast<CZarnView*>(target)) {
        if (CTableForm* form = view->GetCurrentForm())
            FormPlace(form, place);
        if (CZarnDoc* doc = view->GetDocument())
            place.zoom = QString("%1 %2,%3").arg(doc->GetPrintZoomPercent()).arg(double(doc->m_fScaleX))
                              .arg(double(doc->m_fScaleY));
    } else if (auto* list = dynamic_cast<CRecordsetView*>(target)) {
        place.record = QString("%1,%2").arg(list->GetCurrentRow()).arg(list->GetCurrentColumn());
        place.order = RecordsetOrder(list->GetRecordset());
    } else if (auto* trend = dynamic_cast<CTrendView*>(target)) {
        place.record = QString::number(trend->GetCurrentBucket());
    } else if (auto* preview = dynamic_cast<CPreviewView*>(target)) {
        place.record = QString::number(preview->GetCurrentPage());
    }
    return place;
}

// A file's bytes, read again only when the file changed since the last look.
struct FileLook {
    qint64 changed = 0; // the time of its last change, in nanoseconds
    QByteArray digest;
};

inline FileLook LookAt(const QString& path)
{
    struct Seen {
        ino_t inode;
        off_t size;
        FileLook look;
    };
    static std::map<QString, Seen> seen;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    auto it = seen.find(path);
    if (it != seen.end() && it->second.inode == st.st_ino && it->second.size == st.st_size &&
        it->second.look.changed == changed)
        return it->second.look;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const FileLook look{changed, Digest(bytes.constData(), bytes.size())};
    seen[path] = Seen{st.st_ino, st.st_size, look};
    return look;
}

inline QString RowTexts(QTreeWidget* rows)
{
    QString texts;
    for (QTreeWidgetItemIterator it(rows); *it; ++it)
        for (int c = 0; c < rows->columnCount(); ++c)
            texts += (*it)->text(c) + '\t';
    return texts;
}

// What the program shows now and what it keeps on disk. Nothing is drawn
// for it: the target's picture is what its last paint left.
inline Snapshot TakeOnce(CWinApp* app, const QString& folder)
{
    Snapshot s;
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    s.alive = main && main->GetSafeHwnd();
    if (s.alive) {
        CString title;
        main->GetWindowText(title);
        s.title = FromGbk(title);
        QWidget* frame = main->GetWidget();
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main); mdi && mdi->MdiArea())
            for (QMdiSubWindow* sub : mdi->MdiArea()->subWindowList())
                if (sub->isVisible())
                    s.documents << sub->windowTitle();
        for (QWidget* w : frame->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<QToolBar*>(w) || qobject_cast<QDockWidget*>(w))
                s.bars.insert(ShownTitle(w));
            if (qobject_cast<QStatusBar*>(w))
                s.bars.insert("QStatusBar");
            if (qobject_cast<QMenuBar*>(w))
                s.bars.insert("菜单栏");
            if (auto* bar = WindowOf<CControlBar>(w))
                s.bars.insert(ClassOf(bar));
        }
        if (CWnd* target = TargetView(main); target && target->GetSafeHwnd()) {
            s.target = ClassOf(target);
            s.targetWindow = quintptr(target);
            if (const QImage* surface = target->GetSurface())
                s.picture = Digest(surface->constBits(), surface->sizeInBytes());
            // A list shows its rows through a control of the toolkit.
            if (auto* rows = target->GetWidget()->findChild<QTreeWidget*>())
                s.picture += Digest(RowTexts(rows).toUtf8().constData(), RowTexts(rows).toUtf8().size());
            s.place = PlaceOf(target);
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == (main ? main->GetWidget() : nullptr) || qobject_cast<QMenu*>(w))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop)
            continue;
        s.windows << ShownTitle(w);
    }
    s.windows.sort();
    DigestDocuments(app, s);
    const QFileInfoList files =
        folder.isEmpty() ? QFileInfoList() : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : files)
        if (const FileLook look = LookAt(f.filePath()); !look.digest.isEmpty()) {
            s.files[f.fileName()] = look.digest;
            s.fileTimes[f.fileName()] = look.changed;
        }
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& format : data->formats())
            s.clipboard += format.toUtf8() + Digest(data->data(format).constData(), data->data(format).size());
    return s;
}

// The marks of a marked line move on the frame's ticks: each tick draws them
// over the last in the next of their three dash styles, so that the line's
// picture depends on how many ticks a run happened to see until a whole round
// of them is drawn. The picture is taken after such a round, the ticks
// delivered as the frame's timer delivers them: waiting for them would cost
// more than a second at each look.
constexpr int kMarkStyles = 3;

inline void DrawWholeMarkRound(CWinApp* app)
{
    auto* frame = dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr);
    auto* view = frame && !frame->IsBrowseMode() ? dynamic_cast<CZarnView*>(TargetView(frame)) : nullptr;
    const CTableForm* form = view ? view->GetCurrentForm() : nullptr;
    if (!form || !form->IsFocused() || form->GetLineSelState() == 0)
        return;
    for (int i = 0; i < kMarkStyles; ++i)
        frame->SendMessage(WM_TIMER, CMainFrame::kTimerId, 0);
}

// The program come to rest, then looked at: what a command started has run.
inline Snapshot Take(CWinApp* app, const QString& folder)
{
    Screen::WaitIdle();
    DrawWholeMarkRound(app);
    return TakeOnce(app, folder);
}

// Answers what a command opens and keeps it, in the order it came.
class Witness {
public:
    explicit Witness(const Places& places) : m_places(places)
    {
        m_previousBox = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind != MessageBoxRequest::Box) {
                events << "响铃";
                return 0;
            }
            events << "消息「" + m_places.Tidy(FromGbk(r.text)) + "」";
            return HarmlessAnswer(r.type);
        });
        m_previousPresenter = CMsgBatch::SetDetailsPresenter([this](const CString& texts, const CString& details) {
            events << "消息「" + m_places.Tidy(FromGbk(texts)) + "」";
            (void)details;
        });
        m_previousWatcher = SetProgramStartWatcher([this](const char*, const char* argument) {
            const QString suffix = QFileInfo(QString::fromLocal8Bit(argument)).suffix();
            events << "打开「." + suffix + "」";
        });
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("crawlAnswered").toBool())
                return;
            dialog->setProperty("crawlAnswered", true);
            events << "对话框「" + m_places.Tidy(dialog->windowTitle()) + "」";
            if (!answer || !answer(dialog))
                dialog->reject();
        });
        m_poll.start();
    }
    ~Witness()
    {
        SetMessageBoxHandler(m_previousBox);
        CMsgBatch::SetDetailsPresenter(m_previousPresenter);
        SetProgramStartWatcher(m_previousWatcher);
    }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

    // No, Cancel or Abort where the box offers one: nothing is deleted or
    // replaced on the crawl's word.
    static int HarmlessAnswer(UINT type)
    {
        switch (type & MB_TYPEMASK) {
        case MB_YESNO: return IDNO;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
        }
    }

    QStringList events;
    // Answers a dialog in place of closing it; false leaves it to be closed.
    std::function<bool(QDialog*)> answer;

private:
    const Places& m_places;
    MessageBoxHandler m_previousBox;
    CMsgBatch::DetailsPresenter m_previousPresenter;
    ProgramStartWatcher m_previousWatcher;
    QTimer m_poll;
};

// The titles `a` holds more often than `b`, once for each more: a second
// window may carry the title of one open already.
inline QStringList MoreOf(const QStringList& a, const QStringList& b)
{
    QStringList more;
    QStringList rest = b;
    for (const QString& t : a)
        if (!rest.removeOne(t))
            more << t;
    return more;
}

// What followed, as the table keeps it: what opened in its order, then what
// changed; empty when nothing did.
inline QStringList Followed(const QStringList& events, const Snapshot& before, const Snapshot& after,
                            const Places& places, const QString& database)
{
    QStringList out = events;
    if (before.alive && !after.alive) {
        out << "程序结束";
        return out;
    }
    if (after.title != before.title)
        out << "标题「" + places.Tidy(after.title) + "」";
    if (after.documents.size() == before.documents.size()) {
        for (qsizetype i = 0; i < after.documents.size(); ++i)
            if (after.documents[i] != before.documents[i])
                out << "文档窗口标题「" + places.Tidy(after.documents[i]) + "」";
    } else {
        for (const QString& d : MoreOf(after.documents, before.documents))
            out << "文档窗口「" + places.Tidy(d) + "」";
        for (const QString& d : MoreOf(before.documents, after.documents))
            out << "关闭文档窗口「" + places.Tidy(d) + "」";
    }
    for (const QString& w : MoreOf(after.windows, before.windows))
        out << "窗口「" + places.Tidy(w) + "」";
    for (const QString& w : MoreOf(before.windows, after.windows))
        out << "关闭窗口「" + places.Tidy(w) + "」";
    for (const QString& b : after.bars)
        if (!before.bars.count(b))
            out << "显示「" + b + "」";
    for (const QString& b : before.bars)
        if (!after.bars.count(b))
            out << "隐藏「" + b + "」";
    if (after.document != before.document)
        out << "文档改变";
    for (const auto& [name, digest] : after.files) {
        auto was = before.files.find(name);
        if (was != before.files.end() && was->second == digest && before.fileTimes.at(name) == after.fileTimes.at(name))
            continue;
        out << (name == database ? QString("数据库改变") : "写入「" + name + "」");
    }
    for (const auto& [name, digest] : before.files)
        if (!after.files.count(name))
            out << "删除「" + name + "」";
    if (after.clipboard != before.clipboard)
        out << "剪贴板";
    const Place& was = before.place;
    const Place& now = after.place;
    // Another window's place is no move: it shows as its picture.
    if (after.targetWindow == before.targetWindow) {
        if (now.record != was.record)
            out << "记录位置";
        if (now.order != was.order)
            out << "记录顺序";
        if (now.caret != was.caret)
            out << "光标";
        if (now.selection != was.selection)
            out << "选定";
        if (now.zoom != was.zoom)
            out << "缩放";
    }
    // A view that took another's place under the same title shows as its picture.
    if (!after.target.isEmpty() && (after.targetWindow != before.targetWindow || after.picture != before.picture))
        out << "画面(" + after.target + ")";
    return out;
}

} // namespace Crawl
