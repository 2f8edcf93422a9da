// Definition rows and tagged texts: the definition lists the design model
// writes, SQL value lists run on the project database, and the field list of
// a view as the query and find dialogs read it.
#include "project/ZarnDoc.h"

#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ConditionGrid.h"
#include "db/DesignListBlob.h"
#include "grid/TableFieldDefs.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr char kSqlOpen[] = "<SQL>";
constexpr char kSqlClose[] = "</SQL>";
// Length of kSqlOpen without its terminator. LoadSqlChoiceList cuts the statement at this offset,
// so it must change together with the tag.
constexpr int kSqlOpenLength = 5;
// A value list shows at most the first two columns of its statement.
constexpr int kChoiceColumns = 2;

// One field of a view's field list, as its part stores it.
struct ViewFieldRecord {
    CString name;
    int type = 0;
    CString format;
    int valueA = 0;
    short valueB = 0;
    int valueC = 0;
    int valueD = 0;
    std::vector<CString> list;
    std::vector<CString> secondList;
};

// Reads a count and then that many strings, appending them to texts. Each string takes at least
// one byte, so a count larger than the bytes left is refused before the loop starts. The throw
// ends in the handler of ReadViewFields, which turns it into FALSE.
void ReadTexts(CArchive& ar, std::vector<CString>& texts)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ar.EnsureBytesLeft(ULONGLONG(count));
    for (int i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        texts.push_back(text);
    }
}

// The view texts and fields of the part; FALSE on damaged bytes.
BOOL ReadViewFields(const BYTE* bytes, UINT length, int count, CString& first, CString& second,
                    std::vector<ViewFieldRecord>& fields)
{
    if (count < 0)
        return FALSE;
    try {
        // The cast only satisfies the constructor: the archive is opened for loading, so the
        // stored part is not written to.
        CMemFile file(const_cast<BYTE*>(bytes), length, 0);
        CArchive ar(&file, CArchive::load);
        ar >> first >> second;
        // A field takes at least its name's prefix and 26 bytes of numbers.
        ar.EnsureBytesLeft(ULONGLONG(count) * 27);
        for (int i = 0; i < count; ++i) {
            ViewFieldRecord f;
            // The order and widths here are the stored format; valueB is a short and takes two
            // bytes where the other numbers take four.
            ar >> f.name >> f.type >> f.format >> f.valueA >> f.valueB >> f.valueC >> f.valueD;
            ReadTexts(ar, f.list);
            ReadTexts(ar, f.secondList);
            fields.push_back(std::move(f));
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

// The list is allocated with new and belongs to the caller; the strings keep their order.
CStringList* NewStringList(const std::vector<CString>& texts)
{
    auto* list = new CStringList(10);
    for (const CString& t : texts)
        list->AddTail(t);
    return list;
}

} // namespace

// Packs the cells into one string table blob, with columns giving the row width, and stores it
// under key; the result is that of SetDefinitionBlob.
BOOL CZarnDoc::SetDefinitionRows(DWORD key, int columns, const CStringArray& cells)
{
    DWORD size = 0;
    void* blob = WriteStringTableBlob(columns, cells, &size);
    return SetDefinitionBlob(blob, size, key);
}

// Runs a value list that consists of one <SQL> entry and returns its rows as a new list the caller
// owns. Null means there is no such statement, no open database, or a failed query. A statement
// that finds no rows gives an empty list instead, so callers can tell the two apart.
CStringList* CZarnDoc::LoadSqlChoiceList(const CStringList* list, CTableForm* form, IConditionGrid* grid)
{
    if (!IsDatabaseOpen() || !list || list->GetCount() != 1)
        return nullptr;
    CString entry = list->GetHead();
    entry.Trim();
    const int close = entry.Find(kSqlClose);
    if (entry.Find(kSqlOpen) != 0 || close <= 0)
        return nullptr;
    // For "<SQL>SELECT a FROM t</SQL>" the closing tag is found at 20, so 15 characters from
    // offset 5 are taken: "SELECT a FROM t".
    CString sql = entry.Mid(kSqlOpenLength, close - kSqlOpenLength);
    try {
        // References to current values are replaced before the statement runs. A form takes
        // precedence over a grid, and with neither the statement runs as written.
        if (form)
            sql = form->ExpandFieldReferences(sql);
        else if (grid)
            sql = grid->SubstituteRowValues(sql);
        std::unique_ptr<CDaoRecordset> records(
            m_pDatabase->OpenRecordset(dbOpenDynaset, sql.GetString(), dbReadOnly, nullptr, nullptr));
        if (!records)
            return nullptr;
        const int used = std::min<int>(kChoiceColumns, records->GetFieldCount());
        auto choices = std::make_unique<CStringList>(10);
        for (; !records->IsEOF(); records->MoveNext()) {
            CString text;
            for (int c = 0; c < used; ++c) {
                // The columns of a row share one entry, parted by a line break: the values 1 and
                // Red become "1\nRed". A single column gets no break.
                if (c > 0)
                    text += "\n";
                text += VariantToText(records->GetFieldValue(c));
            }
            choices->AddTail(text);
        }
        records->Close();
        return choices.release();
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}

// Appends one element per field to each array passed in, so arrays that start empty stay parallel
// by index. The pointer arguments are optional. On FALSE none of the outputs has been touched,
// because the whole part is read into local records first.
BOOL CZarnDoc::GetViewFieldInfo(const CString& viewName, CStringArray& names, CUIntArray& types,
                                CStringArray& formats, CUIntArray& valuesA, CString& firstText, CString& secondText,
                                CPtrArray* lists, CUIntArray* valuesD, CWordArray* valuesB, CUIntArray* valuesC)
{
    const int index = m_views.Find(viewName);
    if (index < 0)
        return FALSE;
    FieldDefHeader header;
    const BYTE* part =
        LocateFieldDefs(static_cast<const BYTE*>(m_views.m_blobs[index]), m_views.m_sizes[index], &header);
    if (!part || header.ArchiveLength() <= 0)
        return FALSE;
    std::vector<ViewFieldRecord> fields;
    CString first, second;
    if (!ReadViewFields(part, UINT(header.ArchiveLength()), header.FieldCount(), first, second, fields))
        return FALSE;
    firstText = first;
    secondText = second;
    for (const ViewFieldRecord& f : fields) {
        names.Add(f.name);
        types.Add(UINT(f.type));
        formats.Add(f.format);
        valuesA.Add(UINT(f.valueA));
        if (valuesB)
            valuesB->Add(WORD(f.valueB));
        if (valuesC)
            valuesC->Add(UINT(f.valueC));
        if (valuesD)
            valuesD->Add(UINT(f.valueD));
        if (!lists)
            continue;
        // The second list, when it has entries, takes the first one's place.
        const std::vector<CString>& entries = f.secondList.empty() ? f.list : f.secondList;
        if (entries.empty()) {
            // A null keeps lists in step with names for a field without a value list.
            lists->Add(nullptr);
            continue;
        }
        CStringList* list = NewStringList(entries);
        if (f.secondList.empty()) {
            // Only the first list can hold a statement to run. When the query yields null, the
            // stored texts stay as the list, tags included; otherwise the rows replace them. The
            // lists added here are allocated with new and passed on through the array.
            if (CStringList* rows = LoadSqlChoiceList(list, nullptr, nullptr)) {
                delete list;
                list = rows;
            }
        }
        lists->Add(list);
    }
    return TRUE;
}
