// Watches one rectangle of the X screen as the X server holds it (XGetImage of the root window)
// and clicks the pointer through XTest, so a click and the frames after it are timed on one
// clock (CLOCK_MONOTONIC, the clock of Node's process.hrtime).
//   zama_bench_region_watch X Y WIDTH HEIGHT [pause between grabs in µs=1000]
// Prints, one line each, flushed at once:
//   frame <grab began ns> <grab ended ns> <hash>   the first grab, then every grab that differs
//   click <ns>                                     after "click" on stdin: button 1 pressed and
//                                                  released where the pointer is, the server done
//   stats <grabs> <mean ns between grabs> <longest ns between grabs> <mean ns a grab>
//                                                  after "stats" on stdin (then counts anew)
// and ends on "quit" or the end of stdin.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

/** FNV-1a over the picture's rows (the padding at the end of each row left out). */
uint64_t picture_hash(const XImage* image) {
    uint64_t hash = 14695981039346656037ull;
    const int row_bytes = image->width * image->bits_per_pixel / 8;
    for (int y = 0; y < image->height; ++y) {
        const auto* row =
            reinterpret_cast<const unsigned char*>(image->data) + static_cast<long>(y) * image->bytes_per_line;
        for (int x = 0; x < row_bytes; ++x) {
            hash ^= row[x];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct Counts {
    long grabs = 0;
    int64_t first = 0;
    int64_t last = 0;
    int64_t longest_gap = 0;
    int64_t grabbing = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT [pause µs]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const auto width = static_cast<unsigned>(std::atoi(argv[3]));
    const auto height = static_cast<unsigned>(std::atoi(argv[4]));
    const long pause_us = argc > 5 ? std::atol(argv[5]) : 1000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTest\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    uint64_t shown = 0;
    bool first = true;
    Counts counts;
    std::string input;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const timespec pause{0, pause_us * 1000};
        if (ppoll(&in, 1, &pause, nullptr) > 0) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break;
            input.append(buffer, static_cast<size_t>(n));
            bool quit = false;
            for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
                const std::string command = input.substr(0, end);
                if (command == "click") {
                    XTestFakeButtonEvent(display, 1, True, CurrentTime);
                    XTestFakeButtonEvent(display, 1, False, CurrentTime);
                    XSync(display, False);
                    std::printf("click %lld\n", static_cast<long long>(now_ns()));
                } else if (command == "stats") {
                    const long gaps = counts.grabs > 1 ? counts.grabs - 1 : 1;
                    std::printf("stats %ld %lld %lld %lld\n", counts.grabs,
                                static_cast<long long>((counts.last - counts.first) / gaps),
                                static_cast<long long>(counts.longest_gap),
                                static_cast<long long>(counts.grabs ? counts.grabbing / counts.grabs : 0));
                    counts = Counts{};
                } else if (command == "quit") {
                    quit = true;
                }
            }
            std::fflush(stdout);
            if (quit) break;
        }
        const int64_t began = now_ns();
        XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
        const int64_t ended = now_ns();
        if (!image) {
            std::fprintf(stderr, "XGetImage failed (is the rectangle on the screen?)\n");
            return 1;
        }
        const uint64_t hash = picture_hash(image);
        XDestroyImage(image);
        if (counts.grabs > 0 && began - counts.last > counts.longest_gap) counts.longest_gap = began - counts.last;
        if (counts.grabs == 0) counts.first = began;
        counts.last = began;
        counts.grabs += 1;
        counts.grabbing += ended - began;
        if (first || hash != shown) {
            std::printf("frame %lld %lld %016llx\n", static_cast<long long>(began), static_cast<long long>(ended),
                        static_cast<unsigned long long>(hash));
            std::fflush(stdout);
            shown = hash;
            first = false;
        }
    }
    XCloseDisplay(display);
    return 0;
}
