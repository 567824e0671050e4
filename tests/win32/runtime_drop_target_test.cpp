// The host's drop target on the web view's windows: file drags reach the hook in client
// coordinates, anything else is refused unreported, and the runtime's own drop targets are
// withdrawn in favour of the host's (and given back when the web view goes).
#include "platform/win32/runtime_drop_target.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/windows_text.h"

namespace platform::win32 {
namespace {

using Kind = webhost::DragDropEvent::Kind;

// Test objects on the stack or freed by the test; the interfaces have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Data being dragged: a file list when `files` is not empty, else something that is not one.
class DraggedData final : public IDataObject {
 public:
  explicit DraggedData(std::vector<std::wstring> files) : files_(std::move(files)) {}
  virtual ~DraggedData() = default;
  // Hands out the pointer without counting it, which matches AddRef and Release below: they always
  // answer 1 and free nothing, because the test's stack frame owns the object.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    *out = IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Builds the CF_HDROP block: a DROPFILES header, then each name with its own null, then one more
  // null that ends the list. For the single file C:\a.txt the list is 8 + 1 + 1 = 10 wide
  // characters, so 20 bytes follow the header.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    // Only the clipboard format is compared. An empty file list refuses every format, which is how
    // the test gets a drag that carries no files.
    if (files_.empty() || format->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    std::wstring list;
    for (const auto& file : files_) list += file + L'\0';
    list += L'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the byte offset of the list from the start of the block, so it has to agree with
    // the copy to header + 1 below.
    header->pFiles = sizeof(DROPFILES);
    // Marks the names as UTF-16. Without it a reader would take the list for ANSI text and stop at
    // the first zero byte.
    header->fWide = TRUE;
    std::memcpy(header + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    // A null pUnkForRelease leaves the memory to the receiver, which frees it with
    // ReleaseStgMedium. Each call therefore allocates a block of its own.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Gives no yes to a target that only asks whether a format is available; the file list can be
  // had through GetData alone.
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  std::vector<std::wstring> files_;
};

// A drop target standing for the runtime's own, counting the references others hold.
class CountedTarget final : public IDropTarget {
 public:
  virtual ~CountedTarget() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    *out = IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget) ? this : nullptr;
    if (*out) AddRef();
    return *out ? S_OK : E_NOINTERFACE;
  }
  // Counts from zero rather than one, so the number is just what others hold. Release does not
  // delete at zero, since the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  ULONG references = 0;
};

#pragma GCC diagnostic pop

// Uses the system's STATIC class, so no window class has to be registered. Without a parent the
// window is a popup that is not shown; with one it is a visible child, placed relative to the
// parent's client area.
HWND make_window(HWND parent) {
  return CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP, 100, 80, 300,
                         200, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(RuntimeDropTargetTest, FileDragsReachTheHookInClientCoordinates) {
  HWND window = make_window(nullptr);
  ASSERT_TRUE(window);
  POINT origin{0, 0};
  // Drop targets receive points in screen coordinates, so the test needs the client area's origin
  // on the screen. With an origin of (100, 80), the point `at` is (130, 130) and the hook must
  // report (30, 50).
  ClientToScreen(window, &origin);
  std::vector<webhost::DragDropEvent> events;
  // The hook writes to `events` by reference, so the vector is declared first and outlives the
  // target. The target is given up through Release, not delete.
  auto* target = new RuntimeDropTarget(
      window, [&](const webhost::DragDropEvent& event) { events.push_back(event); });
  DraggedData files({L"C:\\a.txt", L"C:\\dir\\b \u00fc.png"});
  DraggedData text({});
  const std::vector<std::string> paths = {"C:\\a.txt", "C:\\dir\\b \u00fc.png"};
  const POINTL at{origin.x + 30, origin.y + 50};
  const POINTL later{origin.x + 40, origin.y + 60};
  DWORD effect = 0;

  target->DragEnter(&files, 0, at, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  target->DragOver(0, later, &effect);
  target->DragLeave();
  // A second drag, because a drag ends in either a leave or a drop and both endings are to be
  // seen.
  target->DragEnter(&files, 0, at, &effect);
  target->Drop(&files, 0, later, &effect);
  // Anything but a file list is refused, and the hook hears nothing of it.
  target->DragEnter(&text, 0, at, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->DragOver(0, later, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->Drop(&text, 0, later, &effect);
  target->DragLeave();

  // Nine calls give five events: the last four belong to the refused drag. Over carries a position
  // but no paths, and Leave carries neither.
  const std::vector<webhost::DragDropEvent> expected = {
      {Kind::Enter, paths, {30, 50}}, {Kind::Over, {}, {40, 60}},    {Kind::Leave, {}, {}},
      {Kind::Enter, paths, {30, 50}}, {Kind::Drop, paths, {40, 60}},
  };
  // Stops the test on a mismatch, so that the loop cannot index past the end of a shorter
  // `events`.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].paths, expected[i].paths) << i;
    EXPECT_EQ(events[i].position, expected[i].position) << i;
  }
  target->Release();
  DestroyWindow(window);
}

TEST(RuntimeDropTargetTest, TakesOverTheRuntimesDropTargetsAndGivesThemBack) {
  // RegisterDragDrop works only on a thread where OLE has been initialised.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  HWND container = make_window(nullptr);
  HWND child = make_window(container);
  // One level deeper than the child, so a takeover that reached only the container's direct
  // children would fail here.
  HWND grandchild = make_window(child);
  ASSERT_TRUE(container && child && grandchild);
  CountedTarget runtime_target;
  for (HWND window : {child, grandchild}) {
    // OLE holds a reference to the target for each registered window, which is what makes the
    // count below tell whether the registrations are gone.
    ASSERT_EQ(RegisterDragDrop(window, &runtime_target), S_OK);
  }
  auto* ours = new RuntimeDropTarget(container, [](const webhost::DragDropEvent&) {});

  take_over_drops(container, ours);
  EXPECT_EQ(runtime_target.references, 0u) << "the runtime's targets are withdrawn";
  for (HWND window : {child, grandchild}) {
    // Registering serves as a probe: it fails on a window that already has a target and leaves
    // that registration as it was.
    EXPECT_EQ(RegisterDragDrop(window, &runtime_target), DRAGDROP_E_ALREADYREGISTERED)
        << "ours is in their place";
  }

  give_back_drops(container);
  for (HWND window : {child, grandchild}) {
    // Success means the window has no target at all, so giving back does not put the earlier
    // target in place again. The revoke undoes the probe, so OLE holds no pointer to the stack
    // object when the test ends.
    EXPECT_EQ(RegisterDragDrop(window, &runtime_target), S_OK) << "the windows are free again";
    RevokeDragDrop(window);
  }
  ours->Release();
  // Destroys the child and grandchild along with the container, before OLE is shut down.
  DestroyWindow(container);
  OleUninitialize();
}

}  // namespace
}  // namespace platform::win32
