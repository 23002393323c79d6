#include <orvane/utilities/HttpRequestRunner.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <curl/curl.h>
#include <gmock/gmock.h>

#include "base/HttpResult.h"
#include "tests/platform/host/HttpTest.h"

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class HttpRequestRunnerTest : public HttpTest {
 protected:
  static Answer getFrom(const std::string& url) { return perform(HttpRequest("GET", url)); }

  static Answer getWithHeader(const std::string& name, const std::string& value) {
    HttpRequest request("GET", url("/echo"));
    request.AddHeader(name, value);
    return perform(request);
  }

  static Answer putThrough(HttpRequestRunner::ReadCallback read) {
    const HttpRequest request("PUT", url("/echo"));
    Answer answer = {-1, -1, "", {}};
    const auto keep = [&answer](std::size_t length, const char* data) {
      answer.body.append(data, length);
      return length;
    };
    answer.result = HttpRequestRunner().PerformRequest(request, &answer.status, &answer.headers,
                                                       std::move(read), keep, {});
    return answer;
  }
};

// --- What is sent -------------------------------------------------------------------------------

TEST_F(HttpRequestRunnerTest, SendsTheCallersHeadersInTheirOrderAndNoOthers) {
  HttpRequest request("POST", url("/echo?a=1"));
  request.AddPostData("{\"a\":1}\n");
  request.AddHeader("X-Last", "1");
  request.AddHeader("Content-Type", "application/json");
  const Answer answer = perform(request);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body,
            "POST /echo?a=1 HTTP/1.1\r\nHost: store.example\r\n"
            "Accept-Encoding: deflate, gzip, br, zstd\r\n"
            "X-Last: 1\r\nContent-Type: application/json\r\nContent-Length: 8\r\n\r\n"
            "{\"a\":1}\n");
}

TEST_F(HttpRequestRunnerTest, SendsTheHeadersThatItWouldNotAddItself) {
  HttpRequest request("GET", url("/echo"));
  request.AddHeader("accept", "text/plain");
  request.AddHeader("User-Agent", "Reader");
  EXPECT_THAT(perform(request).body, HasSubstr("accept: text/plain\r\nUser-Agent: Reader\r\n"));
}

TEST_F(HttpRequestRunnerTest, SendsHeadersWithEmptyAndBlankValues) {
  EXPECT_THAT(getWithHeader("X-Empty", "").body, HasSubstr("\r\nX-Empty:\r\n"));
  EXPECT_THAT(getWithHeader("X-Blank", " \t").body, HasSubstr("\r\nX-Blank:\r\n"));
}

TEST_F(HttpRequestRunnerTest, SendsAnyBytesAsBody) {
  const std::string body("@file\0\xff\r\n", 9);
  EXPECT_THAT(post("/echo", body).body, HasSubstr("Content-Length: 9\r\n\r\n" + body));
}

TEST_F(HttpRequestRunnerTest, SendsALongBodyWithoutAskingFirst) {
  const Answer answer = post("/echo", std::string(3 << 20, 'b'));
  EXPECT_THAT(answer.body.substr(0, 200), Not(HasSubstr("Expect")));
  EXPECT_THAT(answer.body.size(), ::testing::Gt(std::size_t{3 << 20}));
}

TEST_F(HttpRequestRunnerTest, SendsAnEmptyBodyWithPostAndNoneWithGet) {
  EXPECT_THAT(perform(HttpRequest("POST", url("/echo"))).body, HasSubstr("Content-Length: 0\r\n"));
  EXPECT_THAT(get("/echo").body, Not(HasSubstr("Content-Length")));
}

TEST_F(HttpRequestRunnerTest, SendsAnyMethod) {
  EXPECT_THAT(perform(HttpRequest("DELETE", url("/echo"))).body, StartsWith("DELETE /echo HTTP"));
}

TEST_F(HttpRequestRunnerTest, WaitsForNoBodyAfterHead) {
  const Answer answer = perform(HttpRequest("HEAD", url("/cut")));
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.status, 200);
}

