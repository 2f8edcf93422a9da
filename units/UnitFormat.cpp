// The unit's appearance as one record, and the hand-over of its binding: what
// a unit of another kind takes over when it replaces this one.
#include "units/UnitFormat.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/StockObjects.h"
#include "units/PicturePathList.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <memory>
#include <new>

namespace {

constexpr int32_t kFillKindPicture = 5;
constexpr UINT kIdsOutOfMemory = 235;

} // namespace

void CUnit::GetFormat(CUnitFormat* out) const
{
    out->fillStyle = m_fill.style;
    out->fillColor = m_fill.color;
    out->backColor = int32_t(m_crBack);
    if (m_fill.style != -1)
        out->effectiveBackColor = m_fill.color;
    else
        out->effectiveBackColor = int32_t(m_crBack == COLORREF(-1) ? GetSysColor(COLOR_WINDOW) : m_crBack);
    out->verticalAlignment = m_nVertAlign;
    const LayoutLine* first = m_pLineList && !m_pLineList->IsEmpty()
                                  ? static_cast<const LayoutLine*>(m_pLineList->GetHead())
                                  : nullptr;
    out->firstLineAlignment = first ? int8_t(first->alignment) : int8_t(1);
    out->fill = m_fill;
    // The pending mode lasts only until the picture object is made; the mode
    // chosen also stands in word 3 of the fill, which outlives it.
    out->pictureMode = 0;
    if (m_fill.kind == kFillKindPicture)
        out->pictureMode = m_fill.word3 ? m_fill.word3 : m_nBackPictureMode;
}

void CUnit::SetFormat(const CUnitFormat* format)
{
    m_fill.style = format->fillStyle;
    m_fill.color = format->fillColor;
    m_crBack = COLORREF(format->backColor);
    m_fill = format->fill;
    if (m_fill.kind == kFillKindPicture) {
        m_nBackPictureMode = format->pictureMode;
        CString path;
        if (CPicturePathList::GetAt(m_fill.word10, &path))
            m_strBackPicturePath = path;
    }
    m_nVertAlign = format->verticalAlignment;
    if (m_pLineList && !m_pLineList->IsEmpty())
        static_cast<LayoutLine*>(m_pLineList->GetHead())->alignment = BYTE(format->firstLineAlignment);
}

BOOL CUnit::HasPictureContent() const
{
    return m_pBinding && m_pBinding->GetContentType() == CUnitField::kPicture;
}

CUnitField* CUnit::DetachBinding()
{
    CUnitField* binding = m_pBinding;
    m_pBinding = nullptr;
    return binding;
}

void CUnit::SetBinding(CUnitField* binding)
{
    if (binding == m_pBinding)
        return;
    delete m_pBinding;
    m_pBinding = binding;
}

BYTE* CUnit::SaveBindingToBuffer(int* length) const
{
    *length = 0;
    if (!m_pBinding)
        return nullptr;
    UINT size = 0;
    BYTE* block = m_pBinding->SaveToBuffer(&size);
    *length = int(size);
    return block;
}

BOOL CUnit::SetFieldBindingFromBuffer(const BYTE* block, int length)
{
    if (!block || length <= 0) {
        SetBinding(nullptr);
        return TRUE;
    }
    // Read into a new binding so that a damaged block cannot leave a
    // half-read one behind.
    try {
        auto binding = std::make_unique<CUnitField>(1, 0);
        if (!binding->LoadFromBuffer(block, UINT(length)))
            return FALSE;
        SetBinding(binding.release());
        return TRUE;
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsOutOfMemory);
    } catch (CException* e) {
        if (dynamic_cast<CMemoryException*>(e))
            AfxMessageBox(kIdsOutOfMemory);
        e->Delete();
    }
    return FALSE;
}
