// Pictures, metafiles, documents and OLE objects in the record cells of the
// current form: put in from files, removed, saved, opened, shown in another
// mode, printed on a page of their own, and imported as new records. OLE
// objects have no host here: a new object is an embedded file, opened with
// the desktop's program for its type.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PictureViewWnd.h"
#include "app/ZarnApp.h"
#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgFillPics.h"
#include "dialogs/DlgImportProgress.h"
#include "dialogs/DlgInsertFile.h"
#include "dialogs/DlgOpenPic.h"
#include "dialogs/ObjectFileChoice.h"
#include "dialogs/DlgPicSize.h"
#include "dialogs/DlgPrintPic.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/RegularForm.h"
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/OleDataObject.h"
#include "units/FileUnit.h"
#include "units/PictureImage.h"
#include "units/LongBinary.h"
#include "units/ObjectInRectForPic.h"
#include "units/PictureUnit.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr UINT kCmdInsertCellPicture = 33136;
constexpr UINT kCmdDeletePicture = 33006;
constexpr UINT kCmdImportPictures = 33007;
constexpr UINT kCmdModeFit = 33138;
constexpr UINT kCmdModeNatural = 33139;
constexpr UINT kCmdModeStretch = 33140;
constexpr UINT kCmdModeDescription = 33154;
constexpr UINT kCmdPrintCellPicture = 33141;
constexpr UINT kCmdPrintPicture = 33142;
constexpr UINT kCmdInsertCellMetafile = 32986;
constexpr UINT kCmdImportMetafiles = 33008;
constexpr UINT kCmdDeleteMetafile = 33160;
constexpr UINT kCmdSaveMetafile = 33161;
constexpr UINT kCmdInsertDocument = 33083;
constexpr UINT kCmdSaveDocument = 33084;
constexpr UINT kCmdDeleteDocument = 33085;
constexpr UINT kCmdOpenDocument = 33089;
constexpr UINT kCmdImportDocuments = 33098;
constexpr UINT kCmdImportOleFiles = 33097;
constexpr UINT kCmdOleContent = 33092;
constexpr UINT kCmdOleDescription = 33091;
constexpr UINT kCmdOpenOleObject = 32963;
constexpr UINT kCmdDeleteOleObject = 33137;
constexpr UINT kCmdInsertNewObject = 57856;
constexpr UINT kCmdStretchBackground = 32868; // 扩展模式
constexpr UINT kCmdTileBackground = 32869;    // 组合模式
constexpr UINT kCmdFullScreen = 33157;
constexpr UINT kCmdResizeInlinePicture = 33103;
constexpr int kBackgroundStretch = 1;
constexpr int kBackgroundTile = 2;
constexpr UINT kIdsPictureFilter = 698;
// One flag set serves the open and the save boxes alike. The overwrite prompt takes effect in a
// save box, where it is what stands between the user and replacing an existing file.
constexpr DWORD kDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr int kOleContentMode = 1;
constexpr int kOleDescriptionMode = 0;
// These tell GetFileImportFields and the progress box which sort of field the imported files go
// into.
constexpr int kKindPicture = 16;
constexpr int kKindMetafile = 32;
constexpr int kKindOle = 48;
constexpr int kKindDocument = 64;
// One centimetre is 1000 hundredths of a millimetre, so a stored margin of 2500 shows as 2.5 and a
// typed 2.5 is stored as 2500.
constexpr double kMarginScale = 1000; // centimetres to hundredths of a millimetre
// A filter is a list of description|pattern pairs closed by a double bar. The texts here are UTF-8
// bytes and have to go through Utf8() before a dialog gets them.
constexpr char kMetafileFilter[] = "图元(*.emf)|*.emf||";
constexpr char kAllFilesFilter[] = "所有(*.*)|*.*||";
constexpr char kInsertCaption[] = "插入";

struct PictureMode {
    UINT id;
    int mode;
};
// The default branches of the update handler and the command handler both search this table. A
// mode added here also needs its id in the list of MapCellPictureCommands, or neither handler is
// called for it.
constexpr PictureMode kPictureModes[] = {{kCmdModeFit, CPictureUnit::kFit},
                                         {kCmdModeNatural, CPictureUnit::kNatural},
                                         {kCmdModeStretch, CPictureUnit::kStretch},
                                         {kCmdModeDescription, CPictureUnit::kDescription}};

