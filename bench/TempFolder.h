// A temporary folder of a benchmark run: made under the system's temporary
// folder on first use and removed with everything in it when the process
// ends, so that runs leave nothing behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velk::bench {

class TempFolder {
public:
    // prefix: the folder's name before the random part, e.g. "velk-bench-".
    explicit TempFolder(const std::string& prefix)
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace velk::bench
