// Typing into value units: a unit with a text and a caret, keys and bytes
// fed one by one, and the beeps they cause counted.
#pragma once

#include "platform/core/MessageBox.h"
#include "tests/units/GbkLiterals.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

// Counts the beeps while it lives.
class BeepCounter {
public:
    BeepCounter()
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind == MessageBoxRequest::Beep)
                ++beeps;
            return MessageBoxDefaultResult(r.type);
        });
    }
    ~BeepCounter() { SetMessageBoxHandler(m_previous); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    int beeps = 0;

private:
    MessageBoxHandler m_previous;
};

inline const RECT kValueCell = {0, 0, 240, 30};

// Sets the text and puts the caret at an offset (-1: the end).
inline void SetTextAndCaret(CUnit& u, const CString& text, int caret = -1)
{
    u.SetText(&text);
    u.SetCaretOffset(caret < 0 ? text.GetLength() : caret);
}

// Types every byte of a GBK text; the number of bytes taken.
inline int TypeBytes(CUnit& u, const CString& bytes, CDC* dc = nullptr)
{
    int taken = 0;
    for (int i = 0; i < bytes.GetLength(); ++i)
        taken += u.OnChar(BYTE(bytes[i]), dc) ? 1 : 0;
    return taken;
}
