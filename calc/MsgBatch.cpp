/*
 * Gathers messages, detail lines and DAO error codes in one process-wide state and shows them
 * together when the outermost scope closes. The constructor and destructor of CMsgBatch count the
 * nesting: the first scope starts with empty lists, inner ones add to the same lists, and the last
 * one shows and clears them. The static methods work on that state without needing a scope object
 * at hand. The busy guard keeps a separate count in the same state and calls its handler only when
 * the count leaves or returns to zero.
 */
#include "calc/MsgBatch.h"

#include "calc/ExceptionText.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringArrayContains.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoException.h"
#include "platform/odbc/OdbcConnectString.h"

namespace {

constexpr LONG DAO_VALIDATION_FAILED = 3316; // its description is the rule's own text
constexpr UINT IDS_CANNOT_COMPLETE = 505;

struct BatchState {
    int nesting = 0;
    BOOL collecting = FALSE;
    CStringArray texts;
    CStringArray details;
    CUIntArray daoCodes;
    CString boxTitle;
    CMsgBatch::DetailsPresenter presenter;
    int busyCount = 0;
    CBusyAnimGuard::AnimationHandler animation;
};

// Built on the first call, so code that runs during static initialization can already use it.
BatchState& State()
{
    static BatchState state;
    return state;
}

// For "a" and "b" the result is "a\r\nb", with a further "\r\n" at the end when afterLast is set.
CString JoinLines(const CStringArray& list, bool afterLast)
{
    CString out;
    for (int i = 0; i < list.GetSize(); ++i) {
        out += list[i];
        if (afterLast || i + 1 < list.GetSize())
            out += "\r\n";
    }
    return out;
}

void ShowCollected()
{
    BatchState& s = State();
    CString texts = JoinLines(s.texts, false);
    if (texts.IsEmpty())
        return; // details alone show nothing
    CString details = JoinLines(s.details, false);
    if (!details.IsEmpty()) {
        if (s.presenter) {
            s.presenter(texts, details);
        } else {
            MessageBeep(MB_ICONEXCLAMATION);
            MessageBoxWithCaption(texts + "\r\n\r\n" + details, s.boxTitle, MB_OK);
        }
    } else if (!s.boxTitle.IsEmpty()) {
        MessageBoxWithCaption(texts, s.boxTitle, MB_OK);
    } else {
        AfxMessageBox(texts, MB_OK);
    }
}

// The short texts of the DAO errors that users meet while editing records.
CString KnownDaoErrorText(UINT code)
{
    switch (code) {
    case 3022: return CString::FromUtf8("与当前行相同的记录已经存在。");
    case 3075: return CString::FromUtf8("查询表达式语法错误 (操作符丢失)。 ");
    case 3163: return CString::FromUtf8("字段太小，不能接受所要添加的数据的数量。");
    case 3201: return CString::FromUtf8("关系主表中不存在相应的记录。");
    case 3314: return CString::FromUtf8("存在无效的数据输入。");
    case 3317: return CString::FromUtf8("某字段的值未通过有效验证。");
    default: return LoadStringById(IDS_CANNOT_COMPLETE);
    }
}

} // namespace

CMsgBatch::CMsgBatch()
{
    BatchState& s = State();
    if (s.nesting == 0)
        Clear();
    s.collecting = TRUE;
    ++s.nesting;
}

CMsgBatch::~CMsgBatch()
{
    BatchState& s = State();
    // An inner scope stops here, leaving its messages for the outer one: with two scopes open the
    // count falls to 1 and nothing is shown.
    if (s.nesting > 0 && --s.nesting > 0)
        return;
    // Collecting ends before the box opens, so texts reported while it is on screen are dropped.
    // The lists are cleared only afterwards, because ShowCollected reads them.
    s.collecting = FALSE;
    ShowCollected();
    Clear();
}

void CMsgBatch::AddText(const CString& text, BOOL noDuplicate)
{
    BatchState& s = State();
    if (!s.collecting || text.IsEmpty())
        return;
    // Masking comes before the duplicate test because the list holds masked texts; the raw text
    // could miss its equal.
    CString masked = MaskPassword(text);
    if (noDuplicate && Contains(s.texts, masked))
        return;
    s.texts.Add(masked);
}

BOOL CMsgBatch::AddStringId(UINT id, BOOL noDuplicate)
{
    BatchState& s = State();
    if (!s.collecting)
        return FALSE;
    CString text = LoadStringById(id);
    // A skipped duplicate still returns TRUE, as the result tells only whether a scope is
    // collecting.
    if (!(noDuplicate && Contains(s.texts, text)))
        s.texts.Add(text);
    return TRUE;
}

// Unlike AddText, this takes an empty text too and makes no duplicate test.
void CMsgBatch::InsertTextFirst(const CString& text)
{
    if (State().collecting)
        State().texts.InsertAt(0, MaskPassword(text));
}

