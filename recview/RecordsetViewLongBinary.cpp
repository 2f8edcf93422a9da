// Long-binary cells: the short text that tells what a stored object is, and
// opening the stored picture or document of the current cell with its
// program. OLE objects have no server here: they are named, never opened.
#include "recview/RecordsetView_p.h"

#include "calc/MsgBatch.h"
#include "dialogs/ObjectFileChoice.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ole/OleStoredItem.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WaitCursor.h"
#include "project/ZarnDoc.h"
#include "recview/CurrentRecordKept.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"
#include "units/StoredDocuments.h"

namespace {

// Turns the bytes of a long-binary field into a short label, opens them outside the list, or takes
// a new file for the current row. ReadLongBinaryValue sorts the bytes into a kind, and both the
// label and the opening switch on that kind. A newly chosen file goes into m_rowObjects, keyed by
// field rather than by column, and RowObject finds it there.
constexpr UINT kCmdOpenObject = 33094;
constexpr UINT IDS_OBJECT_EMPTY = 535;      // "对象实体为空。"
constexpr UINT IDS_NOT_OPENED_HERE = 537;   // "格式文本或图元不能打开(在另一窗口)。"
constexpr UINT IDS_UNKNOWN_OBJECT = 538;    // "不能识别的二进制对象。"

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// `projectFolder`: where the relative paths of linked files are read.
void OpenStoredValue(const LongBinaryValue& value, const CString& projectFolder)
{
    // A kind either opens something or adds one message. Embedded content passes its bytes and
    // length, linked content only its path together with projectFolder.
    switch (value.kind) {
    case LongBinaryKind::Picture:
    case LongBinaryKind::CompressedPicture:
        OpenDocumentBytes(value.content, int(value.contentLength), ExtensionForPictureType(value.pictureType),
                          G("图片"));
        break;
    case LongBinaryKind::File:
        OpenDocumentBytes(value.content, int(value.contentLength), value.extension, G("文档"));
        break;
    case LongBinaryKind::PictureFileName:
    case LongBinaryKind::FileName: OpenLinkedFile(value.path, projectFolder); break;
    case LongBinaryKind::Metafile:
    case LongBinaryKind::MetafileName:
    case LongBinaryKind::FormattedText: CMsgBatch::AddStringId(IDS_NOT_OPENED_HERE); break;
    case LongBinaryKind::Ole: CMsgBatch::AddText(G(kNoOleHostText)); break;
    case LongBinaryKind::None: CMsgBatch::AddStringId(IDS_UNKNOWN_OBJECT); break;
    }
}

} // namespace

// Linked kinds add their path to the label, and an OLE object gives the type name read from its
// own content. None leaves the switch and gets the unknown-object text.
CString CRecordsetView::DescribeLongBinary(const BYTE* bytes, size_t length)
{
    const LongBinaryValue value = ReadLongBinaryValue(bytes, length);
    switch (value.kind) {
    case LongBinaryKind::Picture:
    case LongBinaryKind::CompressedPicture: return G("图片");
    case LongBinaryKind::PictureFileName: return G("图片：") + value.path;
    case LongBinaryKind::Metafile: return G("图元");
    case LongBinaryKind::MetafileName: return G("图元：") + value.path;
    case LongBinaryKind::FormattedText: return G("格式文本");
    case LongBinaryKind::File: return G("文档");
    case LongBinaryKind::FileName: return G("文档：") + value.path;
    case LongBinaryKind::Ole: return COleStoredItem(value.content, value.contentLength).GetUserType();
    case LongBinaryKind::None: break;
    }
    return LoadStringById(IDS_UNKNOWN_OBJECT);
}

BOOL CRecordsetView::IsDescribedColumn(int column) const
{
    // The range tests stand before the array access, so a column of -1 or one past the end gives
    // FALSE.
    return m_bShowLobText && column >= 0 && column < m_arrDaoTypes.GetSize() && m_arrDaoTypes[column] == dbLongBinary;
}

BOOL CRecordsetView::ShowsCellText(int column) const { return m_arrShowText[column] || IsDescribedColumn(column); }

void CRecordsetView::MapLongBinaryCommands()
{
    MapCommand(kCmdOpenObject, &CRecordsetView::OpenObject);
    MapCommand(Cmd::kInsertObject, &CRecordsetView::OnInsertObject);
    MapUpdateUI(Cmd::kInsertObject, &CRecordsetView::OnUpdateInsertObject);
}

void CRecordsetView::OnInsertObject() { InsertObject(); }

void CRecordsetView::OnUpdateInsertObject(CCmdUI* pCmdUI) { pCmdUI->Enable(CanInsertObject()); }

BOOL CRecordsetView::CanInsertObject()
{
    const int field = FieldOfColumn(m_nCurCol);
    // The design's kinds are indexed by field, not by column, so a column without a field is
    // turned away before the lookup.
    if (!m_pRecordset || field < 0 || field >= m_design->kinds.GetSize() || m_design->kinds[field] != kFieldOle)
        return FALSE;
    return IsOnNewRow() ? CanAddRecords() : CanChangeRecords();
}

// No program here makes OLE objects: the object is the file itself, stored
// as the stored-file value every reader of the field knows how to open.
BOOL CRecordsetView::InsertObject()
{
    CString path;
    // The test comes first so that the file dialog isn't shown for a cell that can't take an
    // object. Cancelling returns FALSE as well and leaves the row as it was.
    if (!CanInsertObject() || !ChooseObjectFile(this, path))
        return FALSE;
    COleVariant value;
    if (!FileToVariant(path, value, FALSE))
        return FALSE;
    // Choosing again for the same field replaces the earlier object. Nothing is written to the
    // recordset here.
    m_rowObjects[FieldOfColumn(m_nCurCol)] = value;
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

// Null means no object waits for the column's field. Otherwise the pointer leads into
// m_rowObjects, so it must not be kept once that entry is removed.
const COleVariant* CRecordsetView::RowObject(int column) const
{
    const auto found = m_rowObjects.find(FieldOfColumn(column));
    return found == m_rowObjects.end() ? nullptr : &found->second;
}

void CRecordsetView::OpenObject()
{
    const int field = FieldOfColumn(m_nCurCol);
    if (!m_pRecordset || field < 0 || m_nCurCol >= GetColumnCount() || m_arrDaoTypes[m_nCurCol] != dbLongBinary)
        return;
    CMsgBatch batch;
    // Made before MoveToCurrentRow is called and outside the try block, so it lives until the
    // method ends, whichever return is taken.
    CurrentRecordKept kept(*m_pRecordset);
    try {
        if (!MoveToCurrentRow())
            return;
        const COleVariant value = m_pRecordset->GetFieldValue(field);
        // The bytes belong to value, which must stay in scope until the opening is done.
        const BYTE* bytes = value.GetByteData();
        // Null data and a zero length both count as empty and don't reach the switch on kinds.
        if (!bytes || value.GetByteCount() == 0) {
            CMsgBatch::AddStringId(IDS_OBJECT_EMPTY);
            return;
        }
        CWaitCursor wait;
        const CZarnDoc* doc = GetOwnerDoc();
        OpenStoredValue(ReadLongBinaryValue(bytes, value.GetByteCount()), doc ? doc->GetProjectFolder() : CString());
    } catch (CException* e) {
        e->Delete();
    }
}
