#include "platform/binding_record.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace vimble {
namespace {

constexpr std::string_view kHeader = "vimble-bindings 1";

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= s.size()) {
    const size_t end = s.find(sep, start);
    const size_t stop = end == std::string_view::npos ? s.size() : end;
    if (stop > start) out.push_back(s.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

template <typename T>
bool read_number(std::string_view s, T& out, int base = 10) {
  if (base == 16) {
    if (s.size() < 3 || s[0] != '0' || s[1] != 'x') return false;
    s.remove_prefix(2);
  }
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

bool read_keycode(std::string_view s, int& out) { return read_number(s, out) && out >= 8 && out <= 255; }

std::string hex(uint32_t v) {
  char buf[16];
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
  return "0x" + std::string(buf, p);
}

}  // namespace

std::string format_binding_record(const BindingRecord& r) {
  std::string out(kHeader);
  out += "\npid " + std::to_string(r.pid) + "\nhost " + r.host + "\n";
  for (const BoundKey& k : r.keys) {
    out += "key " + std::to_string(k.code);
    for (uint32_t s : k.syms) out += " " + hex(s);
    out += "\n";
  }
  auto list = [&out](const char* name, const std::vector<int>& v) {
    if (v.empty()) return;
    out += name;
    for (int n : v) out += " " + std::to_string(n);
    out += "\n";
  };
  list("fence", r.fences);
  list("held", r.held);
  list("buttons", r.buttons);
  if (r.capsLockOff) out += "capslock off\n";
  for (const std::string& line : r.inputMethod)
    if (line.find('\n') == std::string::npos) out += "im " + line + "\n";
  return out;
}

std::optional<BindingRecord> parse_binding_record(std::string_view text) {
  const auto lines = split(text, '\n');
  if (lines.empty() || lines[0] != kHeader) return std::nullopt;
  BindingRecord r;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.substr(0, 5) == "host ") {
      r.host = std::string(line.substr(5));
      continue;
    }
    if (line.substr(0, 3) == "im ") {
      r.inputMethod.emplace_back(line.substr(3));
      continue;
    }
    const auto words = split(line, ' ');
    if (words.empty()) continue;
    const std::string_view what = words[0];
    if (what == "capslock") {
      if (words.size() != 2 || words[1] != "off") return std::nullopt;
      r.capsLockOff = true;
    } else if (what == "pid") {
      if (words.size() != 2 || !read_number(words[1], r.pid)) return std::nullopt;
    } else if (what == "key") {
      BoundKey k;
      if (words.size() < 3 || !read_keycode(words[1], k.code)) return std::nullopt;
      for (size_t w = 2; w < words.size(); ++w) {
        uint32_t s = 0;
        if (!read_number(words[w], s, 16)) return std::nullopt;
        k.syms.push_back(s);
      }
      r.keys.push_back(std::move(k));
    } else if (what == "fence" || what == "held" || what == "buttons") {
      std::vector<int>& into = what == "fence" ? r.fences : what == "held" ? r.held : r.buttons;
      for (size_t w = 1; w < words.size(); ++w) {
        int n = 0;
        const bool ok = what == "buttons" ? read_number(words[w], n) && n >= 1 && n <= 5 : read_keycode(words[w], n);
        if (!ok) return std::nullopt;
        into.push_back(n);
      }
    }
    // Other lines are left for later versions to add.
  }
  return r;
}

bool holds_binding(const BoundKey& bound, const KeyContent& now) {
  return now.modmap == 0 && !bound.syms.empty() && now.groups.size() == 1 && now.groups[0] == bound.syms;
}

bool holds_fence(const KeyContent& now) {
  if (now.modmap != 0) return false;
  bool any = false;
  for (const auto& g : now.groups)
    for (uint32_t s : g) {
      if (s == kVoidSymbol) {
        any = true;
      } else if (s != 0) {
        return false;
      }
    }
  return any;
}

std::vector<int> keycodes_to_give_back(const BindingRecord& record, const std::function<KeyContent(int)>& contentOf) {
  std::set<int> out;
  for (const BoundKey& k : record.keys)
    if (!out.count(k.code) && holds_binding(k, contentOf(k.code))) out.insert(k.code);
  for (int f : record.fences)
    if (!out.count(f) && holds_fence(contentOf(f))) out.insert(f);
  return {out.begin(), out.end()};
}

}  // namespace vimble
