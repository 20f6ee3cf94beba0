#include "platform/x11/x11_desktop.h"

#include "platform/input_maps.h"
#include "platform/key_string.h"
#include "platform/launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <signal.h>

// X headers last: they define macros (None, Bool, Status) that clash with Qt.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

#include <poll.h>

namespace vimble {
namespace {

using Clock = std::chrono::steady_clock;

// Xlib's default handler ends the process; a window that vanishes between two
// requests is normal here, so errors are only counted.
int g_xErrors = 0;
int ignore_x_error(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

constexpr uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4,
                   kCapsLock = 0xffe5, kMetaL = 0xffe7, kAltL = 0xffe9, kAltR = 0xffea,
                   kSuperL = 0xffeb, kLevel3Shift = 0xfe03, kNumLock = 0xff7f;

// Where a keysym sits on the keyboard in the current group.
struct KeyPos {
  KeyCode code = 0;
  unsigned mods = 0;  // real modifiers that select its level
};

// A spare keycode that the typing path binds to characters the keyboard lacks.
// What a spare keycode holds on the server for its two slots. A lone symbol is
// written on both levels: alone, a letter such as "É" would get a derived
// lower case on level 1.
std::array<KeySym, 4> level_syms(const std::array<KeySym, 4>& bound) {
  std::array<KeySym, 4> out = bound;
  for (KeySym& k : out)
    if (!k) k = bound[0];
  return out;
}

// Each spare keycode gives two slots (level 1, and level 2 with Shift), or four
// when the keymap has the usual four-level type (levels 3 and 4 with AltGr).
struct SpareSlot {
  KeyCode code = 0;
  int level = 0;
  KeySym bound = 0;  // 0: unbound (NoSymbol)
  bool usedSinceSync = false;
  Clock::time_point deliveredAt{};  // when the server had handled its last use
  int pinned = 0;                   // held down by keybd_event
};

std::set<qint64> descendants_of(qint64 pid) {
  // parent -> children from /proc, then a walk from pid.
  std::multimap<qint64, qint64> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    bool ok = false;
    const qint64 p = e.toLongLong(&ok);
    if (!ok) continue;
    QFile f(QStringLiteral("/proc/%1/stat").arg(p));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray stat = f.read(512);
    const int close = stat.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2) continue;
    children.emplace(fields[1].toLongLong(), p);
  }
  std::set<qint64> out{pid};
  std::vector<qint64> todo{pid};
  while (!todo.empty()) {
    const qint64 p = todo.back();
    todo.pop_back();
    auto [a, b] = children.equal_range(p);
    for (auto it = a; it != b; ++it)
      if (out.insert(it->second).second) todo.push_back(it->second);
  }
  return out;
}

bool process_alive(qint64 pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return ::kill(static_cast<pid_t>(pid), 0) == 0;
  const QByteArray stat = f.read(512);
  const int close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// Blocks the thread (no CPU) for a short pause inside one typing call; events
// are not processed so that no nested run can interleave with the keys.
void pause_for(std::chrono::microseconds d) {
  if (d.count() > 0) std::this_thread::sleep_for(d);
}

// Lets events run for up to ms without spinning.
void let_events_run(int ms) {
  if (QCoreApplication::instance()) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

class X11Desktop final : public Desktop {
 public:
  X11Desktop(Display* dpy, int xkbEventBase, const X11DesktopOptions& opt)
      : dpy_(dpy), xkbEventBase_(xkbEventBase), opt_(opt) {
    root_ = DefaultRootWindow(dpy_);
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    load_keyboard();
    start_watching();
    restoreTimer_.setSingleShot(true);
    QObject::connect(&restoreTimer_, &QTimer::timeout, [this] { restore_spares(); });
  }

  ~X11Desktop() override {
    release_all();
    if (recDpy_) {
      XRecordDisableContext(dpy_, recCtx_);
      XSync(dpy_, False);
      XRecordFreeContext(dpy_, recCtx_);
      XCloseDisplay(recDpy_);
    }
    XCloseDisplay(dpy_);
  }

  bool send_keys(const QString& text, bool wait) override;
  bool activate_task(qint64 taskId) override;
  bool task_alive(qint64 taskId) override { return process_alive(taskId); }
  bool activate_title(const QString& title) override;
  LaunchResult launch_program(const QString& path, int /*style*/) override { return launch_detached(path); }
  void keybd_event(int vk, int scan, int flags) override;
  void mouse_event(int flags, int x, int y) override;
  void do_events() override {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }
  QSize screen_size() const override {
    return QSize(DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_)));
  }
  void set_zorder(quintptr window, int code) override;
  void release_all() override;

 private:
  void wait_button_state(unsigned button, bool down);
  // Keyboard table -------------------------------------------------------
  void load_keyboard();
  void check_keyboard_changes();
  unsigned level_mods(XkbKeyTypePtr type, int level) const;
  KeyCode keycode_for(KeySym ks) const;

  // Typing ---------------------------------------------------------------
  struct Tap {
    KeySym keysym;
    unsigned syntaxMods;  // real modifiers asked for by + ^ %
  };
  void type_taps(const std::vector<Tap>& taps);
  void set_mods(unsigned mods);
  void tap_key(KeyCode kc);
  int bind_for(const std::vector<Tap>& taps, size_t from, bool firstLevelOnly = false);
  SpareSlot* slot_for(KeySym ks);
  void sync_spares();
  void write_bindings(const std::vector<SpareSlot*>& changed);
  void restore_spares();
  unsigned syntax_to_real(uint8_t mods) const;
  void start_watching();
  void watch_focus_client();
  bool fence_and_wait();
  static void on_recorded(XPointer self, XRecordInterceptData* data);
  void input_barrier();
  bool key_is_down(KeyCode kc);
  XID client_base(XID resource);
  template <typename Each>
  void query_client_ids(XID resource, unsigned mask, Each each);

  // Windows --------------------------------------------------------------
  Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }
  std::vector<Window> client_windows();
  qint64 window_pid(Window w);
  bool wm_running();
  bool activate_window(Window w);
  std::vector<unsigned long> cardinal_property(Window w, Atom prop, Atom type);
  template <typename Use>
  void read_property(Window w, Atom prop, Atom type, int wantedFormat, long maxItems, Use use);

