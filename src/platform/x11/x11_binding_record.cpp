// The record of what we changed on the shared keyboard, kept as a property of
// the root window while it lasts, and giving back what a Vimble that could not
// clean up (kill -9, a crash) left behind.
//
// Each running Vimble owns a selection named like its property. The server
// drops a selection when its owner's connection closes, however the process
// ended, so a property whose selection has no owner belongs to a Vimble that
// is gone; one with an owner is alive and is left alone.

#include <QtDebug>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/binding_record.h"
#include "platform/x11/x11_desktop_internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace vimble::x11 {
namespace {

constexpr char kRecordPrefix[] = "_VIMBLE_BINDINGS_";
constexpr int kMaxRecords = 64;

std::string record_name(int n) { return kRecordPrefix + std::to_string(n); }

bool is_record_name(const char* name) {
  const std::string s(name);
  const std::string prefix(kRecordPrefix);
  if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) return false;
  return s.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

std::string this_host() {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

}  // namespace

void X11Desktop::give_back_and_claim(bool claim) {
  // No other client may change the keyboard between our check and our change,
  // nor claim the same record.
  XGrabServer(dpy_);
  int count = 0;
  Atom* props = XListProperties(dpy_, root_, &count);
  std::vector<Atom> records;
  for (int i = 0; i < count; ++i) {
    char* name = XGetAtomName(dpy_, props[i]);
    if (name && is_record_name(name)) records.push_back(props[i]);
    if (name) XFree(name);
  }
  if (props) XFree(props);
  std::vector<std::string> notices;
  for (Atom a : records) {
    if (XGetSelectionOwner(dpy_, a) != None) continue;  // its Vimble runs
    std::string text;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, a, 0, 1 << 16, False, XA_STRING, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 8)
      text.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    if (const auto record = parse_binding_record(text)) {
      notices.push_back(give_back(*record));
      leftInputMethod_.insert(leftInputMethod_.end(), record->inputMethod.begin(), record->inputMethod.end());
    }
    XDeleteProperty(dpy_, root_, a);
  }
  if (claim) recordOwner_ = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  for (int n = 0; n < kMaxRecords && recordOwner_; ++n) {
    const Atom a = atom(record_name(n).c_str());
    if (XGetSelectionOwner(dpy_, a) != None) continue;
    XSetSelectionOwner(dpy_, a, recordOwner_, CurrentTime);
    recordAtom_ = a;
    break;
  }
  XUngrabServer(dpy_);
  XSync(dpy_, False);
  // Said once the server has the keyboard back as it was.
  for (const std::string& notice : notices)
    if (!notice.empty()) std::fputs(notice.c_str(), stderr);
  host_ = this_host();
}

// Releases what the dead Vimble may have held and empties each keycode that
// still holds exactly what it bound there.
std::string X11Desktop::give_back(const BindingRecord& record) {
  char keymap[32];
  XQueryKeymap(dpy_, keymap);
  int released = 0;
  for (int kc : record.held)
    if (keymap[kc / 8] & (1 << (kc % 8))) {
      XTestFakeKeyEvent(dpy_, static_cast<unsigned>(kc), False, CurrentTime);
      ++released;
    }
  Window r, c;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
  for (int b : record.buttons)
    if (mask & (Button1Mask << (b - 1))) {
      XTestFakeButtonEvent(dpy_, static_cast<unsigned>(b), False, CurrentTime);
      ++released;
    }

  // Typing turned the user's Caps Lock off and did not live to turn it on.
  bool capsBack = false;
  if (record.capsLockOff) {
    XkbStateRec state{};
    XkbGetState(dpy_, XkbUseCoreKbd, &state);
    if (!(state.locked_mods & LockMask)) capsBack = XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, LockMask);
  }

  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (!xkb) return {};
  auto content = [xkb](int kc) {
    KeyContent k;
    if (kc < xkb->min_key_code || kc > xkb->max_key_code) {
      k.modmap = ~0u;  // no such key: never ours
      return k;
    }
    k.modmap = xkb->map->modmap[kc];
    for (int g = 0; g < XkbKeyNumGroups(xkb, kc); ++g) {
      std::vector<uint32_t> syms;
      for (int l = 0; l < XkbKeyGroupWidth(xkb, kc, g); ++l)
        syms.push_back(static_cast<uint32_t>(XkbKeySymEntry(xkb, kc, l, g)));
      k.groups.push_back(std::move(syms));
    }
    return k;
  };
  const std::vector<int> codes = keycodes_to_give_back(record, content);
  if (!codes.empty()) {
    for (int kc : codes) XkbChangeTypesOfKey(xkb, kc, 0, XkbGroup1Mask, nullptr, nullptr);
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(codes.front());
    changes.num_key_syms = static_cast<unsigned char>(codes.back() - codes.front() + 1);
    XkbChangeMap(dpy_, xkb, &changes);
  }
  XkbFreeKeyboard(xkb, 0, True);
  if (codes.empty() && released == 0 && !capsBack) return {};
  return "vimble: gave back " + std::to_string(codes.size()) + " keycode(s)" +
         (capsBack ? ", turned Caps Lock back on" : "") + " and released " + std::to_string(released) +
         " key(s) or button(s) left by Vimble process " + std::to_string(record.pid) + " on " + record.host +
         ", which ended without cleaning up\n";
}

void X11Desktop::keep_input_method_notes(const std::vector<std::string>& lines) {
  finish_start_up();
  inputMethodNotes_ = lines;
  update_record();
  XSync(dpy_, False);
}

// Brings the record up to date with what we hold and have bound: written
// before each change (listing both the old and the new binding of a keycode)
// and after it; deleted once everything is given back.
void X11Desktop::update_record() {
  if (!recordAtom_) return;
  BindingRecord r;
  r.pid = static_cast<long long>(getpid());
  r.host = host_;
  std::map<KeyCode, std::array<KeySym, 4>> now;
  for (const SpareSlot& s : spares_)
    if (s.bound) now[s.code][s.level] = s.bound;
  auto add = [&r](KeyCode kc, const std::vector<uint32_t>& syms) {
    const BoundKey k{kc, syms};
    if (std::find(r.keys.begin(), r.keys.end(), k) == r.keys.end()) r.keys.push_back(k);
  };
  for (const auto& [kc, syms] : written_) add(kc, syms);
  for (const auto& [kc, bound] : now) add(kc, written_syms(bound));
  if (fenceDirty_ && fenceCode_) r.fences.push_back(fenceCode_);
  for (KeyCode kc : pressedKeys_) r.held.push_back(kc);
  r.buttons.assign(buttonsDown_.begin(), buttonsDown_.end());
  r.capsLockOff = capsTurnedOff_;
  r.inputMethod = inputMethodNotes_;
  if (typing_ || !r.empty()) {
    for (KeyCode kc : modKey_)
      if (kc) r.held.push_back(kc);
    for (const BoundKey& k : r.keys) r.held.push_back(k.code);
    if (fenceCode_) r.held.push_back(fenceCode_);
    std::sort(r.held.begin(), r.held.end());
    r.held.erase(std::unique(r.held.begin(), r.held.end()), r.held.end());
  }
  const std::string text = r.empty() ? std::string() : format_binding_record(r);
  if (text == recordText_) return;
  recordText_ = text;
  if (text.empty()) {
    XDeleteProperty(dpy_, root_, recordAtom_);
  } else {
    XChangeProperty(dpy_, root_, recordAtom_, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  }
}

}  // namespace vimble::x11
