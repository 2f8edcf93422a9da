// The texts both programs show are what their sources say: every string of
// the table read back as written, every control of every dialog layout
// showing a text of its own layout file, every entry of every menu a text of
// the menus' source, and the menu bars and tool bars of the started programs
// (their tool tips too) showing nothing the sources do not hold.
#include "examples/ExampleProject.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuResourceIds.h"
#include "tests/SourceTexts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuReading.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>

namespace {

QByteArray SourceFile(const QString& relative)
{
    QFile f(QString::fromUtf8(TestSourceDir()) + "/" + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A string table text with its escapes read.
QString Unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        out += c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c == 't' ? QChar('\t') : c;
    }
    return out;
}

// What a control of a dialog shows as text.
QStringList ControlTexts(QWidget* w)
{
    QStringList texts{w->toolTip()};
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        texts << b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        texts << l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        texts << g->title();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    else if (auto* t = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    texts.removeAll(QString());
    return texts;
}

// Every action text of `menu` and its sub-menus, the path leading to it.
void MenuTexts(const QMenu* menu, const QString& path, std::vector<std::pair<QString, QString>>* out)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out->emplace_back(path, a->text());
        if (a->menu())
            MenuTexts(a->menu(), path + " > " + a->text(), out);
    }
}

} // namespace

TEST(ShownTexts, EveryStringOfTheTableReadsAsWritten)
{
    std::map<UINT, QString> written;
    for (const QByteArray& line : SourceFile("res/strings.txt").split('\n'))
        if (!line.startsWith('#') && line.contains('\t'))
            written[line.left(line.indexOf('\t')).toUInt()] = Unescaped(QString::fromUtf8(line.mid(line.indexOf('\t') + 1)));
    ASSERT_GT(written.size(), 500u) << "the table's source is read";
    const std::vector<UINT> ids = StringTableIds();
    EXPECT_EQ(ids.size(), written.size()) << "the compiled table holds every string of its source";
    for (UINT id : ids) {
        CString loaded;
        ASSERT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(loaded.ToQString().toStdString(), written[id].toStdString()) << "string " << id;
    }
}

TEST(ShownTexts, EveryControlOfEveryDialogShowsATextOfItsLayout)
{
    const QStringList files = QDir(":/dialogs").entryList({"*.ui"});
    ASSERT_GT(files.size(), 100) << "the layouts are linked into the program";
    for (const QString& file : files) {
        const UINT id = file.section('.', 0, 0).toUInt();
        const QStringList source = SourceTexts::LayoutTexts(SourceFile("res/dialogs/" + file));
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(id)) << "dialog " << id;
        QWidget* form = dialog.GetWidget();
        QStringList shown = ControlTexts(form) << form->windowTitle();
        for (QWidget* w : form->findChildren<QWidget*>())
            shown << ControlTexts(w);
        for (const QString& text : shown)
            EXPECT_TRUE(text.isEmpty() || source.contains(text))
                << "dialog " << id << " shows \"" << text.toStdString() << "\", which its layout does not say";
        dialog.DestroyWindow();
    }
}

class ShownTextsOfPrograms : public AppTest::ProgramTest {
protected:
    // The menu bar's entries and the tool bars' buttons, with their tool
    // tips, of the started program: texts the sources do not say.
    static QStringList UnknownTextsOn(CMainFrame* frame)
    {
        QStringList shown;
        for (const Screen::SeenEntry& entry : Screen::ReadMenuBar(frame))
            shown << entry.path;
        for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>()) {
            shown << bar->windowTitle();
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                shown << button->text() << button->toolTip();
        }
        QStringList unknown;
        for (const QString& text : shown)
            if (!SourceTexts::UnknownRuns(text).isEmpty())
                unknown << text;
        return unknown;
    }
};

// Every menu of both programs, each entry exactly as the menus' source
// writes it.
TEST_F(ShownTextsOfPrograms, EveryMenuEntryReadsAsTheMenusSourceWritesIt)
{
    const QStringList source = SourceTexts::CodeLiterals(SourceFile("res/Menus.cpp"));
    for (const CProgramVariant* program : {&CProgramVariant::Designer(), &CProgramVariant::Runtime()}) {
        ASSERT_NE(Start(*program), nullptr);
        const std::vector<UINT> ids = MenuResourceIds();
        ASSERT_GT(ids.size(), 20u);
        for (UINT id : ids) {
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(id)) << id;
            std::vector<std::pair<QString, QString>> texts;
            MenuTexts(menu.GetQMenu(), QString::number(id), &texts);
            // The source writes an entry's key after a tab escape.
            for (const auto& [path, text] : texts)
                for (const QString& part : text.split('\t'))
                    EXPECT_TRUE(source.contains(part))
                        << "menu " << path.toStdString() << " shows \"" << text.toStdString() << "\"";
        }
        CloseProgram();
    }
}

TEST_F(ShownTextsOfPrograms, TheDesignersMenusAndToolBarsSayWhatTheSourcesSay)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(UnknownTextsOn(frame), QStringList()) << "without a project";
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    EXPECT_EQ(UnknownTextsOn(frame), QStringList()) << "with a new project";
}

TEST_F(ShownTextsOfPrograms, TheRuntimesMenusAndToolBarsSayWhatTheSourcesSay)
{
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromQString(dir.path());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    CMainFrame* frame = StartOn(CProgramVariant::Runtime(), folder + "/" + ExampleProjectName());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    EXPECT_EQ(UnknownTextsOn(frame), QStringList()) << "on the example";
}