  Display* dpy_;
  Window root_;
  int xkbEventBase_;
  X11DesktopOptions opt_;
  QTimer restoreTimer_;

  int group_ = 0;
  std::unordered_map<KeySym, KeyPos> keys_;
  std::array<KeyCode, 8> modKey_{};  // keycode that sets each real modifier
  unsigned numLockMask_ = 0;
  std::vector<unsigned char> modmap_;  // real modifiers of each keycode
  std::vector<SpareSlot> spares_;
  int slotLevels_ = 2;
  int slotType_ = XkbTwoLevelIndex;
  std::array<unsigned, 4> slotLevelMods_{0, ShiftMask, 0, 0};

  // Seeing the focused client fetch the keyboard mapping after a change tells
  // that it has read every key sent before that change (RECORD extension).
  Display* recDpy_ = nullptr;
  XRecordContext recCtx_ = 0;
  XID watchedClient_ = 0;
  XID ownClient_ = 0;
  unsigned long fetches_ = 0;
  KeyCode fenceCode_ = 0;
  bool fenceFlip_ = false;
  bool fenceSeen_ = false;
  int clientLagMs_ = 0;  // how long the focused client took to answer the last fence


  unsigned heldMods_ = 0;            // modifiers the typing path holds now
  std::multiset<KeyCode> vkDown_;    // keys held by keybd_event
  std::set<unsigned> buttonsDown_;   // buttons held by mouse_event
};

// ---------------------------------------------------------------------------
// Keyboard table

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

// ---------------------------------------------------------------------------
// Typing

