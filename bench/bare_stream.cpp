// The floor of streaming a child's output to a page: a bare WebKitGTK window whose page gets
// the lines a child prints, read from a pipe and handed over by script, one script for the
// whole lines of each read (up to 64 KiB). It starts the child once the page's title says
// "ready", tells the page `onEnd()` when the pipe closes, and ends when the title becomes
// "done".
//   bare_stream URL PROGRAM [ARG...]

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Stream {
  WebKitWebView* view = nullptr;
  char** child = nullptr;  // the program and its arguments, ending in nullptr
  bool started = false;
  std::string partial;  // the start of a line whose end has not been read yet
};

void evaluate(Stream& stream, const std::string& script) {
  webkit_web_view_evaluate_javascript(stream.view, script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// The script handing the page the whole lines of `read` (after what was left of the last read).
std::string lines_script(Stream& stream, std::string_view read) {
  std::string script = "onLines([";
  bool first = true;
  std::size_t start = 0;
  for (std::size_t end = read.find('\n'); end != std::string_view::npos;
       start = end + 1, end = read.find('\n', start)) {
    if (!first) script += ',';
    first = false;
    stream.partial.append(read.substr(start, end - start));
    append_json_string(script, stream.partial);
    stream.partial.clear();
  }
  stream.partial.append(read.substr(start));
  script += "])";
  return first ? std::string() : script;
}

gboolean on_output(gint fd, GIOCondition, gpointer data) {
  auto& stream = *static_cast<Stream*>(data);
  static char buffer[1 << 16];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    const std::string script = lines_script(stream, std::string_view(buffer, got));
    if (!script.empty()) evaluate(stream, script);
    return G_SOURCE_CONTINUE;
  }
  close(fd);
  if (!stream.partial.empty()) evaluate(stream, lines_script(stream, "\n"));
  evaluate(stream, "onEnd()");
  return G_SOURCE_REMOVE;
}

void start_child(Stream& stream) {
  gint out = -1;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, stream.child, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                nullptr, nullptr, &out, nullptr, &error)) {
    std::fprintf(stderr, "bare_stream: %s\n", error->message);
    g_error_free(error);
    gtk_main_quit();
    return;
  }
  g_unix_fd_add(out, G_IO_IN, on_output, &stream);
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto& stream = *static_cast<Stream*>(data);
  const char* title = webkit_web_view_get_title(view);
  if (title == nullptr) return;
  if (std::strcmp(title, "ready") == 0 && !stream.started) {
    stream.started = true;
    start_child(stream);
  } else if (std::strcmp(title, "done") == 0) {
    gtk_main_quit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bare_stream URL PROGRAM [ARG...]\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  Stream stream;
  stream.child = argv + 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  stream.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(stream.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(stream.view, "notify::title", G_CALLBACK(on_title), &stream);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(stream.view, argv[1]);
  gtk_main();
  return 0;
}
