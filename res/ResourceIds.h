// Resource and command ids of the shell, by name. The numbers are those the
// stored menus, tool bars and the appearance file address.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/StandardCommands.h"

namespace ResId {

// Menus, accelerator tables, tool-bar strips.
constexpr UINT kMainFrame = 128;     // main menu and accelerators outside browse mode
constexpr UINT kDocumentMenu = 129;  // menu bar while a document window is active
constexpr UINT kGridInsertMenu = 155;  // the document menu's 插入 for plain forms
constexpr UINT kBoundInsertMenu = 156; // the document menu's 插入 for record-bound forms, or no form
constexpr UINT kBrowseMenu = 262;    // the runtime's menu bar, which browse mode shows
constexpr UINT kDesignToolBar = 128; // the designer's 主要工具, with the font boxes over three slots
constexpr UINT kTableToolBar = 133;  // the designer's 表格工具
constexpr UINT kCellMenu = 255;      // context menu of a cell of a form not bound to a database
constexpr UINT kRegularFormMenu = 209; // design menu of a record form (kinds 32 to 63) in a form file
constexpr UINT kRecordCellMenu = 475; // the cell menu of a record form (kinds 32 to 47) not bound to a database
constexpr UINT kInViewMenu = 140;      // a plain form in a form file
constexpr UINT kNoTablesMenu = 213;    // a document window without forms
constexpr UINT kGraphRptMenu = 293;    // a chart statistics item without forms
// The record area of a bound form, and its cells that hold long binaries or
// formatted text: by table record set, dynaset, and record set without edits.
constexpr UINT kDynRecordsetMenu = 260;
constexpr UINT kTableRecordMenu = 261;
constexpr UINT kReadOnlyMenu = 278;
constexpr UINT kReportFormMenu = 366;
constexpr UINT kRecordsetPicMenu = 271;
constexpr UINT kRecordsetOleMenu = 272;
constexpr UINT kRecordsetMetaMenu = 273;
constexpr UINT kDynRecordsetPicMenu = 274;
constexpr UINT kDynRecordsetMetaMenu = 275;
constexpr UINT kDynRecordsetOleMenu = 276;
constexpr UINT kFileContainerMenu = 394;
constexpr UINT kFormattedTextMenu = 337;
constexpr UINT kFormattedTextObjMenu = 418;
constexpr UINT kPicReadOnlyMenu = 405;
constexpr UINT kOleReadOnlyMenu = 406;
constexpr UINT kFileReadOnlyMenu = 407;
constexpr UINT kMetaReadOnlyMenu = 472;
constexpr UINT kFormattedTextObjReadOnlyMenu = 473;
constexpr UINT kRecordListMenu = 329;       // context menu of the record list
constexpr UINT kRecordListBinaryMenu = 408; // the same on a long-binary column
constexpr UINT kTrendViewMenu = 357;        // context menus of the trend chart
constexpr UINT kTrendYAxisMenu = 361;
constexpr UINT kTrendTitleMenu = 364;
constexpr UINT kTrendXAxisMenu = 417;
constexpr UINT kHintGridMenu = 371;         // context menu of the record-hint popup's grid
constexpr UINT kPictureViewerMenu = 471;    // context menu of the full-screen picture viewer
constexpr UINT kBrowseKeys = 288;    // accelerators in browse mode
constexpr UINT kPreviewKeys = 0xF00A; // accelerators of a print preview
constexpr UINT kPreviewBar = 0xE807;  // the print preview's bar
constexpr UINT kBrowseToolBar = 263; // browse tool bar and its image strip
constexpr UINT kBrowseToolBarHot = 264;
constexpr UINT kBusyAnimation = 268; // busy animation of the browse bar
constexpr UINT kAboutSound = 491;    // played as an About box opens
constexpr UINT kImportAnimation = 306; // animation of the import progress window

// Bitmaps.
constexpr UINT kTipBitmap = 107;        // the tip of the day's picture
constexpr UINT kFontTrueType = 191;     // marks of the font-name box's faces
constexpr UINT kFontRaster = 192;
constexpr UINT kExceptionMask = 203;    // drawn with SRCAND, then the picture with SRCPAINT
constexpr UINT kExceptionPicture = 204;

// Status bar indicators.
constexpr UINT kIndicatorPane1 = 310;
constexpr UINT kIndicatorUpdate = 485;
constexpr UINT kIndicatorCaps = 59137;
constexpr UINT kIndicatorNum = 59138;
constexpr UINT kIndicatorScroll = 59139;

// Control ids of the main frame's bars.
constexpr UINT kStatusBar = 59393;
constexpr UINT kBrowseToolBarWnd = 59392;
constexpr UINT kQueryBox = 59393; // a child of the browse bar, so it may share the status bar's id
constexpr UINT kBusyAnimationWnd = 59394;
constexpr UINT kBrowseReBar = 59396;
constexpr UINT kMainToolBarWnd = 0xE800; // the designer's 主要工具
constexpr UINT kTableToolBarWnd = 0xE805;
constexpr UINT kLineStyleBox = 160;
constexpr UINT kLineWidthBox = 161;
constexpr UINT kFontNameBox = 162;
constexpr UINT kFontSizeBox = 163;
constexpr UINT kFontWidthBox = 164;

// Strings.
constexpr UINT kStrCompany = 344;
constexpr UINT kStrAppTitle = 57344;
constexpr UINT kStrHelpPrompt = 113;
constexpr UINT kStrReadOnly = 486;
constexpr UINT kStrMainTools = 246;
constexpr UINT kStrTableTools = 248;
constexpr UINT kStrDefaultFace = 619;

} // namespace ResId

