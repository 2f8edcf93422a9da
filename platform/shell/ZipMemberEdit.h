// One member of a zip archive rewritten in place: the archive is read whole,
// the member inflated, changed and deflated again, and the archive written
// back with every other member's bytes as they were. Archives of up to 4 GB
// without zip64 records, members stored or deflated.
#pragma once

#include <functional>
#include <string>

// Rewrites `member` of the archive at `path` (a system path) with `edit`;
// false, with `failure` saying why, when the archive cannot be read or
// written or has no such member. The file may be left part-written then.
bool EditZipMember(const std::string& path, const std::string& member,
                   const std::function<std::string(const std::string&)>& edit, std::string& failure);
