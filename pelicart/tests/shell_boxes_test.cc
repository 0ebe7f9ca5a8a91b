/*
 * Tests four shell pieces, each inside its own platform_testing::TempHome: paging in the
 * announcement box, relabelling the main menu from language files and switching language, the
 * password box's checks before it sends anything, and the single-instance claim. The menu test
 * writes both language files first, so RelabelMainMenu and the language actions read only what the
 * test wrote. Dialog results are observed through public hooks rather than by clicking through
 * modal loops: showMessage collects the password box's messages, and QSignalSpy counts the request
 * and raise signals.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include "app/single_instance.h"
#include "gui_wait.h"
#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "shell/announcement_box.h"
#include "shell/change_password_box.h"
#include "shell/core/config.h"
#include "shell/core/language.h"
#include "shell/main_menu_text.h"

namespace {
// Builds an announcement from a date, a title and the fixed body "body"; the box shows a date such
// as 20260103 as 2026/01/03.
pelicart::Announcement Ann(const char* date, const char* title) { return {date, title, "body"}; }

// Finds a push button anywhere under w whose text matches exactly, or returns null, so the tests
// depend on the literal button labels.
QPushButton* Button(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(AnnouncementBox, OpensOnTheLastPageAndPagesByPosition) {
  platform_testing::TempHome home;
  // Three announcements in date order, so page indices are 0 to 2 and the box should open on page
  // 2.
  AnnouncementBox box("Nimbo", {Ann("20260101", "一"), Ann("20260102", "二"), Ann("20260103", "三")});
  QPushButton* prev = Button(box, "上一条");
  QPushButton* next = Button(box, "下一条");
  ASSERT_TRUE(prev && next);
  EXPECT_EQ(box.Page(), 2);
  // The page text starts with the 1-based number ("3.") and the formatted date, then the title and
  // the body, each on its own line.
  EXPECT_TRUE(box.PageText().startsWith("3.2026/01/03\n三\nbody"));
  EXPECT_TRUE(prev->isEnabled());
  EXPECT_FALSE(next->isEnabled());
  // Two clicks take the box from page 2 to page 0, the first page, where the previous button turns
  // off and the next button turns on.
  prev->click();
  prev->click();
  EXPECT_EQ(box.Page(), 0);
  EXPECT_FALSE(prev->isEnabled());
  EXPECT_TRUE(next->isEnabled());

  // Even with an empty list the box shows placeholder text and creates both buttons disabled; the
  // lookups below dereference without a null check.
  AnnouncementBox none("Nimbo", {});
  EXPECT_EQ(none.PageText(), "No Announcement");
  EXPECT_FALSE(Button(none, "上一条")->isEnabled());
  EXPECT_FALSE(Button(none, "下一条")->isEnabled());
}

TEST(MainMenuText, RelabelsByPositionAndSwitchesLanguage) {
  platform_testing::TempHome home;
  platform::MakeDirs(pelicart::config::ConfigDir());
  // Keys are MENU_ followed by two-digit positions: menu, then item, then sub-item. An empty value
  // such as MENU_01 should leave that title unchanged.
  platform::WriteFileAtomic(pelicart::LanguageFilePath(pelicart::Language::Chinese),
                            "[MAIN_MENU]\nMENU_00=文件\nMENU_00_00=打开\nMENU_00_02=退出\nMENU_00_03_00=深层\nMENU_01=\n");
  platform::WriteFileAtomic(pelicart::LanguageFilePath(pelicart::Language::English),
                            "[MAIN_MENU]\nMENU_00=File\nMENU_01=View\n");
  QMenuBar bar;
  QMenu* file = bar.addMenu("f");
  QAction* open = file->addAction("o");
  // The separator takes position 1, so quit sits at position 2 and is read from MENU_00_02, not
  // MENU_00_01.
  file->addSeparator();  // position 1
  QAction* quit = file->addAction("q");
  // The submenu at position 3 has no MENU_00_03 key and keeps its title, but its first action is
  // still found under MENU_00_03_00.
  QMenu* sub = file->addMenu("s");
  QAction* deep = sub->addAction("d");
  QMenu* view = bar.addMenu("v");
  RelabelMainMenu(&bar);
  EXPECT_EQ(file->title(), "文件");
  EXPECT_EQ(open->text(), "打开");
  EXPECT_EQ(quit->text(), "退出");
  EXPECT_EQ(sub->title(), "s");  // no key: unchanged
  EXPECT_EQ(deep->text(), "深层");
  EXPECT_EQ(view->title(), "v");  // empty value: unchanged

  QMenu languages;
  int relabelled = 0;
  // Two actions are expected, one per language, with the first checked. Triggering the second
  // should call the callback once, make English current and store "en" under SYSTEM/LANGUAGE.
  AddLanguageActions(&languages, [&] {
    ++relabelled;
    RelabelMainMenu(&bar);
  });
  ASSERT_EQ(languages.actions().size(), 2);
  EXPECT_TRUE(languages.actions()[0]->isChecked());
  languages.actions()[1]->trigger();
  EXPECT_EQ(relabelled, 1);
  EXPECT_EQ(pelicart::CurrentLanguage(), pelicart::Language::English);
  EXPECT_EQ(pelicart::config::SystemGet("SYSTEM", "LANGUAGE"), "en");
  EXPECT_EQ(file->title(), "File");
  EXPECT_EQ(view->title(), "View");

  // Qt's own texts follow: a message box's standard button is English now, Chinese after the
  // switch back (Qt's Chinese catalogue is one of the installed packages).
  auto okText = [] {
    // A new box is built on each call, so the OK text reflects whichever Qt translation is
    // installed at that moment.
    QMessageBox box(QMessageBox::Information, "", "", QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
  };
  EXPECT_EQ(okText(), "OK");
  languages.actions()[0]->trigger();
  EXPECT_EQ(okText(), QString::fromUtf8("确定"));
  languages.actions()[1]->trigger();
  EXPECT_EQ(okText(), "OK");
}

TEST(ChangePasswordBox, ChecksBeforeAnyRequest) {
  platform_testing::TempHome home;
  ChangePasswordBox box("Nimbo", false);
  std::vector<QString> messages;
  box.showMessage = [&](QMessageBox::Icon, const QString& text) { messages.push_back(text); };
  QSignalSpy sent(&box, &ChangePasswordBox::finishedRequest);
  // The code is read first so that the wrong code can be made to differ from it: "4321" when the
  // code is "1234", otherwise "1234".
  const QString code = box.VerifyCode();
  // The four submits each break one check in turn: no code, wrong code, new passwords that differ,
  // and a new password that is too long.
  box.SetFields("old", "new1", "new1", "");
  box.Submit();
  box.SetFields("old", "new1", "new1", code == "1234" ? "4321" : "1234");
  box.Submit();
  box.SetFields("old", "new1", "new2", code);
  box.Submit();
  // In UTF-8 each of these 7 characters takes 3 bytes, 7 × 3 = 21, so a limit counted in bytes
  // rejects a text that is only 7 characters long.
  const QString wide = "密码密码密码密";  // 7 characters, 21 bytes: more than the 20-byte field
  box.SetFields("old", wide, wide, code);
  box.Submit();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "请输入验证码！");
  EXPECT_EQ(messages[1], "验证码错误！");
  // The mismatch and the over-long password are expected to give the same message text.
  EXPECT_EQ(messages[2], messages[3]);
  EXPECT_EQ(sent.count(), 0);
}

TEST(SingleInstance, ASecondClaimRaisesTheFirst) {
  platform_testing::TempHome home;
  // Both objects claim the same home path, so the second Claim should fail and make the first emit
  // raiseRequested. PumpUntil runs events until the signal arrives.
  SingleInstance first(QString::fromStdString(home.path()));
  ASSERT_TRUE(first.Claim());
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second(QString::fromStdString(home.path()));
  EXPECT_FALSE(second.Claim());
  EXPECT_TRUE(PumpUntil([&] { return raised.count() == 1; }));
  // Another home is another instance.
  platform_testing::TempHome other;
  // A claim under a different home path is independent of the first and succeeds.
  SingleInstance third(QString::fromStdString(other.path()));
  EXPECT_TRUE(third.Claim());
}
}  // namespace
