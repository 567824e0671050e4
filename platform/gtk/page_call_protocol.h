#pragma once
// What the web process extension (page_calls/page_call_extension.cpp) and the host agree on.
// The extension gives the top frame's page world one function, taken and removed by the
// bridge's page shim before any page script runs; a call through it reaches the host as a
// user message "(ss)": the call's text and the address of the document that made it, as the
// web process knows it. The host's reply is a user message holding the reply's text "s", or
// the text and bytes "(say)", which the page's reply function gets as a string and an
// ArrayBuffer. Every call gets a reply: one the extension refuses is rejected by it.

namespace platform::gtk {

inline constexpr char kPageCallFunction[] = "__velmoraPageCall";
inline constexpr char kPageCallMessage[] = "velmora-page-call";
inline constexpr char kPageCallReply[] = "velmora-page-call-reply";
inline constexpr char kPageCallReplyWithBytes[] = "(say)";
// What a call made through the function of a document that is not the top frame's current one
// is rejected with, by the extension itself: such a call never reaches the host.
inline constexpr char kNotCurrentDocument[] = "the calling document is not the page's current one";

}  // namespace platform::gtk
