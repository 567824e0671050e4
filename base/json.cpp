#include "base/json.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/percent_encode.h"
#include "base/siphash.h"

namespace base {

namespace {

// Objects with more members than this find their keys through an index; smaller ones are
// searched in order, which is faster for the few members most objects have.
constexpr std::size_t kIndexAbove = 16;

// "line L, column C" of the bracket at which `text` first opens more than `max_depth`
// containers. Used once the parser has stopped there, so the text before it is valid JSON
// and every bracket outside a string is structural. Columns count bytes.
std::string nesting_position(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  std::size_t line = 1;
  std::size_t column = 0;
  for (const char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (in_string) {
      in_string = escaped || c != '"';
      escaped = !escaped && c == '\\';
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the
// library's tag. The text quotes the input, which need not be UTF-8.
std::string syntax_error_text(const Json::exception& error) {
  std::string_view text = error.what();
  if (const auto tag_end = text.find("] "); text.starts_with('[') && tag_end != text.npos) {
    text.remove_prefix(tag_end + 2);
  }
  return replace_invalid_utf8(text);
}

// Members and items wait in deques: growing one moves none of them, where a vector would
// copy them all at each doubling, which costs most for the largest containers.
using Member = std::pair<std::string, Json>;
using MemberStack = std::deque<Member>;
using ItemStack = std::deque<Json>;

// Keyed, so that a page cannot choose keys that collide and make each lookup search.
std::size_t key_hash(std::string_view key) {
  return siphash13(process_sip_key(), key);
}

// Finds a large object's members by key: open addressing over their positions on the
// member stack, each beside its key's hash, at most half full. Flat, so adding a key
// allocates nothing but the occasional doubling.
class KeyIndex {
 public:
  bool empty() const { return count_ == 0; }

  std::optional<std::size_t> find(const MemberStack& members, std::string_view key,
                                  std::size_t hash) const {
    if (slots_.empty()) return std::nullopt;
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (slot.position == kEmpty) return std::nullopt;
      if (slot.hash == hash && members[slot.position].first == key) return slot.position;
    }
  }

  void insert(std::size_t hash, std::size_t position) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    place(hash, position);
    ++count_;
  }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  static constexpr std::size_t kFirstSize = 64;
  struct Slot {
    std::size_t position = kEmpty;
    std::size_t hash = 0;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  void place(std::size_t hash, std::size_t position) {
    std::size_t i = hash & mask();
    while (slots_[i].position != kEmpty) i = (i + 1) & mask();
    slots_[i] = {position, hash};
  }

  void grow() {
    std::vector<Slot> old = std::exchange(slots_, {});
    slots_.resize(std::max(kFirstSize, 2 * old.size()));
    for (const Slot& slot : old) {
      if (slot.position != kEmpty) place(slot.hash, slot.position);
    }
  }

  std::vector<Slot> slots_;  // a power of two in size
  std::size_t count_ = 0;
};

// Builds the value from the parser's events. Members and items of the containers being
// read wait on two stacks, innermost last; a closed container takes its own off the top.
// Objects append their members, and a large object finds repeated keys through an index,
// so reading costs the same for every member however large the object.
class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, const JsonParseOptions& options)
      : text_(text), options_(options) {}

  bool null() { return place(Json(nullptr)); }
  bool boolean(bool value) { return place(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return place(Json(value));
  }
  bool string(Json::string_t& value) { return place(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return false; }  // JSON text has no binary values

  bool start_object(std::size_t) { return open(true); }
  bool end_object() { return place(close_object()); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return place(close_array()); }
  bool key(Json::string_t& name);

  bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
    error_ = fail(syntax_error_text(error));
    return false;
  }

  Result<Json> take(bool complete) && {
    if (error_) return std::move(*error_);
    if (!complete) return fail("parse error: incomplete JSON text");
    return std::move(root_);
  }

 private:
  // An object or array being read.
  struct Open {
    bool object = false;
    std::size_t first = 0;  // its first member or item on the stack
    std::size_t slot = 0;   // objects: the member whose value comes next
    KeyIndex index;         // objects with more than kIndexAbove members
  };

  bool open(bool object);
  Json close_object();
  Json close_array();
  bool place(Json value);
  std::optional<std::size_t> find_member(const Open& object, std::string_view name,
                                         std::optional<std::size_t> hash) const;
  void build_index(Open& object);

  std::string_view text_;
  JsonParseOptions options_;
  std::vector<Open> open_;
  MemberStack members_;
  ItemStack items_;
  Json root_;
  std::optional<Error> error_;
};

bool TreeBuilder::open(bool object) {
  if (open_.size() >= static_cast<std::size_t>(std::max(options_.max_depth, 0))) {
    error_ = fail("JSON nested deeper than " + std::to_string(options_.max_depth) + " levels at " +
                  nesting_position(text_, options_.max_depth));
    return false;
  }
  open_.push_back({object, object ? members_.size() : items_.size(), 0, {}});
  return true;
}

bool TreeBuilder::key(Json::string_t& name) {
  Open& object = open_.back();
  const std::size_t position = members_.size();
  if (options_.duplicate_keys != DuplicateKeys::KeepAll) {
    // Hashed only once the object is large enough to be indexed.
    const bool large = position - object.first >= kIndexAbove;
    const auto hash = large ? std::optional(key_hash(name)) : std::nullopt;
    if (large && object.index.empty()) build_index(object);
    if (const auto member = find_member(object, name, hash)) {
      if (options_.duplicate_keys == DuplicateKeys::Refuse) {
        error_ = fail("duplicate key `" + name + "`");
        return false;
      }
      object.slot = *member;
      return true;
    }
    if (hash) object.index.insert(*hash, position);
  }
  object.slot = position;
  members_.emplace_back(std::move(name), Json());
  return true;
}

// With a hash, through the object's index; without one, by search in order.
std::optional<std::size_t> TreeBuilder::find_member(const Open& object, std::string_view name,
                                                    std::optional<std::size_t> hash) const {
  if (hash) return object.index.find(members_, name, *hash);
  for (std::size_t member = object.first; member < members_.size(); ++member) {
    if (members_[member].first == name) return member;
  }
  return std::nullopt;
}

void TreeBuilder::build_index(Open& object) {
  for (std::size_t member = object.first; member < members_.size(); ++member) {
    object.index.insert(key_hash(members_[member].first), member);
  }
}

Json TreeBuilder::close_object() {
  const std::size_t first = open_.back().first;
  open_.pop_back();
  Json value(Json::value_t::object);
  auto& members = value.get_ref<Json::object_t&>();
  members.reserve(members_.size() - first);
  for (auto member = members_.begin() + static_cast<std::ptrdiff_t>(first);
       member != members_.end(); ++member) {
    // The ordered map's own insertion searches; appending to its vector does not.
    members.Container::emplace_back(std::move(member->first), std::move(member->second));
  }
  members_.resize(first);
  return value;
}

Json TreeBuilder::close_array() {
  const auto first = items_.begin() + static_cast<std::ptrdiff_t>(open_.back().first);
  open_.pop_back();
  Json value(Json::value_t::array);
  value.get_ref<Json::array_t&>().assign(std::make_move_iterator(first),
                                         std::make_move_iterator(items_.end()));
  items_.erase(first, items_.end());
  return value;
}

// Puts a complete value where the text has reached: into the open array, the open
// object's current member, or the root.
bool TreeBuilder::place(Json value) {
  if (open_.empty()) {
    root_ = std::move(value);
  } else if (open_.back().object) {
    members_[open_.back().slot].second = std::move(value);
  } else {
    items_.push_back(std::move(value));
  }
  return true;
}

}  // namespace

Result<Json> parse_json(std::string_view text, const JsonParseOptions& options) {
  TreeBuilder builder(text, options);
  const bool complete = Json::sax_parse(text.begin(), text.end(), &builder);
  return std::move(builder).take(complete);
}

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace base
