// Unsaved work in the command set: when it is there, the question before it is
// dropped, the save step's checks, and the recovery file of an ending signal.
#include "core/command_file.h"
#include "core/recent.h"
#include "core/recovery.h"
#include "core/sjis.h"
#include "core/unsaved_set.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace vimble {
namespace {

using Answer = Dialogs::Answer;
using test::Folder;
using test::RecordingDialogs;

// A folder with a.vmb saved from a set whose slot 0 is named "one", current.
struct Saved : Folder {
  Saved() {
    new_command_set(state);
    state.fileHeader.program = QStringLiteral("/bin/a");
    state.commandSlots[0].name = QStringLiteral("one");
    QString name = QStringLiteral("a");
    EXPECT_EQ(file_write(state, name), 0);
    recent_add(state, name);
  }
};

TEST(UnsavedSet, WhatCountsAsUnsaved) {
  struct Case {
    const char* what;
    std::function<void(AppState&)> change;
    bool unsaved;
  } cases[] = {
      {"nothing changed", [](AppState&) {}, false},
      {"program", [](AppState& s) { s.fileHeader.program += u'x'; }, true},
      {"slot text", [](AppState& s) { s.commandSlots[3].text = QStringLiteral("t"); }, true},
      {"slot keys", [](AppState& s) { s.commandSlots[19].keys = QStringLiteral("(0)A"); }, true},
      {"repeat", [](AppState& s) { s.commandSlots[0].repeat = 1; }, true},
      {"count", [](AppState& s) { s.commandSlots[0].count = 2; }, true},
      {"changed and changed back", [](AppState& s) { s.commandSlots[0].name = QStringLiteral("one"); }, false},
      {"no file, set not blank", [](AppState& s) { s.recentIndex = -1; }, true},
      {"no file, blank set",
       [](AppState& s) {
         s.recentIndex = -1;
         s.fileHeader.program.clear();
         for (CommandSlot& c : s.commandSlots) c = CommandSlot{QString(), QString(), QString(), 1, 0};
       },
       false},
  };
  for (const Case& c : cases) {
    Saved f;
    c.change(f.state);
    EXPECT_EQ(has_unsaved_changes(f.state), c.unsaved) << c.what;
  }
}

TEST(UnsavedSet, TheQuestionsAnswers) {
  struct Case {
    Answer answer;
    QString saveAs;  // the name question's answer
    bool goesOn;
    bool written;
  } cases[] = {
      {Answer::Yes, QStringLiteral("kept"), true, true},
      {Answer::Yes, QString(), false, false},  // the name question cancelled
      {Answer::No, QString(), true, false},
      {Answer::Cancel, QString(), false, false},
  };
  for (const Case& c : cases) {
    Saved f;
    f.state.commandSlots[1].name = QStringLiteral("new");
    RecordingDialogs d;
    d.answers = {c.answer};
    if (!c.saveAs.isEmpty()) d.inputs = {c.saveAs};
    EXPECT_EQ(may_drop_unsaved_set(f.state, d), c.goesOn) << c.saveAs.toStdString();
    ASSERT_FALSE(d.shown.empty());
    EXPECT_EQ(d.shown[0].text, QStringLiteral("データーが変更されています。登録しますか？"));
    EXPECT_EQ(QFileInfo::exists(f.path(QStringLiteral("kept.vmb"))), c.written);
    if (c.answer == Answer::Yes) {
      EXPECT_EQ(d.inputDefaults, QStringList{"a.vmb"});
    }
    if (c.written) {
      EXPECT_FALSE(has_unsaved_changes(f.state));
      EXPECT_EQ(current_recent_name(f.state), QStringLiteral("kept.vmb"));
    }
  }
  Saved clean;
  RecordingDialogs d;
  EXPECT_TRUE(may_drop_unsaved_set(clean.state, d));
  EXPECT_TRUE(d.shown.empty());
}

// "." and ".txt" became the hidden ".vmb", which loads as nothing; a folder
// part writes where the list cannot find the file again.
TEST(UnsavedSet, ANameThatCannotBeLoadedBackIsRefused) {
  for (const char* answer : {".", ".txt", ".vmb", "..", "sub/x", "../x.vmb", "/tmp/x.vmb"}) {
    Saved f;
    f.state.commandSlots[1].name = QStringLiteral("new");
    const QByteArray before = f.read(QStringLiteral("a.vmb"));
    RecordingDialogs d;
    d.inputs = {QString::fromUtf8(answer)};
    EXPECT_FALSE(save_command_set(f.state, d)) << answer;
    ASSERT_EQ(d.shown.size(), 1u) << answer;
    EXPECT_TRUE(d.shown[0].text.startsWith(QStringLiteral("このファイル名では登録できません。"))) << answer;
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral(".vmb")))) << answer;
    EXPECT_EQ(f.read(QStringLiteral("a.vmb")), before) << answer;
    EXPECT_EQ(current_recent_name(f.state), QStringLiteral("a.vmb")) << answer;
  }
}

