// What every test leaves as it found it: the state the whole process shares
// (the environment, the current folder, the files held open, the toolkit
// style, the pointer and its capture, the message presenters and the hooks
// the programs install).
// A test that leaves any of it changed fails, naming what it left; the state
// is then put back, so that the next test starts as it would alone.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef ORVANE_TEST_GUI
#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QWidget>
#endif

#if __has_include("platform/core/MessageBox.h")
#include "platform/core/MessageBox.h"
#endif
#if __has_include("platform/ui/Wnd.h")
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/Sound.h"
#include "platform/ui/Wnd.h"
#endif
#if __has_include("platform/shell/DocumentOpener.h")
#include "platform/shell/DocumentOpener.h"
#endif
#if __has_include("calc/MsgBatch.h")
#include "calc/MsgBatch.h"
#endif
#if __has_include("units/StoredDocuments.h")
#include "units/StoredDocuments.h"
#endif
#if __has_include("db/ProjectLogin.h")
#include "db/ExternalFiles.h"
#include "db/ProgressHolder.h"
#include "db/ProjectLogin.h"
#endif
#if __has_include("project/DataXch.h")
#include "project/DataXch.h"
#include "project/DatabaseCommandDialogs.h"
#include "project/UserAdminLists.h"
#endif
#if __has_include("forms/RecordsetBrowser.h")
#include "forms/RecordHintRequest.h"
#include "forms/RecordsetBrowser.h"
#include "forms/RowChangePrompt.h"
#endif
#if __has_include("recview/RecordListHost.h")
#include "recview/RecSelCtrl.h"
#include "recview/RecordListHost.h"
#endif
#if __has_include("trend/TrendHost.h")
#include "trend/TrendHost.h"
#endif

extern char** environ;

