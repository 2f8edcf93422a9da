/*
 * Turns box and beep calls into requests and passes them through Dispatch, which either calls the
 * installed handler or records the request and answers it itself. The handler and the record live
 * in one state object behind one mutex, which is released before a handler runs.
 */
#include "platform/core/MessageBox.h"

#include "platform/core/StringTable.h"

#include <mutex>

namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    std::vector<MessageBoxRequest> recorded;
};

MessageBoxState& State()
{
    // Built on first use, so a call made during static initialisation already finds it ready.
    static MessageBoxState state;
    return state;
}

int Dispatch(const MessageBoxRequest& request)
{
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Working on a copy keeps the handler alive for this call even if another thread replaces
        // it meanwhile.
        handler = State().handler;
        if (!handler) {
            State().recorded.push_back(request);
            return request.kind == MessageBoxRequest::Box ? MessageBoxDefaultResult(request.type) : 0;
        }
    }
    // Called unlocked: a dialog may run an event loop that asks for more boxes.
    return handler(request);
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    MessageBoxHandler previous = std::move(State().handler);
    State().handler = std::move(handler);
    return previous;
}

std::vector<int> MessageBoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxDefaultResult(UINT type)
{
    const std::vector<int> buttons = MessageBoxButtons(type);
    // The shift turns the flag into an index: MB_DEFBUTTON2 (0x100) gives 1, which is IDNO for
    // MB_YESNO. MB_DEFBUTTON3 gives 2, past the end of that set, so the first button, IDYES, is
    // used.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBoxWithCaption(const char* text, const char* caption, UINT type)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.type = type;
    return Dispatch(request);
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    MessageBoxRequest request;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return Dispatch(request);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId)
{
    // UINT(-1) stands for "no help id given"; an explicit 0 is passed on as 0.
    return AfxMessageBox(LoadStringById(idPrompt), type, helpId == UINT(-1) ? idPrompt : helpId);
}

BOOL MessageBeep(UINT type)
{
    MessageBoxRequest request;
    request.kind = MessageBoxRequest::Beep;
    request.type = type;
    Dispatch(request);
    // The dispatch result is dropped, so the caller sees TRUE whether the beep was handled or only
    // recorded.
    return TRUE;
}

std::vector<MessageBoxRequest> RecordedMessages()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().recorded;
}

void ClearRecordedMessages()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().recorded.clear();
}
