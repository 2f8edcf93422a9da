// Answers every message box (with its default button unless told one) and
// keeps what was asked, for the tests of the document and database layers.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/core/String.h"

#include <string>
#include <vector>

// GBK text from a UTF-8 literal, and back for readable failures.
inline CString G(const char* utf8) { return CString::FromUtf8(utf8); }
inline std::string U(const CString& gbk) { return gbk.ToUtf8(); }

class MessageRecorder {
public:
    MessageRecorder()
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind == MessageBoxRequest::Box)
                boxes.push_back(r);
            else
                beeps.push_back(r.type);
            return answer ? answer : MessageBoxDefaultResult(r.type);
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<MessageBoxRequest> boxes;
    std::vector<UINT> beeps;
    // The button every box answers with; 0: its default.
    int answer = 0;

private:
    MessageBoxHandler m_previous;
};
