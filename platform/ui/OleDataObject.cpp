/*
 * Reads clipboard or drop data through the one pointer m_mime, whichever source was attached last.
 */
#include "platform/ui/OleDataObject.h"

#include <QMimeData>

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() = default;

BOOL COleDataObject::AttachClipboard()
{
    m_owned = ClipboardSnapshot();
    m_mime = m_owned.get();
    return !m_owned->formats().isEmpty();
}

void COleDataObject::Attach(const QMimeData* mime)
{
    // Dropping the snapshot keeps m_owned either empty or the very object m_mime points to.
    m_owned.reset();
    m_mime = mime;
}

void COleDataObject::Release()
{
    m_owned.reset();
    m_mime = nullptr;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const { return MimeHasFormat(m_mime, format); }

BOOL COleDataObject::GetData(UINT format, std::vector<BYTE>& data) const { return MimeGetFormat(m_mime, format, data); }