// The form whose cells the commands act on: the active inner form of a
// form that holds them, else the form itself.
CRegularForm* CellForm(CTableForm* current)
{
    // The cast gives null both for no current form and for a form of another class, so callers
    // must test the result. Only one level of inner form is followed.
    auto* form = dynamic_cast<CRegularForm*>(current);
    if (form && form->GetActiveInnerForm())
        return form->GetActiveInnerForm();
    return form;
}

// The form that takes a new cell value: a combined form hands it to its
// inner form once the master row has cells of its own.
CRegularForm* ValueTarget(CTableForm* current, CRegularForm* cellForm)
{
    // Given the same current form that CellForm was asked about, this returns the outer form,
    // while the cell form may be its inner one. Undo steps and new values of pictures, metafiles
    // and documents go through the outer form; the OLE commands work on the cell form directly.
    auto* form = dynamic_cast<CRegularForm*>(current);
    return form ? form : cellForm;
}

// Picture and metafile fields share one unit class, and the field type alone tells them apart. For
// one cell, at most one of the two types can therefore give a unit; a null form, an empty cell
// position or another unit class gives null.
CPictureUnit* PictureUnitOf(CRegularForm* form, int fieldType)
{
    auto* unit = form ? dynamic_cast<CPictureUnit*>(form->GetActiveUnit()) : nullptr;
    return unit && unit->GetFieldType() == fieldType ? unit : nullptr;
}

CFileUnit* FileUnitOf(CRegularForm* form)
{
    return form ? dynamic_cast<CFileUnit*>(form->GetActiveUnit()) : nullptr;
}

// The BMP file image 打印图像... prints: a picture cell's stored picture, or
// the picture at the caret of any other cell.
struct PrintablePicture {
    // The bytes are borrowed from the unit or inline object and must not be freed here. The
    // pointer is set only together with a nonzero size, so callers may test the pointer alone.
    const BYTE* image = nullptr;
    size_t size = 0;
};
PrintablePicture PrintablePictureOf(CRegularForm* form)
{
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit)
        return {};
    // A picture cell answers for itself: when it is empty the search ends here and does not go on
    // to an inline picture. The size is that of the decoded image, not of the stored field value,
    // so it is asked after decoding.
    if (CPictureUnit* picture = PictureUnitOf(form, CPictureUnit::kPictureField)) {
        if (!picture->HasContent())
            return {};
        const BYTE* image = picture->DecodeStoredPicture();
        const size_t size = picture->GetBinaryCell() ? picture->GetBinaryCell()->GetDecodedSize() : 0;
        return image && size ? PrintablePicture{image, size} : PrintablePicture{};
    }
    const CObjectInRectForPic* atCaret = unit->GetInlineObjectAtCaret();
    if (!atCaret || !atCaret->GetPicture() || !atCaret->GetPictureSize())
        return {};
    return {atCaret->GetPicture(), atCaret->GetPictureSize()};
}

bool PrinterReady()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return false;
    // The defaults are settled before the flag is read, so the answer reflects them. Zero and
    // negative values both count as not ready.
    app->EnsurePrinterDefaults();
    return app->m_bPrinterReady > 0;
}

CString Utf8(const char* text)
{
    return CString::FromUtf8(text);
}

constexpr short kPortraitPaper = 1;
constexpr short kLandscapePaper = 2;
constexpr size_t kBmpFileHeaderBytes = 14;

// The pixel size of a BMP file image whose header holds together, else 0 x 0.
CSize BmpPixelSize(const BYTE* image, size_t size)
{
    // The check comes first because the copy below reads a whole info header without testing the
    // length itself.
    if (!IsDrawableBmpImage(image, size))
        return CSize(0, 0);
    BITMAPINFOHEADER header;
    // The info header starts 14 bytes into the file, which is not a multiple of four, so it is
    // copied out rather than read through a cast pointer.
    std::memcpy(&header, image + kBmpFileHeaderBytes, sizeof header);
    // A BMP stored top-down has a negative height: -480 must count as 480 pixels.
    return CSize(header.biWidth, std::abs(int(header.biHeight)));
}

// The page of the frame this view is active in, whichever frame holds it.
void SetFramePaperOrientation(CZarnView& view, short orientation)
{
    // A view that is not the active one of its frame changes nothing, since the frame's rulers
    // then belong to another view. Child frames and the main frame have no common type with this
    // call, hence the two casts.
    CFrameWnd* frame = view.GetParentFrame();
    if (!frame || frame->GetActiveView() != &view)
        return;
    if (auto* child = dynamic_cast<CChildFrame*>(frame))
        child->SetRulerOrientation(orientation);
    else if (auto* main = dynamic_cast<CMainFrame*>(frame))
        main->SetRulerOrientation(orientation);
}

} // namespace

