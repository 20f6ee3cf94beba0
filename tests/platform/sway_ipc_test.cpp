// sway's IPC as the panel uses it, against a stand-in socket that answers as
// sway does: where a window's content is, the move that brings it to its
// place, a refused command, and a compositor that goes away mid-message.
#include "platform/wayland/sway_ipc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace vimble {
namespace {

struct Message {
  uint32_t type = 0;
  QByteArray payload;
};

// Listens at SWAYSOCK and answers each message with the next reply in turn
// (none left: it closes without reading, as a compositor that dies would).
class FakeSway {
 public:
  explicit FakeSway(std::vector<QByteArray> replies) : replies_(std::move(replies)) {
    path_ = QByteArray(dir_.path().toLocal8Bit() + "/sway.sock");
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.constData(), size_t(path_.size()));
    EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    qputenv("SWAYSOCK", path_);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeSway() {
    finish();
    ::close(listener_);
    qunsetenv("SWAYSOCK");
  }
  // Stops answering; what was asked.
  const std::vector<Message>& finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  static bool read_exactly(int fd, char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::read(fd, data, size);
      if (n <= 0) return false;
      data += n;
      size -= size_t(n);
    }
    return true;
  }
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      if (next_ >= replies_.size()) {
        // Gone before reading: the client is in the middle of sending.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(fd);
        continue;
      }
      char header[14];
      Message m;
      uint32_t length = 0;
      if (read_exactly(fd, header, sizeof header)) {
        std::memcpy(&length, header + 6, 4);
        std::memcpy(&m.type, header + 10, 4);
        m.payload.resize(qsizetype(length));
        if (read_exactly(fd, m.payload.data(), length)) received_.push_back(m);
      }
      const QByteArray& body = replies_[next_++];
      QByteArray answer("i3-ipc", 6);
      const uint32_t head[2] = {uint32_t(body.size()), m.type};
      answer.append(reinterpret_cast<const char*>(head), sizeof head);
      answer.append(body);
      EXPECT_EQ(::write(fd, answer.constData(), size_t(answer.size())), answer.size());
      ::close(fd);
    }
  }

  QTemporaryDir dir_;
  QByteArray path_;
  int listener_ = -1;
  std::vector<QByteArray> replies_;
  size_t next_ = 0;
  std::vector<Message> received_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A workspace with one tiled window and, floating, the panel (X11 window 0x400001)
// whose content sits 2,20 inside its container at 100,200.
const QByteArray kTree = R"({"type":"root","rect":{"x":0,"y":0},"nodes":[{"type":"workspace","nodes":[
  {"window":null,"app_id":"foot","rect":{"x":0,"y":0},"window_rect":{"x":0,"y":0}}],
  "floating_nodes":[{"window":4194305,"rect":{"x":100,"y":200},"window_rect":{"x":2,"y":20}}]}]})";
constexpr unsigned long kPanel = 0x400001;

TEST(SwayIpc, MovesTheWindowByWhatSeparatesItsContentFromThePlace) {
  const struct {
    QPoint place;
    const char* command;  // nullptr: no command, it is there
  } cases[] = {
      {{50, 300}, "[id=4194305] move left 52 px, move down 80 px"},
      {{500, 10}, "[id=4194305] move right 398 px, move up 210 px"},
      {{102, 500}, "[id=4194305] move down 280 px"},
      {{102, 220}, nullptr},
  };
  for (const auto& c : cases) {
    FakeSway sway({kTree, R"([{"success":true}])"});
    QString why;
    EXPECT_TRUE(sway_place_x11_window(kPanel, c.place, &why)) << qPrintable(why);
    const std::vector<Message>& got = sway.finish();
    ASSERT_EQ(got.size(), c.command ? 2u : 1u) << c.place.x() << "," << c.place.y();
    EXPECT_EQ(got[0].type, 4u);  // GET_TREE
    if (c.command) {
      EXPECT_EQ(got[1].type, 0u);  // RUN_COMMAND
      EXPECT_EQ(got[1].payload, QByteArray(c.command));
    }
  }
}

TEST(SwayIpc, AWindowSwayDoesNotListIsNotMoved) {
  FakeSway sway({kTree});
  QString why;
  EXPECT_FALSE(sway_place_x11_window(0x500001, {10, 10}, &why));
  EXPECT_EQ(why, QStringLiteral("sway does not list the window"));
}

TEST(SwayIpc, ARefusedCommandSaysWhy) {
  FakeSway sway({R"([{"success":true},{"success":false,"error":"No matching node."}])"});
  QString why;
  EXPECT_FALSE(sway_command(QStringLiteral("nop; [id=1] move left 1 px"), &why));
  EXPECT_EQ(why, QStringLiteral("No matching node."));
}

// A compositor that goes away while Vimble writes to it: an answer of false,
// not SIGPIPE ending Vimble.
TEST(SwayIpc, ACompositorGoneMidMessageIsAFailureNotASignal) {
  FakeSway sway({});
  QString why;
  // More than a socket's buffer, so that the write is still going on.
  EXPECT_FALSE(sway_command(QString(4 << 20, u'x'), &why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("sway did not answer"))) << qPrintable(why);
}

TEST(SwayIpc, NoSocketNoAttempt) {
  qunsetenv("SWAYSOCK");
  QString why;
  EXPECT_FALSE(sway_ipc_available());
  EXPECT_FALSE(sway_place_x11_window(kPanel, {0, 0}, &why));
  EXPECT_EQ(why, QStringLiteral("SWAYSOCK names no socket"));
}

}  // namespace
}  // namespace vimble
