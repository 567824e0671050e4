/*
 * Copies the embedded script's bytes into a new string, taking the length from the array.
 */
#include "shell/open/link_interception.h"

#include "velmora_shell_embedded.h"

namespace shell {

std::string link_interception_script() {
  const auto& bytes = scripts::link_interception_js;
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace shell
