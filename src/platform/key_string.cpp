#include "platform/key_string.h"

#include <QStringList>

#include <array>
#include <utility>

namespace vimble {
namespace {

struct NameEntry {
  const char* name;
  NamedKey key;
};

constexpr std::array<NameEntry, 27> kNames{{
    {"BACKSPACE", NamedKey::Backspace}, {"BS", NamedKey::Backspace},
    {"BKSP", NamedKey::Backspace},      {"BREAK", NamedKey::Break},
    {"CAPSLOCK", NamedKey::CapsLock},   {"DELETE", NamedKey::Delete},
    {"DEL", NamedKey::Delete},          {"DOWN", NamedKey::Down},
    {"END", NamedKey::End},             {"ENTER", NamedKey::Enter},
    {"ESC", NamedKey::Escape},          {"HELP", NamedKey::Help},
    {"HOME", NamedKey::Home},           {"INSERT", NamedKey::Insert},
    {"INS", NamedKey::Insert},          {"LEFT", NamedKey::Left},
    {"NUMLOCK", NamedKey::NumLock},     {"PGDN", NamedKey::PageDown},
    {"PGUP", NamedKey::PageUp},         {"PRTSC", NamedKey::PrintScreen},
    {"RIGHT", NamedKey::Right},         {"SCROLLLOCK", NamedKey::ScrollLock},
    {"TAB", NamedKey::Tab},             {"UP", NamedKey::Up},
    {"ADD", NamedKey::Add},             {"SUBTRACT", NamedKey::Subtract},
    {"MULTIPLY", NamedKey::Multiply},
}};

std::optional<NamedKey> lookup_name(QStringView name) {
  if (name.compare(QLatin1String("DIVIDE"), Qt::CaseInsensitive) == 0) return NamedKey::Divide;
  for (const NameEntry& e : kNames)
    if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.key;
  // F1 .. F16
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == u'F' || name[0] == u'f')) {
    int n = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
      if (name[i] < u'0' || name[i] > u'9') return std::nullopt;
      n = n * 10 + (name[i].unicode() - u'0');
    }
    if (name[1] != u'0' && n >= 1 && n <= 16)
      return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1);
  }
  return std::nullopt;
}

// One code point at i (a surrogate pair counts as one); sets len to its UTF-16 length.
char32_t code_point_at(QStringView text, qsizetype i, int& len) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    len = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  len = 1;
  return c.unicode();
}

KeyEvent char_event(char32_t c) {
  KeyEvent e;
  if (c == U'\t') {
    e.type = KeyEvent::Key;
    e.key = NamedKey::Tab;
  } else if (c == U'\r' || c == U'\n') {
    e.type = KeyEvent::Key;
    e.key = NamedKey::Enter;
  } else {
    e.type = KeyEvent::Char;
    e.ch = c;
  }
  return e;
}

KeyEvent key_event(NamedKey k) {
  KeyEvent e;
  e.type = KeyEvent::Key;
  e.key = k;
  return e;
}

KeyEvent mod_event(KeyEvent::Type t, uint8_t mod) {
  KeyEvent e;
  e.type = t;
  e.mod = mod;
  return e;
}

class Parser {
 public:
  explicit Parser(QStringView text) : text_(text) {}

  KeyStringResult run() {
    KeyStringResult r;
    qsizetype i = 0;
    while (i < text_.size() && !error_) {
      const QChar c = text_[i];
      switch (c.unicode()) {
        case u'+': add_pending(ModShift, i); ++i; break;
        case u'^': add_pending(ModCtrl, i); ++i; break;
        case u'%': add_pending(ModAlt, i); ++i; break;
        case u'(': open_group(i); ++i; break;
        case u')': close_group(i); ++i; break;
        case u'{': i = brace(i); break;
        case u'}': fail(i, QStringLiteral("unbalanced brace")); break;
        case u'~': emit_keys(key_event(NamedKey::Enter), 1); ++i; break;
        case u'\r':
          emit_keys(key_event(NamedKey::Enter), 1);
          i += (i + 1 < text_.size() && text_[i + 1] == u'\n') ? 2 : 1;
          break;
        default: {
          int len = 1;
          const char32_t cp = code_point_at(text_, i, len);
          emit_keys(char_event(cp), 1);
          i += len;
        }
      }
    }
    if (!error_ && !groups_.empty())
      fail(groups_.back().position, QStringLiteral("unclosed parenthesis"));
    if (!error_ && !pending_.empty())
      fail(pendingPos_, QStringLiteral("modifier without a key"));
    if (error_) {
      r.error = std::move(error_);
    } else {
      r.events = std::move(out_);
    }
    return r;
  }

 private:
  struct Group {
    qsizetype position;
    std::vector<uint8_t> mods;  // the modifiers this group pressed, in order
  };

  void fail(qsizetype pos, const QString& msg) {
    if (!error_) error_ = KeyStringError{static_cast<int>(pos), msg};
  }

  void add_pending(uint8_t mod, qsizetype pos) {
    if (pending_.empty()) pendingPos_ = pos;
    for (uint8_t m : pending_)
      if (m == mod) return;
    pending_.push_back(mod);
  }

  // Presses the pending modifiers that are not already held; returns them.
  std::vector<uint8_t> press_pending() {
    std::vector<uint8_t> pressed;
    for (uint8_t m : pending_) {
      if (held_ & m) continue;
      out_.push_back(mod_event(KeyEvent::ModDown, m));
      held_ |= m;
      pressed.push_back(m);
    }
    pending_.clear();
    return pressed;
  }

