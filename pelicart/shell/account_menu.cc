#include "account_menu.h"

#include <QAction>
#include <QMenu>

#include "change_password_box.h"
#include "system_info_box.h"
#include "tr.h"

void AddAccountActions(QMenu* menu, QWidget* parent) {
  QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  auto* password = new QAction(Tr("SYSTEM", "CHANGEPWD", "修改密码…"), menu);
  auto* info = new QAction(Tr("SYSTEM", "SYSTEMINFO", "系统信息…"), menu);
  password->setObjectName("IDM_CHANGE_PWD");
  info->setObjectName("IDM_SYSTEM_INFORMATION");
  menu->insertAction(before, password);
  menu->insertAction(before, info);
  menu->insertSeparator(before);
  QObject::connect(password, &QAction::triggered, parent, [parent] {
    ChangePasswordBox box(parent->window()->windowTitle(), false, parent);
    box.exec();
  });
  QObject::connect(info, &QAction::triggered, parent, [parent] {
    SystemInfoBox box(parent);
    box.exec();
  });
}
