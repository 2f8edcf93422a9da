/*
 * Keeps one replaceable callback per database command; each Set function swaps in a new one and
 * returns the old, which a caller can install again later. A slot starts empty, and calling an
 * empty std::function throws, so test it first.
 */
#include "project/DatabaseCommandDialogs.h"

#include <utility>

namespace {

ChangePasswordDialog g_changePassword;
ConnectionDialog g_connection;
IndexDialog g_indexes;

} // namespace

ChangePasswordDialog SetChangePasswordDialog(ChangePasswordDialog dialog)
{
    return std::exchange(g_changePassword, std::move(dialog));
}

ConnectionDialog SetConnectionDialog(ConnectionDialog dialog) { return std::exchange(g_connection, std::move(dialog)); }

IndexDialog SetIndexDialog(IndexDialog dialog) { return std::exchange(g_indexes, std::move(dialog)); }

const ChangePasswordDialog& InstalledChangePasswordDialog() { return g_changePassword; }

const ConnectionDialog& InstalledConnectionDialog() { return g_connection; }

const IndexDialog& InstalledIndexDialog() { return g_indexes; }
