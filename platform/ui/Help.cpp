/*
 * Turns a topic name into a base path under help/, and from it either opens a page or reads one
 * numbered text. Both routes go through TopicBase, and an empty result from it ends them early
 * with an empty string or FALSE. Pages go to a replaceable opener, or to the desktop when none is
 * set. Context help is separate: an event filter on the application waits for one click or Esc and
 * reports a left click to a callback.
 */
#include "platform/ui/Help.h"

#include "platform/core/AppPaths.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QWhatsThis>

namespace {

HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}

// "::/Web/dlg_seek.txt" → "help/Web/dlg_seek" (no extension, no place); empty when unsafe.
CString TopicBase(const char* topic)
{
    if (!topic)
        return CString();
    CString t(topic);
    if (t.Left(3) == "::/")
        t = t.Mid(3);
    // A place in the page ("page.htm#part") opens the page.
    const int hash = t.Find('#');
    if (hash >= 0)
        t = t.Left(hash);
    t.Replace('\\', '/');
    t.TrimLeft('/');
    // The test comes after the cuts, so "#part" alone also counts as empty. Two dots are refused
    // wherever they stand, even inside a name such as "a..b".
    if (t.IsEmpty() || t.Find("..") >= 0)
        return CString();
    const int slash = t.ReverseFind('/');
    const int dot = t.ReverseFind('.');
    // Only a dot after the last slash starts an extension: "v1.2/page" keeps its dot, while
    // "Web/a.txt" becomes "Web/a". Without either character both positions are -1 and nothing is
    // cut.
    if (dot > slash)
        t = t.Left(dot);
    return "help/" + t;
}

// Watches the whole program for the click that ends context help; the
// release of that click is swallowed too.
class ContextHelpFilter : public QObject {
public:
    explicit ContextHelpFilter(std::function<void(CWnd*)> onClick) : m_onClick(std::move(onClick)) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool left = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            // The press also reaches objects that are not widgets, such as the native window; it
            // is let through there so that the widget under the pointer gets its turn.
            if (!widget)
                return false;
            if (m_ended) { // the release of the help click never came
                deleteLater();
                return false;
            }
            // The mode ends before the callback, which therefore finds IsContextHelpMode() false
            // and the help cursor gone. Other buttons end it too, with no call.
            End();
            if (left)
                m_onClick(CWnd::FromWidget(widget));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (m_ended) {
                // Deletion is deferred because this object's own eventFilter is still running.
                deleteLater();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape || m_ended)
                return false;
            End();
            deleteLater();
            return true;
        default: return false;
        }
    }
    bool Ended() const { return m_ended; }

private:
    void End()
    {
        m_ended = true;
        QApplication::restoreOverrideCursor();
    }

    std::function<void(CWnd*)> m_onClick;
    bool m_ended = false;
};

QPointer<ContextHelpFilter>& ContextHelp()
{
    static QPointer<ContextHelpFilter> filter;
    return filter;
}

} // namespace

CString HelpPagePath(const char* topic)
{
    const CString base = TopicBase(topic);
    if (base.IsEmpty())
        return CString();
    for (const char* ext : {".html", ".htm"}) {
        const CString path = FindProgramFile(base + ext);
        if (!path.IsEmpty())
            return path;
    }
    return CString();
}

BOOL OpenHelpTopic(const char* topic)
{
    const CString path = HelpPagePath(topic);
    if (path.IsEmpty())
        return FALSE;
    return OpenHelpPage(path);
}

BOOL OpenHelpPage(const CString& path)
{
    if (Opener())
        return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path.ToQString()));
}

CString HelpPopupText(const char* topic, UINT number)
{
    const CString base = TopicBase(topic);
    if (base.IsEmpty())
        return CString();
    const CString path = FindProgramFile(base + ".txt");
    QFile file(path.ToQString());
    if (path.IsEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return CString();
    // A popup text runs from its ".topic N" line to the next ".topic" line.
    QString text;
    bool inTopic = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String(".topic"))) {
            if (inTopic)
                break;
            bool ok = false;
            // toUInt runs before ok is read. A line such as ".topic x" converts to 0, and ok keeps
            // it from matching number 0.
            inTopic = line.mid(6).trimmed().toUInt(&ok) == number && ok;
            continue;
        }
        if (inTopic)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    return CString::FromQString(text.trimmed());
}

BOOL ShowHelpPopup(const char* topic, UINT number, int x, int y)
{
    const CString text = HelpPopupText(topic, number);
    if (text.IsEmpty())
        return FALSE;
    QWhatsThis::showText(QPoint(x, y), text.ToQString());
    return TRUE;
}

HelpOpener SetHelpOpener(HelpOpener opener)
{
    HelpOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

void BeginContextHelpMode(std::function<void(CWnd* clicked)> onClick)
{
    // A filter that has ended but still waits for its release does not count, so a new mode can
    // start beside it.
    if (IsContextHelpMode() || !qApp)
        return;
    auto* filter = new ContextHelpFilter(std::move(onClick));
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    ContextHelp() = filter;
    QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
}

BOOL IsContextHelpMode() { return ContextHelp() && !ContextHelp()->Ended(); }
