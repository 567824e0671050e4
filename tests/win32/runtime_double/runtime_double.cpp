// A stand-in for the web view runtime's client library, for tests under wine, which has no
// runtime. It exports the environment-creation entry and implements the runtime's interfaces
// as platform/win32/webview_runtime_api.h declares them: every call the host makes is written
// to the log (double_log.h), and the test acts as the page and the runtime through the command
// file, which the double reads on a timer of the loop thread. Answers come in later loop turns,
// as the runtime's do.
//
// Commands (fields joined by tabs):
//   message TEXT                      the top document posts TEXT
//   request ID METHOD URL HEADERS BODY  the page requests URL; HEADERS is "Name: value" lines
//   navigate URL                      the page navigates: starting, content loading, completed
//   new-window URL                    the page asks for a new window
//   process-failed KIND REASON        a process of the runtime failed (numbers as the runtime's);
//                                     the browser process's failure (kind 0) reaches every
//                                     web view, the others the last one
//   drop-targets                      writes how many hold the runtime window's drop target
//   close-request                     the page calls window.close()
//   key KIND KEY LPARAM               a key press in the web view (the runtime's key event kind,
//                                     the virtual key and the message's lParam, in decimal),
//                                     offered to the host; writes whether the host handled it
//   download URI DISPOSITION MIME     the page starts a download; writes the file path the host
//                                     chose (the runtime's own, C:\runtime-downloads\ and the
//                                     address's last segment, when it chose none), and whether
//                                     it cancelled and handled it; then makes that file, as the
//                                     runtime starts writing it
//   download-state STATE REASON       the last download's state and interrupt reason change
//                                     (numbers as the runtime's)

#include <shlwapi.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/windows_text.h"
#include "platform/win32/runtime_com.h"
#include "platform/win32/webview_runtime_api.h"
#include "tests/win32/runtime_double/double_log.h"

using namespace platform::win32;           // NOLINT: test double
using namespace platform::win32::runtime;  // NOLINT: test double
using runtime_double::log_line;

// Fills an interface method the double does not act out: the host gets E_NOTIMPL and the log gets
// no line. It has no parameters, so override compiles only where webview_runtime_api.h declares
// the method without them too. Giving such a method its real signature there breaks the build here
// until the slot is replaced by a written method.
#define DOUBLE_SLOT(name)                     \
  HRESULT STDMETHODCALLTYPE name() override { \
    return E_NOTIMPL;                         \
  }

namespace {

// A null string from the host becomes an empty one, so the log does not tell the two apart.
std::string text_of(LPCWSTR text) {
  return text ? base::utf8_text(text) : std::string();
}

HRESULT give(const std::string& text, LPWSTR* out) {
  *out = give_text(text);
  return S_OK;
}

// Nonzero values all become "1", so the log reads the same whichever nonzero BOOL the host passed.
std::string flag(BOOL value) {
  return value ? "1" : "0";
}

// Tasks for later turns of the loop, one per timer tick, then the test's commands.
std::deque<std::function<void()>>& tasks() {
  static std::deque<std::function<void()>> queued;
  return queued;
}
void run_commands();
// Takes one task per tick, oldest first, and reads the command file only on a tick that finds no
// task waiting. A command's effects that were queued with later() are therefore finished before
// the next batch of commands is read.
void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!tasks().empty()) {
    // The task leaves the queue before it runs. If it calls into a host handler that pumps
    // messages, a nested tick then finds the next task and does not run this one a second time.
    auto task = std::move(tasks().front());
    tasks().pop_front();
    task();
    return;
  }
  run_commands();
}
void later(std::function<void()> task) {
  // The static starts the timer once, on the first call, and it belongs to the thread that made
  // that call. That thread has to run a message loop, as the ticks arrive through its message
  // dispatch. Before the first call nothing ticks, so the command file is not read until the host
  // has asked for an environment.
  static const UINT_PTR timer = SetTimer(nullptr, 0, 10, &on_tick);
  (void)timer;
  tasks().push_back(std::move(task));
}

