// Reading XIM key forwards out of recorded X requests.
#include "platform/xim_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace vimble {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, size_t at, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (big ? 24 - 8 * i : 8 * i));
}

// An XIM_FORWARD_EVENT of a key: header, ids, flag, serial, then the event.
Bytes forward(uint8_t eventType, uint8_t keycode) {
  Bytes m(44, 0);
  m[0] = 60;
  m[2] = 10;  // length in 4-byte units after the header
  m[12] = eventType;
  m[13] = keycode;
  return m;
}

// ChangeProperty of format 8 on window, with the message as data.
Bytes change_property(uint32_t window, const Bytes& msg, uint8_t format = 8, bool big = false) {
  Bytes r(24 + msg.size(), 0);
  r[0] = 18;
  r[1] = 2;  // append
  put32(r, 4, window, big);
  r[16] = format;
  for (size_t i = 0; i < msg.size(); ++i) r[24 + i] = msg[i];
  return r;
}

// SendEvent of a ClientMessage to window with 20 data bytes.
Bytes send_client_message(uint32_t window, uint8_t format, const Bytes& data, uint32_t type = 0, bool big = false) {
  Bytes r(44, 0);
  r[0] = 25;
  put32(r, 4, window, big);
  r[12] = 33 | 0x80;
  r[13] = format;
  put32(r, 20, type, big);
  for (size_t i = 0; i < 20 && i < data.size(); ++i) r[24 + i] = data[i];
  return r;
}

XimRequest read(const Bytes& b, bool swapped = false) { return read_xim_request(b.data(), b.size(), swapped); }

TEST(XimRequests, ReadsKeyForwards) {
  const XimRequest press = read(change_property(0x1a00004, forward(2, 208)));
  EXPECT_EQ(press.kind, XimRequest::Kind::KeyForward);
  EXPECT_EQ(press.window, 0x1a00004u);
  EXPECT_EQ(press.keycode, 208);
  EXPECT_TRUE(press.press);
  EXPECT_TRUE(press.viaProperty);

  // A sent event keeps its top bit; the keycode is the event's detail.
  const XimRequest release = read(send_client_message(0x400002, 8, forward(3 | 0x80, 9)));
  EXPECT_EQ(release.kind, XimRequest::Kind::KeyForward);
  EXPECT_EQ(release.window, 0x400002u);
  EXPECT_EQ(release.keycode, 9);
  EXPECT_FALSE(release.press);
  EXPECT_FALSE(release.viaProperty);
}

TEST(XimRequests, ReadsTheNoticeOfAMessageInAProperty) {
  const XimRequest n = read(send_client_message(0x1a00004, 32, Bytes(20, 0), 0x1f3, true), true);
  EXPECT_EQ(n.kind, XimRequest::Kind::ForwardNotice);
  EXPECT_EQ(n.window, 0x1a00004u);
  EXPECT_EQ(n.messageType, 0x1f3u);
}

TEST(XimRequests, IgnoresEverythingElse) {
  Bytes otherMessage = forward(2, 40);
  otherMessage[0] = 63;  // XIM_COMMIT
  Bytes mouse = forward(4, 1);  // a ButtonPress forwarded
  Bytes keyEvent(44, 0);
  keyEvent[0] = 25;
  keyEvent[12] = 2;  // SendEvent of a KeyPress itself
  const Bytes cases[] = {
      change_property(1, otherMessage),
      change_property(1, mouse),
      change_property(1, forward(2, 40), 32),  // a property of 32-bit items
      send_client_message(1, 8, otherMessage),
      send_client_message(1, 16, forward(2, 40)),
      keyEvent,
      Bytes(20, 18),  // too short to be anything
      change_property(1, Bytes(6, 60)),  // a forward cut short
  };
  for (const Bytes& b : cases) EXPECT_EQ(read(b).kind, XimRequest::Kind::Other) << int(b[0]) << " of " << b.size();
}

}  // namespace
}  // namespace vimble
