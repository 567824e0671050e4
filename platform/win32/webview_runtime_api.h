/*
 * Declares just enough of the WebView2 binary interface to call the runtime without its SDK
 * header. Control starts at the entry described by CreateEnvironmentEntry: its handler receives an
 * environment, the environment creates a controller for a parent window, and the controller hands
 * out the ICoreWebView2 on which settings, navigation, scripts and events hang. Results of the
 * creation steps come back through handler objects, not return values. Calls go by slot number
 * alone, so the order and number of the virtual methods is the contract; a numbered interface
 * inherits from the one before it and continues its slots.
 */
#pragma once
// The web view runtime's COM interfaces, as far as this program calls them. A COM interface
// never changes once it is released: each declaration below lists the interface's methods in
// their slot order up to the last one we use, with the interface's identifier. The 1.0
// interfaces are answered by every runtime; the numbered ones (ICoreWebView2Settings2 and on)
// are asked for with QueryInterface, and an older runtime may not have them.
//
// Each interface carries its identifier as kIid, so that query<I>() and the objects we
// implement (completion and event handlers) can find it without a registry of GUIDs.

#include <objidl.h>
#include <windows.h>

#include <cstdint>

// A COM object is freed by its last Release, never deleted through an interface pointer, so
// the interfaces have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace platform::win32::runtime {

// An interface identifier from its usual text form, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
constexpr GUID iid(const char (&text)[37]) {
  // Digits sort below letters in ASCII, so one comparison separates them, and OR with 0x20 folds
  // upper case to lower: 'F' becomes 'f', which gives 5 + 10 = 15. Nothing checks the character,
  // so the text must have hex digits at the positions that are read.
  auto nibble = [](char c) -> unsigned {
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
  };
  // Reads digits from the left, most significant first: "1e9a" goes 1, 30, 489, 7834, which is
  // 0x1e9a. The largest field has eight digits and fits easily in the 64-bit value, so the casts
  // below lose nothing.
  auto hex = [&](int from, int digits) {
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i) value = value * 16 + nibble(text[from + i]);
    return value;
  };
  GUID id{};
  // Dashes sit at positions 8, 13, 18 and 23 of the 36 characters, so the first three fields start
  // at 0, 9 and 14. The array parameter of 37 counts the closing null and makes a text of another
  // length fail to compile.
  id.Data1 = static_cast<unsigned long>(hex(0, 8));
  id.Data2 = static_cast<unsigned short>(hex(9, 4));
  id.Data3 = static_cast<unsigned short>(hex(14, 4));
  // The last eight bytes are kept in text order, two digits each. The step from 21 to 24 skips the
  // dash at 23: "8c05-95a9..." gives 8c, 05, 95, a9 and so on.
  constexpr int kTail[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<unsigned char>(hex(kTail[i], 2));
  return id;
}

// What an event registration returns, to remove the handler again.
struct EventToken {
  // The runtime writes this through the pointer given to an add_ method and takes it back by value
  // in the matching remove_ method, so the struct has to stay a single 64-bit integer. A token
  // only has meaning for the object and event it came from.
  std::int64_t value = 0;
};

// Passed by value to the runtime, so the order of the four bytes is fixed: alpha comes first.
// {255, 32, 0, 0} is an opaque dark red; read in r, g, b, a order the same bytes would be another
// colour.
struct Color {
  BYTE a, r, g, b;
};

// Which requests a web resource filter applies to; only "all" is used.
enum class ResourceContext : int { All = 0 };

// Which process of the runtime failed.
enum class ProcessFailedKind : int {
  // The runtime writes its own number straight into the enum, which is why the underlying type is
  // int and the values are spelled out. It has further kinds for its other processes, so a value
  // outside this list can arrive and code that switches on it needs a default.
  BrowserProcessExited = 0,
  RenderProcessExited = 1,
  RenderProcessUnresponsive = 2,
  FrameRenderProcessExited = 3,
};

// Why it failed (ICoreWebView2ProcessFailedEventArgs2).
enum class ProcessFailedReason : int {
  // Also written by the runtime as a plain number. It can be read only after the event arguments
  // answered a query for the second interface, so code that reports a failure must manage with the
  // kind alone.
  Unexpected = 0,
  Unresponsive = 1,
  Terminated = 2,
  Crashed = 3,
  LaunchFailed = 4,
  OutOfMemory = 5,
};

// Signatures below point at types that are defined later, and some refer to each other: the
// controller registers a key handler whose Invoke takes the controller as its sender. Pointers
// need no more than these names.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2Environment;
struct ICoreWebView2Deferral;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2WebResourceResponse;

// Methods this program never calls but whose slots must be kept take their place with any
// signature: these stand in for them.
#define VELMORA_RUNTIME_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name() = 0