namespace ProcessState {

// One part of the state as it stands: how it shows in a failure, and how
// to put it back.
struct Taken {
    std::string shown;
    std::function<void()> putBack;
};

struct Part {
    const char* what;
    std::function<Taken()> take;
};

template <typename> struct PlainFunction;
template <typename R, typename... A> struct PlainFunction<std::function<R(A...)>> {
    using type = R (*)(A...);
};

// What a hook holds: nothing, or the type of what was installed (a plain
// function also by its address).
template <typename Function> std::string HookShown(const Function& f)
{
    if (!f)
        return "none";
    std::string shown = f.target_type().name();
    if (const auto* plain = f.template target<typename PlainFunction<Function>::type>())
        shown += " at " + std::to_string(reinterpret_cast<uintptr_t>(*plain));
    return shown;
}

// A hook read by installing nothing and putting back what it held.
template <typename Function> Part Hook(const char* what, Function (*set)(Function))
{
    return {what, [set] {
                const Function held = set(Function());
                set(held);
                return Taken{HookShown(held), [set, held] { set(held); }};
            }};
}

inline Taken Environment()
{
    std::map<std::string, std::string> variables;
    for (char** v = environ; v && *v; ++v) {
        const std::string entry = *v;
        const size_t equals = entry.find('=');
        variables[entry.substr(0, equals)] = equals == std::string::npos ? "" : entry.substr(equals + 1);
    }
    std::string shown;
    for (const auto& [name, value] : variables)
        shown += name + "=" + value + "\n";
    return {shown, [variables] {
                std::vector<std::string> extra;
                for (char** v = environ; v && *v; ++v) {
                    const std::string entry = *v;
                    const std::string name = entry.substr(0, entry.find('='));
                    if (!variables.count(name))
                        extra.push_back(name);
                }
                for (const std::string& name : extra)
                    unsetenv(name.c_str());
                for (const auto& [name, value] : variables)
                    setenv(name.c_str(), value.c_str(), 1);
            }};
}

inline Taken CurrentFolder()
{
    char folder[4096] = {};
    const std::string shown = getcwd(folder, sizeof folder) ? folder : "(unknown)";
    return {shown, [shown] {
                if (chdir(shown.c_str()) != 0)
                    ADD_FAILURE() << "the current folder " << shown << " cannot be entered again";
            }};
}

// The regular files the process holds open, but for the system's data the
// toolkit opens once and keeps (its type and font caches). A database a
// program left open when it went shares its locks with the next test's file
// of the same inode, so that test fails far from the cause; it cannot be
// closed from here.
inline bool SystemData(const std::string& path)
{
    return path.rfind("/usr/", 0) == 0 || path.rfind("/etc/", 0) == 0;
}

inline Taken OpenFiles()
{
    std::set<std::string> files;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(folder)) {
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            struct stat info = {};
            char target[4096] = {};
            if (entry->d_name[0] == '.' || stat(link.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            if (length > 0 && !SystemData(std::string(target, size_t(length))))
                files.insert(std::string(target, size_t(length)));
        }
        closedir(folder);
    }
    std::string shown;
    for (const std::string& file : files)
        shown += file + "\n";
    return {shown, [] {}};
}

#ifdef ORVANE_TEST_GUI
inline Taken ToolkitStyle()
{
    QStyle* style = QApplication::style();
    const QString name = style ? style->name() : QString();
    const std::string shown = std::string(style ? style->metaObject()->className() : "none") + " " + name.toStdString();
    return {shown, [name] { QApplication::setStyle(name); }};
}

// Where the pointer stands, which buttons are down, which window holds the
// mouse and which pointer shows over all windows.
inline Taken Pointer()
{
    const QPoint at = QCursor::pos();
    const QCursor* override = QApplication::overrideCursor();
    std::string shown = "at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + ", buttons " +
                        std::to_string(int(QApplication::mouseButtons())) + ", override " +
                        (override ? std::to_string(int(override->shape())) : std::string("none"));
    const QWidget* grabber = QWidget::mouseGrabber();
    if (grabber)
        shown += ", held by " + std::string(grabber->metaObject()->className());
#if __has_include("platform/ui/Wnd.h")
    if (CWnd* capture = CWnd::GetCapture())
        shown += ", captured by " + std::string(typeid(*capture).name());
#endif
    const bool hadOverride = override != nullptr;
    return {shown, [at, hadOverride] {
#if __has_include("platform/ui/Wnd.h")
                if (CWnd::GetCapture())
                    ReleaseCapture();
#endif
                if (QWidget* held = QWidget::mouseGrabber())
                    held->releaseMouse();
                if (!hadOverride)
                    while (QApplication::overrideCursor())
                        QApplication::restoreOverrideCursor();
                QCursor::setPos(at);
            }};
}
#endif

inline std::vector<Part> Parts()
{
    std::vector<Part> parts = {{"the environment", Environment},
                               {"the current folder", CurrentFolder},
                               {"the files held open", OpenFiles}};
#ifdef ORVANE_TEST_GUI
    parts.push_back({"the toolkit style", ToolkitStyle});
    parts.push_back({"the pointer", Pointer});
#endif
#if __has_include("platform/core/MessageBox.h")
    parts.push_back(Hook("the message box presenter", &SetMessageBoxHandler));
#endif
#if __has_include("platform/ui/Wnd.h")
    parts.push_back(Hook("the file dialog hook", &SetFileDialogHandler));
    parts.push_back(Hook("the colour dialog hook", &SetColorDialogHandler));
    parts.push_back(Hook("the help opener", &SetHelpOpener));
    parts.push_back(Hook("the sound watcher", &SetSoundWatcher));
#endif
#if __has_include("platform/shell/DocumentOpener.h")
    parts.push_back(Hook("the program start watcher", &SetProgramStartWatcher));
#endif
#if __has_include("calc/MsgBatch.h")
    parts.push_back(Hook("the message batch's presenter", &CMsgBatch::SetDetailsPresenter));
    parts.push_back(Hook("the busy animation hook", &CBusyAnimGuard::SetAnimationHandler));
#endif
#if __has_include("units/StoredDocuments.h")
    parts.push_back(Hook("the document program lookup", &SetDocumentProgramLookup));
#endif
#if __has_include("db/ProjectLogin.h")
    parts.push_back(Hook("the login dialog hook", &CProjectLoginCheck::SetLoginDialog));
    parts.push_back(Hook("the database password prompt", &SetDatabasePasswordPrompt));
    parts.push_back(Hook("the progress window maker", &SetProgressWindowMaker));
#endif
#if __has_include("project/DataXch.h")
    parts.push_back(Hook("the transfer's refusal prompt", &CDataXch::SetRefusalPrompt));
    parts.push_back(Hook("the user admin dialog hook", &SetUserAdminDialog));
    parts.push_back(Hook("the change password dialog hook", &SetChangePasswordDialog));
    parts.push_back(Hook("the connection dialog hook", &SetConnectionDialog));
    parts.push_back(Hook("the index dialog hook", &SetIndexDialog));
#endif
#if __has_include("forms/RecordsetBrowser.h")
    parts.push_back(Hook("the record set browser hook", &SetRecordsetBrowser));
    parts.push_back(Hook("the row change dialog hook", &SetRowChangeDialog));
    parts.push_back(Hook("the record hint popup hook", &SetRecordHintPopup));
#endif
#if __has_include("recview/RecordListHost.h")
    parts.push_back(Hook("the record selector maker", &SetRecSelCtrlMaker));
#endif
    return parts;
}

// The lines of `a` that `b` lacks.
inline std::string LinesOnlyIn(const std::string& a, const std::string& b)
{
    const QStringList theirs = QString::fromStdString(b).split('\n');
    std::string out;
    for (const QString& line : QString::fromStdString(a).split('\n'))
        if (!theirs.contains(line))
            out += "\n  " + line.toStdString();
    return out;
}

// Fails the test that leaves a part changed, then puts the part back.
class Check : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_parts = Parts();
        m_atStart.clear();
        for (const Part& part : m_parts)
            m_atStart.push_back(part.take());
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (size_t i = 0; i < m_parts.size() && i < m_atStart.size(); ++i) {
            const Taken now = m_parts[i].take();
            if (now.shown == m_atStart[i].shown)
                continue;
            ADD_FAILURE() << "the test left " << m_parts[i].what << " changed\nbefore:"
                          << LinesOnlyIn(m_atStart[i].shown, now.shown) << "\nafter:"
                          << LinesOnlyIn(now.shown, m_atStart[i].shown);
            m_atStart[i].putBack();
        }
        m_atStart.clear();
    }

private:
    std::vector<Part> m_parts;
    std::vector<Taken> m_atStart;
};

} // namespace ProcessState
