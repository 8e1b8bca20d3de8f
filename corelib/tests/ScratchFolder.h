#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace ZavrekTest {

// The whole content of a file; empty when it cannot be read.
inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number of entries in a folder, or below it with everything in its sub-folders.
inline std::size_t entriesIn(const std::string& folder, bool recursive = false)
{
    std::size_t n = 0;
    if (recursive) {
        for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            ++n;
    } else {
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++n;
    }
    return n;
}

// A fresh folder below the system's temporary folder, removed with everything in it at the end of the test.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zavrek-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            throw std::runtime_error("cannot make a scratch folder");
        m_path = buffer.data();
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Without a trailing "/".
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A scratch folder as the user's home for its lifetime: HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
// XDG_STATE_HOME are the folder, XDG_CONFIG_HOME its "config" and XDG_CONFIG_DIRS its "etc", so that nothing
// Qt or the product reads or writes for the user is the user's own.
class ScratchHome
{
public:
    ScratchHome()
    {
        for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            m_env.push_back(std::make_unique<ScopedEnv>(name, m_root.path()));
        m_env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_root / "config"));
        m_env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", m_root / "etc"));
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // With a trailing "/".
    std::string folder() const { return m_root.path() + "/"; }

private:
    ScratchFolder m_root;
    // Restored before the folder goes.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

} // namespace ZavrekTest
