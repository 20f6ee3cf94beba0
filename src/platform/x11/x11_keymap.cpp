// The keyboard map as XKB has it, and the spare keycodes bound to characters it lacks.

#include "platform/key_string.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <thread>

#include "platform/x11/x11_desktop_internal.h"

#include <X11/Xatom.h>

namespace vimble::x11 {
namespace {

// What a spare keycode holds on the server for its two slots. A lone symbol is
// written on both levels: alone, a letter such as "É" would get a derived
// lower case on level 1.
std::array<KeySym, 4> level_syms(const std::array<KeySym, 4>& bound) {
  std::array<KeySym, 4> out = bound;
  for (KeySym& k : out)
    if (!k) k = bound[0];
  return out;
}

// Blocks the thread (no CPU) for a short pause inside one typing call; events
// are not processed so that no nested run can interleave with the keys.
void pause_for(std::chrono::microseconds d) {
  if (d.count() > 0) std::this_thread::sleep_for(d);
}

}  // namespace

unsigned X11Desktop::level_mods(XkbKeyTypePtr type, int level) const {
  if (level == 0) return 0;
  unsigned best = ~0u;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& e = type->map[i];
    if (!e.active || e.level != level) continue;
    const unsigned m = e.mods.mask;
    if (m & (LockMask | numLockMask_)) continue;  // never type through a lock
    if (best == ~0u || std::popcount(m) < std::popcount(best)) best = m;
  }
  return best;
}

