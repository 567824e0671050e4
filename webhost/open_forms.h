#pragma once
// How each system is asked to open an address (webhost/address_opener.h), written as plain
// values so that both forms are checked on any host: the Windows shell's execute record and
// the command line of a named program on Linux.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "webhost/address_opener.h"

namespace webhost {

// The show state "show normal" of the Windows shell's execute record.
inline constexpr int kShowNormal = 1;

// The Windows shell's extended execute record for one request, with its strings in UTF-8 (the
// backend passes them as zero-terminated UTF-16). The record's size is set and nothing else:
// no mask flags, no owner window, no working directory. An empty member is passed as none.
struct ShellExecuteRequest {
  std::optional<std::string> verb;        // none: the shell's default verb
  std::string file;                       // what the shell runs or opens
  std::optional<std::string> parameters;  // the address, handed to a named program
  std::optional<std::string> class_name;  // "folder" when a folder is explored
  unsigned mask = 0;
  int show = kShowNormal;

  bool operator==(const ShellExecuteRequest&) const = default;
};

// The execute record for `request`. Without a program the address is the file, exactly as
// received, and when it names an existing folder (`names_folder`, which the backend asks the
// file system) the verb is "explore" with the class "folder". With a program the program is the
// file and the parameters are the address quoted as one argument, so that spaces or quotes in
// it cannot add arguments of their own ("https://a.b --switch" stays one). An address with a
// NUL character cannot be quoted and fails with base::kNulInArgument.
base::Result<ShellExecuteRequest> shell_execute_request(const OpenRequest& request,
                                                        bool names_folder);

// The command line that opens `uri` with `program` on Linux: the program's name (to be found
// on PATH), any arguments it needs before the address ("gio" takes "open"), then the address
// as one argument, never through a shell. Programs of other systems ("open", "start",
// "safari") have no Linux form and fail with "PROGRAM is not a program of this system".
base::Result<std::vector<std::string>> linux_program_command(std::string_view program,
                                                             std::string_view uri);

}  // namespace webhost