void X11Desktop::set_mods(unsigned mods) {
  for (int bit = 0; bit < 8; ++bit) {
    const unsigned m = 1u << bit;
    if (!modKey_[bit] || (mods & m) == (heldMods_ & m)) continue;
    XTestFakeKeyEvent(dpy_, modKey_[bit], (mods & m) ? True : False, CurrentTime);
  }
  heldMods_ = mods;
}

void X11Desktop::tap_key(KeyCode kc) {
  XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
}

SpareSlot* X11Desktop::slot_for(KeySym ks) {
  for (SpareSlot& s : spares_)
    if (s.bound == ks) return &s;
  return nullptr;
}

// The server has handled everything sent so far: the clock of "delivered"
// starts for every slot used since the last sync.
void X11Desktop::sync_spares() {
  input_barrier();
  const auto now = Clock::now();
  for (SpareSlot& s : spares_)
    if (s.usedSinceSync) {
      s.usedSinceSync = false;
      s.deliveredAt = now;
    }
}

bool X11Desktop::key_is_down(KeyCode kc) {
  char keymap[32];
  XQueryKeymap(dpy_, keymap);
  return keymap[kc / 8] & (1 << (kc % 8));
}

// XSync only says the server has read our requests: faked input waits in the
// server's event queue and may be delivered after a mapping change sent later.
// A press of the fence key shows up in the key state once everything queued
// before it has been delivered.
void X11Desktop::input_barrier() {
  if (!fenceCode_) {
    XSync(dpy_, False);
    return;
  }
  for (const bool down : {true, false}) {
    XTestFakeKeyEvent(dpy_, fenceCode_, down ? True : False, CurrentTime);
    XFlush(dpy_);
    QElapsedTimer t;
    t.start();
    while (key_is_down(fenceCode_) != down && t.elapsed() < 1000)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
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
  XkbMapChangesRec changes{};
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = first;
  changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
  XkbChangeMap(dpy_, xkb, &changes);
  XkbFreeKeyboard(xkb, 0, True);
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
  // Slots whose binding nothing coming needs, least recently delivered first.
  if (wanted.empty()) return 0;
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
  bool needsSync = false;
  for (SpareSlot* s : takers) needsSync |= s->usedSinceSync;
  if (needsSync) sync_spares();
  if (needsSync) fence_and_wait();
  Clock::time_point ready{};
  // A client that answered the fence slowly is busy: give it more time. A
  // fresh window needs no longer hold: its first keys are handled and its
  // fence answered as fast as later ones.
  const auto hold = std::chrono::milliseconds(std::max(opt_.remapHoldMs, std::min(1000, 3 * clientLagMs_)));
  for (SpareSlot* s : takers)
    if (s->bound) ready = std::max(ready, s->deliveredAt + hold);
  pause_for(std::chrono::duration_cast<std::chrono::microseconds>(ready - Clock::now()));

  for (size_t i = 0; i < n; ++i) {
    takers[i]->bound = wanted[i];
    takers[i]->usedSinceSync = false;
  }
  write_bindings(takers);
  return static_cast<int>(n);
}

void X11Desktop::on_recorded(XPointer self, XRecordInterceptData* data) {
  auto* d = reinterpret_cast<X11Desktop*>(self);
  // Only a fetch that covers the fence keycode answers the fence: an older
  // change may still be on its way in when the fence is set.
  // The recorded stream is in the server's order: our own fence change comes
  // first, then the client's fetches that can answer it.
  if (data->category == XRecordFromClient && data->id_base == d->ownClient_ && data->data_len >= 2 &&
      data->data[0] == 100 /* X_ChangeKeyboardMapping */ && data->data[4] == d->fenceCode_) {
    d->fenceSeen_ = true;
  } else if (data->category == XRecordFromClient && data->id_base == d->watchedClient_ && d->watchedClient_ != 0 &&
             d->fenceSeen_ && data->data_len >= 2) {
    const unsigned char* r = data->data;
    auto u16 = [&](int at) {
      return data->client_swapped ? static_cast<unsigned>(r[at] << 8 | r[at + 1])
                                  : static_cast<unsigned>(r[at] | r[at + 1] << 8);
    };
    const unsigned f = d->fenceCode_;
    bool covers = false;
    // Only XKB fetches count: they feed the client's own key lookup. A core
    // fetch (toolkits keep a table for their translations) can come from an
    // older change and be followed by the XKB fetch that matters.
    if (r[0] != 101 && r[1] == X_kbGetMap && data->data_len >= 4) {
      const bool fullSyms = u16(6) & XkbKeySymsMask;
      const bool partSyms = u16(8) & XkbKeySymsMask;
      covers = fullSyms || (partSyms && f >= r[12] && f < static_cast<unsigned>(r[12]) + r[13]);
    }
    if (covers) ++d->fetches_;
  }
  XRecordFreeData(data);
}

void X11Desktop::start_watching() {
  int major = 0, minor = 0, xkbOpcode = 0, ev = 0, err = 0;
  if (!XRecordQueryVersion(dpy_, &major, &minor)) return;
  if (!XQueryExtension(dpy_, "XKEYBOARD", &xkbOpcode, &ev, &err)) return;
  XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
  if (!ranges[0] || !ranges[1]) return;
  ranges[0]->core_requests.first = ranges[0]->core_requests.last = 100;  // X_ChangeKeyboardMapping (our fence)
  ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last = static_cast<unsigned char>(xkbOpcode);
  ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_kbGetMap;
  XRecordClientSpec all = XRecordAllClients;
  recCtx_ = XRecordCreateContext(dpy_, 0, &all, 1, ranges, 2);
  XFree(ranges[0]);
  XFree(ranges[1]);
  XSync(dpy_, False);
  if (!recCtx_) return;
  recDpy_ = XOpenDisplay(DisplayString(dpy_));
  ownClient_ = client_base(recCtx_);
  if (!recDpy_ || !XRecordEnableContextAsync(recDpy_, recCtx_, &X11Desktop::on_recorded, reinterpret_cast<XPointer>(this))) {
    if (recDpy_) XCloseDisplay(recDpy_);
    recDpy_ = nullptr;
    XRecordFreeContext(dpy_, recCtx_);
    recCtx_ = 0;
  }
}

// Asks the X-Resource extension about the client that owns a resource.
template <typename Each>
void X11Desktop::query_client_ids(XID resource, unsigned mask, Each each) {
  XResClientIdSpec wanted;
  wanted.client = resource;
  wanted.mask = mask;
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(dpy_, 1, &wanted, &count, &values) != Success) return;
  for (long i = 0; i < count; ++i) each(values[i]);
  XResClientIdsDestroy(count, values);
}

