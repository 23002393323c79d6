#include "base/MaskSecrets.h"

#include <string>

#include <gtest/gtest.h>

using base::maskSecrets;

namespace {

void expectUnchanged(const std::string& text) {
  EXPECT_EQ(maskSecrets(text), text);
}

}  // namespace

TEST(MaskSecretsTest, MasksABearerToken) {
  EXPECT_EQ(maskSecrets("sent Bearer a.b-c_d~e+f/g= at once"), "sent Bearer *** at once");
}

TEST(MaskSecretsTest, MasksABearerTokenInAnyLetterCaseAndAfterAnyBlanks) {
  EXPECT_EQ(maskSecrets("bearer  abc"), "bearer  ***");
  EXPECT_EQ(maskSecrets("BEARER\tabc"), "BEARER\t***");
}

TEST(MaskSecretsTest, LeavesWordsThatOnlyContainBearer) {
  expectUnchanged("forbearer abc");
  expectUnchanged("bearers abc");
}

TEST(MaskSecretsTest, MasksTokenMembersOfCompactJson) {
  EXPECT_EQ(maskSecrets(R"({"token":"t1","x":"y","refresh_token":"t2"})"),
            R"({"token":"***","x":"y","refresh_token":"***"})");
  for (const std::string name :
       {"token", "refresh_token", "access_token", "integrationToken", "refreshToken", "accessToken",
        "sacAccessToken", "RefreshToken", "token0", "token11", "password", "Password",
        "newPassword", "password_confirmation", "passphrase", "client_secret"}) {
    EXPECT_EQ(maskSecrets("{\"" + name + "\":\"x\"}"), "{\"" + name + "\":\"***\"}");
  }
}

TEST(MaskSecretsTest, MasksTokenMembersOfStyledJson) {
  EXPECT_EQ(maskSecrets("{\n   \"token\" : \"t1\",\n   \"name\" : \"n\"\n}"),
            "{\n   \"token\" : \"***\",\n   \"name\" : \"n\"\n}");
  EXPECT_EQ(maskSecrets("\"token\"\n:\n\t\"t1\""), "\"token\"\n:\n\t\"***\"");
}

TEST(MaskSecretsTest, MasksAValueWithEscapedQuotesWhole) {
  EXPECT_EQ(maskSecrets(R"({"password":"a\"b","x":"y"})"), R"({"password":"***","x":"y"})");
  EXPECT_EQ(maskSecrets(R"({"password":"\"","x":"y"})"), R"({"password":"***","x":"y"})");
}

TEST(MaskSecretsTest, EndsAValueThatEndsWithABackslashWhereItEnds) {
  EXPECT_EQ(maskSecrets(R"({"password":"a\\","x":"y"})"), R"({"password":"***","x":"y"})");
  EXPECT_EQ(maskSecrets(R"({"password":"a\\\"b","x":"y"})"), R"({"password":"***","x":"y"})");
}