class DoubleSettings final
    : public ComObject<ICoreWebView2Settings9, ICoreWebView2Settings, ICoreWebView2Settings2,
                       ICoreWebView2Settings3, ICoreWebView2Settings4, ICoreWebView2Settings5,
                       ICoreWebView2Settings6, ICoreWebView2Settings7, ICoreWebView2Settings8> {
 public:
// Defines the getter and setter of one yes-or-no setting, kept under the property's own name. A
// setting the host has not put reads as FALSE, because looking it up in the map inserts a zero.
// Only the setter writes a log line, for instance setting, IsScriptEnabled, 0.
#define DOUBLE_FLAG(name)                                      \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { \
    *value = flags_[#name];                                    \
    return S_OK;                                               \
  }                                                            \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {  \
    flags_[#name] = value;                                     \
    log_line({"setting", #name, flag(value)});                 \
    return S_OK;                                               \
  }
  DOUBLE_FLAG(IsScriptEnabled)
  DOUBLE_FLAG(IsWebMessageEnabled)
  DOUBLE_FLAG(AreDefaultScriptDialogsEnabled)
  DOUBLE_FLAG(IsStatusBarEnabled)
  DOUBLE_FLAG(AreDevToolsEnabled)
  DOUBLE_FLAG(AreDefaultContextMenusEnabled)
  DOUBLE_FLAG(AreHostObjectsAllowed)
  DOUBLE_FLAG(IsZoomControlEnabled)
  DOUBLE_FLAG(IsBuiltInErrorPageEnabled)
  DOUBLE_FLAG(AreBrowserAcceleratorKeysEnabled)
  DOUBLE_FLAG(IsPasswordAutosaveEnabled)
  DOUBLE_FLAG(IsGeneralAutofillEnabled)
  DOUBLE_FLAG(IsPinchZoomEnabled)
  DOUBLE_FLAG(IsSwipeNavigationEnabled)
  DOUBLE_FLAG(IsReputationCheckingRequired)
  DOUBLE_FLAG(IsNonClientRegionSupportEnabled)
#undef DOUBLE_FLAG
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override {
    return give(agent_, value);
  }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
    agent_ = text_of(value);
    log_line({"setting", "UserAgent", agent_});
    return S_OK;
  }
  DOUBLE_SLOT(get_HiddenPdfToolbarItems)
  DOUBLE_SLOT(put_HiddenPdfToolbarItems)

 private:
  std::map<std::string, BOOL> flags_;
  // What the host reads back until it puts a user agent of its own.
  std::string agent_ = "RuntimeDouble/1.0";
};

// Hands the host a one-time way to finish an event. The work runs inside Complete(), on the host's
// call, and not in a later loop turn. A deferral released without Complete() runs nothing, so its
// event leaves no result line in the log.
class DoubleDeferral final : public ComObject<ICoreWebView2Deferral> {
 public:
  explicit DoubleDeferral(std::function<void()> complete) : complete_(std::move(complete)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    // The function is taken out before it is called, so a second Complete() does nothing. The
    // references it captured, such as the one on the event's arguments, are dropped as soon as the
    // call returns.
    if (complete_) std::exchange(complete_, nullptr)();
    return S_OK;
  }

 private:
  std::function<void()> complete_;
};

// An event's arguments that the host may defer: `args` writes what the host decided (its
// finish()) when the host completes the deferral, instead of when the event returns.
template <class Args>
HRESULT defer(Args* args, bool& deferred, ICoreWebView2Deferral** deferral) {
  // Set while the host's handler is still running, so the code that raised the event sees it
  // afterwards and leaves finish() to the deferral. It stays set, so a host that completes the
  // deferral inside its handler still gets one result line and not two.
  deferred = true;
  // The command that raised the event drops its own reference when it returns. This one keeps the
  // arguments, and the answer stored in them, alive until the deferral completes.
  auto self = ComRef<Args>::share(args);
  *deferral = new DoubleDeferral([self] { self->finish(); });
  return S_OK;
}

// The getter and setter of a yes-or-no property of an event's arguments, kept in `member`.
#define DOUBLE_PROPERTY(name, member)                          \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { \
    *value = member;                                           \
    return S_OK;                                               \
  }                                                            \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {  \
    member = value;                                            \
    return S_OK;                                               \
  }

// Walks its own copy of the headers, starting on the first one. With two headers, MoveNext goes to
// index 1 and reports TRUE, then to index 2 and reports FALSE, and further calls stay at 2. With
// no headers it starts at the end.
class DoubleHeaderIterator final : public ComObject<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit DoubleHeaderIterator(std::vector<std::pair<std::string, std::string>> headers)
      : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    // Past the last header the call fails and leaves both output pointers untouched.
    if (at_ >= headers_.size()) return E_FAIL;
    give(headers_[at_].first, name);
    return give(headers_[at_].second, value);
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    *has = at_ < headers_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override {
    if (at_ < headers_.size()) ++at_;
    return get_HasCurrentHeader(has);
  }

 private:
  std::vector<std::pair<std::string, std::string>> headers_;
  size_t at_ = 0;
};

// The host can reach the request's headers through the iterator alone; the lookups by name answer
// E_NOTIMPL. Each GetIterator call gives a new iterator that starts again at the first header.
class DoubleRequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit DoubleRequestHeaders(std::vector<std::pair<std::string, std::string>> headers)
      : headers_(std::move(headers)) {}
  DOUBLE_SLOT(GetHeader)
  DOUBLE_SLOT(GetHeaders)
  DOUBLE_SLOT(Contains)
  DOUBLE_SLOT(SetHeader)
  DOUBLE_SLOT(RemoveHeader)
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override {
    *out = new DoubleHeaderIterator(headers_);
    return S_OK;
  }

 private:
  std::vector<std::pair<std::string, std::string>> headers_;
};

// "Name: value" lines.
std::vector<std::pair<std::string, std::string>> parse_headers(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> headers;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line needs no line feed. Its end becomes the text's size, which puts the next start
    // one past that and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t colon = line.find(": ");
    // A line without a colon followed by a space is left out, empty lines among them.
    if (colon != std::string::npos)
      headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    start = end + 1;
  }
  return headers;
}

// The page's request as the host reads it. The texts come from the command's fields, and the
// headers are parsed once, here, so each get_Headers call hands out a fresh object holding the
// same list.
class DoubleRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
 public:
  DoubleRequest(std::string method, std::string uri, std::string headers, std::string body)
      : method_(std::move(method)),
        uri_(std::move(uri)),
        headers_(parse_headers(headers)),
        body_(std::move(body)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return give(uri_, uri); }
  DOUBLE_SLOT(put_Uri)
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return give(method_, method); }
  DOUBLE_SLOT(put_Method)
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = body_.empty() ? nullptr
                             : SHCreateMemStream(reinterpret_cast<const BYTE*>(body_.data()),
                                                 static_cast<UINT>(body_.size()));
    return S_OK;
  }
  DOUBLE_SLOT(put_Content)
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    *headers = new DoubleRequestHeaders(headers_);
    return S_OK;
  }

 private:
  std::string method_, uri_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
};

