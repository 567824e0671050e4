#pragma once
// A web view handle for tests: it records the scripts evaluated in it and, told to fail,
// refuses them with the given text.

#include <optional>
#include <string>
#include <vector>

#include "bridge/webview_handle.h"

namespace support {

class RecordingWebview : public bridge::WebviewHandle {
 public:
  explicit RecordingWebview(std::string label) : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  base::Status evaluate_script(std::string script) override {
    if (failure) return base::fail(*failure);
    scripts.push_back(std::move(script));
    return {};
  }

  std::vector<std::string> scripts;
  std::optional<std::string> failure;

 private:
  std::string label_;
};

}  // namespace support