INT_PTR RunPictureBox(CDlgOpenPic& dlg)
{
    // The box gets the addresses of the application's own folder and filter index, so these must
    // outlive it. Without an application object it still runs, but remembers nothing.
    if (CZarnApp* app = CZarnApp::Get())
        dlg.RememberIn(&app->m_strPicPath, &app->m_nPicFilterIndex);
    return dlg.DoModal();
}

INT_PTR RunMetafileBox(CDlgOpenPic& dlg)
{
    CZarnApp* app = CZarnApp::Get();
    if (app) {
        // The preview switch is passed by address, unlike the folder, which is copied in before
        // the box runs and written back after it.
        dlg.SetPreview(CDlgOpenPic::kPreviewMetafile, &app->m_bPreviewMetaInCustomDlg);
        if (!app->m_strMetaPath.IsEmpty())
            dlg.m_strInitialDir = app->m_strMetaPath;
    }
    const INT_PTR answer = dlg.DoModal();
    // Only an accepted file moves the remembered folder; a cancelled box leaves it alone.
    // SaveCellMetafile starts from the same folder but does not update it.
    if (answer == IDOK && app)
        app->m_strMetaPath = FolderOf(dlg.GetPathName());
    return answer;
}

void CZarnView::MapCellPictureCommands()
{
    // The ids are scattered and other commands' ids lie between them, so each is mapped as a range
    // of one. The range form is used because it hands the id to the handler, which serves the
    // whole list through its switch.
    for (UINT id : {kCmdInsertCellPicture,  kCmdDeletePicture,   kCmdImportPictures,  kCmdModeFit,
                    kCmdModeNatural,        kCmdModeStretch,     kCmdModeDescription, kCmdPrintCellPicture,
                    kCmdInsertCellMetafile, kCmdImportMetafiles, kCmdDeleteMetafile,  kCmdSaveMetafile,
                    kCmdInsertDocument,     kCmdSaveDocument,    kCmdDeleteDocument,  kCmdOpenDocument,
                    kCmdImportDocuments,    kCmdImportOleFiles,  kCmdOleContent,      kCmdOleDescription,
                    kCmdOpenOleObject,      kCmdDeleteOleObject, kCmdInsertNewObject, kCmdFullScreen}) {
        MapCommandRange(id, id, &CZarnView::OnCellPictureCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateCellPictureCommand);
    }
    // These two have no update handler here. The resize handler therefore checks for a picture
    // itself, and the print command is also sent from code, at the end of PrintCellPicture.
    MapCommand(kCmdPrintPicture, &CZarnView::OnPrintPictureCommand);
    MapCommand(kCmdResizeInlinePicture, &CZarnView::OnResizeInlinePicture);
    for (UINT id : {kCmdStretchBackground, kCmdTileBackground}) {
        MapCommandRange(id, id, &CZarnView::OnBackgroundPictureMode);
        MapUpdateUI(id, &CZarnView::OnUpdateBackgroundPictureMode);
    }
}

// The picture at the screen's size; the viewer steps through the records
// of the record set the cursor stands in (a view's inner records when it
// stands there) from the current one.
void CZarnView::ShowCellPictureFullScreen(CRegularForm* form)
{
    CPictureUnit* unit = PictureUnitOf(form, CPictureUnit::kPictureField);
    const BYTE* image = unit ? unit->DecodeStoredPicture() : nullptr;
    // An image can only come from a unit, so testing the image also covers the unit. The size
    // stays 0 when a link in the chain is missing, and the check below then leaves.
    const size_t size = image && unit->GetBinaryCell() ? unit->GetBinaryCell()->GetDecodedSize() : 0;
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    CPictureViewWnd* viewer = frame ? frame->GetPictureViewWnd() : nullptr;
    if (size <= sizeof(BITMAPFILEHEADER) || !viewer)
        return;
    FormDC dc(this);
    // The viewer takes the bitmap without its 14-byte file header: of a 1000-byte image it gets
    // 986 bytes, starting at the info header. It is given the record set only once it has accepted
    // the picture.
    if (viewer->ShowBitmap(image + sizeof(BITMAPFILEHEADER), size - sizeof(BITMAPFILEHEADER),
                           dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES), unit))
        viewer->SetRecordset(form->GetCurrentRecordset(), form->GetCurrentFieldIndex());
}

