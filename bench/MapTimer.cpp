// Times a program from its start to its first mapped top-level window on the
// X display in DISPLAY, and reads its peak RSS at that moment.
// Usage: tarvel_map_timer RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
// Prints one line per run, "<milliseconds> <peak RSS in KiB>", then the medians,
// "median <milliseconds> <peak RSS in KiB>". Several programs (separated by
// "--") are run in turn, one run of each per round, so that a change in the
// machine's load falls on all alike; each line then ends with the program's
// number (1 for the first), and there is one median line per program.
// A run that maps no window within TARVEL_MAP_TIMEOUT_S seconds (30 by
// default), or whose program exits first, fails the whole measurement.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms;
    long rssKiB;
};

// A whole positive number, or nothing.
std::optional<long> PositiveNumber(const char* text) {
    long value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value <= 0) {
        return std::nullopt;
    }
    return value;
}

bool TimeOneRun(char** program, std::chrono::seconds timeout, Run& run) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        std::fputs("map_timer: cannot connect to DISPLAY\n", stderr);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the server is known to report the program's map
    // before the program starts: the check is a round trip.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(x, xcb_change_window_attributes_checked(x, screen->root, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    if (error || xcb_connection_has_error(x) != 0) {
        std::fputs("map_timer: cannot watch the root window for maps\n", stderr);
        xcb_disconnect(x);
        return false;
    }

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program[0], nullptr, nullptr, program, environ) != 0) {
        std::perror("map_timer: spawn");
        xcb_disconnect(x);
        return false;
    }
    const auto deadline = start + timeout;
    bool mapped = false;
    bool exited = false;
    int status = 0;
    while (!mapped && !exited && std::chrono::steady_clock::now() < deadline && xcb_connection_has_error(x) == 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x), &std::free);
        if (!event) {
            // Nothing yet: wait a little for the display, and see whether the
            // program gave up.
            pollfd display{xcb_get_file_descriptor(x), POLLIN, 0};
            (void)poll(&display, 1, 10);
            exited = waitpid(pid, &status, WNOHANG) == pid;
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            mapped = map->override_redirect == 0;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    if (exited) {
        std::fputs("map_timer: the program exited without mapping a window\n", stderr);
        xcb_disconnect(x);
        return false;
    }
    if (!mapped) {
        std::fprintf(stderr, "map_timer: no window mapped within %lld s\n", static_cast<long long>(timeout.count()));
    }
    kill(pid, SIGTERM);
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(x);
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    run.rssKiB = usage.ru_maxrss;
    return mapped;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<long> runs = argc >= 3 ? PositiveNumber(argv[1]) : std::nullopt;
    if (!runs) {
        std::fputs(
            "usage: tarvel_map_timer RUNS PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...   (RUNS a whole number above "
            "0)\n",
            stderr);
        return 2;
    }
    const char* timeoutText = std::getenv("TARVEL_MAP_TIMEOUT_S");
    const std::optional<long> timeout = timeoutText != nullptr ? PositiveNumber(timeoutText) : 30L;
    if (!timeout) {
        std::fputs("map_timer: TARVEL_MAP_TIMEOUT_S must be a whole number of seconds above 0\n", stderr);
        return 2;
    }
    // The programs, each a null-terminated argument list within argv.
    std::vector<char**> programs{argv + 2};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            argv[i] = nullptr;
            if (i + 1 >= argc || std::strcmp(argv[i + 1], "--") == 0) {
                std::fputs("map_timer: a program must follow each --\n", stderr);
                return 2;
            }
            programs.push_back(argv + i + 1);
        }
    }
    const bool several = programs.size() > 1;
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<long>> rss(programs.size());
    for (long i = 0; i < *runs; ++i) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Run run{};
            if (!TimeOneRun(programs[p], std::chrono::seconds(*timeout), run)) {
                std::fprintf(stderr, "map_timer: %s mapped no window\n", several ? programs[p][0] : "the program");
                return 1;
            }
            if (several) {
                std::printf("%.2f %ld %zu\n", run.ms, run.rssKiB, p + 1);
            } else {
                std::printf("%.2f %ld\n", run.ms, run.rssKiB);
            }
            times[p].push_back(run.ms);
            rss[p].push_back(run.rssKiB);
        }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::sort(times[p].begin(), times[p].end());
        std::sort(rss[p].begin(), rss[p].end());
        const std::size_t middle = times[p].size() / 2;
        if (several) {
            std::printf("median %.2f %ld %zu\n", times[p][middle], rss[p][middle], p + 1);
        } else {
            std::printf("median %.2f %ld\n", times[p][middle], rss[p][middle]);
        }
    }
    return 0;
}
