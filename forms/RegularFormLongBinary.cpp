// Long-binary record cells: pictures, metafiles and stored files put into the
// current cell from files, pasted bitmaps or finished values, with an undo
// record that keeps the cell's old and new value; and one new record per
// imported file.
#include "forms/RegularForm.h"
#include "forms/PastedPictures.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/EnhMetaFile.h"
#include "units/BinaryCell.h"
#include "units/FieldType.h"
#include "units/FileUnit.h"
#include "units/LongBinary.h"
#include "units/OleObjectUnit.h"
#include "units/PictureUnit.h"
#include "units/UndoRecordWriter.h"

#include <cstring>

namespace
{

constexpr int kUndoPictureFile = 0x1900;
constexpr int kUndoPastedBitmap = 0x1901;
constexpr int kUndoMetafileFile = 0x1905;
constexpr int kUndoMetafileBits = 0x1906;
constexpr int kUndoStoredFile = 0x1907;
constexpr int kUndoOleObjectDeleted = 0x1AC0;
constexpr int kUndoOleObjectInserted = 0x1AD0;
constexpr UINT kIdsUnknownException = 154;
constexpr UINT kIdsNoMemory = 235;
constexpr LONG kDaoNullInRequired = 3314;
constexpr LONG kDaoZeroLength = 3315;
constexpr LONG kDaoDuplicateKey = 3022;
// The values of FileImportSettings::kind that ImportFileAsRecord accepts; it answers other kinds
// with 1.
constexpr int kKindPicture = 16;
constexpr int kKindMetafile = 32;
constexpr int kKindOle = 48;
constexpr int kKindFile = 64;
constexpr char kOleLinkRefused[] = "对象不能链接，请选择“嵌入”。";
constexpr int kBmpType = 1;
constexpr size_t kFileHeaderBytes = 14;
constexpr WORD kBitmapSignature = 0x4D42; // "BM"

// Copies the bytes out, so the result outlives the variant. A variant that holds no array, or an
// array without data, gives an empty vector.
std::vector<BYTE> VariantBytes(const COleVariant& value)
{
    if (!(value.vt & VT_ARRAY) || !value.parray || !value.parray->pvData)
        return {};
    const auto* bytes = static_cast<const BYTE*>(value.parray->pvData);
    return std::vector<BYTE>(bytes, bytes + SafeArrayByteCount(value.parray));
}

// Writes the lowest byte first whatever the machine's own order: 0x4D42 in two bytes becomes 42
// 4D, the letters "BM". The vector must already reach to at + bytes.
void PutLE(std::vector<BYTE>& out, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + size_t(i)] = BYTE(v >> (8 * i));
}

// The last part of a path (after its last '\' or '/').
CString FileNameOfPath(const CString& path)
{
    // ReverseFind gives -1 when the character is missing, so a path without separators yields cut
    // -1 and Mid(0), the whole string. With both kinds present the later one counts.
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(cut + 1);
}

} // namespace

// The whole stored value of one cell. Pictures and stored files fill contents, metafiles and OLE
// objects fill data, and path names the source file where one is kept. A default state is an empty
// cell, which is how values are cleared.
struct CRegularForm::CellValueState {
    std::vector<BYTE> contents;
    std::vector<BYTE> data;
    CString path;
};

namespace {

// Takes copies, so the state still holds the old value after the cell's setters have run.
CRegularForm::CellValueState CellValueOf(CContentBlock& cell)
{
    return {cell.GetContents(), cell.GetDataBuffer(), cell.GetBinaryCell()->GetText()};
}

} // namespace

// The BMP file image of a packed DIB: the file header's bits offset comes
// from the DIB's own header (colour table of 2^bits entries when the count
// is 0, the three masks of bit fields). Empty when the header is unusable.
std::vector<BYTE> BitmapFileOfDib(const BYTE* dib, size_t length)
{
    if (!dib || length < sizeof(BITMAPINFOHEADER))
        return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    // Rejects older, shorter headers and sizes that point past the buffer before the header and
    // bits sizes are worked out from these fields.
    if (h.biSize < sizeof h || h.biSize > length || h.biBitCount == 0 || h.biBitCount > 32)
        return {};
    const std::ptrdiff_t header = CDib::HeaderBytes(h);
    const std::ptrdiff_t bits = CDib::BitsBytes(h);
    // The header is compared first and then subtracted, so the test for the bits needs no sum that
    // could overflow.
    if (bits <= 0 || header > std::ptrdiff_t(length) || bits > std::ptrdiff_t(length) - header)
        return {};
    // The vector starts zeroed, which leaves the reserved bytes 6 to 9 as the BMP format wants
    // them. For a 40-byte header at 24 bits without a colour table, the bits offset written at 10
    // is 14 + 40 = 54.
    std::vector<BYTE> file(kFileHeaderBytes + length);
    PutLE(file, 0, kBitmapSignature, 2);
    PutLE(file, 2, uint32_t(file.size()), 4);
    PutLE(file, 10, uint32_t(kFileHeaderBytes + size_t(header)), 4);
    std::memcpy(file.data() + kFileHeaderBytes, dib, length);
    return file;
}

