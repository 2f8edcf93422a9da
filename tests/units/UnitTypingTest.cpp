// Typing, editing keys, the caret and mouse selection of a unit, driven
// through a real window's input handlers as a person would use them.
#include "platform/core/MessageBox.h"
#include "platform/ui/Caret.h"
#include "tests/units/UnitTestSupport.h"
#include "units/UnitField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// A window that edits one unit: it hands its keys, characters and mouse
// events to the unit, as the form hands those of its active cell.
class UnitWindow : public CWnd, public IUnitHostView {
public:
    UnitWindow()
    {
        CreateEx(0, nullptr, "unit", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0);
        ShowWindow(SW_SHOW);
        SetFocus();
        dc = GetDC();
    }
    ~UnitWindow() override
    {
        delete unit;
        ReleaseDC(dc);
        DestroyWindow();
    }
    void Host(CUnit* u)
    {
        delete unit;
        unit = u;
        unit->BeginValueEdit();
        unit->Redraw(dc, nullptr, 1);
    }
    float GetUnitZoom() const override { return 1.0f; }
    BOOL HasUnitFocus() const override { return TRUE; }
    // A view that scrolls as far as asked.
    CSize ScrollUnitView(CSize amount) override
    {
        scrolled.push_back(amount);
        return amount;
    }
    std::vector<CSize> scrolled;

    void OnChar(UINT nChar, UINT, UINT) override { unit->OnChar(nChar, dc); }
    void OnKeyDown(UINT nChar, UINT, UINT) override { lastKeyResult = unit->OnKeyDown(nChar, dc); }
    void OnLButtonDown(UINT flags, CPoint p) override { unit->OnButtonDown(dc, flags, p); }
    void OnMouseMove(UINT flags, CPoint p) override
    {
        if (flags & MK_LBUTTON)
            unit->OnMouseMove(dc, p);
    }
    void OnLButtonUp(UINT, CPoint) override { unit->OnButtonUp(dc); }

    CUnit* unit = nullptr;
    CDC* dc = nullptr;
    int lastKeyResult = -1;
};

class UnitTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUnit::s_insertMode = 1;
        ClearRecordedMessages();
        Fresh(1);
    }
    // A new unit of 300 x 100 pixels with top-aligned, left-aligned text.
    CUnit& Fresh(int wordWrap)
    {
        auto* u = new CUnit(CRect(20, 20, 320, 120), &wnd, nullptr, kAlignLeft);
        u->SetWordWrap(wordWrap);
        u->SetVerticalAlignmentRaw(0);
        u->SetRect(CRect(20, 20, 320, 120), 1, 1, 1);
        wnd.Host(u);
        return *u;
    }
    CUnit& U() { return *wnd.unit; }
    QWidget* Client() { return wnd.GetClientWidget(); }

    void Type(const char* utf8)
    {
        QInputMethodEvent im;
        im.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(Client(), &im);
    }
    int Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        wnd.lastKeyResult = -1;
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(Client(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(Client(), &release);
        return wnd.lastKeyResult;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), Client()->mapToGlobal(QPointF(at)), button, buttons, mods);
        QApplication::sendEvent(Client(), &e);
    }
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + QPoint(1, 0), Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    int Beeps() const
    {
        int n = 0;
        for (const MessageBoxRequest& r : RecordedMessages())
            n += r.kind == MessageBoxRequest::Beep;
        return n;
    }
    std::string Line(int n) { return Utf8(U().GetTextList()->GetAt(U().FindLineText(n))); }
    int LineIndex() { return U().GetLineIndex(U().GetCurrentLinePos()); }
    // The caret's x where the text model says it stands.
    int CharX(int offset)
    {
        POINT p{};
        U().GetCharPos(&p, wnd.dc, offset);
        return p.x;
    }
    // Fills the unit with paragraphs through the keyboard.
    void TypeLines(const std::vector<const char*>& lines)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i)
                Key(Qt::Key_Return);
            Type(lines[i]);
        }
    }

    UnitWindow wnd;
};

