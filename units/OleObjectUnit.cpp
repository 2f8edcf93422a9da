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
        CUnit::SetText(&text);
    return CUnit::Redraw(dc, clip, useTextRect, unused);
}

int COleObjectUnit::Refresh(CDC* dc, const RECT* clip)
{
    (void)clip;
    return Redraw(dc, &m_rcText, 1);
}
