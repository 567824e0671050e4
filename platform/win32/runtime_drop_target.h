#pragma once
// The host's own drop target on a web view's windows. The runtime registers a drop target of
// its own on the windows it makes inside the web view's container; with the host taking over
// drag and drop, each of those is withdrawn and this one put in its place, so that dropped
// files reach the host's drag-and-drop hook (and never the page as its own drop). Only file
// lists are recognised; a drag of anything else is refused and not reported.

#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "webhost/webview.h"

namespace platform::win32 {

using DragDropHook = std::function<void(const webhost::DragDropEvent&)>;

// Freed by its own last Release, never deleted through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RuntimeDropTarget final : public IDropTarget {
 public:
  // Positions are reported in `client`'s client coordinates. Made with one reference.
  RuntimeDropTarget(HWND client, DragDropHook hook) : client_(client), hook_(std::move(hook)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  ~RuntimeDropTarget() = default;
  webhost::PhysicalPoint position(POINTL screen) const;

  HWND client_;
  DragDropHook hook_;
  bool accepting_ = false;  // the drag under way carries files
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

// The paths of the file list `data` carries; empty when it carries none.
std::vector<std::string> dropped_paths(IDataObject* data);

// Withdraws the drop target of every child window of `container` (at every depth).
void give_back_drops(HWND container);

// Withdraws the drop target of every child window of `container` (at every depth) and registers
// `target` there instead. Needs OLE on the calling thread.
void take_over_drops(HWND container, IDropTarget* target);

}  // namespace platform::win32
