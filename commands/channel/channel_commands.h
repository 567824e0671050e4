#pragma once
// The channel commands, plugin "__CORVANE_CHANNEL__": its one command "fetch" hands a parked
// channel payload to the page. The page names the data id in the Corvane-Channel-Id header;
// the payload goes out as it was parked (JSON text or bytes). A payload is only handed to the
// web view it was parked for. The access check lets this command through without a grant.

#include "commands/command.h"

namespace commands {

const Family& channel_family();

}  // namespace commands
