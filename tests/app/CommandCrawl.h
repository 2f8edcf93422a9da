// The menu crawl: a program in one of its states has every menu of its menu
// bar and every context menu of its places opened by the texts they show, and
// every enabled entry chosen, each from the state as it was entered (the
// program is started again once a choice changed anything); what followed
// each choice is written down as a line of the crawl's table.
#pragma once

#include "platform/ui/StandardCommands.h"
#include "tests/SourceDir.h"
#include "tests/app/CrawlFixture.h"
#include "tests/app/CrawlWitness.h"
#include "tests/app/MenuReading.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

namespace Crawl {

constexpr const char* kCrawlTable = "tests/app/CommandCrawl.txt";
// Set in the environment, the crawl writes its lines into the table instead
// of comparing them.
constexpr const char* kWriteVariable = "ORVANE_CRAWL_WRITE";

inline QString TablePath() { return QString::fromUtf8(TestSourceDir()) + "/" + kCrawlTable; }

inline QStringList ReadTable()
{
    QFile f(TablePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

// The lines of a state's section, its heading first.
inline QStringList Section(const QStringList& table, const QString& id)
{
    QStringList out;
    bool in = false;
    for (const QString& line : table) {
        if (line.startsWith("== "))
            in = line.section(' ', 1, 1) == id;
        if (in && !line.isEmpty())
            out << line;
    }
    return out;
}

// The state's section replaced (or added in the order of the states).
inline void WriteSection(const QString& id, const QStringList& lines)
{
    QLockFile lock(TablePath() + ".lock");
    lock.lock();
    const QStringList table = ReadTable();
    QStringList head;
    for (const QString& line : table) {
        if (line.startsWith("== "))
            break;
        head << line;
    }
    while (!head.isEmpty() && head.last().isEmpty())
        head.removeLast();
    QStringList out = head;
    for (const State& s : States()) {
        const QStringList section = QString(s.id) == id ? lines : Section(table, s.id);
        if (section.isEmpty())
            continue;
        out << "" << section;
    }
    QFile f(TablePath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((out.join('\n') + '\n').toUtf8());
}

// Lines of `a` missing from `b`, for a readable failure.
inline QStringList Missing(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& line : a)
        if (!b.contains(line))
            out << line;
    return out;
}

// Entries after which nothing shows in the crawl's program, each with why.
// Their lines keep "（无）" in the table.
struct Quiet {
    const char* state; // null: any
    const char* entry; // a part of the entry's path
    const char* why;
};
inline const Quiet kQuiet[] = {
    {nullptr, "刷新", "rereads the records: nothing differs unless another user changed them"},
    {nullptr, "最近数据库 > 〈项目〉/sales", "the database is the one open already"},
    {nullptr, "升序排列", "the example's records stand in that order already"},
    {"RuntimeRecordForm", "商品 〔PopupForExpTableNode〕 打开(更新)", "the goods' form is open for update already"},
    {"RuntimeRecordForm", "商品 〔PopupForExpTableNode〕 打开(只读)",
     "reopens the goods' form read-only: the same cells in the same place; the mode shows in the edits it refuses"},
    {"RuntimeRecordForm", "商品 〔PopupForExpTableNode〕 打开(更新、排他)",
     "reopens the goods' form for update, exclusively: the same cells in the same place"},
    {"DesignerTable", "商品 〔PopuInTree〕 打开\"商品\"", "the goods' form is the open, active window already"},
    {"RuntimeEmptyLines", "数据 > 添加新记录", "the caret stands in the lines' new-record row already"},
    {"DesignerLedgerLine", "移动标记线 > 向上", "the marked line stands upright: it moves left and right only"},
    {"DesignerLedgerLine", "移动标记线 > 向下", "the marked line stands upright: it moves left and right only"},
    {nullptr, "格式 > 平均行高", "the caret's single cell has nothing to even out"},
    {nullptr, "格式 > 平均列宽", "the caret's single cell has nothing to even out"},
};

inline bool IsQuiet(const char* state, const QString& line)
{
    for (const Quiet& q : kQuiet)
        if ((!q.state || QString(q.state) == state) && line.contains(QString::fromUtf8(q.entry)))
            return true;
    return false;
}

class Crawler {
public:
    Crawler(Fixture& fixture, const State& state) : m_fixture(fixture), m_state(state) {}

    // The table's lines of the state; `*silent` gets the entries after
    // which nothing followed, `*problems` what could not be done.
    QStringList Run(QStringList* silent, QStringList* problems)
    {
        QStringList lines{QString("== ") + m_state.id + " " + QString::fromUtf8(m_state.title)};
        if (!Restart()) {
            *problems << "the state could not be entered";
            return lines;
        }
        // The entries' states are read once the program has settled: a
        // focus or selection still coming changes what is enabled.
        m_base = TakeNow();
        m_entered = m_base;
        m_asEntered = m_base;
        const std::vector<Screen::SeenEntry> bar = Screen::ReadMenuBar(m_fixture.frame);
        for (const Screen::SeenEntry& e : bar)
            lines << Visit("菜单 ", e, [this, &e] { return ChooseInBar(e); },
                           [this, &e] {
                               Screen::SeenEntry now;
                               return Screen::ReadBarEntry(m_fixture.frame, e.path, &now) ? now.checked : e.checked;
                           },
                           silent, problems);
        for (const Spot& spot : m_state.spots)
            CrawlSpot(spot, &lines, silent, problems);
        if (m_state.bar)
            CrawlBar(&lines, silent, problems);
        *problems << m_problems;
        return lines;
    }

private:
    Snapshot TakeNow() { return Take(m_fixture.App(), m_fixture.folder); }

    bool Restart()
    {
        // What the way into the state asks is answered as the crawl answers.
        Witness witness(m_places);
        witness.answer = m_state.answer;
        if (!m_fixture.Enter(m_state))
            return false;
        m_places = Places();
        m_places.Add(m_fixture.folder, "〈项目〉");
        m_places.Add(QDir::tempPath(), "〈临时〉");
        return true;
    }

    QString Path(const Screen::SeenEntry& e) const { return m_places.Tidy(e.path.join(" > ")); }

    // The state as entered (for a context menu: with its place clicked), started
    // again when a choice left anything changed.
    bool BackToBase(const std::function<bool()>& position)
    {
        // What the last choice left was looked at after it, when nothing ran since.
        std::optional<Snapshot> last = std::move(m_last);
        m_last.reset();
        if (!last && !m_dirty)
            last = TakeNow();
        if (!m_dirty && *last == m_base)
            return true;
        m_dirty = false;
        // The quicker ways back, where they can undo what shows as changed:
        // an undo only a document's change, neither a program that ended
        // nor bars shown or hidden around the documents.
        const bool alive = !last || last->alive;
        const bool sameBars = !last || last->bars == m_base.bars;
        if (alive && sameBars) {
            Witness witness(m_places);
            witness.answer = m_state.answer;
            if (m_state.designer && m_fixture.frame && (!last || last->document != m_base.document)) {
                m_fixture.frame->SendMessage(WM_COMMAND, Cmd::kEditUndo);
                Screen::Settle();
                if (position() && Reached())
                    return true;
            }
            if (m_fixture.Reenter(m_state) && position() && Reached())
                return true;
        }
        if (!Restart() || !position())
            return false;
        Snapshot entered = TakeNow();
        // A fresh start reaches the state as the first did (on a fresh copy of
        // the files), or what an earlier start left in the process shows.
        if (m_entered) {
            Snapshot first = *m_entered;
            first.files = entered.files;
            first.fileTimes = entered.fileTimes;
            if (!(entered == first))
                m_problems << "entered again after " + m_chosen + ", the state differs from its first entry: " +
                                  Followed({}, first, entered, m_places, ExampleDatabaseName()).join("；");
        }
        m_base = std::move(entered);
        return true;
    }

    // The base looked at again: the same state, perhaps in other windows.
    bool Reached()
    {
        Snapshot now = TakeNow();
        // A fresh copy of the files holds the same bytes, written later.
        Snapshot same = now;
        if (same.files == m_base.files)
            same.fileTimes = m_base.fileTimes;
        if (!(same == m_base))
            return false;
        m_base = std::move(now);
        return true;
    }

    bool ChooseInBar(const Screen::SeenEntry& e)
    {
        std::vector<std::string> steps;
        for (const QString& s : e.path)
            steps.push_back(s.toStdString());
        std::vector<const char*> path;
        for (const std::string& s : steps)
            path.push_back(s.c_str());
        return ChoosePath(path);
    }

    bool ChoosePath(const std::vector<const char*>& path)
    {
        switch (path.size()) {
        case 2: return Screen::Choose(m_fixture.frame, {path[0], path[1]});
        case 3: return Screen::Choose(m_fixture.frame, {path[0], path[1], path[2]});
        case 4: return Screen::Choose(m_fixture.frame, {path[0], path[1], path[2], path[3]});
        default: return false;
        }
    }

    // One entry: greyed, or chosen and what followed.
    // `checkedNow` reads the entry's check mark again.
    QString Visit(const QString& where, const Screen::SeenEntry& e, const std::function<bool()>& choose,
                  const std::function<bool()>& checkedNow, QStringList* silent, QStringList* problems,
                  const std::function<bool()>& position = [] { return true; })
    {
        const QString line = where + Path(e);
        if (!e.enabled)
            return line + " (灰)";
        if (!BackToBase(position)) {
            *problems << line + ": the state could not be entered again";
            return line + " ?";
        }
        const Snapshot before = m_base;
        QStringList events;
        Snapshot after;
        m_chosen = line;
        {
            Witness witness(m_places);
            if (!choose()) {
                *problems << line + ": could not be chosen";
                return line + " ?";
            }
            after = TakeNow();
            events = witness.events;
        }
        QStringList followed = Followed(events, before, after, m_places, ExampleDatabaseName());
        // A mode a command turns on or off shows as the entry's check mark; a
        // checked choice of one of several modes is the mode in force already.
        if (followed.isEmpty()) {
            after.alive = false; // reading the check mark again may change what shows
            const bool checked = checkedNow();
            if (checked != e.checked) {
                followed << (e.checked ? "去掉勾选" : "勾选");
                m_dirty = true;
            } else if (checked) {
                followed << "已勾选";
            }
        }
        if (followed.isEmpty() && !IsQuiet(m_state.id, line))
            *silent << line;
        if (!m_dirty && after.alive)
            m_last = std::move(after);
        return line + " → " + (followed.isEmpty() ? QString("（无）") : followed.join("；"));
    }

    static QString ExampleDatabaseName()
    {
        return QFileInfo(QString::fromUtf8(ExampleProjectName().ToUtf8().c_str())).completeBaseName() + ".mdb";
    }

    // Reads the spot's menu (a right click that also puts the caret there).
    bool ReadSpot(const Spot& spot, std::vector<Screen::SeenEntry>* entries, QString* title)
    {
        entries->clear();
        const auto watch = Screen::ReadNextPopup(entries, title);
        const bool clicked = spot.rightClick(m_fixture);
        Screen::Settle();
        return clicked;
    }

    void CrawlSpot(const Spot& spot, QStringList* lines, QStringList* silent, QStringList* problems)
    {
        std::vector<Screen::SeenEntry> entries;
        QString title;
        const auto position = [this, &spot] {
            std::vector<Screen::SeenEntry> again;
            QString ignored;
            return ReadSpot(spot, &again, &ignored);
        };
        // Each place is clicked in the state as entered, not as the last place left it.
        m_base = *m_asEntered;
        m_entered = m_asEntered;
        if (!BackToBase([] { return true; }) || !ReadSpot(spot, &entries, &title)) {
            *problems << QString("右键 ") + spot.name + ": the place could not be found";
            return;
        }
        m_base = TakeNow();
        m_entered = m_base;
        if (entries.empty()) {
            *lines << QString("右键 ") + spot.name + " （无菜单）";
            return;
        }
        const QString where = QString("右键 ") + spot.name + " 〔" + title + "〕 ";
        for (const Screen::SeenEntry& e : entries)
            *lines << Visit(where, e, [this, &spot, &e] {
                QString missed;
                std::vector<std::string> steps;
                for (const QString& s : e.path)
                    steps.push_back(s.toStdString());
                ChooseSteps(steps, &missed);
                const bool clicked = spot.rightClick(m_fixture);
                return clicked && missed.isEmpty();
            },
            [this, &spot, &e] {
                std::vector<Screen::SeenEntry> now;
                QString ignored;
                ReadSpot(spot, &now, &ignored);
                for (const Screen::SeenEntry& n : now)
                    if (n.path == e.path)
                        return n.checked;
                return e.checked;
            },
            silent, problems, position);
    }

    // The buttons of the state's bar that send a command, as they show now
    // once the program is idle.
    std::vector<QAbstractButton*> BarButtons() const
    {
        Screen::WaitIdle();
        QWidget* bar = m_state.bar(m_fixture);
        std::vector<QAbstractButton*> out;
        for (QAbstractButton* b : bar ? bar->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
            if (b->isVisible() && ButtonCommand(b) != 0)
                out.push_back(b);
        return out;
    }
    std::vector<Screen::SeenEntry> ReadBar() const
    {
        std::vector<Screen::SeenEntry> out;
        for (const QAbstractButton* b : BarButtons())
            out.push_back({{Screen::Shown(b->text())}, ButtonCommand(b), b->isEnabled(), b->isChecked()});
        return out;
    }

    // A press on the bar's button that sends the entry's command.
    bool PressOnBar(const Screen::SeenEntry& e)
    {
        for (QAbstractButton* b : BarButtons())
            if (ButtonCommand(b) == e.id && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                Screen::Settle();
                return true;
            }
        return false;
    }

    // Each button of the bar pressed from the state as entered.
    void CrawlBar(QStringList* lines, QStringList* silent, QStringList* problems)
    {
        m_base = *m_asEntered;
        m_entered = m_asEntered;
        if (!BackToBase([] { return true; })) {
            *problems << "按钮: the state could not be entered again";
            return;
        }
        const std::vector<Screen::SeenEntry> buttons = ReadBar();
        if (buttons.empty())
            *problems << "按钮: the state's bar shows no button";
        for (const Screen::SeenEntry& e : buttons)
            *lines << Visit("按钮 ", e, [this, &e] { return PressOnBar(e); },
                            [this, &e] {
                                for (const Screen::SeenEntry& now : ReadBar())
                                    if (now.id == e.id)
                                        return now.checked;
                                return e.checked;
                            },
                            silent, problems);
    }

    static void ChooseSteps(const std::vector<std::string>& steps, QString* missed)
    {
        switch (steps.size()) {
        case 1: Screen::ChooseInNextPopup({steps[0].c_str()}, missed); break;
        case 2: Screen::ChooseInNextPopup({steps[0].c_str(), steps[1].c_str()}, missed); break;
        default: Screen::ChooseInNextPopup({steps[0].c_str(), steps[1].c_str(), steps[2].c_str()}, missed); break;
        }
    }

    Fixture& m_fixture;
    const State& m_state;
    Places m_places;
    Snapshot m_base;
    // The state as first entered, and as its place was first clicked.
    std::optional<Snapshot> m_asEntered;
    std::optional<Snapshot> m_entered;
    QStringList m_problems;
    QString m_chosen; // the last entry chosen
    // What the last choice left, when nothing ran after it.
    std::optional<Snapshot> m_last;
    // A choice changed what no snapshot sees (a mode): start again.
    bool m_dirty = false;
};

} // namespace Crawl
