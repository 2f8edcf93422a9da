// The design of a project that is not open, for creating, checking and
// filling its database: the tables, views and statistics with their blobs,
// the definition group and where the database is. The events are not read.
#pragma once

#include "db/ProjectLogin.h"
#include "project/DesignCategory.h"
#include "project/DesignDefinitions.h"
#include "platform/core/String.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

class CProjectDefs {
public:
    CDesignCategory m_tables;
    CDesignCategory m_views;
    CDesignCategory m_statistics;
    // Relations, predefined queries and both kinds of triggers.
    CDesignDefinitions m_definitions;
    CString m_strConnect;
    CString m_strConnectExtra;
};

// Reads the project at `path` into `defs`. With `password` given it receives
// the system user's password; a project that has one asks `prompt` once for
// the system user and refuses a wrong pair with string 249. After that, for a
// project whose database is a file, `password` becomes the database's access
// text. A file that is not a project shows string 691. FALSE when refused.
BOOL ReadProjectDefs(const CString& path, CProjectDefs& defs, CString* password = nullptr,
                     const LoginPrompt& prompt = LoginPrompt());

// The DAO field descriptions of a table of the design, in order, with the
// field kinds when asked; FALSE when the table is missing or its field part
// is absent or damaged.
BOOL ReadDesignTableFields(const CDesignCategory& tables, const CString& table, std::vector<CDaoFieldInfo>& infos,
                           CWordArray* kinds = nullptr);