void CZarnView::OnResizeInlinePicture()
{
    CTableForm* form = GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    CObjectInRectForPic* picture = unit ? unit->GetInlineObjectAtCaret() : nullptr;
    if (!picture)
        return;
    CDlgPicSize dlg(this);
    // Sizes are cut off at 0 before the cast, because -1 as a UINT would show as 4294967295. The
    // new size starts out equal to the current one, so accepting the box unchanged keeps the
    // picture's size.
    dlg.m_nNaturalHeight = UINT(std::max(picture->GetPictureHeight(), 0));
    dlg.m_nNaturalWidth = UINT(std::max(picture->GetPictureWidth(), 0));
    dlg.m_nCurrentHeight = dlg.m_nNewHeight = UINT(std::max(picture->GetHeight(), 0));
    dlg.m_nCurrentWidth = dlg.m_nNewWidth = UINT(std::max(picture->GetWidth(), 0));
    if (dlg.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    FormDC dc(this);
    CCaretGuard caret(this);
    // The undo step has to hold the state before the change, so it is recorded ahead of the
    // resize, and only after the box was accepted: cancelling leaves no step behind.
    form->RecordActivePositionUndo();
    const SIZE size{LONG(dlg.m_nNewWidth), LONG(dlg.m_nNewHeight)};
    form->GetActiveUnit()->ResizeInlineObject(dc, &size);
}

void CZarnView::OnPrintPictureCommand()
{
    PrintWithCommand(kCmdPrintPicture);
}

// 扩展模式 stretches the active unit's background picture, 组合模式 tiles it;
// each is offered while the other mode is on.
void CZarnView::OnBackgroundPictureMode(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit)
        return;
    FormDC dc(this);
    form->RecordActivePositionUndo();
    unit->SetBackgroundPictureMode(dc, nID == kCmdStretchBackground ? kBackgroundStretch : kBackgroundTile);
}

void CZarnView::OnUpdateBackgroundPictureMode(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    // The mode the unit must be in now, not the one the command sets: stretching needs mode 2 and
    // tiling needs mode 1. A unit in neither mode gets both commands disabled.
    const int from = pCmdUI->m_nID == kCmdStretchBackground ? kBackgroundTile : kBackgroundStretch;
    pCmdUI->Enable(unit && unit->GetBackgroundPictureMode() == from);
}

void CZarnView::OnUpdateCellPictureCommand(CCmdUI* pCmdUI)
{
    CRegularForm* form = CellForm(GetCurrentForm());
    CPictureUnit* picture = PictureUnitOf(form, CPictureUnit::kPictureField);
    CPictureUnit* metafile = PictureUnitOf(form, CPictureUnit::kMetafileField);
    CFileUnit* file = FileUnitOf(form);
    // True only with a form, so the cases below that begin with this flag may use the form without
    // testing it again.
    const bool bound = form && form->IsBoundToDatabase();
    BOOL enable = FALSE;
    // A value of -1 means the command carries no check mark, and the item's mark is then left
    // untouched. 0 and 1 are written to it.
    int check = -1;
    switch (pCmdUI->m_nID) {
    case kCmdInsertCellPicture:
        // Two kinds of cell take the command: a picture field, and formatted text, which gets the
        // picture inline. OnCellPictureCommand separates them again by CanSetPicture.
        enable = form && (form->CanSetPicture() || (form->GetActiveUnit() && form->GetActiveUnit()->IsFormattedText()));
        break;
    case kCmdDeletePicture: enable = bound && picture && picture->HasStoredPicture(); break;
    case kCmdImportPictures: enable = form && form->CanImportPictures(); break;
    // The printer is asked about only when there is an image to print.
    case kCmdPrintCellPicture: enable = PrintablePictureOf(form).image && PrinterReady(); break;
    case kCmdFullScreen: enable = picture && picture->HasContent(); break;
    case kCmdInsertCellMetafile: enable = bound && form->CanInsertMetafile(); break;
    case kCmdImportMetafiles: enable = bound && form->CanImportMetafiles(); break;
    case kCmdDeleteMetafile:
    case kCmdSaveMetafile: enable = bound && metafile && metafile->HasStoredMetafile(); break;
    case kCmdInsertDocument: enable = form && form->CanInsertDocument() && form->CanSetFile(); break;
    case kCmdSaveDocument:
    case kCmdDeleteDocument:
    case kCmdOpenDocument: enable = form && form->CanInsertDocument() && file && file->HasStoredFile(); break;
    case kCmdImportDocuments: enable = form && form->CanImportDocuments(); break;
    case kCmdImportOleFiles: enable = bound && form->CanImportOleFiles(); break;
    case kCmdOleContent:
    case kCmdOleDescription: {
        enable = bound && form->IsOleCellCurrent();
        const int mode = pCmdUI->m_nID == kCmdOleContent ? kOleContentMode : kOleDescriptionMode;
        // The unit is read only when the command is enabled, which relies on a current OLE cell
        // having an active unit. On other cells the expression is 0 and the mark is cleared.
        check = enable && form->GetActiveUnit()->GetDisplayMode() == mode;
        break;
    }
    case kCmdDeleteOleObject: enable = bound && form->HasCurrentOleObject(); break;
    case kCmdOpenOleObject: enable = bound && form->IsOleCellCurrent(); break;
    case kCmdInsertNewObject: enable = bound && form->CanInsertCellOleObject(); break;
    default:
        for (const PictureMode& m : kPictureModes)
            if (m.id == pCmdUI->m_nID) {
                enable = picture != nullptr;
                check = picture && picture->GetDisplayMode() == m.mode;
            }
        break;
    }
    pCmdUI->Enable(enable);
    if (check >= 0)
        pCmdUI->SetCheck(check);
}

