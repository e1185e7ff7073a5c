// The host started in-process on a system-chosen loopback port, driven over real sockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#include "manager_storage_test_support.h"
#include "orchestrator_web/response_headers.h"
#include "orchestrator_web/web_host.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using testing_web::Answer;
using testing_web::Client;
using testing_web::RunningHost;
using testing_web::tcp;
namespace asio = boost::asio;

// Builds the exact refusal text, so "busy" gives {"error":"busy","ok":false}. Tests compare it
// with the whole body, so a changed key order, an added space or an extra field in the host's
// answer fails them.
std::string error_body(std::string_view code) {
  return R"({"error":")" + std::string(code) + R"(","ok":false})";
}

// Compares the answer's headers with the set for its content type, by position as well as by
// value. Content-Length is left out because it varies with the body. Anything else that is extra,
// missing or reordered fails.
void expect_fixed_headers(const Answer& answer, std::string_view content_type) {
  const auto expected = security_header_set(content_type);
  std::vector<std::pair<std::string, std::string>> fixed;
  for (const auto& header : answer.headers) {
    EXPECT_NE(header.first.rfind("access-control", 0), 0u);
    EXPECT_NE(header.first, "set-cookie");
    if (header.first != "Content-Length") fixed.push_back(header);
  }
  // Stops here on a size mismatch, since the loop below would otherwise index past the end of the
  // shorter list. ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(fixed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fixed[i].first, expected[i].first);
    EXPECT_EQ(fixed[i].second, expected[i].second);
  }
}

class WebHostTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free port, so several hosts can run at once, as some tests
  // need.
  WebHostTest()
      : placed_(manager::storage_testing::place_manager(temp_.path(), "manager-web")),
        host_(WebHostOptions{placed_.registry_root, std::nullopt, std::nullopt, 0}) {}

  // The query is pasted in as raw JSON, without quoting, so callers can pass an object such as
  // {"view":"overview"} or an array such as ["goals"].
  std::string read_body(std::string_view query) const {
    return R"({"action":"read","manager_id":")" + placed_.id + R"(","query":)" + std::string(query) + "}";
  }

  // Declaration order matters. The manager is placed inside the folder and the host is started on
  // the manager's registry root, so each member needs the ones above it. Destruction runs the
  // other way, which ends the host before its folder goes.
  testing_support::TempFolder temp_;
  manager::storage_testing::PlacedManager placed_;
  RunningHost host_;
};

