/*
 * Shows a long-binary field as a line of text and writes or opens the document stored in it. The
 * stored bytes begin with a header text ended by a NUL: its marker tells a stored document from a
 * stored file name, its last '.' starts the extension, and what follows the NUL is the content.
 * HasStoredFile must hold before the content is used, as it also proves that there is a cell to
 * read.
 */
#include "units/FileUnit.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "units/BinaryCell.h"
#include "units/LongBinary.h"
#include "units/StoredDocuments.h"
#include "units/UnitHostDocument.h"

#include <new>

namespace {

constexpr short kDaoLongBinary = 11;

bool StartsWithText(const CString& text, const CString& head) { return text.Left(head.GetLength()) == head; }

} // namespace

CFileUnit::CFileUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
    m_bReadOnly = 1;
}

int CFileUnit::IsFieldTypeSupported(short daoType) { return daoType == kDaoLongBinary; }

void CFileUnit::SetFormatParts(const CString& format)
{
    const int comma = format.Find(',');
    // "*.doc, Letter" gives "*.doc" and "Letter". A comma at the very start does not split: the
    // whole format then serves as both parts.
    if (comma > 0) {
        m_strPattern = format.Left(comma);
        m_strDescription = format.Mid(comma + 1);
    } else {
        m_strPattern = m_strDescription = format;
    }
    m_strPattern.Trim();
    m_strDescription.Trim();
}

CString CFileUnit::HeaderText() const
{
    const CBinaryCell* cell = GetBinaryCell();
    return cell ? TextInBytes(cell->GetBytes(), 0) : CString();
}

int CFileUnit::HasStoredFile() const
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || cell->GetByteCount() <= GetBlobMarkerPrefix().GetLength())
        return 0;
    const CString header = HeaderText();
    return StartsWithText(header, GetFileBlobMarker()) || StartsWithText(header, GetFileNameBlobMarker());
}

BOOL CFileUnit::IsFileNameValue() const { return StartsWithText(HeaderText(), GetFileNameBlobMarker()); }

CString CFileUnit::GetStoredFileFilter() const
{
    if (!HasStoredFile())
        return CString();
    const CString header = HeaderText();
    // A header ending in ".doc" gives "*.doc"; without a dot the filter is "*".
    const int dot = header.ReverseFind('.');
    return CString("*") + (dot >= 0 ? header.Mid(dot) : CString());
}

int CFileUnit::SaveStoredFile(const char* path) const
{
    // A file name value holds no document of its own to write.
    if (!HasStoredFile() || IsFileNameValue())
        return 0;
    const auto& bytes = GetBinaryCell()->GetBytes();
    // The content starts past the NUL: a header of 10 bytes puts it at offset 11.
    const size_t start = size_t(HeaderText().GetLength()) + 1;
    return RunShowingFileErrors([&] {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // A header with nothing after it still creates the file, with no bytes in it.
        if (bytes.size() > start)
            file.Write(bytes.data() + start, UINT(bytes.size() - start));
        // Closed inside the guarded call, because an error on closing throws here but would go
        // unreported from the destructor.
        file.Close();
    });
}

void CFileUnit::OpenStoredFile()
{
    if (!HasStoredFile())
        return;
    const auto& bytes = GetBinaryCell()->GetBytes();
    const CString header = HeaderText();
    const size_t start = size_t(header.GetLength()) + 1;
    if (IsFileNameValue()) {
        // The unit's own document is preferred to the active one; without either, the project
        // folder is passed as an empty text.
        const IUnitHostDocument* doc = GetDocument() ? GetDocument() : IUnitHostDocument::GetActive();
        OpenLinkedFile(TextInBytes(bytes, start), doc ? doc->GetProjectFolder() : CString());
        return;
    }
    const int dot = header.ReverseFind('.');
    const CString extension = dot >= 0 ? header.Mid(dot) : CString();
    if (bytes.size() > start)
        OpenDocumentBytes(bytes.data() + start, int(bytes.size() - start), extension, m_strDescription);
}

int CFileUnit::Redraw(CDC* dc, const RECT* clip, int useTextRect, int clear)
{
    const CBinaryCell* cell = GetBinaryCell();
    CString text = m_strDescription;
    // The text is worked out again at each redraw, so a changed field value needs no separate
    // notice. A placeholder cell stays blank instead of being marked as empty.
    if ((cell && cell->IsPlaceholder()) || clear)
        text.Empty();
    else if (!HasStoredFile())
        text += CString::FromUtf8("(空)");
    // The text is set only when it differs, sparing the unit a needless change on an ordinary
    // redraw.
    if (text != GetText())
        SetShownText(text);
    return CUnit::Redraw(dc, clip, useTextRect, clear);
}

int CFileUnit::Refresh(CDC* dc, const RECT* clip)
{
    (void)clip;
    return Redraw(dc, &m_rcText, 1);
}
