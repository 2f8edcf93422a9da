// The class library's standard command ids, as menus, accelerators and
// stored tool-bar states address them.
#pragma once

#include "platform/core/Types.h"

namespace Cmd {
constexpr UINT kFileNew = 57600;
constexpr UINT kFileOpen = 57601;
constexpr UINT kFileClose = 57602;
constexpr UINT kFileSave = 57603;
constexpr UINT kFileSaveAs = 57604;
constexpr UINT kFilePrintSetup = 57606;
constexpr UINT kFilePrint = 57607;
constexpr UINT kFilePrintDirect = 57608;
constexpr UINT kFilePrintPreview = 57609;
constexpr UINT kFileMru1 = 57616;
constexpr UINT kFileMru16 = 57631;
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditFind = 57636; // 57696 is the font command of the format menu
constexpr UINT kEditPaste = 57637;
constexpr UINT kEditUndo = 57643;
constexpr UINT kEditRedo = 57644;
constexpr UINT kWindowArrange = 57649; // the minimised document windows in a row
constexpr UINT kWindowCascade = 57650;
constexpr UINT kWindowTile = 57651;
constexpr UINT kAppAbout = 57664;
constexpr UINT kAppExit = 57665;
constexpr UINT kHelpIndex = 57667;
constexpr UINT kContextHelp = 57669;
constexpr UINT kHelp = 57670;
constexpr UINT kNextPane = 57680;
constexpr UINT kPrevPane = 57681;
constexpr UINT kInsertObject = 57856;
} // namespace Cmd
