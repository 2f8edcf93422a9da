// The files beside a project that the runtime reads back: the environment
// file (every user's blob and the current user's environment), the saved
// queries, the project set and the names of the trend charts and record
// lists, and each record's whole image as the trend view or the record list
// loads it. The first byte picks the reader.
#include "fuzz/FuzzSupport.h"

#include "trend/TrendView.h"
#include "db/ProjectEnvFile.h"
#include "project/ProjectSetFile.h"
#include "project/RecordListFile.h"
#include "project/RecordRunFile.h"
#include "project/SavedQueryFile.h"
#include "project/TrendConditionFile.h"
#include "project/ZarnDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/LogFont.h"
#include "platform/core/MemFile.h"
#include "recview/RecordsetView.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Turns an input into one side file of the project sales.ddp and runs the readers of that kind of
// file on it. The first byte modulo ReaderCount picks the kind, and Tagged puts that byte before
// each seed. These values are therefore part of every kept input: renumbering them, or changing
// the count, sends old inputs to other readers. The files must lie where the readers look for them
// beside Project(), hence the fixed names such as sales.qry. Trend and record-list images that
// load are also stored and loaded again, and a broken property aborts.
enum Reader : unsigned char { EnvFile = 0, SavedQueries = 1, ProjectSet = 2, Trends = 3, RecordLists = 4, ReaderCount = 5 };

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

CString Project() { return CString::FromUtf8(fuzz::Folder() + "/sales.ddp"); }

fuzz::Bytes Tagged(Reader reader, const fuzz::Bytes& bytes)
{
    // The braces make a list of one element, the tag; parentheses would take the reader's number
    // as a size.
    fuzz::Bytes out{reader};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The rest of a record-list image after its head: heights, one column and
// the list's own fields.
void WriteListLayoutTail(CArchive& ar)
{
    const BYTE font[kLogFontBytes] = {0xF4, 0xFF, 0xFF, 0xFF};
    // The casts fix how many bytes each field takes, four for an int and two for a WORD, so a
    // changed cast shifts every field after it. The heights of 20 lie within the 10 to 100 that
    // CheckListLayouts demands, and the 1 announces the single column written below.
    ar << int(20) << int(20) << int(1);
    ar.Write(font, kLogFontBytes);
    ar.Write(font, kLogFontBytes);
    ar << int(80) << int(0) << int(0xFFFFFF) << int(0) << WORD(1) << int(0) << G("名称") << G("品名") << int(1)
       << int(0) << int(4) << CString() << WORD(10) << int(0) << int(50);
    ar << int(4) << G("SELECT * FROM [商品]");
    ar.Write(font, kLogFontBytes);
    ar << int(0) << int(0) << int(0) << int(0) << CString() << int(1) << int(0x08040804) << CString() << int(0);
}

int LoadListLayout(CRecordsetView& view, const std::vector<BYTE>& image)
{
    return view.LayoutFromMemory(image.data(), int(image.size()), nullptr, nullptr);
}

// A layout that loads stores again into an image that loads to the same image.
void CheckListLayouts(const CString& project)
{
    std::vector<BYTE> bytes;
    if (!ReadRecordRunFileOrReport(RecordListFilePath(project), bytes, FALSE))
        return;
    WalkRecordRun(bytes, [](const RecordSpan& span) {
        CRecordsetView view;
        // A refused record breaks no property; the callback returns TRUE for it as for a checked
        // one.
        if (!view.LayoutFromMemory(span.body, int(span.length), nullptr, nullptr))
            return TRUE;
        // Whatever heights the image holds, a loaded view must have them from 10 to 100. An image
        // with a row height of 5 has to be refused or brought into range, or the run aborts here.
        if (view.GetRowHeight() < 10 || view.GetRowHeight() > 100 || view.GetTitleHeight() < 10
            || view.GetTitleHeight() > 100)
            std::abort();
        int size = 0;
        // The block is released with free, and size is filled in by the call.
        std::unique_ptr<BYTE, decltype(&std::free)> first(view.LayoutToMemory(size), &std::free);
        if (!first)
            std::abort();
        // Copied now, because the second LayoutToMemory below overwrites size.
        const std::vector<BYTE> stored(first.get(), first.get() + size);
        CRecordsetView again;
        if (!LoadListLayout(again, stored) || again.GetColumnCount() != view.GetColumnCount())
            std::abort();
        std::unique_ptr<BYTE, decltype(&std::free)> second(again.LayoutToMemory(size), &std::free);
        // The second image is compared with the first stored one, not with the input, since
        // loading may already have changed values to fit their limits. From the first store on,
        // the bytes must stay the same.
        if (!second || std::vector<BYTE>(second.get(), second.get() + size) != stored)
            std::abort();
        return TRUE;
    });
}

// A definition that loads stores again into an image that loads to the same image.
void CheckTrendImages(const CString& project)
{
    std::vector<BYTE> bytes;
    if (!ReadRecordRunFileOrReport(TrendFilePath(project), bytes, FALSE))
        return;
    WalkRecordRun(bytes, [](const RecordSpan& span) {
        CTrendView view;
        if (!view.LoadDefinitionFromMemory(span.body, int(span.length), 0, 0))
            return TRUE;
        // These limits must hold after loading whatever the record said: a step of 2 to 100, a
        // legend column of at least 30 and a plot height of at least 1.
        if (view.m_nXStep < 2 || view.m_nXStep > 100 || view.m_nLegendColWidth < 30 || view.m_nPlotHeight < 1)
            std::abort();
        CMemFile memory;
        {
            // The archive buffers what it writes, so it has to be destroyed before the length and
            // the block are taken from the file.
            CArchive ar(&memory, CArchive::store);
            view.Serialize(ar);
        }
        // The length is read before Detach, which takes the block away from the file and leaves it
        // to be freed here.
        const auto size = size_t(memory.GetLength());
        std::unique_ptr<BYTE, decltype(&std::free)> first(memory.Detach(), &std::free);
        const std::vector<BYTE> stored(first.get(), first.get() + size);
        CTrendView again;
        // What is compared after the second load is the number of Y fields, not the bytes.
        if (!again.LoadDefinitionFromMemory(stored.data(), int(stored.size()), 0, 0)
            || again.m_saYFields.GetSize() != view.m_saYFields.GetSize())
            std::abort();
        return TRUE;
    });
}

// The image of a small day chart of the sales, as the trend view writes it.
std::vector<BYTE> TrendSeedImage()
{
    CTrendView view;
    view.m_strName = G("周报");
    view.m_strTip = G("提示");
    view.m_strCondText = G("条件");
    view.m_strTable = G("销售");
    view.m_bDateAxis = 1;
    view.m_strDateField = G("日期");
    // One Y field needs one entry in each parallel list: format, alias, clue, clue name and
    // colour, the unused ones as empty strings.
    view.m_saYFields.Add(G("金额"));
    view.m_saYFormats.Add(CString());
    view.m_saYAliases.Add(CString());
    view.m_saClues.Add(CString());
    view.m_saClueNames.Add(CString());
    view.m_aColors.push_back(RGB(255, 0, 0));
    view.m_strAggregate = "Sum";
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        view.Serialize(ar);
    }
    const auto size = size_t(memory.GetLength());
    std::unique_ptr<BYTE, decltype(&std::free)> block(memory.Detach(), &std::free);
    return std::vector<BYTE>(block.get(), block.get() + size);
}