// An object with this interface is passed as `options` to the create entry, and the runtime then
// reads the choices through the getters. By COM convention a returned string is allocated with
// CoTaskMemAlloc and freed by the receiver, so an implementation hands out a fresh copy and not a
// pointer to its own buffer.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  static constexpr GUID kIid = iid("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5");
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};

// The environment is usable only when `result` succeeded. The pointer is lent for the length of
// the call: a handler that wants to keep it takes its own reference with AddRef before it returns.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  static constexpr GUID kIid = iid("4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* created) = 0;
};

// Called from the message loop of the thread that asked for the controller, some time after the
// request returned. A thread that waits for it without dispatching messages would wait for ever.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  static constexpr GUID kIid = iid("6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Controller* created) = 0;
};

// The real interface has more methods after these two. Leaving them out does no harm to callers,
// since a call uses only its own slot, but an interface derived from this one would get wrong
// slots until the missing ones were added here.
struct ICoreWebView2Environment : IUnknown {
  static constexpr GUID kIid = iid("b96d755e-0319-4e92-a296-23436f46a1fc");
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // Builds the answer that a web resource handler gives to put_Response. The headers are one
  // string of "Name: value" lines separated by line breaks, and the status and reason go
  // separately, such as 200 and "OK".
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) = 0;
};

// Covers the web view as a child of a window: visibility, bounds, zoom, keys and parent. What
// concerns the page itself goes through the ICoreWebView2 from the last method.
struct ICoreWebView2Controller : IUnknown {
  static constexpr GUID kIid = iid("4d00c0d1-9434-4eb6-8078-8697a560334f");
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
  // The rectangle is in the client coordinates of the parent window. The web view does not follow
  // its parent's size by itself, so the bounds have to be set again after the parent is resized.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) = 0;
  // IUnknown takes slots 0 to 2 and the six methods above 3 to 8, so these ten placeholders fill 9
  // to 18 and add_AcceleratorKeyPressed lands on 19. With one of them gone, the calls below would
  // run a neighbouring method with the wrong arguments.
  VELMORA_RUNTIME_SLOT(add_ZoomFactorChanged);
  VELMORA_RUNTIME_SLOT(remove_ZoomFactorChanged);
  VELMORA_RUNTIME_SLOT(SetBoundsAndZoomFactor);
  VELMORA_RUNTIME_SLOT(MoveFocus);
  VELMORA_RUNTIME_SLOT(add_MoveFocusRequested);
  VELMORA_RUNTIME_SLOT(remove_MoveFocusRequested);
  VELMORA_RUNTIME_SLOT(add_GotFocus);
  VELMORA_RUNTIME_SLOT(remove_GotFocus);
  VELMORA_RUNTIME_SLOT(add_LostFocus);
  VELMORA_RUNTIME_SLOT(remove_LostFocus);
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;
  VELMORA_RUNTIME_SLOT(NotifyParentWindowPositionChanged);
  // Shuts the web view down, which is a separate step from Release: Release only gives up one
  // reference, and the runtime may hold others. After it, calls on the controller and its web view
  // can be expected to fail.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // The pointer comes back with a reference that belongs to the caller, as with the other methods
  // here that return an interface through a double pointer, and needs a matching Release.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webview) = 0;
};

// Its two slots come right after get_CoreWebView2. That works because the base is declared to its
// very last method; an interface that is cut short cannot be extended like this.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  static constexpr GUID kIid = iid("c979903e-d4ca-4228-92eb-47ee3fa96eab");
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Color* color) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) = 0;
};

// A yes-or-no setting: its getter and setter.
#define VELMORA_RUNTIME_FLAG(name)                               \
  virtual HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) = 0; \
  virtual HRESULT STDMETHODCALLTYPE put_##name(BOOL value) = 0

// Each flag takes two slots, the getter first, so the nine flags fill slots 3 to 20 and
// ICoreWebView2Settings2 starts at 21. Lines here must not be sorted or grouped, because their
// order is the slot order.
struct ICoreWebView2Settings : IUnknown {
  static constexpr GUID kIid = iid("e562e4f0-d7fa-43ac-8d71-c05150499f00");
  VELMORA_RUNTIME_FLAG(IsScriptEnabled);
  VELMORA_RUNTIME_FLAG(IsWebMessageEnabled);
  VELMORA_RUNTIME_FLAG(AreDefaultScriptDialogsEnabled);
  VELMORA_RUNTIME_FLAG(IsStatusBarEnabled);
  VELMORA_RUNTIME_FLAG(AreDevToolsEnabled);
  VELMORA_RUNTIME_FLAG(AreDefaultContextMenusEnabled);
  VELMORA_RUNTIME_FLAG(AreHostObjectsAllowed);
  VELMORA_RUNTIME_FLAG(IsZoomControlEnabled);
  VELMORA_RUNTIME_FLAG(IsBuiltInErrorPageEnabled);
};

