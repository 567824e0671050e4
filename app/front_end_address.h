#pragma once
// The production front end's address, compiled into the program. It sits alone in its own
// unit so that a test build of the program can link its own definition in front of the
// library's (an archive member is only taken when nothing before it defined its symbol).

#include <string_view>

namespace app {

std::string_view built_in_front_end_address();

}  // namespace app
