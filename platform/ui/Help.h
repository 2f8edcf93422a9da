// Help: the program's help topics are local pages in a help/ folder beside the
// program (or in the user data folder). A topic named like "::/Web/dlg_seek.txt"
// is the page help/Web/dlg_seek.html; popup texts of a dialog's controls come
// from the topic's text file help/Web/dlg_seek.txt (".topic N" lines, each
// followed by its text). A missing page or text does nothing.
#pragma once

#include "platform/core/String.h"

#include <functional>

class CWnd;

// The page of a topic, or empty when there is none (or the name leaves the folder).
CString HelpPagePath(const char* topic);
// Opens the topic's page in the browser; FALSE when there is no page.
BOOL OpenHelpTopic(const char* topic);
// Opens a page file with the desktop's program, as help pages open; FALSE when it cannot.
BOOL OpenHelpPage(const CString& path);
// The popup text `number` of a topic (GBK); empty when there is none.
CString HelpPopupText(const char* topic, UINT number);
// Shows popup text `number` of a topic at a screen point; FALSE when there is none.
BOOL ShowHelpPopup(const char* topic, UINT number, int x, int y);

// How pages are opened (the desktop's browser by default); tests install their own.
using HelpOpener = std::function<bool(const CString& path)>;
HelpOpener SetHelpOpener(HelpOpener opener);

// Context help: the pointer becomes the help cursor until the next click,
// which goes to `onClick` with the window clicked instead of doing its own
// work. Esc or another button ends the mode without a call.
void BeginContextHelpMode(std::function<void(CWnd* clicked)> onClick);
BOOL IsContextHelpMode();
