/*
 * Relabels the menu bar from MAIN_MENU keys that are built from each item's position, and builds
 * the exclusive Chinese/English choice. RelabelMainMenu walks three levels of items, then applies
 * the PLOVR brand text on top. Each language item stores the language, swaps Qt's catalogue and
 * then calls the caller's relabel callback.
 */
#include "main_menu_text.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "core/config.h"
#include "core/language.h"
#include "qt_translation.h"
#include "tr.h"

namespace {
void Relabel(QAction* action, const QString& key) {
  const QString text = Tr("MAIN_MENU", key.toUtf8().constData(), "");
  // The fallback is empty, so a missing key yields an empty text and the item keeps its current
  // label.
  if (!text.isEmpty()) action->setText(text);
}

void RelabelBelow(QMenu* menu, const QString& stem, int depth) {
  int position = 0;
  for (QAction* action : menu->actions()) {
    // The position counts up before separators are skipped, so separators use up a number: in menu
    // MENU_01, the item after one entry and one separator is MENU_01_02.
    const QString key = stem + QString("_%1").arg(position++, 2, 10, QLatin1Char('0'));
    if (action->isSeparator()) continue;
    Relabel(action, key);
    // RelabelMainMenu starts submenus at depth 2, so depth 3 is reached once and goes no deeper,
    // which gives three levels in all.
    if (depth < 3 && action->menu()) RelabelBelow(action->menu(), key, depth + 1);
  }
}

void BrandTexts(QWidget* root, const std::string& source) {
  // Only brand PLOVR has a brand text.
  if (source != "PLOVR") return;
  for (QAction* action : root->findChildren<QAction*>("IDM_FENWA_STOCKS")) {
    const QString text = Tr((source + "_MENU").c_str(), "IDM_FENWA_STOCKS", "");
    if (!text.isEmpty()) action->setText(text);
  }
}
}  // namespace

void RelabelMainMenu(QMenuBar* bar) {
  if (!bar) return;
  int position = 0;
  for (QAction* action : bar->actions()) {
    const QString key = QString("MENU_%1").arg(position++, 2, 10, QLatin1Char('0'));
    Relabel(action, key);
    if (action->menu()) RelabelBelow(action->menu(), key, 2);
  }
  // Runs after the position-based pass so that the brand text wins over it.
  BrandTexts(bar, pelicart::config::Source());
}

void AddLanguageActions(QMenu* menu, std::function<void()> relabel) {
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  QAction* chinese = menu->addAction(Tr("SYSTEM", "LANGUAGE_CHINESE", "中文"));
  QAction* english = menu->addAction(Tr("SYSTEM", "LANGUAGE_ENGLISH", "English"));
  chinese->setObjectName("IDM_LANGUAGE_CHINESE");
  english->setObjectName("IDM_LANGUAGE_ENGLISH");
  for (QAction* a : {chinese, english}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  (pelicart::CurrentLanguage() == pelicart::Language::English ? english : chinese)->setChecked(true);
  // The callback order is store, Qt catalogue, then relabel, so the relabel's lookups already see
  // the new language.
  auto choose = [relabel](pelicart::Language language) {
    pelicart::SetLanguage(language);
    pelicart::ApplyQtTranslation(language);
    if (relabel) relabel();
  };
  // Using the menu as context drops these connections when the menu is destroyed.
  QObject::connect(chinese, &QAction::triggered, menu, [choose] { choose(pelicart::Language::Chinese); });
  QObject::connect(english, &QAction::triggered, menu, [choose] { choose(pelicart::Language::English); });
}
