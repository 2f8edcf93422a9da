/*
 * Looks for forbidden characters in item names; DDV_ItemName does so only on saving, and shows its
 * message before it fails the exchange.
 */
#include "explorer/ItemNameRules.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"

namespace {
constexpr char kForbidden[] = "[].!`;";
} // namespace

BOOL HasForbiddenNameChars(const CString& name) { return name.FindOneOf(kForbidden) >= 0; }

void DDV_ItemName(CDataExchange* pDX, const CString& name)
{
    if (!pDX->m_bSaveAndValidate || !HasForbiddenNameChars(name))
        return;
    AfxMessageBox(CString::FromUtf8("名称中不能含有 [ ] . ! ` ; 这些字符。"));
    pDX->Fail();
}
