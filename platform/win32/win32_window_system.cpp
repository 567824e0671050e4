/*
 * Runs a thread's message loop and lets other code queue work for it. Opening registers the window
 * classes and creates a hidden message-only window; post() puts a task in a mutex-guarded queue
 * and sends that window a message, whose handler runs the queue on the loop's thread. Windows are
 * created here and then handed to keep(), to be looked up by label. Once run() has ended or
 * destruction has begun, new tasks are dropped.
 */
#include "platform/win32/win32_window_system.h"

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/runtime_webview_host.h"
#include "platform/win32/system_runtime_sources.h"
#include "platform/win32/task_dialog.h"
#include "platform/win32/win32_menu.h"
#include "platform/win32/win32_window.h"
#include "webhost/runtime_dialog.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kTaskWindowClass[] = L"VelmoraTasks";
constexpr UINT kRunTasksMessage = WM_APP + 1;

// A class left by an earlier open in the same process counts as success, so opening twice works.
base::Status register_task_window_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kTaskWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return base::fail("cannot register the task window class");
  }
  return {};
}

}  // namespace

base::Result<std::unique_ptr<webhost::WindowSystem>> Win32WindowSystem::open() {
  // Comes before any window exists, since Windows fixes a process's DPI awareness by then.
  declare_dpi_awareness();
  auto sources = std::make_shared<SystemRuntimeSources>();
  auto opened = open_with({sources, nullptr});
  if (!opened) return opened.error();
  Win32WindowSystem* system = opened->get();
  // Set only now because its callback needs the finished system. The raw pointer stays good when
  // the unique_ptr is moved below, as the object itself does not move.
  system->options_.webview_host = std::make_unique<RuntimeWebviewHost>(
      sources, [system](std::function<void()> task) { system->post(std::move(task)); });
  return std::unique_ptr<webhost::WindowSystem>(std::move(*opened));
}

base::Result<std::unique_ptr<Win32WindowSystem>> Win32WindowSystem::open_with(Options options) {
  if (auto registered = register_task_window_class(); !registered) return registered.error();
  if (auto registered = Win32Window::register_class(); !registered) return registered.error();
  if (!options.runtime_sources) options.runtime_sources = std::make_shared<SystemRuntimeSources>();
  std::unique_ptr<Win32WindowSystem> system(new Win32WindowSystem(std::move(options)));
  system->task_window_ = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!system->task_window_) return base::fail("cannot create the loop's task window");
  // The pointer is stored before the procedure that reads it is installed.
  SetWindowLongPtrW(system->task_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(system.get()));
  SetWindowLongPtrW(system->task_window_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&Win32WindowSystem::task_window_proc));
  return system;
}

Win32WindowSystem::Win32WindowSystem(Options options)
    : options_(std::move(options)), program_name_(program_file_name()) {}

Win32WindowSystem::~Win32WindowSystem() {
  {
    // Tasks are refused before the windows go, so nothing posted during their teardown is queued.
    std::lock_guard lock(tasks_mutex_);
    accepting_tasks_ = false;
    tasks_.clear();
  }
  destroy_all_windows();
  if (task_window_) DestroyWindow(task_window_);
}

base::Result<webhost::Window*> Win32WindowSystem::create_window(
    const webhost::WindowAttributes& attributes, const webhost::RgbaImage& icon) {
  // A parent label that matches no window gives a null owner, not an error.
  const Win32Window* owner = attributes.parent ? find(*attributes.parent) : nullptr;
  auto window = std::make_unique<Win32Window>(*this, attributes);
  if (auto created = window->create(owner ? owner->hwnd() : nullptr, icon); !created) {
    return created.error();
  }
  return static_cast<webhost::Window*>(keep(std::move(window)));
}

Win32Window* Win32WindowSystem::find(std::string_view label) const {
  return static_cast<Win32Window*>(find_window(label));
}

int Win32WindowSystem::run(webhost::LoopHandler& handler) {
  begin(handler);
  // Posted, so on_ready runs inside the loop, after tasks queued before run().
  post([this] { this->handler().on_ready(); });
  MSG message;
  int exit_code = 0;
  while (true) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      exit_code = static_cast<int>(message.wParam);
      break;
    }
    // GetMessageW failed: the loop ends with exit code 0.
    if (got == -1) break;
    // A key the menu takes is neither translated nor dispatched.
    if (translate_menu_key(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::lock_guard lock(tasks_mutex_);
  accepting_tasks_ = false;
  tasks_.clear();
  return exit_code;
}

void Win32WindowSystem::post(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_mutex_);
    if (!accepting_tasks_) return;
    tasks_.push_back(std::move(task));
  }
  // Sent after the push, so the handler finds the task already queued.
  PostMessageW(task_window_, kRunTasksMessage, 0, 0);
}

LRESULT CALLBACK Win32WindowSystem::task_window_proc(HWND hwnd, UINT message, WPARAM wparam,
                                                     LPARAM lparam) {
  if (message == kRunTasksMessage) {
    auto* system = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (system) system->run_posted_tasks();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Runs the tasks queued so far, each outside the lock; a task posted meanwhile has its own
// message and runs on a later turn of the loop.
void Win32WindowSystem::run_posted_tasks() {
  // With two tasks queued before the first message is handled, that message runs both and the
  // second finds an empty queue. Running outside the lock lets a task call post() without
  // deadlock.
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard lock(tasks_mutex_);
    ready.swap(tasks_);
  }
  for (auto& task : ready) task();
}

// Must be called on the loop's thread, because the quit message goes to the calling thread; run()
// then returns 0.
void Win32WindowSystem::stop_loop() {
  PostQuitMessage(0);
}

base::Result<std::unique_ptr<HostedWebview>> Win32WindowSystem::create_webview(
    HWND parent, const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
    WebviewClosed on_closed) {
  // Looked up on each call. Without a runtime the user sees a dialog and the call still fails; if
  // the dialog fails too, its message is added to the error.
  const auto runtime = webhost::find_runtime(*options_.runtime_sources, program_name_);
  if (!runtime) {
    if (auto shown = show_task_dialog(parent, webhost::missing_runtime_dialog()); !shown) {
      return base::fail(std::string(webhost::kMissingRuntimeError) + " (" + shown.message() + ")");
    }
    return base::fail(std::string(webhost::kMissingRuntimeError));
  }
  // Null when open_with() was given no host.
  if (!options_.webview_host) {
    return base::fail("this build cannot host the web view runtime found at " + runtime->location);
  }
  return options_.webview_host->create(parent, *runtime, attributes, std::move(spec),
                                       std::move(on_closed));
}

}  // namespace platform::win32