// Asked for on the object that get_Settings returned. When the query fails, the basic flags still
// work through the first interface, and only the user agent cannot be changed.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  static constexpr GUID kIid = iid("ee9a0f68-f46c-4e32-ac23-ef8cac224d2a");
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;
};

// An object that answers this identifier has the slots of the interfaces it inherits from as well,
// so one pointer to the newest version found serves for the older settings too. The reverse does
// not hold: a cast without a query could call past the end of an older object's table.
struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  static constexpr GUID kIid = iid("fdb5ab74-af33-4854-84f0-0a631deb5eba");
  VELMORA_RUNTIME_FLAG(AreBrowserAcceleratorKeysEnabled);
};

struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
  static constexpr GUID kIid = iid("cb56846c-4168-4d53-b04f-03b6d6796ff2");
  VELMORA_RUNTIME_FLAG(IsPasswordAutosaveEnabled);
  VELMORA_RUNTIME_FLAG(IsGeneralAutofillEnabled);
};

struct ICoreWebView2Settings5 : ICoreWebView2Settings4 {
  static constexpr GUID kIid = iid("183e7052-1d03-43a0-ab99-98e043b66b39");
  VELMORA_RUNTIME_FLAG(IsPinchZoomEnabled);
};

struct ICoreWebView2Settings6 : ICoreWebView2Settings5 {
  static constexpr GUID kIid = iid("11cb3acd-9bc8-43b8-83bf-f40753714f87");
  VELMORA_RUNTIME_FLAG(IsSwipeNavigationEnabled);
};

// Declared so that the two interfaces after it keep their place: the two placeholders are slots 33
// and 34, which puts IsReputationCheckingRequired at 35 and 36 and IsNonClientRegionSupportEnabled
// at 37 and 38.
struct ICoreWebView2Settings7 : ICoreWebView2Settings6 {
  static constexpr GUID kIid = iid("488dc902-35ef-42d2-bc7d-94b65c4bc49c");
  VELMORA_RUNTIME_SLOT(get_HiddenPdfToolbarItems);
  VELMORA_RUNTIME_SLOT(put_HiddenPdfToolbarItems);
};

struct ICoreWebView2Settings8 : ICoreWebView2Settings7 {
  static constexpr GUID kIid = iid("9e6b0e8f-86ad-4e81-8147-a9b5edb68650");
  VELMORA_RUNTIME_FLAG(IsReputationCheckingRequired);
};

struct ICoreWebView2Settings9 : ICoreWebView2Settings8 {
  static constexpr GUID kIid = iid("0528a73b-e92d-49f4-927a-e547dddaa37d");
  VELMORA_RUNTIME_FLAG(IsNonClientRegionSupportEnabled);
};

#undef VELMORA_RUNTIME_FLAG

// Keeps an event open after its handler has returned, so that the answer can be given later.
// Complete has to be called on every path, failures included, or the request or download that was
// deferred stays pending.
struct ICoreWebView2Deferral : IUnknown {
  static constexpr GUID kIid = iid("c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

// Read with a loop that tests get_HasCurrentHeader, takes the pair and then calls MoveNext;
// testing first also covers an empty collection. Both strings of a pair are allocated for the
// caller, who frees them with CoTaskMemFree in each round.
struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
  static constexpr GUID kIid = iid("0702fc30-f43b-47bb-ab52-a42cb552ad9f");
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;
};

// Headers are read through the iterator alone; the five placeholders cover slots 3 to 7 so that
// GetIterator is called at slot 8.
struct ICoreWebView2HttpRequestHeaders : IUnknown {
  static constexpr GUID kIid = iid("e86cac0e-5523-465c-b536-8fb9fc8c8c60");
  VELMORA_RUNTIME_SLOT(GetHeader);
  VELMORA_RUNTIME_SLOT(GetHeaders);
  VELMORA_RUNTIME_SLOT(Contains);
  VELMORA_RUNTIME_SLOT(SetHeader);
  VELMORA_RUNTIME_SLOT(RemoveHeader);
  virtual HRESULT STDMETHODCALLTYPE
  GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};

// Getters and setters alternate in the table, which is why the unused setters between the getters
// have to stay. The strings returned are the caller's to free, and the content stream and headers
// are references to release.
struct ICoreWebView2WebResourceRequest : IUnknown {
  static constexpr GUID kIid = iid("97055cd4-512c-4264-8b5f-e3f446cea6a5");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELMORA_RUNTIME_SLOT(put_Uri);
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
  VELMORA_RUNTIME_SLOT(put_Method);
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
  VELMORA_RUNTIME_SLOT(put_Content);
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;
};

// No methods are declared because the object is only carried from CreateWebResourceResponse to
// put_Response. It still derives from IUnknown, so it can be reference-counted on the way.
struct ICoreWebView2WebResourceResponse : IUnknown {
  static constexpr GUID kIid = iid("aafcc94f-fa27-48fd-97df-830ef75aaec9");
};

// The event arguments, each with the members we read.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  static constexpr GUID kIid = iid("5b495469-e119-438a-9b18-7604f25f2e49");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELMORA_RUNTIME_SLOT(get_IsUserInitiated);
  VELMORA_RUNTIME_SLOT(get_IsRedirected);
  VELMORA_RUNTIME_SLOT(get_RequestHeaders);
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // Setting TRUE stops the navigation. This event offers no deferral, so the decision must be made
  // before the handler returns; a later call comes after the navigation has gone on.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};

// The event itself is the signal and nothing is read from its arguments, so the identifier is
// enough here. The same goes for the completed navigation below.
struct ICoreWebView2ContentLoadingEventArgs : IUnknown {
  static constexpr GUID kIid = iid("0c8a1275-9b6b-4901-87ad-70df25bafa6e");
};

// The event comes after failed loads as well as successful ones. With no members declared, a
// handler cannot tell the two apart from this type.
struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
};

