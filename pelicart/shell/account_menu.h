// The account items of the system menu: the change-password box and the system information box.
// Message boxes take the caption of the parent's window.
#pragma once

class QMenu;
class QWidget;

void AddAccountActions(QMenu* menu, QWidget* parent);
