#include "project/ProjectDesignReader.h"

#include "project/ProjectDefs.h"
#include "project/ZarnDoc.h"

namespace {

std::vector<BYTE> CopyBlob(const void* blob, DWORD size)
{
    const auto* bytes = static_cast<const BYTE*>(blob);
    return bytes ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>();
}

} // namespace

BOOL CProjectDesignReader::ReadDesign(const CString& projectPath, ProjectDesign& design)
{
    CProjectDefs defs;
    if (!ReadProjectDefs(projectPath, defs))
        return FALSE;
    const CDesignCategory& tables = defs.m_tables;
    for (int i = 0; i < tables.GetCount(); ++i)
        design.tables.push_back({tables.m_names[i], CopyBlob(tables.m_blobs[i], tables.m_sizes[i])});
    const CDesignDefinitions& lists = defs.m_definitions;
    DWORD size = 0;
    const void* blob = lists.FindKind(CDesignDefinitions::RELATIONS, &size);
    design.relations = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::QUERIES, &size);
    design.queries = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::TRIGGERS_FIRST, &size);
    design.firstTriggers = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::TRIGGERS_SECOND, &size);
    design.secondTriggers = CopyBlob(blob, size);
    design.databasePath = defs.m_strConnect;
    design.databasePassword = defs.m_strConnectExtra;
    return TRUE;
}

void CProjectDesignReader::CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups,
                                                    CUIntArray& counts)
{
    ::CollectTriggerExprFields(secondKind, groups, counts);
}

void InstallProjectDesignReader()
{
    static CProjectDesignReader reader;
    SetProjectDesignSource(&reader);
}
