#include "tests/bookstore/CustomerTest.h"

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class CookiesCommandTest : public bookstore_tests::CustomerTest {
 protected:
  CookiesCommandTest() { signedIn(); }

  int cookies(const std::vector<std::string>& more = {}) {
    std::vector<std::string> words = {"cookies"};
    words.insert(words.end(), more.begin(), more.end());
    return run(words);
  }
};

}  // namespace

TEST_F(CookiesCommandTest, MasksTheValues) {
  for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--format", "table"}}) {
    EXPECT_EQ(cookies(more), bookstore::kDone);
    EXPECT_EQ(out,
              "COOKIE                   VALUE\n"
              "orvane-customer          ***\n"
              "orvane-customer-refresh  ***\n"
              "orvane-serial-number     ***\n"
              "x-magento-cache-id       ***\n");
  }
}

TEST_F(CookiesCommandTest, ShowsTheValuesWhenAsked) {
  EXPECT_EQ(cookies({"--show-secrets"}), bookstore::kDone);
  EXPECT_THAT(out, AllOf(HasSubstr("access-secret\n"), HasSubstr("refresh-secret\n"),
                         HasSubstr("SN0001\n"), HasSubstr("cache\n")));
}

TEST_F(CookiesCommandTest, GivesProgramsTheSameInBothWaysOfAsking) {
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--json"}, {"--format", "json"}, {"--json", "--format", "json"}}) {
    EXPECT_EQ(cookies(more), bookstore::kDone);
    EXPECT_EQ(json()["schema"], 1);
    EXPECT_EQ(json()["url"], "https://de.example/");
    EXPECT_EQ(json()["cookies"].size(), 4u);
    EXPECT_EQ(json()["cookies"]["orvane-customer"], "***");
  }
  cookies({"--json", "--show-secrets"});
  EXPECT_EQ(json()["cookies"]["orvane-customer"], "access-secret");
}

TEST_F(CookiesCommandTest, WritesACookieFileForTheStoresHost) {
  EXPECT_EQ(cookies({"--format", "netscape", "--show-secrets"}), bookstore::kDone);
  EXPECT_EQ(out,
            "# Netscape HTTP Cookie File\n"
            "de.example\tFALSE\t/\tTRUE\t0\torvane-customer\taccess-secret\n"
            "de.example\tFALSE\t/\tTRUE\t0\torvane-customer-refresh\trefresh-secret\n"
            "de.example\tFALSE\t/\tTRUE\t0\torvane-serial-number\tSN0001\n"
            "de.example\tFALSE\t/\tTRUE\t0\tx-magento-cache-id\tcache\n");
}

TEST_F(CookiesCommandTest, FindsTheHostInEveryAddress) {
  for (const auto& [address, host] : std::vector<std::pair<std::string, std::string>>{
           {"https://shop.example", "shop.example"},
           {"https://shop.example:8443/de/", "shop.example"},
           {"https://shop.example?store=de:1", "shop.example"},
           {"https://me:too@shop.example/", "shop.example"},
           {"https://[::1]:8443/", "[::1]"},
           {"shop.example/de", "shop.example"}}) {
    auto other = german;
    other.url = address;
    fileHolds({other});
    customerAt(other, "access-secret", "");
    EXPECT_EQ(cookies({"--format", "netscape", "--show-secrets"}), bookstore::kDone);
    EXPECT_THAT(out, HasSubstr("\n" + host + "\tFALSE")) << address;
  }
}

TEST_F(CookiesCommandTest, WritesNoCookieFileWithMaskedValues) {
  EXPECT_EQ(cookies({"--format", "netscape"}), bookstore::kUsage);
  EXPECT_THAT(out, IsEmpty());
  EXPECT_THAT(err, HasSubstr("a cookie file with masked values. Add --show-secrets.\n"));
}

TEST_F(CookiesCommandTest, WritesNoCookieFileWithAValueThatBreaksItsLines) {
  customerAt(german, "access\tsecret", "refresh-secret");
  EXPECT_EQ(cookies({"--format", "netscape", "--show-secrets"}), bookstore::kNoData);
  EXPECT_THAT(out, IsEmpty());
  EXPECT_THAT(
      err, AllOf(HasSubstr("orvane-customer has a tab or a line end"), Not(HasSubstr("secret;"))));
}

TEST_F(CookiesCommandTest, RefusesFormatsThatContradict) {
  EXPECT_EQ(cookies({"--json", "--format", "table"}), bookstore::kUsage);
  EXPECT_EQ(cookies({"--json", "--format", "netscape", "--show-secrets"}), bookstore::kUsage);
  EXPECT_EQ(cookies({"--format", "xml"}), bookstore::kUsage);
}

TEST_F(CookiesCommandTest, NeedsASession) {
  customerAt(german, "", "");
  EXPECT_EQ(cookies(), bookstore::kNoSession);
  EXPECT_THAT(err, HasSubstr("not signed in"));
}

TEST_F(CookiesCommandTest, NeedsTheStoreOfTheSession) {
  fileHolds({bookstore_tests::store("uk", "en_gb")});
  EXPECT_EQ(cookies(), bookstore::kNoSession);
  EXPECT_THAT(err, HasSubstr("is not in the store list. Run \"bookstore stores --refresh\""));
}

TEST_F(CookiesCommandTest, NeedsTheThirdGenerationOfTheStore) {
  fake::platform().device.storeVersion = 2;
  EXPECT_EQ(cookies(), bookstore::kNoSession);
  EXPECT_THAT(err, HasSubstr("store generation 2 has no cookies. Set ORVANE_STORE_VERSION=3"));
}