void X11Desktop::load_keyboard() {
  keys_.clear();
  modKey_.fill(0);
  XkbStateRec state{};
  XkbGetState(dpy_, XkbUseCoreKbd, &state);
  group_ = state.group;

  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (!xkb) return;
  const int minKc = xkb->min_key_code, maxKc = xkb->max_key_code;
  modmap_.assign(256, 0);
  for (int kc = minKc; kc <= maxKc; ++kc) modmap_[kc] = xkb->map->modmap[kc];

  // Keycodes of the modifiers; the keysym decides among several per modifier.
  numLockMask_ = 0;
  std::array<int, 8> rank{};
  rank.fill(1000);
  const uint32_t preferred[] = {kShiftL, kControlL, kAltL, kLevel3Shift, kShiftR, kControlR,
                                kAltR,   kMetaL,    kSuperL};
  for (int kc = minKc; kc <= maxKc; ++kc) {
    if (!modmap_[kc] || XkbKeyNumGroups(xkb, kc) == 0) continue;
    const KeySym ks = XkbKeySymEntry(xkb, kc, 0, 0);
    if (ks == kNumLock) numLockMask_ |= modmap_[kc];
    int r = 100;
    for (size_t i = 0; i < std::size(preferred); ++i)
      if (ks == preferred[i]) r = static_cast<int>(i);
    for (int bit = 0; bit < 8; ++bit)
      if ((modmap_[kc] & (1u << bit)) && r < rank[bit]) {
        rank[bit] = r;
        modKey_[bit] = static_cast<KeyCode>(kc);
      }
  }

  // Keep bindings that are still ours; everything else empty is spare.
  // The type that spare keycodes get: four levels when AltGr can be pressed.
  slotLevels_ = 2;
  slotType_ = XkbTwoLevelIndex;
  slotLevelMods_ = {0, ShiftMask, 0, 0};
  for (int t = 0; t < xkb->map->num_types; ++t) {
    const XkbKeyTypeRec& type = xkb->map->types[t];
    const unsigned mask = type.mods.mask;
    if (type.num_levels != 4 || std::popcount(mask) != 2 || !(mask & ShiftMask)) continue;
    const unsigned third = mask & ~ShiftMask;
    if (third & (LockMask | numLockMask_)) continue;
    if (!modKey_[std::countr_zero(third)]) continue;
    bool standard = true;
    for (int level = 1; level < 4; ++level) {
      const unsigned want = level == 1 ? ShiftMask : level == 2 ? third : mask;
      bool found = false;
      for (int i = 0; i < type.map_count; ++i)
        if (type.map[i].active && type.map[i].level == level && type.map[i].mods.mask == want) found = true;
      standard &= found;
    }
    if (standard) {
      slotLevels_ = 4;
      slotType_ = t;
      slotLevelMods_ = {0, ShiftMask, third, mask};
      break;
    }
  }

  std::map<KeyCode, std::array<SpareSlot, 4>> old;
  for (const SpareSlot& s : spares_) old[s.code][s.level] = s;
  spares_.clear();
  for (int kc = minKc; kc <= maxKc; ++kc) {
    const int groups = XkbKeyNumGroups(xkb, kc);
    auto sym = [&](int level) {
      return groups == 1 && level < XkbKeyGroupWidth(xkb, kc, 0) ? XkbKeySymEntry(xkb, kc, level, 0) : NoSymbol;
    };
    if (kc == fenceCode_) {
      bool ours = modmap_[kc] == 0;
      for (int g = 0; g < groups; ++g)
        for (int l = 0; l < XkbKeyGroupWidth(xkb, kc, g); ++l)
          if (XkbKeySymEntry(xkb, kc, l, g) != NoSymbol && XkbKeySymEntry(xkb, kc, l, g) != 0xffffff) ours = false;
      if (ours) continue;
      fenceCode_ = 0;  // someone else mapped it
    }
    auto it = old.find(static_cast<KeyCode>(kc));
    // Still holding what we bound: stays ours, bindings and all.
    if (it != old.end()) {
      std::array<KeySym, 4> bound{};
      bool any = false;
      for (int l = 0; l < 4; ++l) {
        bound[l] = it->second[l].bound;
        any |= bound[l] != 0;
      }
      const auto written = level_syms(bound);
      bool same = any;
      for (int l = 0; l < slotLevels_; ++l) same &= sym(l) == written[l];
      if (same) {
        for (int l = 0; l < slotLevels_; ++l) spares_.push_back(it->second[l]);
        continue;
      }
    }
    bool empty = true;  // no symbol at all (restored spares keep an empty group)
    for (int g = 0; g < groups && empty; ++g)
      for (int l = 0; l < XkbKeyGroupWidth(xkb, kc, g); ++l)
        if (XkbKeySymEntry(xkb, kc, l, g) != NoSymbol) empty = false;
    if (empty && modmap_[kc] == 0) {
      for (int level = 0; level < slotLevels_; ++level) {
        SpareSlot s;
        s.code = static_cast<KeyCode>(kc);
        s.level = level;
        if (it != old.end()) {
          s.deliveredAt = it->second[level].deliveredAt;
          s.usedSinceSync = it->second[level].usedSinceSync;
        }
        spares_.push_back(s);
      }
      continue;
    }
    if (groups == 0) continue;
    int g = group_;
    if (g >= groups) g = g % groups;
    XkbKeyTypePtr type = XkbKeyKeyType(xkb, kc, g);
    const int width = type->num_levels;
    for (int level = 0; level < width; ++level) {
      const KeySym ks = XkbKeySymEntry(xkb, kc, level, g);
      if (ks == NoSymbol) continue;
      const unsigned mods = level_mods(type, level);
      if (mods == ~0u) continue;
      auto found = keys_.find(ks);
      if (found == keys_.end() || std::popcount(mods) < std::popcount(found->second.mods))
        keys_[ks] = KeyPos{static_cast<KeyCode>(kc), mods};
    }
  }
  XkbFreeKeyboard(xkb, 0, True);
  // One spare keycode is kept as the fence whose change the client must fetch.
  if (!fenceCode_ && spares_.size() >= 4) {
    for (auto it = spares_.rbegin(); it != spares_.rend(); ++it)
      if (!it->bound) {
        fenceCode_ = it->code;
        break;
      }
  }
  std::erase_if(spares_, [this](const SpareSlot& s) { return s.code == fenceCode_; });
  // A keycode someone else has mapped since is no longer ours to list.
  std::erase_if(written_, [this](const auto& w) {
    return std::none_of(spares_.begin(), spares_.end(), [&w](const SpareSlot& s) { return s.code == w.first && s.bound; });
  });
  // A level that needs a modifier without a key to set it cannot be typed.
  for (auto it = keys_.begin(); it != keys_.end();) {
    bool ok = true;
    for (int bit = 0; bit < 8; ++bit)
      if ((it->second.mods & (1u << bit)) && !modKey_[bit]) ok = false;
    it = ok ? std::next(it) : keys_.erase(it);
  }
}

