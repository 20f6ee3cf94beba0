#pragma once
// Key events that travel through an XIM input method server, read from the
// X requests that carry them (the RECORD extension passes the requests of all
// clients on). A program that takes its keys through XIM (xterm with
// XMODIFIERS=@im=ibus) hands every key to the server, which hands it back
// later, when the program translates it: Vimble must know when that happened.

#include <cstddef>
#include <cstdint>

namespace vimble {

struct XimRequest {
  enum class Kind {
    Other,          // not a request that carries XIM traffic
    KeyForward,     // an XIM_FORWARD_EVENT of a key, whole in the request
    ForwardNotice,  // a ClientMessage telling its receiver to read a message
                    // that an earlier property change left on the window
  };
  Kind kind = Kind::Other;
  uint32_t window = 0;   // the window written to or sent to
  uint8_t keycode = 0;   // KeyForward: the key
  bool press = false;    // KeyForward: a press (else a release)
  bool viaProperty = false;  // KeyForward: written into a property, the notice follows
  uint32_t messageType = 0;  // ForwardNotice: the ClientMessage's type atom
};

// Reads a recorded ChangeProperty or SendEvent request (bytes as the client
// sent them; swapped: the client's byte order differs from this machine's).
XimRequest read_xim_request(const uint8_t* request, size_t bytes, bool swapped);

}  // namespace vimble
