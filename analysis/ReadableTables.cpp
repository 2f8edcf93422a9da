#include "analysis/ReadableTables.h"

#include "db/UserInfo.h"
#include "project/ZarnDoc.h"
#include "platform/ui/ComboBox.h"

void AddReadableTables(const CZarnDoc* doc, CComboBox& box)
{
    if (!doc)
        return;
    const CDesignCategory& tables = doc->m_tables;
    for (int i = 0; i < tables.GetCount(); ++i)
        if (doc->GetObjectRight(tables.m_names[i], tables.m_kinds[i], 0) != CUserInfo::RIGHT_NO_ACCESS)
            box.AddString(tables.m_names[i]);
}