// Holds the host's answer as plain text. The content stream is read to its end in the constructor
// and no reference to it is kept, so the host may release or reuse the stream once
// CreateWebResourceResponse returns. A null stream means an empty body.
class DoubleResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
 public:
  DoubleResponse(IStream* content, int status, std::string reason, std::string headers)
      : status_(status), reason_(std::move(reason)), headers_(std::move(headers)) {
    if (!content) return;
    char buffer[4096];
    ULONG got = 0;
    // A stream may report its end with a success code, so the byte count is what stops the loop. A
    // body of 10000 bytes arrives as 4096, 4096 and 1808 bytes, and the next read gives 0.
    while (SUCCEEDED(content->Read(buffer, sizeof(buffer), &got)) && got > 0)
      body_.append(buffer, got);
  }
  std::vector<std::string> fields() const {
    return {std::to_string(status_), reason_, headers_, body_};
  }

 private:
  int status_;
  std::string reason_, headers_, body_;
};

// Carries one request to the host and its answer back. The answer is written by finish(), called
// by the "request" command when the handler returns without a deferral, or else by the deferral's
// Complete().
class DoubleResourceArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  DoubleResourceArgs(std::string id, ComRef<ICoreWebView2WebResourceRequest> request)
      : id_(std::move(id)), request_(std::move(request)) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    // The caller gets a reference of its own to release, as request_ keeps the one held here.
    request_->AddRef();
    *request = request_.get();
    return S_OK;
  }
  DOUBLE_SLOT(get_Response)
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // The cast relies on the response having been made by
    // DoubleEnvironment::CreateWebResourceResponse; an object of another class behind this
    // interface would be misread. A second call replaces the first answer.
    response_ = ComRef<DoubleResponse>::share(static_cast<DoubleResponse*>(response));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return defer(this, deferred_, deferral);
  }
  bool deferred() const { return deferred_; }
  // Writes the answer the host gave (or that it gave none).
  void finish() const {
    // An answered request gives six fields: response, the id, status, reason, headers and body. An
    // unanswered one gives three, ending in "none". The id is the one in the test's command, which
    // lets the test match answers that were deferred and arrive in another order.
    std::vector<std::string> line = {"response", id_};
    if (response_) {
      for (auto& field : response_->fields()) line.push_back(field);
    } else {
      line.push_back("none");
    }
    log_line(line);
  }

 private:
  std::string id_;
  ComRef<ICoreWebView2WebResourceRequest> request_;
  ComRef<DoubleResponse> response_;
  bool deferred_ = false;
};

// The host's decision is read as soon as its handler returns, as these arguments offer no
// deferral. A Cancel put later than that has no effect on the navigation.
class DoubleStartingArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit DoubleStartingArgs(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return give(uri_, uri); }
  DOUBLE_SLOT(get_IsUserInitiated)
  DOUBLE_SLOT(get_IsRedirected)
  DOUBLE_SLOT(get_RequestHeaders)
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    *cancel = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  bool cancelled() const { return cancel_; }

 private:
  std::string uri_;
  BOOL cancel_ = FALSE;
};

class DoubleLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs> {};
class DoubleCompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {};

class DoubleMessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  DoubleMessageArgs(std::string source, std::string message)
      : source_(std::move(source)), message_(std::move(message)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return give(source_, source); }
  DOUBLE_SLOT(get_WebMessageAsJson)
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override {
    return give(message_, message);
  }

 private:
  std::string source_, message_;
};

class DoubleNewWindowArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit DoubleNewWindowArgs(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return give(uri_, uri); }
  DOUBLE_SLOT(put_NewWindow)
  DOUBLE_SLOT(get_NewWindow)
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  bool handled() const { return handled_; }

 private:
  std::string uri_;
  BOOL handled_ = FALSE;
};

