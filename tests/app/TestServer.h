// Statements run straight on the test PostgreSQL server, to set up and check
// what a started program finds there.
#pragma once

#include <string>

// The connect string of the test server; empty when none runs.
std::string TestServerConnect();
// Runs `sql` on the server; the statement's error text, empty on success.
std::string RunOnTestServer(const std::string& sql);
// The first column of the first row `sql` gives, as text; empty without one.
std::string ValueOnTestServer(const std::string& sql);