void CZarnView::OnCellPictureCommand(UINT nID)
{
    CRegularForm* form = CellForm(GetCurrentForm());
    if (!form)
        return;
    // The batch spans the whole command, so a message added deep inside a handler, such as the
    // write error in SaveCellMetafile, still falls within it.
    CMsgBatch batch;
    switch (nID) {
    case kCmdInsertCellPicture:
        if (form->CanSetPicture())
            InsertCellPicture(form);
        else
            OnInsertPicture();
        break;
    // Deleting is setting the value from an empty path. The undo step is recorded on the same form
    // that takes the change, and before it.
    case kCmdDeletePicture:
    case kCmdDeleteMetafile:
    case kCmdDeleteDocument: {
        FormDC dc(this);
        CRegularForm* target = ValueTarget(GetCurrentForm(), form);
        target->RecordActivePositionUndo();
        if (nID == kCmdDeletePicture)
            target->SetPictureFromFile(CString(), -1, -1, FALSE);
        else if (nID == kCmdDeleteMetafile)
            target->SetMetafileFromFile(CString(), -1, -1, FALSE);
        else
            target->SetFileFromPath(CString(), -1, -1, FALSE);
        break;
    }
    case kCmdDeleteOleObject: {
        FormDC dc(this);
        form->DeleteCellOleObject();
        break;
    }
    case kCmdInsertNewObject: InsertCellOleObject(form); break;
    case kCmdOpenOleObject:
        if (form->IsBoundToDatabase())
            form->OpenCellOleObject();
        break;
    case kCmdImportPictures: ImportCellFiles(form, LoadStringById(kIdsPictureFilter), kKindPicture); break;
    case kCmdImportMetafiles: ImportCellFiles(form, Utf8(kMetafileFilter), kKindMetafile); break;
    case kCmdImportOleFiles: ImportCellFiles(form, Utf8(kAllFilesFilter), kKindOle); break;
    case kCmdImportDocuments:
        // The field brings its own file type. With the description "Text" and the pattern "*.txt"
        // the filter becomes "Text|*.txt||".
        if (CFileUnit* file = FileUnitOf(form))
            ImportCellFiles(form, file->GetDescription() + "|" + file->GetPattern() + "||", kKindDocument);
        break;
    case kCmdPrintCellPicture: PrintCellPicture(form); break;
    case kCmdFullScreen: ShowCellPictureFullScreen(dynamic_cast<CRegularForm*>(GetCurrentForm())); break;
    case kCmdInsertCellMetafile: InsertCellMetafile(form); break;
    case kCmdSaveMetafile: SaveCellMetafile(form); break;
    case kCmdInsertDocument: InsertCellDocument(form); break;
    case kCmdSaveDocument: SaveCellDocument(form); break;
    case kCmdOpenDocument:
        if (CFileUnit* file = FileUnitOf(form))
            file->OpenStoredFile();
        break;
    case kCmdOleContent:
    case kCmdOleDescription:
        // Tested again here because the active unit is used without a null check. The new display
        // mode shows once the window repaints, which the Invalidate asks for.
        if (form->IsOleCellCurrent()) {
            form->GetActiveUnit()->SetDisplayMode(nID == kCmdOleContent ? kOleContentMode : kOleDescriptionMode);
            Invalidate(TRUE);
        }
        break;
    default:
        for (const PictureMode& m : kPictureModes)
            if (m.id == nID)
                SetCellPictureMode(form, m.mode);
        break;
    }
}

