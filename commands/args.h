#pragma once
// Argument records and the field tables that read them. A command declares a plain record
// of its arguments and a table with one row per argument, in the order the arguments are
// checked (the first failure is the answer):
//
//   struct EmitToArgs {
//     bridge::EventTarget target;
//     std::string event;
//     std::optional<base::Json> payload;
//   };
//   constexpr std::array kEmitToArgs = {
//       arg<&EmitToArgs::target, bridge::read_event_target>("target"),
//       arg<&EmitToArgs::event, read_event_name>("event"),
//       arg<&EmitToArgs::payload>("payload"),
//   };
//
// A member of type std::optional<T> is an optional argument: empty when the key is absent
// or null. Without a reader the member's type is read by bridge::ArgReader<T>. A reader is
// either a value reader, base::Result<T>(const base::Json&), whose failure becomes the
// argument's invalid-args text, or a call reader, base::Result<T>(const bridge::Invocation&,
// std::string_view key), whose failure is the whole answer. A call reader that needs the
// services (an image argument looks in the caller's resource table) takes const Call&
// instead of the invocation.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/json.h"
#include "base/result.h"
#include "bridge/args.h"
#include "bridge/plugin.h"
#include "commands/call.h"

namespace commands {

template <class Record>
struct ArgField {
  std::string_view key;
  base::Status (*read)(const Call& call, std::string_view key, Record& out);
};

namespace arg_detail {

template <class Member>
struct MemberOf;
template <class Class, class Type>
struct MemberOf<Type Class::*> {
  using ClassType = Class;
  using ValueType = Type;
};

template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::ClassType;
template <auto Member>
using MemberType = typename MemberOf<decltype(Member)>::ValueType;

template <class T>
struct Unwrapped {
  using type = T;
  static constexpr bool optional = false;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};

// The type an argument's reader produces: the member's type without std::optional.
template <auto Member>
using ReadType = typename Unwrapped<MemberType<Member>>::type;

template <auto Reader>
inline constexpr bool kIsInvocationReader =
    std::is_invocable_v<decltype(Reader), const bridge::Invocation&, std::string_view>;
template <auto Reader>
inline constexpr bool kIsServicesReader =
    std::is_invocable_v<decltype(Reader), const Call&, std::string_view>;
template <auto Reader>
inline constexpr bool kIsCallReader = kIsInvocationReader<Reader> || kIsServicesReader<Reader>;

// Runs a call reader with what it takes: the whole call or only the invocation.
template <auto Reader>
auto run_call_reader(const Call& call, std::string_view key) {
  if constexpr (kIsServicesReader<Reader>) {
    return Reader(call, key);
  } else {
    return Reader(call.invocation(), key);
  }
}

template <auto Member, auto Reader>
base::Status read_field(const Call& call, std::string_view key, RecordOf<Member>& out) {
  constexpr bool optional = Unwrapped<MemberType<Member>>::optional;
  const bridge::Invocation& invocation = call.invocation();
  if constexpr (kIsCallReader<Reader>) {
    if constexpr (optional) {
      auto found = bridge::find_arg(invocation, key);
      if (!found) return found.error();
      if (*found == nullptr || (*found)->is_null()) return {};
    }
    auto value = run_call_reader<Reader>(call, key);
    if (!value) return value.error();
    out.*Member = std::move(value).value();
  } else if constexpr (optional) {
    auto value = bridge::read_optional_arg_with(invocation, key, Reader);
    if (!value) return value.error();
    out.*Member = std::move(value).value();
  } else {
    auto value = bridge::read_arg_with(invocation, key, Reader);
    if (!value) return value.error();
    out.*Member = std::move(value).value();
  }
  return {};
}

}  // namespace arg_detail

// The row of argument `key`, read into `Member` by `Reader`.
template <auto Member, auto Reader = &bridge::ArgReader<arg_detail::ReadType<Member>>::read>
constexpr ArgField<arg_detail::RecordOf<Member>> arg(std::string_view key) {
  return {key, &arg_detail::read_field<Member, Reader>};
}

// Reads every row of `fields` in order; the first failure is the result.
template <class Record, std::size_t N>
base::Result<Record> read_args(const Call& call, const std::array<ArgField<Record>, N>& fields) {
  Record record{};
  for (const auto& field : fields) {
    if (auto read = field.read(call, field.key, record); !read) return read.error();
  }
  return record;
}

// The record of a command without arguments.
struct NoArgs {};
inline constexpr std::array<ArgField<NoArgs>, 0> kNoArgFields{};

}  // namespace commands
