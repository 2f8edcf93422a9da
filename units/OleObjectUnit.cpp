/*
 * Shows and opens the object kept in a cell's long-binary value. ShownName settles what is
 * displayed: the user type of the OLE item from Item, else a fixed name for an embedded file, else
 * nothing. Depending on m_nDisplayMode, Redraw and DrawObjects paint that name over a filled
 * rectangle or hand it to CUnit as ordinary text. OpenObject opens embedded files and reports the
 * other cases through CMsgBatch.
 */
#include "units/OleObjectUnit.h"

#include "calc/MsgBatch.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ole/OleStoredItem.h"
#include "platform/shell/DocumentOpener.h"
#include "units/BinaryCell.h"
#include "units/LongBinary.h"
#include "units/StoredDocuments.h"

namespace {

constexpr short kDaoLongBinary = 11;
constexpr UINT kIdsObjectEmpty = 535; // "对象实体为空。"
// UTF-8 bytes, so each use goes through CString::FromUtf8. The same text is the shown name and the
// name handed over on opening.
constexpr char kEmbeddedFileName[] = "文档";

LongBinaryValue ValueOf(const CBinaryCell* cell)
{
    // A unit without a cell gives a default value, so callers need no null test of their own.
    return cell ? ReadLongBinaryValue(cell->GetBytes().data(), cell->GetBytes().size()) : LongBinaryValue{};
}

void DrawName(CDC* dc, const RECT& rect, const CString& name)
{
    if (!dc || name.IsEmpty())
        return;
    // DrawText takes a rectangle it may change, so it gets a copy.
    RECT r = rect;
    // Transparent, so the background filled beforehand shows between the letters. The old mode is
    // put back for the next user of the DC.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(name, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
}

} // namespace

COleObjectUnit::COleObjectUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
}

COleObjectUnit::~COleObjectUnit() = default;

int COleObjectUnit::IsFieldTypeSupported(short daoType) { return daoType == kDaoLongBinary; }

int COleObjectUnit::HasOleValue() const
{
    const CBinaryCell* cell = GetBinaryCell();
    return cell ? cell->HasOleValue() : 0;
}

int COleObjectUnit::HasEmbeddedFile() const { return ValueOf(GetBinaryCell()).kind == LongBinaryKind::File; }

void COleObjectUnit::OpenObject()
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || cell->GetBytes().empty()) {
        CMsgBatch::AddStringId(kIdsObjectEmpty);
        return;
    }
    const LongBinaryValue value = ValueOf(cell);
    if (value.kind != LongBinaryKind::File) {
        CMsgBatch::AddText(CString::FromUtf8(kNoOleHostText));
        return;
    }
    OpenDocumentBytes(value.content, int(value.contentLength), value.extension, CString::FromUtf8(kEmbeddedFileName));
}

CString COleObjectUnit::ShownName()
{
    if (const COleStoredItem* item = Item())
        return item->GetUserType();
    return HasEmbeddedFile() ? CString::FromUtf8(kEmbeddedFileName) : CString();
}

// Keeps the parsed item together with a copy of the bytes it came from, and parses again only when
// the cell's bytes differ. The pointer belongs to the unit and holds only until a later call finds
// other bytes or no OLE value.
const COleStoredItem* COleObjectUnit::Item()
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || !cell->HasOleValue()) {
        m_pItem.reset();
        return nullptr;
    }
    if (!m_pItem || m_itemBytes != cell->GetBytes()) {
        // The item's data starts after the marker and its NUL.
        const size_t head = size_t(GetOleBlobMarker().GetLength()) + 1;
        const auto& bytes = cell->GetBytes();
        m_pItem = std::make_unique<COleStoredItem>(bytes.data() + head, bytes.size() - head);
        // Stored after the item is made: should the constructor throw, the old item still matches
        // the old bytes.
        m_itemBytes = bytes;
    }
    return m_pItem.get();
}

int COleObjectUnit::IsOleItemModified()
{
    // Looks only at an item already made and does not parse one, so it gives 0 before the first
    // use.
    return GetBinaryCell() && m_pItem && m_pItem->IsModified();
}

CString COleObjectUnit::GetItemUserType()
{
    const COleStoredItem* item = Item();
    return item ? item->GetUserType() : CString();
}

int COleObjectUnit::Redraw(CDC* dc, const RECT* clip, int useTextRect, int unused)
{
    const CString text = ShownName();
    if (m_nDisplayMode == kContent) {
        if (dc) {
            dc->FillSolidRect(&m_rcText, GetSysColor(COLOR_WINDOW));
            DrawName(dc, m_rcText, text);
        }
        // The bottom is returned even without a DC; only the painting is skipped.
        return m_rcText.bottom;
    }
    // The text is replaced only when the name differs, so a plain repaint leaves the text model
    // alone.
    if (text != GetText())
        SetShownText(text);
    return CUnit::Redraw(dc, clip, useTextRect, unused);
}

int COleObjectUnit::DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                                const RECT* backgroundRect, int firstLine, int lineCount, BOOL background)
{
    const CString text = ShownName();
    // Content mode needs no text model and therefore returns before one is made. It fills the
    // rectangle passed in, not m_rcText, since the target may be paper.
    if (m_nDisplayMode == kContent) {
        const CRect rect(left, top, right, bottom);
        target->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
        DrawName(target, rect, text);
        return 1;
    }
    // A unit detached from any cell prints from a text model of its own
    // that goes again afterwards.
    const bool detached = !m_pTextList;
    if (detached) {
        m_pTextList = new CStringList;
        m_pLineList = new myCPtrList;
        MakeFirstLine(nullptr, kAlignLeft);
    }
    // Comes after the temporary model is set up, because the text goes into that model.
    if (text != GetText())
        SetShownText(text);
    CUnit::DrawObjects(target, reference, left, top, right, bottom, unused, backgroundRect, firstLine, lineCount,
                       background);
    if (detached)
        FreeTextModel();
    return 1;
}

int COleObjectUnit::Refresh(CDC* dc, const RECT* clip)
{
    (void)clip;
    // The passed clip is ignored; the whole text rectangle is redrawn.
    return Redraw(dc, &m_rcText, 1);
}
