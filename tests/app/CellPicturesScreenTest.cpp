// Pictures in the record cells of the started runtime: the example's 商品
// gets a picture field 图片 through the designer's own form code; a person
// imports two pictures as records, prints one on its own page, shows it
// full screen and deletes one, all through the cell's context menu; works
// the full-screen viewer through its own menu, previews a picture in the
// insert box, and copies and pastes pictures and metafiles through 编辑.
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PictureViewWnd.h"
#include "app/ZarnApp.h"
#include "forms/TableListForm.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/FileBoxTyping.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/gdi/EmfBuilder.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/Unit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QImage>
#include <QMimeData>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char kPictureField[] = "图片";

// Writes the values into `field` of the first records of 商品, in order.
void StoreInFirstRecords(const CString& project, const char* field, const std::vector<COleVariant>& values)
{
    CDaoDatabase db;
    db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, CString::FromUtf8("SELECT * FROM 商品"));
    for (const COleVariant& value : values) {
        rs.Edit();
        rs.SetFieldValue(CString::FromUtf8(field), value);
        rs.Update();
        rs.MoveNext();
    }
    rs.Close();
    db.Close();
}

class CellPicturesScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图片", kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    CString Picture(const char* name, QRgb colour)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(image, 24));
        return CString::FromQString(path);
    }
    // Imports the files named (as typed into the box's name field, from the
    // test's folder) through the cell menu's `entry`; `fill` sets the box's
    // field panel first. Answers the report the progress window ends with.
    QString Import(CRegularForm* form, const char* entry, const QString& names,
                   const std::function<void(QWidget*)>& fill)
    {
        QString report;
        ModalAnswers answers([&](QDialog* d) {
            if (auto* box = qobject_cast<QFileDialog*>(d)) {
                EXPECT_EQ(box->windowTitle(), Screen::Text("导入"));
                QAbstractButton* ok = Screen::Button(box, "导入");
                EXPECT_TRUE(ok && ok->text() == Screen::Text("导入(&O)")) << "OK reads 导入(&O)";
                box->setDirectory(m_dir.path());
                fill(box);
                // Several names at once, as the box's name field takes them.
                auto* name = box->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setFocus();
                name->setText(names);
                QTest::keyClick(name, Qt::Key_Return);
                if (box->isVisible()) {
                    ADD_FAILURE() << "the box stayed open on " << name->text().toStdString();
                    box->reject();
                }
                return;
            }
            EXPECT_EQ(d->windowTitle(), Screen::Text("导入进度"));
            QAbstractButton* close = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (close = Screen::Button(d, "关闭")) != nullptr; }));
            if (auto* text = ChildById<QPlainTextEdit>(d, 1323))
                report = text->toPlainText();
            if (close)
                QTest::mouseClick(close, Qt::LeftButton);
        });
        CellMenu(form, 0, FieldColumn(form, m_importField), entry);
        EXPECT_EQ(answers.seen, 2) << "the file box, then the progress window";
        return report;
    }
    // The field whose cell's menu imports.
    const char* m_importField = kPictureField;
    // A right click on a cell, answered by the menu entry that reads `entry`.
    void CellMenu(CRegularForm* form, int row, int column, const char* entry)
    {
        ClickCell(form, row, column);
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        CPoint at = cell.CenterPoint();
        view->ClientToScreen(&at);
        Screen::ChooseInNextPopup(entry);
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
    }
};

} // namespace