void CZarnView::SetCellPictureMode(CRegularForm* form, int mode)
{
    CPictureUnit* picture = PictureUnitOf(form, CPictureUnit::kPictureField);
    if (!picture)
        return;
    FormDC dc(this);
    picture->SetDisplayMode(mode, nullptr);
    // Locals are destroyed in reverse order, so the update guard ends before the device context
    // declared above it is released. Keep that order.
    CUpdateGuard update(form);
    form->DrawForm(dc, nullptr, TRUE);
}

// The common gate of copying and pasting: a bound form whose active cell is a picture, a metafile
// or formatted text. Each of the three needs an active unit, so a non-null result also promises
// one.
CRegularForm* CZarnView::ClipboardPictureCell()
{
    CRegularForm* form = CellForm(GetCurrentForm());
    if (!form || !form->IsBoundToDatabase())
        return nullptr;
    const bool picture = PictureUnitOf(form, CPictureUnit::kPictureField) != nullptr;
    const bool formattedText = form->GetActiveUnit() && form->GetActiveUnit()->IsFormattedText();
    return picture || formattedText || PictureUnitOf(form, CPictureUnit::kMetafileField) ? form : nullptr;
}

BOOL CZarnView::CanCopyCellPicture()
{
    CRegularForm* form = ClipboardPictureCell();
    if (!form)
        return FALSE;
    const CPictureUnit* picture = PictureUnitOf(form, CPictureUnit::kPictureField);
    const CPictureUnit* metafile = PictureUnitOf(form, CPictureUnit::kMetafileField);
    // Formatted text passes the gate above but is neither kind of unit, so it gives FALSE here.
    return (picture && picture->HasStoredPicture()) || (metafile && metafile->HasStoredMetafile());
}

void CZarnView::CopyCellPicture()
{
    if (!CanCopyCellPicture())
        return;
    FormDC dc(this);
    ClipboardPictureCell()->CopyCellToClipboard();
}

BOOL CZarnView::CanPasteCellPicture(const COleDataObject& data)
{
    CRegularForm* form = ClipboardPictureCell();
    if (!form)
        return FALSE;
    // The active unit needs no test, as the gate has vouched for it. The cell decides the
    // clipboard format: text and picture cells want a DIB, a metafile cell an enhanced metafile.
    // Data that offers only an enhanced metafile is therefore refused by a picture cell.
    if (form->GetActiveUnit()->IsFormattedText())
        return form->CanPasteIntoCurrentCell() && data.IsDataAvailable(CF_DIB);
    if (form->CanSetPicture())
        return data.IsDataAvailable(CF_DIB);
    return form->CanSetMetafile() && data.IsDataAvailable(CF_ENHMETAFILE);
}

void CZarnView::PasteCellPicture(COleDataObject& data)
{
    if (!CanPasteCellPicture(data))
        return;
    FormDC dc(this);
    ClipboardPictureCell()->PasteIntoCell(&data);
}

void CZarnView::InsertCellPicture(CRegularForm* form)
{
    if (!form->CanSetPicture())
        return;
    CDlgOpenPic dlg(kDialogFlags, LoadStringById(kIdsPictureFilter), Utf8(kInsertCaption), this);
    dlg.ShowLinkOptions();
    if (CZarnApp* app = CZarnApp::Get())
        dlg.SetPreview(CDlgOpenPic::kPreviewPicture, &app->m_bPreviewPicInCustomDlg);
    if (RunPictureBox(dlg) != IDOK)
        return;
    // A file refused says why (no picture, a link to a PNG).
    CMsgBatch batch;
    // The device context is taken after the box has closed, so none is held while the user chooses
    // a file.
    FormDC dc(this);
    CRegularForm* target = ValueTarget(GetCurrentForm(), form);
    target->RecordActivePositionUndo();
    if (!target->SetPictureFromFile(dlg.GetPathName(), -1, -1, dlg.m_nLink))
        return;
    // The picture put in is seen, not only named: a cell that shows its
    // pictures' descriptions shows them fitted from now on.
    CPictureUnit* picture = PictureUnitOf(form, CPictureUnit::kPictureField);
    // The value went in through the target form, but the display mode belongs to the unit of the
    // cell form, so the unit is looked up there. Modes other than description are the user's
    // choice and stay.
    if (picture && picture->GetDisplayMode() == CPictureUnit::kDescription)
        SetCellPictureMode(form, CPictureUnit::kFit);
}

