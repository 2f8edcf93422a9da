// Qt input arrives at the handlers as the system's code expects it: key codes
// with flags, typed text as GBK bytes, mouse flags, wheel steps.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

// Feeds hand-made Qt key, input-method, mouse and wheel events to a window's client widget and
// checks which handler calls come out, in what order and with which codes, flags and points. The
// recording window turns the calls it overrides into entries in its vectors, and the fixture gives
// a test its own shown window and destroys it afterwards. QApplication::sendEvent delivers before
// it returns, so expectations can follow a send directly. Tests that check several steps clear the
// vectors in between, because the records otherwise pile up.
struct Event {
    std::string what;
    UINT code;
    UINT flags;
    bool operator==(const Event&) const = default;
};

// The overrides do not call the base class, so they only record. The events vector holds the
// recorded calls in order, chars just the typed bytes, and points just those of the mouse and
// context-menu calls, so an index into points matches one into events only while no key or wheel
// call is mixed in.
class RecordingWnd : public CWnd {
public:
    std::vector<Event> events;
    std::vector<BYTE> chars;
    std::vector<CPoint> points;

    void OnKeyDown(UINT nChar, UINT, UINT nFlags) override { events.push_back({"down", nChar, nFlags}); }
    void OnKeyUp(UINT nChar, UINT, UINT nFlags) override { events.push_back({"up", nChar, nFlags}); }
    void OnSysKeyDown(UINT nChar, UINT, UINT nFlags) override { events.push_back({"sysdown", nChar, nFlags}); }
    void OnChar(UINT nChar, UINT, UINT) override
    {
        events.push_back({"char", nChar, 0});
        chars.push_back(BYTE(nChar));
    }
    void OnLButtonDown(UINT nFlags, CPoint p) override { Mouse("ldown", nFlags, p); }
    void OnLButtonUp(UINT nFlags, CPoint p) override { Mouse("lup", nFlags, p); }
    void OnLButtonDblClk(UINT nFlags, CPoint p) override { Mouse("ldbl", nFlags, p); }
    void OnMouseMove(UINT nFlags, CPoint p) override { Mouse("move", nFlags, p); }
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint) override
    {
        // The signed step goes through int so that its sign survives storage in an unsigned field:
        // -240 is read back as -240 by int(code).
        events.push_back({"wheel", UINT(int(zDelta)), nFlags});
        return TRUE;
    }
    void OnContextMenu(CWnd*, CPoint p) override { Mouse("context", 0, p); }

private:
    // Adds one entry to events and one to points together. The code stays 0 because a mouse call
    // has no key.
    void Mouse(const char* what, UINT flags, CPoint p)
    {
        events.push_back({what, 0, flags});
        points.push_back(p);
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Beeps() counts from the recorded messages, so they are emptied before the test adds its
        // own.
        ClearRecordedMessages();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "input", WS_OVERLAPPED, CRect(0, 0, 120, 80), nullptr, 0));
        ASSERT_TRUE(ShowFocused(wnd));
    }
    void TearDown() override { wnd.DestroyWindow(); }

    // Sends a full press and release. Only the press can be marked as a repeat; both carry the
    // same text and modifiers, so a test can also see whether a release types anything.
    void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text, repeat);
        QApplication::sendEvent(wnd.GetClientWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(wnd.GetClientWidget(), &release);
    }
    void Commit(const QString& text)
    {
        QInputMethodEvent im;
        im.setCommitString(text);
        QApplication::sendEvent(wnd.GetClientWidget(), &im);
    }
    // The comparison adds 1 for a beep and 0 for any other recorded request.
    int Beeps() const
    {
        int n = 0;
        for (const MessageBoxRequest& r : RecordedMessages())
            n += r.kind == MessageBoxRequest::Beep;
        return n;
    }

    RecordingWnd wnd;
};