// The resource-id base of the client that owns a resource (0 unknown).
XID X11Desktop::client_base(XID resource) {
  XID base = 0;
  query_client_ids(resource, XRES_CLIENT_ID_XID_MASK, [&](XResClientIdValue& v) {
    const auto& [id, length, value] = v;
    if (id.mask & XRES_CLIENT_ID_XID_MASK) base = id.client;
  });
  return base;
}


// The client of the focused window is the one whose fetches count.
void X11Desktop::watch_focus_client() {
  watchedClient_ = 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  if (!recDpy_) return;
  if (focus == None || focus == PointerRoot) return;
  watchedClient_ = client_base(focus);
  if (watchedClient_ == ownClient_) watchedClient_ = 0;
}

// Changes the fence keycode and waits until the focused client fetches the
// mapping: it has then read every key sent before. False when there is no
// such client to watch or it did not answer in time (the plain hold applies).
bool X11Desktop::fence_and_wait() {
  if (!recDpy_ || !watchedClient_ || !fenceCode_) return false;
  XRecordProcessReplies(recDpy_);
  fenceSeen_ = false;
  const unsigned long before = fetches_;
  // Two different symbols that type nothing, so each fence is a real change.
  fenceFlip_ = !fenceFlip_;
  KeySym syms[2] = {0xffffff /* VoidSymbol */, fenceFlip_ ? 0xffffffUL : NoSymbol};
  XChangeKeyboardMapping(dpy_, fenceCode_, 2, syms, 1);
  // A key on the fence makes a lazy client look the mapping up even when
  // nothing else follows.
  set_mods(0);
  input_barrier();
  QElapsedTimer t;
  t.start();
  while (fetches_ == before) {
    const qint64 left = opt_.fenceTimeoutMs - t.elapsed();
    if (left <= 0) {
      clientLagMs_ = opt_.fenceTimeoutMs;
      return false;
    }
    pollfd pfd{ConnectionNumber(recDpy_), POLLIN, 0};
    ::poll(&pfd, 1, static_cast<int>(left));
    XRecordProcessReplies(recDpy_);
  }
  clientLagMs_ = static_cast<int>(t.elapsed());
  return true;
}

