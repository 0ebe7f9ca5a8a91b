#include <gtest/gtest.h>

#include "info/core/gwy_catalogue.h"
#include "info/core/gwy_replies.h"
#include "info/core/utf8_text.h"

namespace pelicart::info {
namespace {
std::string Blanks(size_t n) { return std::string(n, ' '); }

// Every request of the catalogue, laid out as the record that goes out.
TEST(InfoRequests, CatalogueRecords) {
  const GwyIdentity who{"FENWA", "ann", "secret", "1"};
  const Ymd from{2026, 3, 1}, to{2026, 3, 10};
  struct Row {
    GwyRequest request;
    std::string head;  // bytes 0..3
    std::string tag;
    size_t length;
    std::string payload;
  };
  QuestionForm form{"王", "021", "139", "标题", "问题"};
  form.choice[0] = 'A', form.choice[1] = 'B', form.choice[2] = 'C';
  const Row rows[] = {
      {AnnouncementsRequest(), "073A", "ANCCONTENT", 65, ""},
      {PasswordChangeRequest("newpw"), "002A", "PWDMOD", 85, "newpw" + Blanks(15)},
      {ExpertTitlesRequest(from, to), "G30A", "EXPERTTITLE", 81, "2026030120260310"},
      {ExpertContentRequest("20260301", "0007"), "G32A", "EXPERTCONTENT", 77, "202603010007"},
      // A 12-character key goes out as its first 8.
      {NewsContentRequest("Xin", "ABCDEFGHIJKL"), "G10A", "NEWSCONTENT", 74, "XABCDEFGH"},
      {HisNewsContentRequest("S", "K1", "20260305"), "G13A", "HISNEWSCONTENT", 82, "SK1      20260305"},
      {NewsTitleRequest("NEWSTITLE", to, to, ""), "G12A", "NEWSTITLE", 101, "20260310202603100" + Blanks(19)},
      {NewsTitleRequest("HISNEWSTITLE", from, to, "600000K"), "G12A", "HISNEWSTITLE", 101,
       "20260301202603100600000K" + Blanks(12)},
      {TechSelRequest("S1"), "G56A", "TECHSELSTK", 73, "S1      "},
      {QuestionListRequest(from, to), "G60A", "snd_kovaRequestGWYData", 81, "2026030120260310"},
      {QuestionRequest("Q00000000042"), "G62A", "snd_kovaRequestGWYData", 79, "Q00000000042  "},
      {QuestionFormRequest(form), "G64A", "snd_kovaRequestGWYData", 1400,
       FixedField("王", 16) + "ABC" + FixedField("021", 20) + FixedField("139", 16) + FixedField("标题", 256) +
           FixedField("问题", 1024)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    EXPECT_EQ(row.request.tag, row.tag);
    const std::string record = RecordOf(row.request, who);
    ASSERT_EQ(record.size(), row.length);
    EXPECT_EQ(record.substr(0, 4), row.head);
    EXPECT_EQ(record.substr(4, 32), "FENWA-ann" + Blanks(23));
    // Only the password change carries the password.
    EXPECT_EQ(record.substr(36, 20), (row.tag == "PWDMOD" ? "secret" + Blanks(14) : "********" + Blanks(12)));
    EXPECT_EQ(record[56], '1');
    EXPECT_EQ(record.substr(57, 8), FixedField(std::to_string(row.length - 65), 8));
    EXPECT_EQ(record.substr(65), row.payload);
  }
}

TEST(InfoRequests, FieldsAreCutAtCharacterBoundaries) {
  // Six 3-byte characters into a 16-byte slot: five fit, the sixth is not split.
  EXPECT_EQ(FixedField("一二三四五六", 16), "一二三四五 ");
  EXPECT_EQ(NewsContentRequest("", "k").payload, " k       ");
}

TEST(InfoRequests, QuestionFormChecks) {
  QuestionForm ok{"王", "021", "139", "标题", "问题"};
  ok.choice[0] = 'A', ok.choice[1] = 'B', ok.choice[2] = 'C';
  EXPECT_EQ(CheckQuestionForm(ok), "");
  struct Case {
    void (*spoil)(QuestionForm&);
    const char* control;
  };
  const Case cases[] = {
      {[](QuestionForm& f) { f.name = "  "; }, "IDC_EDIT_NAME"},
      {[](QuestionForm& f) { f.choice[1] = ' '; }, "IDC_CHOICE2"},
      {[](QuestionForm& f) { f.phone.clear(); }, "IDC_EDIT_PHONE"},
      {[](QuestionForm& f) { f.mobile.clear(); }, "IDC_EDIT_MOBILE"},
      {[](QuestionForm& f) { f.title.clear(); }, "IDC_EDIT_TITLE"},
      // Fields longer than their slots would lose their end on the way.
      {[](QuestionForm& f) { f.name = "王小明先生和太太"; }, "IDC_EDIT_NAME"},
      {[](QuestionForm& f) { f.mobile = "13900001111222233"; }, "IDC_EDIT_MOBILE"},
      {[](QuestionForm& f) { f.text.clear(); }, "IDC_EDIT_CONTENT"},
      {[](QuestionForm& f) { f.text = std::string(1025, 'x'); }, "IDC_EDIT_CONTENT"},
      // 1024 characters that need more than the 1024-byte slot would be cut: refused.
      {[](QuestionForm& f) { f.text.clear(); for (int i = 0; i < 400; ++i) f.text += "问"; }, "IDC_EDIT_CONTENT"},
  };
  for (const Case& c : cases) {
    QuestionForm f = ok;
    c.spoil(f);
    EXPECT_EQ(CheckQuestionForm(f), c.control);
  }
  ok.text = std::string(1024, 'x');
  EXPECT_EQ(CheckQuestionForm(ok), "");
}

TEST(InfoReplies, ExpertTitles) {
  std::string rec = "20260310093005" "0007" + FixedField("早盘点评", 80);
  rec.resize(354, ' ');
  const auto list = ParseExpertTitles(rec + rec + "cut", 354);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(ExpertTitleLine(list[1], 2), "2.2026/03/10 09:30:05 早盘点评|0007");
  EXPECT_TRUE(ParseExpertTitles(rec, 764).empty());
  EXPECT_TRUE(ParseExpertTitles(rec.substr(0, 353), 354).empty());
  // Short fields do not read past their text.
  EXPECT_EQ(ExpertTitleLine(ExpertTitle{"2026", "", "", "t"}, 1), "1.2026/  /     :  :   t|");
  // A date field holding a character split by the line's fixed positions shows as '?' bytes.
  std::string odd = "2026年3" + std::string(1, '\xFF') + rec.substr(9);
  odd.resize(354, ' ');
  EXPECT_EQ(ExpertTitleLine(ParseExpertTitles(odd, 354)[0], 1).substr(0, 21), "1.2026/??/?3 ??:?9:30");
}

TEST(InfoReplies, InvalidUtf8BecomesReplacement) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"中文", "中文"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut character at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
  EXPECT_EQ(FieldText(std::string("名\0junk", 8)), "名");
  EXPECT_EQ(ReplyText(std::string("<p>正文</p>\0tail", 17)), "<p>正文</p>");
  EXPECT_EQ(ReplyText(std::string(kMaxTextReply + 10, 'x')).size(), kMaxTextReply);
}

TEST(InfoReplies, TechSelection) {
  const std::string stamp = "2026-03-10 10:15:00";
  const TechSelection sel = ParseTechSelection(stamp + "600000K;000001Z;; 600036K;\r\n");
  EXPECT_EQ(sel.stamp, stamp);
  EXPECT_EQ(sel.codes, (std::vector<std::string>{"600000K", "000001Z", "600036K"}));
  EXPECT_TRUE(ParseTechSelection(stamp).codes.empty());
  EXPECT_TRUE(ParseTechSelection("").codes.empty());
  EXPECT_TRUE(ParseTechSelection("short").codes.empty());
  std::string many = stamp;
  for (size_t i = 0; i < kMaxSelection + 10; ++i) many += "1;";
  EXPECT_EQ(ParseTechSelection(many).codes.size(), kMaxSelection);
}

TEST(InfoReplies, Questions) {
  std::string rec = "Q00000000001" "20260310" "101500" "1" + FixedField("王", 16) + FixedField("如何开户", 256);
  ASSERT_EQ(rec.size(), kQuestionRecordSize);
  const auto list = ParseQuestionList(rec + rec.substr(0, 30), kQuestionRecordSize);
  ASSERT_EQ(list.size(), 1u);  // the cut second record is not read
  EXPECT_EQ(list[0].id, "Q00000000001");
  EXPECT_EQ(list[0].date, "20260310");
  EXPECT_TRUE(list[0].answered);
  EXPECT_EQ(list[0].name, "王");
  EXPECT_EQ(list[0].title, "如何开户");
  EXPECT_TRUE(ParseQuestionList(rec, 0).empty());
  EXPECT_TRUE(ParseQuestionList(rec, 52).empty());

  QuestionDetail detail;
  const std::string full = rec + FixedField("怎样开户？", 1024) + FixedField("请到营业部办理。", 1024);
  ASSERT_TRUE(ParseQuestionDetail(full, detail));
  EXPECT_EQ(detail.question, "怎样开户？");
  EXPECT_EQ(detail.answer, "请到营业部办理。");
  EXPECT_FALSE(ParseQuestionDetail(full.substr(0, full.size() - 1), detail));
}
}  // namespace
}  // namespace pelicart::info
