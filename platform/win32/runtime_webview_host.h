#pragma once
// The web view host over the runtime's COM interfaces: the loop thread's COM apartment, the
// runtime's client library (loaded once), one browser environment per profile folder, and a
// RuntimeWebview for each web view.

#include <memory>
#include <optional>

#include "platform/win32/runtime_environments.h"
#include "platform/win32/runtime_scheme_requests.h"
#include "platform/win32/webview_host.h"

namespace platform::win32 {

class RuntimeWebviewHost final : public WebviewHost {
 public:
  // `sources` are where discovery read the runtime from; `post` runs tasks on the loop.
  RuntimeWebviewHost(std::shared_ptr<const webhost::RuntimeSources> sources, LoopPost post)
      : sources_(std::move(sources)), post_(std::move(post)) {}
  ~RuntimeWebviewHost() override;

  base::Result<std::unique_ptr<HostedWebview>> create(HWND parent,
                                                      const webhost::FoundRuntime& runtime,
                                                      const webhost::WindowAttributes& attributes,
                                                      webhost::WebviewSpec spec,
                                                      WebviewClosed on_closed) override;

 private:
  base::Status start(const webhost::FoundRuntime& runtime);

  std::shared_ptr<const webhost::RuntimeSources> sources_;
  LoopPost post_;
  bool com_entered_ = false;
  std::optional<RuntimeEnvironments> environments_;
};

}  // namespace platform::win32
