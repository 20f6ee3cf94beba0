// A pointer for the Wayland tests: a virtual pointer that clicks at a point of
// the output through the compositor, as a user's mouse would (a headless seat
// has no pointer of its own).
//   wl_click X Y [BUTTON]   BUTTON 1 left (default), 2 middle, 3 right, 0 only moves
//   wl_click                reads "X Y [BUTTON]" lines and answers each click
//                           with "ok": one pointer for a whole test, as the
//                           seat keeps one mouse (XWayland may miss the first
//                           click of a pointer that has just appeared)
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

wl_seat* seat = nullptr;
wl_output* output = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;
int32_t outputWidth = 0, outputHeight = 0;

uint32_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void output_mode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    outputWidth = width;
    outputHeight = height;
  }
}
void output_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                     int32_t) {}
void output_done(void*, wl_output*) {}
void output_scale(void*, wl_output*, int32_t) {}
void output_text(void*, wl_output*, const char*) {}  // name and description (version 4)
const wl_output_listener outputListener = {output_geometry, output_mode, output_done, output_scale, output_text,
                                           output_text};

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (!std::strcmp(interface, wl_seat_interface.name) && !seat) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (!std::strcmp(interface, wl_output_interface.name) && !output) {
    output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &outputListener, nullptr);
  } else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name)) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {global, global_remove};

}  // namespace

void click(wl_display* display, zwlr_virtual_pointer_v1* pointer, int x, int y, int which) {
  // Linux input event codes (linux/input-event-codes.h).
  const uint32_t button = which == 3 ? 0x111 : which == 2 ? 0x112 : 0x110;
  // A mouse arrives with several motions: XWayland takes a press that comes
  // right after the pointer's one jump into its window for a press outside it.
  for (const int dx : {1, 0}) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), uint32_t(x + dx), uint32_t(y), uint32_t(outputWidth),
                                            uint32_t(outputHeight));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
  }
  usleep(50 * 1000);  // the window under the pointer has seen it enter
  if (which == 0) return;
  zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(pointer);
  wl_display_roundtrip(display);
  usleep(30 * 1000);
  zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer);
  wl_display_roundtrip(display);
  usleep(50 * 1000);
}

int main(int argc, char** argv) {
  if (argc == 2 || argc > 4) {
    std::fprintf(stderr, "usage: wl_click [X Y [BUTTON]]\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wl_click: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, nullptr);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);  // the output's mode
  if (!manager || outputWidth <= 0 || outputHeight <= 0) {
    std::fprintf(stderr, "wl_click: the compositor offers no virtual pointer or output\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  if (argc >= 3) {
    click(display, pointer, std::atoi(argv[1]), std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1);
  } else {
    int x = 0, y = 0, which = 1;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
      which = 1;
      if (std::sscanf(line, "%d %d %d", &x, &y, &which) < 2) continue;
      click(display, pointer, x, y, which);
      std::printf("ok\n");
      std::fflush(stdout);
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  if (seat) wl_seat_destroy(seat);
  wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