void WriteSeeds()
{
    const CString project = Project();
    {
        CZarnDoc doc;
        doc.SetProjectPath(project);
        // The same user as the one the EnvFile case logs in, so that the seed holds an environment
        // for that user.
        doc.SetLoginUser(G("甲"), doc.GetLogin().loginNeeded);
        CViewRequest shown;
        shown.m_strSource = G("订单");
        doc.SetCurrentRequest(shown);
        doc.StoreFormViewState(POINT{16, 16}, 200, 0, 1, 0, 0, 0.0);
        CStringArray expanded;
        expanded.Add(G("0;表"));
        doc.KeepNavigatorState(expanded);
        doc.AddPrintParams(std::make_unique<CPrintParams>());
        doc.SerializeEnvFile(TRUE);
        fuzz::WriteSeed("env", Tagged(EnvFile, fuzz::ReadFile(GetEnvFilePath(project).ToUtf8())));
    }
    {
        CViewRequest request;
        request.m_strSource = G("订单");
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            // The head of the record is written by hand before the request. Its name and kind are
            // the ones passed to WriteSavedQuery below and looked up by FindSavedQueryRecord in
            // the SavedQueries case, so the three places must agree.
            ar << int(0) << G("周报") << int(kSavedQueryKind) << G("提示") << WORD(38);
            request.Serialize(ar);
        }
        const int length = int(memory.GetLength());
        BYTE* body = memory.Detach();
        WriteSavedQuery(project, G("周报"), kSavedQueryKind, body, length);
        std::free(body);
        fuzz::WriteSeed("qry", Tagged(SavedQueries, fuzz::ReadFile(SavedQueryFilePath(project).ToUtf8())));
    }
    {
        const CString set = CString::FromUtf8(fuzz::Folder() + "/group.ddg");
        CStringArray paths;
        paths.Add("a.ddp");
        paths.Add("b.ddp");
        WriteProjectSetFile(set, paths, "b.ddp");
        fuzz::WriteSeed("ddg", Tagged(ProjectSet, fuzz::ReadFile(set.ToUtf8())));
    }
    // A whole trend definition and a record list, each one record of its file.
    {
        const std::vector<BYTE> image = TrendSeedImage();
        const int length = int(image.size());
        // A record is a four-byte length in the machine's byte order, then the image. On a
        // little-endian machine an image of 300 bytes starts with 2C 01 00 00.
        fuzz::Bytes record(reinterpret_cast<const BYTE*>(&length), reinterpret_cast<const BYTE*>(&length) + 4);
        record.insert(record.end(), image.begin(), image.end());
        fuzz::WriteSeed("tnd", Tagged(Trends, record));
    }
    {
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            ar << int(0) << G("周报") << G("提示");
            // The chained writes return the archive, so they are finished before the tail is
            // written after them.
            WriteListLayoutTail(ar << G("订单") << int(0) << int(1) << WORD(1));
        }
        const int length = int(memory.GetLength());
        BYTE* body = memory.Detach();
        fuzz::Bytes record(reinterpret_cast<const BYTE*>(&length), reinterpret_cast<const BYTE*>(&length) + 4);
        record.insert(record.end(), body, body + length);
        std::free(body);
        fuzz::WriteSeed("rcl", Tagged(RecordLists, record));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no reader to pick.
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    // Each byte value picks a reader: 7 gives 7 % 5 = 2, the project set.
    switch (data[0] % ReaderCount) {
    case EnvFile: {
        const CString project = Project();
        const std::string env = GetEnvFilePath(project).ToUtf8();
        // Closed again before the document is made, so that the whole input is on disk when it is
        // read.
        FILE* f = std::fopen(env.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(body, 1, length, f);
        std::fclose(f);
        CZarnDoc doc;
        doc.SetProjectPath(project);
        doc.SetLoginUser(G("甲"), doc.GetLogin().loginNeeded);
        // Passing FALSE loads, where the seed writer passes TRUE to store. The returned request
        // belongs to the caller.
        std::unique_ptr<CViewRequest> last(doc.SerializeEnvFile(FALSE));
        ReadLastEnvUser(project);
        break;
    }
    case SavedQueries: {
        fuzz::WriteFile("sales.qry", body, length);
        CStringArray names, tips;
        CUIntArray reserved;
        CWordArray icons;
        ReadSavedQueryList(Project(), names, &tips, &reserved, &icons, FALSE);
        std::vector<BYTE> record;
        // The seed holds this name but not the one asked for next, so it takes both the found and
        // the missing path.
        FindSavedQueryRecord(Project(), G("周报"), kSavedQueryKind, record);
        SavedQueryExists(Project(), kSavedQueryKind, G("年报"));
        break;
    }
    case Trends: {
        fuzz::WriteFile("sales.tnd", body, length);
        CStringArray names, tips;
        CDWordArray rights;
        CWordArray icons;
        ReadTrendNames(Project(), names, &tips, &rights, &icons, FALSE);
        ReadTrendConditionText(Project(), G("周报"));
        CheckTrendImages(Project());
        // Comes last because it may rewrite the file that the checks above read.
        RemoveTrendFromFile(Project(), G("年报"));
        break;
    }
    case RecordLists: {
        fuzz::WriteFile("sales.rcl", body, length);
        CStringArray names, tips;
        CDWordArray rights;
        CWordArray icons;
        ReadRecordListNames(Project(), names, &tips, &rights, &icons, FALSE);
        CheckListLayouts(Project());
        RemoveRecordListEntry(Project(), G("年报"), nullptr);
        break;
    }
    // Only ProjectSet gets here, as the other four values have cases of their own.
    default: {
        const CString set = CString::FromUtf8(fuzz::WriteFile("group.ddg", body, length));
        CStringArray paths;
        CString current;
        // A CException is an accepted way to refuse a project set. The other cases have no such
        // handler, so an exception leaving their readers ends the run.
        try {
            ReadProjectSetFile(set, paths, &current);
        } catch (CException* e) {
            e->Delete();
        }
        break;
    }
    }
    return 0;
}
