#pragma once
// The shell facility's page script: a click on a link meant for a new tab (target "_blank")
// with an http, https, mailto or tel address calls "plugin:shell|open" with the link's
// resolved address and cancels the click, so the web view neither follows the link nor opens
// a window. Installed, main frame only, among the plugins' scripts of every page.

#include <string>

namespace shell {

std::string link_interception_script();

}  // namespace shell