TEST_F(HttpRequestRunnerTest, AsksForHttp2WhenSet) {
  set("ORVANE_HTTP_VERSION", "2");
  connectTo(server_.http2Port());
  const Answer answer = getWithCallbacks("/");
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.headers.at("x-protocol"), "h2");
  EXPECT_THAT(post("/", "sent").body, HasSubstr("\"body\":\"sent\""));
}

TEST_F(HttpRequestRunnerTest, AsksForHttp1UnlessSet) {
  connectTo(server_.http2Port());
  EXPECT_NE(get("/").status, 200);
}

TEST_F(HttpRequestRunnerTest, SendsTheBodyThatTheReadCallbackGives) {
  int calls = 0;
  const Answer answer = putThrough([&calls](std::size_t length, char* data) -> std::size_t {
    if (++calls > 3) {
      return 0;
    }
    std::fill(data, data + length, 'x');
    return calls == 3 ? 1 : length;
  });
  EXPECT_EQ(answer.result, 0);
  EXPECT_THAT(answer.body, HasSubstr("Content-Length: 32769\r\n\r\nxxxxx"));
}

TEST_F(HttpRequestRunnerTest, ThrowsOnWhatTheReadCallbackThrows) {
  EXPECT_THROW(
      putThrough([](std::size_t, char*) -> std::size_t { throw std::domain_error("test"); }),
      std::domain_error);
}

TEST_F(HttpRequestRunnerTest, RejectsMoreBodyThanTheReadCallbackWasAskedFor) {
  EXPECT_THROW(putThrough([](std::size_t length, char*) { return length + 1; }), std::length_error);
}

// --- What is refused before anything is sent ----------------------------------------------------

TEST_F(HttpRequestRunnerTest, RefusesAHeaderValueThatWouldEndItsLine) {
  for (const std::string value : {"a\rb", "a\nb", "a\r\nX-Injected: 1"}) {
    EXPECT_EQ(getWithHeader("X-Value", value).result, base::kHeaderRefused) << value;
  }
  EXPECT_EQ(getWithHeader("X-Value", std::string("a\0b", 3)).result, base::kHeaderRefused);
  EXPECT_THAT(get("/connection").body, HasSubstr("\"number\":1,"));
}

TEST_F(HttpRequestRunnerTest, RefusesAHeaderNameThatIsNotOneWord) {
  for (const std::string name : {"", "a b", "a:", "a\r", "a\n", "a;", "\xc3\xa4"}) {
    EXPECT_EQ(getWithHeader(name, "value").result, base::kHeaderRefused) << name;
  }
  EXPECT_EQ(getWithHeader(std::string("a\0", 2), "value").result, base::kHeaderRefused);
}

TEST_F(HttpRequestRunnerTest, RefusesAMethodThatIsNotOneWord) {
  EXPECT_EQ(perform(HttpRequest("", url("/"))).result, base::kMethodRefused);
  EXPECT_EQ(perform(HttpRequest("GET / HTTP/1.1\r\nX: ", url("/"))).result, base::kMethodRefused);
}

TEST_F(HttpRequestRunnerTest, RefusesAnEmptyOrMalformedUrl) {
  for (const std::string bad : {"", "https://", "https://a:port/", "https://a b/", "::", "\r\n"}) {
    const Answer answer = getFrom(bad);
    EXPECT_EQ(answer.result, CURLE_URL_MALFORMAT) << bad;
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.body, "");
  }
  EXPECT_EQ(getFrom(url("/\r\nX-Injected: 1")).result, CURLE_URL_MALFORMAT);
  EXPECT_EQ(getFrom(url(std::string("/echo\0", 6))).result, base::kUrlRefused);
}

TEST_F(HttpRequestRunnerTest, RefusesAUrlThatIsTooLongForLibcurl) {
  EXPECT_EQ(getFrom(url("/" + std::string(9 << 20, 'a'))).result, CURLE_BAD_FUNCTION_ARGUMENT);
}

