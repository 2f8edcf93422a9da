// What the user-management command hands its dialog: the system users of the
// trailer as four parallel lists (the system user first), copies of the
// ordinary users' rights, and who is logged in. The dialog edits these
// copies; the command commits them only when the dialog ends with 确定.
#pragma once

#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

#include <functional>

class CZarnDoc;

struct UserAdminLists {
    UserAdminLists() = default;
    ~UserAdminLists();
    UserAdminLists(const UserAdminLists&) = delete;
    UserAdminLists& operator=(const UserAdminLists&) = delete;

    CStringArray names;
    CStringArray passwords;
    CStringArray descriptions;
    CWordArray levels;
    // CUserInfo copies, owned.
    CPtrArray users;
    // The logged-in user's name, following renames; empty once the system
    // user is deleted.
    CString loginName;
};

// TRUE when the person ended the dialog with 确定.
using UserAdminDialog = std::function<BOOL(CZarnDoc* doc, UserAdminLists& lists)>;
// The program installs the dialog; returns the one installed before.
UserAdminDialog SetUserAdminDialog(UserAdminDialog dialog);
