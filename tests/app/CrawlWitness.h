// What a person sees follow a command in a started program: the dialogs
// and messages it opened (answered at once with their harmless choice), the
// programs it started, and what differs on the screen and on disk before and
// after it: windows and their titles, bars, the pictures the program's own
// windows draw, the designer's documents, the files of the project's folder
// (its database among them) and the clipboard.
#pragma once

#include "app/MainFrame.h"
#include "app/PictureViewWnd.h"
#include "app/RulerBar.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/DocumentOpener.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "propgrid/InputForm.h"
#include "tests/app/ScreenUser.h"
#include "platform/ui/WndRegistry.h"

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
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <map>
#include <set>
#include <string>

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

inline QByteArray Digest(const void* data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(static_cast<const char*>(data), size), QCryptographicHash::Md5);
}

inline QString ClassOf(const CWnd* wnd) { return QString::fromLatin1(wnd->GetRuntimeClass()->m_lpszClassName); }

// The state of the screen and the disk that a command may change.
struct Snapshot {
    bool alive = false;
    QString title;
    QStringList documents;
    QStringList windows;
    std::set<QString> bars;
    std::map<QString, QByteArray> pictures;
    QByteArray document;
    std::map<QString, QByteArray> files;
    QByteArray clipboard;

    bool operator==(const Snapshot&) const = default;
};

// The windows that show the work: views, rulers, the property grid and the
// picture viewer; what the frames, trees and bars draw follows the focus.
inline QString WorkPicture(CWnd* wnd)
{
    if (dynamic_cast<CView*>(wnd))
        return ClassOf(wnd);
    if (dynamic_cast<CRulerBar*>(wnd))
        return "CRulerBar";
    if (dynamic_cast<CInputForm*>(wnd))
        return "CInputForm";
    if (dynamic_cast<CPictureViewWnd*>(wnd))
        return "CPictureViewWnd";
    return QString();
}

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
        for (const CDesignCategory* c : {&doc->m_tables, &doc->m_views, &doc->m_statistics, &doc->m_events})
            for (int i = 0; i < c->GetCount(); ++i)
                all += FromGbk(c->m_names[i]).toUtf8() + '|';
    }
    s.document = all;
}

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
            if (!WndRegistry::Instance().HasWindow(w))
                continue;
            CWnd* wnd = WndRegistry::Instance().FromWidget(w, false);
            if (!wnd || wnd->GetWidget() != w)
                continue;
            if (auto* bar = dynamic_cast<CControlBar*>(wnd))
                s.bars.insert(ClassOf(bar));
            const QString work = WorkPicture(wnd);
            if (work.isEmpty() || !wnd->GetSurface())
                continue;
            if (QWidget* client = wnd->GetClientWidget())
                client->repaint();
            const QImage* surface = wnd->GetSurface();
            QString key = work;
            while (s.pictures.count(key))
                key += '+';
            s.pictures[key] = Digest(surface->constBits(), surface->sizeInBytes());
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
    for (const QFileInfo& f : files) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            s.files[f.fileName()] = Digest(file.readAll().constData(), f.size()) +
                                    QByteArray::number(f.lastModified().toMSecsSinceEpoch());
    }
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& format : data->formats())
            s.clipboard += format.toUtf8() + Digest(data->data(format).constData(), data->data(format).size());
    return s;
}

// The program left to its idle time until two looks agree: idle handlers
// bring panes, grids and views up to date after the events of a command.
inline Snapshot Take(CWinApp* app, const QString& folder)
{
    constexpr int kLooks = 5;
    Snapshot last = TakeOnce(app, folder);
    for (int i = 0; i < kLooks; ++i) {
        Screen::Settle();
        Screen::WaitIdle();
        Snapshot now = TakeOnce(app, folder);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return last;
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
        if (was != before.files.end() && was->second == digest)
            continue;
        out << (name == database ? QString("数据库改变") : "写入「" + name + "」");
    }
    for (const auto& [name, digest] : before.files)
        if (!after.files.count(name))
            out << "删除「" + name + "」";
    if (after.clipboard != before.clipboard)
        out << "剪贴板";
    QStringList drawn;
    // A view that took another's place under the same title shows as its picture.
    for (const auto& [key, digest] : after.pictures) {
        auto was = before.pictures.find(key);
        if (was == before.pictures.end() ? !before.pictures.empty() : was->second != digest)
            drawn << QString(key).remove('+');
    }
    drawn.removeDuplicates();
    if (!drawn.isEmpty())
        out << "画面(" + drawn.join(',') + ")";
    return out;
}

} // namespace Crawl
