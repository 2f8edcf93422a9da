// The message batch: a command collects what its operations have to report
// and shows it once, when its outermost scope ends. Scopes nest; additions
// outside any scope are dropped, so an operation stays silent when nothing
// collects. The state is process-wide and used by the UI thread only.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <functional>

class CDaoException;

class CMsgBatch {
public:
    CMsgBatch();
    virtual ~CMsgBatch();
    CMsgBatch(const CMsgBatch&) = delete;
    CMsgBatch& operator=(const CMsgBatch&) = delete;

    // Appends a non-empty text; with `noDuplicate` not when an equal text
    // (byte for byte) is already collected.
    static void AddText(const CString& text, BOOL noDuplicate = FALSE);
    // The same for a string-table text (an empty one too). Returns whether a
    // scope is collecting.
    static BOOL AddStringId(UINT id, BOOL noDuplicate = FALSE);
    static void InsertTextFirst(const CString& text);
    // Detail lines are shown on request under the texts. Returns the text.
    static CString AddDetail(const CString& text);
    static void InsertDetailFirst(const CString& text);
    // The DAO error text with its code (without it for 3316) and the code.
    static void AddDaoError(const CDaoException* e);
    static void MoveTextsToDetails();

    // Appends each text and "\r\n" to `out`; TRUE when some text is not empty.
    static BOOL JoinTexts(CString& out);
    static CString GetDetailsText();
    // A short text for the first DAO error collected (the texts when none).
    static CString GetDaoErrorText();
    static void Clear();
    static BOOL IsEmpty();

    static BOOL IsCollecting();
    static const CStringArray& GetTexts();
    static const CStringArray& GetDetails();
    static int GetDaoErrorCount();
    static UINT GetDaoErrorCode(int index);

    // The title of the boxes; the runtime sets its designed system's title.
    static void SetBoxTitle(const CString& title);
    static CString GetBoxTitle();
    // Shows texts with detail lines (the prompt dialog of the shell). Without
    // one, the texts and the details are shown in a message box.
    using DetailsPresenter = std::function<void(const CString& texts, const CString& details)>;
    static DetailsPresenter SetDetailsPresenter(DetailsPresenter presenter);
};

// While at least one guard lives the main frame plays its busy animation.
class CBusyAnimGuard {
public:
    CBusyAnimGuard();
    ~CBusyAnimGuard();
    CBusyAnimGuard(const CBusyAnimGuard&) = delete;
    CBusyAnimGuard& operator=(const CBusyAnimGuard&) = delete;

    // Called with true to start the animation and false to stop it.
    using AnimationHandler = std::function<void(bool run)>;
    static AnimationHandler SetAnimationHandler(AnimationHandler handler);
    static int GetBusyCount();
};
