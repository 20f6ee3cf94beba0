// Runs inside xterm: puts the terminal in raw mode and appends every byte it
// receives to a file, so a test can compare exactly what the keys produced.
// Usage: platform_recorder OUTFILE   (OUTFILE.ready appears once raw mode is on)
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string out = argv[1];
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0) return 1;
  termios t{};
  if (::tcgetattr(0, &t) != 0) return 1;
  ::cfmakeraw(&t);
  if (::tcsetattr(0, TCSANOW, &t) != 0) return 1;
  const std::string ready = out + ".ready";
  const int r = ::open(ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (r >= 0) ::close(r);
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return 1;
      done += w;
    }
  }
  ::close(fd);
  return 0;
}
