// The gateway service windows with a canned gateway: what they ask, how they fill from a reply,
// an empty list for a reply of another record size, the failure texts, the busy state while a
// request is under way, and the question form's checks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>

#include "gui_wait.h"
#include "info/core/utf8_text.h"
#include "info/expert_article_box.h"
#include "info/gateway_runner.h"
#include "info/news_views.h"
#include "info/question_box.h"
#include "info/question_form.h"
#include "info/question_list.h"
#include "info/stk_intructor_box.h"
#include "platform_testing/temp_home.h"
#include "quarry/stock_dir.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {

// Answers by function code and records every request. While held, requests wait on the worker.
class CannedGateway {
 public:
  std::map<std::string, GwyReply> replies;
  GatewayRunner::Sender Sender() {
    return [this](const GwyRequest& r) {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(r);
      released_.wait(lock, [this] { return !held_; });
      const auto it = replies.find(r.function);
      return it == replies.end() ? GwyReply{} : it->second;
    };
  }
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  std::vector<GwyRequest> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t Count() { return Requests().size(); }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::vector<GwyRequest> requests_;
};

GwyReply Reply(std::string data, unsigned long recordSize = 0, int status = 0) {
  return GwyReply{status, recordSize, std::move(data)};
}

std::string ArticleTitle(const std::string& date, const std::string& time, const std::string& code,
                         const std::string& title) {
  std::string r = date + time + code + FixedField(title, 80);
  r.resize(354, ' ');
  return r;
}

std::string QuestionRecord(const std::string& id, const std::string& when, char state, const std::string& title) {
  return FixedField(id, 12) + when + state + FixedField("王先生", 16) + FixedField(title, 256);
}

class InfoServices : public ::testing::Test {
 protected:
  // The shipped texts, so a message can be compared with its key's text.
  void SetUp() override {
    std::filesystem::create_directories(home_ / "Config");
    std::filesystem::copy_file(std::string(PELICART_SHARE_DIR) + "/Config/Language.ini", home_ / "Config/Language.ini");
  }
  platform_testing::TempHome home_;
  CannedGateway gateway_;
};

TEST_F(InfoServices, ExpertTitlesThenArticleWithBusyState) {
  gateway_.replies["30"] = Reply(ArticleTitle("20260310", "083000", "A017", "早盘策略：关注银行板块") +
                                     ArticleTitle("20260310", "153000", "A018", "收评：指数震荡收高"),
                                 354);
  gateway_.replies["32"] =
      Reply("<html><body><p>今日市场<script>document.write('bad')</script></p>"
            "<img src='http://example.invalid/x.png'></body></html>");
  CExpertArticleBox box;
  box.runner()->SetSender(gateway_.Sender());
  auto* query = box.findChildren<QPushButton*>().at(0);
  gateway_.Hold();
  box.show();
  // The titles are asked on the first show; meanwhile the box shows that it waits.
  ASSERT_TRUE(PumpUntil([&] { return gateway_.Count() == 1; }));
  EXPECT_TRUE(box.runner()->busy());
  EXPECT_FALSE(query->isEnabled());
  EXPECT_EQ(box.cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(box.stateText(), Tr("IDD_EXPERT_ARTICLE", "LOADING", "正在读取…"));
  gateway_.Release();
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy(); }));
  EXPECT_TRUE(query->isEnabled());
  EXPECT_NE(box.cursor().shape(), Qt::BusyCursor);

  const GwyRequest titles = gateway_.Requests().at(0);
  EXPECT_EQ(titles.kind, 'G');
  EXPECT_EQ(titles.payload.size(), 16u);
  ASSERT_EQ(box.titles()->count(), 2);
  EXPECT_EQ(box.titles()->item(1)->text(), "2.2026/03/10 15:30:00 收评：指数震荡收高|A018");

  // Choosing a line asks for that article by its date and code and shows its text, no script run
  // and nothing loaded from outside.
  box.titles()->setCurrentRow(1);
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy() && gateway_.Count() == 2; }));
  EXPECT_EQ(gateway_.Requests().at(1).function, "32");
  EXPECT_EQ(gateway_.Requests().at(1).payload, "20260310A018");
  EXPECT_TRUE(box.browser()->toPlainText().contains("今日市场"));
  EXPECT_FALSE(box.browser()->toPlainText().contains("bad"));
  EXPECT_FALSE(
      box.browser()->loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png")).isValid());

  // Titles of another record size: an empty list and no article; a failure says why.
  gateway_.replies["30"].recordSize = 353;
  box.Query();
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy(); }));
  EXPECT_EQ(box.titles()->count(), 0);
  EXPECT_TRUE(box.browser()->toPlainText().isEmpty());
  EXPECT_EQ(box.stateText(), Tr("IDD_EXPERT_ARTICLE", "NOARTICLE", "这段时间没有文章。"));
  gateway_.replies["30"] = Reply("", 0, 258);
  box.Query();
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy(); }));
  EXPECT_EQ(box.stateText(), GatewayRunner::FailureText(258));
  EXPECT_TRUE(box.stateText().contains("258"));
}