// 中 is D6 D0 in GBK, so one character makes two OnChar calls. The A that follows must arrive as a
// plain 0x61, which shows that no half of a pair is left behind to join with it.
TEST_F(InputTest, ChineseCharacterArrivesAsLeadThenTrailByte)
{
    // Committed by an input method, then an ASCII key.
    Commit(QString::fromUtf8("中"));
    Key(Qt::Key_A, "a");
    EXPECT_EQ(wnd.chars, (std::vector<BYTE>{0xD6, 0xD0, 0x61}));

    // Typed as key text (a keyboard that produces the character itself).
    wnd.chars.clear();
    // The key code says nothing here, so the bytes can only come from the event's text.
    Key(Qt::Key_unknown, QString::fromUtf8("中"));
    Key(Qt::Key_A, "a");
    EXPECT_EQ(wnd.chars, (std::vector<BYTE>{0xD6, 0xD0, 0x61}));

    // The two bytes are two immediate calls: nothing comes between them.
    wnd.events.clear();
    Commit(QString::fromUtf8("文"));
    // 文 is CE C4 in GBK. Exactly two entries also means that a commit brings no key-down or key-up
    // with it.
    ASSERT_EQ(wnd.events.size(), 2u);
    EXPECT_EQ(wnd.events[0], (Event{"char", 0xCE, 0}));
    EXPECT_EQ(wnd.events[1], (Event{"char", 0xC4, 0}));
}

TEST_F(InputTest, ComposedTextShowsOverTheSurfaceUntilCommitted)
{
    wnd.UpdateWindow();
    // A deep copy, so that later drawing into the surface cannot change the picture it is compared
    // with.
    const QImage surface = wnd.GetSurface()->copy();
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(wnd.GetClientWidget(), &composing);
    EXPECT_TRUE(wnd.chars.empty());
    // The grab holds what the widget shows, composed text included. It is converted because QImage
    // comparison also looks at the pixel format.
    EXPECT_NE(wnd.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32), surface);
    // The composed text is painted over the surface and not into it, which is why the old picture
    // can return after the commit.
    EXPECT_EQ(*wnd.GetSurface(), surface);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中"));
    QApplication::sendEvent(wnd.GetClientWidget(), &commit);
    EXPECT_EQ(wnd.chars, (std::vector<BYTE>{0xD6, 0xD0}));
    EXPECT_EQ(wnd.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32), surface);
}

