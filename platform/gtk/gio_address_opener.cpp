#include "platform/gtk/gio_address_opener.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "webhost/open_forms.h"

namespace platform::gtk {
namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// Takes the error's text and frees it.
base::Error take_error(GError* error, const char* fallback) {
  base::Error taken = base::fail(error != nullptr ? error->message : fallback);
  g_clear_error(&error);
  return taken;
}

// The address as a URI: an address with a scheme stays as it is; anything else is a file
// path, made absolute against the current folder and written as a file:// URI.
std::string uri_of(const std::string& address) {
  if (GText scheme{g_uri_parse_scheme(address.c_str())}) return address;
  // A GFile is only a name: any thread may make and release one.
  const auto file = GObjectPtr<GFile>::adopt(g_file_new_for_path(address.c_str()));
  GText uri{g_file_get_uri(file.get())};
  return uri ? std::string(uri.get()) : address;
}

base::Status launch_default(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    return take_error(error, "no handler took the address");
  }
  return {};
}

// Starts the program without waiting for it. GLib starts it through an intermediate child
// that it reaps at once, so the program never becomes a child of this process.
base::Status launch_program(const std::vector<std::string>& command) {
  std::vector<gchar*> argv;
  argv.reserve(command.size() + 1);
  for (const auto& argument : command) argv.push_back(const_cast<gchar*>(argument.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                     &error)) {
    return take_error(error, "the program could not be started");
  }
  return {};
}

}  // namespace

std::shared_ptr<webhost::AddressOpener> GioAddressOpener::create() {
  return std::make_shared<GioAddressOpener>();
}

base::Status GioAddressOpener::open(const webhost::OpenRequest& request) {
  const std::string uri = uri_of(request.address);
  if (!request.program) return launch_default(uri);
  auto command = webhost::linux_program_command(*request.program, uri);
  if (!command) return command.error();
  return launch_program(*command);
}

}  // namespace platform::gtk