class DoubleFailedArgs final
    : public ComObject<ICoreWebView2ProcessFailedEventArgs2, ICoreWebView2ProcessFailedEventArgs> {
 public:
  // The numbers are kept as the test gave them and cast when read, so a test can also send a value
  // that the enumerations do not name.
  DoubleFailedArgs(int kind, int reason) : kind_(kind), reason_(reason) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) override {
    *kind = static_cast<ProcessFailedKind>(kind_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Reason(ProcessFailedReason* reason) override {
    *reason = static_cast<ProcessFailedReason>(reason_);
    return S_OK;
  }

 private:
  int kind_, reason_;
};

// A key press on its way to the host. Handled starts as FALSE and is read back right after the
// handler returns, so an unhandled key, or one offered with no handler registered, is logged as 0.
class DoubleKeyArgs final : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  DoubleKeyArgs(int kind, UINT key, INT lparam) : kind_(kind), key_(key), lparam_(lparam) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(KeyEventKind* kind) override {
    *kind = static_cast<KeyEventKind>(kind_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override {
    *key = key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override {
    *lparam = lparam_;
    return S_OK;
  }
  // The scan code is bits 16 to 23 of the message's lParam: 1966081 shifted right by 16 gives 30.
  // The repeat count is given as 1 and the four flags as FALSE whatever the lParam holds, so a
  // host that needs those bits has to read get_KeyEventLParam.
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(PhysicalKeyStatus* status) override {
    *status = {1, static_cast<UINT32>((lparam_ >> 16) & 0xff), FALSE, FALSE, FALSE, FALSE};
    return S_OK;
  }
  DOUBLE_PROPERTY(Handled, handled_)

 private:
  int kind_;
  UINT key_;
  INT lparam_;
  BOOL handled_ = FALSE;
};

// A download whose progress is driven by the test: no bytes move, and the state changes only when
// the "download-state" command calls change(). It holds one state handler, so adding another
// replaces the first, and removal ignores the token.
class DoubleDownload final : public ComObject<ICoreWebView2DownloadOperation> {
 public:
  DoubleDownload(std::string uri, std::string disposition, std::string mime)
      : uri_(std::move(uri)), disposition_(std::move(disposition)), mime_(std::move(mime)) {}
  DOUBLE_SLOT(add_BytesReceivedChanged)
  DOUBLE_SLOT(remove_BytesReceivedChanged)
  DOUBLE_SLOT(add_EstimatedEndTimeChanged)
  DOUBLE_SLOT(remove_EstimatedEndTimeChanged)
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                             EventToken* token) override {
    state_changed_ = ComRef<ICoreWebView2StateChangedEventHandler>::share(handler);
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventToken) override {
    state_changed_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return give(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* disposition) override {
    return give(disposition_, disposition);
  }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* mime) override { return give(mime_, mime); }
  DOUBLE_SLOT(get_TotalBytesToReceive)
  DOUBLE_SLOT(get_BytesReceived)
  DOUBLE_SLOT(get_EstimatedEndTime)
  DOUBLE_SLOT(get_ResultFilePath)
  HRESULT STDMETHODCALLTYPE get_State(DownloadState* state) override {
    *state = static_cast<DownloadState>(state_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(DownloadInterruptReason* reason) override {
    *reason = static_cast<DownloadInterruptReason>(reason_);
    return S_OK;
  }
  // Moves to `state` for `reason` and tells the handler.
  void change(int state, int reason) {
    // The new values are stored before the handler is called, because the event carries no
    // arguments and the handler has to ask this object for its state and reason.
    state_ = state;
    reason_ = reason;
    if (state_changed_) state_changed_->Invoke(this, nullptr);
  }

 private:
  std::string uri_, disposition_, mime_;
  int state_ = 0, reason_ = 0;
  ComRef<ICoreWebView2StateChangedEventHandler> state_changed_;
};

// Carries the host's choices for a starting download. The path begins as the runtime's own and
// stays so unless the host puts another; finish() then logs and acts on whatever is held at that
// moment.
class DoubleDownloadArgs final : public ComObject<ICoreWebView2DownloadStartingEventArgs> {
 public:
  // The runtime's own choice of path: its folder and the address's last segment.
  DoubleDownloadArgs(ComRef<DoubleDownload> download, std::string path)
      : download_(std::move(download)), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    download_->AddRef();
    *operation = download_.get();
    return S_OK;
  }
  DOUBLE_PROPERTY(Cancel, cancel_)
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return give(path_, path); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    path_ = text_of(path);
    return S_OK;
  }
  DOUBLE_PROPERTY(Handled, handled_)
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return defer(this, deferred_, deferral);
  }
  bool deferred() const { return deferred_; }
  // Writes what the host decided, and the file, as the runtime starts writing it.
  void finish() const {
    log_line({"download", path_, flag(cancel_), flag(handled_)});
    // A cancelled download is logged like any other but leaves no file. Handled has no influence
    // here.
    if (cancel_) return;
    // CREATE_NEW makes an empty file and fails if one is already there, so an existing file at the
    // chosen path keeps its content. A failure, such as a missing folder, leaves no trace in the
    // log; the test has to look for the file itself.
    HANDLE file = CreateFileW(base::wide_text(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }

 private:
  ComRef<DoubleDownload> download_;
  std::string path_;
  BOOL cancel_ = FALSE, handled_ = FALSE;
  bool deferred_ = false;
};

// One handler per event, as the host registers one.
template <class Handler>
struct Event {
  ComRef<Handler> handler;
  HRESULT add(Handler* added, EventToken* token, const char* name) {
    handler = ComRef<Handler>::share(added);
    token->value = 1;
    log_line({"handler", name});
    return S_OK;
  }
  template <class Sender, class Args>
  void raise(Sender* sender, Args* args) const {
    if (handler) handler->Invoke(sender, args);
  }
};

// Writes the add and remove methods of one event together with its field, name##_. The field is
// public where the macro is used in a public section, which the command table needs in order to
// raise events from outside the class.
#define DOUBLE_EVENT(name, Handler)                                                    \
  HRESULT STDMETHODCALLTYPE add_##name(Handler* handler, EventToken* token) override { \
    return name##_.add(handler, token, #name);                                         \
  }                                                                                    \
  HRESULT STDMETHODCALLTYPE remove_##name(EventToken) override {                       \
    name##_.handler = nullptr;                                                         \
    return S_OK;                                                                       \
  }                                                                                    \
  Event<Handler> name##_;

// Keeps no state, so get_Profile can make a new one on each call. Clearing the data removes
// nothing: it is logged, and success is reported in a later turn.
class DoubleProfile final : public ComObject<ICoreWebView2Profile2, ICoreWebView2Profile> {
 public:
  DOUBLE_SLOT(get_ProfileName)
  DOUBLE_SLOT(get_IsInPrivateModeEnabled)
  DOUBLE_SLOT(get_ProfilePath)
  DOUBLE_SLOT(get_DefaultDownloadFolderPath)
  DOUBLE_SLOT(put_DefaultDownloadFolderPath)
  DOUBLE_SLOT(get_PreferredColorScheme)
  DOUBLE_SLOT(put_PreferredColorScheme)
  DOUBLE_SLOT(ClearBrowsingData)
  DOUBLE_SLOT(ClearBrowsingDataInTimeRange)
  HRESULT STDMETHODCALLTYPE
  ClearBrowsingDataAll(ICoreWebView2ClearBrowsingDataCompletedHandler* handler) override {
    log_line({"clear-browsing-data"});
    // The reference keeps the handler alive until the later turn, when the host may have released
    // its own.
    auto waiting = ComRef<ICoreWebView2ClearBrowsingDataCompletedHandler>::share(handler);
    later([waiting] { waiting->Invoke(S_OK); });
    return S_OK;
  }
};

// The web view as the host sees it. The host's calls are logged here, and the test's commands come
// in through run(), which raises the events below on the registered handlers. Loads pass through
// navigate() whichever side asks for them. After close() commands are refused and loads under way
// stop at their next step.
class DoubleWebview final
    : public ComObject<ICoreWebView2_13, ICoreWebView2, ICoreWebView2_2, ICoreWebView2_3,
                       ICoreWebView2_4, ICoreWebView2_5, ICoreWebView2_6, ICoreWebView2_7,
                       ICoreWebView2_8, ICoreWebView2_9, ICoreWebView2_10, ICoreWebView2_11,
                       ICoreWebView2_12> {
 public:
  // The later interfaces, up to the profile.
  DOUBLE_SLOT(add_WebResourceResponseReceived)
  DOUBLE_SLOT(remove_WebResourceResponseReceived)
  DOUBLE_SLOT(NavigateWithWebResourceRequest)
  DOUBLE_SLOT(add_DOMContentLoaded)
  DOUBLE_SLOT(remove_DOMContentLoaded)
  DOUBLE_SLOT(get_CookieManager)
  DOUBLE_SLOT(get_Environment)
  DOUBLE_SLOT(TrySuspend)
  DOUBLE_SLOT(Resume)
  DOUBLE_SLOT(get_IsSuspended)
  DOUBLE_SLOT(SetVirtualHostNameToFolderMapping)
  DOUBLE_SLOT(ClearVirtualHostNameToFolderMapping)
  DOUBLE_SLOT(add_FrameCreated)
  DOUBLE_SLOT(remove_FrameCreated)
  DOUBLE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)
  DOUBLE_SLOT(add_ClientCertificateRequested)
  DOUBLE_SLOT(remove_ClientCertificateRequested)
  DOUBLE_SLOT(OpenTaskManagerWindow)
  DOUBLE_SLOT(PrintToPdf)
  DOUBLE_SLOT(add_IsMutedChanged)
  DOUBLE_SLOT(remove_IsMutedChanged)
  DOUBLE_SLOT(get_IsMuted)
  DOUBLE_SLOT(put_IsMuted)
  DOUBLE_SLOT(add_IsDocumentPlayingAudioChanged)
  DOUBLE_SLOT(remove_IsDocumentPlayingAudioChanged)
  DOUBLE_SLOT(get_IsDocumentPlayingAudio)
  DOUBLE_SLOT(add_IsDefaultDownloadDialogOpenChanged)
  DOUBLE_SLOT(remove_IsDefaultDownloadDialogOpenChanged)
  DOUBLE_SLOT(get_IsDefaultDownloadDialogOpen)
  DOUBLE_SLOT(OpenDefaultDownloadDialog)
  DOUBLE_SLOT(CloseDefaultDownloadDialog)
  DOUBLE_SLOT(get_DefaultDownloadDialogCornerAlignment)
  DOUBLE_SLOT(put_DefaultDownloadDialogCornerAlignment)
  DOUBLE_SLOT(get_DefaultDownloadDialogMargin)
  DOUBLE_SLOT(put_DefaultDownloadDialogMargin)
  DOUBLE_SLOT(add_BasicAuthenticationRequested)
  DOUBLE_SLOT(remove_BasicAuthenticationRequested)
  DOUBLE_SLOT(CallDevToolsProtocolMethodForSession)
  DOUBLE_SLOT(add_ContextMenuRequested)
  DOUBLE_SLOT(remove_ContextMenuRequested)
  DOUBLE_SLOT(add_StatusBarTextChanged)
  DOUBLE_SLOT(remove_StatusBarTextChanged)
  DOUBLE_SLOT(get_StatusBarText)
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override {
    *profile = new DoubleProfile;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    // The same settings object is given out each time, so what the host puts through one pointer
    // is read through another.
    settings_->AddRef();
    *settings = settings_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return give(source_, uri); }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    log_line({"navigate", text_of(uri)});
    navigate(text_of(uri));
    return S_OK;
  }
  // The markup goes to the log and nowhere else; the load itself runs as one of about:blank, which
  // is also the address get_Source gives afterwards.
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override {
    log_line({"navigate-to-string", text_of(html)});
    navigate("about:blank");
    return S_OK;
  }
  DOUBLE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  DOUBLE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  DOUBLE_SLOT(add_SourceChanged)
  DOUBLE_SLOT(remove_SourceChanged)
  DOUBLE_SLOT(add_HistoryChanged)
  DOUBLE_SLOT(remove_HistoryChanged)
  DOUBLE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  DOUBLE_SLOT(add_FrameNavigationStarting)
  DOUBLE_SLOT(remove_FrameNavigationStarting)
  DOUBLE_SLOT(add_FrameNavigationCompleted)
  DOUBLE_SLOT(remove_FrameNavigationCompleted)
  DOUBLE_SLOT(add_ScriptDialogOpening)
  DOUBLE_SLOT(remove_ScriptDialogOpening)
  DOUBLE_SLOT(add_PermissionRequested)
  DOUBLE_SLOT(remove_PermissionRequested)
  DOUBLE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR script,
                                                                IUnknown*) override {
    log_line({"script", text_of(script)});
    return S_OK;
  }
  DOUBLE_SLOT(RemoveScriptToExecuteOnDocumentCreated)
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown*) override {
    log_line({"execute", text_of(script)});
    return S_OK;
  }
  DOUBLE_SLOT(CapturePreview)
  HRESULT STDMETHODCALLTYPE Reload() override {
    log_line({"reload"});
    // Loads the address of the last content loading again. A reload before any load has got that
    // far starts one with an empty address.
    navigate(source_);
    return S_OK;
  }
  DOUBLE_SLOT(PostWebMessageAsJson)
  DOUBLE_SLOT(PostWebMessageAsString)
  DOUBLE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  DOUBLE_SLOT(CallDevToolsProtocolMethod)
  DOUBLE_SLOT(get_BrowserProcessId)
  DOUBLE_SLOT(get_CanGoBack)
  DOUBLE_SLOT(get_CanGoForward)
  DOUBLE_SLOT(GoBack)
  DOUBLE_SLOT(GoForward)
  DOUBLE_SLOT(GetDevToolsProtocolEventReceiver)
  DOUBLE_SLOT(Stop)
  DOUBLE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  DOUBLE_SLOT(add_DocumentTitleChanged)
  DOUBLE_SLOT(remove_DocumentTitleChanged)
  DOUBLE_SLOT(get_DocumentTitle)
  DOUBLE_SLOT(AddHostObjectToScript)
  DOUBLE_SLOT(RemoveHostObjectFromScript)
  DOUBLE_SLOT(OpenDevToolsWindow)
  DOUBLE_SLOT(add_ContainsFullScreenElementChanged)
  DOUBLE_SLOT(remove_ContainsFullScreenElementChanged)
  DOUBLE_SLOT(get_ContainsFullScreenElement)
  DOUBLE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          ResourceContext context) override {
    log_line({"filter", text_of(uri), std::to_string(static_cast<int>(context))});
    return S_OK;
  }
  DOUBLE_SLOT(RemoveWebResourceRequestedFilter)
  DOUBLE_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)

  // The three steps of a load, each in its own loop turn; a cancelled start ends it.
  void navigate(std::string uri) {
    // The queued steps hold the web view, so it outlives a host that releases it in the middle of
    // a load.
    auto self = ComRef<DoubleWebview>::share(this);
    later([self, uri] {
      if (self->closed_) return;
      auto args = ComRef<DoubleStartingArgs>::adopt(new DoubleStartingArgs(uri));
      self->NavigationStarting_.raise(self.get(), args.get());
      log_line({"navigation-starting", uri, flag(args->cancelled())});
      if (args->cancelled()) return;
      later([self, uri] {
        // Checked again at each step, since the host may close the web view between two turns or
        // inside a handler.
        if (self->closed_) return;
        // The address changes here and not at the start, so a cancelled load leaves the old one in
        // place. A message posted between the two steps still carries the old page's address.
        self->source_ = uri;
        auto loading = ComRef<DoubleLoadingArgs>::adopt(new DoubleLoadingArgs);
        self->ContentLoading_.raise(self.get(), loading.get());
        log_line({"content-loading", uri});
        later([self, uri] {
          if (self->closed_) return;
          auto completed = ComRef<DoubleCompletedArgs>::adopt(new DoubleCompletedArgs);
          self->NavigationCompleted_.raise(self.get(), completed.get());
          log_line({"navigation-completed", uri});
        });
      });
    });
  }

  void run(const std::vector<std::string>& command);
  // Offers a key press to the host through the web view's controller; whether it handled it.
  std::function<bool(int kind, UINT key, INT lparam)> offer_key;
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  ComRef<DoubleSettings> settings_ = ComRef<DoubleSettings>::adopt(new DoubleSettings);
  std::string source_;
  bool closed_ = false;
};

