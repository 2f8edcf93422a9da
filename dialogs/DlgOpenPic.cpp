/*
 * Wraps a file box for opening one picture or metafile. The options are set first, and DoModal
 * then copies the public starting values into the box, runs it and copies the results out. The two
 * preview functions share one signature so that either can serve as the box's drawing callback.
 */
#include "dialogs/DlgOpenPic.h"

#include "platform/gdi/DC.h"
#include "units/PictureCache.h"
#include "units/ZarnMetaFile.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr char kOkAccelerator[] = "(&O)";

CString Utf8Text(const char* text) { return CString::FromUtf8(text); }

CSize PreviewPicture(CDC& dc, const CRect& area, const CString& path, CPoint offset)
{
    SIZE size{0, 0};
    ThePictureCache().DrawPicture(&dc, path, area, CPictureCache::kNatural, FALSE, &offset, &size);
    // abs drops the sign of the drawn height, so the box gets a plain extent.
    return CSize(size.cx, std::abs(size.cy));
}

CSize PreviewMetafile(CDC& dc, const CRect& area, const CString& path, CPoint)
{
    CZarnMetaFile metafile;
    if (metafile.LoadFile(path))
        metafile.Play(&dc, area);
    // An empty size, loaded or not, since the metafile is played into the whole area and leaves
    // nothing to pan.
    return CSize(0, 0);
}

} // namespace

CString FileBoxOkText(const char* caption)
{
    return CString(caption) + kOkAccelerator;
}

CString FolderOf(const CString& path)
{
    // ReverseFind gives -1 for a missing separator, so the later of the two kinds wins:
    // "a\b/c.png" gives "a\b".
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return cut > 0 ? path.Left(cut) : CString();
}

CDlgOpenPic::CDlgOpenPic(DWORD flags, const char* filter, const char* caption, CWnd* pParent)
    : m_box(TRUE, nullptr, nullptr, flags | OFN_FILEMUSTEXIST, filter, pParent)
{
    if (caption && *caption) {
        m_box.SetTitle(caption);
        m_box.SetOkText(FileBoxOkText(caption));
    }
}

void CDlgOpenPic::ShowLinkOptions()
{
    m_box.AddChoice(Utf8Text("选项"), Utf8Text("嵌入"), Utf8Text("链接"), &m_nLink);
}

void CDlgOpenPic::SetPreview(int kind, int* on)
{
    if (kind == kPreviewPicture)
        m_box.SetPreview(Utf8Text("预览"), on, PreviewPicture, true);
    else if (kind == kPreviewMetafile)
        m_box.SetPreview(Utf8Text("预览"), on, PreviewMetafile, false);
}

// The pointers are kept until DoModal writes through them, so both variables must outlive that
// call.
void CDlgOpenPic::RememberIn(CString* folder, int* filterIndex)
{
    m_pFolder = folder;
    m_pFilterIndex = filterIndex;
    if (folder && !folder->IsEmpty())
        m_strInitialDir = *folder;
    if (filterIndex)
        m_nFilterIndex = *filterIndex;
}

INT_PTR CDlgOpenPic::DoModal()
{
    m_box.m_strInitialDir = m_strInitialDir;
    m_box.m_nFilterIndex = m_nFilterIndex;
    const INT_PTR result = m_box.DoModal();
    // Taken back even after Cancel, but the caller's own variable changes only on OK.
    m_nFilterIndex = m_box.m_nFilterIndex;
    if (result == IDOK && m_pFolder)
        *m_pFolder = FolderOf(GetPathName());
    if (result == IDOK && m_pFilterIndex)
        *m_pFilterIndex = m_nFilterIndex;
    return result;
}
