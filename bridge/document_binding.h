#pragma once
// What ties the host's work for a page to the document that asked for it.
//
// A web view shows one document after another. Answers, channel messages and menu activations
// are made for the document whose call asked for them; once another document has replaced it,
// they must reach nobody, least of all a page of another origin that registered the same
// callback id. The host numbers a web view's documents (each commit counts one up) and drops
// what was made for an earlier number before it reaches the web view. Between the web process
// committing a document and the host hearing of it, a script the host sends still runs in the
// new document: each document therefore adopts a token of the host's at its commit, kept in a
// closure of the page scripts, and every script made for a document runs only where that
// document's token is the adopted one. A page can neither read a token nor replace the check.
//
// Calls name their page (the Origin header, the document's address); the web process says so,
// and the host compares it with the address the web view itself reports for the committed
// document: a call from any other origin is refused.

#include <string>
#include <string_view>

#include "base/result.h"
#include "base/url.h"

namespace bridge {

// A fresh, unguessable document token: 32 hexadecimal digits.
std::string new_document_token();

// The script a newly committed document runs to adopt `token`.
std::string adopt_document_script(std::string_view token);

// `script` wrapped so that it runs only in the document that adopted `token`; `script` must
// declare nothing at its top level (the bridge's scripts are expressions).
std::string document_bound_script(std::string_view token, std::string_view script);

// A document's origin as the web view writes it in an Origin header: "scheme://host[:port]",
// custom schemes with a host included (where URL origins would be opaque), "null" otherwise.
std::string document_origin_text(const base::Url& address);

// Ok when `caller` (a call's Origin or address) names the origin of `document`, the web view's
// committed document; otherwise the refusal the call is answered with. Documents without an
// origin of their own (about, data, file) match by scheme.
base::Status check_caller_origin(const base::Url& caller, const base::Url& document);

}  // namespace bridge
