#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tavelo/ProgramIdentity.h"

namespace tavelo {

// The desktop's autostart entry that starts the program when the person logs in: where it
// lives, whether it is in force, and writing or removing it.
class LoginStart {
public:
    static constexpr const char* kAppId = TAVELO_APP_ID;

    // Why the entry could not be written or removed, in the person's words.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The entry of the person running the program ($XDG_CONFIG_HOME, else ~/.config).
    LoginStart();
    explicit LoginStart(std::filesystem::path entry) : m_entry(std::move(entry)) {}

    // The entry's path for these values of XDG_CONFIG_HOME and HOME (either may be null); a
    // relative XDG_CONFIG_HOME is ignored, as the desktop's own session does.
    static std::filesystem::path EntryPathFor(const char* configHome, const char* home);
    // The entry's text for a launcher started in `dataFolder`.
    static std::string EntryText(const std::filesystem::path& launcher,
                                 const std::filesystem::path& dataFolder);
    // The launcher that opens the window: the build's own beside the window program, else the
    // installed one in the folder `binFromPrograms` leads to. Throws Error when there is none.
    static std::filesystem::path FindLauncher(const std::filesystem::path& programFolder,
                                              const std::filesystem::path& binFromPrograms);

    const std::filesystem::path& EntryPath() const { return m_entry; }
    // True only when the entry exists and neither hides nor turns off the start.
    bool Enabled() const;
    // Writes the entry whole, creating its folder. Throws Error.
    void Enable(const std::filesystem::path& launcher, const std::filesystem::path& dataFolder) const;
    // Removes the entry; nothing to remove is no fault. Throws Error.
    void Disable() const;

private:
    std::filesystem::path m_entry;
};

}  // namespace tavelo
