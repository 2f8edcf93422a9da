/*
 * Turns a project file into the plain ProjectDesign from which its database is built and checked.
 * ReadDesign loads the file into a local CProjectDefs and hands its parts to DesignOf, which can
 * also be called directly with a design already in memory. Blobs are copied, so the result does
 * not depend on the source objects staying alive.
 */
#include "project/ProjectDesignReader.h"

#include "project/ProjectDefs.h"
#include "project/ZarnDoc.h"

namespace {

// A null blob gives an empty vector whatever `size` says.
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
    DesignOf(defs.m_tables, defs.m_definitions, defs.m_strConnect, defs.m_strConnectExtra, design);
    return TRUE;
}

void CProjectDesignReader::DesignOf(const CDesignCategory& tables, const CDesignDefinitions& lists,
                                    const CString& connect, const CString& connectExtra, ProjectDesign& design)
{
    // Tables are appended to what `design` already holds, while its other members are overwritten.
    for (int i = 0; i < tables.GetCount(); ++i)
        design.tables.push_back({tables.m_names[i], CopyBlob(tables.m_blobs[i], tables.m_sizes[i])});
    DWORD size = 0;
    const void* blob = lists.FindKind(CDesignDefinitions::RELATIONS, &size);
    design.relations = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::QUERIES, &size);
    design.queries = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::TRIGGERS_FIRST, &size);
    design.firstTriggers = CopyBlob(blob, size);
    blob = lists.FindKind(CDesignDefinitions::TRIGGERS_SECOND, &size);
    design.secondTriggers = CopyBlob(blob, size);
    design.databasePath = connect;
    design.databasePassword = connectExtra;
}

// The leading :: selects the free function; without it this method would call itself.
void CProjectDesignReader::CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups,
                                                    CUIntArray& counts)
{
    ::CollectTriggerExprFields(secondKind, groups, counts);
}

void InstallProjectDesignReader()
{
    // Static because SetProjectDesignSource gets its address, which must stay valid after this
    // function returns.
    static CProjectDesignReader reader;
    SetProjectDesignSource(&reader);
}
