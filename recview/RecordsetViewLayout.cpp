// The layout image of a record list: what the .rcl file and the query
// history keep of its columns, fonts and statement. The field order is the
// stored format; fonts are their 60 bytes as stored.
#include "recview/RecordsetView.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ArchiveCount.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/KeyboardLayout.h"
#include "recview/DlgRecviewRowHeight.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Writes a record list's layout to a byte image and reads it back. SerializeLayout holds both
// directions and calls the column and parameter helpers at the same points of the stream, so a
// field added, dropped or moved on one side has to change on the other too. LayoutToMemory and
// LayoutFromMemory put an archive over a memory file around it. Loading appends to the column
// arrays, which is why LayoutFromMemory resets the view first. A load that fails resets it again
// and returns 0, with the reason added to the message batch.
constexpr UINT IDS_LAYOUT_OUT_OF_MEMORY = 235;
constexpr UINT IDS_LAYOUT_UNKNOWN_ERROR = 154;
constexpr int kEditableOptions = 0;
constexpr int kReadOnlyOptions = 4;
constexpr int kNoSourceKind = 255;
constexpr UINT kLayoutGrowBytes = 1024;
constexpr int kLayoutBufferBytes = 4096;
// The least bytes of one column block: two fonts, four ints, a word, an int,
// two empty strings, three ints, an empty string, a word, two ints.
constexpr UINT kLeastColumnBytes = 2 * kLogFontBytes + 4 * 4 + 2 + 4 + 2 + 3 * 4 + 1 + 2 + 2 * 4;
constexpr UINT kKeyboardBytes = 4;
constexpr UINT kLeastStringBytes = 1;
constexpr UINT kIdsListDefaultFace = 358; // "宋体"
// A negative height is matched against the characters themselves, without the leading that belongs
// to the cell height.
constexpr LONG kListFontHeight = -12;

void WriteFont(CArchive& ar, const LOGFONTA& lf)
{
    BYTE bytes[kLogFontBytes];
    StoreLogFont(lf, bytes);
    ar.Write(bytes, kLogFontBytes);
}

LOGFONTA ReadFont(CArchive& ar)
{
    BYTE bytes[kLogFontBytes];
    // The number of bytes that Read returns is not looked at, so the check for a full font block
    // has to come before it.
    ar.EnsureBytesLeft(kLogFontBytes);
    ar.Read(bytes, kLogFontBytes);
    return LoadLogFont(bytes);
}

// Heights divide the view's area: outside the row-height dialog's range the
// image is damaged.
int ReadHeight(CArchive& ar)
{
    int height = 0;
    ar >> height;
    // The exception ends the load in SerializeLayout, whose archive handler reports it and lets
    // the view be reset. Both the row and the title height pass through here.
    if (height < int(CDlgRecviewRowHeight::kMinHeight) || height > int(CDlgRecviewRowHeight::kMaxHeight))
        AfxThrowArchiveException(CArchiveException::badIndex);
    return height;
}

} // namespace

// Returns 1 when done and 0 when a load failed. Exceptions while storing are not caught here but
// go to the caller, as LayoutToMemory expects. The last two arguments are filled by a load and may
// be null.
int CRecordsetView::SerializeLayout(CArchive& ar, CStringArray* paramTexts, CString* queryName)
{
    if (ar.IsStoring()) {
        const CViewRequest* request = GetViewRequest();
        ar << m_nCreatorRights << m_strListName << m_strListTip;
        // Source, kind and tree flag come from the view's request; without one, an empty text,
        // kNoSourceKind and 0 hold their places. Loading reads these three values and drops them,
        // but the bytes must be there for the fields behind them to line up.
        ar << (request ? request->m_strSource : CString()) << (request ? request->m_nSourceKind : kNoSourceKind)
           << (request ? request->m_nFromTree : 0);
        ar << m_nListIcon << m_nRowHeight << m_nTitleHeight << GetColumnCount();
        SerializeColumns(ar);
        // What is stored is whether records can be edited now, not the value of m_nOpenOptions.
        // Loading puts the stored number straight into m_nOpenOptions.
        ar << (m_pRecordset && CanEditRecords() ? kEditableOptions : kReadOnlyOptions);
        ar << StatementInShownOrder();
        WriteFont(ar, m_fontRowNum);
        ar << m_clrRowNum << m_bRowNumbers << m_bShowLobText << m_nSourceKind << m_strSourceView;
        // The keyboard layout in use is put into the entry of the column it belongs to before the
        // array is written, so that the latest choice is stored. A column of -1 means there is
        // none to note.
        if (m_nKeyboardCol >= 0 && m_nKeyboardCol < m_arrKeyboards.GetSize())
            m_arrKeyboards[m_nKeyboardCol] = GetKeyboardLayout(0);
        ar << int(m_arrKeyboards.GetSize());
        for (int i = 0; i < m_arrKeyboards.GetSize(); ++i)
            ar << m_arrKeyboards[i];
        SerializeParams(ar, paramTexts, queryName);
        return 1;
    }
    try {
        CString skipped;
        int skippedInt = 0;
        ar >> m_nCreatorRights >> m_strListName >> m_strListTip >> skipped >> skippedInt >> skippedInt;
        ar >> m_nListIcon;
        m_nRowHeight = ReadHeight(ar);
        m_nTitleHeight = ReadHeight(ar);
        LoadColumns(ar);
        ar >> m_nOpenOptions >> m_strListSql;
        m_fontRowNum = ReadFont(ar);
        ar >> m_clrRowNum >> m_bRowNumbers >> m_bShowLobText >> m_nSourceKind >> m_strSourceView;
        // The count is read with the least size of one entry, 4 bytes, so that it can be held
        // against what the image contains before the loop trusts it.
        const int keyboards = ReadBoundedCount(ar, kKeyboardBytes);
        for (int i = 0; i < keyboards; ++i) {
            DWORD layout = 0;
            ar >> layout;
            m_arrKeyboards.Add(layout);
        }
        SerializeParams(ar, paramTexts, queryName);
        return 1;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_LAYOUT_OUT_OF_MEMORY);
    } catch (CArchiveException* e) {
        // The text is fetched while the exception object still exists; Delete comes after.
        CMsgBatch::AddText(GetArchiveExceptionText(e, FALSE));
        e->Delete();
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_LAYOUT_UNKNOWN_ERROR);
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_LAYOUT_OUT_OF_MEMORY);
    }
    // Reached from each of the handlers above: a layout read halfway would leave columns without
    // the settings that follow them in the stream.
    ResetContents();
    return 0;
}

