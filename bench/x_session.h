#pragma once

// What the benchmarks that drive programs under an X server share: a watcher of the root window that blocks on the
// X connection until a window with a title is mapped and fakes clicks with XTEST, and the processes' start, stop,
// idleness and memory.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace varnick::bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Windows can vanish between an event and the harness's request about them; such errors are expected.
inline int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Watches the root window of the X server for top-level windows being mapped, and fakes input with XTEST.
class XWatcher {
public:
    struct Shown {
        Window window;
        Clock::time_point at;
    };

    XWatcher() : m_display(XOpenDisplay(nullptr)) {
        if (m_display == nullptr) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            throw std::runtime_error("the X server has no XTEST extension");
        XSetErrorHandler(ignoreXError);
        m_root = DefaultRootWindow(m_display);
        m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8String = XInternAtom(m_display, "UTF8_STRING", False);
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~XWatcher() { XCloseDisplay(m_display); }
    XWatcher(const XWatcher&) = delete;
    XWatcher& operator=(const XWatcher&) = delete;

    // Waits until a top-level window with the title is mapped; the time is when the server's report arrived.
    std::optional<Shown> waitShown(const std::string& title, Clock::duration timeout) {
        const Clock::time_point deadline = Clock::now() + timeout;
        XEvent event;
        while (nextEvent(event, deadline)) {
            const Clock::time_point at = Clock::now();
            switch (event.type) {
                case CreateNotify:
                    // A title set after mapping arrives as a property change on the window itself.
                    XSelectInput(m_display, event.xcreatewindow.window, PropertyChangeMask);
                    break;
                case MapNotify:
                    if (event.xmap.event != m_root) break;
                    m_mapped.insert(event.xmap.window);
                    if (titleOf(event.xmap.window) == title) return Shown{event.xmap.window, at};
                    break;
                case PropertyNotify:
                    if (m_mapped.count(event.xproperty.window) && titleOf(event.xproperty.window) == title)
                        return Shown{event.xproperty.window, at};
                    break;
                case UnmapNotify:
                    m_mapped.erase(event.xunmap.window);
                    break;
                case DestroyNotify:
                    m_mapped.erase(event.xdestroywindow.window);
                    break;
                default:
                    break;
            }
        }
        return std::nullopt;
    }

    // Moves the pointer to a client position of the window and presses the left button there; returns the moment
    // just before the release, which is when a push button reports its click.
    Clock::time_point click(Window window, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, m_root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(50ms);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(50ms);
        const Clock::time_point at = Clock::now();
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        return at;
    }

    // Puts the window above its siblings, so that a click on it is not caught by a window opened over it.
    void raise(Window window) {
        XRaiseWindow(m_display, window);
        XSync(m_display, False);
    }

    // Handles whatever the server reported during the given time, so that no stale event is read as fresh.
    void drain(Clock::duration during) { waitShown({}, during); }

private:
    bool nextEvent(XEvent& event, Clock::time_point deadline) {
        while (!XPending(m_display)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms) return false;
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left.count()));
        }
        XNextEvent(m_display, &event);
        return true;
    }

    std::string titleOf(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, m_netWmName, 0, 1024, False, m_utf8String, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            title.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) XFree(data);
        return title;
    }

    Display* m_display;
    Window m_root = 0;
    Atom m_netWmName = 0;
    Atom m_utf8String = 0;
    std::set<Window> m_mapped;
};

// Starts a program with its output thrown away, in a working directory when one is given.
inline pid_t launch(const char* path, const char* directory = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (directory != nullptr && chdir(directory) != 0) _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

inline void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t afterName = line.rfind(')');
    if (afterName == std::string::npos) return -1;
    // Fields after the command name: state is field 3, utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stol(field);
    return ticks;
}

// Waits until the process has used no CPU time for 200 ms (or 5 s have passed), so that the next step does not
// queue behind painting or lazy set-up that the previous step started.
inline void waitIdle(pid_t pid) {
    long last = cpuTicks(pid);
    int quiet = 0;
    for (int i = 0; i < 100 && quiet < 4; ++i) {
        std::this_thread::sleep_for(50ms);
        const long now = cpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// Returns a figure of /proc/PID/status in megabytes, such as "VmHWM:" (the peak resident memory) or "VmRSS:".
inline double statusMegabytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
    return 0;
}

inline double peakResidentMegabytes(pid_t pid) {
    return statusMegabytes(pid, "VmHWM:");
}

}  // namespace varnick::bench
