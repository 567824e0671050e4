// Child processes on Windows: CreateProcessW with the three standard streams on anonymous
// pipes and no console window; the process handle is kept by process id from start until reap,
// for waiting, collecting and ending the child. Each child is put in a job object of its own
// before it runs (it is created suspended), so that ending it ends the processes it started
// too; where the system refuses the job, only the child itself is ended.
//
// Every pipe is made with both ends not inheritable. Only while one child is created are its
// own three ends made inheritable, under a lock shared by all starts, and they are closed in the
// host before the lock is released; the child is also given exactly those three handles through
// its attribute list. So no child holds another child's pipe end, which would keep that pipe
// from reaching its end (and a reader waiting for it waiting for ever).
#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/locked_map.h"
#include "base/windows_command_line.h"
#include "base/windows_text.h"
#include "shell/process/launch.h"
#include "shell/process/stream_pipes.h"

namespace shell::process {

namespace {

using base::utf8_text;
using base::wide_text;

// The exit code a child ended by terminate reports.
constexpr UINT kTerminatedExitCode = 1;
// Searched for a bare program name when PATHEXT is not set.
constexpr std::wstring_view kDefaultPathExt = L".COM;.EXE;.BAT;.CMD";
// The extensions of files CreateProcessW starts as programs. Batch files are left out: they
// run in the command interpreter, which reads the command line by rules of its own that the
// argument quoting does not cover.
constexpr std::wstring_view kProgramExtensions[] = {L".exe", L".com"};

class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }

  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A started child's process handle, and the job that holds it and what it starts (empty when
// the system refused one).
struct ChildHandles {
  OwnedHandle process;
  OwnedHandle job;
};

// The handles of started children by process id. They are shared with the calls using them,
// so that reap can drop them while another thread still waits on the process.
using ProcessHandles = base::LockedMap<pid_t, std::shared_ptr<ChildHandles>>;

ProcessHandles& process_handles() {
  static ProcessHandles handles;
  return handles;
}

// Held while a child's pipe ends are inheritable (see the top of this file).
std::mutex& inheritance_lock() {
  static std::mutex lock;
  return lock;
}

base::Error last_error() {
  return base::fail(system_error_text(static_cast<int>(GetLastError())));
}

struct Pipe {
  OwnedHandle read;
  OwnedHandle write;
};

base::Result<Pipe> make_pipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, 0)) return last_error();
  return Pipe{OwnedHandle(read), OwnedHandle(write)};
}

// The host's end of a pipe as a C runtime descriptor, which then owns the handle.
base::Result<UniqueFd> host_descriptor(OwnedHandle handle, int access) {
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), access | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return base::fail(system_error_text(ERROR_TOO_MANY_OPEN_FILES));
  handle.release();
  return UniqueFd(fd);
}

bool ends_with_ignoring_case(std::wstring_view text, std::wstring_view tail) {
  if (text.size() < tail.size()) return false;
  return CompareStringOrdinal(text.data() + text.size() - tail.size(),
                              static_cast<int>(tail.size()), tail.data(),
                              static_cast<int>(tail.size()), TRUE) == CSTR_EQUAL;
}

bool names_program_file(const std::wstring& path) {
  const bool program = std::any_of(std::begin(kProgramExtensions), std::end(kProgramExtensions),
                                   [&](auto ext) { return ends_with_ignoring_case(path, ext); });
  if (!program) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring host_variable(const wchar_t* name) {
  std::wstring value(32767, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), 32767);
  value.resize(length < 32767 ? length : 0);
  return value;
}