TEST_F(InputTest, CharactersOutsideGbkAreRefusedWithABeep)
{
    // Thai and an emoji have no GBK code; the neighbours still arrive.
    Commit(QString::fromUtf8("a\u0E01b\U0001F600c"));
    EXPECT_EQ(wnd.chars, (std::vector<BYTE>{'a', 'b', 'c'}));
    // The emoji is two UTF-16 units in a QString but must beep once. Counting units would give
    // three beeps here: one for the Thai letter and two for the emoji.
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(InputTest, KeysTranslateToVirtualKeyCodesWithFlags)
{
    // One key stroke and what it must produce. An empty chars means that OnChar is not called at
    // all.
    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
        UINT vk;
        bool extended;
        std::vector<BYTE> chars;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Backspace, "\b", Qt::NoModifier, VK_BACK, false, {8}},
        {Qt::Key_Tab, "\t", Qt::NoModifier, VK_TAB, false, {9}},
        {Qt::Key_Return, "\r", Qt::NoModifier, VK_RETURN, false, {13}},
        {Qt::Key_Escape, "\x1b", Qt::NoModifier, VK_ESCAPE, false, {27}},
        {Qt::Key_PageUp, "", Qt::NoModifier, VK_PRIOR, true, {}},
        {Qt::Key_PageDown, "", Qt::NoModifier, VK_NEXT, true, {}},
        {Qt::Key_End, "", Qt::NoModifier, VK_END, true, {}},
        {Qt::Key_Home, "", Qt::NoModifier, VK_HOME, true, {}},
        {Qt::Key_Left, "", Qt::NoModifier, VK_LEFT, true, {}},
        {Qt::Key_Up, "", Qt::NoModifier, VK_UP, true, {}},
        {Qt::Key_Right, "", Qt::NoModifier, VK_RIGHT, true, {}},
        {Qt::Key_Down, "", Qt::NoModifier, VK_DOWN, true, {}},
        {Qt::Key_Insert, "", Qt::NoModifier, VK_INSERT, true, {}},
        // Delete types nothing even where the platform reports DEL as its text.
        {Qt::Key_Delete, "\x7f", Qt::NoModifier, VK_DELETE, true, {}},
        {Qt::Key_F1, "", Qt::NoModifier, VK_F1, false, {}},
        {Qt::Key_F12, "", Qt::NoModifier, VK_F1 + 11, false, {}},
        {Qt::Key_Q, "Q", Qt::ShiftModifier, 'Q', false, {'Q'}},
        {Qt::Key_7, "7", Qt::NoModifier, '7', false, {'7'}},
        // A shifted symbol names its key.
        {Qt::Key_Exclam, "!", Qt::ShiftModifier, '1', false, {'!'}},
        {Qt::Key_7, "7", Qt::KeypadModifier, VK_NUMPAD0 + 7, false, {'7'}},
        // Ctrl+letter types the control code when the platform gives no text.
        {Qt::Key_C, "", Qt::ControlModifier, 'C', false, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        wnd.events.clear();
        wnd.chars.clear();
        Key(c.key, c.text, c.mods);
        // Guards front() and back(). Characters fall between the two: the plain 7 gives down,
        // char, up, while F1 gives just down and up.
        ASSERT_GE(wnd.events.size(), 2u);
        EXPECT_EQ(wnd.events.front().what, "down");
        EXPECT_EQ(wnd.events.front().code, c.vk);
        // The flag is a bit inside the word, so it is reduced to true or false before it is
        // compared with the expected bool.
        EXPECT_EQ((wnd.events.front().flags & KF_EXTENDED) != 0, c.extended);
        EXPECT_EQ(wnd.events.back().what, "up");
        EXPECT_TRUE(wnd.events.back().flags & KF_UP);
        EXPECT_EQ(wnd.chars, c.chars);
    }
}

TEST_F(InputTest, AltKeysAreSystemKeysAndRepeatsAreFlagged)
{
    // Only the first call is checked: with Alt held it must be OnSysKeyDown, and its code is the
    // capital letter although the text is a small f.
    Key(Qt::Key_F, "f", Qt::AltModifier);
    ASSERT_FALSE(wnd.events.empty());
    EXPECT_EQ(wnd.events.front().what, "sysdown");
    EXPECT_EQ(wnd.events.front().code, UINT('F'));
    EXPECT_TRUE(wnd.events.front().flags & KF_ALTDOWN);

    wnd.events.clear();
    Key(Qt::Key_Down, "", Qt::NoModifier, true);
    EXPECT_TRUE(wnd.events.front().flags & KF_REPEAT);
}