CString CMsgBatch::AddDetail(const CString& text)
{
    if (State().collecting && !text.IsEmpty())
        State().details.Add(MaskPassword(text));
    // The caller gets its own text back unmasked, whether or not it was stored.
    return text;
}

void CMsgBatch::InsertDetailFirst(const CString& text)
{
    if (State().collecting)
        State().details.InsertAt(0, MaskPassword(text));
}

void CMsgBatch::AddDaoError(const CDaoException* e)
{
    if (!e || !e->m_pErrorInfo)
        return;
    LONG code = e->m_pErrorInfo->m_lErrorCode;
    AddText(GetDaoExceptionText(e, FALSE, code != DAO_VALIDATION_FAILED));
    State().daoCodes.Add(UINT(code));
    // The entries after the first hold the server's or driver's own reason.
    for (int i = 1; i < e->GetErrorCount(); ++i)
        AddDetail(e->ErrorAt(i).m_strDescription);
}

// The texts go behind the details already there and need no second masking. With no texts left,
// closing the scope shows nothing unless another text is added; the DAO codes stay.
void CMsgBatch::MoveTextsToDetails()
{
    BatchState& s = State();
    for (int i = 0; i < s.texts.GetSize(); ++i)
        s.details.Add(s.texts[i]);
    s.texts.RemoveAll();
}

BOOL CMsgBatch::JoinTexts(CString& out)
{
    BOOL any = FALSE;
    const CStringArray& texts = State().texts;
    for (int i = 0; i < texts.GetSize(); ++i) {
        // What `out` already holds is kept. An empty text still adds its line break, so `out` can
        // grow although the result is FALSE.
        out += texts[i] + "\r\n";
        if (!texts[i].IsEmpty())
            any = TRUE;
    }
    return any;
}

CString CMsgBatch::GetDetailsText()
{
    return JoinLines(State().details, true);
}

CString CMsgBatch::GetDaoErrorText()
{
    const BatchState& s = State();
    if (s.daoCodes.IsEmpty())
        return JoinLines(s.texts, true);
    UINT first = s.daoCodes[0];
    if (first == UINT(DAO_VALIDATION_FAILED)) {
        // The rule's own text is used only when 3316 is the sole code. With 3316 followed by 3022
        // the general text of 3317 is returned, while 3022 followed by 3316 gives the text of
        // 3022.
        if (s.daoCodes.GetSize() == 1 && !s.texts.IsEmpty())
            return s.texts[0];
        return KnownDaoErrorText(3317);
    }
    return KnownDaoErrorText(first);
}

// Empties the three lists only; nesting, collecting, the box title, the presenter and the busy
// count survive, so it may be called inside an open scope.
void CMsgBatch::Clear()
{
    BatchState& s = State();
    s.texts.RemoveAll();
    s.details.RemoveAll();
    s.daoCodes.RemoveAll();
}

BOOL CMsgBatch::IsEmpty()
{
    const BatchState& s = State();
    return s.texts.IsEmpty() && s.details.IsEmpty() && s.daoCodes.IsEmpty();
}

BOOL CMsgBatch::IsCollecting() { return State().collecting; }
// The reference is to the live list, which is emptied when the outermost scope ends; copy what
// must outlast it.
const CStringArray& CMsgBatch::GetTexts() { return State().texts; }
const CStringArray& CMsgBatch::GetDetails() { return State().details; }
int CMsgBatch::GetDaoErrorCount() { return State().daoCodes.GetSize(); }
// The index must be below GetDaoErrorCount().
UINT CMsgBatch::GetDaoErrorCode(int index) { return State().daoCodes[index]; }
void CMsgBatch::SetBoxTitle(const CString& title) { State().boxTitle = title; }
CString CMsgBatch::GetBoxTitle() { return State().boxTitle; }

CMsgBatch::DetailsPresenter CMsgBatch::SetDetailsPresenter(DetailsPresenter presenter)
{
    // After the swap the parameter holds the previous presenter, which the caller can keep and put
    // back later.
    std::swap(State().presenter, presenter);
    return presenter;
}

CBusyAnimGuard::CBusyAnimGuard()
{
    BatchState& s = State();
    // The count rises even without a handler, so a handler set while guards live gets no start
    // call for them.
    if (s.busyCount++ == 0 && s.animation)
        s.animation(true);
}

CBusyAnimGuard::~CBusyAnimGuard()
{
    BatchState& s = State();
    // With two guards alive the first to go lowers the count to 1 and the animation runs on; the
    // second stops it.
    if (s.busyCount > 0 && --s.busyCount == 0 && s.animation)
        s.animation(false);
}

CBusyAnimGuard::AnimationHandler CBusyAnimGuard::SetAnimationHandler(AnimationHandler handler)
{
    std::swap(State().animation, handler);
    return handler;
}

int CBusyAnimGuard::GetBusyCount() { return State().busyCount; }
