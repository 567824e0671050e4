#include "webhost/browser_args.h"

#include <gtest/gtest.h>

#include <string>

namespace webhost {
namespace {

constexpr const char* kFeatures = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
constexpr const char* kAutoplay = " --autoplay-policy=no-user-gesture-required";

WindowAttributes with_proxy(std::optional<std::string> proxy) {
  WindowAttributes attributes;
  attributes.proxy_url = std::move(proxy);
  return attributes;
}

TEST(BrowserArgsTest, DefaultsInOrder) {
  EXPECT_EQ(browser_arguments(WindowAttributes{}, true),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
            " --autoplay-policy=no-user-gesture-required");
  EXPECT_EQ(browser_arguments(WindowAttributes{}, false), kFeatures);
}

TEST(BrowserArgsTest, ProxyArgumentFollowsTheDefaults) {
  struct Case {
    const char* proxy;
    const char* argument;  // "" when the proxy adds nothing
  };
  const Case cases[] = {
      {"http://proxy.example:3128", " --proxy-server=http://proxy.example:3128"},
      {"socks5://127.0.0.1:1080", " --proxy-server=socks5://127.0.0.1:1080"},
      {"socks5://proxy.example:9050/", " --proxy-server=socks5://proxy.example:9050"},
      {"HTTP://Proxy.Example:3128", " --proxy-server=http://proxy.example:3128"},
      {"http://[::1]:8080", " --proxy-server=http://[::1]:8080"},
      // Credentials and paths are not part of the argument.
      {"http://user:secret@proxy.example:8080/path", " --proxy-server=http://proxy.example:8080"},
      // No port: the scheme's usual port (the parser drops an explicit default one too).
      {"http://proxy.example", " --proxy-server=http://proxy.example:80"},
      {"http://proxy.example:80", " --proxy-server=http://proxy.example:80"},
      {"socks5://proxy.example", " --proxy-server=socks5://proxy.example:1080"},
      // Other schemes, no host, or no URL at all: no proxy argument.
      {"https://proxy.example:443", ""},
      {"socks4://proxy.example:1080", ""},
      {"ftp://proxy.example:21", ""},
      {"socks5:///path", ""},
      {"not a url", ""},
      {"", ""},
  };
  for (const auto& [proxy, argument] : cases) {
    EXPECT_EQ(browser_arguments(with_proxy(proxy), true),
              std::string(kFeatures) + kAutoplay + argument)
        << proxy;
  }
  EXPECT_EQ(browser_arguments(with_proxy("http://p.example:1"), false),
            std::string(kFeatures) + " --proxy-server=http://p.example:1");
}

TEST(BrowserArgsTest, AdditionalArgumentsReplaceEverything) {
  WindowAttributes attributes = with_proxy("http://proxy.example:3128");
  attributes.additional_browser_args = "--enable-features=Foo --lang=fr";
  EXPECT_EQ(browser_arguments(attributes, true), "--enable-features=Foo --lang=fr");
  attributes.additional_browser_args = "";
  EXPECT_EQ(browser_arguments(attributes, true), "");
}

TEST(BrowserArgsTest, LanguageFromLocale) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de-DE"},
      {"de-DE", "de-DE"},
      {"en_GB", "en-GB"},
      {"fr", "fr"},
      {"sr_RS@latin", "sr-RS"},
      {"zh_Hant_TW.UTF-8", "zh-Hant-TW"},
      {"pt_BR.ISO-8859-1@euro", "pt-BR"},
      {"C", "en-US"},
      {"C.UTF-8", "en-US"},
      {"POSIX", "en-US"},
      {"", "en-US"},
      {".UTF-8", "en-US"},
      {"de DE", "en-US"},
      {"de_DE;rm -rf", "en-US"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(browser_language(locale), language) << '"' << locale << '"';
  }
}

}  // namespace
}  // namespace webhost