TEST_F(WebHostTest, BindsLoopbackWithAFreshKey) {
  // Searching backwards from position 0 can match only at the start, so a result of 0 means
  // "begins with". Other tests here use the same form.
  EXPECT_EQ(host_.address.rfind("127.0.0.1:", 0), 0u);
  EXPECT_NE(host_.port, 0);
  EXPECT_EQ(host_.key.size(), 64u);
  EXPECT_EQ(host_.key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_FALSE(host_.handle->finished());

  // Runs beside the fixture's host on the same registry root, so a difference in keys comes from
  // the host and not from the data.
  RunningHost second(WebHostOptions{placed_.registry_root, std::nullopt, std::nullopt, 0});
  EXPECT_NE(second.key, host_.key);
  // The first host's key opens nothing on the second.
  const std::string body = read_body(R"({"view":"overview"})");
  // Host names the second server and the body is a valid read. The foreign key is the only thing
  // wrong, so the refusal is a 401 and not a 403 or 400.
  auto foreign =
      second.raw("POST /api HTTP/1.1\r\nHost: " + second.address + "\r\nAuthorization: Bearer " + host_.key +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body);
  EXPECT_EQ(foreign.status, 401);
}

TEST_F(WebHostTest, AStartCodeIsExchangedForTheKeyOnce) {
  const std::string workbench = host_.new_workbench();
  // The code sits after the "#". Browsers keep that part of an address to themselves and do not
  // send it with the request for the page.
  EXPECT_EQ(workbench.rfind("http://" + host_.address + "/#code=", 0), 0u) << workbench;
  const std::string code = RunningHost::code_of(workbench);
  EXPECT_EQ(code.size(), 64u);
  EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(workbench.find(host_.key), std::string::npos) << "the key is never in the address";

  // The code itself opens nothing on the API.
  const std::string body = read_body(R"({"view":"overview"})");
  const auto with_code =
      host_.raw("POST /api HTTP/1.1\r\nHost: " + host_.address + "\r\nAuthorization: Bearer " + code +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
  EXPECT_EQ(with_code.status, 401);

  const auto first = host_.redeem(code);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, R"({"data":{"key":")" + host_.key + R"("},"ok":true})");
  expect_fixed_headers(first, kJsonType);
  // The first exchange spent the code. A repeat gets the ordinary "unauthorized" answer, with
  // nothing to say that the code was once good.
  const auto second = host_.redeem(code);
  EXPECT_EQ(second.status, 401);
  EXPECT_EQ(second.body, error_body("unauthorized"));

  // Codes are independent: a fresh one still works after another was spent.
  EXPECT_EQ(host_.redeem(RunningHost::code_of(host_.new_workbench())).status, 200);
}

// One code is used through the whole test. Each refusal must leave it unspent, which the 200 at
// the end proves, so the order of the requests matters.
TEST_F(WebHostTest, TheStartCodeRouteKeepsTheRequestChecks) {
  const std::string code = RunningHost::code_of(host_.new_workbench());
  // The headers are placed directly before Content-Length, so each one passed in must end with its
  // own line break. An empty string sends a request with no Authorization at all.
  const auto post = [&](std::string_view headers) {
    return host_.raw("POST /start HTTP/1.1\r\nHost: " + host_.address + "\r\n" + std::string(headers) +
                     "Content-Length: 0\r\n\r\n");
  };
  EXPECT_EQ(host_.get("/start").status, 405);
  EXPECT_EQ(post("").status, 401);
  EXPECT_EQ(post("Authorization: Bearer " + host_.key + "\r\n").status, 401) << "the key is no code";
  // The right code without the "Bearer " scheme is refused, and it is not spent by the attempt.
  EXPECT_EQ(post("Authorization: " + code + "\r\n").status, 401);
  // The code is good only as it was issued.
  std::string upper = code;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // A code made only of digits would be unchanged by upper-casing and the next check would spend
  // it. With 64 hex digits the chance is about one in ten trillion, but the assertion stops the
  // test rather than let it mislead.
  ASSERT_NE(upper, code);
  // The Origin is the host's own, so the request passes the origin check and it is the altered
  // code that is refused.
  EXPECT_EQ(post("Authorization: Bearer " + upper + "\r\nOrigin: http://" + host_.address + "\r\n").status,
            401);
  EXPECT_EQ(post("Authorization: Bearer " + code + "\r\nSec-Fetch-Site: cross-site\r\n").status, 403);
  EXPECT_EQ(post("Authorization: Bearer " + code + "\r\nOrigin: http://localhost\r\n").status, 403);
  // Refused before the code was looked at, so it is still good.
  EXPECT_EQ(post("Authorization: Bearer " + code + "\r\nOrigin: http://" + host_.address + "\r\n").status,
            200);
}

TEST_F(WebHostTest, AnExpiredStartCodeIsRefused) {
  WebHostOptions options{placed_.registry_root, std::nullopt, std::nullopt, 0};
  // With a lifetime of zero the code has run out by the time it is sent back, so the test needs no
  // waiting.
  options.start_code_lifetime = std::chrono::milliseconds(0);
  auto started = start_orchestrator_web_server(options);
  ASSERT_TRUE(started) << started.error();
  auto workbench = (*started)->new_workbench_address();
  ASSERT_TRUE(workbench);
  const std::string address = workbench->substr(7, workbench->find('/', 7) - 7);
  Client client(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
  client.send("POST /start HTTP/1.1\r\nHost: " + address + "\r\nAuthorization: Bearer " +
              RunningHost::code_of(*workbench) + "\r\nContent-Length: 0\r\n\r\n");
  // An expired code gets the same status as a spent or a wrong one.
  EXPECT_EQ(client.receive().status, 401);
}

TEST_F(WebHostTest, StaticFilesAreServedWithTheirTypes) {
  // The type goes with the content and not with the ending of the path: /favicon.ico is answered
  // with an SVG image and the SVG type.
  const std::pair<std::string, std::string_view> files[] = {
      {"/", kHtmlType},           {"/app.js", kScriptType},
      {"/model.js", kScriptType}, {"/context.js", kScriptType},
      {"/style.css", kCssType},   {"/favicon.ico", kSvgType},
  };
  for (const auto& [path, type] : files) {
    auto answer = host_.get(path);
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_FALSE(answer.body.empty()) << path;
    expect_fixed_headers(answer, type);
  }
  EXPECT_NE(host_.get("/").body.find("<script type=\"module\" src=\"/app.js\">"), std::string::npos);
  EXPECT_TRUE(host_.get("/favicon.ico").body.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  // Pins the length of the policy text. An edit that changes the length must change this number
  // too, which keeps such an edit from passing unnoticed.
  EXPECT_EQ(kContentSecurityPolicy.size(), 158u);
}

// Where a request breaks several rules, the status shows which check came first. For /api the
// cases give this order: a foreign origin 403, then a query string 400 or a wrong method 405, then
// a missing key 401, a wrong content type 415 and last an empty body 400.
TEST_F(WebHostTest, RequestChecksInOrder) {
  const std::string& a = host_.address;
  // Ends with its own line break so that it can be put in front of the next header.
  const std::string key = "Authorization: Bearer " + host_.key + "\r\n";
  // An empty code marks a request that should succeed. Only its status is compared, because the
  // body is then a page and not an error object.
  struct Case {
    std::string request;
    int status;
    std::string code;
  };
  // Paths are matched as sent: another letter case, a trailing slash or an escaped letter (%61 is
  // "a") gives 404. A bare "?" counts as a query and is refused, even with nothing after it. The
  // content type must match exactly too, so a charset parameter or a capital letter gives 415.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", 403, "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: localhost:" + std::to_string(host_.port) + "\r\n\r\n", 403,
       "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: " + a + " \r\nX: y\r\n\r\n", 200,
       ""},  // trailing space is not part of the value
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nOrigin: null\r\n\r\n", 403, "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nOrigin: http://" + a + "\r\n\r\n", 200, ""},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nOrigin: http://localhost:" + std::to_string(host_.port) +
           "\r\n\r\n",
       403, "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: cross-site\r\n\r\n", 403, "origin_rejected"},
      // Only the entry page opened as a tab comes from another site (the page file that opens it).
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n" +
           "Sec-Fetch-Dest: document\r\n\r\n",
       200, ""},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n" +
           "Sec-Fetch-Dest: iframe\r\n\r\n",
       403, "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\n" +
           "Sec-Fetch-Dest: document\r\n\r\n",
       403, "origin_rejected"},
      {"GET /app.js HTTP/1.1\r\nHost: " + a +
           "\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\n" +
           "Sec-Fetch-Dest: document\r\n\r\n",
       403, "origin_rejected"},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: same-site\r\n\r\n", 200, ""},
      {"GET / HTTP/1.1\r\nHost: " + a + "\r\nSec-Fetch-Site: none\r\n\r\n", 200, ""},
      {"GET /app.js?v=2 HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 400, "invalid_request"},
      {"GET /? HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 400, "invalid_request"},
      {"POST /api? HTTP/1.1\r\nHost: " + a + "\r\nContent-Length: 0\r\n\r\n", 400, "invalid_request"},
      {"HEAD / HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 405, "method_not_allowed"},
      {"OPTIONS /api HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 405, "method_not_allowed"},
      {"GET /api HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 405, "method_not_allowed"},
      {"POST /app.js HTTP/1.1\r\nHost: " + a + "\r\nContent-Length: 0\r\n\r\n", 405, "method_not_allowed"},
      {"GET /missing HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 404, "not_found"},
      {"GET /APP.JS HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 404, "not_found"},
      {"GET /app.js/ HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 404, "not_found"},
      {"GET /%61pp.js HTTP/1.1\r\nHost: " + a + "\r\n\r\n", 404, "not_found"},
      {"POST /api HTTP/1.1\r\nHost: " + a + "\r\nContent-Type: application/json\r\nContent-Length: 0\r\n\r\n",
       401, "unauthorized"},
      {"POST /api HTTP/1.1\r\nHost: " + a + "\r\n" + key +
           "Content-Type: application/json; charset=utf-8\r\n" + "Content-Length: 0\r\n\r\n",
       415, "json_required"},
      {"POST /api HTTP/1.1\r\nHost: " + a + "\r\n" + key +
           "Content-Type: Application/json\r\nContent-Length: 0\r\n\r\n",
       415, "json_required"},
      {"POST /api HTTP/1.1\r\nHost: " + a + "\r\n" + key + "Content-Length: 0\r\n\r\n", 415, "json_required"},
      {host_.api_head(0), 400, "invalid_request"},
      // A cross-site request is refused whatever its key.
      {host_.api_head(0, "Sec-Fetch-Site: cross-site\r\n"), 403, "origin_rejected"},
  };
  for (const auto& c : cases) {
    auto answer = host_.raw(c.request);
    EXPECT_EQ(answer.status, c.status) << c.request;
    if (!c.code.empty()) {
      EXPECT_EQ(answer.body, error_body(c.code)) << c.request;
      expect_fixed_headers(answer, kJsonType);
    }
  }
}

TEST_F(WebHostTest, BearerKeyVariantsAreRefused) {
  const std::string body = read_body(R"({"view":"overview"})");
  std::string last_byte_wrong = host_.key;
  // Puts in '1' if the last character is '0' and '0' otherwise. The result differs from the key
  // but is still 64 hex digits, so neither its length nor its alphabet gives it away.
  last_byte_wrong.back() = last_byte_wrong.back() == '0' ? '1' : '0';
  // In turn: two spaces after the scheme, no scheme, text after the key, a key one character
  // short, one too long, and one wrong in its last character. The final entry repeats that wrong
  // key under a lower-case scheme, which is itself accepted further down.
  const std::string values[] = {
      "Bearer  " + host_.key,       host_.key,
      "Bearer " + host_.key + " x", "Bearer " + host_.key.substr(1),
      "Bearer " + host_.key + "0",  "Bearer " + last_byte_wrong,
      "bearer " + last_byte_wrong,
  };
  for (const auto& value : values) {
    auto answer =
        host_.raw("POST /api HTTP/1.1\r\nHost: " + host_.address + "\r\nAuthorization: " + value +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n\r\n" + body);
    EXPECT_EQ(answer.status, 401) << value;
  }
  // Only the first of two Authorization headers counts.
  auto repeated =
      host_.raw("POST /api HTTP/1.1\r\nHost: " + host_.address + "\r\nAuthorization: Bearer x\r\n" +
                "Authorization: Bearer " + host_.key + "\r\nContent-Type: application/json\r\n" +
                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(repeated.status, 401);
  // The same body with the proper header succeeds, so the refusals above are due to the
  // Authorization value alone.
  EXPECT_EQ(host_.api(body).status, 200);
  // The scheme is matched in any case.
  for (const std::string scheme : {"bearer ", "BEARER "}) {
    auto answer = host_.raw("POST /api HTTP/1.1\r\nHost: " + host_.address + "\r\nAuthorization: " + scheme +
                            host_.key + "\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(answer.status, 200) << scheme;
  }
}

TEST_F(WebHostTest, ReadCommandsAndTheirCodes) {
  auto overview = host_.api(read_body(R"({"view":"overview"})"));
  EXPECT_EQ(overview.status, 200);
  expect_fixed_headers(overview, kJsonType);
  // Only the start and the end of the body are pinned, because the overview between them is longer
  // and not the subject here.
  EXPECT_EQ(overview.body.rfind(R"({"data":{"config_revision":0,"data":{)", 0), 0u) << overview.body;
  EXPECT_NE(
      overview.body.find(
          R"("ledger_revision":0,"next_cursor":null,"snapshot_only":true,"view_version":1},"ok":true})"),
      std::string::npos)
      << overview.body;

  // The array form names a view without options. With no goals recorded the data is an empty list,
  // so the whole answer can be compared.
  auto goals = host_.api(read_body(R"(["goals"])"));
  EXPECT_EQ(
      goals.body,
      R"({"data":{"config_revision":0,"data":[],"ledger_revision":0,"next_cursor":null,"snapshot_only":true,)"
      R"("view_version":1},"ok":true})");

  // Each query is well-formed JSON that the command itself turns down: a goal that does not exist,
  // a page limit of 0, an expected ledger revision of 9 while the ledger is at 0, and a manager
  // that is not there. All share status 409, so the code in the body tells them apart.
  const std::pair<std::string, std::string> failures[] = {
      {read_body(R"({"view":"goal","goal_id":"nope"})"), "not_found"},
      {read_body(R"({"view":"goals","page":{"limit":0}})"), "invalid_query"},
      {read_body(R"({"view":"goals","page":{"expected_ledger_revision":9}})"), "stale_revision"},
      {R"({"action":"read","manager_id":"manager-nobody","query":["overview"]})", "unavailable"},
  };
  for (const auto& [body, code] : failures) {
    auto answer = host_.api(body);
    EXPECT_EQ(answer.status, 409) << body;
    EXPECT_EQ(answer.body, error_body(code)) << body;
    expect_fixed_headers(answer, kJsonType);
  }
  // A command refused as "not_found" is 409, a path that is not served 404; the bodies are alike.
  EXPECT_EQ(host_.get("/nope").body, error_body("not_found"));
}

// The host keeps what it parsed between reads, yet the next read shows a record rewritten by
// another process, even one that kept the file's inode, size and modification time.
TEST_F(WebHostTest, ReadsShowTheRecordAsItIsNow) {
  const std::string body = read_body(R"({"view":"overview"})");
  const auto before = host_.api(body);
  ASSERT_EQ(before.status, 200) << before.body;
  EXPECT_EQ(testing_web::member_text(before.body, "text"), placed_.record.settings.name);
  // A second read with nothing changed must give the same bytes. It also gives the host a chance
  // to answer from what it kept.
  EXPECT_EQ(host_.api(body).body, before.body);
  const manager::WorkspaceSnapshot renamed = manager::storage_testing::renamed_in_place(placed_.record);
  manager::storage_testing::rewrite_record_unnoticed(manager::manager_record_path(placed_.workspace),
                                                     renamed);
  const auto after = host_.api(body);
  ASSERT_EQ(after.status, 200) << after.body;
  EXPECT_EQ(testing_web::member_text(after.body, "text"), renamed.settings.name);
  // The revision was 0 in a fresh record and the rewritten one carries 1, so both the name and the
  // revision must come from the new content.
  EXPECT_EQ(after.body.rfind(R"({"data":{"config_revision":1,)", 0), 0u) << after.body;
}

TEST_F(WebHostTest, BoundHostRefusesOtherOrchestrators) {
  // The second option ties this host to one manager id. The manager asked for exists in the
  // registry and the fixture's unbound host answers for it, so the refusal comes from the binding
  // alone.
  RunningHost bound(WebHostOptions{placed_.registry_root, std::string("manager-other"), std::nullopt, 0});
  auto answer = bound.api(read_body(R"({"view":"overview"})"));
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, error_body("scope_changed"));
}

TEST_F(WebHostTest, BodyLimits) {
  std::string body = read_body(R"({"view":"overview"})");
  const std::size_t value_size = body.size();
  // Trailing spaces are legal around a JSON value, so the body reaches exactly 65,536 bytes and
  // stays valid. One more space then crosses the limit, which makes size the only difference
  // between the two requests.
  body.resize(65'536, ' ');
  EXPECT_EQ(host_.api(body).status, 200);
  body.push_back(' ');
  EXPECT_EQ(host_.api(body).body, error_body("too_large"));
  // Chunked: the limit counts the bytes as they arrive.
  std::string chunked = host_.api_head(0);
  // "Content-Length: 0" is 17 characters long. Replacing just that text keeps the key, the other
  // headers and the closing blank line. If the helper wrote the header differently, find would
  // fail and replace would throw.
  chunked.replace(chunked.find("Content-Length: 0"), 17, "Transfer-Encoding: chunked");
  std::string big(65'537, ' ');
  big.replace(0, value_size, read_body(R"({"view":"overview"})"));
  std::ostringstream hex;
  // Chunk sizes are written in hexadecimal, so 65,537 is sent as 10001.
  hex << std::hex << big.size();
  auto answer = host_.raw(chunked + hex.str() + "\r\n" + big + "\r\n0\r\n\r\n");
  EXPECT_EQ(answer.status, 413);
  // White space after the value is accepted, while any other trailing character, such as the "x"
  // below, makes the body invalid.
  EXPECT_EQ(host_.api(read_body(R"({"view":"overview"})") + "\n").status, 200);
  EXPECT_EQ(host_.api(read_body(R"({"view":"overview"})") + "x").body, error_body("invalid_request"));
}

// A body that came with its head is taken from what was read with it; one that follows later is
// read from the socket. Both give the same answer, whatever the split.
TEST_F(WebHostTest, BodiesComeWithTheirHeadOrAfterIt) {
  const std::string body = read_body(R"({"view":"overview"})");
  const std::string request = host_.api_head(body.size()) + body;
  std::string chunked_head = host_.api_head(0);
  chunked_head.replace(chunked_head.find("Content-Length: 0"), 17, "Transfer-Encoding: chunked");
  std::ostringstream hex;
  hex << std::hex << body.size();
  const std::string chunked = chunked_head + hex.str() + "\r\n" + body + "\r\n0\r\n\r\n";
  const std::string expected = host_.api(body).body;
  // The length of the head alone, which is also the offset of the first body byte.
  const std::size_t head = request.size() - body.size();
  // Each entry is a request and the number of bytes to send first: all of it, the head only, or
  // the head and half the body. The last chunked split falls 3 bytes into the body. For a body of
  // 16 to 255 bytes the size line has two hex digits, so the cut lands between its carriage return
  // and line feed.
  const std::vector<std::pair<std::string, std::size_t>> splits = {
      {request, request.size()},          {request, head},
      {request, head + body.size() / 2},  {chunked, chunked.size()},
      {chunked, chunked_head.size() + 3},
  };
  for (const auto& [text, first] : splits) {
    // A new connection for each split, so no bytes left from one case can reach the next.
    Client client(host_.port);
    client.send(text.substr(0, first));
    // Gives the host time to read the first part by itself. Without the pause both parts could
    // arrive in one read and the split would go untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // When everything went out in the first part, this sends an empty string: substr allows a
    // start equal to the size.
    client.send(text.substr(first));
    const auto answer = client.receive();
    EXPECT_EQ(answer.status, 200) << first;
    EXPECT_EQ(answer.body, expected) << first;
  }
}

TEST_F(WebHostTest, StalledBodiesHoldPermitsUntilTheirDeadline) {
  std::vector<std::unique_ptr<Client>> stalled;
  for (int i = 0; i < 4; ++i) {
    stalled.push_back(std::make_unique<Client>(host_.port));
    // The head announces 10 body bytes that are not sent, so the host has to wait for them and
    // holds a permit meanwhile.
    stalled.back()->send(host_.api_head(10));
  }
  // Let the four heads be read before the fifth arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  auto fifth = host_.api(read_body(R"({"view":"overview"})"));
  EXPECT_EQ(fifth.status, 503);
  EXPECT_EQ(fifth.body, error_body("busy"));
  // The fifth request must be turned away at once and not queued behind the stalled ones; an
  // answer that came only after their deadline would be too late to help the caller.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  for (auto& client : stalled) {
    auto answer = client->receive();
    EXPECT_EQ(answer.status, 408);
    EXPECT_EQ(answer.body, error_body("request_timeout"));
    // After a timeout the connection must end. The missing body bytes could still arrive and would
    // be taken for the start of the next request.
    EXPECT_TRUE(client->closed());
  }
  // Shows that the permits came back once the stalled requests had timed out.
  EXPECT_EQ(host_.api(read_body(R"({"view":"overview"})")).status, 200);
}

TEST_F(WebHostTest, KeepAliveServesSeveralRequests) {
  Client client(host_.port);
  const std::string body = read_body(R"({"view":"overview"})");
  // Alternates a command with a static file on one socket, six requests in all. Each answer is
  // read in full before the next request is sent, so a wrong length or an early close shows up in
  // the following step.
  for (int i = 0; i < 3; ++i) {
    client.send(host_.api_head(body.size()) + body);
    EXPECT_EQ(client.receive().status, 200);
    client.send("GET /style.css HTTP/1.1\r\nHost: " + host_.address + "\r\n\r\n");
    EXPECT_EQ(client.receive().status, 200);
  }
}

TEST_F(WebHostTest, CommandsInFlightFinishBeforeTheHostStops) {
  const std::string body = read_body(R"({"view":"overview"})");
  std::vector<std::future<int>> answers;
  for (int i = 0; i < 4; ++i) {
    // The async policy starts each call on its own thread. The default policy may put a call off
    // until get(), and the commands would then run one after another. The captured references stay
    // valid because every future is waited for below.
    answers.push_back(std::async(std::launch::async, [&] { return host_.api(body).status; }));
  }
  for (auto& answer : answers) {
    const int status = answer.get();
    // Commands sent together may meet the permit limit, so "busy" is as acceptable as success.
    EXPECT_TRUE(status == 200 || status == 503) << status;
  }
  host_.handle.reset();  // joins without hanging
  SUCCEED();
}

// A browser still connecting while the host stops: the stop closes the acceptor while accepts
// complete and re-arm it. Run many times, a race between the two brings the process down.
TEST_F(WebHostTest, StoppingWhileConnectionsArriveEndsTheHostCleanly) {
  for (int round = 0; round < 40; ++round) {
    auto started =
        start_orchestrator_web_server(WebHostOptions{placed_.registry_root, std::nullopt, std::nullopt, 0});
    ASSERT_TRUE(started) << started.error();
    const std::string address = (*started)->address();
    const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    // Both variables are shared with the connecting thread, so they are atomic. The stop waits for
    // three successful connections, which makes sure that accepts are already under way.
    std::atomic<bool> done{false};
    std::atomic<int> connected{0};
    std::thread connector([&] {
      asio::io_context context;
      while (!done) {
        tcp::socket socket(context);
        boost::system::error_code ec;
        // The error_code form is needed because connecting fails once the host is gone. The
        // throwing form would let an exception leave the thread, which ends the process.
        socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
        if (!ec) ++connected;
      }
    });
    while (connected < 3) std::this_thread::yield();
    // Stops the host while the other thread is still connecting in a loop, which is the overlap
    // this test is after.
    started->reset();
    // Keeps connections coming for a moment after the stop as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The flag must be set before the join, or the loop would not end. The join must come before
    // the round ends, because the thread uses this round's variables and destroying a thread that
    // is still joinable terminates the program.
    done = true;
    connector.join();
  }
}

}  // namespace
}  // namespace velbrin::orchestrator_web