// The window the runtime makes in the web view's container, with a drop target of its own
// that counts the references others (OLE, while it is registered) hold on it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // freed by its last Release
struct DropTargetInterface : IDropTarget {
  static constexpr GUID kIid = iid("00000122-0000-0000-c000-000000000046");
};
#pragma GCC diagnostic pop
class DoubleDropTarget final : public ComObject<DropTargetInterface> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  // The references held besides the double's own.
  ULONG held_by_others() {
    // Release() returns the count that remains, so a paired AddRef() and Release() reads it
    // without changing it. The one subtracted is the reference in runtime_window(). With one
    // reference held outside, the count goes from 2 to 3 and back to 2, and the result is 1.
    AddRef();
    return Release() - 1;
  }
};
struct RuntimeWindow {
  HWND window = nullptr;
  ComRef<DoubleDropTarget> drop_target;
};
RuntimeWindow& runtime_window() {
  static RuntimeWindow made;
  return made;
}
// Makes the runtime's window in `container`; the last one made is the one the test asks about.
HWND make_runtime_window(HWND container) {
  RuntimeWindow& made = runtime_window();
  made.window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, container,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  // Replaces the drop target of the window made before, so "drop-targets" counts the references on
  // the newest one.
  made.drop_target = ComRef<DoubleDropTarget>::adopt(new DoubleDropTarget);
  // Registration needs OLE initialised on this thread and a valid window. When it fails the target
  // is still kept, with no reference from OLE, and the log says "no drop target".
  const HRESULT registered = RegisterDragDrop(made.window, made.drop_target.get());
  log_line({"runtime-window", SUCCEEDED(registered) ? "drop target registered" : "no drop target"});
  return made.window;
}

