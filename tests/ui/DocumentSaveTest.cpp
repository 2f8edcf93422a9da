// A document's own save steps: storing through Serialize, and the question
// before it closes with changes.
#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Saves a document holding one string and checks the file, the modified flag and the answer given
// to the closing question. Serialize writes or reads the same member depending on the archive's
// direction, so storing and loading stay in step. AnswerBoxes replaces the message box handler
// while it lives, giving a fixed answer and keeping each text, so it must exist before
// SaveModified is called.
class NoteDocument : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << note;
        else
            ar >> note;
    }
    CString note = "abc";
};

// The handler refers to this object, and the destructor puts the previous one back. A copy would
// restore it a second time, so copying is ruled out.
class AnswerBoxes {
public:
    explicit AnswerBoxes(int answer)
    {
        m_previous = SetMessageBoxHandler([this, answer](const MessageBoxRequest& r) {
            texts.push_back(r.text.ToUtf8());
            return answer;
        });
    }
    ~AnswerBoxes() { SetMessageBoxHandler(m_previous); }
    AnswerBoxes(const AnswerBoxes&) = delete;
    AnswerBoxes& operator=(const AnswerBoxes&) = delete;
    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};

TEST(DocumentSave, QuestionBeforeClosingSavesUnderThePathName)
{
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.filePath("note.bin"));
    const struct {
        int answer;
        const char* pathName;
        BOOL result;
        bool written;
    } cases[] = {
        {IDCANCEL, "note.bin", FALSE, false},
        {IDNO, "note.bin", TRUE, false},
        {IDYES, "note.bin", TRUE, true},
        {IDYES, "", FALSE, false},            // no path: nothing to save under
        {IDYES, "missing/note.bin", FALSE, false}, // cannot be written: stays open
    };
    for (const auto& c : cases) {
        // Each case starts without the file, so finding it afterwards means this case wrote it.
        QFile::remove(path.ToQString());
        NoteDocument doc;
        doc.SetTitle("note");
        if (*c.pathName)
            doc.SetPathName(CString::FromQString(dir.filePath(c.pathName)));
        doc.SetModifiedFlag();
        AnswerBoxes boxes(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result) << c.answer << c.pathName;
        ASSERT_EQ(boxes.texts.size(), 1u);
        // The question names the file when a path is set and the title otherwise, so the case
        // without a path looks for "note".
        EXPECT_NE(boxes.texts[0].find(*c.pathName ? "note.bin" : "note"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(QFile::exists(path.ToQString()), c.written) << c.answer << c.pathName;
        // Only a completed write clears the flag. After No the document may close, but it still
        // counts as modified.
        EXPECT_EQ(doc.IsModified(), !c.written) << c.answer << c.pathName;
    }

    // An unmodified document closes without a question.
    NoteDocument clean;
    AnswerBoxes none(IDCANCEL);
    EXPECT_TRUE(clean.SaveModified());
    EXPECT_TRUE(none.texts.empty());
}

TEST(DocumentSave, SavedDocumentTakesThePathAndReadsBack)
{
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.filePath("n.bin"));
    NoteDocument doc;
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), CString("n.bin"));

    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    NoteDocument copy;
    // A new NoteDocument already holds "abc", so without emptying it the comparison would pass
    // even if nothing were read.
    copy.note.Empty();
    copy.Serialize(ar);
    EXPECT_EQ(copy.note, CString("abc"));
}

} // namespace
