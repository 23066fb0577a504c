// The tray application as a user starts it, against a bare Qt program that shows a tray icon
// and an empty window (the floor): the time from exec to the icon embedded in the tray and
// the main window mapped, with none, 10,000 and 100,000 links; the resident memory with 10,000
// and 100,000 links and the main window open; and
// the CPU time and wake-ups over 60 s of idling with the window closed. Needs an X server:
// bench/shell-figures.sh runs it on a private Xvfb and starts a tray (tint2) there.

#include "BenchmarkMain.h"
#include "X11Requests.h"
#include "library/DatabaseService.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Measures the tray application against a floor program by starting each as a child process in a
// temporary home, watching the X server for its tray icon and main window, and reading its
// threads' usage from /proc. Home fills a library with links before any child runs; Child spawns
// the program with its XDG folders pointed into that home and terminates it when destroyed. Each
// iteration builds the Watcher before the Child, so its root-window subscription is in place
// before the child can reparent or map anything. usageOf and usedBetween turn /proc samples into
// CPU milliseconds and wake-ups, and waitUntilQuiet polls them until start-up work is over.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int linkCount = 10'000;
// Indexed by state.range(0): 0 runs the floor, 1 the application.
const char *const programs[] = {TOVIK_FLOOR_BINARY, TOVIK_BINARY};

// Folders of one run: the library (made, as on every start but the first), settings and
// runtime folder.
struct Home
{
    explicit Home(int links)
    {
        // XDG_RUNTIME_DIR is expected to be owned by the user with mode 0700, so the folder is
        // given exactly owner read, write and execute.
        QDir().mkpath(dir.filePath("runtime"));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The store's console output during set-up goes into quiet and is released again once the
        // links are written.
        Console::setCapture(&quiet);
        // Made under data, the folder each child gets as XDG_DATA_HOME; the service is destroyed
        // at the end of the constructor, before any child is spawned.
        DatabaseService store(dir.filePath("data/tovik"));
        store.dbQueue()->write([links](SQLite::Database &db) {
            for (int i = 0; i < links; ++i)
                LinkViewModel::insertLink(db, std::nullopt, QStringLiteral("Link %1").arg(i),
                                          QStringLiteral("https://example.com/page/%1").arg(i));
        });
        Console::setCapture(nullptr);
    }

    QTemporaryDir dir;
    QStringList quiet;
};

class Child
{
public:
    Child(const char *program, const Home &home)
    {
        std::vector<std::string> variables;
        // Every inherited XDG_ variable is dropped (rfind at position 0 is a prefix test), so the
        // three added below are the only ones the child sees.
        for (char **variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            if (text.rfind("XDG_", 0) != 0)
                variables.push_back(text);
        }
        variables.push_back("XDG_DATA_HOME=" + home.dir.filePath("data").toStdString());
        variables.push_back("XDG_CONFIG_HOME=" + home.dir.filePath("config").toStdString());
        variables.push_back("XDG_RUNTIME_DIR=" + home.dir.filePath("runtime").toStdString());
        // envp points into the strings held by variables, which must stay alive until posix_spawn
        // has returned.
        std::vector<char *> envp;
        for (std::string &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        // Its output is not part of what is measured.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char *argv[] = {const_cast<char *>(program), nullptr};
        // Taken just before the spawn: the launch time runs from here to the later of the two X
        // events.
        started = Clock::now();
        // On failure pid stays 0, so the destructor sends no signal; the watcher then times out
        // and the benchmark skips.
        if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        // SIGTERM, then waitpid reaps the child, so the next iteration starts with no instance
        // still running.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t pid = 0;
    Clock::time_point started;
};

// Watches the X server for what a user sees of a start: the icon reparented into the tray,
// and a normal 800 by 500 window mapped.
class Watcher
{
public:
    Watcher()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // SUBSTRUCTURE_NOTIFY on the root reports reparent and map events of the root's children,
        // which is where a new program's windows first appear.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Watcher() { xcb_disconnect(m_connection); }

    struct Seen
    {
        std::optional<Clock::time_point> iconEmbedded;
        std::optional<Clock::time_point> windowMapped;
        xcb_window_t window = 0;
    };

    // Until both have happened or the time is up.
    Seen waitForStart(std::chrono::seconds limit)
    {
        Seen seen;
        const auto deadline = Clock::now() + limit;
        // Returns whatever was seen by the deadline; callers check which of the two optionals are
        // set.
        while ((!seen.iconEmbedded || !seen.windowMapped) && Clock::now() < deadline) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                // Polling with a short sleep keeps the timestamps within roughly 200 µs of the
                // event's arrival.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const auto now = Clock::now();
            // Masking with 0x7f drops the sent-event bit, so synthetic events match the same
            // cases.
            switch (event->response_type & 0x7f) {
            case XCB_REPARENT_NOTIFY: {
                auto *reparent = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
                // The first window moved to any parent other than the root counts as the icon
                // embedded.
                if (reparent->parent != m_root && !seen.iconEmbedded)
                    seen.iconEmbedded = now;
                break;
            }
            case XCB_MAP_NOTIFY: {
                auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                // Override-redirect windows are skipped, and of the rest only an 800 by 500 window
                // counts as the main window.
                if (!map->override_redirect && !seen.windowMapped && isMainWindowSize(map->window)) {
                    seen.windowMapped = now;
                    seen.window = map->window;
                }
                break;
            }
            default:
                break;
            }
            free(event);
        }
        return seen;
    }

    void close(xcb_window_t window) { X11Requests::close(m_connection, window); }

private:
    bool isMainWindowSize(xcb_window_t window)
    {
        // One round trip per map event; a null reply, as when the window is already gone, counts
        // as not the main window.
        auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const bool main = geometry && geometry->width == 800 && geometry->height == 500;
        free(geometry);
        return main;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

// Per thread of a process: nanoseconds on a CPU and context switches (every wake-up).
struct ThreadUsage
{
    double cpuNs = 0;
    long long switches = 0;
};
using Usage = QMap<QString, ThreadUsage>;

Usage usageOf(pid_t pid)
{
    Usage usage;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadUsage thread;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            thread.cpuNs = schedstat.readAll().split(' ').value(0).toDouble();
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                // Voluntary and involuntary switches are added into one figure.
                if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                    thread.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        usage.insert(task, thread);
    }
    return usage;
}

// What the process used between two samples. A thread that ended in between (Qt's pooled
// threads end after 30 s without work) counts one wake-up, for its end.
struct Used
{
    double cpuMs = 0;
    long long wakeups = 0;
    int threadsEnded = 0;
};

Used usedBetween(const Usage &before, const Usage &after)
{
    Used used;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        // A thread new since the first sample gets a zeroed start, so all of its usage counts.
        const ThreadUsage start = before.value(thread.key());
        used.cpuMs += (thread->cpuNs - start.cpuNs) / 1e6;
        used.wakeups += thread->switches - start.switches;
    }
    // Threads present before but gone after add one wake-up each and are counted apart.
    for (auto thread = before.cbegin(); thread != before.cend(); ++thread) {
        if (!after.contains(thread.key())) {
            ++used.threadsEnded;
            ++used.wakeups;
        }
    }
    return used;
}

double cpuNs(const Usage &usage)
{
    double total = 0;
    for (const ThreadUsage &thread : usage)
        total += thread.cpuNs;
    return total;
}

double residentMiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Until the process has used no CPU time for a while: its start-up work is done.
void waitUntilQuiet(pid_t pid)
{
    double last = -1;
    // Up to 100 samples 200 ms apart, about 20 s at most; it returns at the first two equal totals
    // (the -1 start never matches).
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double now = cpuNs(usageOf(pid));
        if (now == last)
            return;
        last = now;
    }
}

