// Any text as a key string: the parser either reports an error inside the
// text or gives events that, printed in canonical form and read again, give
// the same events (and the canonical form prints back to itself).
#include "fuzz_common.h"
#include "platform/key_string.h"

#include <cstdlib>

using namespace vimble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const KeyStringResult r = parse_key_string(text);
  if (!r.ok()) {
    if (r.error->position < 0 || r.error->position > text.size() || !r.events.empty()) std::abort();
    return 0;
  }
  int held = 0;
  for (const KeyEvent& e : r.events) {
    if (e.type == KeyEvent::ModDown) ++held;
    if (e.type == KeyEvent::ModUp && --held < 0) std::abort();  // released before pressed
  }
  if (held != 0) std::abort();  // a modifier left down
  const QString canonical = print_key_events(r.events);
  const KeyStringResult again = parse_key_string(canonical);
  if (!again.ok() || again.events != r.events) std::abort();
  if (print_key_events(again.events) != canonical) std::abort();
  return 0;
}
