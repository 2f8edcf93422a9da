// Every command that a window, document or the application of a program
// handles has a way in that the program shows: an entry of its menu bar or
// of a context menu, a tool bar button or a key. The handlers are read from
// the command maps of the live objects in each of the program's states, the
// ways in from what the screen shows there; ids no person chooses are listed
// below with their reason.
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
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <set>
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

bool IsInternal(UINT id)
{
    for (const Internal& i : kInternal)
        if (id >= i.first && id <= i.last)
            return true;
    return false;
}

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
    std::set<UINT> waysIn;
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
            for (const Screen::SeenEntry& e : Screen::ReadMenuBar(frame))
                seen.waysIn.insert(e.id);
            for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
                for (QAction* a : bar->actions())
                    seen.waysIn.insert(a->data().toUInt());
            for (const ACCEL& a : AcceleratorEntries(frame->m_hAccelTable))
                seen.waysIn.insert(a.cmd);
            for (const Crawl::Spot& spot : state.spots) {
                std::vector<Screen::SeenEntry> entries;
                QString title;
                {
                    const auto watch = Screen::ReadNextPopup(&entries, &title);
                    EXPECT_TRUE(spot.rightClick(*this)) << state.id << " " << spot.name;
                    Screen::Settle();
                }
                for (const Screen::SeenEntry& e : entries)
                    seen.waysIn.insert(e.id);
            }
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
        CDocTemplate* tpl = App()->GetFirstDocTemplate();
        for (POSITION pos = tpl ? tpl->GetFirstDocPosition() : nullptr; pos;)
            if (CDocument* doc = tpl->GetNextDoc(pos))
                AddHandlers(doc, ClassName(typeid(*doc)), seen);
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

    // Each program's findings, collected once for both tests of a run.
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