TEST(MaskSecretsTest, MasksJsonThatStandsEscapedInAnotherString) {
  EXPECT_EQ(maskSecrets(R"({"body":"{\"token\":\"t1\",\"x\":\"y\"}"})"),
            R"({"body":"{\"token\":\"***\",\"x\":\"y\"}"})");
  EXPECT_EQ(maskSecrets(R"("{\"password\": \"a\\\"b\", \"x\": 1}")"),
            R"("{\"password\": \"***\", \"x\": 1}")");
  EXPECT_EQ(maskSecrets(R"("{\"password\": \"a\\\\\", \"x\": 1}")"),
            R"("{\"password\": \"***\", \"x\": 1}")");
  EXPECT_EQ(maskSecrets(R"("{\\\"token\\\" :\\n \\\"t\\\", 1}")"),
            R"("{\\\"token\\\" :\\n \\\"***\\\", 1}")");
}

TEST(MaskSecretsTest, EndsAValueThatWasCutOffWithTheStringAroundIt) {
  EXPECT_EQ(maskSecrets(R"({"body":"{\"token\":\"t1","x":"y"})"),
            R"({"body":"{\"token\":\"***","x":"y"})");
}

TEST(MaskSecretsTest, MasksToTheEndOfTextThatWasCutOff) {
  EXPECT_EQ(maskSecrets(R"({"token":"abc)"), R"({"token":"***)");
  EXPECT_EQ(maskSecrets(R"({"token":"abc\)"), R"({"token":"***)");
  EXPECT_EQ(maskSecrets("Authorization: Bearer abc"), "Authorization: Bearer ***");
  for (const std::string text : {R"({"token)", R"({"token")", R"({"token":)", R"({"token":")",
                                 "Bearer ", "Bearer", "token=", "https://a:b"}) {
    expectUnchanged(text);
  }
}

TEST(MaskSecretsTest, MasksNumbersAndLooksIntoObjectsAndLists) {
  EXPECT_EQ(maskSecrets(R"({"token":123,"x":4})"), R"({"token":***,"x":4})");
  EXPECT_EQ(maskSecrets(R"({"generateCustomerToken":{"token":"t"}})"),
            R"({"generateCustomerToken":{"token":"***"}})");
  EXPECT_EQ(maskSecrets(R"({"token":[{"password":"p"}]})"), R"({"token":[{"password":"***"}]})");
}

TEST(MaskSecretsTest, LeavesEmptyAndAbsentValuesVisible) {
  expectUnchanged(R"({"token":"","password":null,"refreshToken" : true, "secret":false})");
  expectUnchanged("{\\\"token\\\":\\\"\\\"}");
}

TEST(MaskSecretsTest, LeavesOtherMembers) {
  expectUnchanged(R"({"tokens":"a","expires_in":3600,"email":"a@b","tokenExpiration":"1"})");
  expectUnchanged("Save tokens: empty [true] info [false]");
  expectUnchanged("getStores failed err = 7, code = 0");
}

TEST(MaskSecretsTest, LeavesTheQueryTextOfOperations) {
  expectUnchanged(R"(mutation generateCustomerToken($email: String!, $password: String!) {\n)"
                  R"(generateCustomerToken(email: $email, password: $password) {\ntoken\n)"
                  R"(refresh_token\nexpires_in\n}\n})");
  expectUnchanged(R"(refreshTokens(refresh_token: $refreshToken) {\naccess_token\n})");
}

TEST(MaskSecretsTest, MasksValuesWithinTheQueryText) {
  EXPECT_EQ(maskSecrets(R"({"query":"{ a(email: \"e\", password: \"p\\\"q\") }"})"),
            R"({"query":"{ a(email: \"e\", password: \"***\") }"})");
  EXPECT_EQ(maskSecrets("a(password: $ecret)"), "a(password: ***");
}

TEST(MaskSecretsTest, MasksHeadersOfACurlCommand) {
  EXPECT_EQ(maskSecrets(
                "curl -H 'Authorization: Bearer abc' -H 'RefreshToken: Bearer def' -H 'Store: x'"),
            "curl -H 'Authorization: Bearer ***' -H 'RefreshToken: Bearer ***' -H 'Store: x'");
  EXPECT_EQ(maskSecrets("-H 'Authorization: Basic dTpw' -d ''"),
            "-H 'Authorization: Basic ***' -d ''");
  EXPECT_EQ(maskSecrets("-H 'X-Token: abc' -d ''"), "-H 'X-Token: ***' -d ''");
}

TEST(MaskSecretsTest, MasksAHeaderWithQuotesOfEitherKindInItsValue) {
  EXPECT_EQ(maskSecrets(R"(-H 'Authorization: Bearer a'\''b"c d' -d 'x')"),
            R"(-H 'Authorization: Bearer ***' -d 'x')");
  EXPECT_EQ(maskSecrets(R"(-H "Authorization: Bearer a'b\"c" -d "x")"),
            R"(-H "Authorization: Bearer ***" -d "x")");
}

TEST(MaskSecretsTest, MasksAHeaderToTheEndOfItsLineOnly) {
  EXPECT_EQ(maskSecrets("Authorization: Digest a=b, c=d\r\nStore: x"),
            "Authorization: Digest ***\r\nStore: x");
}

TEST(MaskSecretsTest, MasksTheBodyOfACurlCommand) {
  EXPECT_EQ(maskSecrets(R"(--data-raw '{"variables":{"email":"e","password":"it'\''s \" p"}}' x)"),
            R"(--data-raw '{"variables":{"email":"e","password":"***"}}' x)");
}

TEST(MaskSecretsTest, MasksCookiesThatCarryTokens) {
  EXPECT_EQ(maskSecrets("Cookie: orvane-store=de; orvane-customer=abc; "
                        "orvane-customer-refresh=def; PHPSESSID=ghi; a=b"),
            "Cookie: orvane-store=de; orvane-customer=***; orvane-customer-refresh=***; "
            "PHPSESSID=***; a=b");
}

TEST(MaskSecretsTest, MasksParameters) {
  EXPECT_EQ(maskSecrets("GET /x?token=abc&a=b"), "GET /x?token=***&a=b");
  EXPECT_EQ(maskSecrets("'password=p,q)r'"), "'password=***'");
  EXPECT_EQ(maskSecrets("\"token=\""), "\"token=\"");
  EXPECT_EQ(maskSecrets("password='a b' c"), "password='***' c");
  EXPECT_EQ(maskSecrets("token = abc"), "token = ***");
}

TEST(MaskSecretsTest, MasksThePasswordInAUrl) {
  EXPECT_EQ(maskSecrets("https://user:p@ss@host/path?q=a:b@c"),
            "https://user:***@host/path?q=a:b@c");
  expectUnchanged("https://host:8443/graphql?a=b@c");
}

TEST(MaskSecretsTest, LeavesNamesOfCode) {
  expectUnchanged("graphql::GraphQLStorageApi::accessToken::x");
}

TEST(MaskSecretsTest, KeepsBytesThatAreNoText) {
  const std::string text = "\xff\x80{\"token\":\"a\xff\"}\xfe";
  EXPECT_EQ(maskSecrets(text), "\xff\x80{\"token\":\"***\"}\xfe");
}

// An algorithm with quadratic time would exceed the test's time limit.
TEST(MaskSecretsTest, ComesToItsEndOnLongOddTexts) {
  const std::size_t length = 8u << 20;
  for (const std::string unit : {"\\", "'\\''", "token ", "://", "token=\\", "\"token\":", " ",
                                 "\"", "a:b@", "'token:\\\\"}) {
    std::string text = "password=";
    while (text.size() < length) {
      text += unit;
    }
    EXPECT_LE(maskSecrets(text).size(), 3 * text.size());
  }
}
