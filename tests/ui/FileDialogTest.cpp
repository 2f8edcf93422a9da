// The real file box: its filter, start folder, default extension, preview
// and answers.
#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WindowSystem.h"
#include "tests/KeptPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs `act` on the file box once it is up.
template <class Act>
void WhenTheBoxIsUp(Act act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

TEST(FileDialog, SaveBoxStartsInTheFolderWithTheFilterAndAddsTheExtension)
{
    QTemporaryDir dir;
    CFileDialog box(FALSE, "ddp", "proj", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    CString::FromUtf8("数据库项目(*.ddp)|*.ddp|全部|*.a;*.b|图像文件(bmp,jpg)|*.bmp;*.jpg||"));
    box.m_strInitialDir = CString::FromQString(dir.path());
    QStringList filters;
    QString folder;
    WhenTheBoxIsUp([&](QFileDialog* shown) {
        filters = shown->nameFilters();
        folder = shown->directory().absolutePath();
        shown->selectFile("新项目");
        static_cast<QDialog*>(shown)->accept();
    });
    ASSERT_EQ(box.DoModal(), IDOK);
    // A text whose parentheses hold no patterns gets them: the box reads the last ones.
    EXPECT_EQ(filters, QStringList({QString::fromUtf8("数据库项目(*.ddp)"), QString::fromUtf8("全部 (*.a *.b)"),
                                    QString::fromUtf8("图像文件(bmp,jpg) (*.bmp *.jpg)")}));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(box.GetPathName(), CString::FromQString(dir.filePath(QString::fromUtf8("新项目.ddp"))));
    EXPECT_EQ(box.GetFileExt(), CString("ddp"));
}

// The filter given by index is the one shown; the one the person picks is
// the index after OK, and a cancelled box leaves the index alone.
TEST(FileDialog, TheFilterIndexIsShownAndTheChosenOneComesBack)
{
    QTemporaryDir dir;
    QFile(dir.filePath("a.jpg")).open(QIODevice::WriteOnly);
    const char* filter = "A(*.bmp)|*.bmp|B(*.jpg)|*.jpg|C(*.gif)|*.gif||";
    struct Case {
        int given;
        int shown;     // from 1
        int picked;    // from 1; 0 cancels
        int after;
    } const cases[] = {{0, 1, 2, 2}, {3, 3, 2, 2}, {2, 2, 0, 2}, {7, 1, 3, 3}};
    for (const Case& c : cases) {
        CFileDialog box(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter);
        box.m_strInitialDir = CString::FromQString(dir.path());
        box.m_nFilterIndex = c.given;
        QString shown;
        WhenTheBoxIsUp([&](QFileDialog* up) {
            shown = up->selectedNameFilter();
            if (c.picked == 0) {
                up->reject();
                return;
            }
            up->selectNameFilter(up->nameFilters().at(c.picked - 1));
            up->selectFile(dir.filePath("a.jpg"));
            static_cast<QDialog*>(up)->accept();
        });
        box.DoModal();
        EXPECT_EQ(shown, (QStringList{"A(*.bmp)", "B(*.jpg)", "C(*.gif)"}[c.shown - 1])) << c.given;
        EXPECT_EQ(box.m_nFilterIndex, c.after) << c.given;
    }
}

bool HasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// With the toolkit's catalogue installed, the file box's own words (its
// buttons, its labels) are Chinese like the rest of the programs.
TEST(FileDialog, TheBoxSpeaksChineseOnceTheToolkitCatalogueIsInstalled)
{
    ASSERT_TRUE(InstallToolkitTranslations()) << "Debian's qt6-translations-l10n (scripts/install-deps)";
    CFileDialog box(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "A|*.a||");
    QStringList words;
    WhenTheBoxIsUp([&](QFileDialog* shown) {
        for (QPushButton* b : shown->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                words << b->text();
        for (QLabel* l : shown->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                words << l->text();
        shown->reject();
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    ASSERT_GE(words.size(), 3);
    for (const QString& word : words)
        EXPECT_TRUE(HasChinese(word)) << word.toStdString();
}

// The list's type and date columns follow the programs' language too: a
// folder is a 文件夹 and its date is written the Chinese way.
TEST(FileDialog, TheListNamesFoldersAndDatesInChinese)
{
    ASSERT_TRUE(InstallToolkitTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    CFileDialog box(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "A|*.a||");
    box.m_strInitialDir = CString::FromQString(dir.path());
    QString type, date;
    int dateWidth = 0, dateRoom = 0, textMargin = 0;
    WhenTheBoxIsUp([&](QFileDialog* shown) {
        auto* list = shown->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        // The folder is read in the background.
        QModelIndex sub;
        (void)QTest::qWaitFor([&] {
            const QModelIndexList found =
                model->match(model->index(0, 0, list->rootIndex()), Qt::DisplayRole, "sub", 1, Qt::MatchExactly);
            sub = found.isEmpty() ? QModelIndex() : found.first();
            return sub.isValid();
        });
        if (sub.isValid()) {
            type = sub.siblingAtColumn(2).data().toString();
            date = sub.siblingAtColumn(3).data().toString();
            dateWidth = list->fontMetrics().horizontalAdvance(date);
            dateRoom = list->header()->sectionSize(3);
            // The style's room on each side of a cell's text.
            textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        }
        shown->reject();
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(type.toStdString(), "文件夹");
    const QDateTime modified = QFileInfo(dir.filePath("sub")).lastModified();
    EXPECT_EQ(date.toStdString(),
              QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat).toStdString());
    EXPECT_GE(dateRoom, dateWidth + 2 * textMargin) << "the date is shown whole, not cut short";
}

TEST(FileDialog, CancelledBoxOrAnswerFromTheHandler)
{
    CFileDialog cancelled(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "A|*.a||");
    WhenTheBoxIsUp([](QFileDialog* shown) { shown->reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetPathName().IsEmpty());

    FileDialogRequest asked;
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& chosen) {
        asked = r;
        chosen = "/x/y.tbs";
        return IDOK;
    });
    CFileDialog box(FALSE, "tbs", "t", OFN_HIDEREADONLY, "T|*.tbs||");
    box.m_strInitialDir = "/x";
    EXPECT_EQ(box.DoModal(), IDOK);
    SetFileDialogHandler(previous);
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.defaultExt, CString("tbs"));
    EXPECT_EQ(asked.initialDir, CString("/x"));
    EXPECT_EQ(asked.fileName, CString("t"));
    EXPECT_EQ(asked.flags, OFN_HIDEREADONLY);
    EXPECT_EQ(box.GetPathName(), CString("/x/y.tbs"));
    EXPECT_EQ(box.GetFileExt(), CString("tbs"));
}

} // namespace

namespace {

// A box with a preview whose painter records what it was asked to draw and
// reports a picture of `picture` pixels.
struct PreviewProbe {
    QString path;
    CPoint offset;
    int paints = 0;
    CSize picture{500, 400};
    FilePreviewPainter Painter()
    {
        return [this](CDC&, const CRect&, const CString& p, CPoint at) {
            path = p.ToQString();
            offset = at;
            ++paints;
            return picture;
        };
    }
};

// Clicks the file named `name` in the box's list once the folder is read.
bool PointAt(QFileDialog* box, const QString& name)
{
    auto* list = box->findChild<QTreeView*>("treeView");
    if (!list)
        return false;
    QModelIndex file;
    (void)QTest::qWaitFor([&] {
        QAbstractItemModel* model = list->model();
        const QModelIndexList found =
            model->match(model->index(0, 0, list->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        file = found.isEmpty() ? QModelIndex() : found.first();
        return file.isValid();
    });
    if (!file.isValid())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(file).center());
    return true;
}

// The preview draws the file pointed at while its check box is on, and the
// box writes the check box's state back at once, also when cancelled. A
// picture that pans moves against a drag and shows its horizontal bar near
// the bottom edge; one that does not pan stays put.
TEST(FileDialog, ThePreviewFollowsTheFilePointedAtAndPansWhenAsked)
{
    const KeptPointer pointer;
    QTemporaryDir dir;
    for (const char* name : {"a.pic", "b.pic"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    for (bool pans : {true, false}) {
        PreviewProbe probe;
        int on = 0;
        CFileDialog box(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "P|*.pic||");
        box.m_strInitialDir = CString::FromQString(dir.path());
        box.SetPreview("Preview", &on, probe.Painter(), pans);
        int paintsWhileOff = -1;
        QString first, second;
        QPoint dragged;
        bool horizontalBar = false;
        WhenTheBoxIsUp([&](QFileDialog* shown) {
            // Cancelled however the answer ends.
            const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> cancel(shown,
                                                                              [](QFileDialog* b) { b->reject(); });
            auto* area = shown->findChild<QWidget*>("filePreview");
            auto* check = shown->findChild<QCheckBox*>();
            ASSERT_TRUE(area && check);
            ASSERT_TRUE(PointAt(shown, "a.pic"));
            area->repaint();
            paintsWhileOff = probe.paints;
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
            area->repaint();
            first = probe.path;
            ASSERT_TRUE(PointAt(shown, "b.pic"));
            area->repaint();
            second = probe.path;
            QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
            QTest::mouseMove(area, QPoint(70, 80));
            QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(70, 80));
            area->repaint();
            dragged = QPoint(probe.offset.x, probe.offset.y);
            QTest::mouseMove(area, QPoint(50, area->height() - 3));
            for (QScrollBar* bar : area->findChildren<QScrollBar*>())
                horizontalBar |= bar->orientation() == Qt::Horizontal && bar->isVisible();
        });
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        EXPECT_EQ(paintsWhileOff, 0) << "nothing drawn while the check box is off";
        EXPECT_EQ(first, dir.filePath("a.pic"));
        EXPECT_EQ(second, dir.filePath("b.pic"));
        EXPECT_EQ(on, 1) << "kept though the box was cancelled";
        EXPECT_EQ(dragged, pans ? QPoint(30, 20) : QPoint(0, 0)) << pans;
        EXPECT_EQ(horizontalBar, pans) << pans;
    }
}

} // namespace
