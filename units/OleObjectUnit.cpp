#include "units/OleObjectUnit.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ole/OleStoredItem.h"
#include "units/BinaryCell.h"
#include "units/LongBinary.h"

namespace {

constexpr short kDaoLongBinary = 11;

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

const COleStoredItem* COleObjectUnit::Item()
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || !cell->HasOleValue()) {
        m_pItem.reset();
        return nullptr;
    }
    if (!m_pItem || m_itemBytes != cell->GetBytes()) {
        const size_t head = size_t(GetOleBlobMarker().GetLength()) + 1;
        const auto& bytes = cell->GetBytes();
        m_pItem = std::make_unique<COleStoredItem>(bytes.data() + head, bytes.size() - head);
        m_itemBytes = bytes;
    }
    return m_pItem.get();
}

int COleObjectUnit::IsOleItemModified()
{
    return GetBinaryCell() && m_pItem && m_pItem->IsModified();
}

CString COleObjectUnit::GetItemUserType()
{
    const COleStoredItem* item = Item();
    return item ? item->GetUserType() : CString();
}

int COleObjectUnit::Redraw(CDC* dc, const RECT* clip, int useTextRect, int unused)
{
    const COleStoredItem* item = Item();
    if (m_nDisplayMode == kContent) {
        if (dc) {
            dc->FillSolidRect(&m_rcText, GetSysColor(COLOR_WINDOW));
            if (item)
                item->Draw(dc, m_rcText);
        }
        return m_rcText.bottom;
    }
    const CString text = item ? item->GetUserType() : CString();
    if (text != GetText())
        SetShownText(text);
    return CUnit::Redraw(dc, clip, useTextRect, unused);
}

int COleObjectUnit::DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                                const RECT* backgroundRect, int firstLine, int lineCount, BOOL background)
{
    const COleStoredItem* item = Item();
    if (m_nDisplayMode == kContent) {
        const CRect rect(left, top, right, bottom);
        target->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
        if (item)
            item->Draw(target, rect);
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
    const CString text = item ? item->GetUserType() : CString();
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
    return Redraw(dc, &m_rcText, 1);
}