  void release(const std::vector<uint8_t>& mods) {
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
      out_.push_back(mod_event(KeyEvent::ModUp, *it));
      held_ &= static_cast<uint8_t>(~*it);
    }
  }

  void emit_keys(const KeyEvent& e, int count) {
    const std::vector<uint8_t> pressed = press_pending();
    for (int n = 0; n < count; ++n) out_.push_back(e);
    release(pressed);
  }

  void open_group(qsizetype pos) {
    if (static_cast<int>(groups_.size()) >= kMaxGroupDepth) {
      fail(pos, QStringLiteral("groups nested too deep"));
      return;
    }
    groups_.push_back(Group{pos, press_pending()});
  }

  void close_group(qsizetype pos) {
    if (groups_.empty()) {
      fail(pos, QStringLiteral("unbalanced parenthesis"));
      return;
    }
    if (!pending_.empty()) {
      fail(pendingPos_, QStringLiteral("modifier without a key"));
      return;
    }
    release(groups_.back().mods);
    groups_.pop_back();
  }

  // "{...}" at pos; returns the index after the closing brace.
  qsizetype brace(qsizetype pos) {
    // The first character inside may itself be "}" ("{}}" types a brace).
    const qsizetype close = text_.indexOf(u'}', pos + 2);
    if (pos + 1 >= text_.size() || close < 0) {
      fail(pos, QStringLiteral("unbalanced brace"));
      return text_.size();
    }
    const QStringView content = text_.mid(pos + 1, close - pos - 1);
    QStringView name = content;
    int count = 1;
    const qsizetype space = content.size() > 2 ? content.indexOf(u' ', 1) : -1;
    if (space > 0) {
      name = content.left(space);
      const QStringView digits = content.mid(space + 1).trimmed();
      bool ok = !digits.isEmpty() && digits.size() <= 6;
      qint64 n = 0;
      // At most six digits are read, so a long count cannot overflow.
      for (QChar d : ok ? digits : QStringView()) {
        if (d < u'0' || d > u'9') {
          ok = false;
          break;
        }
        n = n * 10 + (d.unicode() - u'0');
      }
      if (!ok || n > kMaxKeyRepeat) {
        fail(pos + 1 + space + 1, QStringLiteral("bad count"));
        return text_.size();
      }
      count = static_cast<int>(n);
    }
    int len = 0;
    const char32_t cp = name.isEmpty() ? 0 : code_point_at(name, 0, len);
    if (!name.isEmpty() && len == name.size()) {
      emit_keys(char_event(cp), count);
    } else if (const auto key = lookup_name(name)) {
      emit_keys(key_event(*key), count);
    } else {
      fail(pos + 1, QStringLiteral("unknown key name \"%1\"").arg(name));
      return text_.size();
    }
    return close + 1;
  }

  QStringView text_;
  std::vector<KeyEvent> out_;
  std::vector<uint8_t> pending_;
  qsizetype pendingPos_ = 0;
  uint8_t held_ = 0;
  std::vector<Group> groups_;
  std::optional<KeyStringError> error_;
};

QString mod_letter(uint8_t mod) {
  switch (mod) {
    case ModShift: return QStringLiteral("S");
    case ModCtrl: return QStringLiteral("C");
    case ModAlt: return QStringLiteral("A");
  }
  return QStringLiteral("?");
}

}  // namespace

KeyStringResult parse_key_string(QStringView text) { return Parser(text).run(); }

QString named_key_name(NamedKey key) {
  if (key == NamedKey::Divide) return QStringLiteral("DIVIDE");
  if (key >= NamedKey::F1 && key <= NamedKey::F16)
    return QStringLiteral("F%1").arg(static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1);
  for (const NameEntry& e : kNames)
    if (e.key == key) return QLatin1String(e.name);
  return QStringLiteral("?");
}

QString print_key_events(const std::vector<KeyEvent>& events) {
  QString out;
  for (const KeyEvent& e : events) {
    switch (e.type) {
      case KeyEvent::ModDown:
        out += e.mod == ModShift ? u'+' : e.mod == ModCtrl ? u'^' : u'%';
        out += u'(';
        break;
      case KeyEvent::ModUp: out += u')'; break;
      case KeyEvent::Char: {
        const char32_t c = e.ch;
        const bool special = c < 0x10000 && (QChar::isSurrogate(c) || QStringLiteral("+^%(){}~").contains(QChar(c)));
        const QString text = c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
        out += special ? u'{' + text + u'}' : text;
        break;
      }
      case KeyEvent::Key: out += u'{' + named_key_name(e.key) + u'}'; break;
    }
  }
  return out;
}

QString describe_key_events(const std::vector<KeyEvent>& events) {
  QStringList parts;
  for (const KeyEvent& e : events) {
    switch (e.type) {
      case KeyEvent::ModDown: parts << QLatin1Char('+') + mod_letter(e.mod); break;
      case KeyEvent::ModUp: parts << QLatin1Char('-') + mod_letter(e.mod); break;
      case KeyEvent::Char: {
        const char32_t c = e.ch;
        parts << QString::fromUcs4(&c, 1);
        break;
      }
      case KeyEvent::Key: parts << QLatin1Char('{') + named_key_name(e.key) + QLatin1Char('}'); break;
    }
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace vimble