// get_Source gives the address of the document that posted the message, which is what a handler
// has to go by when it decides whom it is talking to. TryGetWebMessageAsString fails when the page
// posted something other than a string, so its result must be checked before the pointer is used.
struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("0f99a40c-e962-4207-9e92-e3d542eff849");
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  VELMORA_RUNTIME_SLOT(get_WebMessageAsJson);
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("34acb11c-fc37-4418-9132-f9c21d1eafb9");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELMORA_RUNTIME_SLOT(put_NewWindow);
  VELMORA_RUNTIME_SLOT(get_NewWindow);
  // With TRUE and no new window supplied, the runtime opens nothing, and the host may do as it
  // likes with the address. Left unset, the runtime opens a window of its own.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("8155a9a4-1474-4a86-8cae-151b0fa6b8ca");
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;
};

// Reached by a query on the arguments the handler received, because the handler's signature names
// only the first version.
struct ICoreWebView2ProcessFailedEventArgs2 : ICoreWebView2ProcessFailedEventArgs {
  static constexpr GUID kIid = iid("4dab9422-46fa-4c3e-a5d2-41d2071d3680");
  virtual HRESULT STDMETHODCALLTYPE get_Reason(ProcessFailedReason* reason) = 0;
};

// Raised for addresses that match a filter added before. The handler reads the request and may set
// a response; without one the request goes on as usual. When it takes a deferral, put_Response has
// to come before Complete, since completing lets the runtime go on with whatever is set by then.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("453e667f-12c7-49d4-be6d-ddbe7956f57a");
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  VELMORA_RUNTIME_SLOT(get_Response);
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

// A key press the web view offers its host before the page sees it; the host marks it handled
// when it takes it.
enum class KeyEventKind : int { KeyDown = 0, KeyUp = 1, SystemKeyDown = 2, SystemKeyUp = 3 };
// The same facts as the lParam of a Windows key message, each widened to a 32-bit field: an lParam
// of 0x01480001 means repeat count 1, scan code 0x48 and the extended key flag set. The runtime
// fills the struct in place, so field order and sizes are fixed.
struct PhysicalKeyStatus {
  UINT32 repeat_count;
  UINT32 scan_code;
  BOOL is_extended_key;
  BOOL is_menu_key_down;
  BOOL was_key_down;
  BOOL is_key_released;
};
// The runtime waits for the handler before it goes on with the key, so put_Handled counts only
// when it is called inside Invoke. Lengthy work there would hold up typing in the page.
struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  static constexpr GUID kIid = iid("9f760f8a-fb79-42be-9990-7b56900fa9c7");
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(KeyEventKind* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(PhysicalKeyStatus* status) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};
// Does not use the EventHandler template below, because its sender is the controller and not the
// web view.
struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  static constexpr GUID kIid = iid("b29c7e28-fa79-41a8-8e44-65811c76dcb2");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};