// Every web view made, in order: the browser process's failure reaches them all.
std::vector<ComRef<DoubleWebview>>& all_webviews() {
  static std::vector<ComRef<DoubleWebview>> made;
  return made;
}

// The download the test started last.
ComRef<DoubleDownload>& last_download() {
  // Keeps the download alive after its event has ended, so "download-state" can still change it.
  // It is kept even when the host cancelled.
  static ComRef<DoubleDownload> download;
  return download;
}

// The test's commands, by name.
using CommandRun = void (*)(DoubleWebview& webview, const std::vector<std::string>& fields);
// The table's row for one command. The handler receives the whole line, with the name at index 0
// and the arguments from 1. It may index up to `fields` without checking, because run() compares
// the count first.
struct Command {
  const char* name;
  size_t fields;  // after the name
  CommandRun run;
};

const Command kCommands[] = {
    {"message", 1,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       LPWSTR source = nullptr;
       // The sender's address is whatever get_Source gives now, so it is empty until a first load
       // has reached content loading.
       webview.get_Source(&source);
       auto args = ComRef<DoubleMessageArgs>::adopt(new DoubleMessageArgs(take_text(source), f[1]));
       webview.WebMessageReceived_.raise(&webview, args.get());
     }},
    {"request", 5,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       auto request = ComRef<ICoreWebView2WebResourceRequest>::adopt(
           new DoubleRequest(f[2], f[3], f[4], f[5]));
       auto args = ComRef<DoubleResourceArgs>::adopt(new DoubleResourceArgs(f[1], request));
       webview.WebResourceRequested_.raise(&webview, args.get());
       // Without a deferral the answer is final when the handler returns and is written before the
       // command's "done" line. With one, it is written when the host completes it, often after
       // "done". With no handler registered, "none" is written at once.
       if (!args->deferred()) args->finish();
     }},
    {"navigate", 1,
     [](DoubleWebview& webview, const std::vector<std::string>& f) { webview.navigate(f[1]); }},
    {"new-window", 1,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       auto args = ComRef<DoubleNewWindowArgs>::adopt(new DoubleNewWindowArgs(f[1]));
       webview.NewWindowRequested_.raise(&webview, args.get());
       log_line({"new-window", f[1], flag(args->handled())});
     }},
    {"process-failed", 2,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       const int kind = std::stoi(f[1]);
       auto args = ComRef<DoubleFailedArgs>::adopt(new DoubleFailedArgs(kind, std::stoi(f[2])));
       if (kind != static_cast<int>(ProcessFailedKind::BrowserProcessExited)) {
         // Failures other than the browser process's go to the web view the commands act on and
         // nowhere else.
         return webview.ProcessFailed_.raise(&webview, args.get());
       }
       for (const auto& each : all_webviews()) {
         // One set of arguments is shared by all the web views. Closed ones are passed over,
         // including one that a handler closed earlier in this loop.
         if (!each->closed()) each->ProcessFailed_.raise(each.get(), args.get());
       }
     }},
    {"drop-targets", 0,
     [](DoubleWebview&, const std::vector<std::string>&) {
       auto& target = runtime_window().drop_target;
       log_line({"drop-targets", target ? std::to_string(target->held_by_others()) : "none"});
     }},
    {"key", 3,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       // The lParam is read as a signed 32-bit number, so one with its top bit set has to be
       // written as negative: 0xC01E0001 is -1071775743. Its unsigned form is out of range for
       // std::stoi, which throws.
       const bool handled =
           webview.offer_key(std::stoi(f[1]), static_cast<UINT>(std::stoul(f[2])), std::stoi(f[3]));
       log_line({"key", f[2], flag(handled)});
     }},
    {"download", 3,
     [](DoubleWebview& webview, const std::vector<std::string>& f) {
       auto download = ComRef<DoubleDownload>::adopt(new DoubleDownload(f[1], f[2], f[3]));
       // Set before the event is raised, so that a later "download-state" finds this download and
       // not the one before it.
       last_download() = download;
       // In "files/report.pdf" the last slash is at 5, so the segment starts at 6 and is
       // "report.pdf". With no slash, npos plus 1 wraps to 0 and the whole text is used. An
       // address ending in a slash gives an empty segment, and a query stays part of the name.
       const std::string segment = f[1].substr(f[1].rfind('/') + 1);
       auto args = ComRef<DoubleDownloadArgs>::adopt(
           new DoubleDownloadArgs(download, "C:\\runtime-downloads\\" + segment));
       webview.DownloadStarting_.raise(&webview, args.get());
       if (!args->deferred()) args->finish();
     }},
    {"download-state", 2,
     [](DoubleWebview&, const std::vector<std::string>& f) {
       // Before the first download this does nothing, and the command is still logged as done.
       if (last_download()) last_download()->change(std::stoi(f[1]), std::stoi(f[2]));
     }},
    {"close-request", 0,
     [](DoubleWebview& webview, const std::vector<std::string>&) {
       // The event carries no arguments. The null needs its type written out, as raise() deduces
       // the argument type from a pointer.
       webview.WindowCloseRequested_.raise(&webview, static_cast<IUnknown*>(nullptr));
     }},
};

