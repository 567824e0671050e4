// A test helper: chooses an item of a window's menu bar as a click would, by posting the window
// the item's WM_COMMAND. The window is found by its title. The item is named by its command id
// (the host numbers a bar's items from 1 in their order): wine keeps a menu's items in the
// process that made it, so another process cannot look them up by their text.
//   menu_command TITLE ID
// Exits with 1 when no window has the title.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring wide(const char* text) {
  std::wstring made(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, made.data(), static_cast<int>(made.size()));
  made.pop_back();  // the terminating zero
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: menu_command TITLE ID\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, wide(argv[1]).c_str());
  if (!window) {
    std::fprintf(stderr, "no window \"%s\"\n", argv[1]);
    return 1;
  }
  const auto id = static_cast<WORD>(std::strtoul(argv[2], nullptr, 10));
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return 0;
}