TEST_F(CellPicturesScreen, ImportedPicturesArePrintedAndADeletedOneLeavesTheFieldEmpty)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    for (const char* field : {"商品号", "名称", "单价", "库存", kPictureField})
        ASSERT_GE(FieldColumn(form, field), 0) << field;

    Picture("p8.bmp", qRgb(200, 0, 0));
    Picture("p9.bmp", qRgb(0, 0, 200));
    const QString report = Import(form, "导入图像...", "\"p8.bmp\" \"p9.bmp\"", [](QWidget* box) {
        ASSERT_TRUE(Screen::Press(box, "编号对应字段"));
        auto* number = ChildById<QComboBox>(box, 1319);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->currentText(), Screen::Text("商品号")) << "checking picks the first field";
        ASSERT_TRUE(Screen::TypeInto(box, "起始", "8"));
    });
    EXPECT_TRUE(report.contains(Screen::Text("选择的文件全部导入，共2个。"))) << report.toStdString();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 5);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE length(图片) > 100"), 2) << "the pictures' bytes are stored";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 名称 IN ('p8', 'p9')"), 2) << "named after their files";

    // The first imported record's picture, printed on a page of its own.
    int row = -1;
    for (int r = 0; r < form->GetRowCount() && row < 0; ++r) {
        CString text;
        form->GetCellTextAtRow(text, r, FieldColumn(form, "名称"), nullptr, nullptr);
        if (text == "p8")
            row = r;
    }
    ASSERT_GE(row, 0) << "the form was read again";
    ProgramPdfPrinter printer(m_app.get());
    m_app->m_bPrinterReady = -1;
    // OK without an orientation chosen turns the frame's page upright.
    auto orientation = [&] {
        CFrameWnd* frame = view->GetParentFrame();
        if (auto* child = dynamic_cast<CChildFrame*>(frame))
            return child->GetRulerOrientation();
        return m_app->MainFrame()->GetRulerOrientation();
    };
    if (auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame()))
        child->SetRulerOrientation(2);
    else
        m_app->MainFrame()->SetRulerOrientation(2);
    {
        ModalAnswers answers([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), Screen::Text("打印图像"));
            Screen::Press(d, "确定");
        });
        CellMenu(form, row, FieldColumn(form, kPictureField), "打印图像...");
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(printer.Read().count, 1);
    EXPECT_EQ(orientation(), 1);

    // 全屏 shows the same picture in the frame's viewer; the keys the form
    // view passes on step through the records' pictures and turn them, and
    // Esc closes it with the record set back on the record shown first.
    CellMenu(form, row, FieldColumn(form, kPictureField), "全屏");
    CPictureViewWnd* viewer = m_app->MainFrame()->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->IsWindowVisible());
    auto shown = [&] {
        return CDib::DecodePacked(viewer->GetDib().data(), std::ptrdiff_t(viewer->GetDib().size()));
    };
    auto key = [&](UINT vk) {
        view->SendMessage(WM_KEYDOWN, vk, 0);
        Screen::Settle();
    };
    ASSERT_GE(viewer->GetDib().size(), sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(shown().size(), QSize(6, 4));
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(viewer->GetRecordset(), form->GetRecordset());
    const COleVariant shownFirst = form->GetRecordset()->GetBookmark();
    key(VK_DOWN);
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200)) << "the next record's picture";
    const size_t beeps = recorder.beeps.size();
    key(VK_DOWN);
    EXPECT_EQ(recorder.beeps.size(), beeps + 1) << "past the last record";
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200));
    key(VK_UP);
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0));
    key(VK_HOME);
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0)) << "the first record has no picture: the shown one stays";
    key(VK_END);
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200));
    key(VK_RIGHT);
    EXPECT_EQ(shown().size(), QSize(4, 6)) << "turned right";
    key(VK_LEFT);
    EXPECT_EQ(shown().size(), QSize(6, 4));
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_TRUE(viewer->IsWindowVisible());
    key(VK_ESCAPE);
    EXPECT_FALSE(viewer->IsWindowVisible());
    EXPECT_EQ(viewer->GetRecordset(), nullptr);
    EXPECT_TRUE(form->GetRecordset()->GetBookmark() == shownFirst) << "back on the record shown first";

    CellMenu(form, row, FieldColumn(form, kPictureField), "删除图像");
    Command(Cmd::kRespond);
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 名称 = 'p8' AND 图片 IS NULL"), 1)
        << "the field is empty in the file";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE length(图片) > 100"), 1);
}

namespace
{

// 商品 whose first two records hold a red and a blue picture.
class TwoPicturesScreen : public CellPicturesScreen
{
protected:
    void SetUp() override
    {
        CellPicturesScreen::SetUp();
        std::vector<COleVariant> pictures(2);
        ASSERT_TRUE(PictureFileToVariant(Picture("red.bmp", qRgb(200, 0, 0)), pictures[0], FALSE));
        ASSERT_TRUE(PictureFileToVariant(Picture("blue.bmp", qRgb(0, 0, 200)), pictures[1], FALSE));
        StoreInFirstRecords(project, "图片", pictures);
    }
    // The picture the SQLite file holds in 图片 of the record named `name`.
    QImage StoredPicture(const char* name)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, CString::FromUtf8("SELECT 图片 FROM 商品 WHERE 名称 = '") + CString::FromUtf8(name) + "'");
        const COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        db.Close();
        const LongBinaryValue read =
            value.GetByteData() ? ReadLongBinaryValue(value.GetByteData(), value.GetByteCount()) : LongBinaryValue();
        if (read.kind != LongBinaryKind::Picture || !read.content)
            return QImage();
        return CDib::DecodeFile(QByteArray(reinterpret_cast<const char*>(read.content), qsizetype(read.contentLength)));
    }
    QWidget* Viewer() { return m_app->MainFrame()->GetPictureViewWnd()->GetWidget(); }
    // A right click on the viewer, answered by the entries of `path`.
    void ViewerMenu(std::initializer_list<const char*> path)
    {
        QString missed;
        Screen::ChooseInNextPopup(path, &missed);
        QTest::mouseClick(Viewer(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        Screen::Settle();
        EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    }
    // The entry the viewer's menu shows checked; the menu closes unanswered.
    QString CheckedInViewerMenu()
    {
        QString checked;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            poll.stop();
            for (QAction* a : menu->actions())
                if (a->isChecked())
                    checked += Screen::Shown(a->text());
            menu->close();
        });
        poll.start();
        QTest::mouseClick(Viewer(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        Screen::Settle();
        return checked;
    }
    // The colour the viewer shows at its top left corner, around the picture.
    QRgb Corner()
    {
        return Viewer()->grab().toImage().pixel(0, 0) | 0xFF000000u;
    }
};

} // namespace