// Bits a metafile handle can be made of (the header and every record check).
bool AreEnhMetaFileBits(const BYTE* bits, size_t length)
{
    // A length that does not fit a UINT is refused before the cast could cut it. The handle serves
    // only as the test and is deleted at once.
    HENHMETAFILE h = length <= 0xFFFFFFFFu ? SetEnhMetaFileBits(UINT(length), bits) : nullptr;
    if (!h)
        return false;
    DeleteEnhMetaFile(h);
    return true;
}

// ---- capability tests ----

int CRegularForm::CanSetPicture()
{
    // The cast gives null for a missing unit as well as for one of another class. Picture and
    // metafile cells share CPictureUnit, so the field type tells them apart.
    auto* unit = dynamic_cast<CPictureUnit*>(d->m_pActiveUnit);
    return TakesLongBinaryValues() && unit && unit->GetFieldType() == CPictureUnit::kPictureField;
}

int CRegularForm::CanSetFile()
{
    return TakesLongBinaryValues() && d->m_pActiveUnit && d->m_pActiveUnit->IsFileUnit();
}

int CRegularForm::CanSetMetafile()
{
    auto* unit = dynamic_cast<CPictureUnit*>(d->m_pActiveUnit);
    // Unlike CanSetPicture this also needs the project database; for pictures PastePicture makes
    // that test itself.
    return rd->m_pProjectDb && TakesLongBinaryValues() && unit && unit->GetFieldType() == CPictureUnit::kMetafileField;
}

int CRegularForm::CanInsertMetafile()
{
    return CanSetMetafile();
}

