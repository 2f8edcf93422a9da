/*
 * Checks how message boxes are answered without a screen. With no handler installed, AfxMessageBox
 * returns the default button and records the request; with one, the handler receives the request,
 * its return value is the answer and nothing is recorded. The handler and the record are shared by
 * the whole process, so tests clear the record and install handlers through ScopedHandler.
 */
#include "platform/core/MessageBox.h"

#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Installs a handler for one test and restores the previous one.
class ScopedHandler {
public:
    explicit ScopedHandler(MessageBoxHandler h) : m_previous(SetMessageBoxHandler(std::move(h))) {}
    ~ScopedHandler() { SetMessageBoxHandler(std::move(m_previous)); }
private:
    MessageBoxHandler m_previous;
};

TEST(MessageBox, DefaultButtonAnswersWithoutAHandler)
{
    struct Case { UINT type; int result; };
    // MB_DEFBUTTON picks by position in the button set: the second of abort, retry, ignore is
    // IDRETRY. Icon bits do not change the answer.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONWARNING, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
    };
    ClearRecordedMessages();
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox("q", c.type), c.result) << std::hex << c.type;
    const auto recorded = RecordedMessages();
    ASSERT_EQ(recorded.size(), std::size(cases));
    // The recorded type is the caller's value with icon and default-button bits still in it.
    EXPECT_EQ(recorded[4].type, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    EXPECT_EQ(recorded[4].text, CString("q"));
    ClearRecordedMessages();
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST(MessageBox, HandlerSeesTheTextOfTheStringIdAndAnswers)
{
    std::vector<MessageBoxRequest> seen;
    ScopedHandler handler([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox(130, MB_YESNO), IDNO);
    // The handler's answer is passed on unchecked: IDNO comes back although this box has only OK
    // and Cancel.
    EXPECT_EQ(MessageBoxWithCaption("t", "title", MB_OKCANCEL), IDNO);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, LoadStringById(130));
    EXPECT_EQ(seen[0].helpId, 130u); // the prompt id by default
    EXPECT_TRUE(seen[0].caption.IsEmpty());
    EXPECT_EQ(seen[1].caption, CString("title"));
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST(MessageBox, BeepsGoThroughTheHandler)
{
    std::vector<MessageBoxRequest> seen;
    ScopedHandler handler([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        // The 0 returned here is not the result of the beep: MessageBeep still reports success.
        return 0;
    });
    EXPECT_TRUE(MessageBeep(UINT(-1)));
    EXPECT_TRUE(MessageBeep(MB_OK));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, MessageBoxRequest::Beep);
    EXPECT_EQ(seen[0].type, UINT(-1));
    EXPECT_EQ(seen[1].type, MB_OK);
}

TEST(MessageBox, HandlerMayAskAgainWhileAnswering)
{
    int depth = 0;
    ScopedHandler handler([&](const MessageBoxRequest& r) {
        // The outer call enters at depth 1 and asks "inner"; that call enters at depth 2 and gets
        // IDYES, so the outer answer is IDRETRY. Holding a non-recursive lock while the handler
        // runs would hang here.
        if (++depth == 1)
            return AfxMessageBox("inner", MB_YESNO) == IDYES ? IDRETRY : IDABORT;
        return r.text == CString("inner") ? IDYES : IDNO;
    });
    EXPECT_EQ(AfxMessageBox("outer", MB_RETRYCANCEL), IDRETRY);
}

} // namespace
