// Times input through the X server against the bytes a recording target
// writes to its file (watched with inotify), for bench/runs/click_latency.sh.
// Usage: latency_probe click FILE X Y
//          clicks button 1 at X Y through XTest, press and release back to
//          back; prints the milliseconds from the press to the file growing
//        latency_probe command FILE PROGRAM [ARGS...]
//          runs the program; prints the milliseconds from its start to the
//          file growing
//        latency_probe stop FILE SLOT_X SLOT_Y DELAY_MS QUIET_MS pause|click [X Y]
//          clicks the slot, waits DELAY_MS after the first byte, then presses
//          Pause (or clicks X Y); once nothing has arrived for QUIET_MS prints
//          "MS CHARS TOTAL": from the press to the last byte that came after
//          it (0: none came), the characters that came after the press, and
//          all the characters the slot typed
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

long file_size(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Wakes on every write to one file.
class FileWatch {
 public:
  explicit FileWatch(const char* path) : path_(path), fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0 || inotify_add_watch(fd_, path, IN_MODIFY) < 0) {
      std::fprintf(stderr, "latency_probe: cannot watch %s\n", path);
      std::exit(2);
    }
  }
  ~FileWatch() { ::close(fd_); }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Waits until the file is larger than `than`, at most ms; the size then (or
  // `than` on timeout).
  long grow_beyond(long than, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const long now = file_size(path_);
      if (now > than) return now;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return than;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left) + 1) > 0) drain();
    }
  }

 private:
  void drain() {
    char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
  }
  const char* path_;
  int fd_;
};

Display* open_display() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "latency_probe: no display\n");
    std::exit(2);
  }
  return d;
}

// The pointer goes there first and rests: a real press comes after the move.
void press_and_release(Display* d, int x, int y, bool move) {
  if (move) {
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
  }
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

// UTF-8 characters in the file from byte `from` on.
long chars_from(const char* path, long from) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(from);
  long n = 0;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
    if ((static_cast<unsigned char>(*it) & 0xC0) != 0x80) ++n;
  return n;
}

int click(const char* file, int x, int y) {
  Display* d = open_display();
  FileWatch watch(file);
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  XSync(d, False);
  const long before = file_size(file);
  const auto t0 = Clock::now();
  press_and_release(d, x, y, false);
  if (watch.grow_beyond(before, 10000) == before) {
    std::fprintf(stderr, "latency_probe: nothing arrived\n");
    return 1;
  }
  std::printf("%.1f\n", ms_between(t0, Clock::now()));
  XCloseDisplay(d);
  return 0;
}

int command(const char* file, char** argv) {
  FileWatch watch(file);
  const long before = file_size(file);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "latency_probe: cannot run %s\n", argv[0]);
    return 2;
  }
  const bool arrived = watch.grow_beyond(before, 10000) != before;
  const auto t1 = Clock::now();
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!arrived) {
    std::fprintf(stderr, "latency_probe: nothing arrived\n");
    return 1;
  }
  std::printf("%.1f\n", ms_between(t0, t1));
  return 0;
}

int stop(const char* file, int slotX, int slotY, int delayMs, int quietMs, bool pause, int x, int y) {
  Display* d = open_display();
  FileWatch watch(file);
  const long start = file_size(file);
  press_and_release(d, slotX, slotY, true);
  if (watch.grow_beyond(start, 30000) == start) {
    std::fprintf(stderr, "latency_probe: the slot typed nothing\n");
    return 1;
  }
  ::usleep(static_cast<useconds_t>(delayMs) * 1000);
  const KeyCode pauseKey = XKeysymToKeycode(d, XK_Pause);
  if (!pause) {
    // The move is not the press: it goes first, untimed.
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
  }
  const long atPress = file_size(file);
  const auto t0 = Clock::now();
  if (pause) {
    XTestFakeKeyEvent(d, pauseKey, True, CurrentTime);
    XTestFakeKeyEvent(d, pauseKey, False, CurrentTime);
    XFlush(d);
  } else {
    press_and_release(d, x, y, false);
  }
  long size = atPress;
  auto last = t0;
  for (;;) {
    const long now = watch.grow_beyond(size, quietMs);
    if (now == size) break;
    size = now;
    last = Clock::now();
  }
  std::printf("%.1f %ld %ld\n", size > atPress ? ms_between(t0, last) : 0.0, chars_from(file, atPress),
              chars_from(file, start));
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "click") == 0) return click(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc >= 4 && std::strcmp(argv[1], "command") == 0) return command(argv[2], argv + 3);
  if (argc >= 8 && std::strcmp(argv[1], "stop") == 0) {
    const bool pause = std::strcmp(argv[7], "pause") == 0;
    if (pause || (argc == 10 && std::strcmp(argv[7], "click") == 0))
      return stop(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), pause,
                  pause ? 0 : std::atoi(argv[8]), pause ? 0 : std::atoi(argv[9]));
  }
  std::fprintf(stderr,
               "usage: latency_probe click FILE X Y\n"
               "       latency_probe command FILE PROGRAM [ARGS...]\n"
               "       latency_probe stop FILE SLOT_X SLOT_Y DELAY_MS QUIET_MS pause|click [X Y]\n");
  return 2;
}
