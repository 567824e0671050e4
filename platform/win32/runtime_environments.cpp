#include "platform/win32/runtime_environments.h"

#include <utility>

namespace platform::win32 {

namespace {

// The options the environment is created with; the runtime reads them during the creation.
class EnvironmentOptions final : public ComObject<runtime::ICoreWebView2EnvironmentOptions> {
 public:
  EnvironmentOptions(std::string arguments, std::string language)
      : arguments_(std::move(arguments)), language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return give(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return keep(value, arguments_);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return give(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return keep(value, language_); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return give(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return keep(value, target_version_);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return S_OK;
  }

 private:
  static HRESULT give(const std::string& text, LPWSTR* value) {
    *value = give_text(text);
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT keep(LPCWSTR value, std::string& text) {
    text = value ? base::utf8_text(value) : "";
    return S_OK;
  }

  std::string arguments_;
  std::string language_;
  std::string target_version_;
};

std::string runtime_error(std::string_view what, HRESULT result) {
  return std::string(what) + ": " + base::windows_error_text(static_cast<unsigned long>(result));
}

}  // namespace

base::Status pump_messages_until(const bool& done) {
  MSG message;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return base::fail("the loop ended while the web view runtime was starting");
    }
    if (got == -1) return base::fail(runtime_error("cannot read the window messages", E_FAIL));
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

base::Result<ComRef<runtime::ICoreWebView2Environment>> RuntimeEnvironments::for_folder(
    const EnvironmentSettings& settings) {
  if (auto found = environments_.find(settings.profile_folder); found != environments_.end()) {
    return found->second;
  }
  auto created = create(settings);
  if (created) environments_.emplace(settings.profile_folder, *created);
  return created;
}

base::Result<ComRef<runtime::ICoreWebView2Environment>> RuntimeEnvironments::create(
    const EnvironmentSettings& settings) {
  // The answer may come before the entry returns or in a later message; both are kept here.
  struct Outcome {
    bool done = false;
    HRESULT result = E_PENDING;
    ComRef<runtime::ICoreWebView2Environment> environment;
  };
  auto outcome = std::make_shared<Outcome>();
  auto handler = make_callback<runtime::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [outcome](HRESULT result, runtime::ICoreWebView2Environment* environment) {
        outcome->result = result;
        outcome->environment = ComRef<runtime::ICoreWebView2Environment>::share(environment);
        outcome->done = true;
        return S_OK;
      });
  const auto options = ComRef<EnvironmentOptions>::adopt(
      new EnvironmentOptions(settings.browser_arguments, settings.language));
  const HRESULT started = client_.create_environment(
      true, client_.runtime_kind, base::wide_text(settings.profile_folder).c_str(), options.get(),
      handler.get());
  if (FAILED(started))
    return base::fail(runtime_error("cannot create the browser environment", started));
  if (auto waited = pump_messages_until(outcome->done); !waited) return waited.error();
  if (FAILED(outcome->result) || !outcome->environment) {
    return base::fail(runtime_error("the runtime refused the browser environment",
                                    FAILED(outcome->result) ? outcome->result : E_POINTER));
  }
  return outcome->environment;
}

}  // namespace platform::win32
