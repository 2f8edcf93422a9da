// A document for the form list and Tables file tests: a real window, a
// document and its form list, and the files it writes.
#pragma once

#include "grid/FormDocument.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "grid/TablesFile.h"
#include "platform/core/StringTable.h"
#include "tests/grid/FormTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

// A file in this run's private cache folder, which goes when the run ends.
inline std::string TestFilePath(const char* name)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const auto dir = std::filesystem::path(cache ? cache : std::filesystem::temp_directory_path().string())
        / "tables" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // A new file each time: truncating one that has data makes the file
    // system write it through on close, which the loops over many lengths feel.
    std::filesystem::remove(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void Put32(Bytes& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = BYTE(uint32_t(v) >> (8 * i));
}

inline int32_t Get32(const Bytes& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return int32_t(v);
}

// The offset of the first occurrence of a run of 32-bit words.
inline size_t FindWords(const Bytes& bytes, std::initializer_list<int32_t> words)
{
    const size_t n = words.size() * 4;
    for (size_t at = 0; at + n <= bytes.size(); ++at) {
        size_t k = 0;
        bool same = true;
        for (int32_t w : words) {
            if (Get32(bytes, at + 4 * k++) != w) {
                same = false;
                break;
            }
        }
        if (same)
            return at;
    }
    return std::string::npos;
}

// A document for the form list and Tables file tests: a window, a document
// (the forms' own view of one, or the project document where the document's
// undo log takes part) and its form list.
template <class Document>
class BasicTestDocument {
public:
    BasicTestDocument()
    {
        dc = wnd.GetDC();
        wnd.doc = &doc;
        list.SetView(&wnd);
        list.SetDocument(&doc);
    }
    ~BasicTestDocument()
    {
        list.RemoveAll();
        wnd.ReleaseDC(dc);
    }
    // Edits record into the document's undo log from now on (a document that has one).
    void EnableUndo()
    {
        wnd.push = [this](const void* record, int length) { return doc.AppendUndoRecord(record, length); };
        wnd.undoLog = &doc;
        wnd.forms = &list;
    }
    // A new form of rows x columns cells after the current one.
    CTableForm* AddForm(int rows, int columns, int width = 60, int height = 30)
    {
        auto* form = new CTableForm(&wnd, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * height, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        EXPECT_EQ(form->BuildLattice(&rows, &columns, width, height), 1);
        return form;
    }
    // Reads a file into the emptied list and lays its forms out.
    BOOL Load(const std::string& path)
    {
        const BOOL ok = LoadTablesFile(list, path.c_str());
        if (ok)
            list.PrepareAllForms(dc);
        return ok;
    }

    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    Document doc;
    CFormList list;
};

using TestDocument = BasicTestDocument<CFormDocument>;

// The texts of the message boxes shown, by string id where they match one.
inline bool ShowedString(const MessageLog& log, UINT id)
{
    const CString text = LoadStringById(id);
    for (const auto& r : log.requests)
        if (r.text == text)
            return true;
    return false;
}

// One word of a sample file overwritten with a value.
struct WordDamage {
    const char* what;
    size_t at;
    int32_t value;
};

// Each damaged copy of the sample is refused as a foreign file and
// leaves the list empty.
inline void ExpectEachRefused(const Bytes& sample, const char* name, std::span<const WordDamage> cases)
{
    const std::string path = TestFilePath(name);
    for (const WordDamage& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = sample;
        Put32(b, c.at, c.value);
        WriteBytes(path, b);
        TestDocument d;
        MessageLog log;
        EXPECT_FALSE(d.Load(path));
        EXPECT_TRUE(ShowedString(log, 117));
        EXPECT_EQ(d.list.GetCount(), 0);
    }
}

// Every copy of the sample cut short at `from` or later is refused likewise.
inline void ExpectEveryCutRefused(const Bytes& sample, size_t from = 0)
{
    const std::string path = TestFilePath("cut.tbl");
    TestDocument d;
    for (size_t length = from; length < sample.size(); ++length) {
        WriteBytes(path, Bytes(sample.begin(), sample.begin() + std::ptrdiff_t(length)));
        MessageLog log;
        ASSERT_FALSE(LoadTablesFile(d.list, path.c_str())) << length;
        ASSERT_TRUE(ShowedString(log, 117)) << length;
        ASSERT_EQ(d.list.GetCount(), 0) << length;
        ASSERT_EQ(d.list.GetCurrentForm(), nullptr) << length;
    }
}