// A column without a font of its own repeats the last font written (zero
// bytes before the first), as the file has always held it.
void CRecordsetView::SerializeColumns(CArchive& ar)
{
    // One variable serves both kinds of font, so a missing title font repeats the cell font of the
    // same column. With two columns, one cell font A and no title fonts, the image holds A four
    // times.
    LOGFONTA lastFont{};
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (size_t(c) < m_arrFonts.size())
            lastFont = m_arrFonts[size_t(c)];
        WriteFont(ar, lastFont);
        if (size_t(c) < m_arrTitleFonts.size())
            lastFont = m_arrTitleFonts[size_t(c)];
        WriteFont(ar, lastFont);
        // The literal 0 fills the place from which LoadColumns reads the selection mark, so a
        // selection is not carried over into the stored layout.
        ar << m_arrWidths[c] << m_arrTextColors[c] << m_arrBackColors[c] << m_arrTitleColors[c] << m_arrVisible[c]
           << 0 << m_arrFieldNames[c] << m_arrTitles[c] << m_arrShowText[c] << m_arrHAlign[c] << m_arrVAlign[c]
           << m_arrFormats[c] << m_arrDaoTypes[c] << m_arrRequired[c] << m_arrSizes[c];
    }
}

void CRecordsetView::LoadColumns(CArchive& ar)
{
    // A column block takes at least 167 bytes: 2 * 60 for the fonts and 47 for the rest. That
    // constant has to follow when a field is added to the block.
    const int columns = ReadBoundedCount(ar, kLeastColumnBytes);
    for (int c = 0; c < columns; ++c) {
        m_arrFonts.push_back(ReadFont(ar));
        m_arrTitleFonts.push_back(ReadFont(ar));
        // The types of these variables fix how many bytes each field takes from the stream, so
        // they must match the arrays that SerializeColumns writes.
        UINT width = 0;
        DWORD text = 0, back = 0, title = 0, required = 0, size = 0;
        WORD visible = 0, daoType = 0;
        UINT selected = 0, showText = 0, hAlign = 0, vAlign = 0;
        CString field, titleText, format;
        ar >> width >> text >> back >> title >> visible >> selected >> field >> titleText >> showText >> hAlign
            >> vAlign >> format >> daoType >> required >> size;
        // Every array grows by one entry per column, which keeps them parallel: the same index c
        // addresses one column in all of them.
        m_arrWidths.Add(width);
        m_arrTextColors.Add(text);
        m_arrBackColors.Add(back);
        m_arrTitleColors.Add(title);
        m_arrVisible.Add(visible);
        m_arrSelected.Add(selected);
        m_arrFieldNames.Add(field);
        m_arrTitles.Add(titleText);
        m_arrShowText.Add(showText);
        m_arrHAlign.Add(hAlign);
        m_arrVAlign.Add(vAlign);
        m_arrFormats.Add(format);
        m_arrDaoTypes.Add(daoType);
        m_arrRequired.Add(required);
        m_arrSizes.Add(size);
    }
}

