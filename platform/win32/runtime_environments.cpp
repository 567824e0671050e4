/*
 * Creates browser environments and keeps one per profile folder. for_folder returns the one it
 * has, or lets create start a new one and wait for it while the thread's messages are dispatched.
 * A success is stored and a failure is not, so a later call tries again. After forget has dropped
 * an environment, the next request for its folder makes a new one.
 */
#include "platform/win32/runtime_environments.h"

#include <utility>

#include "platform/win32/runtime_async.h"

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
  // Accepts the value but does not keep it: the getter goes on answering FALSE.
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return S_OK;
  }

 private:
  // Each call hands out a fresh copy on the COM heap, which the caller frees, so the stored text
  // stays ours. A null copy means the allocation failed.
  static HRESULT give(const std::string& text, LPWSTR* value) {
    *value = give_text(text);
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  // A null value clears the stored text.
  static HRESULT keep(LPCWSTR value, std::string& text) {
    text = value ? base::utf8_text(value) : "";
    return S_OK;
  }

  std::string arguments_;
  std::string language_;
  std::string target_version_;
};

}  // namespace

base::Result<ComRef<runtime::ICoreWebView2Environment>> RuntimeEnvironments::for_folder(
    const EnvironmentSettings& settings) {
  // The folder alone is the key: while its entry stays, other browser arguments or another
  // language in `settings` have no effect.
  if (auto found = environments_.find(settings.profile_folder); found != environments_.end()) {
    return found->second;
  }
  auto created = create(settings);
  if (created) environments_.emplace(settings.profile_folder, *created);
  return created;
}

void RuntimeEnvironments::forget(const runtime::ICoreWebView2Environment* environment) {
  // Matches by object identity, not by folder. Only the map's reference is released, so anyone
  // still holding the environment keeps it alive.
  std::erase_if(environments_,
                [environment](const auto& entry) { return entry.second.get() == environment; });
}

base::Result<ComRef<runtime::ICoreWebView2Environment>> RuntimeEnvironments::create(
    const EnvironmentSettings& settings) {
  // adopt takes over the reference the object is made with. Holding it here keeps the options
  // alive until the wait below is over.
  const auto options = ComRef<EnvironmentOptions>::adopt(
      new EnvironmentOptions(settings.browser_arguments, settings.language));
  const std::wstring folder = base::wide_text(settings.profile_folder);
  return await_created<runtime::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                       runtime::ICoreWebView2Environment>(
      [&](runtime::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
        return client_.create_environment(true, client_.runtime_kind, folder.c_str(), options.get(),
                                          handler);
      },
      "the browser environment");
}

}  // namespace platform::win32
