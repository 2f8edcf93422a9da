// Message boxes and beeps. Everything goes through one handler: the windowing
// layer installs one that shows a real dialog, tests install one that answers.
// Without a handler the request is recorded and answered with its default button.
#pragma once

#include "platform/core/String.h"

#include <functional>
#include <vector>

// Button sets.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons (and the beep sounds of the same names).
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Which button is the default (Enter).
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
    enum Kind { Box, Beep };
    Kind kind = Box;
    CString text;    // GBK
    CString caption; // GBK; empty: the program's title
    UINT type = MB_OK; // MB_* flags; for a beep the sound (0xFFFFFFFF: the simple beep)
    UINT helpId = 0;
};

// Answers a box with an ID* result; the answer to a beep is ignored.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs `handler` (an empty one restores recording) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The button ids of a button set, left to right.
std::vector<int> MessageBoxButtons(UINT type);
// The result of the default button of `type` (MB_DEFBUTTONn; the first when out of range).
int MessageBoxDefaultResult(UINT type);

// A box titled with the program's title.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text of string `idPrompt`; the help id defaults to the prompt id.
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = UINT(-1));
// A box with its own caption (empty or null: the program's title).
int MessageBoxWithCaption(const char* text, const char* caption, UINT type = MB_OK);
BOOL MessageBeep(UINT type);

// What was asked while no handler was installed, oldest first.
std::vector<MessageBoxRequest> RecordedMessages();
void ClearRecordedMessages();