void X11Desktop::check_keyboard_changes() {
  bool reload = false;
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (ev.type == xkbEventBase_) {
      const auto* xe = reinterpret_cast<XkbAnyEvent*>(&ev);
      if (xe->xkb_type == XkbNewKeyboardNotify) {
        reload = true;
      } else if (xe->xkb_type == XkbMapNotify) {
        const auto* me = reinterpret_cast<XkbMapNotifyEvent*>(&ev);
        // Our own rebinding of spare keycodes comes back here too.
        bool ours = true;
        for (int kc = me->first_key_sym; kc < me->first_key_sym + me->num_key_syms; ++kc)
          if (kc != fenceCode_ &&
              !std::any_of(spares_.begin(), spares_.end(), [kc](const SpareSlot& s) { return s.code == kc; }))
            ours = false;
        if (me->num_modmap_keys > 0 || !ours) reload = true;
      }
    } else if (ev.type == MappingNotify) {
      XRefreshKeyboardMapping(&ev.xmapping);
    }
  }
  XkbStateRec state{};
  XkbGetState(dpy_, XkbUseCoreKbd, &state);
  if (state.group != group_) reload = true;
  if (reload) load_keyboard();
}

KeyCode X11Desktop::keycode_for(KeySym ks) const {
  auto it = keys_.find(ks);
  return it == keys_.end() ? 0 : it->second.code;
}

unsigned X11Desktop::syntax_to_real(uint8_t mods) const {
  unsigned real = 0;
  if (mods & ModShift) real |= ShiftMask;
  if (mods & ModCtrl) real |= ControlMask;
  if (mods & ModAlt) {
    auto it = keys_.find(kAltL);
    real |= (it != keys_.end() && modmap_[it->second.code]) ? modmap_[it->second.code] : Mod1Mask;
  }
  return real;
}

SpareSlot* X11Desktop::slot_for(KeySym ks) {
  for (SpareSlot& s : spares_)
    if (s.bound == ks) return &s;
  return nullptr;
}

// All changed keycodes go in one XKB request, so each client sees one mapping
// change per round instead of one per scattered spare keycode (a client such
// as xterm refetches the whole map for every change). The keys in between
// are sent back exactly as the server has them.
void X11Desktop::write_bindings(const std::vector<SpareSlot*>& changed) {
  if (changed.empty()) return;
  std::map<KeyCode, std::array<KeySym, 4>> now;
  for (const SpareSlot& s : spares_) now[s.code][s.level] = s.bound;
  KeyCode first = 255, last = 0;
  for (SpareSlot* s : changed) {
    first = std::min(first, s->code);
    last = std::max(last, s->code);
  }
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb) return;
  std::set<KeyCode> done;
  for (SpareSlot* s : changed) {
    if (!done.insert(s->code).second) continue;
    const auto& bound = now[s->code];
    if (std::all_of(bound.begin(), bound.end(), [](KeySym k) { return k == 0; })) {
      XkbChangeTypesOfKey(xkb, s->code, 0, XkbGroup1Mask, nullptr, nullptr);
      continue;
    }
    const auto syms = level_syms(bound);
    int type = slotType_;
    XkbChangeTypesOfKey(xkb, s->code, 1, XkbGroup1Mask, &type, nullptr);
    KeySym* p = XkbResizeKeySyms(xkb, s->code, slotLevels_);
    if (!p) continue;
    for (int l = 0; l < slotLevels_; ++l) p[l] = syms[l];
  }
  // The record lists old and new bindings while the change is on its way.
  update_record();
  XkbMapChangesRec changes{};
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = first;
  changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
  XkbChangeMap(dpy_, xkb, &changes);
  XkbFreeKeyboard(xkb, 0, True);
  for (KeyCode kc : done) {
    const auto& bound = now[kc];
    if (std::all_of(bound.begin(), bound.end(), [](KeySym k) { return k == 0; })) {
      written_.erase(kc);
    } else {
      written_[kc] = written_syms(bound);
    }
  }
  update_record();
}

std::vector<uint32_t> X11Desktop::written_syms(const std::array<KeySym, 4>& bound) const {
  const auto syms = level_syms(bound);
  return std::vector<uint32_t>(syms.begin(), syms.begin() + slotLevels_);
}