// A download the page starts: where the runtime writes it, which the host may choose, and how
// it ends.
enum class DownloadState : int { InProgress = 0, Interrupted = 1, Completed = 2 };
// Why a download was interrupted, as far as the host tells them apart.
enum class DownloadInterruptReason : int {
  // The numbers are the runtime's own, and the gaps between them, such as 4 to 11, belong to
  // reasons that are not named here. They can still arrive, so code that maps a reason to a
  // message needs a general case.
  None = 0,
  FileFailed = 1,
  FileAccessDenied = 2,
  FileNoSpace = 3,
  NetworkFailed = 12,
  NetworkTimeout = 13,
  NetworkDisconnected = 14,
  ServerFailed = 17,
  UserCanceled = 26,
  UserShutdown = 27,
  UserPaused = 28,
};
// Named ahead because the handler takes the operation as its sender while the operation registers
// the handler.
struct ICoreWebView2DownloadOperation;
// The arguments carry no data. A handler learns what happened by calling get_State on the sender,
// and get_InterruptReason when that says Interrupted.
struct ICoreWebView2StateChangedEventHandler : IUnknown {
  static constexpr GUID kIid = iid("81336594-7ede-4ba9-bf71-acf0a95b58dd");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation* sender,
                                           IUnknown* args) = 0;
};
// Outlives the event that announced the download, so a host that wants to follow it to the end
// keeps its own reference together with the token from add_StateChanged. The four placeholders
// fill slots 3 to 6 and put add_StateChanged at 7.
struct ICoreWebView2DownloadOperation : IUnknown {
  static constexpr GUID kIid = iid("3d6b6cf2-afe1-44c7-a995-c65117714336");
  VELMORA_RUNTIME_SLOT(add_BytesReceivedChanged);
  VELMORA_RUNTIME_SLOT(remove_BytesReceivedChanged);
  VELMORA_RUNTIME_SLOT(add_EstimatedEndTimeChanged);
  VELMORA_RUNTIME_SLOT(remove_EstimatedEndTimeChanged);
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                                     EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* disposition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* type) = 0;
  VELMORA_RUNTIME_SLOT(get_TotalBytesToReceive);
  VELMORA_RUNTIME_SLOT(get_BytesReceived);
  VELMORA_RUNTIME_SLOT(get_EstimatedEndTime);
  VELMORA_RUNTIME_SLOT(get_ResultFilePath);
  virtual HRESULT STDMETHODCALLTYPE get_State(DownloadState* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_InterruptReason(DownloadInterruptReason* reason) = 0;
};
// The choices have to be made before the handler returns or, after GetDeferral, before Complete.
// Cancel ends the download, a result path replaces the runtime's proposed one, and Handled only
// hides the runtime's own download display while the download goes on.
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  static constexpr GUID kIid = iid("e99bbe21-43e9-4544-a732-282764eafa60");
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

// The event handlers: one Invoke with the sender and the event's arguments.
template <class Args>
struct EventHandler : IUnknown {
  // Takes slot 3, right after IUnknown. The template has no identifier of its own, since each
  // event has a different one, so an object must implement one of the named handlers below to be
  // found by kIid. Sender and arguments are borrowed for the call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, Args* args) = 0;
};

// Adds an identifier and no slots. The runtime may query a handler for exactly this identifier, so
// an object's QueryInterface has to answer it besides IUnknown.
struct ICoreWebView2NavigationStartingEventHandler
    : EventHandler<ICoreWebView2NavigationStartingEventArgs> {
  static constexpr GUID kIid = iid("9adbe429-f36d-432b-9ddc-f8881fbd76e3");
};
struct ICoreWebView2ContentLoadingEventHandler
    : EventHandler<ICoreWebView2ContentLoadingEventArgs> {
  static constexpr GUID kIid = iid("364471e7-f2be-4910-bdba-d72077d51c4b");
};
struct ICoreWebView2NavigationCompletedEventHandler
    : EventHandler<ICoreWebView2NavigationCompletedEventArgs> {
  static constexpr GUID kIid = iid("d33a35bf-1c49-4f98-93ab-006e0533fe1c");
};
struct ICoreWebView2WebMessageReceivedEventHandler
    : EventHandler<ICoreWebView2WebMessageReceivedEventArgs> {
  static constexpr GUID kIid = iid("57213f19-00e6-49fa-8e07-898ea01ecbd2");
};
struct ICoreWebView2NewWindowRequestedEventHandler
    : EventHandler<ICoreWebView2NewWindowRequestedEventArgs> {
  static constexpr GUID kIid = iid("d4c185fe-c81c-4989-97af-2d3fa7ab5651");
};
// The event has no data, so its arguments are typed as bare IUnknown.
struct ICoreWebView2WindowCloseRequestedEventHandler : EventHandler<IUnknown> {
  static constexpr GUID kIid = iid("5c19e9e0-092f-486b-affa-ca8231913039");
};
struct ICoreWebView2ProcessFailedEventHandler : EventHandler<ICoreWebView2ProcessFailedEventArgs> {
  static constexpr GUID kIid = iid("79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1");
};
struct ICoreWebView2WebResourceRequestedEventHandler
    : EventHandler<ICoreWebView2WebResourceRequestedEventArgs> {
  static constexpr GUID kIid = iid("ab00b74c-15f1-4646-80e8-e76341d25d71");
};
struct ICoreWebView2DownloadStartingEventHandler
    : EventHandler<ICoreWebView2DownloadStartingEventArgs> {
  static constexpr GUID kIid = iid("efedc989-c396-41ca-83f7-07f845a55724");
};