TEST_F(InputTest, ShiftStateIsVisibleWhileTheKeyIsHandled)
{
    struct ShiftProbe : RecordingWnd {
        SHORT shift = 0;
        // The state is read inside the handler because that is when programs ask for it. No Shift
        // press is sent; the state has to come from the modifier on the arrow key's event.
        void OnKeyDown(UINT, UINT, UINT) override { shift = GetKeyState(VK_SHIFT); }
    } probe;
    ASSERT_TRUE(probe.CreateEx(0, nullptr, "shift", WS_OVERLAPPED, CRect(0, 0, 40, 40), nullptr, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(probe.GetClientWidget(), &press);
    // GetKeyState sets the top bit of its SHORT for a held key, which makes the value negative.
    // The starting 0 fails the check if the handler is never called.
    EXPECT_LT(probe.shift, 0);
}

TEST_F(InputTest, MouseButtonsCarryFlagsAndClientPoints)
{
    QWidget* c = wnd.GetClientWidget();
    const QPoint at(30, 20);
    const QPoint global = c->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(c, &press);
    // A move names no button of its own; the held left button is in the buttons argument, and
    // MK_LBUTTON must come from there.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(5, 0), c->mapToGlobal(at + QPoint(5, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(c, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c, &release);

    ASSERT_EQ(wnd.events.size(), 3u);
    EXPECT_EQ(wnd.events[0], (Event{"ldown", 0, MK_LBUTTON | MK_CONTROL}));
    EXPECT_EQ(wnd.events[1], (Event{"move", 0, MK_LBUTTON | MK_SHIFT}));
    // At release the button is no longer among those held, so the flags are 0.
    EXPECT_EQ(wnd.events[2], (Event{"lup", 0, 0}));
    EXPECT_EQ(wnd.points[0], CPoint(30, 20));
    EXPECT_EQ(wnd.points[1], CPoint(35, 20));
}

TEST_F(InputTest, RightButtonUpOpensTheContextMenuAtTheScreenPoint)
{
    QWidget* c = wnd.GetClientWidget();
    const QPoint at(10, 12);
    QMouseEvent press(QEvent::MouseButtonPress, at, c->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, c->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c, &press);
    QApplication::sendEvent(c, &release);
    ASSERT_FALSE(wnd.points.empty());
    EXPECT_EQ(wnd.events.back().what, "context");
    const QPoint g = c->mapToGlobal(at);
    // Unlike the other mouse records, this point is in screen coordinates, so it is compared with
    // the mapped position and not with (10, 12).
    EXPECT_EQ(wnd.points.back(), CPoint(g.x(), g.y()));
}

TEST_F(InputTest, WheelDeltaAccumulatesToWholeSteps)
{
    // The amount goes in as the angle delta, where 120 is one notch of a common wheel; the pixel
    // delta is left empty.
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(5, 5), QPointF(wnd.GetClientWidget()->mapToGlobal(QPoint(5, 5))), QPoint(),
                      QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wnd.GetClientWidget(), &e);
    };
    // Fine-grained devices send small deltas; handlers divide by 120.
    wheel(40);
    wheel(40);
    // The first two turns add up to 80, which is short of a step, so no handler has been called
    // yet.
    EXPECT_TRUE(wnd.events.empty());
    wheel(40);
    wheel(-240);
    // The third 40 completes 120 and uses up the sum. The turn of -240 then arrives as one call
    // carrying both steps, not as two calls.
    ASSERT_EQ(wnd.events.size(), 2u);
    EXPECT_EQ(int(wnd.events[0].code), 120);
    EXPECT_EQ(int(wnd.events[1].code), -240);
}

TEST_F(InputTest, ConfinedCursorClampsMousePoints)
{
    QWidget* c = wnd.GetClientWidget();
    CRect clip(0, 0, 20, 20);
    // ClipCursor takes screen coordinates, so the client rectangle is converted first.
    wnd.ClientToScreen(&clip);
    ClipCursor(&clip);
    const QPoint at(60, 50);
    QMouseEvent move(QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c, &move);
    // The confinement is not tied to this window, so it is lifted before the first assertion that
    // could leave the test early.
    ClipCursor(nullptr);
    ASSERT_EQ(wnd.points.size(), 1u);
    // The right and bottom edges lie outside the rectangle: with an edge at 20 the last point
    // inside is 19, so (60, 50) becomes (19, 19).
    EXPECT_EQ(wnd.points[0], CPoint(19, 19));
}

TEST_F(InputTest, PreTranslateMessageSeesKeysFirstAndCanSwallowThem)
{
    struct Filter : RecordingWnd {
        BOOL PreTranslateMessage(MSG* pMsg) override
        {
            // A true result ends the key's handling. Only the Escape press matches; other messages
            // go on to the handlers.
            return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE;
        }
    } filter;
    ASSERT_TRUE(filter.CreateEx(0, nullptr, "filter", WS_OVERLAPPED, CRect(0, 0, 40, 40), nullptr, 0));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(filter.GetClientWidget(), &esc);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(filter.GetClientWidget(), &x);
    // The swallowed key types nothing either; the next key arrives as usual.
    ASSERT_EQ(filter.events.size(), 2u);
    EXPECT_EQ(filter.events[0], (Event{"down", 'X', 0}));
    EXPECT_EQ(filter.events[1], (Event{"char", 'x', 0}));
}

} // namespace