// Binds the characters that the taps from `from` on need, as many distinct
// ones at once as there are slots free to take them. Returns how many were bound.
int X11Desktop::bind_for(const std::vector<Tap>& taps, size_t from, bool firstLevelOnly) {
  if (spares_.empty()) return 0;
  // What the coming taps need, in order of first use, up to one slot each.
  std::vector<KeySym> wanted;
  std::set<KeySym> needed;
  for (size_t i = from; i < taps.size() && needed.size() < spares_.size(); ++i) {
    const KeySym ks = taps[i].keysym;
    if (keys_.count(ks) || needed.count(ks)) continue;
    needed.insert(ks);
    if (!slot_for(ks)) wanted.push_back(ks);
  }
  if (wanted.empty()) return 0;
  // Slots whose binding nothing coming needs, least recently delivered first.
  std::vector<SpareSlot*> takers;
  for (SpareSlot& s : spares_)
    if (!s.pinned && !(s.bound && needed.count(s.bound)) && !(firstLevelOnly && s.level)) takers.push_back(&s);
  std::stable_sort(takers.begin(), takers.end(), [](const SpareSlot* a, const SpareSlot* b) {
    if ((a->bound == 0) != (b->bound == 0)) return a->bound == 0;
    if (a->usedSinceSync != b->usedSinceSync) return !a->usedSinceSync;
    return a->deliveredAt < b->deliveredAt;
  });
  const size_t n = std::min(takers.size(), wanted.size());
  if (n == 0) return 0;
  takers.resize(n);

  // A client reads the mapping when it handles a key, so a keycode is rebound
  // only once its earlier keys have been delivered and given time to be handled.
  // A window that answers a ping sent after the keys has read them all: its
  // slots are free at once. Others get the fence and the hold.
  bool needsSync = false;
  for (SpareSlot* s : takers) needsSync |= s->usedSinceSync || s->awaitingRead;
  if (needsSync) sync_spares();
  if (stopHeard_) return 0;
  auto unread = [](const SpareSlot* s) { return s->bound && !s->readConfirmed; };
  if (std::any_of(takers.begin(), takers.end(), [&](const SpareSlot* s) { return unread(s) && s->typedInto == pingWindow_; }) &&
      ping_and_wait()) {
    // Keys sent after the last barrier may still be queued behind the ping.
    for (SpareSlot& s : spares_)
      if (s.bound && s.typedInto == pingWindow_ && !s.usedSinceSync) s.readConfirmed = true;
  }
  if (needsSync && std::any_of(takers.begin(), takers.end(), unread)) {
    if (keys_handled()) {
      for (SpareSlot* s : takers) s->readConfirmed = true;
    } else if (stopHeard_) {
      return 0;
    } else {
      // A client not yet known to answer Exposes is asked alongside the fence.
      const bool asked = !knows_exposer() && watchedClient_ != exposeSilent_ && ask_expose();
      if (!fence_and_wait() && wait_late_answer()) {
        // Its keys have just been handled: the hold counts from now.
        for (SpareSlot* s : takers) s->deliveredAt = Clock::now();
      }
      if (stopHeard_) return 0;
      if (asked) {
        if (wait_expose(opt_.pingTimeoutMs)) {
          for (SpareSlot* s : takers) s->readConfirmed = true;
        } else if (!stopHeard_) {
          exposeSilent_ = watchedClient_;  // it does not draw what we expose: fence and hold
        }
      }
    }
  }
  Clock::time_point ready{};
  // A client that answered the fence slowly is busy: give it more time. A
  // fresh window needs no longer hold: its first keys are handled and its
  // fence answered as fast as later ones.
  const auto hold = std::chrono::milliseconds(std::max(opt_.remapHoldMs, std::min(1000, 3 * clientLagMs_)));
  for (SpareSlot* s : takers)
    if (s->bound && !s->readConfirmed) ready = std::max(ready, s->deliveredAt + hold);
  // A STOP during the waits ends the text before anything is bound again.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(ready - Clock::now()).count();
  if (left > 0) wait_readable(-1, static_cast<int>(left));
  if (stopHeard_) return 0;

  for (size_t i = 0; i < n; ++i) {
    takers[i]->bound = wanted[i];
    takers[i]->usedSinceSync = false;
    takers[i]->awaitingRead = false;
  }
  write_bindings(takers);
  return static_cast<int>(n);
}

