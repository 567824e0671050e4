/*
 * Takes drag and drop over from the windows inside a web view's container and turns file drags
 * into events for the host's hook. take_over_drops puts one shared target on the child windows,
 * and give_back_drops withdraws it. The target looks for a file list in DragEnter and remembers
 * the answer in accepting_; DragOver, DragLeave and Drop follow that flag, so a refused drag
 * reports nothing.
 */
#include "platform/win32/runtime_drop_target.h"

#include <shellapi.h>

#include "base/windows_text.h"

namespace platform::win32 {

namespace {

using Kind = webhost::DragDropEvent::Kind;

BOOL CALLBACK give_back_child(HWND child, LPARAM) {
  RevokeDragDrop(child);
  return TRUE;
}

BOOL CALLBACK take_over_child(HWND child, LPARAM target) {
  // A window holds one drop target at a time and a second registration fails, so the old one has
  // to go first.
  RevokeDragDrop(child);
  RegisterDragDrop(child, reinterpret_cast<IDropTarget*>(target));
  return TRUE;
}

}  // namespace

std::vector<std::string> dropped_paths(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length reported without a buffer leaves out the ending null, so one character is added
      // for it and the resize drops it again. A path of 8 characters gets a buffer of 9 and ends
      // at 8.
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
      paths.push_back(base::utf8_text(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

void give_back_drops(HWND container) {
  EnumChildWindows(container, &give_back_child, 0);
}

void take_over_drops(HWND container, IDropTarget* target) {
  EnumChildWindows(container, &take_over_child, reinterpret_cast<LPARAM>(target));
}

HRESULT STDMETHODCALLTYPE RuntimeDropTarget::QueryInterface(REFIID id, void** out) {
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE RuntimeDropTarget::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

webhost::PhysicalPoint RuntimeDropTarget::position(POINTL screen) const {
  // OLE gives screen coordinates: with the client area's corner at (300, 200), a drag at (350,
  // 260) is reported as (50, 60).
  POINT point{screen.x, screen.y};
  ScreenToClient(client_, &point);
  return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

HRESULT STDMETHODCALLTYPE RuntimeDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                       DWORD* effect) {
  auto paths = dropped_paths(data);
  // Decided once per drag; the later calls reuse the answer, as DragOver is not given the data.
  accepting_ = !paths.empty();
  *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (accepting_) hook_({Kind::Enter, std::move(paths), position(point)});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RuntimeDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (accepting_) hook_({Kind::Over, {}, position(point)});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RuntimeDropTarget::DragLeave() {
  if (accepting_) hook_({Kind::Leave, {}, {}});
  accepting_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RuntimeDropTarget::Drop(IDataObject* data, DWORD, POINTL point,
                                                  DWORD* effect) {
  *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  // The paths are read afresh from the data, since those of DragEnter were moved into its event.
  if (accepting_) hook_({Kind::Drop, dropped_paths(data), position(point)});
  // OLE does not call DragLeave after a drop, so the flag is cleared here as well.
  accepting_ = false;
  return S_OK;
}

}  // namespace platform::win32