// The viewer's right-click menu steps through the records' pictures, turns
// the picture, switches the display mode (checked in the menu) and the
// colour around the picture, and closes the viewer.
TEST_F(TwoPicturesScreen, ItsMenuStepsTurnsSwitchesModesAndColoursAndCloses)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    CellMenu(form, 0, FieldColumn(form, kPictureField), "全屏");
    CPictureViewWnd* viewer = m_app->MainFrame()->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->IsWindowVisible());
    auto shown = [&] {
        return CDib::DecodePacked(viewer->GetDib().data(), std::ptrdiff_t(viewer->GetDib().size()));
    };
    ASSERT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0));

    ViewerMenu({"定位", "下一幅"});
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200));
    ViewerMenu({"定位", "首　幅"});
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0));
    ViewerMenu({"定位", "末　幅"});
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0)) << "the last record holds no picture: the shown one stays";
    ViewerMenu({"定位", "上一幅"});
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200));

    ViewerMenu({"右转"});
    EXPECT_EQ(shown().size(), QSize(4, 6));
    ViewerMenu({"左转"});
    EXPECT_EQ(shown().size(), QSize(6, 4));

    EXPECT_EQ(CheckedInViewerMenu(), Screen::Text("自然")) << "natural size at the start";
    const struct {
        const char* entry;
        int mode;
    } modes[] = {{"满屏", CPictureViewWnd::kModeFill}, {"适应", CPictureViewWnd::kModeFit},
                 {"自然", CPictureViewWnd::kModeNatural}};
    for (const auto& m : modes) {
        ViewerMenu({m.entry});
        EXPECT_EQ(viewer->GetDisplayMode(), m.mode) << m.entry;
        EXPECT_EQ(CheckedInViewerMenu(), Screen::Text(m.entry));
    }

    EXPECT_EQ(Corner(), qRgb(0, 0, 0)) << "black around the picture at the start";
    const struct {
        const char* entry;
        QRgb colour;
    } colours[] = {{"白色", qRgb(255, 255, 255)}, {"灰色", qRgb(128, 128, 128)}, {"深蓝", qRgb(0, 0, 128)},
                   {"绿色", qRgb(0, 128, 0)},     {"黄色", qRgb(255, 255, 0)},   {"黑色", qRgb(0, 0, 0)}};
    for (const auto& c : colours) {
        ViewerMenu({"背景", c.entry});
        EXPECT_EQ(Corner(), c.colour) << c.entry;
    }

    ViewerMenu({"关闭"});
    EXPECT_FALSE(viewer->IsWindowVisible());
    EXPECT_EQ(viewer->GetRecordset(), nullptr);
}

// 复制 on a picture cell puts the picture, not text, on the clipboard; 粘贴
// on another record's picture cell stores the same pixels in the file, and a
// text cell refuses the picture.
TEST_F(TwoPicturesScreen, ACopiedPicturePastesIntoAnotherRecordsCell)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    QApplication::clipboard()->clear();
    ClickCell(form, 0, FieldColumn(form, kPictureField));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "复制"}));
    Screen::Settle();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(6, 4));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "a picture, not text";

    ClickCell(form, 2, FieldColumn(form, "名称"));
    EXPECT_FALSE(Screen::Choose(frame, {"编辑", "粘贴"})) << "the name cell takes no picture";
    ClickCell(form, 2, FieldColumn(form, kPictureField));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"}));
    Screen::Settle();
    Command(Cmd::kRespond);
    Screen::Settle();
    const QImage stored = StoredPicture("墨水");
    ASSERT_EQ(stored.size(), QSize(6, 4));
    EXPECT_EQ(stored.pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(stored.pixel(5, 3), qRgb(200, 0, 0));
    EXPECT_EQ(StoredPicture("钢笔").pixel(0, 0), qRgb(200, 0, 0)) << "the copied cell keeps its picture";
}

// 插入图像... shows the picture the box points at beside its list while 预览
// is checked, and the program keeps that choice even when the box is
// cancelled; a picture larger than the preview moves under a drag.
TEST_F(TwoPicturesScreen, TheInsertBoxPreviewsThePicturePointedAt)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    QImage big(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    {
        QFile f(m_dir.filePath("big.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(big, 24));
    }
    ASSERT_EQ(m_app->m_bPreviewPicInCustomDlg, 0);
    QRgb atStart = 0, afterDrag = 0, unchecked = 0;
    ModalAnswers answers([&](QDialog* d) {
        auto* box = qobject_cast<QFileDialog*>(d);
        // Cancelled however the answer ends.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> cancel(d, [](QDialog* shown) { shown->reject(); });
        ASSERT_NE(box, nullptr);
        box->setDirectory(m_dir.path());
        QCheckBox* preview = nullptr;
        for (QCheckBox* c : box->findChildren<QCheckBox*>())
            if (Screen::Shown(c->text()) == Screen::Text("预览"))
                preview = c;
        auto* area = box->findChild<QWidget*>("filePreview");
        auto* list = box->findChild<QTreeView*>("treeView");
        ASSERT_TRUE(preview && area && list);
        QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(6, preview->height() / 2));
        QModelIndex file;
        (void)QTest::qWaitFor([&] {
            QAbstractItemModel* model = list->model();
            const QModelIndexList found =
                model->match(model->index(0, 0, list->rootIndex()), Qt::DisplayRole, "big.bmp", 1, Qt::MatchExactly);
            file = found.isEmpty() ? QModelIndex() : found.first();
            return file.isValid();
        });
        ASSERT_TRUE(file.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(file).center());
        Screen::Settle();
        atStart = area->grab().toImage().pixel(0, 0);
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseMove(area, QPoint(60, 70));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
        afterDrag = area->grab().toImage().pixel(0, 0);
        QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(6, preview->height() / 2));
        unchecked = area->grab().toImage().pixel(0, 0);
        QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(6, preview->height() / 2));
    });
    CellMenu(form, 2, FieldColumn(form, kPictureField), "插入图像...");
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(atStart, big.pixel(0, 0));
    EXPECT_EQ(afterDrag, big.pixel(40, 30)) << "dragged 40 left and 30 up";
    EXPECT_EQ(unchecked, qRgb(255, 255, 255)) << "nothing shown with 预览 off";
    EXPECT_EQ(m_app->m_bPreviewPicInCustomDlg, 1) << "kept though the box was cancelled";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 图片 IS NOT NULL"), 2) << "nothing inserted";
}