// Storing writes the texts the saved query reports for its parameters when
// opened anew; loading hands name and texts to the caller.
void CRecordsetView::SerializeParams(CArchive& ar, CStringArray* paramTexts, CString* queryName)
{
    if (ar.IsLoading()) {
        CString name;
        ar >> name;
        const int count = ReadBoundedCount(ar, kLeastStringBytes);
        // The texts are gathered in a local array, so the caller's name and array stay untouched
        // when a read throws midway. The texts are then appended to what the caller's array
        // already holds.
        CStringArray texts;
        for (int i = 0; i < count; ++i) {
            CString text;
            ar >> text;
            texts.Add(text);
        }
        if (queryName)
            *queryName = name;
        if (paramTexts)
            paramTexts->Append(texts);
        return;
    }
    // Without a request the name is empty. The values bound in this view come first; the saved
    // query is opened just when there are none and a name is known.
    const CViewRequest* request = GetViewRequest();
    const CString name = request ? request->m_strQueryName : CString();
    CStringArray texts;
    CZarnDoc* doc = GetOwnerDoc();
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    // The values the list was opened with: a definition opened anew holds
    // none, and a list reopened without them would show nothing.
    if (m_arrParamValues.GetSize() > 0 && database && !database->IsClosed())
        BoundParameterTexts(database->GetDaoDatabase(), name, texts);
    else if (!name.IsEmpty() && database && !database->IsClosed()) {
        try {
            CDaoQueryDef query(&database->GetDaoDatabase());
            query.Open(name);
            for (int i = 0; i < query.GetParameterCount(); ++i)
                texts.Add(VariantToText(query.GetParamValue(i)));
        } catch (CDaoException* e) {
            // The texts gathered so far are still written.
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
    }
    // Name and count are written even if no database was open or no text was found, because
    // loading expects both. The count then is 0.
    ar << name << int(texts.GetSize());
    for (int i = 0; i < texts.GetSize(); ++i)
        ar << texts[i];
}

// The caller owns the returned block, which is released with std::free. On failure the result is
// null and size is 0.
BYTE* CRecordsetView::LayoutToMemory(int& size)
{
    size = 0;
    CMemFile memory(kLayoutGrowBytes);
    try {
        CArchive ar(&memory, CArchive::store, kLayoutBufferBytes);
        ar.m_pDocument = GetDocument();
        SerializeLayout(ar, nullptr, nullptr);
        // Closing flushes the archive's buffer into the memory file, so it must precede GetLength.
        // It stays inside the try because this last write can throw as well.
        ar.Close();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_LAYOUT_OUT_OF_MEMORY);
        return nullptr;
    } catch (CArchiveException* e) {
        CMsgBatch::AddText(GetArchiveExceptionText(e, FALSE));
        e->Delete();
        return nullptr;
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
        return nullptr;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_LAYOUT_OUT_OF_MEMORY);
        return nullptr;
    }
    // The length is taken first, since Detach parts the memory file from its block.
    const ULONGLONG length = memory.GetLength();
    BYTE* block = memory.Detach();
    if (!block || length == 0) {
        std::free(block);
        return nullptr;
    }
    size = int(length);
    return block;
}

// The view is reset even when there is no image, so a caller that gets 0 is left with an emptied
// layout and not with the previous one.
int CRecordsetView::LayoutFromMemory(const BYTE* block, int size, CStringArray* paramTexts, CString* queryName)
{
    ResetContents();
    if (!block || size <= 0)
        return 0;
    try {
        // A grow size of 0 makes the file work on the caller's bytes without taking them over. The
        // cast drops const for the constructor; a loading archive just reads.
        CMemFile memory(const_cast<BYTE*>(block), UINT(size), 0);
        CArchive ar(&memory, CArchive::load, kLayoutBufferBytes);
        ar.m_pDocument = GetDocument();
        return SerializeLayout(ar, paramTexts, queryName);
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_LAYOUT_OUT_OF_MEMORY);
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    }
    ResetContents();
    return 0;
}

// Needs an open record set. The row numbers count as one column, so 5 fields need 6 columns with
// them and 5 without. Types are compared by position and names are not, so a renamed field still
// fits.
BOOL CRecordsetView::LayoutFitsRecordset()
{
    const int fields = m_pRecordset->GetFieldCount();
    if (GetColumnCount() != fields + (m_bRowNumbers ? 1 : 0))
        return FALSE;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = FieldOfColumn(c);
        if (field < 0)
            continue;
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
        if (m_arrDaoTypes[c] != WORD(info.m_nType))
            return FALSE;
    }
    return TRUE;
}

LOGFONTA CRecordsetView::DefaultListFont()
{
    LOGFONTA lf;
    lf.lfHeight = kListFontHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    SetLogFontFaceName(lf, LoadStringById(kIdsListDefaultFace));
    return lf;
}

// Clears the names, fonts and keyboard entries but not the other column arrays. The zeroed
// row-number font has no face name, and DrawRowNumbers then stays with the list font.
void CRecordsetView::ResetLayoutState()
{
    m_strListName.Empty();
    m_strListTip.Empty();
    m_nListIcon = 1;
    m_arrFonts.clear();
    m_arrTitleFonts.clear();
    m_fontRowNum = LOGFONTA{};
    m_arrKeyboards.RemoveAll();
    m_nKeyboardCol = -1;
    m_bRowNumbers = 0;
}

// A column out of range, a negative width or the width already set changes nothing and does not
// mark the layout as changed. Width 0 is accepted.
void CRecordsetView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount() || width < 0 || m_arrWidths[column] == UINT(width))
        return;
    m_arrWidths[column] = UINT(width);
    // This flag is what makes SaveRecordListIfModified write the layout later.
    m_bLayoutChanged = 1;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
}
