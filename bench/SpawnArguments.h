// The argument and environment vectors a benchmark hands to posix_spawn: the
// given variables take the place of the inherited ones of their names.
#pragma once

#include <cstring>
#include <string>
#include <unistd.h> // environ
#include <vector>

struct SpawnArguments {
    std::vector<char*> argv;
    std::vector<char*> envp;

    // The strings must outlive the vectors.
    SpawnArguments(const std::vector<std::string>& args, const std::vector<std::string>& env)
    {
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e)
            if (!Given(*e, env))
                envp.push_back(*e);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }

private:
    static bool Given(const char* entry, const std::vector<std::string>& env)
    {
        for (const std::string& e : env)
            if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0)
                return true;
        return false;
    }
};