void BM_Launch(benchmark::State &state)
{
    const char *program = programs[state.range(0)];
    state.SetLabel(state.range(0) ? QStringLiteral("tovik, %1 links").arg(state.range(1)).toStdString() : "floor");
    // One home serves all iterations, so every start after the first opens a store the application
    // has already used.
    const Home home(int(state.range(1)));
    for (auto _ : state) {
        Watcher watcher;
        Child child(program, home);
        const Watcher::Seen seen = watcher.waitForStart(std::chrono::seconds(20));
        if (!seen.iconEmbedded || !seen.windowMapped) {
            state.SkipWithError("no icon in the tray or no window");
            return;
        }
        // A start counts as done when both the icon and the window are there, whichever came last.
        const auto done = std::max(*seen.iconEmbedded, *seen.windowMapped);
        state.SetIterationTime(std::chrono::duration<double>(done - child.started).count());
    }
}
// Each pair is {program index, links in the store}.
BENCHMARK(BM_Launch)->Args({0, 0})->Args({1, 0})->Args({1, linkCount})->Args({1, 100'000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ResidentMemory(benchmark::State &state)
{
    const char *program = programs[state.range(0)];
    state.SetLabel(state.range(0) ? QStringLiteral("tovik, %1 links, main window open").arg(state.range(1)).toStdString()
                                  : "floor");
    Home home(int(state.range(1)));
    double resident = 0;
    for (auto _ : state) {
        Watcher watcher;
        Child child(program, home);
        if (!watcher.waitForStart(std::chrono::seconds(20)).windowMapped) {
            state.SkipWithError("no window");
            return;
        }
        waitUntilQuiet(child.pid);
        resident = residentMiB(child.pid);
        // The iteration time is nominal; the figure reported is the RSS_MiB counter.
        state.SetIterationTime(1);
    }
    state.counters["RSS_MiB"] = resident;
}
BENCHMARK(BM_ResidentMemory)->Args({0, 0})->Args({1, linkCount})->Args({1, 100'000})->UseManualTime()->Iterations(1);

void BM_Idle(benchmark::State &state)
{
    const char *program = programs[state.range(0)];
    state.SetLabel(state.range(0) ? "tovik, window closed" : "floor, window closed");
    Home home(0);
    Used used;
    for (auto _ : state) {
        Watcher watcher;
        Child child(program, home);
        const Watcher::Seen seen = watcher.waitForStart(std::chrono::seconds(20));
        if (!seen.windowMapped) {
            state.SkipWithError("no window");
            return;
        }
        // The main window is closed over X, so the idle sample covers a process with only its tray
        // icon.
        watcher.close(seen.window);
        waitUntilQuiet(child.pid);
        const Usage before = usageOf(child.pid);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        used = usedBetween(before, usageOf(child.pid));
        // The iteration time is set to the 60 s sleep; the counters carry the figures.
        state.SetIterationTime(60);
    }
    state.counters["cpu_ms_per_60s"] = used.cpuMs;
    state.counters["wakeups_per_60s"] = double(used.wakeups);
    state.counters["threads_ended"] = used.threadsEnded;
}
BENCHMARK(BM_Idle)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Without DISPLAY neither the watcher nor the children can reach an X server.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_shell needs an X server with a tray: run bench/shell-figures.sh\n");
        return 1;
    }
    return runBenchmarks(argc, argv);
}