void X11Desktop::type_taps(const std::vector<Tap>& taps) {
  for (size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    auto on = keys_.find(t.keysym);
    if (on != keys_.end()) {
      set_mods(on->second.mods | t.syntaxMods);
      tap_key(on->second.code);
      continue;
    }
    SpareSlot* s = slot_for(t.keysym);
    if (!s && bind_for(taps, i) > 0) s = slot_for(t.keysym);
    if (!s) {
      qWarning("send_keys: no spare keycode to type keysym 0x%lx", static_cast<unsigned long>(t.keysym));
      continue;
    }
    // Shift selects the slot's level here; Ctrl and Alt still apply.
    set_mods(slotLevelMods_[s->level] | (t.syntaxMods & ~ShiftMask));
    tap_key(s->code);
    s->usedSinceSync = true;
  }
  set_mods(0);
}

bool X11Desktop::send_keys(const QString& text, bool wait) {
  const KeyStringResult parsed = parse_key_string(text);
  if (!parsed.ok()) {
    qWarning().noquote() << QStringLiteral("send_keys: %1 at character %2 of \"%3\"; nothing sent")
                                .arg(parsed.error->message)
                                .arg(parsed.error->position + 1)
                                .arg(text);
    return false;
  }
  check_keyboard_changes();
  watch_focus_client();

  std::vector<Tap> taps;
  taps.reserve(parsed.events.size());
  uint8_t syntax = 0;
  for (const KeyEvent& e : parsed.events) {
    switch (e.type) {
      case KeyEvent::ModDown: syntax |= e.mod; break;
      case KeyEvent::ModUp: syntax &= static_cast<uint8_t>(~e.mod); break;
      case KeyEvent::Key: taps.push_back({named_key_keysym(e.key), syntax_to_real(syntax)}); break;
      case KeyEvent::Char: {
        const uint32_t ks = char_keysym(e.ch);
        if (ks) taps.push_back({ks, syntax_to_real(syntax)});
        break;
      }
    }
  }

  // Keys and buttons the user holds, and Caps Lock, would change what the
  // keys type: release them for the typing and give them back afterwards.
  char keymap[32];
  XQueryKeymap(dpy_, keymap);
  std::vector<KeyCode> held;
  for (int kc = 8; kc < 256; ++kc)
    if (keymap[kc / 8] & (1 << (kc % 8))) held.push_back(static_cast<KeyCode>(kc));
  Window r, c;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
  XkbStateRec state{};
  XkbGetState(dpy_, XkbUseCoreKbd, &state);
  const KeyCode caps = keycode_for(kCapsLock);
  const bool capsOn = (state.locked_mods & LockMask) && caps;

  for (KeyCode kc : held) XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
  for (unsigned b = 1; b <= 5; ++b)
    if (mask & (Button1Mask << (b - 1))) XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  if (capsOn) tap_key(caps);
  heldMods_ = 0;

  type_taps(taps);

  if (capsOn) tap_key(caps);
  // Modifier keys come back; other keys would type again, and locks would toggle.
  for (KeyCode kc : held) {
    const unsigned m = modmap_[kc];
    if (m && !(m & (LockMask | numLockMask_)) && !vkDown_.count(kc))
      XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
  }
  for (KeyCode kc : held)
    if (vkDown_.count(kc)) XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
  for (unsigned b = 1; b <= 5; ++b)
    if (mask & (Button1Mask << (b - 1))) XTestFakeButtonEvent(dpy_, b, True, CurrentTime);

  if (wait) {
    sync_spares();
  } else {
    XFlush(dpy_);
  }
  if (std::any_of(spares_.begin(), spares_.end(), [](const SpareSlot& s) { return s.bound != 0; }))
    restoreTimer_.start(opt_.restoreIdleMs);
  return true;
}

