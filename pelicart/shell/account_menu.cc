/*
 * Adds the account menu with two items, each opening its own modal dialog over the parent.
 */
#include "account_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "change_password_box.h"
#include "system_info_box.h"
#include "tr.h"

void AddAccountMenu(QMenuBar* bar, QWidget* parent) {
  QMenu* menu = bar->addMenu(Tr("SYSTEM", "ACCOUNTMENU", "账户"));
  QAction* password = menu->addAction(Tr("SYSTEM", "CHANGEPWD", "修改密码…"));
  QAction* info = menu->addAction(Tr("SYSTEM", "SYSTEMINFO", "系统信息…"));
  password->setObjectName("IDM_CHANGE_PWD");
  info->setObjectName("IDM_SYSTEM_INFORMATION");
  // A language switch puts the frame's items back to their built-in texts first: these keep theirs.
  for (QAction* a : {menu->menuAction(), password, info}) a->setProperty("pelicart.builtin", a->text());
  QObject::connect(password, &QAction::triggered, parent, [parent] {
    // The dialog takes the parent window's title as its caption and is not in first-login mode.
    ChangePasswordBox box(parent->window()->windowTitle(), false, parent);
    box.exec();
  });
  QObject::connect(info, &QAction::triggered, parent, [parent] {
    SystemInfoBox box(parent);
    box.exec();
  });
}