TEST_F(HttpRequestRunnerTest, RefusesWhatIsNotHttps) {
  for (const std::string start : {"http://", "ftp://", "file:///", "gopher://", ""}) {
    EXPECT_EQ(getFrom(start + "store.example/echo").result, CURLE_UNSUPPORTED_PROTOCOL) << start;
  }
}

TEST_F(HttpRequestRunnerTest, RefusesAUserNameInTheUrl) {
  EXPECT_EQ(getFrom("https://user:password@store.example/echo").result, CURLE_LOGIN_DENIED);
}

// --- Whom it talks to ---------------------------------------------------------------------------

TEST_F(HttpRequestRunnerTest, RefusesACertificateOfAnUnknownAuthority) {
  set("ORVANE_CA_FILE", "");
  const Answer answer = get("/echo");
  EXPECT_EQ(answer.result, CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpRequestRunnerTest, RefusesACertificateForAnotherHost) {
  set("ORVANE_CONNECT_TO", "::127.0.0.1:" + std::to_string(server_.http1Port()));
  EXPECT_EQ(getFrom("https://other.example/echo").result, CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(get("/echo").result, 0);
}

TEST_F(HttpRequestRunnerTest, RefusesAnotherKeyThanThePinnedOne) {
  set("ORVANE_PINNED_KEY", server_.publicKeyPin());
  EXPECT_EQ(get("/close").result, 0);
  set("ORVANE_PINNED_KEY", "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  EXPECT_EQ(get("/close").result, CURLE_SSL_PINNEDPUBKEYNOTMATCH);
}

TEST_F(HttpRequestRunnerTest, TakesTheFirstWayOfTheConnectToListThatFits) {
  set("ORVANE_CONNECT_TO", "other.example:443:127.0.0.1:1,store.example::127.0.0.1:" +
                               std::to_string(server_.http1Port()));
  EXPECT_EQ(get("/echo").result, 0);
}

TEST_F(HttpRequestRunnerTest, FailsWhenNobodyListens) {
  connectTo(1);
  const Answer answer = get("/echo");
  EXPECT_EQ(answer.result, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpRequestRunnerTest, TakesNoProxyFromTheEnvironment) {
  set("https_proxy", "http://127.0.0.1:1");
  set("ALL_PROXY", "http://127.0.0.1:1");
  EXPECT_EQ(get("/echo").result, 0);
}

TEST_F(HttpRequestRunnerTest, TakesNoPasswordFromTheNetrcFile) {
  support::outputOfShell("echo default login user password secret > " + server_.folder() +
                         "/.netrc");
  set("HOME", server_.folder());
  EXPECT_THAT(get("/echo").body, Not(HasSubstr("Authorization")));
}

TEST_F(HttpRequestRunnerTest, SendsNoCookieBack) {
  EXPECT_EQ(getWithCallbacks("/cookie").headers.count("set-cookie"), 1U);
  EXPECT_THAT(get("/echo").body, Not(HasSubstr("ookie")));
}

// --- What arrives -------------------------------------------------------------------------------

TEST_F(HttpRequestRunnerTest, DecodesEveryEncodingThatItAsksFor) {
  for (const std::string path : {"/gzip", "/deflate", "/br", "/zstd"}) {
    EXPECT_EQ(get(path).body, "compressed") << path;
  }
}

TEST_F(HttpRequestRunnerTest, GivesTheBodyOfAnErrorToo) {
  const Answer answer = get("/error");
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, "sorry");
  EXPECT_EQ(log(), "");
}

TEST_F(HttpRequestRunnerTest, GivesHeadersInLowerCaseAndTrimmedAndTheFirstOfARepeatedOne) {
  EXPECT_THAT(getWithCallbacks("/headers").headers,
              ::testing::UnorderedElementsAre(
                  std::make_pair("content-length", "0"), std::make_pair("x-empty", ""),
                  std::make_pair("x-magento-cache-id", "abc"), std::make_pair("x-twice", "first")));
}

TEST_F(HttpRequestRunnerTest, GivesTheHeadersOfTheFinalAnswerOnly) {
  const Answer answer = getWithCallbacks("/early");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.headers.count("x-early"), 0U);
  EXPECT_EQ(answer.headers.count("x-late"), 1U);
  EXPECT_EQ(answer.body, "late");
}

TEST_F(HttpRequestRunnerTest, GivesNoHeadersThatFollowTheBody) {
  const Answer answer = getWithCallbacks("/trailer");
  EXPECT_EQ(answer.body, "body");
  EXPECT_EQ(answer.headers.count("x-trailer"), 0U);
}

TEST_F(HttpRequestRunnerTest, StopsWhenTheWriteCallbackTakesLess) {
  const Answer answer = getWithCallbacks("/endless", [](std::size_t, const char*) { return 0U; });
  EXPECT_EQ(answer.result, CURLE_WRITE_ERROR);
}

TEST_F(HttpRequestRunnerTest, ThrowsOnWhatTheWriteCallbackThrows) {
  const auto fail = [](std::size_t, const char*) -> std::size_t {
    throw std::domain_error("test");
  };
  EXPECT_THROW(getWithCallbacks("/endless", fail), std::domain_error);
  EXPECT_EQ(get("/echo").result, 0);
}

TEST_F(HttpRequestRunnerTest, TellsTheProgressInBytes) {
  std::uint64_t last = 0;
  std::uint64_t whole = 0;
  getWithCallbacks("/error", {}, [&](std::uint64_t received, std::uint64_t total) {
    last = received;
    whole = total;
    return true;
  });
  EXPECT_EQ(last, 5U);
  EXPECT_EQ(whole, 5U);
}

TEST_F(HttpRequestRunnerTest, TellsTheSizeOfAHugeAnswer) {
  set("ORVANE_MAX_ANSWER_BYTES", "5000000001");
  std::uint64_t whole = 0;
  getWithCallbacks("/huge", {}, [&whole](std::uint64_t, std::uint64_t total) {
    whole = total;
    return total == 0;
  });
  EXPECT_EQ(whole, 5000000000U);
}

TEST_F(HttpRequestRunnerTest, StopsWhenTheProgressCallbackSaysSo) {
  const Answer answer = getWithCallbacks(
      "/endless", {}, [](std::uint64_t received, std::uint64_t) { return received < 1000; });
  EXPECT_EQ(answer.result, CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(HttpRequestRunnerTest, ThrowsOnWhatTheProgressCallbackThrows) {
  const auto fail = [](std::uint64_t, std::uint64_t) -> bool { throw std::domain_error("test"); };
  EXPECT_THROW(getWithCallbacks("/endless", {}, fail), std::domain_error);
}

TEST_F(HttpRequestRunnerTest, PerformsARequestFromWithinACallbackOfAnother) {
  std::string inner;
  const Answer outer = getWithCallbacks("/error", [&inner](std::size_t length, const char*) {
    inner = get("/gzip").body;
    return length;
  });
  EXPECT_EQ(outer.result, 0);
  EXPECT_EQ(outer.headers.at("content-length"), "5");
  EXPECT_EQ(inner, "compressed");
}

// --- What fails ---------------------------------------------------------------------------------

TEST_F(HttpRequestRunnerTest, DropsTheBodyOfAnAnswerThatIsCutAndKeepsItsStatus) {
  const Answer answer = get("/cut");
  EXPECT_EQ(answer.result, CURLE_PARTIAL_FILE);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "");
}

TEST_F(HttpRequestRunnerTest, TakesAnAnnouncementForNoAnswer) {
  const Answer answer = get("/early-only");
  EXPECT_NE(answer.result, 0);
  EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpRequestRunnerTest, FailsOnWhatIsNotHttp) {
  EXPECT_EQ(get("/not-http").result, CURLE_UNSUPPORTED_PROTOCOL);
}

TEST_F(HttpRequestRunnerTest, KeepsTheLimitWhateverTheServerSends) {
  for (const std::string path : {"/silent", "/stall", "/drip", "/drip-headers"}) {
    EXPECT_EQ(get(path, 1).result, CURLE_OPERATION_TIMEDOUT) << path;
  }
}

TEST_F(HttpRequestRunnerTest, TakesTheLongestLimitForALongTime) {
  EXPECT_EQ(get("/echo", 0xffffffffU).result, 0);
}

TEST_F(HttpRequestRunnerTest, GivesUpAServerThatStalls) {
  set("ORVANE_STALL_TIMEOUT", "1");
  for (const std::string path : {"/silent", "/stall"}) {
    EXPECT_EQ(getWithCallbacks(path).result, CURLE_OPERATION_TIMEDOUT) << path;
  }
}

TEST_F(HttpRequestRunnerTest, GivesUpAServerThatDoesNotCompleteTheConnection) {
  set("ORVANE_CONNECT_TIMEOUT", "1");
  connectTo(server_.mutePort());
  EXPECT_EQ(getWithCallbacks("/").result, CURLE_OPERATION_TIMEDOUT);
}

TEST_F(HttpRequestRunnerTest, AcceptsAnAnswerUpToTheLargestSize) {
  set("ORVANE_MAX_ANSWER_BYTES", "10");
  EXPECT_EQ(get("/gzip").body, "compressed");
  set("ORVANE_MAX_ANSWER_BYTES", "9");
  EXPECT_EQ(get("/gzip").result, base::kResponseTooLarge);
  set("ORVANE_MAX_ANSWER_BYTES", "4294967297");  // 1 in 32 bits
  EXPECT_EQ(get("/gzip").body, "compressed");
}

TEST_F(HttpRequestRunnerTest, StopsAnAnswerThatGrowsTooLarge) {
  for (const std::string path : {"/endless", "/bomb"}) {
    const Answer answer = get(path);
    EXPECT_EQ(answer.result, base::kResponseTooLarge) << path;
    EXPECT_EQ(answer.body, "");
  }
}

TEST_F(HttpRequestRunnerTest, CountsTheBodyThatItDropsToo) {
  long status = 0;
  Headers headers;
  const HttpRequest request("GET", url("/endless"));
  EXPECT_EQ(HttpRequestRunner().PerformRequest(request, &status, &headers, {}, {}, {}),
            base::kResponseTooLarge);
}

TEST_F(HttpRequestRunnerTest, StopsHeadersWithoutAnEnd) {
  EXPECT_NE(getWithCallbacks("/endless-headers").result, 0);
}

// --- What is logged -----------------------------------------------------------------------------

TEST_F(HttpRequestRunnerTest, LogsAFailureOnceWithItsReason) {
  set("ORVANE_MAX_ANSWER_BYTES", "5");
  get("/gzip");
  EXPECT_EQ(log(),
            "2 GET https://store.example/gzip failed: the response is larger than "
            "ORVANE_MAX_ANSWER_BYTES (1004)\n");
}

TEST_F(HttpRequestRunnerTest, LogsTheReasonThatLibcurlGives) {
  getFrom("http://store.example/");
  EXPECT_EQ(log(),
            "2 GET http://store.example/ failed: Protocol \"http\" not supported or disabled in "
            "libcurl (1)\n");
}

TEST_F(HttpRequestRunnerTest, LogsNoQueryPasswordOrHeaderValue) {
  getFrom("https://user:secret@store.example/path?token=secret#secret");
  getWithHeader("Authorization", "Bearer secret\n");
  getFrom("https://bad port:secret/?token=secret");
  EXPECT_EQ(
      log(),
      "2 GET https://store.example/path failed: Login denied (67)\n"
      "2 GET https://store.example/echo failed: the value of header Authorization contains CR, "
      "LF or NUL (1003)\n"
      "2 GET (malformed URL) failed: URL using bad/illegal format or missing URL (3)\n");
}