// Registers and removes one event's handler.
#define VELMORA_RUNTIME_EVENT(name, Handler)                                             \
  virtual HRESULT STDMETHODCALLTYPE add_##name(Handler* handler, EventToken* token) = 0; \
  virtual HRESULT STDMETHODCALLTYPE remove_##name(EventToken token) = 0

// The base of the whole numbered chain: its 58 methods fill slots 3 to 60, with each event taking
// two, add before remove. A slot lost or added here would shift the methods of every later version
// as well, so a placeholder may be turned into a real signature but not moved or dropped.
struct ICoreWebView2 : IUnknown {
  static constexpr GUID kIid = iid("76eceacb-0462-4d94-ac83-423a6793775e");
  // Returns the first settings interface; the later ones are queried from that object, not from
  // the web view.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  // Only starts the load. A success here means the address was accepted, and the outcome follows
  // in the navigation events, so handlers should be registered before the first call.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;
  VELMORA_RUNTIME_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler);
  VELMORA_RUNTIME_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler);
  VELMORA_RUNTIME_SLOT(add_SourceChanged);
  VELMORA_RUNTIME_SLOT(remove_SourceChanged);
  VELMORA_RUNTIME_SLOT(add_HistoryChanged);
  VELMORA_RUNTIME_SLOT(remove_HistoryChanged);
  VELMORA_RUNTIME_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler);
  VELMORA_RUNTIME_SLOT(add_FrameNavigationStarting);
  VELMORA_RUNTIME_SLOT(remove_FrameNavigationStarting);
  VELMORA_RUNTIME_SLOT(add_FrameNavigationCompleted);
  VELMORA_RUNTIME_SLOT(remove_FrameNavigationCompleted);
  VELMORA_RUNTIME_SLOT(add_ScriptDialogOpening);
  VELMORA_RUNTIME_SLOT(remove_ScriptDialogOpening);
  VELMORA_RUNTIME_SLOT(add_PermissionRequested);
  VELMORA_RUNTIME_SLOT(remove_PermissionRequested);
  VELMORA_RUNTIME_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler);
  // The handler of these two may be null when the result is not read.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR script,
                                                                        IUnknown* handler) = 0;
  // Removal needs the identifier that the add method above delivers to its handler. A script added
  // with a null handler therefore stays for as long as the web view lives.
  VELMORA_RUNTIME_SLOT(RemoveScriptToExecuteOnDocumentCreated);
  // Runs in the document loaded at that moment and returns before the script has finished, whereas
  // the scripts added above run in each new document before the page's own.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown* handler) = 0;
  VELMORA_RUNTIME_SLOT(CapturePreview);
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  VELMORA_RUNTIME_SLOT(PostWebMessageAsJson);
  VELMORA_RUNTIME_SLOT(PostWebMessageAsString);
  // Raised only while IsWebMessageEnabled is on in the settings.
  VELMORA_RUNTIME_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler);
  VELMORA_RUNTIME_SLOT(CallDevToolsProtocolMethod);
  VELMORA_RUNTIME_SLOT(get_BrowserProcessId);
  VELMORA_RUNTIME_SLOT(get_CanGoBack);
  VELMORA_RUNTIME_SLOT(get_CanGoForward);
  VELMORA_RUNTIME_SLOT(GoBack);
  VELMORA_RUNTIME_SLOT(GoForward);
  VELMORA_RUNTIME_SLOT(GetDevToolsProtocolEventReceiver);
  VELMORA_RUNTIME_SLOT(Stop);
  VELMORA_RUNTIME_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler);
  VELMORA_RUNTIME_SLOT(add_DocumentTitleChanged);
  VELMORA_RUNTIME_SLOT(remove_DocumentTitleChanged);
  VELMORA_RUNTIME_SLOT(get_DocumentTitle);
  VELMORA_RUNTIME_SLOT(AddHostObjectToScript);
  VELMORA_RUNTIME_SLOT(RemoveHostObjectFromScript);
  VELMORA_RUNTIME_SLOT(OpenDevToolsWindow);
  VELMORA_RUNTIME_SLOT(add_ContainsFullScreenElementChanged);
  VELMORA_RUNTIME_SLOT(remove_ContainsFullScreenElementChanged);
  VELMORA_RUNTIME_SLOT(get_ContainsFullScreenElement);
  // Registering the handler is not enough: the event stays silent until a filter is added with the
  // method that follows. The filter takes * and ? as wildcards, so "*" matches every address.
  VELMORA_RUNTIME_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler);
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                                  ResourceContext context) = 0;
  VELMORA_RUNTIME_SLOT(RemoveWebResourceRequestedFilter);
  // Tells the host that the page called window.close(). The runtime closes nothing by itself, so
  // what happens to the web view is up to the handler.
  VELMORA_RUNTIME_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler);
};

