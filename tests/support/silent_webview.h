#pragma once
// A web view named "main" that takes every script and shows nothing: for fuzz targets that
// need a caller but not what it is sent.

#include <string>

#include "bridge/webview_handle.h"

namespace support {

class SilentWebview : public bridge::WebviewHandle {
 public:
  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  base::Status evaluate_script(std::string) override { return {}; }

 private:
  std::string label_ = "main";
};

}  // namespace support
