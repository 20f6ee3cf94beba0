// The key sequence editor, offscreen.
#include "core/hotkeys.h"
#include "editors/hotkey_field.h"
#include "editors/key_sequence_editor.h"
#include "scripted_dialogs.h"
#include "ui/balloon.h"
#include "ui/twips.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace vimble;

class KeySequenceEditorTest : public QObject {
  Q_OBJECT

  AppState state_;
  test::ScriptedDialogs dialogs_;

  static QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void move_over(QWidget* w, QPoint at = {3, 3}) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static void select_key(KeySequenceEditor& w, const QString& text) {
    const auto found = w.key_list()->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    w.key_list()->setCurrentItem(found.first());
  }

 private slots:
  void init() {
    state_ = AppState{};
    state_.keyTable.resize(12);
    const char* names[] = {"Tab", "off", "Enter", "A", "x", "y", "z", "w", "v", "slot", "B", "neg"};
    const int16_t kinds[] = {1, 0, 2, 1, 0, 0, 0, 0, 0, 9, 1, -1};
    for (int i = 0; i < 12; ++i) {
      state_.keyTable[size_t(i)].name = QString::fromLatin1(names[i]);
      state_.keyTable[size_t(i)].kind = kinds[i];
    }
    state_.commandSlots.assign(20, CommandSlot{});
    state_.currentSlot = 0;
    dialogs_.shown.clear();
  }