// The later web view interfaces, declared up to the profile (ICoreWebView2_13).
struct ICoreWebView2_2 : ICoreWebView2 {
  // Continues at slot 61, where the base ends, and its seven placeholders run to 67. It is
  // declared for the sake of the versions that inherit from it.
  static constexpr GUID kIid = iid("9e8f0cf8-e670-4b5e-b2bc-73e061e3184c");
  VELMORA_RUNTIME_SLOT(add_WebResourceResponseReceived);
  VELMORA_RUNTIME_SLOT(remove_WebResourceResponseReceived);
  VELMORA_RUNTIME_SLOT(NavigateWithWebResourceRequest);
  VELMORA_RUNTIME_SLOT(add_DOMContentLoaded);
  VELMORA_RUNTIME_SLOT(remove_DOMContentLoaded);
  VELMORA_RUNTIME_SLOT(get_CookieManager);
  VELMORA_RUNTIME_SLOT(get_Environment);
};
struct ICoreWebView2_3 : ICoreWebView2_2 {
  static constexpr GUID kIid = iid("a0d6df20-3b92-416d-aa0c-437a9c727857");
  VELMORA_RUNTIME_SLOT(TrySuspend);
  VELMORA_RUNTIME_SLOT(Resume);
  VELMORA_RUNTIME_SLOT(get_IsSuspended);
  VELMORA_RUNTIME_SLOT(SetVirtualHostNameToFolderMapping);
  VELMORA_RUNTIME_SLOT(ClearVirtualHostNameToFolderMapping);
};
struct ICoreWebView2_4 : ICoreWebView2_3 {
  static constexpr GUID kIid = iid("20d02d59-6df2-42dc-bd06-f98a694b1302");
  VELMORA_RUNTIME_SLOT(add_FrameCreated);
  VELMORA_RUNTIME_SLOT(remove_FrameCreated);
  // Slots 75 and 76, after the two frame placeholders. Downloads can be followed only where the
  // web view answers a query for this version; elsewhere the runtime's own handling applies.
  VELMORA_RUNTIME_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler);
};
// From here to ICoreWebView2_12 there is nothing to call: the placeholders take slots 77 to 104
// and bring get_Profile in ICoreWebView2_13 to slot 105. Each count matters, because an error in
// one would show only as a wrong call at the end of the chain.
struct ICoreWebView2_5 : ICoreWebView2_4 {
  static constexpr GUID kIid = iid("bedb11b8-d63c-11eb-b8bc-0242ac130003");
  VELMORA_RUNTIME_SLOT(add_ClientCertificateRequested);
  VELMORA_RUNTIME_SLOT(remove_ClientCertificateRequested);
};
struct ICoreWebView2_6 : ICoreWebView2_5 {
  static constexpr GUID kIid = iid("499aadac-d92c-4589-8a75-111bfc167795");
  VELMORA_RUNTIME_SLOT(OpenTaskManagerWindow);
};
struct ICoreWebView2_7 : ICoreWebView2_6 {
  static constexpr GUID kIid = iid("79c24d83-09a3-45ae-9418-487f32a58740");
  VELMORA_RUNTIME_SLOT(PrintToPdf);
};
struct ICoreWebView2_8 : ICoreWebView2_7 {
  static constexpr GUID kIid = iid("e9632730-6e1e-43ab-b7b8-7b2c9e62e094");
  VELMORA_RUNTIME_SLOT(add_IsMutedChanged);
  VELMORA_RUNTIME_SLOT(remove_IsMutedChanged);
  VELMORA_RUNTIME_SLOT(get_IsMuted);
  VELMORA_RUNTIME_SLOT(put_IsMuted);
  VELMORA_RUNTIME_SLOT(add_IsDocumentPlayingAudioChanged);
  VELMORA_RUNTIME_SLOT(remove_IsDocumentPlayingAudioChanged);
  VELMORA_RUNTIME_SLOT(get_IsDocumentPlayingAudio);
};
struct ICoreWebView2_9 : ICoreWebView2_8 {
  static constexpr GUID kIid = iid("4d7b2eab-9fdc-468d-b998-a9260b5ed651");
  VELMORA_RUNTIME_SLOT(add_IsDefaultDownloadDialogOpenChanged);
  VELMORA_RUNTIME_SLOT(remove_IsDefaultDownloadDialogOpenChanged);
  VELMORA_RUNTIME_SLOT(get_IsDefaultDownloadDialogOpen);
  VELMORA_RUNTIME_SLOT(OpenDefaultDownloadDialog);
  VELMORA_RUNTIME_SLOT(CloseDefaultDownloadDialog);
  VELMORA_RUNTIME_SLOT(get_DefaultDownloadDialogCornerAlignment);
  VELMORA_RUNTIME_SLOT(put_DefaultDownloadDialogCornerAlignment);
  VELMORA_RUNTIME_SLOT(get_DefaultDownloadDialogMargin);
  VELMORA_RUNTIME_SLOT(put_DefaultDownloadDialogMargin);
};
struct ICoreWebView2_10 : ICoreWebView2_9 {
  static constexpr GUID kIid = iid("b1690564-6f5a-4983-8e48-31d1143fecdb");
  VELMORA_RUNTIME_SLOT(add_BasicAuthenticationRequested);
  VELMORA_RUNTIME_SLOT(remove_BasicAuthenticationRequested);
};
struct ICoreWebView2_11 : ICoreWebView2_10 {
  static constexpr GUID kIid = iid("0be78e56-c193-4051-b943-23b460c08bdb");
  VELMORA_RUNTIME_SLOT(CallDevToolsProtocolMethodForSession);
  VELMORA_RUNTIME_SLOT(add_ContextMenuRequested);
  VELMORA_RUNTIME_SLOT(remove_ContextMenuRequested);
};
struct ICoreWebView2_12 : ICoreWebView2_11 {
  static constexpr GUID kIid = iid("35d69927-bcfa-4566-9349-6b3e0d154cac");
  VELMORA_RUNTIME_SLOT(add_StatusBarTextChanged);
  VELMORA_RUNTIME_SLOT(remove_StatusBarTextChanged);
  VELMORA_RUNTIME_SLOT(get_StatusBarText);
};