void CZarnView::InsertCellMetafile(CRegularForm* form)
{
    CDlgOpenPic dlg(kDialogFlags, Utf8(kMetafileFilter), Utf8(kInsertCaption), this);
    dlg.ShowLinkOptions();
    if (RunMetafileBox(dlg) != IDOK)
        return;
    FormDC dc(this);
    CRegularForm* target = ValueTarget(GetCurrentForm(), form);
    target->RecordActivePositionUndo();
    const CString path = dlg.GetPathName();
    if (form->IsBoundToDatabase())
        target->SetMetafileFromFile(path, -1, -1, dlg.m_nLink);
}

void CZarnView::SaveCellMetafile(CRegularForm* form)
{
    CPictureUnit* metafile = PictureUnitOf(form, CPictureUnit::kMetafileField);
    CContentBlock* cell = form->GetCurrentContentBlock();
    if (!metafile || !cell || !metafile->HasStoredMetafile())
        return;
    CZarnApp* app = CZarnApp::Get();
    // The default extension is added to a name typed without one, so "map" is saved as "map.emf".
    CFileDialog dlg(FALSE, "emf", nullptr, kDialogFlags, Utf8(kMetafileFilter), this);
    if (app && !app->m_strMetaPath.IsEmpty())
        dlg.m_strInitialDir = app->m_strMetaPath;
    if (dlg.DoModal() != IDOK)
        return;
    // Only an embedded metafile has bytes to write; a linked one writes nothing.
    const LongBinaryValue value = ReadLongBinaryValue(cell->GetDataBuffer().data(), cell->GetDataBuffer().size());
    if (value.kind != LongBinaryKind::Metafile)
        return;
    try {
        // Opening with modeCreate empties an existing file at once; the user has agreed to that in
        // the save box. A failure to open or write ends up as text in the message batch.
        CFile out(dlg.GetPathName(), CFile::modeCreate | CFile::modeWrite);
        out.Write(value.content, UINT(value.contentLength));
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    }
}

void CZarnView::InsertCellDocument(CRegularForm* form)
{
    CFileUnit* file = FileUnitOf(form);
    if (!file || !form->CanSetFile())
        return;
    // The filter comes from the field itself, so the box lists the file type the field was defined
    // for.
    CDlgInsertFile dlg(kDialogFlags, file->GetDescription() + "|" + file->GetPattern() + "||", this);
    if (dlg.DoModal() != IDOK)
        return;
    FormDC dc(this);
    CRegularForm* target = ValueTarget(GetCurrentForm(), form);
    target->RecordActivePositionUndo();
    target->SetFileFromPath(dlg.GetPathName(), -1, -1, dlg.m_nLink);
}

void CZarnView::InsertCellOleObject(CRegularForm* form)
{
    if (!form->IsBoundToDatabase() || !form->CanInsertCellOleObject())
        return;
    CString path;
    // The file is chosen before the undo step is recorded, so backing out of the choice changes
    // nothing.
    if (!ChooseObjectFile(this, path))
        return;
    FormDC dc(this);
    form->RecordActivePositionUndo();
    form->InsertCellOleFile(path);
}

void CZarnView::SaveCellDocument(CRegularForm* form)
{
    CFileUnit* file = FileUnitOf(form);
    if (!file || !file->HasStoredFile())
        return;
    const CString pattern = file->GetStoredFileFilter();
    // The last dot decides the default extension: "*.txt" gives "txt", and a list such as
    // "*.doc;*.docx" gives "docx". A pattern without a dot leaves the extension empty.
    const int dot = pattern.ReverseFind('.');
    const CString extension = dot >= 0 ? pattern.Mid(dot + 1) : CString();
    CFileDialog dlg(FALSE, extension, nullptr, kDialogFlags,
                    file->GetDescription() + "(" + pattern + ")|" + pattern + "||", this);
    if (dlg.DoModal() == IDOK)
        file->SaveStoredFile(dlg.GetPathName());
}

