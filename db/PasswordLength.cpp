/*
 * A length of 14 passes; 15 brings the notice and FALSE.
 */
#include "db/PasswordLength.h"

#include "platform/core/MessageBox.h"

BOOL PasswordFits(const CString& password)
{
    if (password.GetLength() <= kMaxPasswordChars)
        return TRUE;
    AfxMessageBox(CString::FromUtf8("口令最多为14个字符长度（一个汉字占两个字符）。"), MB_OK | MB_ICONINFORMATION);
    return FALSE;
}
