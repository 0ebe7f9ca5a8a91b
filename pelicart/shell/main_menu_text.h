// Menu texts from Language.ini and the language switch.
// RelabelMainMenu: top-level item i takes MAIN_MENU/MENU_%02d(i), item j of it MENU_%02d_%02d(i, j),
// item k below that MENU_%02d_%02d_%02d(i, j, k); positions count every item (separators too); an
// empty or missing value leaves the item as it is. With brand PLOVR the action named
// "IDM_FENWA_STOCKS" takes PLOVR_MENU/IDM_FENWA_STOCKS.
// AddLanguageActions: two checkable items (中文 / English) that store the choice in System.ini and
// call relabel at once (texts looked up later follow the new file; the rest on restart).
#pragma once
#include <functional>

class QMenu;
class QMenuBar;

void RelabelMainMenu(QMenuBar* bar);
void AddLanguageActions(QMenu* menu, std::function<void()> relabel);
