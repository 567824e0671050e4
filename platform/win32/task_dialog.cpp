/*
 * Translates the portable dialog description into a TASKDIALOGCONFIG and shows it through a
 * function looked up at run time. Two small tables map icons and buttons to the system's
 * constants, and a callback opens clicked links while the dialog is up.
 */
#include "platform/win32/task_dialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <string>

#include "base/windows_text.h"
#include "platform/win32/system_function.h"

namespace platform::win32 {

namespace {

struct IconEntry {
  webhost::DialogIcon icon;
  PCWSTR resource;
};
const std::array<IconEntry, 1> kIcons = {{{webhost::DialogIcon::Error, TD_ERROR_ICON}}};

struct ButtonEntry {
  webhost::DialogButton button;
  TASKDIALOG_COMMON_BUTTON_FLAGS flag;
};
constexpr std::array<ButtonEntry, 1> kButtons = {{{webhost::DialogButton::Ok, TDCBF_OK_BUTTON}}};

// An icon without a table entry gives null, which shows the dialog without one.
PCWSTR icon_resource(webhost::DialogIcon icon) {
  for (const IconEntry& entry : kIcons) {
    if (entry.icon == icon) return entry.resource;
  }
  return nullptr;
}

// A button without a table entry adds no flag. If the result is 0, the system shows an OK button
// by itself.
TASKDIALOG_COMMON_BUTTON_FLAGS button_flags(const std::vector<webhost::DialogButton>& buttons) {
  TASKDIALOG_COMMON_BUTTON_FLAGS flags = 0;
  for (const webhost::DialogButton button : buttons) {
    for (const ButtonEntry& entry : kButtons) {
      if (entry.button == button) flags |= entry.flag;
    }
  }
  return flags;
}

// For a link click `lparam` points to the link's address. S_OK lets the dialog carry on as usual,
// so other notifications, such as a button press that closes it, keep their default effect.
HRESULT CALLBACK on_dialog_notification(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, L"open", reinterpret_cast<PCWSTR>(lparam), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Looked up at run time: only the version 6 common controls, which the program's manifest
// selects, have task dialogs.
TaskDialogFunction task_dialog_function() {
  return system_function<TaskDialogFunction>(L"comctl32.dll", "TaskDialogIndirect");
}

}  // namespace

base::Status show_task_dialog(HWND owner, const webhost::TaskDialog& dialog) {
  const TaskDialogFunction show = task_dialog_function();
  if (!show) return base::fail("the system has no task dialogs");
  // Named locals, because `config` holds bare pointers to the text until the dialog is dismissed.
  const std::wstring title = base::wide_text(dialog.title);
  const std::wstring content = base::wide_text(dialog.content());
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  // Without this flag link markup appears as plain text and no click reaches the callback.
  config.dwFlags = dialog.hyperlinks ? TDF_ENABLE_HYPERLINKS : 0;
  config.dwCommonButtons = button_flags(dialog.buttons);
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = icon_resource(dialog.icon);
  config.pszContent = content.c_str();
  config.pfCallback = &on_dialog_notification;
  // The null results mean that the pressed button is not reported.
  const HRESULT shown = show(&config, nullptr, nullptr, nullptr);
  if (FAILED(shown)) {
    // The code is printed as a signed decimal: 0x80070057 appears as -2147024809.
    return base::fail("the task dialog could not be shown (error " + std::to_string(shown) + ")");
  }
  return {};
}

}  // namespace platform::win32
