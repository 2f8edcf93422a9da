// The fixture of the guards over the programs' commands: a program started,
// and started again, on clean settings, an empty clipboard and a fresh copy
// of the example, then brought into one of its states.
#pragma once

#include "app/ProgramVariant.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CrawlStates.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "res/ResourceIds.h"
#include "view/ZarnView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Crawl {

class Fixture : public AppTest::ProgramTest, public Host {
public:
    CMainFrame* StartProgram(bool designer, bool onExample) override
    {
        CloseProgram();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        AppTest::FreshSettings();
        QGuiApplication::clipboard()->clear();
        // What the programs keep per user (a project's last views among it) starts empty too.
        QDir(m_root.filePath("user")).removeRecursively();
        QDir().mkpath(m_root.filePath("user/data"));
        QDir().mkpath(m_root.filePath("user/cache"));
        // One folder for the whole crawl: what names it (a recent file) reads the same after each start.
        folder = onExample ? m_root.filePath("example") : QString();
        if (onExample) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        const CProgramVariant& variant = designer ? CProgramVariant::Designer() : CProgramVariant::Runtime();
        if (onExample && !CopyExample(folder))
            return frame = nullptr;
        frame = onExample ? StartOn(variant, CString::FromQString(folder) + "/" + ExampleProjectName()) : Start(variant);
        if (frame && !onExample)
            frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        return frame;
    }
    CZarnApp* App() override { return m_app.get(); }

    void SetUp() override
    {
        for (const auto& [variable, folder] : kUserFolders) {
            const char* was = std::getenv(variable);
            m_previous.emplace_back(variable, was ? std::optional<std::string>(was) : std::nullopt);
            ::setenv(variable, m_root.filePath(folder).toLocal8Bit().constData(), 1);
        }
        AppTest::ProgramTest::SetUp();
    }
    void TearDown() override
    {
        AppTest::ProgramTest::TearDown();
        for (const auto& [variable, value] : m_previous)
            value ? ::setenv(variable, value->c_str(), 1) : ::unsetenv(variable);
    }

    // The state entered again without a new start, quicker than one: the
    // caller compares what shows with the state as first entered. The
    // designer's document windows are closed unsaved (good when what a choice
    // changed lived in the documents alone); the runtime's project is closed
    // as 文件 > 关闭 closes it and opened again on a fresh copy of the
    // example. False when the state is not on the example, or it failed.
    bool Reenter(const State& state)
    {
        if (!state.onExample || !m_app || !m_app->m_pMainWnd || !frame)
            return false;
        if (!state.designer)
            return ReopenProject(state);
        const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest& r) {
            return r.kind == MessageBoxRequest::Box ? int(IDNO) : 0;
        });
        for (CMDIChildWnd* child = frame->MDIGetActive(); child; child = frame->MDIGetActive()) {
            child->SendMessage(WM_CLOSE);
            Screen::Settle();
            if (frame->MDIGetActive() == child)
                break;
        }
        SetMessageBoxHandler(previous);
        if (frame->MDIGetActive())
            return false;
        QGuiApplication::clipboard()->clear();
        const CString project = CString::FromQString(folder) + "/" + ExampleProjectName();
        return m_app->GetFirstDocTemplate()->OpenDocumentFile(project) && (Screen::Settle(), state.enter(*this)) &&
               (Screen::Settle(), true);
    }

    bool ReopenProject(const State& state)
    {
        constexpr int kFormViewKind = 32;
        const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest& r) {
            return r.kind == MessageBoxRequest::Box ? int(IDNO) : 0;
        });
        frame->SendMessage(WM_COMMAND, Cmd::kClose);
        Screen::Settle();
        SetMessageBoxHandler(previous);
        // The project opens into the form view, as at a start.
        if (frame->GetViewKind() != kFormViewKind)
            frame->SetBrowseViewKind(kFormViewKind);
        auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
        if (!view || !view->GetDocument() || view->GetDocument()->IsDatabaseOpen())
            return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != frame->GetWidget())
                w->close();
        QGuiApplication::clipboard()->clear();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (!CopyExample(folder))
            return false;
        const CString project = CString::FromQString(folder) + "/" + ExampleProjectName();
        return m_app->OpenBrowseDocumentFile(project) && (Screen::Settle(), state.enter(*this)) &&
               (Screen::Settle(), true);
    }

    // The state entered on a fresh start; false when it could not be.
    bool Enter(const State& state)
    {
        return StartProgram(state.designer, state.onExample) && state.enter(*this) && (Screen::Settle(), true);
    }

    // The desktop names a program for every file and records what it opens.
    RecordingDesktopOpener m_desktop;
    QTemporaryDir m_root;

private:
    static constexpr std::pair<const char*, const char*> kUserFolders[] = {{"XDG_DATA_HOME", "user/data"},
                                                                           {"XDG_CACHE_HOME", "user/cache"}};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_previous;
};

inline const State* FindState(const char* id)
{
    for (const State& s : States())
        if (std::string(s.id) == id)
            return &s;
    return nullptr;
}

} // namespace Crawl