void CZarnView::ImportCellFiles(CRegularForm* form, const CString& filter, int kind)
{
    CDlgFillPics dlg(kDialogFlags, filter, this);
    CString target;
    // The form fills the box's field lists here, before it is shown. If it cannot supply them, the
    // import ends without a box.
    if (!form->GetFileImportFields(dlg.m_names, dlg.m_daoTypes, dlg.m_textFields, dlg.m_fields, target, kind))
        return;
    if (CZarnApp* app = CZarnApp::Get()) {
        dlg.m_strInitialDir = app->m_strPicPath;
        dlg.m_nFilterIndex = app->m_nPicFilterIndex;
    }
    if (dlg.DoModal() != IDOK)
        return;
    CDlgImportProgress progress(dlg.GetPathNames(), form, kind, this);
    // A reference into the progress box, not a copy: the settings must be complete before its
    // DoModal runs, since the import works from them.
    CRegularForm::FileImportSettings& settings = progress.m_settings;
    settings.field = form->GetCurrentFieldIndex();
    settings.nameOnly = dlg.m_nLink;
    settings.nameField = dlg.GetNameField();
    settings.keepExtension = dlg.m_bKeepExtension;
    settings.numberField = dlg.GetNumberField();
    // The start text is used twice. From "007" the number becomes 7, while the width setting gets
    // the text itself, which still shows the three digits. Text that does not begin with a number
    // starts at 0.
    settings.start = std::atoi(dlg.m_strStart.GetString());
    settings.prefix = dlg.m_strPrefix;
    settings.width = dlg.m_strStart;
    progress.DoModal();
    // The count decides, not the box's answer, so an import broken off after some records still
    // recounts and repaints.
    if (progress.GetImportedCount() > 0) {
        FormDC dc(this);
        form->CountRecords(TRUE, TRUE, TRUE);
        Invalidate(TRUE);
    }
}

void CZarnView::PrintCellPicture(CRegularForm* form)
{
    const PrintablePicture picture = PrintablePictureOf(form);
    if (!PrinterReady() || !picture.image)
        return;
    const BYTE* image = picture.image;
    const size_t size = picture.size;
    CZarnApp* app = CZarnApp::Get();
    CDlgPrintPic dlg(this);
    if (app) {
        dlg.m_dLeft = app->m_nPrintMargins[0] / kMarginScale;
        dlg.m_dTop = app->m_nPrintMargins[1] / kMarginScale;
        dlg.m_dRight = app->m_nPrintMargins[2] / kMarginScale;
        dlg.m_dBottom = app->m_nPrintMargins[3] / kMarginScale;
        // Whatever is not portrait counts as landscape.
        dlg.m_bLandscape = app->m_nOrientation != kPortraitPaper;
        if (app->m_nPaperWidth > 0 && app->m_nPaperHeight > 0) {
            // The application keeps the paper size upright, so the sides are swapped for
            // landscape: 2100 by 2970 becomes 2970 by 2100. A size that is not positive leaves the
            // box's own values in place.
            dlg.m_nPaperWidth = dlg.m_bLandscape ? app->m_nPaperHeight : app->m_nPaperWidth;
            dlg.m_nPaperHeight = dlg.m_bLandscape ? app->m_nPaperWidth : app->m_nPaperHeight;
        }
    }
    {
        // The block releases the device context before the modal box opens; only the two
        // resolutions are needed from it.
        FormDC dc(this);
        dlg.m_nDpiX = dc->GetDeviceCaps(LOGPIXELSX);
        dlg.m_nDpiY = dc->GetDeviceCaps(LOGPIXELSY);
    }
    const CSize pixels = BmpPixelSize(image, size);
    dlg.m_nPictureWidth = pixels.cx;
    dlg.m_nPictureHeight = pixels.cy;
    dlg.SetPicture(image, size);
    if (dlg.DoModal() != IDOK)
        return;
    // The box has its own orientation values, translated here into the paper codes the rulers
    // take. This and all that follows happens only after OK, so cancelling keeps the old margins.
    SetFramePaperOrientation(*this, dlg.m_nOrientation == CDlgPrintPic::kLandscape ? kLandscapePaper : kPortraitPaper);
    if (app) {
        app->m_nPrintMargins[0] = int(dlg.m_dLeft * kMarginScale);
        app->m_nPrintMargins[1] = int(dlg.m_dTop * kMarginScale);
        app->m_nPrintMargins[2] = int(dlg.m_dRight * kMarginScale);
        app->m_nPrintMargins[3] = int(dlg.m_dBottom * kMarginScale);
    }
    // The cast drops the fraction: a scale of 62.7 prints at 62 percent.
    m_printSettings.nPicturePercentX = int(dlg.m_dScaleX);
    m_printSettings.nPicturePercentY = int(dlg.m_dScaleY);
    // The view keeps its own copy of the bytes, as the image itself belongs to the cell or inline
    // object. The vector replaces the picture of an earlier print.
    m_printPicture.assign(image, image + size);
    // SendMessage returns only after the command has been handled, and that command reaches
    // OnPrintPictureCommand without arguments. The settings and the picture must therefore be in
    // the members before this call.
    SendMessage(WM_COMMAND, kCmdPrintPicture, 0);
}