namespace
{

const char kMetafileField[] = "图元";

// 商品 with a metafile field 图元 whose first record holds a red square.
class MetafileCellScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图元", kFieldMetafile}};
        ExampleProgramTest::SetUp();
        m_square = EmfBuilder()
                       .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0}) // CREATEBRUSHINDIRECT #1
                       .Add(37, {1})                              // SELECTOBJECT #1
                       .Add(43, {10, 10, 90, 90})                 // RECTANGLE
                       .Finish();
        COleVariant value;
        BytesToVariant(MakeMetafileValue(reinterpret_cast<const BYTE*>(m_square.constData()), size_t(m_square.size())),
                       value);
        StoreInFirstRecords(project, "图元", {value});
    }
    QByteArray m_square;
};

} // namespace

// 复制 on a metafile cell puts the metafile itself on the clipboard; 粘贴 on
// another record's metafile cell stores the same bits.
TEST_F(MetafileCellScreen, ACopiedMetafilePastesIntoAnotherRecordsCell)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    QApplication::clipboard()->clear();
    ClickCell(form, 0, FieldColumn(form, kMetafileField));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "复制"}));
    Screen::Settle();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(ClipboardFormatMimeType(CF_ENHMETAFILE).ToQString()), m_square);

    ClickCell(form, 1, FieldColumn(form, kMetafileField));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"}));
    Screen::Settle();
    Command(Cmd::kRespond);
    Screen::Settle();
    const LongBinaryBytes expected =
        MakeMetafileValue(reinterpret_cast<const BYTE*>(m_square.constData()), size_t(m_square.size()));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 图元 IS NOT NULL"), 2);
    EXPECT_EQ(Stored("SELECT length(图元) FROM 商品 WHERE 名称 = '笔记本'"), long(expected.size()));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 图元 = (SELECT 图元 FROM 商品 WHERE 名称 = '钢笔')"), 2)
        << "the same bits";
}

namespace
{

const char kObjectField[] = "对象";

// 商品 with an OLE field 对象 whose first record holds a stored item.
class OleCellScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "对象", kFieldOle}};
        ExampleProgramTest::SetUp();
        // An archived item: the new-class tag, schema 0, its class name, its data.
        std::vector<BYTE> value;
        const CString marker = GetOleBlobMarker();
        value.assign(marker.GetString(), marker.GetString() + marker.GetLength());
        value.push_back(0);
        const char name[] = "CZarnCntrItem";
        for (BYTE b : std::initializer_list<BYTE>{0xFF, 0xFF, 0x00, 0x00, BYTE(sizeof name - 1), 0x00})
            value.push_back(b);
        value.insert(value.end(), name, name + sizeof name - 1);
        value.insert(value.end(), 24, 0x5A);
        m_nValueSize = long(value.size());
        m_value = value;
        StoreInFirstRecords(project, "对象", {COleVariant(value.data(), ULONG(value.size()))});
    }
    // A right click on the object cell of `row`, answered by `entry`; the
    // check marks of 内容 and 描述 the menu showed.
    std::pair<bool, bool> ChooseOnObject(CRegularForm* form, const char* entry, int row = 0)
    {
        ClickCell(form, row, FieldColumn(form, kObjectField));
        CRect cell = form->GetCellRect(row, FieldColumn(form, kObjectField));
        view->LogicalToClient(&cell);
        CPoint at = cell.CenterPoint();
        view->ClientToScreen(&at);
        std::pair<bool, bool> checks{false, false};
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            poll.stop();
            for (QAction* a : menu->actions()) {
                if (Screen::Shown(a->text()) == Screen::Text("内容"))
                    checks.first = a->isChecked();
                if (Screen::Shown(a->text()) == Screen::Text("描述"))
                    checks.second = a->isChecked();
            }
            for (QAction* a : menu->actions())
                if (Screen::Shown(a->text()) == Screen::Text(entry) && a->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                    return;
                }
            menu->close();
        });
        poll.start();
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
        return checks;
    }

    // The fields of the first record as the SQLite file holds them.
    std::vector<std::string> FirstRecord()
    {
        return StoredFields(U(ProjectDatabasePath(project)), "SELECT * FROM 商品 WHERE 商品号 = 1");
    }
    std::vector<BYTE> StoredObject()
    {
        const COleVariant value = StoredValue("SELECT 对象 FROM 商品 WHERE 商品号 = 1");
        const BYTE* bytes = value.GetByteData();
        return bytes ? std::vector<BYTE>(bytes, bytes + value.GetByteCount()) : std::vector<BYTE>();
    }
    bool Said(const char* text)
    {
        for (const MessageBoxRequest& box : recorder.boxes)
            if (U(box.text).find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string ShownObjectName(CRegularForm* form)
    {
        view->UpdateWindow();
        Screen::Settle();
        return form->GetActiveUnit() ? U(form->GetActiveUnit()->GetText()) : std::string();
    }

    long m_nValueSize = 0;
    std::vector<BYTE> m_value;
};

} // namespace