// A file opened from another folder is listed by its full path: accepting that
// default still saves over it.
TEST(UnsavedSet, TheCurrentFilesOwnFullPathIsAccepted) {
  Saved f;
  QDir(f.dir.path()).mkdir(QStringLiteral("elsewhere"));
  const QString full = f.path(QStringLiteral("elsewhere/b.vmb"));
  recent_add(f.state, full);
  f.state.commandSlots[1].name = QStringLiteral("new");
  RecordingDialogs d;
  d.inputs = {full};
  EXPECT_TRUE(save_command_set(f.state, d));
  EXPECT_TRUE(QFileInfo::exists(full));
}

TEST(UnsavedSet, CharactersTheFileCannotHoldAreNamedBeforeWriting) {
  struct Case {
    Answer answer;
    bool written;
  } cases[] = {{Answer::Yes, true}, {Answer::No, false}};
  for (const Case& c : cases) {
    Saved f;
    f.state.fileHeader.program = QString::fromUtf8("/opt/café/bin〜");
    RecordingDialogs d;
    d.inputs = {QStringLiteral("b")};
    d.answers = {c.answer};
    EXPECT_EQ(save_command_set(f.state, d), c.written);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_TRUE(d.shown[0].text.contains(QString::fromUtf8("「é」"))) << d.shown[0].text.toStdString();
    EXPECT_EQ(QFileInfo::exists(f.path(QStringLiteral("b.vmb"))), c.written);
  }
}

TEST(Recovery, AnUnsavedSetComesBackOnTheFileItCameFrom) {
  Saved f;
  f.state.commandSlots[4].text = QStringLiteral("unsaved 作業");
  ASSERT_TRUE(write_recovery(f.state));
  ASSERT_TRUE(QFileInfo::exists(recovery_path(f.state)));

  // The next start: a.vmb is loaded from the list, then the offer.
  AppState next;
  next.programFolder = f.state.programFolder;
  new_command_set(next);
  recent_add(next, QStringLiteral("a.vmb"));
  RecordingDialogs d;
  QString name = QStringLiteral("a.vmb");
  ASSERT_EQ(file_read(next, name, d), 0);
  d.answers = {Answer::Yes};
  EXPECT_TRUE(offer_recovery(next, d));
  ASSERT_EQ(d.shown.size(), 1u);
  EXPECT_EQ(d.shown[0].text, kRecoveryQuestion);
  EXPECT_EQ(next.commandSlots[4].text, QStringLiteral("unsaved 作業"));
  EXPECT_EQ(next.commandSlots[0].name, QStringLiteral("one"));
  EXPECT_EQ(current_recent_name(next), QStringLiteral("a.vmb"));
  EXPECT_TRUE(has_unsaved_changes(next));
  EXPECT_FALSE(QFileInfo::exists(recovery_path(next)));
  // Offered once only.
  EXPECT_FALSE(offer_recovery(next, d));
  EXPECT_EQ(d.shown.size(), 1u);
}

TEST(Recovery, NoDropsItAndASavedSetLeavesNone) {
  Saved f;
  ASSERT_TRUE(write_recovery(f.state));
  EXPECT_FALSE(QFileInfo::exists(recovery_path(f.state)));  // nothing unsaved, nothing kept

  f.state.recentIndex = -1;  // a composed set of no file
  ASSERT_TRUE(write_recovery(f.state));
  ASSERT_TRUE(QFileInfo::exists(recovery_path(f.state)));
  RecordingDialogs d;
  d.answers = {Answer::No};
  const FileHeader before = f.state.fileHeader;
  f.state.commandSlots[0].name = QStringLiteral("other");
  EXPECT_FALSE(offer_recovery(f.state, d));
  EXPECT_EQ(f.state.commandSlots[0].name, QStringLiteral("other"));
  EXPECT_FALSE(QFileInfo::exists(recovery_path(f.state)));
}

TEST(Recovery, ASetOfNoFileComesBackWithNoFileCurrent) {
  Saved f;
  f.state.recentIndex = -1;
  f.state.commandSlots[2].keys = QStringLiteral("(0)A");
  ASSERT_TRUE(write_recovery(f.state));
  AppState next;
  next.programFolder = f.state.programFolder;
  new_command_set(next);
  recent_add(next, QStringLiteral("a.vmb"));
  RecordingDialogs d;
  d.answers = {Answer::Yes};
  EXPECT_TRUE(offer_recovery(next, d));
  EXPECT_EQ(next.recentIndex, -1);
  EXPECT_EQ(next.commandSlots[0].name, QStringLiteral("one"));
  EXPECT_TRUE(has_unsaved_changes(next));
}

}  // namespace
}  // namespace vimble
