// Every command that a window, document or the application of a program
// handles has a way in that the program shows: an entry of its menu bar or
// of a context menu, a tool bar button or a key; and every command such a
// way in sends has a handler. The handlers are read from the command maps of
// the live objects in each of the program's states, the ways in from what
// the screen shows there; ids no person chooses, and ways in whose command
// has no handler, are listed below with their reason.
#include "platform/ui/Accelerator.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WndRegistry.h"
#include "tests/app/CrawlFixture.h"
#include "tests/app/CrawlWitness.h"
#include "tests/app/MenuReading.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Internal {
    UINT first;
    UINT last;
    const char* reason;
};

// Commands that come from no menu, button or key of their own, and those on
// context menus of places the guard's states do not right-click.
const Internal kInternal[] = {
    {1, 1, "Enter in the query box and the font boxes of the tool bars"},
    {183, 199, "the text colours of the 字体颜色 button's palette"},
    {202, 219, "the background colours of the 背景颜色 button's palette"},
    {287, 287, "the choice list tells its view of a pick"},
    {427, 437, "recent databases: the 文件 menu lists them once databases were opened"},
    {3584, 4095, "query history: the query box lists the queries once they ran"},
    {32978, 32978, "浏览视图: the menus drop the entry, browse mode has its own button"},
    {33100, 33100, "the print preview's 打印 button"},
    {33128, 33128, "帮助: the id of the dialogs' 帮助 buttons, which the frame also takes as context help (Shift+F1 is its key)"},
    {33109, 33119, "recent project sets: the 文件 menu lists them once sets were opened"},
    {33142, 33142, "the picture viewer's 打印 button"},
    {57616, 57631, "recent files: the 文件 menu lists them once files were opened"},
    // Context menus of places no state of the guard shows yet.
    {33013, 33013, "索引排序: the menu of a form over a table-type record set, which no opening of a table makes"},
};

// Entries shown, greyed, whose commands no object handles.
const Internal kAwaitingHandler[] = {
    {32994, 32994, "计算测试... of the 高级 menu: no command opens the formula test dialog; the entry stays greyed"},
    {57680, 57681, "F6 and Shift+F6, to the next and the previous pane: the commands await their handler"},
    {57857, 57857, "链接... of the 编辑 menu: the command awaits its handler"},
    {57872, 57872, "对象操作 of the 编辑 menu: the command awaits its handler"},
    {58112, 58112, "Esc of the designer's preview: the key awaits its handler there; the preview's 关闭 works"},
    {58114, 58115, "PgDn and PgUp of the designer's preview: the keys await their handler there; its buttons work"},
};

template <size_t n> bool IsListed(const Internal (&list)[n], UINT id)
{
    for (const Internal& i : list)
        if (id >= i.first && id <= i.last)
            return true;
    return false;
}

bool IsInternal(UINT id) { return IsListed(kInternal, id); }

// A window inside a dialog: its commands are the dialog's buttons.
bool InDialog(CWnd* wnd)
{
    for (CWnd* w = wnd; w; w = w->GetParent())
        if (dynamic_cast<CDialog*>(w))
            return true;
    return false;
}

struct Seen {
    // Command id, and the class of an object that handles it.
    std::map<UINT, std::string> handled;
    // Command id, and where a person first found a way to send it.
    std::map<UINT, std::string> waysIn;
};

std::string ClassName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

void AddHandlers(CCmdTarget* target, const std::string& owner, Seen* seen)
{
    for (const auto& [first, last] : target->GetCommandRanges())
        for (UINT id = first; id <= last; ++id)
            seen->handled.emplace(id, owner);
}

} // namespace