TEST_F(UnitTyping, ChineseAndLettersInsertedThenTwoCharactersOverwritten)
{
    for (int wrap : {1, 0}) {
        SCOPED_TRACE(wrap);
        Fresh(wrap);
        Type("中文abc");
        EXPECT_EQ(Line(0), "中文abc");
        EXPECT_EQ(U().GetCaretOffset(), 7);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(7));
        EXPECT_EQ(Caret::Instance().Pos().x, CharX(7)); // the window's caret stands there too
        ExpectModelConsistent(U());

        Key(Qt::Key_Home);
        Key(Qt::Key_Right); // past 中
        Key(Qt::Key_Insert);
        EXPECT_EQ(CUnit::s_insertMode, 0);
        Type("xy"); // x over 文 leaves its trail byte a space, y takes that space
        EXPECT_EQ(Line(0), "中xyabc");
        EXPECT_EQ(U().GetCaretOffset(), 4);
        Type("中"); // over "ab"
        EXPECT_EQ(Line(0), "中xy中c");
        EXPECT_EQ(U().GetCaretOffset(), 6);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(6));
        ExpectModelConsistent(U());
        Key(Qt::Key_Insert);
        EXPECT_EQ(CUnit::s_insertMode, 1);
    }
}

TEST_F(UnitTyping, OverwriteCasesAtTheCaret)
{
    struct Case {
        const char* text;
        int caret;
        const char* typed;
        std::vector<int> runs; // byte counts of the line's runs
        const char* expected;
        std::vector<int> expectedRuns;
    };
    const Case cases[] = {
        {"中b", 0, "x", {3}, "x b", {3}},
        {"abcd", 1, "中", {4}, "a中d", {4}},
        {"ab中", 1, "中", {4}, "a中 ", {4}}, // the lead byte after b goes, its trail byte becomes a space
        {"abcd", 1, "中", {2, 2}, "a中cd", {3, 2}}, // b ends its run: the run grows
        {"a", 1, "中", {1}, "a中", {3}},            // at the line end the insert path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fresh(0);
        const CString text = Gbk(c.text);
        U().SetText(&text);
        std::vector<RunSpec> runList;
        for (size_t i = 0; i < c.runs.size(); ++i)
            runList.push_back(RunSpec{c.runs[i], "宋体", 9.0f, COLORREF(i == 0 ? 0 : RGB(255, 0, 0))});
        SetLineRuns(U(), 0, runList);
        U().SetCaretOffset(c.caret);
        CUnit::s_insertMode = 0;
        Type(c.typed);
        EXPECT_EQ(Line(0), c.expected);
        LayoutLine* line = LineNo(U(), 0);
        std::vector<int> counts;
        for (POSITION p = line->runs->GetHeadPosition(); p;)
            counts.push_back(static_cast<RunFormat*>(line->runs->GetNext(p))->charCount);
        EXPECT_EQ(counts, c.expectedRuns);
        ExpectModelConsistent(U());
    }
}

TEST_F(UnitTyping, LeadByteWaitsForItsTrailByteAndRefusedBytesChangeNothing)
{
    const CString zhong = Gbk("中");
    EXPECT_EQ(U().OnChar(BYTE(zhong[0]), wnd.dc), 1);
    EXPECT_EQ(CUnit::s_pendingDbcs, 1);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(U().OnChar(BYTE(zhong[1]), wnd.dc), 1);
    EXPECT_EQ(Line(0), "中");
    EXPECT_EQ(CUnit::s_pendingDbcs, 0);

    for (UINT control : {0x09u, 0x7Fu, 0x1Bu})
        EXPECT_EQ(U().OnChar(control, wnd.dc), 0) << control;
    EXPECT_EQ(Line(0), "中");
    EXPECT_EQ(Beeps(), 0);

    // A number-bound unit takes digits and the point, and beeps at the rest.
    CUnit& number = Fresh(1);
    auto* binding = new CUnitField(0, 0);
    binding->SetContentType(CUnitField::kNumber);
    number.SetBinding(binding);
    Type("5.a中7");
    EXPECT_EQ(Line(0), "5.7");
    EXPECT_EQ(Beeps(), 3); // a, and each byte of 中 (its trail byte looks like a lead byte too)
    EXPECT_EQ(CUnit::s_pendingDbcs, 0);
}

