// Document accessors and small commands: the project and the current item,
// the main window's title, the property page of the current item, the
// per-form print settings (switched off), and saving the current picture.
#include "project/ZarnDoc.h"
#include "project/PageNumberSettings.h"
#include "project/PrinterChoice.h"

#include "calc/ExceptionText.h"
#include "project/ProjectWindowHost.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr UINT IDS_SYSTEM_TITLE = 128; // "Vantu"
constexpr int kFormKindCombined = 48;
constexpr DWORD KIND_VIEWS = 0x1000, KIND_STATISTICS = 0x2000, KIND_EVENTS = 0x3000;

enum PropertyPage { PageEmpty = 1, PageTable = 2, PageEvent = 8, PageView = 5, PageStatistics = 9 };

// The picture formats of the file types the save box offers.
struct PictureType {
    const char* extension;
    int format;
};
constexpr PictureType kPictureTypes[] = {{"bmp", 1}, {"jpg", 5}, {"tif", 6}, {"tga", 4}};

IProjectWindowHost* g_projectWindow = nullptr;

// The active form when it shows a stored picture of the project database,
// with `kindMatters` only a combined form.
CTableForm* PictureForm(const CZarnDoc& doc, BOOL kindMatters)
{
    CTableForm* form = doc.m_pActiveForm;
    if (!form || !form->IsBoundToProjectDatabase() || !form->HasCurrentStoredPicture())
        return nullptr;
    return !kindMatters || form->GetKind() == kFormKindCombined ? form : nullptr;
}

} // namespace

CString CZarnDoc::s_strSystemTitle;
CString CZarnDoc::s_strLastPictureFolder;

void CZarnDoc::SetProjectWindow(IProjectWindowHost* window) { g_projectWindow = window; }
IProjectWindowHost* CZarnDoc::GetProjectWindow() { return g_projectWindow; }

int CZarnDoc::SetProjectPath(const CString& path)
{
    m_strProjectPath = path;
    if (g_projectWindow)
        g_projectWindow->RefreshDesignTree(this);
    return 0;
}

BOOL CZarnDoc::IsProjectOpen() const { return !m_bNoProject && !m_strProjectPath.IsEmpty(); }

CString CZarnDoc::GetProjectFolder() const
{
    // A new project's path is a name only until it is saved.
    std::error_code error;
    const std::filesystem::path file = CFile::ToSystemPath(m_strProjectPath);
    if (m_strProjectPath.IsEmpty() || !std::filesystem::is_regular_file(file, error))
        return CString();
    // Taken absolute now: a path named on the command line may be relative.
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    return error ? CString() : CString::FromUtf8(folder.string());
}

BOOL CZarnDoc::IsCombinedPage() const
{
    const CTableForm* form = m_formList.GetCurrentForm();
    return IsProjectOpen() && !HasDesignContent() && form && IsCombinedFamily(form->GetKind());
}

int CZarnDoc::ShowItemPropertyPage()
{
    if (!g_projectWindow || !IsProjectOpen())
        return 0;
    int page = PageEmpty;
    if (m_pActiveForm) {
        switch (m_nItemKind & KIND_MASK) {
        case 0:
            page = PageTable;
            break;
        case KIND_VIEWS:
            page = PageView;
            break;
        case KIND_STATISTICS:
            page = PageStatistics;
            break;
        case KIND_EVENTS:
            page = PageEvent;
            break;
        default:
            break;
        }
    }
    const int shown = g_projectWindow->ShowPropertyPage(page);
    // The page starts with the item's own active unit, not with what the
    // grid showed of the item before.
    if (m_pActiveForm)
        m_pActiveForm->ShowActiveUnitProperties(0);
    return shown;
}

void CZarnDoc::SetMainWindowTitle(const CString& itemText)
{
    if (!m_pDatabase || m_strProjectPath.IsEmpty())
        return;
    CString title = s_strSystemTitle.IsEmpty() ? LoadStringById(IDS_SYSTEM_TITLE) : s_strSystemTitle;
    if (!itemText.IsEmpty())
        title += "->" + itemText;
    if (CWnd* main = AfxGetMainWnd())
        main->SetWindowText(title);
}