// The stored item keeps its bytes and shows by its class's name: 内容 draws
// it over the window colour, 描述 writes the name as the cell's text, and the
// menu checks the mode in force.
TEST_F(OleCellScreen, ContentAndDescriptionSwitchTheObjectCellsDisplay)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    for (const char* field : {"商品号", "名称", "单价", "库存", kObjectField})
        ASSERT_GE(FieldColumn(form, field), 0) << field;

    const auto first = ChooseOnObject(form, "内容");
    EXPECT_FALSE(first.first);
    EXPECT_TRUE(first.second) << "描述 at the start";
    CUnit* unit = form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->IsOleUnit());
    EXPECT_EQ(unit->GetDisplayMode(), 1);

    const auto second = ChooseOnObject(form, "描述");
    EXPECT_TRUE(second.first);
    EXPECT_FALSE(second.second);
    EXPECT_EQ(unit->GetDisplayMode(), 0);
    view->UpdateWindow();
    Screen::Settle();
    EXPECT_EQ(U(unit->GetText()), "CZarnCntrItem");
    EXPECT_FALSE(view->GetOleSelection()) << "no item is ever selected";
    EXPECT_EQ(Stored("SELECT length(对象) FROM 商品 WHERE 对象 IS NOT NULL"), m_nValueSize) << "bytes kept";
}

// 删除对象 from the object cell's menu empties the cell; 撤消 brings the
// stored object back and 重复 takes it again. Leaving the record writes the
// empty field; the record's other fields stay as they were.
TEST_F(OleCellScreen, DeleteObjectClearsTheCellWithUndoAndTheRecordIsStored)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ChooseOnObject(form, "删除对象");
    EXPECT_FALSE(form->HasCurrentOleObject());
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_TRUE(form->HasCurrentOleObject()) << "撤消 brings the object back";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_FALSE(form->HasCurrentOleObject());

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 对象 IS NOT NULL"), 0) << "the object is gone";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 1 AND 名称 IS NOT NULL"), 1);

    // A cell without an object has nothing to delete.
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "第一个记录"}));
    Screen::Settle();
    ChooseOnObject(form, "删除对象");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3);
}

// 插入新对象 (数据 > 插入 > 对象) embeds the file typed into the box of all
// files in place of the object stored before; 撤消 and 重复 swap the two. 打开对象
// hands the desktop's opener a private copy of the file. Leaving the record
// writes the file as a stored file and changes no other field.
TEST_F(OleCellScreen, InsertNewObjectEmbedsTheChosenFileWhichOpensWithItsProgram)
{
    const char raw[] = "%PDF-1.4\nplan\0\x01\xfe\r\n end";
    const QByteArray content(raw, int(sizeof raw - 1));
    const QString name = QString::fromUtf8("计划.pdf");
    WriteChosenFile(m_dir.filePath(name), content);
    const std::vector<std::string> before = FirstRecord();
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, "名称"));
    EXPECT_FALSE(Screen::Choose(frame, {"数据", "插入", "对象..."})) << "greyed off an object cell";
    ClickCell(form, 0, FieldColumn(form, kObjectField));
    ASSERT_EQ(ShownObjectName(form), "CZarnCntrItem");

    QString title;
    ModalAnswers answers(FileBoxAnswer(m_dir.path(), name, &title));
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "插入", "对象..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(title, Screen::Text("插入新对象"));
    EXPECT_TRUE(form->HasCurrentOleObject());
    EXPECT_EQ(ShownObjectName(form), "文档");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(ShownObjectName(form), "CZarnCntrItem") << "撤消 brings the former object back";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(ShownObjectName(form), "文档");

    {
        RecordingDesktopOpener opener;
        ChooseOnObject(form, "打开对象");
        const QStringList opened = opener.Opened(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QFileInfo(opened[0]).suffix(), "pdf");
        EXPECT_NE(QFileInfo(opened[0]).absoluteFilePath(), QFileInfo(m_dir.filePath(name)).absoluteFilePath());
        QFile copy(opened[0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), content);
        EXPECT_FALSE(copy.permissions() & (QFile::ReadOther | QFile::WriteOther)) << "a private file";
    }

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    const auto* bytes = reinterpret_cast<const BYTE*>(content.constData());
    const LongBinaryBytes expected = MakeFileValue(G(".pdf"), bytes, size_t(content.size()));
    const std::vector<std::string> after = FirstRecord();
    const std::vector<size_t> changed = ChangedFields(before, after);
    ASSERT_EQ(changed.size(), 1u) << "only the object field changed";
    EXPECT_EQ(after[changed[0]], StoredBlob(expected));
}

