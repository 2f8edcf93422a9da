// The unit's background as a whole: fill, colours, picture and diagonal
// lines set by the format commands, each recorded for undo first.
#include "units/Unit_p.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/FillPicture.h"
#include "units/PicturePathList.h"
#include "units/UnitUndo.h"
#include "units/ZarnMetaFile.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Changes what a unit draws behind its text. The unit owns its picture and its metafile through
// raw pointers and shows one or the other, so installing either deletes its counterpart.
// CUnitBackgroundPainter holds the shared steps that drop these objects and keep the fill words in
// m_fill in line with the picture. The setters store the new state and then redraw, which needs
// both a device context and a line list.
constexpr UINT kIdsNoMemory = 235;

// A unit detached from its content cell has no text to draw.
void RedrawUnit(CUnit* unit, CDC* dc)
{
    if (dc && unit->GetLineList())
        unit->Redraw(dc, nullptr, 1);
}

// The picture made from a file, or null after its message was shown.
CFillPicture* MakeFillPicture(CDC* dc, const CString& path, int mode)
{
    try {
        auto* picture = new CFillPicture(dc, path, mode);
        // A picture that was built but is not valid is deleted here and ends in the same null
        // result as an exception.
        if (picture->IsValid())
            return picture;
        delete picture;
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (CMemoryException* e) {
        AfxMessageBox(kIdsNoMemory);
        e->Delete();
    } catch (CException* e) { // the picture showed its own message
        e->Delete();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsNoMemory);
    }
    return nullptr;
}

} // namespace

void CUnitBackgroundPainter::DropBackgroundPicture()
{
    // Pointer, tried flag and path are reset together, so none of them goes on describing a
    // deleted picture. The fill words are not touched; ClearPictureForMetafile resets those it
    // needs itself.
    delete m_unit.m_pBackPicture;
    m_unit.m_pBackPicture = nullptr;
    m_unit.m_bBackPictureTried = 0;
    m_unit.m_strBackPicturePath.Empty();
}

void CUnitBackgroundPainter::DropBackgroundMetafile()
{
    delete m_unit.m_hBackMetafile;
    m_unit.m_hBackMetafile = nullptr;
}

void CUnitBackgroundPainter::SetPictureFillWords(const CString& path, int mode)
{
    // A negative style means no fill, so style 1 makes the picture count as one. word3 carries the
    // mode and word10 what the path list returns for the path.
    m_unit.m_fill.style = 1;
    m_unit.m_fill.kind = kFillPicture;
    m_unit.m_fill.word3 = mode;
    m_unit.m_fill.word10 = CPicturePathList::FindOrAdd(path);
}

int CUnit::SetFillStyle(CDC* dc, int style, int recordUndo)
{
    if (recordUndo)
        RecordUndo(kUnitUndoFillStyle, &style);
    // The unit had no fill until now, so a colour left in the block must not show up with the new
    // style.
    if (m_fill.style < 0)
        m_fill.color = 0;
    CUnitBackgroundPainter background(*this);
    background.DropBackgroundPicture();
    background.DropBackgroundMetafile();
    m_fill.style = style;
    RedrawUnit(this, dc);
    return 1;
}

int CUnit::SetFillBlock(CDC* dc, const FillBlock& block, int recordUndo)
{
    // Protection is tested before the undo record, so a refused change leaves no trace.
    if (m_protection.background)
        return 0;
    if (recordUndo)
        RecordUndo(kUnitUndoFillBlock, &block);
    m_fill = block;
    CUnitBackgroundPainter background(*this);
    background.DropBackgroundPicture();
    background.DropBackgroundMetafile();
    // An attached cell is handed the same block; a detached unit changes only itself.
    if (m_pContent)
        m_pContent->SetTextColour(&block);
    RedrawUnit(this, dc);
    return 1;
}

BOOL CUnit::GetFillBlock(FillBlock* block) const
{
    // Without a fill only the style is written, and the other members of the caller's block keep
    // their values.
    if (m_fill.style < 0) {
        block->style = -1;
        return FALSE;
    }
    *block = m_fill;
    return TRUE;
}

void CUnit::SetFillColor(CDC* dc, COLORREF color, int recordUndo)
{
    if (recordUndo)
        RecordUndo(kUnitUndoFillColor, &color);
    m_fill.color = int32_t(color);
    RedrawUnit(this, dc);
}