std::vector<std::wstring> split_list(std::wstring_view list) {
  std::vector<std::wstring> items;
  while (!list.empty()) {
    const auto end = std::min(list.find(L';'), list.size());
    if (end > 0) items.emplace_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return items;
}

// The names tried for `name` in one folder: as given when it has an extension, then with each
// extension of PATHEXT.
std::vector<std::wstring> candidate_names(const std::wstring& name) {
  std::vector<std::wstring> names;
  if (name.find(L'.') != std::wstring::npos) names.push_back(name);
  std::wstring extensions = host_variable(L"PATHEXT");
  if (extensions.empty()) extensions = kDefaultPathExt;
  for (const auto& ext : split_list(extensions)) names.push_back(name + ext);
  return names;
}

// The program file a bare name stands for, searched in the folders of the host's PATH.
base::Result<std::wstring> search_path(const std::wstring& name) {
  const auto names = candidate_names(name);
  for (std::wstring folder : split_list(host_variable(L"PATH"))) {
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    for (const auto& candidate : names) {
      if (names_program_file(folder + candidate)) return folder + candidate;
    }
  }
  return base::fail(system_error_text(ERROR_FILE_NOT_FOUND));
}

// The file to start: a path as given, a bare name found on PATH.
base::Result<std::wstring> program_file(const std::string& executable) {
  const std::wstring wide = wide_text(executable);
  if (wide.find_first_of(L"\\/:") != std::wstring::npos) return wide;
  return search_path(wide);
}

std::vector<std::string> host_environment() {
  std::vector<std::string> env;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return env;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    env.push_back(utf8_text(entry));
  }
  FreeEnvironmentStringsW(block);
  return env;
}

// The Unicode environment block: each "NAME=VALUE" ended by a zero, then one more zero.
std::wstring environment_block(const EnvironmentChange& change) {
  std::wstring block;
  for (const auto& entry : child_environment(host_environment(), change)) {
    block += wide_text(entry);
    block += L'\0';
  }
  if (block.empty()) block += L'\0';
  block += L'\0';
  return block;
}

// A process attribute list naming the only handles the child inherits.
class InheritedHandles {
 public:
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  ~InheritedHandles() {
    if (ready_) DeleteProcThreadAttributeList(list());
  }

  static base::Result<std::unique_ptr<InheritedHandles>> create(std::vector<HANDLE> handles) {
    std::unique_ptr<InheritedHandles> made(new InheritedHandles(std::move(handles)));
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    made->storage_.resize(size);
    if (!InitializeProcThreadAttributeList(made->list(), 1, 0, &size)) return last_error();
    made->ready_ = true;
    if (!UpdateProcThreadAttribute(made->list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   made->handles_.data(), made->handles_.size() * sizeof(HANDLE),
                                   nullptr, nullptr)) {
      return last_error();
    }
    return made;
  }

  LPPROC_THREAD_ATTRIBUTE_LIST list() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
  }

 private:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {}
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  bool ready_ = false;
};

// What CreateProcessW is given, its strings as UTF-16.
struct CreationText {
  std::wstring program;
  std::wstring command_line;
  std::wstring environment;
  std::optional<std::wstring> cwd;
};

base::Result<CreationText> creation_text(const LaunchSpec& spec) {
  auto line = base::windows_command_line(spec.executable, spec.args);
  if (!line) return line.error();
  auto program = program_file(spec.executable);
  if (!program) return program.error();
  CreationText text{std::move(program).value(), wide_text(*line), environment_block(spec.env),
                    std::nullopt};
  if (spec.cwd) text.cwd = wide_text(*spec.cwd);
  return text;
}

// The child's ends of its three pipes, closed in the host once the child has them.
struct ChildEnds {
  OwnedHandle input;
  OwnedHandle output;
  OwnedHandle error;
};