TEST_F(UnitTyping, ProtectedUnitOrUnfinishedMouseSelectionTakesNoTyping)
{
    Type("ab");
    U().SetContentProtected(1);
    EXPECT_EQ(U().OnChar('x', wnd.dc), 0);
    U().SetContentProtected(0);
    // The mouse is still selecting: the selection is not made yet.
    Mouse(QEvent::MouseButtonPress, QPoint(CharX(0), 25), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(CharX(1) + 1, 25), Qt::LeftButton);
    EXPECT_EQ(U().OnChar('x', wnd.dc), 0);
    EXPECT_EQ(U().OnKeyDown(VK_BACK, wnd.dc), 0);
    EXPECT_EQ(Line(0), "ab");
    Mouse(QEvent::MouseButtonRelease, QPoint(CharX(1), 25), Qt::NoButton);
}

TEST_F(UnitTyping, BackspaceAndDeleteRemoveBothBytesOfADoubleByteCharacter)
{
    for (int wrap : {1, 0}) {
        SCOPED_TRACE(wrap);
        Fresh(wrap);
        Type("a中b");
        Key(Qt::Key_Left); // before b
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Line(0), "ab");
        EXPECT_EQ(U().GetCaretOffset(), 1);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(1));
        Type("文");
        Key(Qt::Key_Left);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Line(0), "ab");
        EXPECT_EQ(U().GetCaretOffset(), 1);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(1));
        ExpectModelConsistent(U());
    }
}

TEST_F(UnitTyping, EnterSplitsAParagraphAndBackspaceJoinsIt)
{
    for (int wrap : {1, 0}) {
        SCOPED_TRACE(wrap);
        Fresh(wrap);
        Type("ab中d");
        Key(Qt::Key_Left);
        Key(Qt::Key_Left); // after b
        Key(Qt::Key_Return);
        ASSERT_EQ(U().GetLineList()->GetCount(), 2);
        EXPECT_EQ(Line(0), "ab");
        EXPECT_EQ(Line(1), "中d");
        EXPECT_EQ(LineNo(U(), 0)->hardBreak, 1);
        EXPECT_EQ(LineNo(U(), 1)->hardBreak, 1);
        EXPECT_EQ(LineIndex(), 1);
        EXPECT_EQ(U().GetCaretOffset(), 0);
        EXPECT_EQ(U().GetCaretPoint().y, U().GetTextTop() + LineNo(U(), 0)->totalHeight);
        EXPECT_TRUE(SameRunFormat(*RunNo(LineNo(U(), 0), 0), *RunNo(LineNo(U(), 1), 0)));
        ExpectModelConsistent(U());

        Key(Qt::Key_Backspace);
        ASSERT_EQ(U().GetLineList()->GetCount(), 1);
        EXPECT_EQ(Line(0), "ab中d");
        EXPECT_EQ(LineNo(U(), 0)->runs->GetCount(), 1);
        EXPECT_EQ(RunNo(LineNo(U(), 0), 0)->charCount, 5);
        EXPECT_EQ(U().GetCaretOffset(), 2);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(2));

        // An empty line goes with Backspace; Delete at a hard break joins.
        Key(Qt::Key_End);
        Key(Qt::Key_Return);
        Key(Qt::Key_Backspace);
        EXPECT_EQ(U().GetLineList()->GetCount(), 1);
        EXPECT_EQ(U().GetCaretOffset(), 5);
        Key(Qt::Key_Home);
        Key(Qt::Key_Return);
        Key(Qt::Key_Up);
        Key(Qt::Key_Delete);
        EXPECT_EQ(U().GetLineList()->GetCount(), 1);
        EXPECT_EQ(Line(0), "ab中d");
        ExpectModelConsistent(U());
    }
}

TEST_F(UnitTyping, EnterInAUnitWithoutFreeTextGoesToTheForm)
{
    auto* binding = new CUnitField(0, 0);
    binding->SetContentType(CUnitField::kNumber);
    U().SetBinding(binding);
    Type("12");
    EXPECT_EQ(Key(Qt::Key_Return), 1);
    EXPECT_EQ(U().GetLineList()->GetCount(), 1);
    EXPECT_EQ(Line(0), "12");
}