void X11Desktop::restore_spares() {
  std::vector<SpareSlot*> changed;
  for (SpareSlot& s : spares_)
    if (s.bound && !s.pinned) changed.push_back(&s);
  if (changed.empty()) return;
  sync_spares();
  Clock::time_point ready{};
  for (SpareSlot* s : changed)
    ready = std::max(ready, s->deliveredAt + std::chrono::milliseconds(opt_.remapHoldMs));
  pause_for(std::chrono::duration_cast<std::chrono::microseconds>(ready - Clock::now()));
  for (SpareSlot* s : changed) s->bound = 0;
  write_bindings(changed);
  XSync(dpy_, False);
}

void X11Desktop::keybd_event(int vk, int /*scan*/, int flags) {
  const KeySym ks = vk_keysym(vk);
  if (!ks) {
    qWarning("keybd_event: unknown virtual-key code %d", vk);
    return;
  }
  check_keyboard_changes();
  const bool up = flags & KEYEVENTF_KEYUP;
  KeyCode kc = keycode_for(ks);
  SpareSlot* s = nullptr;
  if (!kc) {
    s = slot_for(ks);
    if (s && s->level && !up) s = nullptr;  // a raw key event cannot add Shift
    if (!s && !up) {
      const std::vector<Tap> one{{ks, 0}};
      if (bind_for(one, 0, true) > 0) s = slot_for(ks);
    }
    if (!s || (s->level && !up)) {
      qWarning("keybd_event: no free keycode for virtual-key code %d", vk);
      return;
    }
    kc = s->code;
  }
  XTestFakeKeyEvent(dpy_, kc, up ? False : True, CurrentTime);
  if (up) {
    auto it = vkDown_.find(kc);
    if (it != vkDown_.end()) {
      vkDown_.erase(it);
      if (s && s->pinned > 0) --s->pinned;
    }
  } else {
    vkDown_.insert(kc);
    if (s) ++s->pinned;
  }
  if (s) {
    s->usedSinceSync = true;
    restoreTimer_.start(opt_.restoreIdleMs);
  }
  XFlush(dpy_);
}