// 打开对象 on an object no program here can run, or on an empty cell, says so
// and opens nothing; the object keeps its bytes when its record is saved
// with another field changed.
TEST_F(OleCellScreen, AnObjectStoredElsewhereIsSaidNotToOpenAndKeepsItsBytes)
{
    RecordingDesktopOpener opener;
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const struct {
        int row;
        const char* said;
    } cases[] = {{0, "OLE对象不能打开"}, {1, "对象实体为空。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        recorder.boxes.clear();
        ChooseOnObject(form, "打开对象", c.row);
        EXPECT_TRUE(Said(c.said));
    }
    EXPECT_TRUE(opener.Opened().isEmpty());

    ClickCell(form, 0, FieldColumn(form, "名称"));
    view->SendMessage(WM_CHAR, WPARAM('x'), 1);
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_NE(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 1").find('x'), std::string::npos) << "the row was saved";
    EXPECT_EQ(StoredObject(), m_value);
}

namespace {

// 商品 with a cell of every long-binary kind: its form shows them side by side.
class LongBinaryCellsScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图片", kFieldPicture},
                         {"商品", "文档", kFieldDocument},
                         {"商品", "对象", kFieldOle},
                         {"商品", "图元", kFieldMetafile},
                         {"商品", "说明", kFieldFormattedText}};
        ExampleProgramTest::SetUp();
    }
};

} // namespace

// The new record's row has no cells of its own yet: its columns show the
// form's default contents, which the object and document cells drew their
// texts into while the caret stood in them. Painting the form after a new
// record and after each move read a text one of them had just replaced.
TEST_F(LongBinaryCellsScreen, TheNewRecordsRowPaintsWithObjectAndDocumentColumns)
{
    constexpr int kDenyWrite = 1; // 打开(更新、排他)
    ASSERT_EQ(Open("商品", kDenyWrite), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, "名称"));
    const std::pair<const char*, const char*> steps[] = {
        {"数据", "添加新记录"}, {"浏览", "第一个记录"}, {"浏览", "末一个记录"}, {"数据", "添加新记录"}};
    for (const auto& [menu, entry] : steps) {
        ASSERT_TRUE(Screen::Choose(frame, {menu, entry})) << entry;
        Screen::Settle();
        view->RedrawWindow();
        Screen::Settle();
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3) << "an untouched new row stores nothing";
}

// 商品 with its names unique and its first two goods named pen and ink.
class NumberedImportScreen : public CellPicturesScreen
{
protected:
    void SetUp() override
    {
        CellPicturesScreen::SetUp();
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        {
            CDaoTableDef goods(&db);
            goods.Open(CString::FromUtf8("商品"));
            CDaoIndexInfo unique;
            unique.m_strName = CString::FromUtf8("名称唯一");
            unique.m_bUnique = TRUE;
            unique.SetFields({{CString::FromUtf8("名称"), FALSE}});
            goods.CreateIndex(unique);
        }
        db.Close();
        StoreInFirstRecords(project, "名称", {COleVariant(CString("pen")), COleVariant(CString("ink"))});
    }
};

// Six files, two of them named after goods already stored: four records come,
// numbered 10 on in the order chosen, the skipped files taking no number, and
// the window's report names the two left out. A long numbering field takes
// no prefix.
TEST_F(NumberedImportScreen, SkippedFilesAreReportedAndTakeNoNumber)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const char* const files[] = {"q1.bmp", "pen.bmp", "q2.bmp", "q3.bmp", "ink.bmp", "q4.bmp"};
    QString typed;
    for (const char* file : files) {
        Picture(file, qRgb(0, 120, 0));
        typed += "\"" + Screen::Text(file) + "\" ";
    }
    const QString report = Import(form, "导入图像...", typed.trimmed(), [](QWidget* box) {
        ASSERT_TRUE(Screen::Press(box, "编号对应字段"));
        auto* number = ChildById<QComboBox>(box, 1319);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->currentText(), Screen::Text("商品号"));
        auto* prefix = ChildById<QLineEdit>(box, 1513);
        ASSERT_NE(prefix, nullptr);
        EXPECT_FALSE(prefix->isEnabled()) << "a long field takes no prefix";
        ASSERT_TRUE(Screen::TypeInto(box, "起始", "10"));
    });
    EXPECT_TRUE(report.contains(Screen::Text("选择6个文件，导入4个文件。\n未全部导入的原因如下：\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(Screen::Text("记录集中已经包含文件\"pen\"。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(Screen::Text("记录集中已经包含文件\"ink\"。"))) << report.toStdString();
    const struct {
        const char* name;
        long number;
    } numbered[] = {{"q1", 10}, {"q2", 11}, {"q3", 12}, {"q4", 13}};
    for (const auto& n : numbered)
        EXPECT_EQ(Stored(("SELECT 商品号 FROM 商品 WHERE 名称 = '" + std::string(n.name) + "'").c_str()), n.number)
            << n.name;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 7);
}

// A picture table of its own whose key is the text 编码: the numbering
// fills the key, with a prefix, its numbers as wide as the start typed.
class TextNumberedImportScreen : public CellPicturesScreen
{
protected:
    void SetUp() override
    {
        m_extraTables.push_back(
            {"图库", {{"编码", kFieldText, true}, {"名称", kFieldText}, {kPictureField, kFieldPicture}}, {}});
        ExampleProgramTest::SetUp();
    }
};

