#include "core/recent.h"
#include "core/settings.h"
#include "test_util.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vimble {
namespace {

using test::Folder;

class Recent : public ::testing::Test {
 protected:
  Folder f;
  std::array<QString, 10>& files() { return f.state.settings.recentFiles; }
  void set_list(const QStringList& names) {
    for (int k = 0; k < 10; ++k) files()[size_t(k)] = k < names.size() ? names[k] : QString();
  }
  QStringList list() {
    QStringList out;
    for (const QString& s : files()) out << s;
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  // The menu as a list of "caption" / "-" for hidden items, "*" marking the check.
  QStringList menu() {
    QStringList out;
    for (int k = 1; k <= 10; ++k) {
      const RecentMenuItem& m = f.state.recentItems[size_t(k)];
      out << (m.visible ? m.caption : QStringLiteral("-")) +
                 (m.checked ? QStringLiteral("*") : QString());
    }
    while (!out.isEmpty() && out.last() == QStringLiteral("-")) out.removeLast();
    return out;
  }
  void touch(const QString& name) { f.write(name, "x"); }
  // A checked-in list of n existing files "f1.vmb" ... with the menu set up.
  void existing(int n) {
    QStringList names;
    for (int k = 1; k <= n; ++k) {
      names << QStringLiteral("f%1.vmb").arg(k);
      touch(names.last());
    }
    set_list(names);
    recent_check(f.state);
  }
};

TEST_F(Recent, CheckClosesGapsOfDeletedFilesAndKeepsOrder) {
  for (const char* n : {"one.vmb", "three.vmb", "five.vmb"}) touch(QLatin1String(n));
  set_list({QStringLiteral("one.vmb"), QStringLiteral("two.vmb"), QStringLiteral("three.vmb"),
           QStringLiteral("four.vmb"), QStringLiteral("five.vmb")});
  recent_check(f.state);
  EXPECT_EQ(list(), (QStringList{"one.vmb", "three.vmb", "five.vmb"}));
  EXPECT_EQ(menu(), (QStringList{"&1 one.vmb", "&2 three.vmb", "&3 five.vmb"}));
  EXPECT_FALSE(f.state.recentItems[0].visible);
  EXPECT_EQ(f.state.recentItems[0].caption, QStringLiteral("-"));
}

TEST_F(Recent, CheckGivesNamesTheExtensionAndWritesThemBack) {
  touch(QStringLiteral("plain.vmb"));
  touch(QStringLiteral("other.vmb"));
  set_list({QString(), QStringLiteral("plain"), QStringLiteral("other.txt"),
           QStringLiteral("missing")});
  recent_check(f.state);
  EXPECT_EQ(list(), (QStringList{"plain.vmb", "other.vmb"}));
  f.state.appName = QStringLiteral("t_recent");
  setting_write(f.state);
  EXPECT_TRUE(f.read(QStringLiteral("t_recent.ini")).startsWith("plain.vmb\r\nother.vmb\r\n\r\n"));
}

// A file opened under a name in capitals stays listed as it is: normalising it
// would name a file that is not there.
TEST_F(Recent, CheckKeepsANameWhoseFileExistsAsListed) {
  touch(QStringLiteral("UP.VMB"));
  touch(QStringLiteral("b.vmb"));
  set_list({QStringLiteral("UP.VMB"), QStringLiteral("b.VMB")});
  recent_check(f.state);
  EXPECT_EQ(list(), (QStringList{"UP.VMB", "b.vmb"}));
}

TEST_F(Recent, CheckDropsAFolderOfThatName) {
  QDir(f.dir.path()).mkdir(QStringLiteral("dir.vmb"));
  set_list({QStringLiteral("dir.vmb")});
  recent_check(f.state);
  EXPECT_TRUE(list().isEmpty());
}

TEST_F(Recent, AddToEmptyListMakesItemOneCurrent) {
  recent_check(f.state);
  recent_add(f.state, QStringLiteral("new.vmb"));
  EXPECT_EQ(list(), QStringList{"new.vmb"});
  EXPECT_EQ(menu(), QStringList{"&1 new.vmb*"});
  EXPECT_EQ(f.state.recentIndex, 0);
  EXPECT_EQ(f.state.markedRecentItem, 1);
}

TEST_F(Recent, AddWithTenEntriesDropsTheTenth) {
  existing(10);
  recent_add(f.state, QStringLiteral("new.vmb"));
  EXPECT_EQ(list(), (QStringList{"new.vmb", "f1.vmb", "f2.vmb", "f3.vmb", "f4.vmb", "f5.vmb",
                                 "f6.vmb", "f7.vmb", "f8.vmb", "f9.vmb"}));
  EXPECT_EQ(menu().last(), QStringLiteral("&0 f9.vmb"));
  EXPECT_EQ(menu().first(), QStringLiteral("&1 new.vmb*"));
}

TEST_F(Recent, AddExistingFifthMovesItToTheTopWithoutDuplicate) {
  existing(10);
  recent_mark(f.state, 3);
  recent_add(f.state, QStringLiteral("f5.vmb"));
  EXPECT_EQ(list(), (QStringList{"f5.vmb", "f1.vmb", "f2.vmb", "f3.vmb", "f4.vmb", "f6.vmb",
                                 "f7.vmb", "f8.vmb", "f9.vmb", "f10.vmb"}));
  EXPECT_EQ(menu(), (QStringList{"&1 f5.vmb*", "&2 f1.vmb", "&3 f2.vmb", "&4 f3.vmb", "&5 f4.vmb",
                                 "&6 f6.vmb", "&7 f7.vmb", "&8 f8.vmb", "&9 f9.vmb",
                                 "&0 f10.vmb"}));
  EXPECT_EQ(f.state.recentIndex, 0);
}

TEST_F(Recent, NamesDifferingInCaseAreSeparateEntries) {
  existing(2);
  recent_add(f.state, QStringLiteral("F1.vmb"));
  EXPECT_EQ(list(), (QStringList{"F1.vmb", "f1.vmb", "f2.vmb"}));
  recent_remove(f.state, QStringLiteral("F2.vmb"));
  EXPECT_EQ(list(), (QStringList{"F1.vmb", "f1.vmb", "f2.vmb"}));
}

TEST_F(Recent, CaptionOfItemTenUsesTheDigitZero) {
  EXPECT_EQ(recent_caption(10, QStringLiteral("a.vmb")), QStringLiteral("&0 a.vmb"));
  EXPECT_EQ(recent_caption(1, QStringLiteral("a.vmb")), QStringLiteral("&1 a.vmb"));
  EXPECT_EQ(recent_caption(9, QStringLiteral("作業.vmb")), QStringLiteral("&9 作業.vmb"));
}

TEST_F(Recent, MarkMovesTheCheck) {
  existing(3);
  recent_mark(f.state, 2);
  EXPECT_EQ(f.state.recentIndex, 1);
  EXPECT_EQ(menu(), (QStringList{"&1 f1.vmb", "&2 f2.vmb*", "&3 f3.vmb"}));
  recent_mark(f.state, 0);
  EXPECT_EQ(f.state.recentIndex, -1);
  EXPECT_EQ(f.state.markedRecentItem, 0);
  EXPECT_EQ(menu(), (QStringList{"&1 f1.vmb", "&2 f2.vmb", "&3 f3.vmb"}));
}

TEST_F(Recent, RemoveTable) {
  struct Case {
    int current;        // recentIndex before, -1 none
    const char* name;
    int currentAfter;
    QStringList listAfter;
    QStringList menuAfter;
  };
  const Case cases[] = {
      {2, "f3.vmb", -1, {"f1.vmb", "f2.vmb", "f4.vmb"}, {"&1 f1.vmb", "&2 f2.vmb", "&3 f4.vmb"}},
      {2, "f1.vmb", 1, {"f2.vmb", "f3.vmb", "f4.vmb"}, {"&1 f2.vmb", "&2 f3.vmb*", "&3 f4.vmb"}},
      {1, "f4.vmb", 1, {"f1.vmb", "f2.vmb", "f3.vmb"}, {"&1 f1.vmb", "&2 f2.vmb*", "&3 f3.vmb"}},
      {1, "zz.vmb", 1, {"f1.vmb", "f2.vmb", "f3.vmb", "f4.vmb"},
       {"&1 f1.vmb", "&2 f2.vmb*", "&3 f3.vmb", "&4 f4.vmb"}},
      {-1, "f1.vmb", -1, {"f2.vmb", "f3.vmb", "f4.vmb"}, {"&1 f2.vmb", "&2 f3.vmb", "&3 f4.vmb"}},
      {0, "", 0, {"f1.vmb", "f2.vmb", "f3.vmb", "f4.vmb"},
       {"&1 f1.vmb*", "&2 f2.vmb", "&3 f3.vmb", "&4 f4.vmb"}},
  };
  for (const Case& c : cases) {
    Folder g;
    std::swap(f.state, g.state);  // fresh state, same folder type
    f.state.programFolder = f.dir.path();
    existing(4);
    recent_mark(f.state, int16_t(c.current + 1));
    recent_remove(f.state, QLatin1String(c.name));
    EXPECT_EQ(f.state.recentIndex, c.currentAfter) << c.name;
    EXPECT_EQ(list(), c.listAfter) << c.name;
    EXPECT_EQ(menu(), c.menuAfter) << c.name;
  }
}

TEST_F(Recent, RemoveFromAFullListEmptiesItemTen) {
  existing(10);
  recent_remove(f.state, QStringLiteral("f10.vmb"));
  EXPECT_EQ(list().size(), 9);
  EXPECT_FALSE(f.state.recentItems[10].visible);
  EXPECT_TRUE(f.state.recentItems[10].caption.isEmpty());
}

}  // namespace
}  // namespace vimble