void X11Desktop::mouse_event(int flags, int x, int y) {
  const int screen = DefaultScreen(dpy_);
  const bool absolute = flags & MOUSEEVENTF_ABSOLUTE;
  const int px = absolute_to_pixel(x, DisplayWidth(dpy_, screen));
  const int py = absolute_to_pixel(y, DisplayHeight(dpy_, screen));
  if (flags & MOUSEEVENTF_MOVE) {
    if (absolute) {
      XTestFakeMotionEvent(dpy_, screen, px, py, CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(dpy_, x, y, CurrentTime);
    }
  } else if (absolute && (flags & 0x7e)) {
    // A button transition "at" the point: the pointer goes there first.
    XTestFakeMotionEvent(dpy_, screen, px, py, CurrentTime);
  }
  struct {
    int flag;
    unsigned button;
    bool down;
  } const buttons[] = {
      {MOUSEEVENTF_LEFTDOWN, 1, true},   {MOUSEEVENTF_LEFTUP, 1, false},
      {MOUSEEVENTF_RIGHTDOWN, 3, true},  {MOUSEEVENTF_RIGHTUP, 3, false},
      {MOUSEEVENTF_MIDDLEDOWN, 2, true}, {MOUSEEVENTF_MIDDLEUP, 2, false},
  };
  for (const auto& b : buttons) {
    if (!(flags & b.flag)) continue;
    XTestFakeButtonEvent(dpy_, b.button, b.down ? True : False, CurrentTime);
    if (b.down) {
      buttonsDown_.insert(b.button);
    } else {
      buttonsDown_.erase(b.button);
    }
    wait_button_state(b.button, b.down);
  }
  XSync(dpy_, False);
}

// A window manager's click-to-focus grab freezes the pointer after a press
// until it replays the click; a move sent meanwhile would carry the queued
// clicks to the new point. So each transition is awaited until the server's
// button state shows it.
void X11Desktop::wait_button_state(unsigned button, bool down) {
  const unsigned bit = Button1Mask << (button - 1);
  QElapsedTimer t;
  t.start();
  for (;;) {
    Window r, c;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(dpy_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
    if (((mask & bit) != 0) == down || t.elapsed() > 500) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void X11Desktop::release_all() {
  set_mods(0);
  for (KeyCode kc : std::set<KeyCode>(vkDown_.begin(), vkDown_.end()))
    XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
  vkDown_.clear();
  for (SpareSlot& s : spares_) s.pinned = 0;
  for (unsigned b : buttonsDown_) XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  buttonsDown_.clear();
  restoreTimer_.stop();
  restore_spares();
  XSync(dpy_, False);
}

// ---------------------------------------------------------------------------
// Windows

// Calls `use` with a window property's items when it has the type and format.
template <typename Use>
void X11Desktop::read_property(Window w, Atom prop, Atom type, int wantedFormat, long maxItems, Use use) {
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, prop, 0, maxItems, False, type, &actual, &format, &n, &after, &data) ==
          Success &&
      data && format == wantedFormat)
    use(data, n);
  if (data) XFree(data);
}

std::vector<unsigned long> X11Desktop::cardinal_property(Window w, Atom prop, Atom type) {
  std::vector<unsigned long> out;
  read_property(w, prop, type, 32, 4096, [&](unsigned char* data, unsigned long n) {
    const auto* v = reinterpret_cast<unsigned long*>(data);
    out.assign(v, v + n);
  });
  return out;
}

bool X11Desktop::wm_running() {
  const auto check = cardinal_property(root_, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  if (check.empty()) return false;
  const int before = g_xErrors;
  const auto self = cardinal_property(check[0], atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  XSync(dpy_, False);
  return g_xErrors == before && !self.empty() && self[0] == check[0];
}

std::vector<Window> X11Desktop::client_windows() {
  std::vector<Window> out;
  if (wm_running()) {
    for (unsigned long w : cardinal_property(root_, atom("_NET_CLIENT_LIST"), XA_WINDOW)) out.push_back(w);
    return out;
  }
  // Without a window manager the top-level windows are the root's mapped children.
  Window r, p, *kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(dpy_, root_, &r, &p, &kids, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable && !a.override_redirect)
        out.push_back(kids[i]);
    }
  }
  if (kids) XFree(kids);
  return out;
}

qint64 X11Desktop::window_pid(Window w) {
  const auto pid = cardinal_property(w, atom("_NET_WM_PID"), XA_CARDINAL);
  if (!pid.empty()) return static_cast<qint64>(pid[0]);
  // Many X programs never set _NET_WM_PID: ask the server who owns the window.
  qint64 out = 0;
  query_client_ids(w, XRES_CLIENT_ID_PID_MASK, [&](XResClientIdValue& v) {
    const pid_t p = XResGetClientPid(&v);
    if (p > 0) out = p;
  });
  return out;
}

bool X11Desktop::activate_window(Window w) {
  const Atom active = atom("_NET_ACTIVE_WINDOW");
  if (wm_running()) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = active;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;  // from a pager-like tool: not subject to focus stealing rules
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy_);
    // Keys typed next must reach this window: wait until the manager has given it the focus.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1000) {
      const auto now = cardinal_property(root_, active, XA_WINDOW);
      if (!now.empty() && now[0] == w) {
        XSync(dpy_, False);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  XWindowAttributes a;
  const int before = g_xErrors;
  if (!XGetWindowAttributes(dpy_, w, &a)) return false;
  if (a.map_state != IsViewable) XMapRaised(dpy_, w);
  XRaiseWindow(dpy_, w);
  XSync(dpy_, False);
  XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  return g_xErrors == before;
}

bool X11Desktop::activate_task(qint64 taskId) {
  if (!process_alive(taskId)) return false;
  QElapsedTimer t;
  t.start();
  for (;;) {
    const std::set<qint64> family = descendants_of(taskId);
    const std::vector<Window> wins = client_windows();
    Window own = 0, family_win = 0;
    for (Window w : wins) {
      const qint64 pid = window_pid(w);
      if (pid == taskId && !own) own = w;
      if (pid > 0 && family.count(pid) && !family_win) family_win = w;
    }
    const Window target = own ? own : family_win;
    if (target) return activate_window(target);
    if (!process_alive(taskId) || t.elapsed() >= 3000) return false;
    let_events_run(50);
  }
}

bool X11Desktop::activate_title(const QString& title) {
  const Atom netName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
  for (Window w : client_windows()) {
    QString name;
    bool found = false;
    read_property(w, netName, utf8, 8, 1024, [&](unsigned char* data, unsigned long n) {
      name = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<qsizetype>(n));
      found = true;
    });
    if (!found) {
      XTextProperty tp{};
      if (XGetWMName(dpy_, w, &tp) && tp.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &count) >= Success && count > 0 && list)
          name = QString::fromUtf8(list[0]);
        if (list) XFreeStringList(list);
        XFree(tp.value);
      }
    }
    if (name == title) return activate_window(w);
  }
  return false;
}

