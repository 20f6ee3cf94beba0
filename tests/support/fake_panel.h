#pragma once
// A panel and a file choice window that record what the interpreter does to them.
#include "exec/file_choice.h"
#include "exec/panel_port.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace vimble::test {

// Default grid of 11 x 2: buttons 0-9 and 11-20 are slots, 10 the program button, 21 STOP.
class FakePanel : public PanelPort {
 public:
  int count = 22;
  int program = 10;
  int stopIndex = 21;
  std::map<int, QString> tags;
  std::map<int, bool> enabled;
  QString programCaption = QStringLiteral("edit");
  int focused = 0;
  int settingsOpened = 0;

  int button_count() const override { return count; }
  int program_button() const override { return program; }
  int stop_button() const override { return stopIndex; }
  QString button_tag(int n) const override {
    auto it = tags.find(n);
    return it == tags.end() ? QString() : it->second;
  }
  QString button_caption(int n) const override { return n == program ? programCaption : QString(); }
  void set_button_enabled(int n, bool on) override { enabled[n] = on; }
  void focus_panel() override { ++focused; }
  void open_command_settings() override { ++settingsOpened; }
  bool is_enabled(int n) const {
    auto it = enabled.find(n);
    return it == enabled.end() ? true : it->second;
  }
};

class FakeFiles : public FileChoicePort {
 public:
  bool loaded = false;
  int shown = 0;
  std::vector<QString> names;
  std::set<int> selected;  // 0-based

  void ensure_loaded() override { loaded = true; }
  void show_centred() override {
    loaded = true;
    ++shown;
  }
  int file_count() const override { return loaded ? int(names.size()) : 0; }
  bool is_selected(int i) const override { return loaded && selected.count(i) > 0; }
  QString file_name(int i) const override { return names.at(size_t(i)); }
};

}  // namespace vimble::test