// Position of the current column's field in the recordset, found by name without regard to case.
// Returns -1 without a recordset, for an unnamed column or when no field matches.
int CRegularForm::GetCurrentFieldIndex()
{
    const CString name = GetCurrentFieldName();
    if (!rd->m_pRecordset || name.IsEmpty())
        return -1;
    for (int i = 0; i < rd->m_pRecordset->GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rd->m_pRecordset->GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if (info.m_strName.CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

int CRegularForm::CanInsertDocument()
{
    return d->m_pActiveUnit && d->m_pActiveUnit->IsFileUnit();
}

int CRegularForm::IsOleCellCurrent()
{
    return TakesLongBinaryValues() && IsOleColumn() && d->m_pActiveUnit;
}

int CRegularForm::HasCurrentOleObject()
{
    if (!IsOleCellCurrent())
        return 0;
    const CBinaryCell* cell = d->m_pActiveUnit->GetBinaryCell();
    auto* unit = dynamic_cast<COleObjectUnit*>(d->m_pActiveUnit);
    // The value may sit in the cell as an OLE value or be a file embedded in the unit; either one
    // counts as an object.
    return (cell && cell->HasOleValue()) || (unit && unit->HasEmbeddedFile());
}

int CRegularForm::CanInsertCellOleObject()
{
    return IsOleCellCurrent() && CanEditRecords();
}

// No program here makes OLE objects: the object is the file itself, stored
// as the stored-file value every reader of the field knows how to open.
int CRegularForm::InsertCellOleFile(const CString& path)
{
    if (path.IsEmpty() || !CanInsertCellOleObject())
        return 0;
    COleVariant read;
    // FALSE for the name-only argument makes the value carry the file's bytes rather than a
    // reference to it.
    if (!FileToVariant(path, read, FALSE))
        return 0;
    // Objects, as metafiles, live in the cell's data.
    CellValueState value;
    value.data = VariantBytes(read);
    return StoreCellValue(kUndoOleObjectInserted, value, 1);
}

void CRegularForm::OpenCellOleObject()
{
    if (auto* unit = IsOleCellCurrent() ? dynamic_cast<COleObjectUnit*>(d->m_pActiveUnit) : nullptr)
        unit->OpenObject();
}

// Clearing the stored bytes needs no program that understands them.
int CRegularForm::DeleteCellOleObject()
{
    if (!HasCurrentOleObject())
        return 0;
    // The empty state overwrites contents, data and path together, while the undo record keeps
    // what was there.
    return StoreCellValue(kUndoOleObjectDeleted, CellValueState{}, 1);
}

// ---- the frame every setter shares ----

CContentBlock* CRegularForm::OwnCurrentCell()
{
    // Returns the current cell only if it can be written on its own. A row that is not the first
    // of its block is split off first, so the rows before it keep their value. The default block
    // is not a record's own cell and gives null, as does a failed split.
    if (!rd->m_rows.Cur().block)
        return nullptr;
    if (rd->m_rows.Cur().offset != 0 && !SplitRowBlockAtCurrent(1))
        return nullptr;
    CContentBlock* cell = GetCurrentContentBlock();
    return cell == rd->m_pDefaultBlock ? nullptr : cell;
}

// Every setter ends here: it gets the current cell, swaps its value, marks it modified, records
// and redraws. A type of 0 stores without an undo record, as the replay and the raw data setters
// need. Returns 0 when there is no cell to write.
int CRegularForm::StoreCellValue(int type, const CellValueState& value, int relayout)
{
    CContentBlock* cell = OwnCurrentCell();
    if (!cell)
        return 0;
    // Must be read after OwnCurrentCell, which may have moved the row to another block, and before
    // the setters below overwrite the value.
    const CellValueState before = CellValueOf(*cell);
    cell->SetContents(value.contents.data(), int(value.contents.size()));
    cell->SetDataBuffer(value.data.data(), int(value.data.size()));
    cell->GetBinaryCell()->SetText(value.path);
    cell->SetModified(1);
    // The record gets the addresses of both states and of the row; WriteCellValueRecord reads them
    // back in this order and copies their bytes.
    if (type)
        RecordUndo(type, &before, &value, &rd->m_rows.Cur().row);
    if (relayout)
        AttachCurrentCell();
    RedrawCell(d->m_pDC, rd->m_nCurCol);
    return 1;
}

// Pictures and documents live in the contents, metafiles in the data.
int CRegularForm::SetPictureFromFile(const CString& path, int row, int column, BOOL nameOnly)
{
    (void)row;
    (void)column;
    if (!CanSetPicture())
        return 0;
    CellValueState value;
    // An empty path reads nothing and stores an empty value, which clears the cell and can be
    // undone. A file that cannot be read returns before the cell is touched.
    if (!path.IsEmpty()) {
        COleVariant read;
        if (!PictureFileToVariant(path, read, nameOnly))
            return 0;
        value.contents = VariantBytes(read);
        value.path = path;
    }
    return StoreCellValue(kUndoPictureFile, value, 1);
}

int CRegularForm::SetMetafileFromFile(const CString& path, int row, int column, BOOL nameOnly)
{
    (void)row;
    (void)column;
    if (!CanSetMetafile())
        return 0;
    CellValueState value;
    if (!path.IsEmpty()) {
        COleVariant read;
        if (!MetafileFileToVariant(path, read, nameOnly))
            return 0;
        // Differs from SetPictureFromFile in the target: the bytes go to data, not contents.
        value.data = VariantBytes(read);
        value.path = path;
    }
    return StoreCellValue(kUndoMetafileFile, value, 1);
}

int CRegularForm::SetFileFromPath(const CString& path, int row, int column, BOOL nameOnly)
{
    (void)row;
    (void)column;
    if (!CanSetFile())
        return 0;
    CellValueState value;
    if (!path.IsEmpty()) {
        COleVariant read;
        if (!FileToVariant(path, read, nameOnly))
            return 0;
        value.contents = VariantBytes(read);
        value.path = path;
    }
    return StoreCellValue(kUndoStoredFile, value, 1);
}

int CRegularForm::PastePicture(const BYTE* dib, size_t length)
{
    if (!rd->m_pProjectDb || !CanSetPicture())
        return 0;
    // A pasted DIB has no file header, so it is turned into a full BMP image first and then stored
    // like a picture read from a file. An unusable header leaves the cell as it was.
    const std::vector<BYTE> file = BitmapFileOfDib(dib, length);
    if (file.empty())
        return 0;
    CellValueState value;
    value.contents = MakePictureValue(kBmpType, file.data(), file.size());
    return StoreCellValue(kUndoPastedBitmap, value, 0);
}

int CRegularForm::SetMetafile(const BYTE* bits, size_t length)
{
    // The bits are proved to make a metafile before anything is stored, so bad input leaves the
    // old value in place.
    if (!bits || !CanSetMetafile() || !AreEnhMetaFileBits(bits, length))
        return 0;
    CellValueState value;
    value.data = MakeMetafileValue(bits, length);
    return StoreCellValue(kUndoMetafileBits, value, 0);
}

int CRegularForm::SetPictureData(const BYTE* bytes, int length)
{
    // Serves both picture and metafile cells; the field type of the current unit decides whether
    // the bytes go to data or contents. Null bytes or a length of 0 or less store an empty value.
    const int metafile = CanSetMetafile();
    if (!CanSetPicture() && !metafile)
        return 0;
    CellValueState value;
    (metafile ? value.data : value.contents).assign(bytes, bytes + (bytes && length > 0 ? length : 0));
    // Type 0: the change leaves no undo record.
    return StoreCellValue(0, value, 0);
}

int CRegularForm::SetFileData(const BYTE* bytes, int length)
{
    if (!CanSetFile())
        return 0;
    CellValueState value;
    // A null pointer or a length of 0 or less gives an empty range, which clears the cell.
    value.contents.assign(bytes, bytes + (bytes && length > 0 ? length : 0));
    return StoreCellValue(0, value, 0);
}

// ---- the undo record ----

// A cell's value set: type first, then the old contents, data and path and
// the new ones.
namespace regular_cell_value_record {
// Byte offsets into the record. The first 4 bytes are the type, then come three ints, and the six
// lengths fill 16 to 39, so the value bytes start at 40.
constexpr int kRow = 4, kColumn = 8, kInner = 12;
constexpr int kLengths = 16; // old contents, data and path, then the new ones
constexpr int kLengthCount = 6;
constexpr int kHead = 40;
static_assert(kLengths + 4 * kLengthCount == kHead);
} // namespace regular_cell_value_record

// Gets the old state, the new state and the row from StoreCellValue. The order of the writes must
// match the offsets in regular_cell_value_record, by which ReplayCellValueRecord reads.
int CRegularForm::WriteCellValueRecord(UndoRecordWriter& w, const void* a1, const void* a2, const void* a3)
{
    const auto& before = *static_cast<const CellValueState*>(a1);
    const auto& after = *static_cast<const CellValueState*>(a2);
    for (int v : {*static_cast<const int*>(a3), rd->m_nCurCol, int(d->m_bInnerForm)})
        w.Int(v);
    // All six lengths go before the first value byte, so the replay can check the whole size
    // before it reads any value.
    for (const CellValueState* s : {&before, &after})
        for (int v : {int(s->contents.size()), int(s->data.size()), s->path.GetLength()})
            w.Int(v);
    for (const CellValueState* s : {&before, &after}) {
        w.Bytes(s->contents.data(), int(s->contents.size()));
        w.Bytes(s->data.data(), int(s->data.size()));
        w.Bytes(s->path.GetString(), s->path.GetLength());
    }
    return 1;
}

// Puts the old value back for undo or the new one for redo. A record that fails a check is also
// answered with 1, and the cell is left alone.
int CRegularForm::ReplayCellValueRecord(const BYTE* r, bool undo)
{
    namespace field = regular_cell_value_record;
    // The fixed head must fit before any of its ints is read.
    if (!ReplayFits(0, field::kHead))
        return 1;
    const int row = RecordInt(r, field::kRow), column = RecordInt(r, field::kColumn);
    int lengths[field::kLengthCount];
    // Six lengths can add up to more than an int holds, so the sum is kept in 64 bits.
    long long total = field::kHead;
    for (int i = 0; i < field::kLengthCount; ++i) {
        lengths[i] = RecordInt(r, field::kLengths + 4 * i);
        if (lengths[i] < 0)
            return 1;
        total += lengths[i];
    }
    // Checks the sizes and the column before any value byte is copied or the current cell changes.
    if (total > rd->m_nReplayLength || column < 0 || column >= GetColumnCount())
        return 1;
    // With lengths 10, 0, 5 and 20, 0, 7 undo reads its three parts from 40, while redo skips the
    // old 15 bytes and reads from 55 with the second three lengths.
    int at = field::kHead;
    if (!undo)
        at += lengths[0] + lengths[1] + lengths[2];
    const int* own = undo ? lengths : lengths + 3;
    CellValueState value;
    value.contents.assign(r + at, r + at + own[0]);
    at += own[0];
    value.data.assign(r + at, r + at + own[1]);
    at += own[1];
    // The path is stored without a closing zero, so its length has to be passed.
    value.path = CString(reinterpret_cast<const char*>(r + at), own[2]);
    // StoreCellValue writes to the current cell, so the recorded cell must become current first.
    ActivateCell(row, column, 0);
    CUpdateGuard guard(this);
    // Type 0 keeps the replay from adding a record of its own.
    StoreCellValue(0, value, 1);
    return 1;
}

// ---- import of one file as a new record ----

int CRegularForm::ImportFileAsRecord(const CString& path, const FileImportSettings& s)
{
    // The field types are prepared only if they are not there yet. Returns 0 for a stored record,
    // -1 when the form cannot take one or an error such as an empty required field occurs, and 1
    // for a file that cannot be converted, a duplicate key and other database errors.
    if (s.field < 0 || !rd->m_pRecordset || (!rd->m_pFieldTypes && !rsPrepareColsType()) || !CanAddRecord())
        return -1;
    COleVariant value;
    BOOL converted = FALSE;
    // The file is converted before AddNew, so one that cannot be read leaves no half-made record
    // behind.
    switch (s.kind) {
    case kKindPicture: converted = PictureFileToVariant(path, value, s.nameOnly); break;
    case kKindMetafile: converted = MetafileFileToVariant(path, value, s.nameOnly); break;
    case kKindFile: converted = FileToVariant(path, value, s.nameOnly); break;
    case kKindOle:
        // As 插入新对象: the object is the file itself, embedded; a link would
        // leave the cell naming a file no object stands for.
        if (s.nameOnly) {
            CMsgBatch::AddText(CString::FromUtf8(kOleLinkRefused), TRUE);
            return -1;
        }
        converted = FileToVariant(path, value, FALSE);
        break;
    default: return 1;
    }
    if (!converted)
        return 1;
    // The duplicate-key message shows this name: the full path, or the shortened name once a name
    // field is in use.
    CString name = path;
    try {
        rd->m_pRecordset->AddNew();
        rd->m_pRecordset->SetFieldValue(s.field, value);
        if (s.nameField >= 0) {
            name = FileNameOfPath(path);
            // Only the last dot counts: "a.b.jpg" becomes "a.b" unless the extension is kept.
            const int dot = name.ReverseFind('.');
            if (!s.keepExtension && dot >= 0)
                name = name.Left(dot);
            rd->m_pRecordset->SetFieldValue(s.nameField, COleVariant(name));
        }
        // When one field is chosen for both, the name wins and the number is not written over it.
        if (s.numberField >= 0 && s.numberField != s.nameField) {
            const int number = s.start + s.running;
            CDaoFieldInfo info;
            rd->m_pRecordset->GetFieldInfo(s.numberField, info, AFX_DAO_PRIMARY_INFO);
            if (info.m_nType == dbInteger)
                rd->m_pRecordset->SetFieldValue(s.numberField, COleVariant(short(number)));
            else if (info.m_nType == dbLong)
                rd->m_pRecordset->SetFieldValue(s.numberField, COleVariant(LONG(number)));
            else {
                // For other field types the number is text, padded with zeros to as many
                // characters as the width string has. With width "000", prefix "P" and number 8
                // the field gets "P008"; a number with more digits is not cut.
                CString digits;
                digits.Format("%d", number);
                while (digits.GetLength() < s.width.GetLength())
                    digits = "0" + digits;
                rd->m_pRecordset->SetFieldValue(s.numberField, COleVariant(s.prefix + digits));
            }
        }
        rd->m_pRecordset->Update();
    } catch (CDaoException* e) {
        // An exception without error details counts as code 0, which matches none of the codes
        // tested below.
        const LONG code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
        const CString text = code == kDaoDuplicateKey
                                 ? CString::FromUtf8("记录集中已经包含文件\"") + name + CString::FromUtf8("\"。")
                                 : DaoErrorText(e, 0);
        // MFC exceptions caught by pointer must be deleted by the handler. The message is built
        // above because it still needs the exception.
        e->Delete();
        // Drops the record begun by AddNew. CancelUpdate can throw too, for example when AddNew
        // itself failed; that second exception is discarded so the first error is the one
        // reported.
        try {
            rd->m_pRecordset->CancelUpdate();
        } catch (CException* again) {
            again->Delete();
        }
        CMsgBatch::AddText(text, TRUE);
        // A missing required value or a refused empty string gives -1; a duplicate key and other
        // database errors give 1.
        return code == kDaoNullInRequired || code == kDaoZeroLength ? -1 : 1;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory, TRUE);
        // Memory and unknown errors are reported from string resources and give -1. The CException
        // handler has to come last, as it would also catch the two classes derived from it.
        return -1;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException, TRUE);
        return -1;
    }
    return 0;
}