TEST_F(InfoServices, StockSelectionListsNamesAndShowsTheChosenStock) {
  CStockDir::removeAll();
  for (auto [code, name] : {std::pair{"600000K", "浦发银行"}, std::pair{"000001K", "平安银行"}}) {
    auto* m = new CStockMaster;
    m->setID(code);
    m->setName(name);
    CStockDir::addStock(m);
  }
  gateway_.replies["56"] = Reply("2026-03-10 10:15:00600000K;000001K; ;601398K");
  CStkIntructorBox box;
  box.runner()->SetSender(gateway_.Sender());
  QSignalSpy chosen(&box, &CStkIntructorBox::stockChosen);
  box.show();
  ASSERT_TRUE(PumpUntil([&] { return gateway_.Count() == 1 && !box.runner()->busy(); }));
  EXPECT_EQ(gateway_.Requests().at(0).function, "56");
  EXPECT_EQ(gateway_.Requests().at(0).payload, "00000001");
  EXPECT_EQ(box.stamp(), "2026-03-10 10:15:00");
  ASSERT_EQ(box.table()->rowCount(), 3);
  EXPECT_EQ(box.table()->item(0, 1)->text(), "浦发银行");
  EXPECT_EQ(box.table()->item(1, 1)->text(), "平安银行");
  EXPECT_EQ(box.table()->item(2, 0)->text(), "601398K");
  EXPECT_TRUE(box.table()->item(2, 1)->text().isEmpty());  // not in the directory

  // Enter and a double click show the row's stock.
  box.table()->setCurrentCell(1, 0);
  QTest::keyClick(box.table(), Qt::Key_Return);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), "000001K");
  const QRect cell = box.table()->visualItemRect(box.table()->item(0, 1));
  // A real double click: a click, then the second press that the system reports as double.
  QTest::mouseClick(box.table()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(box.table()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(chosen.count(), 2);
  EXPECT_EQ(chosen.at(1).at(0).toString(), "600000K");
  EXPECT_TRUE(box.isVisible());

  // Another scheme; a reply of the time stamp alone leaves the list empty; a failure says why.
  box.schemes()->setCurrentIndex(2);
  gateway_.replies["56"] = Reply("2026-03-10 10:16:00");
  box.Query();
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy(); }));
  EXPECT_EQ(gateway_.Requests().back().payload, "00000003");
  EXPECT_EQ(box.table()->rowCount(), 0);
  EXPECT_EQ(box.stamp(), "2026-03-10 10:16:00");
  gateway_.replies["56"] = Reply("", 0, -1);
  box.Query();
  ASSERT_TRUE(PumpUntil([&] { return !box.runner()->busy(); }));
  EXPECT_EQ(box.table()->rowCount(), 0);
  EXPECT_EQ(box.stateText(), GatewayRunner::FailureText(-1));
  CStockDir::removeAll();
}