TEST_F(TextNumberedImportScreen, ATextFieldIsNumberedWithThePrefixAndTheStartsWidth)
{
    ASSERT_EQ(Open("图库"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    QString typed;
    for (const char* file : {"r1.bmp", "r2.bmp", "r3.bmp"}) {
        Picture(file, qRgb(0, 0, 120));
        typed += "\"" + Screen::Text(file) + "\" ";
    }
    const QString report = Import(form, "导入图像...", typed.trimmed(), [](QWidget* box) {
        auto* name = ChildById<QComboBox>(box, 1317);
        ASSERT_NE(name, nullptr);
        const int named = name->findText(Screen::Text("名称"));
        ASSERT_GE(named, 0);
        name->setCurrentIndex(named);
        emit name->activated(named);
        ASSERT_TRUE(Screen::Press(box, "编号对应字段"));
        auto* number = ChildById<QComboBox>(box, 1319);
        ASSERT_NE(number, nullptr);
        const int code = number->findText(Screen::Text("编码"));
        ASSERT_GE(code, 0) << "the text field is offered";
        number->setCurrentIndex(code);
        emit number->activated(code);
        ASSERT_TRUE(Screen::TypeInto(box, "前缀", "B"));
        ASSERT_TRUE(Screen::TypeInto(box, "起始", "0099"));
    });
    EXPECT_TRUE(report.contains(Screen::Text("选择的文件全部导入，共3个。"))) << report.toStdString();
    const struct {
        const char* name;
        const char* code;
    } numbered[] = {{"r1", "B0099"}, {"r2", "B0100"}, {"r3", "B0101"}};
    for (const auto& n : numbered)
        EXPECT_EQ(StoredText(("SELECT 编码 FROM 图库 WHERE 名称 = '" + std::string(n.name) + "'").c_str()), n.code)
            << n.name;
    EXPECT_TRUE(recorder.boxes.empty()) << "no message on the way";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the progress window is closed";
}

// 插入图像... asks with the box of its own: titled 插入, OK reading 插入(&O),
// 嵌入 or 链接 in 选项; 链接 stores the file's name, not its bytes.
TEST_F(CellPicturesScreen, InsertingALinkedPictureStoresItsNameOnly)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(qRgb(0, 160, 0));
    const QString path = m_dir.filePath("big.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(image, 24));
    }
    FileDialogRequest seen;
    int firstFilter = -1;
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& out) {
        seen = r;
        if (r.choice)
            *r.choice = 1;
        // The person shows JPG(*.jpg).
        if (r.filterIndex) {
            firstFilter = *r.filterIndex;
            *r.filterIndex = 3;
        }
        out = CString::FromQString(path);
        return IDOK;
    });
    CellMenu(form, 0, FieldColumn(form, kPictureField), "插入图像...");
    SetFileDialogHandler(previous);
    EXPECT_EQ(U(seen.title), "插入");
    EXPECT_EQ(U(seen.okText), "插入(&O)");
    EXPECT_EQ(U(seen.choiceGroup), "选项");
    EXPECT_EQ(U(seen.choiceTexts[0]), "嵌入");
    EXPECT_EQ(U(seen.choiceTexts[1]), "链接");
    Command(Cmd::kRespond);
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 图片 IS NOT NULL"), 1);
    const long length = Stored("SELECT length(图片) FROM 商品 WHERE 图片 IS NOT NULL");
    EXPECT_GT(length, 0);
    EXPECT_LT(length, 1000) << "the name, not the picture's 7254 bytes";

    FileDialogRequest next;
    int nextFilter = -1;
    const FileDialogHandler before = SetFileDialogHandler([&](const FileDialogRequest& r, CString&) {
        next = r;
        nextFilter = r.filterIndex ? *r.filterIndex : -1;
        return IDCANCEL;
    });
    CellMenu(form, 1, FieldColumn(form, kPictureField), "插入图像...");
    SetFileDialogHandler(before);
    EXPECT_EQ(U(next.initialDir), m_dir.path().toStdString()) << "the next box starts where the picture was";
    EXPECT_EQ(firstFilter, 0) << "the first filter at start";
    EXPECT_EQ(nextFilter, 3) << "and with the filter the picture was chosen by";
}

// The viewer drawn offscreen at 800×600: a 200×100 picture fitted covers
// rows 100 to 499 over the whole width and at its natural size sits at
// (300, 250); a left and a right turn draw the first picture again; a
// record whose bytes are no picture shows the background alone.
TEST_F(TwoPicturesScreen, TheViewerDrawsFittedNaturalAndTurnedPicturesPixelForPixel)
{
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(qRgb(200, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 200));
    const QString path = m_dir.filePath("halves.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(halves, 24));
    }
    std::vector<COleVariant> values(2);
    ASSERT_TRUE(PictureFileToVariant(CString::FromQString(path), values[0], FALSE));
    const BYTE noPicture[] = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    BytesToVariant(MakePictureValue(1, noPicture, sizeof noPicture), values[1]);
    StoreInFirstRecords(project, "图片", values);

    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    CellMenu(form, 0, FieldColumn(form, kPictureField), "全屏");
    CPictureViewWnd* viewer = m_app->MainFrame()->GetPictureViewWnd();
    ASSERT_TRUE(viewer->IsWindowVisible());
    viewer->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    Screen::Settle();
    const QRgb black = qRgb(0, 0, 0), red = qRgb(200, 0, 0), blue = qRgb(0, 0, 200);
    auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; };

    ViewerMenu({"适应"});
    QImage shown = Viewer()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    const struct {
        int x, y;
        QRgb colour;
    } fitted[] = {{0, 99, black}, {0, 100, red}, {399, 300, red}, {400, 300, blue},
                  {799, 499, blue}, {799, 500, black}, {400, 599, black}};
    for (const auto& p : fitted)
        EXPECT_EQ(at(shown, p.x, p.y), p.colour) << p.x << "," << p.y;

    ViewerMenu({"自然"});
    shown = Viewer()->grab().toImage();
    const struct {
        int x, y;
        QRgb colour;
    } natural[] = {{299, 250, black}, {300, 249, black}, {300, 250, red}, {399, 349, red},
                   {400, 250, blue},  {499, 349, blue},  {500, 349, black}, {499, 350, black}};
    for (const auto& p : natural)
        EXPECT_EQ(at(shown, p.x, p.y), p.colour) << p.x << "," << p.y;

    ViewerMenu({"左转"});
    EXPECT_NE(Viewer()->grab().toImage(), shown) << "turned";
    ViewerMenu({"右转"});
    EXPECT_EQ(Viewer()->grab().toImage(), shown) << "turned back";

    ViewerMenu({"定位", "下一幅"});
    EXPECT_TRUE(viewer->GetDib().empty()) << "no picture is kept for bytes that are none";
    shown = Viewer()->grab().toImage();
    for (const QPoint p : {QPoint(400, 300), QPoint(300, 250), QPoint(0, 0), QPoint(799, 599)})
        EXPECT_EQ(at(shown, p.x(), p.y()), black) << p.x() << "," << p.y();
}

