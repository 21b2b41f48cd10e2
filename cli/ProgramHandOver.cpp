/*
 * Finds this executable's folder through /proc/self/exe and replaces the process with the named
 * program, trying the folder itself first and then the path under TAVELO_PROGRAMS_FROM_BIN.
 */
#include "cli/ProgramHandOver.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace tavelo {

int ProgramHandOver::Exec(const char* program, char** argv) {
    char self[PATH_MAX];
    // readlink does not write a terminating NUL, so one byte is kept free for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        if (char* slash = strrchr(self, '/')) {
            *slash = '\0';
        }
    } else {
        strcpy(self, ".");
    }
    char beside[PATH_MAX];
    char installed[PATH_MAX];
    snprintf(beside, sizeof beside, "%s/%s", self, program);
    snprintf(installed, sizeof installed, "%s/%s/%s", self, TAVELO_PROGRAMS_FROM_BIN, program);
    int reason = ENOENT;
    const char* const candidates[] = {beside, installed};
    for (const char* candidate : candidates) {
        execv(candidate, argv);
        // execv returns only when it fails. An error other than ENOENT is kept, so the message
        // tells why a program that exists would not start.
        if (errno != ENOENT) {
            reason = errno;
        }
    }
    fprintf(stderr, "tavelo: 无法启动 %s：%s\n", beside, strerror(reason));
    return 1;
}

}  // namespace tavelo