void X11Desktop::set_zorder(quintptr window, int code) {
  if (!window) return;
  const Window w = static_cast<Window>(window);
  if (code == 2 || code == 3) {
    const Atom state = atom("_NET_WM_STATE"), above = atom("_NET_WM_STATE_ABOVE");
    const bool add = code == 2;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return;
    if (a.map_state == IsUnmapped || !wm_running()) {
      // Not managed (yet): the manager reads the property when the window maps.
      std::vector<unsigned long> states = cardinal_property(w, state, XA_ATOM);
      std::erase(states, above);
      if (add) states.push_back(above);
      XChangeProperty(dpy_, w, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    if (a.map_state != IsUnmapped && wm_running()) {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = state;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = add ? 1 : 0;
      ev.xclient.data.l[1] = static_cast<long>(above);
      ev.xclient.data.l[3] = 2;
      XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    if (add) XRaiseWindow(dpy_, w);
  } else if (code == 1) {
    XLowerWindow(dpy_, w);
  } else {
    XRaiseWindow(dpy_, w);
  }
  XFlush(dpy_);
}

}  // namespace

std::unique_ptr<Desktop> make_x11_desktop(QString* error, const X11DesktopOptions& options) {
  auto fail = [error](const QString& msg) -> std::unique_ptr<Desktop> {
    qWarning().noquote() << msg;
    if (error) *error = msg;
    return nullptr;
  };
  XSetErrorHandler(ignore_x_error);
  int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0, xkbEvent = 0, xkbError = 0;
  Display* dpy = XkbOpenDisplay(nullptr, &xkbEvent, &xkbError, &major, &minor, &reason);
  if (!dpy) {
    const QByteArray name = qgetenv("DISPLAY");
    return fail(reason == XkbOD_NonXkbServer
                    ? QStringLiteral("The X display \"%1\" has no XKB keyboard extension")
                          .arg(QString::fromLocal8Bit(name))
                    : QStringLiteral("Cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name)));
  }
  int ev = 0, err = 0, maj = 0, min = 0;
  if (!XTestQueryExtension(dpy, &ev, &err, &maj, &min)) {
    XCloseDisplay(dpy);
    return fail(QStringLiteral("The X display has no XTEST extension"));
  }
  // Our own synthetic events must not be ignored while another client grabs the server.
  XTestGrabControl(dpy, True);
  return std::make_unique<X11Desktop>(dpy, xkbEvent, options);
}

}  // namespace vimble
