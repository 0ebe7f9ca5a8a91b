// The account menu at the end of the main window's menu bar: the change-password box and the
// system information box. Message boxes take the caption of the parent's window. Its texts come
// from Language.ini when it is built (a language switch reaches them at the next start).
#pragma once

class QMenuBar;
class QWidget;

void AddAccountMenu(QMenuBar* bar, QWidget* parent);
