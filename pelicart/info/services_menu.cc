/*
 * Adds the services menu to the menu bar and ties each item to a window. Each window kind keeps
 * one shared QPointer slot. Raise creates the window when the slot is empty and brings it forward.
 * Closing a window deletes it, which empties the slot, so the next choice builds a new one. Both
 * question items open the same question window, each on its own page.
 */
#include "info/services_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <memory>

#include "info/expert_article_box.h"
#include "info/question_box.h"
#include "info/stk_intructor_box.h"
#include "shell/main_frame.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {
constexpr char kSection[] = "INFO_MENU";
constexpr int kSingleStockLayout = 2;  // 个股走势

// Brings the window forward, making it first when there is none.
template <class Box, class Make>
Box* Raise(QPointer<Box>& box, Make make) {
  // WA_DeleteOnClose means closing deletes the box and the QPointer turns null, so a later choice
  // creates a fresh window.
  if (!box) {
    box = make();
    box->setAttribute(Qt::WA_DeleteOnClose);
  }
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}
}  // namespace

void AddServicesMenu(QMenuBar* bar, CMainFrame* frame) {
  QMenu* menu = bar->addMenu(Tr(kSection, "TITLE", "资讯服务"));
  QAction* articles = menu->addAction(Tr(kSection, "IDM_EXPERT_ARTICLE", "专家文章…"));
  QAction* selection = menu->addAction(Tr(kSection, "IDM_STKINTRUCTOR", "技术选股…"));
  menu->addSeparator();
  QAction* ask = menu->addAction(Tr(kSection, "IDM_QUESTION", "在线提问…"));
  QAction* questions = menu->addAction(Tr(kSection, "IDM_QUESTION_LIST", "我的问题…"));
  articles->setObjectName("IDM_EXPERT_ARTICLE");
  selection->setObjectName("IDM_STKINTRUCTOR");
  ask->setObjectName("IDM_QUESTION");
  questions->setObjectName("IDM_QUESTION_LIST");
  // A language switch puts the frame's items back to their built-in texts first: these keep theirs.
  for (QAction* a : {menu->menuAction(), articles, selection, ask, questions})
    a->setProperty("pelicart.builtin", a->text());

  // The windows are the frame's children, so they go with it.
  auto articleBox = std::make_shared<QPointer<CExpertArticleBox>>();
  // The slots are shared_ptr so that every copy of the connected lambdas sees and fills the same
  // pointer.
  auto selectionBox = std::make_shared<QPointer<CStkIntructorBox>>();
  auto questionBox = std::make_shared<QPointer<CQuestionBox>>();
  // A stock chosen after the frame is gone must not reach it, so the handler checks this guarded
  // pointer first.
  QPointer<CMainFrame> target(frame);
  // The frame is the context object, so these connections end when the frame is destroyed.
  QObject::connect(articles, &QAction::triggered, frame, [articleBox, frame] {
    Raise(*articleBox, [frame] { return new CExpertArticleBox(frame); });
  });
  QObject::connect(selection, &QAction::triggered, frame, [selectionBox, frame, target] {
    Raise(*selectionBox, [frame, target] {
      auto* box = new CStkIntructorBox(frame);
      QObject::connect(box, &CStkIntructorBox::stockChosen, frame, [target](const QString& code) {
        if (!target) return;
        target->ShowLayout(kSingleStockLayout);
        target->ShowStock(code);
      });
      return box;
    });
  });
  // Page 0 is the question form and page 1 is the list; an already open window is only switched to
  // that page.
  const auto openQuestions = [questionBox, frame](int page) {
    Raise(*questionBox, [frame] { return new CQuestionBox(frame); })->ShowPage(page);
  };
  QObject::connect(ask, &QAction::triggered, frame, [openQuestions] { openQuestions(0); });
  QObject::connect(questions, &QAction::triggered, frame, [openQuestions] { openQuestions(1); });
}
}  // namespace pelicart::info
