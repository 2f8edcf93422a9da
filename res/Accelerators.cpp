// Accelerator tables of the main frame: 128 outside browse mode, 288 in it,
// and the print preview's while a browse preview lasts.
#include "platform/ui/Accelerator.h"
#include "res/ResourceIds.h"

namespace {

// With FVIRTKEY the key field is a virtual-key code and not a character, so letters must be
// written as capitals: 'C' names the C key whatever Caps Lock says, while 'c' is 0x63, the code of
// VK_NUMPAD3.
constexpr BYTE V = FVIRTKEY;
constexpr BYTE C = FVIRTKEY | FCONTROL;
constexpr BYTE Sh = FVIRTKEY | FSHIFT;
constexpr BYTE A = FVIRTKEY | FALT;

// Some commands have two keys: Ctrl+X and Shift+Del both send 57635, Ctrl+Z and Alt+Backspace both
// send 57643. VK_F1 + 5 is F6, used alone and with Shift.
const ACCEL kFrameKeys[] = {
    {C, 'B', 32800},        {C, 'C', 57634},         {C, 'D', 32988},        {C, 'F', 57696},
    {C, 'M', 32793},        {C, 'N', 57600},         {C, 'O', 57601},        {C, 'P', 57607},
    {C, 'S', 57603},        {C, 'V', 57637},         {A, VK_BACK, 57643},    {Sh, VK_DELETE, 57635},
    {C, VK_DOWN, 32910},    {V, VK_ESCAPE, 32768},   {V, VK_F1, 57670},      {Sh, VK_F1, 57669},
    {V, VK_F1 + 5, 57680},  {Sh, VK_F1 + 5, 57681},  {C, VK_INSERT, 57634},  {Sh, VK_INSERT, 57637},
    {C, VK_LEFT, 32907},    {C, VK_RIGHT, 32908},    {C, VK_UP, 32909},      {C, 'X', 57635},
    {C, 'Y', 57644},        {C, 'Z', 57643},
};

// Ctrl+Home and Ctrl+End send 32953 and 32954, the first and last record of the browse menu.
// Ctrl+A has a key here but none in kFrameKeys.
const ACCEL kBrowseKeys[] = {
    {C, 'A', 33070},        {C, 'C', 57634},         {C, 'D', 32988},        {C, 'P', 57607},
    {C, 'V', 57637},        {A, VK_BACK, 57643},     {Sh, VK_DELETE, 57635}, {C, VK_END, 32954},
    {V, VK_F1, 57670},      {C, VK_HOME, 32953},     {C, VK_INSERT, 57634},  {Sh, VK_INSERT, 57637},
    {C, 'X', 57635},        {C, 'Y', 57644},         {C, 'Z', 57643},
};

// Page down and up turn the pages, Esc closes.
const ACCEL kPreviewKeys[] = {
    {V, VK_NEXT, 0xE302},
    {V, VK_PRIOR, 0xE303},
    {V, VK_ESCAPE, 0xE300},
};

} // namespace

void RegisterShellAccelerators()
{
    RegisterAcceleratorResource(ResId::kMainFrame, kFrameKeys);
    RegisterAcceleratorResource(ResId::kBrowseKeys, kBrowseKeys);
    RegisterAcceleratorResource(ResId::kPreviewKeys, kPreviewKeys);
}
