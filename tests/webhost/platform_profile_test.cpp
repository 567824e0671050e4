/*
 * Pins the values of the Windows and Linux profiles and the text that the origin and path helpers
 * derive from them. The helpers take the profile, or just its scheme form, as an argument, so both
 * systems' expectations run on either build. Only the host profile check depends on the build
 * target.
 */
#include "webhost/platform_profile.h"

#include <gtest/gtest.h>

namespace webhost {
namespace {

TEST(PlatformProfileTest, WindowsProfileHasTheWindowsValues) {
  const PlatformProfile& on_windows = windows_profile();
  EXPECT_EQ(on_windows.os_name, "windows");
  EXPECT_EQ(on_windows.path_separator, "\\");
  EXPECT_EQ(on_windows.path_delimiter, ";");
  EXPECT_EQ(on_windows.custom_scheme_form, CustomSchemeForm::LocalhostSubdomain);
  // With LocalhostSubdomain the scheme's name becomes part of the host, which leaves the https
  // flag free to choose between http and https.
  EXPECT_EQ(app_scheme_origin(on_windows, false), "http://corvane.localhost");
  EXPECT_EQ(app_scheme_origin(on_windows, true), "https://corvane.localhost");
  EXPECT_EQ(on_windows.path_style, PathStyle::Windows);
}

TEST(PlatformProfileTest, LinuxProfileHasTheLinuxValues) {
  const PlatformProfile& on_linux = linux_profile();
  EXPECT_EQ(on_linux.os_name, "linux");
  EXPECT_EQ(on_linux.path_separator, "/");
  EXPECT_EQ(on_linux.path_delimiter, ":");
  EXPECT_EQ(on_linux.custom_scheme_form, CustomSchemeForm::OwnScheme);
  EXPECT_EQ(app_scheme_origin(on_linux, false), "corvane://localhost");
  // The flag is true here and the origin is the same as above: under OwnScheme there is no http or
  // https part for it to change.
  EXPECT_EQ(app_scheme_origin(on_linux, true), "corvane://localhost");
  EXPECT_EQ(on_linux.path_style, PathStyle::Posix);
}

TEST(PlatformProfileTest, HostProfileIsTheBuildTargets) {
#ifdef _WIN32
  // Addresses are compared, so host_profile() has to return that very object and not an equal
  // copy.
  EXPECT_EQ(&host_profile(), &windows_profile());
#else
  EXPECT_EQ(&host_profile(), &linux_profile());
#endif
}

TEST(PlatformProfileTest, CustomSchemeOriginFollowsTheForm) {
  struct Case {
    CustomSchemeForm form;
    const char* name;
    bool https;
    const char* origin;
  };
  const Case cases[] = {
      {CustomSchemeForm::LocalhostSubdomain, "ipc", false, "http://ipc.localhost"},
      {CustomSchemeForm::LocalhostSubdomain, "ipc", true, "https://ipc.localhost"},
      {CustomSchemeForm::OwnScheme, "ipc", false, "ipc://localhost"},
      {CustomSchemeForm::OwnScheme, "ipc", true, "ipc://localhost"},
  };
  for (const auto& [form, name, https, origin] : cases) {
    EXPECT_EQ(custom_scheme_origin(form, name, https), origin) << name << " https=" << https;
  }
}

TEST(PlatformProfileTest, JoinPathAddsOneSeparator) {
  EXPECT_EQ(join_path(windows_profile(), "C:\\Users\\ana\\AppData\\Local", "com.velmora.desktop"),
            "C:\\Users\\ana\\AppData\\Local\\com.velmora.desktop");
  // The folder already ends in its separator, so none is added; the "/" root below is the same
  // case on Linux.
  EXPECT_EQ(join_path(windows_profile(), "C:\\", "x"), "C:\\x");
  EXPECT_EQ(join_path(linux_profile(), "/home/ana/.local/share", "x"), "/home/ana/.local/share/x");
  EXPECT_EQ(join_path(linux_profile(), "/", "x"), "/x");
}

}  // namespace
}  // namespace webhost