TEST_F(UnitTyping, CaretKeysMoveWithinAndAcrossLines)
{
    Fresh(0);
    TypeLines({"中文ab", "x", "abcdef"});
    // Home, End and the horizontal arrows.
    EXPECT_EQ(Key(Qt::Key_Home), 0);
    EXPECT_EQ(U().GetCaretOffset(), 0);
    EXPECT_EQ(U().GetCaretPoint().x, CharX(0));
    Key(Qt::Key_End);
    EXPECT_EQ(U().GetCaretOffset(), 6);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(LineIndex(), 0);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    EXPECT_EQ(U().GetCaretOffset(), 2); // a double-byte character is one step
    EXPECT_EQ(U().GetCaretPoint().x, CharX(2));
    EXPECT_EQ(Key(Qt::Key_Up), 1);      // no line above: the form's turn
    Key(Qt::Key_Left);
    EXPECT_EQ(Key(Qt::Key_Left), 1);    // start of the text
    Key(Qt::Key_End);
    Key(Qt::Key_Right);                 // across the line end
    EXPECT_EQ(LineIndex(), 1);
    EXPECT_EQ(U().GetCaretOffset(), 0);
    EXPECT_EQ(U().GetCaretPoint().y, U().GetTextTop() + LineNo(U(), 0)->totalHeight);
    Key(Qt::Key_Left);                  // and back to its end
    EXPECT_EQ(LineIndex(), 0);
    EXPECT_EQ(U().GetCaretOffset(), 6);

    // Down keeps the caret's x: the character nearest to its left.
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    const int x = U().GetCaretPoint().x;
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(LineIndex(), 2);
    EXPECT_LE(U().GetCaretPoint().x, x);
    EXPECT_GT(U().GetCaretOffset(), 0);
    EXPECT_EQ(U().GetCaretPoint().x, CharX(U().GetCaretOffset()));
    EXPECT_EQ(Key(Qt::Key_Down), 1); // the last line
    Key(Qt::Key_End);
    EXPECT_EQ(Key(Qt::Key_Right), 1);
    EXPECT_EQ(Key(Qt::Key_Tab), 1);
    ExpectModelConsistent(U());
}

TEST_F(UnitTyping, PageKeysMoveByTheRectangleHeight)
{
    Fresh(0);
    TypeLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    const int lineHeight = LineNo(U(), 0)->totalHeight;
    ASSERT_GT(U().GetTextHeight(), 100); // taller than the rectangle
    // Typing scrolled the text to keep the caret line in the rectangle.
    EXPECT_LE(U().GetCurrentLineTop() + lineHeight, 120);
    Key(Qt::Key_Up); // back onto a line
    while (LineIndex() > 0)
        Key(Qt::Key_Up);
    EXPECT_EQ(U().GetTextTop(), 20);

    EXPECT_EQ(Key(Qt::Key_PageDown), 0);
    const int down = LineIndex();
    EXPECT_GE(down * lineHeight, 100);
    EXPECT_LT((down - 1) * lineHeight, 100);
    EXPECT_EQ(U().GetTextTop(), 20 - down * lineHeight);
    EXPECT_EQ(U().GetCurrentLineTop(), 20);
    EXPECT_EQ(U().GetCaretPoint().y, 20);

    EXPECT_EQ(Key(Qt::Key_PageUp), 0);
    EXPECT_EQ(U().GetTextTop(), 20);
    EXPECT_EQ(LineIndex(), 0);

    // A unit whose lines all fit: Page Down goes to the last line, the text stays.
    Fresh(0);
    TypeLines({"a", "b"});
    Key(Qt::Key_Up);
    const int top = U().GetTextTop();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(LineIndex(), 1);
    EXPECT_EQ(U().GetTextTop(), top);
}

TEST_F(UnitTyping, ClickPutsTheCaretBeforeTheCharacterUnderIt)
{
    Type("ab中cd");
    const int y = U().GetCurrentLineTop() + 2;
    struct Case {
        int x;
        int offset;
    };
    const Case cases[] = {
        {CharX(0), 0},
        {CharX(1) - 1, 0},         // right half of a
        {CharX(4) - 1, 2},         // right half of 中
        {CharX(6) + 30, 6},        // right of the line's end
        {323, 6},                  // in the 4 pixels right of the rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Key(Qt::Key_End);
        Mouse(QEvent::MouseButtonPress, QPoint(c.x, y), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, QPoint(c.x, y), Qt::NoButton);
        EXPECT_EQ(U().GetCaretOffset(), c.offset);
        EXPECT_EQ(U().GetCaretPoint().x, CharX(c.offset));
        EXPECT_FALSE(U().HasSelection());
    }
}

