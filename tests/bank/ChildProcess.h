#pragma once

// Helpers for tests that need a process of their own: to lower a limit, to drop root, or to be
// stopped and killed in the middle of something.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// Under AddressSanitizer a lowered address space limit cannot work: the sanitizer reserves its
// shadow memory up front and ends the process on an allocation that fails.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
inline constexpr bool kAddressLimitWorks = !__has_feature(address_sanitizer);
#else
inline constexpr bool kAddressLimitWorks = true;
#endif

// Runs `act` in a child process and gives back what it returned. A child that does not end
// normally fails the test.
inline std::string InChild(const std::function<std::string()>& act) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const std::string result = act();
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t n = write(pipeFds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                _exit(1);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child process did not end normally: status " << status;
    return result;
}

// Leaves room for `bytes` more of address space in this process, for a child that is to run out.
inline void LimitAddressSpace(std::size_t bytes) {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + bytes;
    const rlimit lowered{limit, limit};
    setrlimit(RLIMIT_AS, &lowered);
}

// The user a test run as root becomes to see what an ordinary user may do.
inline uid_t OrdinaryUid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_uid : 65534;
}

inline gid_t OrdinaryGid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_gid : 65534;
}

// In a child process: as root, become the ordinary user; otherwise stay who we are.
inline bool BecomeOrdinaryUser() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(OrdinaryGid()) == 0 && setuid(OrdinaryUid()) == 0);
}