// Clearing runs in the background and this is the only word of how it ended, so anything that
// depends on the data being gone has to wait for Invoke.
struct ICoreWebView2ClearBrowsingDataCompletedHandler : IUnknown {
  static constexpr GUID kIid = iid("e9710a06-1d1d-49b2-8234-226f35846ae5");
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result) = 0;
};

// All seven methods are placeholders, in slots 3 to 9, and the interface serves as the base of the
// next one and as the type that get_Profile returns.
struct ICoreWebView2Profile : IUnknown {
  static constexpr GUID kIid = iid("79110ad3-cd5d-4373-8bc3-c60658f17a5f");
  VELMORA_RUNTIME_SLOT(get_ProfileName);
  VELMORA_RUNTIME_SLOT(get_IsInPrivateModeEnabled);
  VELMORA_RUNTIME_SLOT(get_ProfilePath);
  VELMORA_RUNTIME_SLOT(get_DefaultDownloadFolderPath);
  VELMORA_RUNTIME_SLOT(put_DefaultDownloadFolderPath);
  VELMORA_RUNTIME_SLOT(get_PreferredColorScheme);
  VELMORA_RUNTIME_SLOT(put_PreferredColorScheme);
};
// Queried from the profile. ClearBrowsingDataAll is at slot 12, and it works on the profile, so
// other web views that share the profile lose their data too.
struct ICoreWebView2Profile2 : ICoreWebView2Profile {
  static constexpr GUID kIid = iid("fa740d4b-5eae-4344-a8ad-74be31925397");
  VELMORA_RUNTIME_SLOT(ClearBrowsingData);
  VELMORA_RUNTIME_SLOT(ClearBrowsingDataInTimeRange);
  virtual HRESULT STDMETHODCALLTYPE
  ClearBrowsingDataAll(ICoreWebView2ClearBrowsingDataCompletedHandler* handler) = 0;
};

// The way to clearing the data has two queries, either of which can fail on an older runtime: from
// the web view to this interface, then get_Profile, then from the profile to
// ICoreWebView2Profile2.
struct ICoreWebView2_13 : ICoreWebView2_12 {
  static constexpr GUID kIid = iid("f75f09a8-667e-4983-88d6-c8773f315e84");
  virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) = 0;
};

#undef VELMORA_RUNTIME_EVENT
#undef VELMORA_RUNTIME_SLOT

// The client library's entry that creates an environment: whether to look for a running
// instance, the kind of runtime (kInstalledRuntime or kRuntimeInFolder), the user data folder,
// the options object and the handler that receives the environment.
using CreateEnvironmentEntry = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_kind, LPCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// A narrow string, as GetProcAddress takes it. The name must match the export exactly, and the
// function found is cast to CreateEnvironmentEntry without any check, so that signature has to
// agree with the library's.
inline constexpr char kCreateEnvironmentEntryName[] = "CreateWebViewEnvironmentWithOptionsInternal";
// The entry takes the kind as a plain int, so the compiler will not notice another number being
// passed.
inline constexpr int kInstalledRuntime = 0;
inline constexpr int kRuntimeInFolder = 1;

}  // namespace platform::win32::runtime

#pragma GCC diagnostic pop