  void key_list_lists_slot_entries_only_for_zaviv_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("lines");
    const QStringList plain{"(1)Tab", "(3)Enter", "(4)A", "(11)B"};
    QTest::newRow("other") << "/usr/bin/xterm" << plain;
    QTest::newRow("capitals") << "/opt/ZAVIV" << plain;
    QTest::newRow("zaviv") << "/opt/zaviv/bin" << QStringList{"(1)Tab", "(3)Enter", "(4)A", "(10)slot", "(11)B"};
  }
  void key_list_lists_slot_entries_only_for_zaviv() {
    QFETCH(QString, program);
    QFETCH(QStringList, lines);
    state_.fileHeader.program = program;
    KeySequenceEditor w(state_, dialogs_);
    QCOMPARE(texts(w.key_list()), lines);
    QCOMPARE(w.key_list()->currentRow(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("キーの設定"));
  }

  void stored_references_round_trip() {
    CommandSlot& s = state_.commandSlots[0];
    s = {QStringLiteral("t"), QStringLiteral("(3)A,(10)B"), QStringLiteral("name"), 1, 5};
    KeySequenceEditor w(state_, dialogs_);
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(4)A", "(11)B"}));
    QCOMPARE(w.sequence_list()->currentRow(), 1);
    QCOMPARE(w.name_box()->text(), QStringLiteral("name"));
    QCOMPARE(w.count_box()->text(), QStringLiteral(" 5"));
    QVERIFY(w.repeat_on()->isChecked());
    w.store_action()->trigger();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(s.keys, QStringLiteral("(3)A,(10)B"));
    QCOMPARE(s.count, int16_t(5));
    QCOMPARE(s.repeat, uint8_t(1));
    QCOMPARE(s.text, QStringLiteral("t"));
  }

  void count_is_read_by_halves_to_even_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("blank five") << " 5" << 5;
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("3.5") << "3.5" << 4;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("negative") << "-3" << -3;
    // Typed with an input method on: read as the run-time input boxes read them.
    QTest::newRow("full-width") << "１０" << 10;
    QTest::newRow("full-width blank and sign") << "　－２０" << -20;
    QTest::newRow("full-width 2.5") << "２．５" << 2;
    QTest::newRow("full-width beyond 16 bits") << "９９９９９" << 32767;
  }
  void count_is_read_by_halves_to_even() {
    QFETCH(QString, text);
    QFETCH(int, count);
    state_.commandSlots[0].count = 77;
    KeySequenceEditor w(state_, dialogs_);
    w.count_box()->setText(text);
    w.store();
    QCOMPARE(int(state_.commandSlots[0].count), count);
  }

  void buttons_edit_the_sequence() {
    state_.commandSlots[0].keys = QStringLiteral("(0)Tab");
    KeySequenceEditor w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    select_key(w, QStringLiteral("(4)A"));
    QTest::mouseClick(w.button(0), Qt::LeftButton);  // after the selected last entry
    select_key(w, QStringLiteral("(11)B"));
    const QPoint at = w.key_list()->visualItemRect(w.key_list()->currentItem()).center();
    QTest::mouseClick(w.key_list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.key_list()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(1)Tab", "(4)A", "(11)B"}));
    QCOMPARE(w.sequence_list()->currentRow(), 2);
    QTest::mouseClick(w.button(2), Qt::LeftButton);  // up
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(1)Tab", "(11)B", "(4)A"}));
    QCOMPARE(w.sequence_list()->currentRow(), 1);
    w.sequence_list()->setCurrentRow(0);
    QTest::mouseClick(w.button(1), Qt::LeftButton);  // delete
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(11)B", "(4)A"}));
    QCOMPARE(w.sequence_list()->currentRow(), 0);
    QTest::mouseClick(w.button(3), Qt::LeftButton);  // down
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(4)A", "(11)B"}));
    w.store();
    QCOMPARE(state_.commandSlots[0].keys, QStringLiteral("(3)A,(10)B"));
  }

  void clear_then_store_empties_the_slot() {
    state_.commandSlots[0] = {QStringLiteral("t"), QStringLiteral("(0)Tab"), QStringLiteral("n"), 1, 3};
    KeySequenceEditor w(state_, dialogs_);
    QTest::mouseClick(w.button(4), Qt::LeftButton);
    QCOMPARE(w.count_box()->text(), QStringLiteral("0"));
    QVERIFY(w.repeat_off()->isChecked());
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("n"));  // not yet stored
    w.store();
    const CommandSlot& s = state_.commandSlots[0];
    QVERIFY(s.name.isEmpty() && s.keys.isEmpty());
    QCOMPARE(s.repeat, uint8_t(0));
    QCOMPARE(s.count, int16_t(0));
  }

  void close_box_and_cancel_discard() {
    state_.commandSlots[0] = {{}, QStringLiteral("(0)Tab"), QStringLiteral("keep"), 0, 1};
    for (int way = 0; way < 3; ++way) {
      KeySequenceEditor w(state_, dialogs_);
      w.show();
      w.name_box()->setText(QStringLiteral("changed"));
      QTest::mouseClick(w.button(4), Qt::LeftButton);
      if (way == 0) w.close();
      if (way == 1) w.discard_action()->trigger();
      if (way == 2) w.toolbar_button(QStringLiteral("redo"))->trigger();
      QCOMPARE(w.result(), int(QDialog::Rejected));
      QCOMPARE(state_.commandSlots[0].name, QStringLiteral("keep"));
      QCOMPARE(state_.commandSlots[0].keys, QStringLiteral("(0)Tab"));
    }
  }

  void copy_in_slot_one_pastes_in_slot_two_across_openings() {
    state_.commandSlots[0] = {{}, QStringLiteral("(3)A,(10)B"), QStringLiteral("first"), 1, 4};
    state_.commandSlots[1] = {{}, QStringLiteral("(0)Tab"), QStringLiteral("second"), 0, 0};
    {
      KeySequenceEditor w(state_, dialogs_);
      w.show();
      QVERIFY(!w.paste_action()->isEnabled());
      QVERIFY(!w.toolbar_button(QStringLiteral("past"))->isVisible());
      // Ctrl+C belongs to the menu even while the name box has the focus.
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      w.name_box()->setFocus();
      QTest::keyClick(w.name_box(), Qt::Key_C, Qt::ControlModifier);
      QVERIFY(w.paste_action()->isEnabled());
      QVERIFY(w.toolbar_button(QStringLiteral("past"))->isVisible());
      w.close();
    }
    QCOMPARE(state_.commandSlots[0].name, QStringLiteral("first"));
    state_.currentSlot = 1;
    KeySequenceEditor w(state_, dialogs_);
    w.show();
    QVERIFY(w.paste_action()->isEnabled());
    QVERIFY(w.toolbar_button(QStringLiteral("past"))->isVisible());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.count_box()->setFocus();
    QTest::keyClick(w.count_box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.name_box()->text(), QStringLiteral("first"));
    QCOMPARE(w.count_box()->text(), QStringLiteral(" 4"));
    QVERIFY(w.repeat_on()->isChecked());
    QCOMPARE(texts(w.sequence_list()), (QStringList{"(4)A", "(11)B"}));
    QCOMPARE(w.sequence_list()->currentRow(), -1);
    select_key(w, QStringLiteral("(1)Tab"));
    w.add_key();  // no selection after a paste: to the top
    QCOMPARE(texts(w.sequence_list()).first(), QStringLiteral("(1)Tab"));
    w.store();
    QCOMPARE(state_.commandSlots[1].keys, QStringLiteral("(0)Tab,(3)A,(10)B"));
    QCOMPARE(state_.commandSlots[1].name, QStringLiteral("first"));
  }

  void copy_needs_name_count_and_keys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("keys");
    QTest::newRow("no name") << "" << "1" << "(0)Tab";
    QTest::newRow("no count") << "n" << "" << "(0)Tab";
    QTest::newRow("no keys") << "n" << "1" << "";
  }
  void copy_needs_name_count_and_keys() {
    QFETCH(QString, name);
    QFETCH(QString, count);
    QFETCH(QString, keys);
    state_.commandSlots[0].keys = keys;
    KeySequenceEditor w(state_, dialogs_);
    w.name_box()->setText(name);
    w.count_box()->setText(count);
    w.copy_action()->trigger();
    QVERIFY(!w.paste_action()->isEnabled());
    QVERIFY(!state_.slotClipboard.filled());
    QVERIFY(dialogs_.shown.empty());
  }

  void missing_slot_is_never_touched() {
    state_.commandSlots.assign(4, CommandSlot{});
    state_.currentSlot = 10;
    KeySequenceEditor w(state_, dialogs_);
    QVERIFY(w.name_box()->text().isEmpty());
    select_key(w, QStringLiteral("(1)Tab"));
    w.add_key();
    w.store();
    QCOMPARE(state_.commandSlots.size(), size_t(4));
    for (const CommandSlot& s : state_.commandSlots) QVERIFY(s.keys.isEmpty());
  }

  void controls_have_names_and_pictures() {
    KeySequenceEditor w(state_, dialogs_);
    QCOMPARE(w.name_box()->accessibleName(), QStringLiteral("名称"));
    QCOMPARE(w.count_box()->accessibleName(), QStringLiteral("回数"));
    QCOMPARE(w.key_list()->accessibleName(), QStringLiteral("キーリスト"));
    QCOMPARE(w.sequence_list()->accessibleName(), QStringLiteral("処理キー"));
    const QStringList captions{"追加", "削除", "上へ", "下へ", "取消"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(w.button(i)->text(), captions[i]);
      QCOMPARE(w.button(i)->icon().isNull(), i == 4);
    }
    QCOMPARE(w.store_action()->text(), QStringLiteral("閉じる(&X)"));
    QCOMPARE(w.paste_action()->text(), QStringLiteral("張り付け(&P)"));
  }

  void repeat_options_show_their_whole_captions() {
    KeySequenceEditor w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.repeat_on()->text(), QStringLiteral("On"));
    QCOMPARE(w.repeat_off()->text(), QStringLiteral("Off"));
    // The frame's row: "On", "Off", the label "回数" and the count box.
    QWidget* frame = w.repeat_on()->parentWidget();
    QList<QWidget*> row = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QCOMPARE(row.size(), 4);
    QCOMPARE(row[0], w.repeat_on());
    QCOMPARE(row[1], w.repeat_off());
    QCOMPARE(row[3], w.count_box());
    for (int i = 0; i < row.size(); ++i) {
      const QRect g = row[i]->geometry();
      QVERIFY2(g.left() >= 0 && g.right() < frame->width(),
               qPrintable(QStringLiteral("control %1 leaves the frame").arg(i)));
      if (i < 3)
        QVERIFY2(g.width() >= row[i]->sizeHint().width(),
                 qPrintable(QStringLiteral("control %1 is %2 wide, its text needs %3")
                                .arg(i)
                                .arg(g.width())
                                .arg(row[i]->sizeHint().width())));
      if (i > 0)
        QVERIFY2(!row[i - 1]->geometry().intersects(g),
                 qPrintable(QStringLiteral("control %1 covers control %2").arg(i).arg(i - 1)));
    }
  }

  // The hotkey field takes the combination pressed in it; Esc clears it; one
  // that the check refuses leaves the old value and is explained; only
  // storing the slot keeps it.
  void hotkey_field_captures_clears_and_refuses() {
    state_.settings.recentFiles[0] = QStringLiteral("/sets/a.vmb");
    state_.recentIndex = 0;
    set_slot_hotkey(state_, 0, QStringLiteral("F9"));
    QStringList asked;
    auto check = [&asked](int slot, const QString& combination, QString* message) {
      asked << QStringLiteral("%1:%2").arg(slot).arg(combination);
      if (combination != QLatin1String("Ctrl+Alt+9")) return true;
      *message = QStringLiteral("held");
      return false;
    };
    {
      KeySequenceEditor w(state_, dialogs_);
      w.hotkeyCheck = check;
      HotkeyField* field = w.hotkey_field();
      QCOMPARE(field->accessibleName(), QStringLiteral("ホットキー"));
      QCOMPARE(field->text(), QStringLiteral("F9"));
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);  // a modifier alone is no hotkey
      QCOMPARE(field->combination(), QStringLiteral("F9"));
      const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* after;
      } presses[] = {
          {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+1"},
          {Qt::Key_9, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+1"},  // refused
          {Qt::Key_Exclam, Qt::ShiftModifier, "Shift+!"},
          {Qt::Key_Escape, Qt::NoModifier, ""},
          {Qt::Key_Pause, Qt::ShiftModifier, "Shift+Pause"},
          {Qt::Key_Delete, Qt::NoModifier, ""},
          {Qt::Key_F5, Qt::MetaModifier, "Super+F5"},
      };
      for (const auto& p : presses) {
        // Each combination ends the listening; a click starts it again.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key(p.key), p.mods);
        QCOMPARE(field->combination(), QString::fromUtf8(p.after));
        QCOMPARE(field->text(), QString::fromUtf8(p.after));
      }
      QCOMPARE(asked, (QStringList{"0:Ctrl+Alt+1", "0:Ctrl+Alt+9", "0:Shift+!", "0:Shift+Pause", "0:Super+F5"}));
      QCOMPARE(dialogs_.messages(), QStringList{QStringLiteral("held")});
      // No longer listening: the window's keys are the window's again.
      QTest::keyClick(field, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
      QCOMPARE(field->combination(), QStringLiteral("Super+F5"));
      QCOMPARE(slot_hotkey(state_, 0), QStringLiteral("F9"));  // not before the slot is stored
      w.store();
    }
    QCOMPARE(slot_hotkey(state_, 0), QStringLiteral("Super+F5"));
    {
      KeySequenceEditor w(state_, dialogs_);
      w.show();
      w.hotkey_field()->setFocus();
      QTest::keyClick(w.hotkey_field(), Qt::Key_Escape);
      w.discard();
    }
    QCOMPARE(slot_hotkey(state_, 0), QStringLiteral("Super+F5"));
  }

  void balloons_follow_the_pointer() {
    KeySequenceEditor w(state_, dialogs_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Balloon* b = w.balloon();
    move_over(w.button(2));
    QCOMPARE(b->caption(), QStringLiteral(" 順序を１つ上に "));
    QVERIFY(b->isVisible());
    QCOMPARE(b->item, int16_t(2));
    const QRectF first = b->geometry_tw();
    move_over(w.button(2), {3, 20});  // same control: the balloon stays where it is
    QCOMPARE(b->geometry_tw(), first);
    move_over(w.count_box());
    QCOMPARE(b->caption(), QStringLiteral(" くり返し回数 "));
    move_over(w.name_box());  // the two text boxes share one identifier
    QCOMPARE(b->caption(), QStringLiteral(" くり返し回数 "));
    move_over(w.client(), {twips_to_pixels(3300), twips_to_pixels(1300)});  // between the lists
    QVERIFY(!b->isVisible());
    QCOMPARE(b->item, int16_t(-1));
    move_over(w.sequence_list()->viewport());
    QCOMPARE(b->caption(), QStringLiteral(" 処理キー "));
  }
};

QTEST_MAIN(KeySequenceEditorTest)
#include "key_sequence_editor_test.moc"
