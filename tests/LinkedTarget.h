// A file reached through a link, as a person keeps a project on another
// disk: "<folder>/files/<name>" with a mode of its own, and "<folder>/<name>"
// a relative link to it. Saving to the link must write that file and keep
// the link, the file's mode and nothing else beside either.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class LinkedTarget {
public:
    // `bytes` empty: the link leads nowhere (no file is made).
    LinkedTarget(const std::string& folder, const std::string& name, const std::string& bytes, mode_t mode)
        : m_link(folder + "/" + name), m_target(folder + "/files/" + name), m_text("files/" + name)
    {
        std::filesystem::create_directories(folder + "/files");
        if (!bytes.empty()) {
            std::ofstream(m_target, std::ios::binary) << bytes;
            EXPECT_EQ(::chmod(m_target.c_str(), mode), 0) << m_target;
        }
        EXPECT_EQ(::symlink(m_text.c_str(), m_link.c_str()), 0) << m_link;
    }
    const std::string& Link() const { return m_link; }
    const std::string& Target() const { return m_target; }
    bool LinkKept() const
    {
        std::error_code ec;
        return std::filesystem::is_symlink(m_link, ec) && std::filesystem::read_symlink(m_link, ec) == m_text;
    }
    bool TargetExists() const
    {
        struct stat st;
        return ::lstat(m_target.c_str(), &st) == 0;
    }
    mode_t TargetMode() const
    {
        struct stat st;
        return ::lstat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0;
    }
    std::string TargetBytes() const
    {
        std::ifstream in(m_target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Whatever else lies in the two folders (a partial file left, a plain
    // file that took the link's place under another name).
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        const std::filesystem::path folder = std::filesystem::path(m_link).parent_path();
        for (const std::filesystem::path& in : {folder, folder / "files"}) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(in, ec)) {
                const std::string path = entry.path().string();
                if (path != m_link && path != m_target && entry.path() != folder / "files")
                    found.push_back(path);
            }
        }
        return found;
    }

private:
    std::string m_link;
    std::string m_target;
    std::string m_text;
};
