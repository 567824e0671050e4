#pragma once
// Glob patterns for labels (not paths): "*" matches any run of characters, "/" included.

#include <string_view>

namespace base {

// True when `pattern` matches the whole of `text`, case-sensitively. "*" any run of
// characters, "?" one UTF-8 code point, "[abc]" / "[a-z]" / "[!abc]" / "[^abc]" one code point
// of a class, "\" escapes the next character; an unclosed "[" is a literal "[".
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace base