// Answers each command with one line, "done" or "refused", that the test can wait for. "done"
// comes after the events were raised and the handlers returned; for "navigate" it means just that
// the load is queued. The line must have at least one field, since its name is read without a
// check.
void DoubleWebview::run(const std::vector<std::string>& command) {
  if (closed_) return log_line({"refused", command[0], "the web view is closed"});
  for (const Command& known : kCommands) {
    if (command[0] != known.name) continue;
    // The count includes the name, so "key" with its three arguments must have 4 fields. This
    // keeps the table's functions from indexing past the end.
    if (command.size() != known.fields + 1) return log_line({"refused", command[0], "fields"});
    known.run(*this, command);
    return log_line({"done", command[0]});
  }
  log_line({"refused", command[0], "unknown"});
}

// The web view the commands act on: the last one created.
ComRef<DoubleWebview>& current_webview() {
  static ComRef<DoubleWebview> webview;
  return webview;
}

// Runs a whole batch within one tick. If "navigate" and "message" are read together, the message
// is raised before the load has started and carries the old address; a test that wants it from the
// new page waits for "navigation-completed" before adding the message.
void run_commands() {
  for (const auto& command : runtime_double::new_commands()) {
    // The copy holds the web view while its handlers run. It is looked up again for each command.
    if (auto webview = current_webview()) {
      webview->run(command);
    } else {
      log_line({"refused", command[0], "no web view"});
    }
  }
}