class CommandCoverage : public Crawl::Fixture {
protected:
    // What the states of one program show and handle.
    Seen Collect(bool designer)
    {
        Seen seen;
        for (const Crawl::State& state : Crawl::States()) {
            if (state.designer != designer)
                continue;
            Crawl::Places places;
            Crawl::Witness witness(places);
            witness.answer = state.answer;
            if (!Enter(state)) {
                ADD_FAILURE() << state.id << " could not be entered";
                continue;
            }
            CollectHandlers(&seen);
            const std::string in = std::string(" in ") + state.id;
            for (const Screen::SeenEntry& e : Screen::ReadMenuBar(frame))
                seen.waysIn.emplace(e.id, "菜单 " + e.path.join(" > ").toStdString() + in);
            // A box on a bar sends no command of its own: only its buttons do.
            for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
                for (QAction* a : bar->actions())
                    if (qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                        seen.waysIn.emplace(a->data().toUInt(), "按钮 " + a->toolTip().toStdString() + in);
            for (const ACCEL& a : AcceleratorEntries(frame->m_hAccelTable))
                seen.waysIn.emplace(a.cmd, "键 " + std::to_string(a.key) + in);
            for (const Crawl::Spot& spot : state.spots) {
                std::vector<Screen::SeenEntry> entries;
                QString title;
                {
                    const auto watch = Screen::ReadNextPopup(&entries, &title);
                    EXPECT_TRUE(spot.rightClick(*this)) << state.id << " " << spot.name;
                    Screen::Settle();
                }
                for (const Screen::SeenEntry& e : entries)
                    seen.waysIn.emplace(e.id, "右键 " + std::string(spot.name) + " " +
                                                  e.path.join(" > ").toStdString() + in);
            }
            AddRoutedHandlers(&seen);
        }
        return seen;
    }

    void CollectHandlers(Seen* seen)
    {
        AddHandlers(App(), "CZarnApp", seen);
        for (QWidget* w : QApplication::allWidgets()) {
            if (!WndRegistry::Instance().HasWindow(w))
                continue;
            CWnd* wnd = WndRegistry::Instance().FromWidget(w, false);
            if (wnd && wnd->GetWidget() == w && !InDialog(wnd))
                AddHandlers(wnd, ClassName(typeid(*wnd)), seen);
        }
        // A document shown in browse mode is no document of the template's list.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* view = dynamic_cast<CView*>(WndRegistry::Instance().HasWindow(w)
                                                       ? WndRegistry::Instance().FromWidget(w, false)
                                                       : nullptr))
                if (CDocument* doc = view->GetDocument())
                    AddHandlers(doc, ClassName(typeid(*doc)), seen);
        CDocTemplate* tpl = App()->GetFirstDocTemplate();
        for (POSITION pos = tpl ? tpl->GetFirstDocPosition() : nullptr; pos;)
            if (CDocument* doc = tpl->GetNextDoc(pos))
                AddHandlers(doc, ClassName(typeid(*doc)), seen);
    }

    // The ways in whose command the main window routes to a handler now:
    // a window may take its commands in its own routing, outside any map.
    void AddRoutedHandlers(Seen* seen)
    {
        for (const auto& [id, where] : seen->waysIn) {
            CmdHandlerProbe probe;
            if (!seen->handled.count(id) && frame->OnCmdMsg(id, CN_COMMAND, nullptr, &probe) && probe.found)
                seen->handled.emplace(id, "routed by the main window");
        }
    }

    // Ids as runs: "183-199 (CZarnView)".
    static std::string WithoutWayIn(const Seen& seen, const Seen& other)
    {
        std::string out;
        UINT runFirst = 0, runLast = 0;
        std::string runOwner;
        auto flush = [&] {
            if (runOwner.empty())
                return;
            out += " " + std::to_string(runFirst) + (runLast > runFirst ? "-" + std::to_string(runLast) : "") + " (" +
                   runOwner + ")";
            runOwner.clear();
        };
        for (const auto& [id, owner] : seen.handled) {
            if (seen.waysIn.count(id) || other.waysIn.count(id) || IsInternal(id))
                continue;
            if (!runOwner.empty() && owner == runOwner && id == runLast + 1) {
                runLast = id;
                continue;
            }
            flush();
            runFirst = runLast = id;
            runOwner = owner;
        }
        flush();
        return out;
    }

    // Ids a way in sends that nothing handles, with where they were found.
    static std::string WithoutHandler(const Seen& seen)
    {
        std::string out;
        for (const auto& [id, where] : seen.waysIn)
            if (id != 0 && !seen.handled.count(id) && !IsInternal(id) && !IsListed(kAwaitingHandler, id))
                out += "\n  " + std::to_string(id) + " (" + where + ")";
        return out;
    }

    // Each program's findings, collected once for every test of a run.
    Seen& Of(bool designer)
    {
        static Seen seen[2];
        static bool collected[2] = {false, false};
        if (!collected[designer]) {
            seen[designer] = Collect(designer);
            collected[designer] = true;
        }
        return seen[designer];
    }
};

// The designer's browse mode is the runtime's screen, so what the runtime
// shows is the designer's way in too.
TEST_F(CommandCoverage, EveryCommandTheDesignerHandlesHasAWayIn)
{
    const Seen& designer = Of(true);
    ASSERT_FALSE(designer.handled.empty());
    const std::string missing = WithoutWayIn(designer, Of(false));
    EXPECT_TRUE(missing.empty()) << "handled, but on no menu, bar or key:" << missing;
}

// The runtime's form view is the designer's: the design commands it carries
// are offered where forms are designed.
TEST_F(CommandCoverage, EveryCommandTheRuntimeHandlesHasAWayIn)
{
    const Seen& runtime = Of(false);
    ASSERT_FALSE(runtime.handled.empty());
    const std::string missing = WithoutWayIn(runtime, Of(true));
    EXPECT_TRUE(missing.empty()) << "handled, but on no menu, bar or key:" << missing;
}

// What a menu, bar or key of either program offers does something when chosen.
TEST_F(CommandCoverage, EveryCommandAWayInSendsHasAHandler)
{
    for (bool designer : {true, false}) {
        const std::string unhandled = WithoutHandler(Of(designer));
        EXPECT_TRUE(unhandled.empty()) << (designer ? "the designer" : "the runtime")
                                       << " offers, but handles nowhere:" << unhandled;
    }
}
