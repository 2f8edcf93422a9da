// The message boxes shown while it lives, each answered OK.
#pragma once

#include "platform/core/MessageBox.h"

#include <string>
#include <vector>

// Records every message box while it lives (UTF-8), answering OK.
class ShownMessages {
public:
    ShownMessages()
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            texts.push_back(r.text.ToUtf8());
            return IDOK;
        });
    }
    ~ShownMessages() { SetMessageBoxHandler(m_previous); }
    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};