// Commands.
namespace Cmd {
constexpr UINT kEscape = 32768;
constexpr UINT kCtrlM = 32793;
constexpr UINT kCtrlB = 32800;
constexpr UINT kPageSetup = 32861;
constexpr UINT kFontTools = 32863;
constexpr UINT kTableTools = 32864;
constexpr UINT kInsertPicture = 32866;
constexpr UINT kCtrlLeft = 32907;
constexpr UINT kCtrlRight = 32908;
constexpr UINT kCtrlUp = 32909;
constexpr UINT kCtrlDown = 32910;
constexpr UINT kCreateDatabase = 32948;
constexpr UINT kQuery = 32949;
constexpr UINT kNextRecord = 32951;
constexpr UINT kPrevRecord = 32952;
constexpr UINT kFirstRecord = 32953;
constexpr UINT kLastRecord = 32954;
constexpr UINT kAddRecord = 32955;
constexpr UINT kDeleteRecord = 32956;
constexpr UINT kDeleteAllRecords = 32969;
constexpr UINT kPrintFromPreview = 33100;
constexpr UINT kRefresh = 32970;
constexpr UINT kSortAscending = 32971;
constexpr UINT kSortDescending = 32973;
constexpr UINT kBrowseView = 32978;
constexpr UINT kHistoryBack = 32979;
constexpr UINT kHistoryForward = 32980;
constexpr UINT kToolBar = 32981;
constexpr UINT kInsertMetafile = 32986;
constexpr UINT kProjectWindow = 32988;
constexpr UINT kOpenDatabase = 32989;
constexpr UINT kCloseBrowse = 32991;
constexpr UINT kRespond = 32993;
constexpr UINT kDataTransfer = 33005;
constexpr UINT kRepairDatabase = 33009;
constexpr UINT kEditIndexes = 33011;
constexpr UINT kFind = 33012;
constexpr UINT kUserManagement = 33014;
constexpr UINT kChangePassword = 33016;
constexpr UINT kClose = 33034;
constexpr UINT kSort = 33042;
constexpr UINT kOptions = 33043;
constexpr UINT kCreateTrend = 33051;
constexpr UINT kDeleteTrend = 33061;
constexpr UINT kProperties = 33064;
constexpr UINT kUndoAll = 33070;
constexpr UINT kOutputExcel = 33072;
constexpr UINT kDeleteRecordList = 33077;
constexpr UINT kRulers = 33079;
constexpr UINT kAddTo = 33080;
constexpr UINT kDatabaseHelp = 33104;
constexpr UINT kOpenDatabaseSet = 33105;
constexpr UINT kDatabaseSets = 33106;
constexpr UINT kRecentSets = 33108;
constexpr UINT kSetConnection = 33124;
constexpr UINT kHelpButton = 33128;
constexpr UINT kSave = 33158;
constexpr UINT kSavePicture = 32987;
constexpr UINT kSerialPrintUnit = 32957;
constexpr UINT kDeleteSavedQuery = 33159;
constexpr UINT kDeleteRecords = 33162;
constexpr UINT kCreateCrossStat = 33163;
constexpr UINT kSaveExcelFile = 33165;
constexpr UINT kSaveTextFile = 33175;
constexpr UINT kDataMigration = 33176;
constexpr UINT kCustomizeInterface = 33177;
// 新建数据表..., 新建视图..., 新建统计..., 新建事件... of the designer's 插入 menu,
// in the design tree's category order.
constexpr UINT kNewDesignItemFirst = 33180;
constexpr UINT kNewDesignItemLast = 33183;
constexpr UINT kTipOfTheDay = 324;
constexpr UINT kStatusBarCmd = 59393;
constexpr UINT kMainToolBarCmd = 59392;
constexpr UINT kRecentDatabases = 426;
constexpr UINT kRecentDatabasesLast = 437;
constexpr UINT kRecentSetsLast = 33119;
// One command per query history entry, by its index.
constexpr UINT kQueryHistoryFirst = 3584;
constexpr UINT kQueryHistoryLast = 4095;
constexpr UINT kSendMail = 57612;
} // namespace Cmd

// Registers the shell's menus, accelerator tables and tool-bar strips; once per process.
void RegisterShellResources();
void RegisterShellMenus();
// Menu 128 of the runtime or of the designer, replacing the one registered before.
void RegisterMainMenu(BOOL designer);
void RegisterShellBitmaps();
void RegisterShellAccelerators();
void RegisterShellToolBars();
void RegisterShellAnimations();
void RegisterShellSounds();