void X11Desktop::restore_spares() {
  std::vector<SpareSlot*> changed;
  for (SpareSlot& s : spares_)
    if (s.bound && !s.pinned) changed.push_back(&s);
  if (changed.empty()) {
    unreadSince_.reset();
    clear_fence();
    return;
  }
  // As before a rebinding: a client that has not yet read the last keys would
  // find their keycodes empty and type nothing, so wait until it has.
  bool used = false, awaiting = false, unconfirmed = false;
  for (SpareSlot* s : changed) {
    used |= s->usedSinceSync;
    awaiting |= s->awaitingRead;
  }
  sync_spares();
  for (SpareSlot* s : changed) unconfirmed |= !s->readConfirmed;
  bool read = true, handled = false;
  if (unconfirmed) {
    // A fence or Expose already sent and not yet answered still tells when it is.
    if (knows_exposer())
      handled = read = awaiting && !used && exposeAsked_ ? expose_answered() : ask_expose() && wait_expose(opt_.fenceTimeoutMs);
    else
      read = awaiting && !used ? late_fence_answer() : fence_and_wait();
    if (read)
      for (SpareSlot* s : changed) {
        s->readConfirmed = true;
        // Its keys have just been handled: the hold counts from now.
        if (awaiting) s->deliveredAt = Clock::now();
      }
  }
  // A stopped or busy client reads its keys later, with the map it finds then.
  if (!unreadSince_) unreadSince_ = Clock::now();
  if (!read && !ending_ && reader_may_still_read(*unreadSince_)) {
    for (SpareSlot* s : changed) s->awaitingRead = true;
    restoreTimer_.start(opt_.readRetryMs);
    return;
  }
  unreadSince_.reset();
  const auto hold = std::chrono::milliseconds(std::max(opt_.remapHoldMs, std::min(1000, 3 * clientLagMs_)));
  Clock::time_point ready{};
  for (SpareSlot* s : changed) ready = std::max(ready, s->deliveredAt + hold);
  // A client that answered the Expose has handled its keys: no hold.
  if (!handled) pause_for(std::chrono::duration_cast<std::chrono::microseconds>(ready - Clock::now()));
  for (SpareSlot* s : changed) {
    s->bound = 0;
    s->awaitingRead = false;
  }
  write_bindings(changed);
  // Last, since the wait above may have used the fence keycode again.
  clear_fence();
  XSync(dpy_, False);
}

// Whether the client that was typed into may still read its keys: one whose
// fetches we see, whose window is still there, waited for since `since` for
// less than the patience.
bool X11Desktop::reader_may_still_read(Clock::time_point since) {
  if (!recDpy_ || !watchedClient_ || !fenceCode_ || !watchedWindow_) return false;
  if (Clock::now() - since >= std::chrono::milliseconds(opt_.readPatienceMs)) return false;
  if (!window_exists(watchedWindow_)) return false;
  // An Expose reaches the client wherever the focus is.
  if (knows_exposer() || watched_has_focus()) return true;
  // The focus went elsewhere (a click on STOP moves it to the panel): no key
  // makes the client fetch the map now, so no fence can be answered. A
  // running client had its keys delivered before the focus left and reads
  // them within the hold; only a stopped one is known not to have.
  if (!watchedPid_) watchedPid_ = window_pid(watchedWindow_);
  return process_stopped(watchedPid_);
}

// The names the keyboard was loaded with (setxkbmap records them on the
// root window): rules, model, layout, variant, options.
QString X11Desktop::keyboard_layout() {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  QString layout;
  if (XGetWindowProperty(dpy_, root_, atom("_XKB_RULES_NAMES"), 0, 1024, False, XA_STRING, &type, &format, &n,
                         &after, &data) == Success &&
      data && format == 8) {
    const QList<QByteArray> names = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n)).split('\0');
    if (names.size() > 2) layout = QString::fromLatin1(names[2]).section(u',', 0, 0);
  }
  if (data) XFree(data);
  return layout;
}

}  // namespace vimble::x11