// Creates the process with `ends` as its standard streams; its process information.
base::Result<PROCESS_INFORMATION> create_process(CreationText& text, ChildEnds& ends) {
  std::lock_guard lock(inheritance_lock());
  for (HANDLE end : {ends.input.get(), ends.output.get(), ends.error.get()}) {
    if (!SetHandleInformation(end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return last_error();
  }
  auto inherited =
      InheritedHandles::create({ends.input.get(), ends.output.get(), ends.error.get()});
  if (!inherited) return inherited.error();
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = ends.input.get();
  startup.StartupInfo.hStdOutput = ends.output.get();
  startup.StartupInfo.hStdError = ends.error.get();
  startup.lpAttributeList = (*inherited)->list();
  PROCESS_INFORMATION info{};
  const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                      CREATE_SUSPENDED;
  const BOOL created = CreateProcessW(
      text.program.c_str(), text.command_line.data(), nullptr, nullptr, TRUE, flags,
      text.environment.data(), text.cwd ? text.cwd->c_str() : nullptr, &startup.StartupInfo, &info);
  const DWORD error = GetLastError();
  ends = ChildEnds{};  // closed before another child can be created
  if (!created) return base::fail(system_error_text(static_cast<int>(error)));
  return info;
}

// A job of its own for the suspended process; empty when the system refuses it.
OwnedHandle job_for(HANDLE process) {
  OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
  if (job.get() == nullptr || !AssignProcessToJobObject(job.get(), process)) return OwnedHandle();
  return job;
}

}  // namespace

std::string system_error_text(int code) {
  return base::windows_error_text(static_cast<unsigned long>(code));
}

int broken_pipe_error() {
  return ERROR_NO_DATA;
}

base::Result<StartedChild> start_child(const LaunchSpec& spec) {
  auto text = creation_text(spec);
  if (!text) return text.error();
  auto pipes = make_stream_pipes(make_pipe);
  if (!pipes) return pipes.error();
  ChildEnds ends{std::move(pipes->in.read), std::move(pipes->out.write),
                 std::move(pipes->err.write)};
  auto info = create_process(*text, ends);
  if (!info) return info.error();
  const OwnedHandle thread(info->hThread);
  const auto pid = static_cast<pid_t>(info->dwProcessId);
  auto handles = std::make_shared<ChildHandles>();
  handles->process = OwnedHandle(info->hProcess);
  handles->job = job_for(info->hProcess);
  process_handles().put(pid, std::move(handles));
  const bool resumed = ResumeThread(thread.get()) != static_cast<DWORD>(-1);
  auto stdin_fd = host_descriptor(std::move(pipes->in.write), _O_WRONLY);
  auto stdout_fd = host_descriptor(std::move(pipes->out.read), _O_RDONLY);
  auto stderr_fd = host_descriptor(std::move(pipes->err.read), _O_RDONLY);
  if (!resumed || !stdin_fd || !stdout_fd || !stderr_fd) {
    // The child is running: it is ended and collected, so that none is left unreported.
    (void)terminate(pid);
    (void)wait_for_exit(pid);
    (void)reap(pid);
    return base::fail(system_error_text(ERROR_TOO_MANY_OPEN_FILES));
  }
  return StartedChild{pid, std::move(stdin_fd).value(), std::move(stdout_fd).value(),
                      std::move(stderr_fd).value()};
}

base::Status wait_for_exit(pid_t pid) {
  const auto child = process_handles().find(pid);
  if (child == nullptr) return base::fail(system_error_text(ERROR_INVALID_HANDLE));
  if (WaitForSingleObject(child->process.get(), INFINITE) == WAIT_FAILED) return last_error();
  return {};
}

ExitStatus reap(pid_t pid) {
  const auto child = process_handles().take(pid);
  DWORD code = 0;
  if (child == nullptr || !GetExitCodeProcess(child->process.get(), &code)) return {};
  return {static_cast<int>(code), std::nullopt};
}

base::Status terminate(pid_t pid) {
  const auto child = process_handles().find(pid);
  if (child == nullptr) return {};
  // The job first, for what the child started; the child itself in any case.
  if (child->job.get() != nullptr) (void)TerminateJobObject(child->job.get(), kTerminatedExitCode);
  if (TerminateProcess(child->process.get(), kTerminatedExitCode)) return {};
  const DWORD error = GetLastError();
  // An ended process refuses to be terminated (access denied); that is no failure.
  if (WaitForSingleObject(child->process.get(), 0) == WAIT_OBJECT_0) return {};
  return base::fail(system_error_text(static_cast<int>(error)));
}

base::Status write_all(int fd, std::string_view bytes) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return base::fail(system_error_text(ERROR_INVALID_HANDLE));
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) return last_error();
    bytes.remove_prefix(written);
  }
  return {};
}

}  // namespace shell::process
