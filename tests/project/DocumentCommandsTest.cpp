// Small commands of the document: the main window's title, the property page
// of the current item, and saving the current picture.
#include "db/ProjectDatabaseAccess.h"
#include "project/ProjectWindowHost.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tests/calc/MessageRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A combined form whose current unit holds a stored picture: it writes the
// picture's bytes, and reports the file error when it cannot.
class PictureForm : public CTableForm {
public:
    int GetKind() const override { return kind; }
    int IsBoundToProjectDatabase() const override { return 1; }
    int HasCurrentStoredPicture() override { return 1; }
    int SaveCurrentPicture(const CString& path, int format, CFileException* error) override
    {
        // Noted before the write is tried, so saved also lists formats whose file could not be
        // written.
        saved.push_back(format);
        QFile file(path.ToQString());
        if (file.open(QIODevice::WriteOnly) && file.write("BM", 2) == 2)
            return 1;
        error->m_cause = CFileException::accessDenied;
        error->m_strFileName = path;
        return 0;
    }
    // With 48 the document lets the picture be saved; one test sets 16 to see it refuse.
    int kind = 48;
    std::vector<int> saved;
};

// Answers the save box with a fixed path.
class SaveBoxAnswer {
public:
    explicit SaveBoxAnswer(const CString& path)
    {
        // The handler keeps a pointer to this object to report the filter, so the destructor has
        // to put the previous handler back. Returning IDOK acts as a user who confirms the box.
        m_previous = SetFileDialogHandler([path, this](const FileDialogRequest& r, CString& chosen) {
            filter = r.filter;
            chosen = path;
            return IDOK;
        });
    }
    ~SaveBoxAnswer() { SetFileDialogHandler(m_previous); }
    CString filter;

private:
    FileDialogHandler m_previous;
};

// Holds a document whose active form is a member of the fixture. The destructor takes the form out
// before the members are destroyed, so the document does not end with a pointer to a form it does
// not own.
class PictureDocument : public ::testing::Test {
protected:
    PictureDocument() { doc.m_pActiveForm = &form; }
    ~PictureDocument() override { doc.m_pActiveForm = nullptr; }
    CString PathOf(const char* name) { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    QTemporaryDir m_dir;
    MessageRecorder boxes;
    PictureForm form;
    CZarnDoc doc;
};

} // namespace

TEST_F(PictureDocument, ExtensionChoosesTheFormatExactly)
{
    struct Case {
        const char* name;
        int format; // 0: nothing saved
    } cases[] = {{"a.bmp", 1}, {"b.jpg", 5}, {"c.tif", 6}, {"d.tga", 4}, {"e.BMP", 0}, {"f.png", 0}, {"g", 0}};
    for (const Case& c : cases) {
        form.saved.clear();
        SaveBoxAnswer answer(PathOf(c.name));
        doc.OnSavePicture();
        EXPECT_EQ(form.saved, c.format ? std::vector<int>{c.format} : std::vector<int>{}) << c.name;
        EXPECT_EQ(U(answer.filter), "位图(*.bmp)|*.bmp|JPG(*.jpg)|*.jpg|TIF(*.tif)|*.tif|TGA(*.tga)|*.tga||");
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PictureDocument, UnwritableFolderShowsTheFileError)
{
    // A folder that does not exist takes no file, whoever runs the test.
    SaveBoxAnswer answer(PathOf("无此目录/图.bmp"));
    // QFile does not create missing folders, so the form's write fails and the path travels back
    // in the error object; one box naming the file must follow.
    doc.OnSavePicture();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(U(boxes.boxes[0].text).find("图.bmp"), std::string::npos);
}

TEST_F(PictureDocument, OnlyCombinedFormsSavePictures)
{
    form.kind = 16;
    // The box would still deliver a usable path, so an empty saved list shows that the form's kind
    // stopped the command.
    SaveBoxAnswer answer(PathOf("a.bmp"));
    doc.OnSavePicture();
    EXPECT_TRUE(form.saved.empty());
}

namespace {

class OpenDatabase : public IProjectDatabase {
public:
    CDaoDatabase& GetDaoDatabase() override { return *static_cast<CDaoDatabase*>(nullptr); }
    BOOL IsClosed() override { return FALSE; }
    CDaoRecordset* OpenRecordset(int, const char*, int, const char*, const char*) override { return nullptr; }
};

class PageRecorder : public IProjectWindowHost {
public:
    int ShowPropertyPage(int page) override
    {
        pages.push_back(page);
        return 1;
    }
    void RefreshDesignTree(CZarnDoc* doc) override { refreshed.push_back(doc); }
    std::vector<int> pages;
    std::vector<CZarnDoc*> refreshed;
};

} // namespace

TEST(DocumentCommands, MainWindowTitleNeedsDatabaseAndPath)
{
    CWinApp app;
    CWnd main;
    main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0);
    app.m_pMainWnd = &main;
    CZarnDoc doc;
    // With neither database nor path the call must leave this text alone. With both, the item's
    // text follows an arrow, and an empty text drops the arrow too.
    main.SetWindowText("unchanged");
    doc.SetMainWindowTitle(G("客户"));
    CString text;
    main.GetWindowText(text);
    EXPECT_EQ(U(text), "unchanged");

    doc.SetProjectPath("/p/项目.ddp");
    // The document keeps the new object, and the caller deletes the pointer handed back; deleting
    // a null pointer does nothing.
    delete doc.SetDatabase(new OpenDatabase);
    doc.SetMainWindowTitle(G("客户"));
    main.GetWindowText(text);
    EXPECT_EQ(U(text), "Vantu->客户");
    doc.SetMainWindowTitle(CString());
    main.GetWindowText(text);
    EXPECT_EQ(U(text), "Vantu");
    // main is destroyed before app, so app must let go of it first.
    app.m_pMainWnd = nullptr;
}

TEST(DocumentCommands, PropertyPageFitsTheCurrentItem)
{
    PageRecorder window;
    CZarnDoc::SetProjectWindow(&window);
    CZarnDoc doc;
    EXPECT_EQ(doc.ShowItemPropertyPage(), 0); // no project open
    doc.SetProjectPath("/p/项目.ddp");
    // A project without a current item gives page 1; the statistics item opened below, with an
    // active form, gives 9. The call made before a path was set records no page.
    doc.ShowItemPropertyPage();
    doc.GetStatistics().Add(G("统计"), nullptr, 0, 0x2100, CString(), CString(), 0);
    ASSERT_EQ(doc.OpenItemByName(G("统计"), 0x2100), 1);
    CTableForm form;
    doc.m_pActiveForm = &form;
    doc.ShowItemPropertyPage();
    // form was declared after doc and is destroyed before it, so the document must drop it here.
    // The window pointer is set for the whole class and would outlast this test's local recorder.
    doc.m_pActiveForm = nullptr;
    CZarnDoc::SetProjectWindow(nullptr);
    EXPECT_EQ(window.pages, (std::vector<int>{1, 9}));
    EXPECT_EQ(window.refreshed, (std::vector<CZarnDoc*>{&doc}));
    EXPECT_EQ(doc.FindOrAddPrintParams(64, G("清单")), nullptr);
}
