/*
 * Replaces the process with the window program, looking first beside the running executable and
 * then in a folder relative to it. If the running executable's own path cannot be read, both
 * candidates are looked up from the current directory.
 */
#include "cli/WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tavelo {

namespace fs = std::filesystem;

int WindowProgram::Exec(char** argv) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path here = ec ? fs::path(".") : self.parent_path();
    const std::vector<fs::path> candidates{here / TAVELO_WINDOW_NAME,
                                           here / TAVELO_WINDOW_FROM_BIN / TAVELO_WINDOW_NAME};
    // execv returns only on failure. A "not found" is expected for the first candidate, so the
    // reported reason is the last other errno, which tells why a found program would not start.
    int reason = ENOENT;
    for (const fs::path& program : candidates) {
        execv(program.c_str(), argv);
        if (errno != ENOENT) {
            reason = errno;
        }
    }
    std::fprintf(stderr, "tavelo: 无法启动窗口程序 %s：%s\n", candidates.front().c_str(),
                 std::strerror(reason));
    return 1;
}

}  // namespace tavelo
