// Times a program from its start to its first mapped top-level window on the
// X display in DISPLAY, and reads its peak RSS at that moment.
// Usage: tarvel_map_timer RUNS PROGRAM [ARGS...]
// Prints one line per run, "<milliseconds> <peak RSS in KiB>", then the medians.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms;
    long rssKiB;
};

bool TimeOneRun(char** program, Run& run) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        std::fputs("map_timer: cannot connect to DISPLAY\n", stderr);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program[0], nullptr, nullptr, program, environ) != 0) {
        std::perror("map_timer: spawn");
        xcb_disconnect(x);
        return false;
    }
    bool mapped = false;
    while (!mapped) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(x), &std::free);
        if (!event) {
            break;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            mapped = map->override_redirect == 0;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(x);
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    run.rssKiB = usage.ru_maxrss;
    return mapped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: tarvel_map_timer RUNS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> times;
    std::vector<long> rss;
    for (int i = 0; i < runs; ++i) {
        Run run{};
        if (!TimeOneRun(argv + 2, run)) {
            std::fputs("map_timer: the program mapped no window\n", stderr);
            return 1;
        }
        std::printf("%.2f %ld\n", run.ms, run.rssKiB);
        times.push_back(run.ms);
        rss.push_back(run.rssKiB);
    }
    std::sort(times.begin(), times.end());
    std::sort(rss.begin(), rss.end());
    std::printf("median %.2f %ld\n", times[times.size() / 2], rss[rss.size() / 2]);
    return 0;
}
