// The environment file: per project file name one file in the per-user
// "ddpEnviron" folder, holding per user the query box texts, the form view
// states, statistics and column layouts, print settings, navigator state and
// the last query. Nothing here is ever reported: an environment that cannot
// be written or read is simply not there.
//
// File: 35 header bytes (no length), version string, last user (string),
// int user count, per user: string name, int blob size, blob bytes.
// Blob: query texts (int count, strings); form view states (int count,
// records); statistics layouts; column layouts; print settings; navigator
// state (int count, strings "depth;text"); int last-query flag and request.
#include "project/ZarnDoc.h"

#include "project/ArchiveCount.h"

#include "db/ProjectDatabaseAccess.h"
#include "db/ProjectEnvFile.h"
#include "db/ProjectTailFile.h"
#include "project/IBrowseShell.h"
#include "project/PrintParams.h"
#include "project/ProjectWindowHost.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr UINT kBlobGrowBytes = 1024;
constexpr int kArchiveBuffer = 4096;

// One pointer for all documents, not owned here. It may be null, so each use tests it first.
IBrowseShell* g_browseShell = nullptr;


// Writes the count and then each record; ReadList expects exactly this form.
template <class T>
void WriteList(CArchive& ar, const OwnedList<T>& list)
{
    ar << int(list.size());
    for (const auto& entry : list)
        entry->Write(ar);
}

// Appends to list, so the caller empties it first. A record joins the list only after it has been
// read completely; if Read throws, the unfinished one is freed and the earlier ones stay.
template <class T>
void ReadList(CArchive& ar, OwnedList<T>& list, UINT minBytesEach)
{
    const int count = ReadBoundedCount(ar, minBytesEach);
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<T>();
        entry->Read(ar);
        list.push_back(std::move(entry));
    }
}

void WriteTexts(CArchive& ar, const CStringArray& texts)
{
    ar << int(texts.GetSize());
    for (int i = 0; i < texts.GetSize(); ++i)
        ar << texts[i];
}

// Appends as well, so old texts must be removed beforehand if they are to be replaced.
void ReadTexts(CArchive& ar, CStringArray& texts)
{
    const int count = ReadBoundedCount(ar, 1);
    for (int i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        texts.Add(text);
    }
}

} // namespace

void CZarnDoc::SetBrowseShell(IBrowseShell* shell) { g_browseShell = shell; }

IBrowseShell* CZarnDoc::GetBrowseShell() { return g_browseShell; }

// Gives an empty string while no database object exists.
CString CZarnDoc::GetDatabaseProjectPath() const
{
    return m_pDatabase ? m_pDatabase->GetProjectPath() : CString();
}

