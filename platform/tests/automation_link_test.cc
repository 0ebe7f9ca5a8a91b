// The automation link against stand-in helpers: shell scripts that write what a broken or hung
// helper would. The real helper and office are exercised by the tests of AutoWrap and of the
// session API's spreadsheet automation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch.h"

namespace {
using platform::VARIANT;

platform::AutomationOptions Script(const std::string& script, int startSeconds = 20, int callSeconds = 20) {
  platform::AutomationOptions o;
  o.command = {"/bin/sh", "-c", script};
  o.startSeconds = startSeconds;
  o.callSeconds = callSeconds;
  return o;
}

const char* kReady = R"(printf '%s\n' '{"event":"ready","root":{"obj":1}}';)";

TEST(AutomationLinkTest, BrokenLinesAreSkippedAndAnswersMatchTheirCall) {
  const std::string script = std::string(
                                 // Junk of every kind before the ready line: not JSON, cut JSON, not
                                 // an object, a reply without a numeric id, an unknown event, deep nesting.
                                 R"(printf '%s\n' 'garbage' '{"event":' '[1,2]' '{"id":"x","hr":0}' '{"event":"later"}' )"
                                 R"('[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]' ''; )") +
                             kReady +
                             // The first call: a stale answer, a broken line, then its own answer in
                             // two writes. The second: a failure code.
                             R"(read l; printf '%s\n' '{"id":99,"hr":0,"result":5}' 'not json'; )"
                             R"(printf '{"id":1,"hr":0,"res'; printf '%s\n' 'ult":[7,2.5,"行情",{"obj":7},null,[[1]],true]}'; )"
                             R"(read l; read l; printf '%s\n' '{"id":2,"hr":-2147352570,"error":"no member"}'; )"
                             R"(while read l; do :; done)";
  std::shared_ptr<platform::IDispatch> root;
  ASSERT_EQ(platform::StartAutomationServer(Script(script), &root), S_OK);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->id(), 1);

  VARIANT r;
  ASSERT_EQ(root->Invoke("anything", DISPATCH_METHOD, {VARIANT::Text("文字"), VARIANT::Integer(3)}, &r), S_OK);
  ASSERT_EQ(r.kind, VARIANT::kArray);
  ASSERT_EQ(r.array.size(), 7u);
  EXPECT_EQ(r.array[0].kind, VARIANT::kInteger);
  EXPECT_EQ(r.array[0].integer, 7);
  EXPECT_EQ(r.array[1].kind, VARIANT::kDouble);
  EXPECT_EQ(r.array[1].real, 2.5);
  EXPECT_EQ(r.array[2].text, "行情");
  ASSERT_EQ(r.array[3].kind, VARIANT::kDispatch);
  EXPECT_EQ(r.array[3].dispatch->id(), 7);
  EXPECT_EQ(r.array[4].kind, VARIANT::kEmpty);
  ASSERT_EQ(r.array[5].kind, VARIANT::kArray);
  EXPECT_EQ(r.array[5].array[0].array[0].integer, 1);
  EXPECT_EQ(r.array[6].integer, 1);
  r = VARIANT();  // releases object 7: the script reads that line before the second call's

  EXPECT_EQ(root->Invoke("missing", DISPATCH_PROPERTYGET, {}, &r), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(r.kind, VARIANT::kEmpty);
  EXPECT_TRUE(root->ServerAlive());
}

TEST(AutomationLinkTest, AnOverlongLineEndsTheLink) {
  // A line of 2 MiB against a limit of 1 MiB; the helper can still write it all and end.
  const std::string script = std::string(kReady) +
                             "read l; head -c 2097152 /dev/zero | tr '\\0' a; printf '\\n'; "
                             "while read l; do :; done";
  platform::AutomationOptions o = Script(script);
  o.maxLineBytes = 1 << 20;
  std::shared_ptr<platform::IDispatch> root;
  ASSERT_EQ(platform::StartAutomationServer(o, &root), S_OK);
  EXPECT_EQ(root->Invoke("x", DISPATCH_METHOD, {}, nullptr), RPC_E_DISCONNECTED);
  EXPECT_FALSE(root->ServerAlive());
  EXPECT_EQ(root->Invoke("x", DISPATCH_METHOD, {}, nullptr), RPC_E_DISCONNECTED);
}

TEST(AutomationLinkTest, StartFailures) {
  struct Case {
    const char* what;
    std::vector<std::string> command;
    int startSeconds;
    HRESULT expected;
  } cases[] = {
      {"no such program", {"/nonexistent/helper"}, 20, CO_E_SERVER_EXEC_FAILURE},
      {"ends without a word", {"/bin/sh", "-c", "exit 3"}, 20, CO_E_SERVER_EXEC_FAILURE},
      {"reports a failure",
       {"/bin/sh", "-c", R"(printf '%s\n' '{"event":"failed","error":"no office"}')"},
       20,
       CO_E_SERVER_EXEC_FAILURE},
      {"a ready line without a root", {"/bin/sh", "-c", R"(printf '%s\n' '{"event":"ready"}')"}, 20,
       CO_E_SERVER_EXEC_FAILURE},
      {"never ready", {"/bin/sh", "-c", "while read l; do :; done"}, 1, RPC_E_TIMEOUT},
  };
  for (const Case& c : cases) {
    platform::AutomationOptions o;
    o.command = c.command;
    o.startSeconds = c.startSeconds;
    std::shared_ptr<platform::IDispatch> root;
    EXPECT_EQ(platform::StartAutomationServer(o, &root), c.expected) << c.what;
    EXPECT_FALSE(root) << c.what;
  }
  EXPECT_EQ(platform::StartAutomationServer(platform::AutomationOptions(), nullptr), E_POINTER);
}

TEST(AutomationLinkTest, AHelperThatStopsAnsweringIsGivenUp) {
  const std::string script = std::string(kReady) + "while read l; do :; done";
  std::shared_ptr<platform::IDispatch> root;
  ASSERT_EQ(platform::StartAutomationServer(Script(script, 20, 1), &root), S_OK);
  EXPECT_EQ(root->Invoke("x", DISPATCH_METHOD, {}, nullptr), RPC_E_TIMEOUT);
  EXPECT_FALSE(root->ServerAlive());
  EXPECT_EQ(root->Invoke("x", DISPATCH_METHOD, {}, nullptr), RPC_E_DISCONNECTED);
}

TEST(AutomationLinkTest, TheOfficeEndingIsSeenWithoutARoundTrip) {
  const std::string script = std::string(kReady) +
                             R"(read l; printf '%s\n' '{"event":"exited","code":0}' '{"id":1,"hr":0,"result":1}'; )"
                             "while read l; do :; done";
  std::shared_ptr<platform::IDispatch> root;
  ASSERT_EQ(platform::StartAutomationServer(Script(script), &root), S_OK);
  EXPECT_TRUE(root->ServerAlive());
  VARIANT r;
  EXPECT_EQ(root->Invoke("terminate", DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(r.integer, 1);
  EXPECT_FALSE(root->ServerAlive());
}

TEST(AutomationLinkTest, ObjectsOfAnotherLinkAreRefused) {
  const std::string script = std::string(kReady) + "while read l; do :; done";
  std::shared_ptr<platform::IDispatch> a, b;
  ASSERT_EQ(platform::StartAutomationServer(Script(script), &a), S_OK);
  ASSERT_EQ(platform::StartAutomationServer(Script(script), &b), S_OK);
  EXPECT_EQ(a->Invoke("x", DISPATCH_METHOD, {VARIANT::Object(b)}, nullptr), E_INVALIDARG);
}
}  // namespace
