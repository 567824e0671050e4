#include "webhost/addressing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace webhost {
namespace {

using Kind = WindowUrl::Kind;

constexpr const char* kFrontEnd = "https://app.velmora.example/desktop";
constexpr const char* kDataRefused =
    "data URLs are not supported without the `webview-data-url` feature.";

std::optional<base::Url> front_end() {
  return base::parse_url(kFrontEnd).value();
}

struct AddressCase {
  WindowUrl url;
  bool has_front_end;
  bool https;
  const PlatformProfile* profile;
  const char* expected;  // the href, or the failure text
  bool ok = true;
};

TEST(AddressingTest, FormsTheFirstAddress) {
  const PlatformProfile* on_windows = &windows_profile();
  const PlatformProfile* on_linux = &linux_profile();
  const AddressCase cases[] = {
      // The main window loads the front-end address exactly: no slash, no index.html added.
      {{Kind::App, "index.html"}, true, false, on_windows, kFrontEnd},
      {{Kind::App, "index.html"}, true, true, on_linux, kFrontEnd},
      // Any other page path is resolved, replacing the last segment of the base.
      {{Kind::App, "index.htm"}, true, false, on_windows, "https://app.velmora.example/index.htm"},
      {{Kind::App, "./index.html"},
       true,
       false,
       on_windows,
       "https://app.velmora.example/index.html"},
      {{Kind::App, "settings"}, true, false, on_windows, "https://app.velmora.example/settings"},
      {{Kind::App, "a/b?tab=1#top"},
       true,
       false,
       on_windows,
       "https://app.velmora.example/a/b?tab=1#top"},
      {{Kind::App, "/root.html"}, true, false, on_windows, "https://app.velmora.example/root.html"},
      // Without a front end the base is the app scheme's origin in the window's form.
      {{Kind::App, "index.html"}, false, false, on_windows, "http://corvane.localhost/"},
      {{Kind::App, "index.html"}, false, true, on_windows, "https://corvane.localhost/"},
      {{Kind::App, "page.html"}, false, true, on_windows, "https://corvane.localhost/page.html"},
      {{Kind::App, "index.html"}, false, false, on_linux, "corvane://localhost"},
      {{Kind::App, "page.html"}, false, true, on_linux, "corvane://localhost/page.html"},
      // Absolute addresses are used as given, whatever the front end.
      {{Kind::External, "https://example.com/a?b#c"},
       true,
       false,
       on_windows,
       "https://example.com/a?b#c"},
      {{Kind::External, "http://127.0.0.1:3001/desktop"},
       false,
       false,
       on_linux,
       "http://127.0.0.1:3001/desktop"},
      {{Kind::CustomProtocol, "myscheme://host/x"}, true, false, on_windows, "myscheme://host/x"},
      // Data URLs are refused, however they are reached.
      {{Kind::CustomProtocol, "data:text/html,<p>hi</p>"},
       true,
       false,
       on_windows,
       kDataRefused,
       false},
      {{Kind::App, "data:text/plain,x"}, true, false, on_linux, kDataRefused, false},
      {{Kind::External, "http://"}, true, false, on_windows, "invalid URL: missing host", false},
  };
  for (const auto& c : cases) {
    const auto base = c.has_front_end ? front_end() : std::nullopt;
    auto address = first_address(c.url, base, c.https, *c.profile);
    SCOPED_TRACE(c.url.text + " on " + std::string(c.profile->os_name));
    ASSERT_EQ(address.ok(), c.ok) << (address ? address->href() : address.message());
    EXPECT_EQ(c.ok ? address->href() : address.message(), c.expected);
  }
}

TEST(AddressingTest, BaseAddressIsTheFrontEndWhenSet) {
  EXPECT_EQ(base_address(front_end(), true, windows_profile())->href(), kFrontEnd);
  EXPECT_EQ(base_address(std::nullopt, true, windows_profile())->href(),
            "https://corvane.localhost/");
}

struct OriginCase {
  const char* address;
  bool https;
  const PlatformProfile* profile;
  const char* origin;
};

TEST(AddressingTest, ComputesTheWindowOrigin) {
  const PlatformProfile* on_windows = &windows_profile();
  const PlatformProfile* on_linux = &linux_profile();
  const OriginCase cases[] = {
      {"data:text/plain,x", false, on_windows, "null"},
      {"data:text/plain,x", true, on_linux, "null"},
      {kFrontEnd, false, on_windows, "https://app.velmora.example"},
      // The https form does not change an http address's origin.
      {"http://a.example/x", true, on_windows, "http://a.example"},
      {"https://a.example:8443/x", false, on_windows, "https://a.example:8443"},
      {"https://a.example:443/x", false, on_windows, "https://a.example"},
      {"http://127.0.0.1:3001/desktop", false, on_linux, "http://127.0.0.1:3001"},
      {"http://[::1]:8080/", false, on_windows, "http://[::1]:8080"},
      {"https://user:secret@a.example/", false, on_windows, "https://a.example"},
      // Every other scheme gets the origin its custom-scheme form has on the platform.
      {"corvane://localhost/", false, on_windows, "http://corvane.localhost"},
      {"corvane://localhost/", true, on_windows, "https://corvane.localhost"},
      {"corvane://localhost/", true, on_linux, "corvane://localhost"},
      {"myscheme://host/x", false, on_windows, "http://myscheme.localhost"},
      {"myscheme://host/x", false, on_linux, "myscheme://localhost"},
      {"about:blank", false, on_windows, "http://about.localhost"},
      {"file:///tmp/x", true, on_windows, "https://file.localhost"},
  };
  for (const auto& [text, https, profile, origin] : cases) {
    auto address = base::parse_url(text);
    ASSERT_TRUE(address.ok()) << text;
    EXPECT_EQ(window_origin(*address, https, *profile), origin)
        << text << " https=" << https << " on " << profile->os_name;
  }
}

TEST(AddressingTest, MainWindowOriginIsTheFrontEndsOrigin) {
  auto address = first_address({Kind::App, "index.html"}, front_end(), false, windows_profile());
  ASSERT_TRUE(address.ok());
  EXPECT_EQ(window_origin(*address, false, windows_profile()), "https://app.velmora.example");
}

}  // namespace
}  // namespace webhost
