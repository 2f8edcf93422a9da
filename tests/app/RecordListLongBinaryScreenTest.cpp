// 对象实体 > 打开 on a long-binary cell of a record list in the running
// program: stored documents and pictures go to the desktop's opener as one
// file; what cannot be opened here is said. 插入新对象 embeds a chosen file.
#include "platform/core/StringTable.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/FileBoxTyping.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <string>

namespace {

const char kObjectField[] = "附件";

class RecordListLongBinaryScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kObjectField, kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    // The value into the first record's object field.
    void StoreValue(const LongBinaryBytes& bytes)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, CString::FromUtf8("SELECT * FROM 商品 WHERE 商品号 = 1"));
        COleVariant value;
        BytesToVariant(bytes, value);
        rs.Edit();
        rs.SetFieldValue(G(kObjectField), value);
        rs.Update();
        rs.Close();
        db.Close();
    }
    // 对象实体 > 打开 from the context menu of the first record's object cell.
    void OpenObject()
    {
        CRecordsetView* list = RequestTableInGrid(frame, view->GetDocument(), "商品");
        ASSERT_NE(list, nullptr);
        int column = -1;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (U(list->GetColumnTitle(c)) == kObjectField)
                column = c;
        ASSERT_GE(column, 0);
        list->SetCurrentCell(0, column);
        QString missed;
        Screen::ChooseInNextPopup({"对象实体", "打开"}, &missed);
        CPoint at = list->CurrentCellClientRect().CenterPoint();
        list->ClientToScreen(&at);
        list->SendMessage(WM_CONTEXTMENU, WPARAM(list->GetSafeHwnd()), MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
        EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    }
    bool Said(const std::string& text)
    {
        for (const MessageBoxRequest& box : recorder.boxes)
            if (U(box.text).find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// A stored document and a stored picture open as one file each, with the
// extension they were stored under, holding the stored bytes.
TEST_F(RecordListLongBinaryScreen, StoredDocumentsAndPicturesOpenAsOneFile)
{
    const QByteArray text("stored words");
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) + text;
    const auto bytesOf = [](const QByteArray& b) { return reinterpret_cast<const BYTE*>(b.constData()); };
    const struct {
        const char* what;
        LongBinaryBytes value;
        const char* suffix;
        QByteArray content;
    } cases[] = {
        {"document", MakeFileValue(G(".txt"), bytesOf(text), size_t(text.size())), "txt", text},
        {"picture", MakePictureValue(kPictureJpeg, bytesOf(jpeg), size_t(jpeg.size())), "jpg", jpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDesktopOpener opener;
        StoreValue(c.value);
        OpenObject();
        const QStringList opened = opener.Opened(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QFileInfo(opened[0]).suffix(), c.suffix);
        QFile file(opened[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
    }
}

namespace {

// An OLE item as another program stores it: the marker, then bytes no
// program here hosts.
LongBinaryBytes ForeignOleValue()
{
    const BYTE ole[] = {0xFF, 0xFF, 1, 0, 3, 0, 'P', 'i', 'c'};
    const CString oleTag = GetOleBlobMarker();
    LongBinaryBytes value(oleTag.GetString(), oleTag.GetString() + oleTag.GetLength());
    value.push_back(0);
    value.insert(value.end(), ole, ole + sizeof ole);
    return value;
}

} // namespace

// An empty cell, formatted text, an OLE object (no program here hosts
// one) and an extension that would run something open nothing and say so.
TEST_F(RecordListLongBinaryScreen, WhatCannotBeOpenedHereIsSaid)
{
    const BYTE some[] = {1, 2, 3};
    const LongBinaryBytes oleValue = ForeignOleValue();
    const struct {
        const char* what;
        LongBinaryBytes value;
        const char* said; // null: the opener's own failure prompt
    } cases[] = {
        {"empty", LongBinaryBytes(), "对象实体为空。"},
        {"formatted text", MakeFormattedTextValue(some, sizeof some), "格式文本或图元不能打开(在另一窗口)。"},
        {"OLE object", oleValue, "OLE对象不能打开"},
        {"plain bytes", LongBinaryBytes(20, 'x'), "不能识别的二进制对象。"},
        {"a launcher", MakeFileValue(G(".desktop"), some, sizeof some), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDesktopOpener opener;
        StoreValue(c.value);
        recorder.boxes.clear();
        ModalAnswers prompts([](QDialog* dialog) { dialog->reject(); });
        OpenObject();
        EXPECT_TRUE(opener.Opened().isEmpty());
        if (c.said)
            EXPECT_TRUE(Said(c.said));
        else
            EXPECT_GE(recorder.boxes.size() + size_t(prompts.seen), 1u);
    }
}

namespace {

// The same field keeping objects: a file embedded as the object opens as
// one file; an object stored elsewhere is said not to open here.
class RecordListObjectScreen : public RecordListLongBinaryScreen {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kObjectField, kFieldOle}};
        ExampleProgramTest::SetUp();
    }
};

} // namespace

TEST_F(RecordListObjectScreen, AnEmbeddedFileOpensAndAnObjectFromElsewhereIsSaid)
{
    const QByteArray text("%PDF-1.4\nembedded\0words", 23);
    const auto* bytes = reinterpret_cast<const BYTE*>(text.constData());
    const LongBinaryBytes oleValue = ForeignOleValue();
    const struct {
        const char* what;
        LongBinaryBytes value;
        bool opens;
    } cases[] = {
        {"embedded file", MakeFileValue(G(".pdf"), bytes, size_t(text.size())), true},
        {"object from elsewhere", oleValue, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDesktopOpener opener;
        StoreValue(c.value);
        recorder.boxes.clear();
        OpenObject();
        if (c.opens) {
            const QStringList opened = opener.Opened(1);
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(QFileInfo(opened[0]).suffix(), "pdf");
            QFile file(opened[0]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), text);
        } else {
            EXPECT_TRUE(opener.Opened().isEmpty());
            EXPECT_TRUE(Said("OLE对象不能打开"));
        }
    }
}

// 数据 > 插入 > 对象... (插入新对象) on the object cell of a record list embeds the file
// typed into the box; the cell says so at once, and leaving the row writes
// the file as a stored file into that field and changes no other.
TEST_F(RecordListObjectScreen, InsertNewObjectEmbedsTheChosenFileWrittenWithTheRow)
{
    const char raw[] = "%PDF-1.4\nplan\0\x01\xfe\r\n end";
    const QByteArray content(raw, int(sizeof raw - 1));
    const QString name = QString::fromUtf8("计划.pdf");
    WriteChosenFile(m_dir.filePath(name), content);
    const std::string path = U(ProjectDatabasePath(project));
    const char* const firstRecord = "SELECT * FROM 商品 WHERE 商品号 = 1";
    const std::vector<std::string> before = StoredFields(path, firstRecord);
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCurrentRow(), 0);
    int column = -1;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        if (U(list->GetColumnTitle(c)) == kObjectField)
            column = c;
    ASSERT_GT(column, 0);
    const char* const insert[] = {"数据", "插入", "对象..."};
    EXPECT_EQ(std::string(Screen::Choose(frame, {insert[0], insert[1], insert[2]}).message()),
              "数据 > 插入 > 对象... is greyed")
        << "off an object cell";
    for (int c = list->GetCurrentColumn(); c < column; ++c)
        SendKey(list, Qt::Key_Right);
    Screen::Settle();
    ASSERT_EQ(list->GetCurrentColumn(), column);
    EXPECT_TRUE(ChooseInListContextMenu(list, {"显示描述"}).isEmpty());

    QString title;
    ModalAnswers answers(FileBoxAnswer(m_dir.path(), name, &title));
    ASSERT_TRUE(Screen::Choose(frame, {insert[0], insert[1], insert[2]}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(title, Screen::Text("插入新对象"));
    EXPECT_EQ(U(list->GetCellText(0, column)), "文档");
    EXPECT_EQ(StoredFields(path, firstRecord), before) << "nothing written before the row is left";

    SendKey(list, Qt::Key_Down);
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty());
    const auto* bytes = reinterpret_cast<const BYTE*>(content.constData());
    const LongBinaryBytes expected = MakeFileValue(G(".pdf"), bytes, size_t(content.size()));
    const std::vector<std::string> after = StoredFields(path, firstRecord);
    const std::vector<size_t> changed = ChangedFields(before, after);
    ASSERT_EQ(changed.size(), 1u) << "only the object field changed";
    EXPECT_EQ(after[changed[0]], StoredBlob(expected));
    EXPECT_EQ(U(list->GetCellText(0, column)), "文档");
}