// ---- print settings: kept by name for record lists and trend charts; forms print with the
// common settings -------------------------------------------------------------------------

namespace {

constexpr int kPrintKindRecordList = 64;
constexpr int kPrintKindTrend = 80;
static_assert(sizeof(LOGFONTA) == CPrintParams::kLogFontBytes);

bool KeepsPrintParams(int kind, const CString& name)
{
    return (kind == kPrintKindRecordList || kind == kPrintKindTrend) && !name.IsEmpty();
}

} // namespace

CPrintParams* CZarnDoc::FindPrintParams(int kind, const CString& name) const
{
    if (!KeepsPrintParams(kind, name))
        return nullptr;
    for (const auto& params : m_printParams)
        if (params->m_nItemKind == kind && params->m_strItemName == name)
            return params.get();
    return nullptr;
}

// Only a program with its main frame prints: no entry without one.
CPrintParams* CZarnDoc::FindOrAddPrintParams(int kind, const CString& name)
{
    if (!KeepsPrintParams(kind, name) || !GetBrowseShell())
        return nullptr;
    CPrintParams* params = FindPrintParams(kind, name);
    if (!params) {
        m_printParams.push_back(std::make_unique<CPrintParams>());
        params = m_printParams.back().get();
        params->m_nItemKind = kind;
        params->m_strItemName = name;
    }
    const PageNumberSettings numbers = GetPageNumberSettings();
    params->m_strPageNumberFormat = numbers.format;
    std::memcpy(params->m_lfPageNumberFont.data(), &numbers.font, sizeof numbers.font);
    params->m_nPageNumberSize = numbers.size;
    params->m_nPageNumberPos = numbers.position;
    PrinterChoice printer;
    if (GetPrinterChoice(&printer)) {
        const std::vector<BYTE> devNames = MakeDevNames(printer), devMode = MakeDevMode(printer);
        if (!params->SetDevNames(devNames.data(), int(devNames.size()))
            || !params->SetDevMode(devMode.data(), int(devMode.size()), printer.orientation))
            return nullptr;
    }
    return params;
}

// The page-number line comes back with the margins the caller sets.
CPrintParams* CZarnDoc::ApplyPrintParams(int kind, const CString& name)
{
    CPrintParams* params = FindPrintParams(kind, name);
    if (!params)
        return nullptr;
    PageNumberSettings numbers;
    numbers.format = params->m_strPageNumberFormat;
    std::memcpy(&numbers.font, params->m_lfPageNumberFont.data(), sizeof numbers.font);
    numbers.size = params->m_nPageNumberSize;
    numbers.position = params->m_nPageNumberPos;
    ApplyPageNumberSettings(numbers);
    PrinterChoice printer;
    if (GetPrinterChoice(&printer) && ReadPrinterChoice(params->m_devMode, params->m_devNames, &printer))
        ApplyPrinterChoice(printer);
    return params;
}

void CZarnDoc::OnUpdateSaveFile(CCmdUI*) {}

// ---- 保存图像 ---------------------------------------------------------------------------

void CZarnDoc::OnUpdateSavePicture(CCmdUI* cmdUI) { cmdUI->Enable(PictureForm(*this, FALSE) != nullptr); }

void CZarnDoc::OnSavePicture()
{
    CTableForm* form = PictureForm(*this, TRUE);
    if (!form)
        return;
    static const CString filter =
        CString::FromUtf8("位图(*.bmp)|*.bmp|JPG(*.jpg)|*.jpg|TIF(*.tif)|*.tif|TGA(*.tga)|*.tga||");
    CFileDialog box(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    box.m_strInitialDir = s_strLastPictureFolder;
    if (box.DoModal() != IDOK)
        return;
    const CString path = box.GetPathName();
    const int dot = path.ReverseFind('.');
    if (dot <= 0)
        return;
    const CString extension = path.Mid(dot + 1);
    for (const PictureType& type : kPictureTypes) {
        if (extension != type.extension)
            continue;
        CFileException error;
        if (!form->SaveCurrentPicture(path, type.format, &error))
            AfxMessageBox(GetFileExceptionText(&error), MB_OK);
        return;
    }
}