// Owns the web view and the runtime's window and keeps what the host puts, writing most of it to
// the log. The values are stored and read back but not applied: the runtime's window keeps its
// first size and parent whatever the bounds, visibility or parent window.
class DoubleController final : public ComObject<ICoreWebView2Controller2, ICoreWebView2Controller> {
 public:
  // The new controller's web view is the one the commands act on from now on.
  explicit DoubleController(HWND parent) : parent_(parent) {
    // webview_ already exists here, as its initialiser runs before the constructor's body.
    current_webview() = webview_;
    all_webviews().push_back(webview_);
    runtime_window_ = make_runtime_window(parent);
    // Key presses are the controller's event, while commands know just the web view, so the web
    // view gets this way back. It captures a plain pointer because a counted one would make the
    // controller and its web view keep each other alive. After Close(), run() refuses commands
    // before they can reach it.
    webview_->offer_key = [this](int kind, UINT key, INT lparam) {
      auto args = ComRef<DoubleKeyArgs>::adopt(new DoubleKeyArgs(kind, key, lparam));
      AcceleratorKeyPressed_.raise(this, args.get());
      BOOL handled = FALSE;
      args->get_Handled(&handled);
      return handled != FALSE;
    };
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    *visible = visible_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    visible_ = visible;
    log_line({"visible", flag(visible)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    *bounds = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    bounds_ = bounds;
    log_line({"bounds", std::to_string(bounds.left), std::to_string(bounds.top),
              std::to_string(bounds.right), std::to_string(bounds.bottom)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override {
    *zoom = zoom_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override {
    zoom_ = zoom;
    // std::to_string writes six decimals, so a zoom of 1.25 is logged as 1.250000.
    log_line({"zoom", std::to_string(zoom)});
    return S_OK;
  }
  DOUBLE_SLOT(add_ZoomFactorChanged)
  DOUBLE_SLOT(remove_ZoomFactorChanged)
  DOUBLE_SLOT(SetBoundsAndZoomFactor)
  DOUBLE_SLOT(MoveFocus)
  DOUBLE_SLOT(add_MoveFocusRequested)
  DOUBLE_SLOT(remove_MoveFocusRequested)
  DOUBLE_SLOT(add_GotFocus)
  DOUBLE_SLOT(remove_GotFocus)
  DOUBLE_SLOT(add_LostFocus)
  DOUBLE_SLOT(remove_LostFocus)
  DOUBLE_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    *parent = parent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
    parent_ = parent;
    return S_OK;
  }
  DOUBLE_SLOT(NotifyParentWindowPositionChanged)
  HRESULT STDMETHODCALLTYPE Close() override {
    log_line({"close"});
    // Marking the web view closed comes first, so that anything the window's destruction sets off
    // already finds it closed. Loads still queued end at their next step without raising further
    // events.
    webview_->close();
    // The runtime's window goes with its controller.
    if (IsWindow(runtime_window_)) DestroyWindow(runtime_window_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) override {
    webview_->AddRef();
    *webview = webview_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Color* color) override {
    *color = background_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
    background_ = color;
    // Alpha comes first, then red, green and blue, each as a decimal number.
    log_line({"background", std::to_string(color.a), std::to_string(color.r),
              std::to_string(color.g), std::to_string(color.b)});
    return S_OK;
  }

 private:
  HWND parent_;
  HWND runtime_window_ = nullptr;
  BOOL visible_ = TRUE;
  RECT bounds_{};
  double zoom_ = 1;
  Color background_{255, 255, 255, 255};
  ComRef<DoubleWebview> webview_ = ComRef<DoubleWebview>::adopt(new DoubleWebview);
};

class DoubleEnvironment final : public ComObject<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // The window is checked at the time of the call, while the controller is made in a later turn.
    // If the container is gone by then, the host still gets a controller, and the log says "no
    // drop target".
    log_line({"create-controller", IsWindow(parent) ? "window" : "no window"});
    auto waiting =
        ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    later([waiting, parent] {
      // The double's reference to the controller ends with this task, so the host has to take one
      // of its own inside Invoke to keep it. The web view lives on in all_webviews() either way.
      auto controller = ComRef<DoubleController>::adopt(new DoubleController(parent));
      waiting->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    *response = new DoubleResponse(content, status, text_of(reason), text_of(headers));
    return S_OK;
  }
};

// Reads one text property of the options through a pointer to its getter. "(none)" marks missing
// options or a getter that failed, which the log thus keeps apart from a property set to an empty
// text.
std::string option_text(
    ICoreWebView2EnvironmentOptions* options,
    HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (!options || FAILED((options->*get)(&value))) return "(none)";
  return take_text(value);
}

}  // namespace

// The entry through which the host reaches everything above: it gets an environment from here, a
// controller from that, and the web view from the controller. The C linkage keeps the exported
// name free of C++ mangling, so it can be looked up by name. The first parameter is ignored.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool, int runtime_kind, LPCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // The options are read and logged during the call and not kept, so later changes to them go
  // unseen.
  const auto read = query<ICoreWebView2EnvironmentOptions>(options);
  log_line(
      {"environment", std::to_string(runtime_kind), text_of(user_data_folder),
       option_text(read.get(), &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments),
       option_text(read.get(), &ICoreWebView2EnvironmentOptions::get_Language)});
  auto waiting = ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  // Success is reported in a later turn, after this function has returned, so the host must be
  // ready for a callback that comes from its message loop. This is also the call to later() that
  // starts the timer, which ties the double to the calling thread.
  later([waiting] {
    auto environment = ComRef<DoubleEnvironment>::adopt(new DoubleEnvironment);
    waiting->Invoke(S_OK, environment.get());
  });
  return S_OK;
}