void CUnit::SetBackColor(CDC* dc, COLORREF color, int recordUndo)
{
    if (recordUndo)
        RecordUndo(kUnitUndoBackColor, &color);
    m_crBack = color;
    RedrawUnit(this, dc);
}

int CUnit::SetBackgroundPicture(CDC* dc, const CString& path, int mode)
{
    if (m_protection.background || path.IsEmpty())
        return 0;
    // The same file is not loaded again. An equal mode means nothing to do; another mode is
    // changed on the picture in place, and SetBackgroundPictureMode makes the undo record.
    if (m_pBackPicture && m_pBackPicture->GetPath() == path) {
        if (m_pBackPicture->GetMode() == mode)
            return 0;
        SetBackgroundPictureMode(dc, mode);
        CUnitBackgroundPainter(*this).SetPictureFillWords(path, mode);
        return 1;
    }
    CFillPicture* picture = MakeFillPicture(dc, path, mode);
    // The new picture is made before the old one is deleted, so a failed load leaves the picture
    // and fill in place and only the path is remembered.
    if (!picture) {
        m_strBackPicturePath = path;
        return 0;
    }
    // Recorded while the unit still holds the former path and fill.
    RecordUndo(kUnitUndoBackPicture, &path, &mode);
    delete m_pBackPicture;
    m_pBackPicture = picture;
    m_strBackPicturePath = path;
    m_nBackPictureMode = mode;
    CUnitBackgroundPainter background(*this);
    background.DropBackgroundMetafile();
    background.SetPictureFillWords(path, mode);
    RedrawUnit(this, dc);
    return 1;
}

void CUnit::SetBackgroundPictureMode(CDC* dc, int mode)
{
    if (!m_pBackPicture || m_pBackPicture->GetMode() == mode)
        return;
    const int old = m_pBackPicture->GetMode();
    m_pBackPicture->SetMode(mode);
    m_nBackPictureMode = mode;
    // Recorded after the change: the record reads the new mode from the unit.
    RecordUndo(kUnitUndoPictureMode, &old);
    RedrawUnit(this, dc);
    m_fill.word3 = mode;
}

int CUnit::GetBackgroundPictureMode() const { return m_pBackPicture ? m_pBackPicture->GetMode() : 0; }

int CUnit::SetDiagonalLines(CDC* dc, const DiagonalLineStyle& style)
{
    // Setting lines identical to the present ones adds no undo record and no redraw. The
    // comparison runs over the raw bytes of the struct.
    if (m_diagonal.present && std::memcmp(&m_diagonal, &style, sizeof style) == 0)
        return 0;
    RecordUndo(kUnitUndoDiagonalLines, &style);
    m_diagonal = style;
    RedrawUnit(this, dc);
    return 1;
}

void CUnitBackgroundPainter::ClearPictureForMetafile()
{
    // Without a picture the fill stays as it is, so a plain fill survives the arrival of a
    // metafile.
    if (!m_unit.m_pBackPicture)
        return;
    DropBackgroundPicture();
    m_unit.m_fill.kind = kFillSolid;
    m_unit.m_fill.word10 = 0;
}

void CUnit::SetBackgroundMetafileFromFile(CDC* dc, const char* path, int recordUndo)
{
    auto metafile = std::make_unique<CZarnMetaFile>();
    if (metafile->LoadFile(path)) {
        // The record is made while the unit still holds its former metafile and before release
        // gives up the new one.
        if (recordUndo)
            RecordUndo(kUnitUndoBackMetafile, metafile.get());
        CUnitBackgroundPainter(*this).DropBackgroundMetafile();
        m_hBackMetafile = metafile.release();
    }
    CUnitBackgroundPainter(*this).ClearPictureForMetafile();
    RedrawUnit(this, dc);
}

// Takes ownership: the next drop deletes the metafile, so the caller must not. It must not be the
// one the unit already holds, which is deleted before the new pointer is stored. No undo record is
// made here.
void CUnit::SetBackgroundMetafile(CDC* dc, CZarnMetaFile* metafile)
{
    if (!metafile)
        return;
    CUnitBackgroundPainter background(*this);
    background.DropBackgroundMetafile();
    m_hBackMetafile = metafile;
    background.ClearPictureForMetafile();
    RedrawUnit(this, dc);
}

void CUnitBackgroundPainter::ClearBackgroundMetafile(CDC* dc)
{
    DropBackgroundMetafile();
    RedrawUnit(&m_unit, dc);
}