TEST_F(UnitTyping, MouseDragSelectsARangeThatTheCaretAndTheHighlightFollow)
{
    Fresh(0);
    TypeLines({"abcdef", "中文字"});
    const int top0 = U().GetTextTop();
    const int h0 = LineNo(U(), 0)->totalHeight;
    Key(Qt::Key_Up);
    const QPoint from(CharX(1) + 1, top0 + 2);
    U().SetCurrentLine(1);
    const QPoint to(CharX(4) + 1, top0 + h0 + 2);
    U().SetCurrentLine(0);
    Drag(from, to);
    EXPECT_TRUE(U().HasSelection());
    EXPECT_FALSE(U().IsSelectionEmpty());
    EXPECT_EQ(LineIndex(), 1);
    EXPECT_EQ(U().GetCaretOffset(), 4);
    EXPECT_EQ(Caret::Instance().Pos().x, U().GetCaretPoint().x);
    EXPECT_EQ(LineNo(U(), 0)->selected, 1);
    EXPECT_EQ(LineNo(U(), 1)->selected, 1);

    // The highlight: from the anchor to the first line's end, and on the
    // second line from its start to the caret.
    const QImage shown = wnd.GetSurface()->copy();
    auto inked = [&](int x0, int x1, int y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int yMid0 = top0 + h0 / 2, yMid1 = top0 + h0 + h0 / 2;
    U().SetCurrentLine(0);
    const int lineEnd0 = CharX(6);
    EXPECT_GT(inked(CharX(1), lineEnd0, yMid0), (lineEnd0 - CharX(1)) / 2); // inverted: mostly dark
    EXPECT_LT(inked(20, CharX(1), yMid0), CharX(1) - 20);                  // a stays unselected
    U().SetCurrentLine(1);
    EXPECT_GT(inked(CharX(0), CharX(4), yMid1), (CharX(4) - CharX(0)) / 2);
    EXPECT_LT(inked(CharX(4) + 1, CharX(6), yMid1), (CharX(6) - CharX(4)) / 2);
    U().SetCurrentLine(1);
    U().SetCaretOffset(4);

    // Typing replaces the selection.
    Type("x");
    EXPECT_EQ(U().GetLineList()->GetCount(), 1);
    EXPECT_EQ(Line(0), "ax字");
    EXPECT_EQ(U().GetCaretOffset(), 2);
    EXPECT_FALSE(U().HasSelection());
    EXPECT_EQ(LineNo(U(), 0)->selected, 0);
    ExpectModelConsistent(U());
}

TEST_F(UnitTyping, ShiftClickExtendsAndDeleteRemovesTheSelection)
{
    Type("abcdef");
    const int y = U().GetCurrentLineTop() + 2;
    Mouse(QEvent::MouseButtonPress, QPoint(CharX(1), y), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(CharX(1), y), Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, QPoint(CharX(4), y), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(U().HasSelection()); // made when the button is released
    Mouse(QEvent::MouseButtonRelease, QPoint(CharX(4), y), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(U().HasSelection());
    Key(Qt::Key_Delete);
    EXPECT_EQ(Line(0), "aef");
    EXPECT_EQ(U().GetCaretOffset(), 1);
    EXPECT_FALSE(U().HasSelection());

    // A click without a drag selects nothing.
    Drag(QPoint(CharX(1), y), QPoint(CharX(1), y));
    EXPECT_FALSE(U().HasSelection());
    EXPECT_TRUE(U().SelectAll());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Line(0), "");
    EXPECT_FALSE(U().SelectAll()); // nothing to select in an empty unit
}

TEST_F(UnitTyping, TypingWrapsAndTheKeysCrossWrappedLineEnds)
{
    Type("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq");
    ASSERT_GT(U().GetLineList()->GetCount(), 1);
    ExpectModelConsistent(U());
    EXPECT_EQ(LineIndex(), U().GetLineList()->GetCount() - 1);
    EXPECT_EQ(U().GetCaretOffset(), int(Line(LineIndex()).size()));
    EXPECT_EQ(U().GetCaretPoint().x, CharX(U().GetCaretOffset()));
    EXPECT_EQ(LineNo(U(), 0)->hardBreak, 0);

    // Backspace at the start of a wrapped line takes the last character above.
    U().SetCurrentLine(1);
    const std::string first = Line(0), second = Line(1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Paragraphs(U()).size(), 1u);
    EXPECT_EQ(Utf8(Paragraphs(U())[0]).find(first.substr(0, first.size() - 1) + second), 0u);
    ExpectModelConsistent(U());

    // Delete at the end of a wrapped line takes the first character below.
    U().SetCurrentLine(0);
    const std::string before = Utf8(Paragraphs(U())[0]);
    const size_t end0 = Line(0).size();
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    std::string expected = before;
    expected.erase(end0, 1);
    EXPECT_EQ(Utf8(Paragraphs(U())[0]), expected);
    ExpectModelConsistent(U());
}

TEST_F(UnitTyping, ASidewaysScrollingLineKeepsTheCaretInTheRectangle)
{
    Fresh(0);
    U().SetLineAlignment(0, kAlignLeftScroll);
    for (int i = 0; i < 8; ++i)
        Type("中文abcdef");
    EXPECT_EQ(U().GetLineList()->GetCount(), 1);
    EXPECT_LE(U().GetCaretPoint().x, 320);
    EXPECT_GE(U().GetCaretPoint().x, 300); // at the right edge, the text scrolled left
    Key(Qt::Key_Home);
    EXPECT_EQ(U().GetCaretOffset(), 0);
    EXPECT_EQ(U().GetCaretPoint().x, 20);
    Key(Qt::Key_End);
    EXPECT_LE(U().GetCaretPoint().x, 320);
    EXPECT_GE(U().GetCaretPoint().x, 300);
    Key(Qt::Key_Backspace);
    EXPECT_LE(U().GetCaretPoint().x, 320);
    EXPECT_EQ(U().GetCaretPoint().x, CharX(U().GetCaretOffset()));
    ExpectModelConsistent(U());
}

TEST_F(UnitTyping, DraggingBelowTheRectangleScrollsTheTextLineByLine)
{
    Fresh(0);
    TypeLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    while (LineIndex() > 0)
        Key(Qt::Key_Up);
    ASSERT_EQ(U().GetTextTop(), 20);
    const int h = LineNo(U(), 0)->totalHeight;
    Mouse(QEvent::MouseButtonPress, QPoint(21, 22), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(22, 22), Qt::LeftButton);
    int visibleBottom = 0;
    for (int i = 0; i < 20; ++i) {
        Mouse(QEvent::MouseMove, QPoint(40, 150 + i), Qt::LeftButton); // a new point each time
        visibleBottom = U().GetCurrentLineTop() + h;
        ASSERT_LE(visibleBottom, 120);
    }
    Mouse(QEvent::MouseButtonRelease, QPoint(40, 150), Qt::NoButton);
    EXPECT_EQ(LineIndex(), 11);
    EXPECT_LT(U().GetTextTop(), 20);
    EXPECT_TRUE(U().HasSelection());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LineNo(U(), i)->selected, 1) << i;
    Key(Qt::Key_Delete);
    EXPECT_EQ(U().GetLineList()->GetCount(), 1);
    EXPECT_EQ(U().GetTextTop(), 20);
    ExpectModelConsistent(U());
}

TEST_F(UnitTyping, TheViewScrollsToShowTheCaretLine)
{
    // A unit that reaches below the window's 300-pixel client area.
    auto* u = new CUnit(CRect(20, 200, 320, 400), &wnd, nullptr, kAlignLeft);
    u->SetWordWrap(0);
    u->SetVerticalAlignmentRaw(0);
    u->SetRect(CRect(20, 200, 320, 400), 1, 1, 1);
    wnd.Host(u);
    TypeLines({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    CRect client;
    wnd.GetClientRect(client);
    ASSERT_GT(U().GetCurrentLineTop() + LineNo(U(), 0)->totalHeight, client.bottom);
    ASSERT_FALSE(wnd.scrolled.empty());
    // Each scroll brought the caret line's bottom to the client's bottom.
    int total = 0;
    for (const CSize& s : wnd.scrolled) {
        EXPECT_EQ(s.cx, 0);
        EXPECT_GT(s.cy, 0);
        total += s.cy;
    }
    EXPECT_EQ(U().GetCurrentLineTop() + LineNo(U(), 9)->totalHeight - total, client.bottom);
}

} // namespace