namespace
{

// 商品 with an object field, imported into from its cell's menu.
class ObjectImportScreen : public CellPicturesScreen
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kObjectField, kFieldOle}};
        ExampleProgramTest::SetUp();
        m_importField = kObjectField;
    }
    std::vector<std::vector<std::string>> Goods()
    {
        return StoredRows(U(ProjectDatabasePath(project)), "SELECT * FROM 商品 ORDER BY 商品号");
    }
};

} // namespace

// 导入文件... on an object cell adds a record per file chosen, each file
// embedded as the stored file 插入新对象 makes, named and numbered as asked;
// the records there before keep every field. 链接 cannot make an object here:
// it is refused with its reason and adds nothing.
TEST_F(ObjectImportScreen, ImportFilesEmbedsEachFileInANewRecordsObjectCell)
{
    const struct {
        const char* file;
        const char* extension;
        QByteArray bytes;
    } files[] = {{"o1.pdf", ".pdf", QByteArray("%PDF-1.4\n\0\x01\xfe end", 16)},
                 {"o2.txt", ".txt", QByteArray("两行\r\n文字")},
                 {"o3.bin", ".bin", QByteArray(3000, '\x7f')}};
    QString typed;
    for (const auto& f : files) {
        WriteChosenFile(m_dir.filePath(QString::fromUtf8(f.file)), f.bytes);
        typed += "\"" + Screen::Text(f.file) + "\" ";
    }
    const auto before = Goods();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);

    const QString linked = Import(form, "导入文件...", typed.trimmed(), [](QWidget* box) {
        ASSERT_TRUE(Screen::Press(box, "链接(将文件名称插入数据库)"));
    });
    EXPECT_TRUE(linked.contains(Screen::Text("对象不能链接，请选择“嵌入”。"))) << linked.toStdString();
    EXPECT_EQ(Goods(), before) << "nothing stored";

    const QString report = Import(form, "导入文件...", typed.trimmed(), [](QWidget* box) {
        ASSERT_TRUE(Screen::Press(box, "编号对应字段"));
        ASSERT_TRUE(Screen::TypeInto(box, "起始", "8"));
    });
    EXPECT_TRUE(report.contains(Screen::Text("选择的文件全部导入，共3个。"))) << report.toStdString();
    const auto after = Goods();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(std::vector<std::vector<std::string>>(after.begin(), after.begin() + 3), before);
    const auto field = [&](const char* name) {
        const auto columns = StoredRows(U(ProjectDatabasePath(project)), "SELECT name FROM pragma_table_info('商品')");
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c][0] == std::string("text '") + name + "'")
                return c;
        ADD_FAILURE() << name;
        return size_t(0);
    };
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].file);
        const std::vector<std::string>& record = after[3 + i];
        const std::string name = QFileInfo(QString::fromUtf8(files[i].file)).completeBaseName().toStdString();
        const auto* bytes = reinterpret_cast<const BYTE*>(files[i].bytes.constData());
        EXPECT_EQ(record[field("商品号")], "integer " + std::to_string(8 + i));
        EXPECT_EQ(record[field("名称")], "text '" + name + "'");
        EXPECT_EQ(record[field(kObjectField)],
                  StoredBlob(MakeFileValue(G(files[i].extension), bytes, size_t(files[i].bytes.size()))));
    }

    // The form was read again: an imported record's cell shows the file it holds.
    int row = -1;
    for (int r = 0; r < form->GetRowCount() && row < 0; ++r) {
        CString text;
        form->GetCellTextAtRow(text, r, FieldColumn(form, "名称"), nullptr, nullptr);
        if (text == "o2")
            row = r;
    }
    ASSERT_GE(row, 0);
    ClickCell(form, row, FieldColumn(form, kObjectField));
    view->UpdateWindow();
    Screen::Settle();
    ASSERT_NE(form->GetActiveUnit(), nullptr);
    EXPECT_EQ(U(form->GetActiveUnit()->GetText()), "文档");
}