// Saves or loads the environment of all users in one file. A load fills m_envUsers with each
// user's blob and applies only that of the current login; a save replaces that one blob and
// rewrites the file from the table. The load therefore has to come first if the other users'
// entries are to survive. Saving returns null; loading returns the last query as a new object the
// caller owns, or null.
CViewRequest* CZarnDoc::SerializeEnvFile(BOOL store)
{
    const CString path = GetEnvFilePath(m_strProjectPath);
    if (path.IsEmpty())
        return nullptr;
    if (store) {
        try {
            // Both calls bring the lists up to date from the forms on screen, so they must run
            // before BuildEnvironmentBlob writes those lists.
            SaveFormViewStates();
            SaveFormColumnLayouts();
            CMemFile memory;
            CArchive ar(&memory, CArchive::store, kArchiveBuffer);
            ar.Write(EnvFileHeaderText().GetString(), kEnvHeaderBytes);
            ar << EnvFileVersionText() << m_login.userName;
            UINT size = 0;
            BYTE* blob = BuildEnvironmentBlob(&size);
            // The block comes from malloc, so it is copied into the vector the table keeps and
            // then released with free.
            std::vector<BYTE> bytes(blob, blob + size);
            std::free(blob);
            m_envUsers.SetBlob(m_login.userName, std::move(bytes));
            ar << m_envUsers.GetCount();
            for (int i = 0; i < m_envUsers.GetCount(); ++i) {
                const EnvUserTable::Entry& user = m_envUsers.GetAt(i);
                ar << user.userName << int(user.blob.size());
                if (!user.blob.empty())
                    ar.Write(user.blob.data(), UINT(user.blob.size()));
            }
            // Closing flushes the archive's buffer into memory; without it the tail of the data
            // would be missing from the file.
            ar.Close();
            // A failed write keeps every user's old environment whole.
            ReplaceFileContents(path, memory);
        } catch (CException* e) {
            e->Delete();
        }
        return nullptr;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return nullptr;
    // ReadList only appends, so the lists are emptied here. This happens once the file has opened:
    // with no file the present lists stay, while a file with a foreign header or version leaves
    // them empty.
    m_formViewStates.clear();
    m_statLayouts.clear();
    m_formColumnLayouts.clear();
    m_printParams.clear();
    try {
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        char header[kEnvHeaderBytes];
        if (ar.Read(header, kEnvHeaderBytes) != UINT(kEnvHeaderBytes)
            || std::memcmp(header, EnvFileHeaderText().GetString(), kEnvHeaderBytes) != 0)
            return nullptr;
        CString version, lastUser;
        ar >> version;
        // The rest of the file is read only if its version matches exactly; there is no
        // conversion.
        if (version != EnvFileVersionText())
            return nullptr;
        // Read only to move past it, since the entry to apply is chosen by m_login.userName.
        ar >> lastUser;
        m_envUsers.Clear();
        // A user takes at least 5 bytes: one for the name's length and four for the blob size.
        const int users = ReadBoundedCount(ar, 5);
        for (int i = 0; i < users; ++i) {
            CString name;
            ar >> name;
            const int size = ReadBoundedCount(ar, 1);
            std::vector<BYTE> blob(static_cast<size_t>(size));
            if (size > 0)
                ar.Read(blob.data(), UINT(size));
            m_envUsers.Append(name, std::move(blob));
        }
        // The lookup waits until all users are read, so that the next save can write the others
        // back unchanged.
        const EnvUserTable::Entry* mine = m_envUsers.Find(m_login.userName);
        if (!mine || mine->blob.empty())
            return nullptr;
        return RestoreEnvironmentBlob(mine->blob.data(), UINT(mine->blob.size()));
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

// The current user's environment: a malloc block the caller frees.
BYTE* CZarnDoc::BuildEnvironmentBlob(UINT* size)
{
    CMemFile memory(kBlobGrowBytes);
    CArchive ar(&memory, CArchive::store, kArchiveBuffer);
    CStringArray texts;
    if (g_browseShell)
        g_browseShell->GetQueryTexts(texts);
    WriteTexts(ar, texts);
    WriteList(ar, m_formViewStates);
    WriteList(ar, m_statLayouts);
    WriteList(ar, m_formColumnLayouts);
    ar << int(m_printParams.size());
    for (const auto& params : m_printParams)
        params->Serialize(ar);
    IProjectWindowHost* window = GetProjectWindow();
    // Without a window, or when it declines, the texts held in m_navigatorState are written
    // instead, so a state read earlier is kept.
    if (!window || !window->SerializeNavigatorState(this, ar))
        WriteTexts(ar, m_navigatorState);
    const CViewRequest* last = GetCurrentViewRequest();
    // The last query is kept only if it belongs to the database now open: both its set path and
    // its project path must match. A request from another project gives flag 0, and nothing
    // follows the flag.
    const BOOL keepLast = last && IsDatabaseOpen() && last->m_strExtra == m_strSetPath
        && last->m_strProjectPath == GetDatabaseProjectPath();
    ar << int(keepLast ? 1 : 0);
    if (keepLast) {
        // Serialize both loads and stores and so needs an object it may change; the copy leaves
        // the current request alone.
        CViewRequest copy;
        copy.CopyFrom(*last);
        copy.Serialize(ar);
    }
    // Must come before the length is taken and the block detached, because bytes may still sit in
    // the archive's buffer.
    ar.Close();
    *size = UINT(memory.GetLength());
    return memory.Detach();
}

// Applies a blob; the last query it held (new) or null.
CViewRequest* CZarnDoc::RestoreEnvironmentBlob(const BYTE* blob, UINT size)
{
    if (!blob || size == 0)
        return nullptr;
    std::unique_ptr<CViewRequest> last;
    CMemFile memory(const_cast<BYTE*>(blob), size);
    CArchive ar(&memory, CArchive::load, kArchiveBuffer);
    CStringArray texts;
    ReadTexts(ar, texts);
    if (g_browseShell)
        g_browseShell->SetQueryTexts(texts);
    ReadList(ar, m_formViewStates, 2);
    ReadList(ar, m_statLayouts, 9);
    ReadList(ar, m_formColumnLayouts, 11);
    const int printCount = ReadBoundedCount(ar, 1);
    for (int i = 0; i < printCount; ++i) {
        auto params = std::make_unique<CPrintParams>();
        params->Serialize(ar);
        m_printParams.push_back(std::move(params));
    }
    // If a window takes the state over, the held texts stay empty; otherwise they are filled from
    // the blob and wait for the next save.
    m_navigatorState.RemoveAll();
    IProjectWindowHost* window = GetProjectWindow();
    if (!window || !window->SerializeNavigatorState(this, ar))
        ReadTexts(ar, m_navigatorState);
    int flag = 0;
    ar >> flag;
    if (flag) {
        last = std::make_unique<CViewRequest>();
        last->Serialize(ar);
    }
    return last.release();
}

// ---- what the forms on screen leave behind -------------------------------------------

void CZarnDoc::SaveFormViewStates()
{
    if (!IsDatabaseOpen())
        return;
    int index = 0;
    for (POSITION pos = m_formList.GetHeadPosition(); pos; ++index) {
        CTableForm* form = m_formList.GetNext(pos);
        RECT rect{};
        form->GetFormRect(&rect);
        // The height is a difference, not the bottom edge: top 40 and bottom 340 are stored as
        // 300. A negative row spacing is stored as 0, while the spacing in points is passed on as
        // it is.
        StoreFormViewState(POINT{rect.left, rect.top}, rect.bottom - rect.top, form->GetSettingsKey(index),
                           form->GetRecordsPerLine(),
                           form->GetRecordGap(), std::max(0, form->GetRowSpacing()), form->GetRowSpacingPoints());
    }
    // Statistics forms are the only ones with a layout to hand out; none is built.
}

// Updates the state that matches the current request and form, or adds one, so repeated saves
// leave no duplicates. Returns 0 when the request names no source, otherwise 1.
int CZarnDoc::StoreFormViewState(POINT position, int height, int formIndex, int recordColumns, int columnGap,
                                 int rowGap, double rowGapPoints)
{
    const CViewRequest& r = m_currentRequest;
    if (r.m_strSource.IsEmpty())
        return 0;
    // The lookup is const, but the object it finds belongs to this document's own list and may be
    // changed here.
    FormViewState* state = const_cast<FormViewState*>(FindFormViewState(r, formIndex));
    if (!state) {
        auto made = std::make_unique<FormViewState>();
        // FindFormViewState narrows the request's kind in the same way; without the same cast
        // there, a kind beyond 16 bits would not be found again.
        made->sourceKind = SHORT(r.m_nSourceKind);
        made->sourceName = r.m_strSource;
        made->queryName = r.m_strQueryName;
        made->itemFlag = r.m_nFromTree;
        made->formIndex = formIndex;
        // The pointer stays valid after the move, since the list takes over the owner and the
        // object itself does not change its address.
        state = made.get();
        m_formViewStates.push_back(std::move(made));
    }
    state->x = position.x;
    state->y = position.y;
    state->height = height;
    state->recordColumns = recordColumns;
    state->columnGap = columnGap;
    state->rowGap = rowGap;
    state->rowGapPoints = rowGapPoints;
    return 1;
}

// Only forms with keyboard layouts hand them out; the records of other forms
// read from the file are kept as they are.
void CZarnDoc::SaveFormColumnLayouts()
{
    const CViewRequest& r = m_currentRequest;
    if (!IsDatabaseOpen() || r.m_strSource.IsEmpty())
        return;
    int index = 0;
    for (POSITION pos = m_formList.GetHeadPosition(); pos; ++index) {
        CDWordArray layouts;
        const CTableForm* form = m_formList.GetNext(pos);
        // Skipping a form still advances index, so the forms after it keep the keys of their real
        // places.
        if (!form->AppendKeyboardLayouts(&layouts))
            continue;
        const int key = form->GetSettingsKey(index);
        auto* entry = const_cast<FormColumnLayout*>(FindFormColumnLayout(r.m_nSourceKind, r.m_strSource, key));
        if (!entry) {
            auto made = std::make_unique<FormColumnLayout>();
            made->sourceKind = SHORT(r.m_nSourceKind);
            made->sourceName = r.m_strSource;
            made->formIndex = key;
            entry = made.get();
            m_formColumnLayouts.push_back(std::move(made));
        }
        // Replaces all earlier values of the entry rather than adding to them.
        entry->values.Copy(layouts);
    }
}

// All five fields must match, so the same source opened through another query or with another tree
// flag has its own state. The result points into the list and stays valid while that entry exists;
// null means none.
const FormViewState* CZarnDoc::FindFormViewState(const CViewRequest& request, int formIndex) const
{
    for (const auto& s : m_formViewStates)
        if (s->sourceKind == SHORT(request.m_nSourceKind) && s->sourceName == request.m_strSource
            && s->queryName == request.m_strQueryName && s->itemFlag == request.m_nFromTree
            && s->formIndex == formIndex)
            return s.get();
    return nullptr;
}

const StatLayoutEntry* CZarnDoc::FindStatLayout(int statKind, const CString& itemName) const
{
    for (const auto& s : m_statLayouts)
        if (s->statKind == statKind && s->itemName == itemName)
            return s.get();
    return nullptr;
}

// Keeps one layout per kind and name: an existing one is overwritten, and otherwise a new entry is
// added at the end.
void CZarnDoc::KeepStatLayout(int statKind, const CString& itemName, std::vector<BYTE> layout)
{
    for (const auto& s : m_statLayouts)
        if (s->statKind == statKind && s->itemName == itemName) {
            s->layout = std::move(layout);
            return;
        }
    auto entry = std::make_unique<StatLayoutEntry>();
    entry->statKind = statKind;
    entry->itemName = itemName;
    entry->layout = std::move(layout);
    m_statLayouts.push_back(std::move(entry));
}

// Unlike the view states, column layouts do not depend on the query name or tree flag, so requests
// on the same source share them.
const FormColumnLayout* CZarnDoc::FindFormColumnLayout(int sourceKind, const CString& sourceName,
                                                       int formIndex) const
{
    for (const auto& c : m_formColumnLayouts)
        if (c->sourceKind == SHORT(sourceKind) && c->sourceName == sourceName && c->formIndex == formIndex)
            return c.get();
    return nullptr;
}
