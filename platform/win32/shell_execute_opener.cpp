/*
 * Turns an open request into one ShellExecuteExW call. The opener checks whether the address is an
 * existing folder, lets the portable code build a record from that, and hands the record to
 * shell_execute, which converts its strings and reports a failure as a status. Nothing is kept
 * between calls.
 */
#include "platform/win32/shell_execute_opener.h"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/windows_text.h"

namespace platform::win32 {
namespace {

using base::utf8_text;
using base::wide_text;

// False for a missing path. INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone
// would take a missing path for a folder.
bool names_folder(const std::string& address) {
  const DWORD attributes = GetFileAttributesW(wide_text(address).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The record's strings as UTF-16, kept alive for the call; none for an absent member.
struct WideRecord {
  std::optional<std::wstring> verb;
  std::wstring file;
  std::optional<std::wstring> parameters;
  std::optional<std::wstring> class_name;
};

// Empty text counts as absent, so the shell gets a null pointer and not an empty string.
std::optional<std::wstring> wide_member(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return wide_text(*text);
}

const wchar_t* pointer_of(const std::optional<std::wstring>& text) {
  return text ? text->c_str() : nullptr;
}

// Shell extensions may need COM on the calling thread; it is set up for the call when the
// thread has no apartment yet.
class ComApartment {
 public:
  // S_FALSE (already initialized in this mode) also succeeds and needs its own CoUninitialize. A
  // thread in the other apartment mode makes the call fail; it keeps its mode and nothing is
  // undone.
  ComApartment()
      : initialized_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }

 private:
  bool initialized_;
};

}  // namespace

std::shared_ptr<webhost::AddressOpener> ShellExecuteOpener::create() {
  return std::make_shared<ShellExecuteOpener>();
}

base::Status ShellExecuteOpener::open(const webhost::OpenRequest& request) {
  const bool folder = !request.program && names_folder(request.address);
  const auto record = webhost::shell_execute_request(request, folder);
  if (!record) return record.error();
  return shell_execute(*record);
}

base::Status shell_execute(const webhost::ShellExecuteRequest& record) {
  // Must outlive the call: `info` only borrows pointers into these strings.
  const WideRecord wide{wide_member(record.verb), wide_text(record.file),
                        wide_member(record.parameters), wide_member(record.class_name)};
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = record.mask;
  info.lpVerb = pointer_of(wide.verb);
  info.lpFile = wide.file.c_str();
  info.lpParameters = pointer_of(wide.parameters);
  info.lpClass = pointer_of(wide.class_name);
  info.nShow = record.show;
  ComApartment apartment;
  // GetLastError is read before the apartment's destructor runs, so CoUninitialize cannot replace
  // the error.
  if (!ShellExecuteExW(&info)) return base::fail(base::windows_error_text(GetLastError()));
  return {};
}

}  // namespace platform::win32