TEST_F(InfoServices, QuestionFormChecksEachFieldBeforeSending) {
  CQuestionForm form;
  form.runner()->SetSender(gateway_.Sender());
  std::vector<QString> told;
  form.showMessage = [&](QWidget*, const QString& caption, const QString& text) {
    EXPECT_EQ(caption, Tr(kQuestionSection, "ERR_CAPTION", "请输入正确的内容"));
    told.push_back(text);
  };
  const auto fill = [&] {
    form.name()->setText("王先生");
    for (int i = 0; i < 3; ++i) form.choice(i)->setCurrentIndex(1);
    form.phone()->setText("021-12345678");
    form.mobile()->setText("13900001111");
    form.title()->setText("600000K 后市如何");
    form.text()->setPlainText("请问这只股票后市如何操作？");
  };
  struct Case {
    std::function<void()> spoil;
    const char* control;
  };
  const Case cases[] = {
      {[&] { form.name()->clear(); }, "IDC_EDIT_NAME"},
      {[&] { form.name()->setText("王小明先生和太太"); }, "IDC_EDIT_NAME"},
      {[&] { form.choice(0)->setCurrentIndex(-1); }, "IDC_CHOICE1"},
      {[&] { form.choice(2)->setCurrentIndex(-1); }, "IDC_CHOICE3"},
      {[&] { form.phone()->setText("   "); }, "IDC_EDIT_PHONE"},
      {[&] { form.mobile()->clear(); }, "IDC_EDIT_MOBILE"},
      {[&] { form.title()->clear(); }, "IDC_EDIT_TITLE"},
      {[&] { form.text()->clear(); }, "IDC_EDIT_CONTENT"},
      {[&] { form.text()->setPlainText(QString(1025, 'x')); }, "IDC_EDIT_CONTENT"},
  };
  for (const Case& c : cases) {
    fill();
    c.spoil();
    told.clear();
    EXPECT_FALSE(form.Send()) << c.control;
    ASSERT_EQ(told.size(), 1u) << c.control;
    const std::string key = std::string(c.control) + ".err";
    EXPECT_EQ(told[0], Tr(kQuestionSection, key.c_str(), "")) << c.control;
  }
  EXPECT_EQ(gateway_.Count(), 0u);

  // A filled form goes out as its 1335-byte payload; sent, its title and text are emptied.
  fill();
  QSignalSpy sent(&form, &CQuestionForm::sent);
  gateway_.replies["64"] = Reply("", 0, 0);
  told.clear();
  ASSERT_TRUE(form.Send());
  ASSERT_TRUE(PumpUntil([&] { return !form.runner()->busy(); }));
  ASSERT_EQ(gateway_.Count(), 1u);
  const GwyRequest asked = gateway_.Requests().at(0);
  EXPECT_EQ(asked.function, "64");
  ASSERT_EQ(asked.payload.size(), 1335u);
  EXPECT_EQ(asked.payload.substr(0, 19), FixedField("王先生", 16) + "222");
  EXPECT_EQ(asked.payload.substr(55, 256), FixedField("600000K 后市如何", 256));
  EXPECT_EQ(sent.count(), 1);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(form.title()->text().isEmpty());
  EXPECT_TRUE(form.text()->toPlainText().isEmpty());
  EXPECT_EQ(form.name()->text(), "王先生");

  // The service refuses: its message, and the question stays in the form.
  fill();
  gateway_.replies["64"] = Reply("", 0, 2);
  ASSERT_TRUE(form.Send());
  ASSERT_TRUE(PumpUntil([&] { return !form.runner()->busy(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], Tr(kQuestionSection, "kovaRequestGWYData.err", ""));
  EXPECT_EQ(sent.count(), 1);
  EXPECT_FALSE(form.text()->toPlainText().isEmpty());
}

TEST_F(InfoServices, QuestionListAndOneQuestionWithItsAnswer) {
  const std::string open = QuestionRecord("Q00000000007", "20260310101500", '0', "大盘走势");
  const std::string answered = QuestionRecord("Q00000000008", "20260310102000", '1', "<i>600000K</i> 后市如何");
  gateway_.replies["60"] = Reply(open + answered, 299);
  gateway_.replies["62"] = Reply(answered + FixedField("请问后市如何？", 1024) + FixedField("<p><b>逢低</b>关注。<script>alert(1)</script><img src='http://example.invalid/a.png'></p>", 1024), 2347);
  CQuestionList list;
  list.runner()->SetSender(gateway_.Sender());
  std::vector<QString> told;
  list.showMessage = [&](QWidget*, const QString&, const QString& text) { told.push_back(text); };
  list.show();
  ASSERT_TRUE(PumpUntil([&] { return gateway_.Count() == 1 && !list.runner()->busy(); }));
  EXPECT_EQ(gateway_.Requests().at(0).function, "60");
  ASSERT_EQ(list.list()->topLevelItemCount(), 2);
  EXPECT_EQ(list.list()->topLevelItem(1)->text(0), "2026-03-10 10:20:00");
  EXPECT_EQ(list.list()->topLevelItem(1)->text(1), Tr(kQuestionSection, "ANSWERED", ""));
  EXPECT_EQ(list.list()->topLevelItem(0)->text(1), Tr(kQuestionSection, "OPEN", ""));
  EXPECT_EQ(list.list()->topLevelItem(1)->text(2), "<i>600000K</i> 后市如何");

  // Choosing a row asks for that question by its id; the answer is the service's HTML, shown
  // without running its script or loading its image; the question is the asker's text.
  list.list()->setCurrentItem(list.list()->topLevelItem(1));
  ASSERT_TRUE(PumpUntil([&] { return gateway_.Count() == 2 && !list.runner()->busy(); }));
  EXPECT_EQ(gateway_.Requests().at(1).function, "62");
  EXPECT_EQ(gateway_.Requests().at(1).payload, "Q00000000008  ");
  const QString page = list.browser()->toPlainText();
  EXPECT_TRUE(page.contains("请问后市如何？"));
  EXPECT_TRUE(page.contains("<i>600000K</i> 后市如何"));  // the asker's title as typed
  EXPECT_TRUE(page.contains("逢低关注。"));
  EXPECT_FALSE(page.contains("<b>") || page.contains("alert"));
  EXPECT_FALSE(list.browser()->loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/a.png")).isValid());

  // A detail shorter than its record shows nothing; a list of another record size is empty; a
  // failure shows the service's message.
  gateway_.replies["62"] = Reply(answered, 2347);
  list.list()->setCurrentItem(list.list()->topLevelItem(0));
  ASSERT_TRUE(PumpUntil([&] { return gateway_.Count() == 3 && !list.runner()->busy(); }));
  EXPECT_TRUE(list.browser()->toPlainText().isEmpty());
  EXPECT_EQ(list.stateText(), Tr(kQuestionSection, "NODETAIL", ""));
  gateway_.replies["60"].recordSize = 300;
  list.Query();
  ASSERT_TRUE(PumpUntil([&] { return !list.runner()->busy(); }));
  EXPECT_EQ(list.list()->topLevelItemCount(), 0);
  EXPECT_TRUE(told.empty());
  gateway_.replies["60"] = Reply("", 0, 101);
  list.Query();
  ASSERT_TRUE(PumpUntil([&] { return !list.runner()->busy(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], Tr(kQuestionSection, "kovaRequestGWYData.err", ""));
}

TEST_F(InfoServices, SentQuestionTurnsToTheList) {
  gateway_.replies["64"] = Reply("", 0, 0);
  gateway_.replies["60"] = Reply(QuestionRecord("Q00000000001", "20260310101500", '1', "新问题"), 299);
  CQuestionBox box;
  box.form()->runner()->SetSender(gateway_.Sender());
  box.list()->runner()->SetSender(gateway_.Sender());
  box.show();
  box.form()->name()->setText("王");
  for (int i = 0; i < 3; ++i) box.form()->choice(i)->setCurrentIndex(0);
  box.form()->phone()->setText("1");
  box.form()->mobile()->setText("2");
  box.form()->title()->setText("新问题");
  box.form()->text()->setPlainText("内容");
  ASSERT_TRUE(box.form()->Send());
  ASSERT_TRUE(PumpUntil([&] { return box.list()->list()->topLevelItemCount() == 1; }));
  EXPECT_TRUE(box.list()->isVisible());
}
}  // namespace
}  // namespace pelicart::info
