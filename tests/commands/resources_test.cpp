/*
 * Checks the table that holds shared resources under numeric ids, the group of tables kept for web
 * views, windows and the application, and the command that closes a resource by its id. Probe
 * objects count their closes, so a test can tell removal from closing, and scripted id sources put
 * chosen ids into chosen tables. The tests climb from one table, through the group of tables, to
 * the plugin, which takes a JSON body and answers with text.
 */
#include "commands/resources/resources_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "commands/resources/resource_table.h"
#include "commands/resources/resource_tables.h"
#include "tests/commands/command_fixture.h"

namespace commands {
namespace {

// A resource that counts how often it was closed.
class Probe final : public Resource {
 public:
  static constexpr std::string_view kKind = "probe";
  std::string_view kind() const override { return kKind; }
  // A count rather than a flag, so a second close would show as 2.
  void close() override { ++closed; }
  int closed = 0;
};

class Other final : public Resource {
 public:
  static constexpr std::string_view kKind = "other";
  std::string_view kind() const override { return kKind; }
};

// Ids in the order given, then 1000, 1001, ...
ResourceTable::IdSource ids(std::deque<ResourceId> given) {
  // The queue and the counter live inside the closure and change on each call, hence mutable. A
  // copy of the source carries its own position, so tables with separate copies can draw equal
  // ids.
  return [given = std::move(given), next = ResourceId{1000}]() mutable {
    if (given.empty()) return next++;
    const ResourceId id = given.front();
    given.pop_front();
    return id;
  };
}

TEST(ResourceTable, DrawsAgainWhileTheIdIsTakenAndFindsByKind) {
  ResourceTable table(ids({7, 7, 7, 9}));
  auto first = std::make_shared<Probe>();
  EXPECT_EQ(table.add(first), 7u);
  EXPECT_EQ(table.add(std::make_shared<Other>()), 9u);  // 7 is held: drawn twice more
  EXPECT_EQ(table.find_as<Probe>(7), first);
  EXPECT_EQ(table.find_as<Probe>(9), nullptr);  // another kind
  EXPECT_NE(table.find_as<Other>(9), nullptr);
  EXPECT_EQ(table.find(8), nullptr);

  EXPECT_EQ(table.take(7), first);
  EXPECT_EQ(table.take(7), nullptr);
  EXPECT_EQ(first->closed, 0);  // taking does not close; the taker does
  // Only the entry under 9 is left, since 7 was taken above.
  EXPECT_EQ(table.take_all().size(), 1u);
  EXPECT_EQ(table.size(), 0u);
}

TEST(ResourceTable, ConcurrentAddsGetDistinctIds) {
  // A source with few values forces collisions between the threads.
  std::atomic<ResourceId> counter{0};
  // Four threads with 16 adds each need 64 ids, exactly the values 0 to 63, so the table ends
  // full. The counter is captured by reference and must outlive the table.
  ResourceTable table([&counter] { return counter++ % 64; });
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&table] {
      for (int i = 0; i < 16; ++i) table.add(std::make_shared<Other>());
    });
  }
  // size() is read only after the joins, when no add can still be running.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(table.size(), 64u);
}

TEST(ResourceTables, CloseTriesTheWebviewThenItsWindowThenTheApplication) {
  ResourceTables tables(ids({1}));  // each table draws 1 first
  auto in_webview = std::make_shared<Probe>();
  auto in_window = std::make_shared<Probe>();
  auto in_app = std::make_shared<Probe>();
  tables.webview("view")->add(in_webview);
  tables.window("win")->add(in_window);
  tables.application()->add(in_app);

  // Id 1 is held in three tables at once. Each close removes the entry it finds, so the same call
  // falls through to the next table, and the fourth finds none.
  ASSERT_TRUE(tables.close("view", "win", 1));
  EXPECT_EQ(in_webview->closed, 1);
  ASSERT_TRUE(tables.close("view", "win", 1));
  EXPECT_EQ(in_window->closed, 1);
  ASSERT_TRUE(tables.close("view", "win", 1));
  EXPECT_EQ(in_app->closed, 1);
  EXPECT_EQ(tables.close("view", "win", 1).message(), "The resource id 1 is invalid.");
  // Another web view of another window reaches only the application's table.
  const ResourceId in_app_id = tables.application()->add(std::make_shared<Probe>());
  // The tables draw separately, so this id may equal in_app_id. The application's entry therefore
  // has to be closed first below; otherwise the second close could find it and succeed.
  const ResourceId in_view_id = tables.webview("view")->add(std::make_shared<Probe>());
  EXPECT_TRUE(tables.close("elsewhere", "other", in_app_id));
  EXPECT_FALSE(tables.close("elsewhere", "other", in_view_id));
}

TEST(ResourceTables, ReleasingAnOwnerClosesEverythingInItsTable) {
  ResourceTables tables;
  auto a = std::make_shared<Probe>();
  auto b = std::make_shared<Probe>();
  auto c = std::make_shared<Probe>();
  auto d = std::make_shared<Probe>();
  const ResourceId id_a = tables.webview("view")->add(a);
  tables.webview("view")->add(b);
  tables.window("win")->add(c);
  tables.application()->add(d);

  tables.release_webview("view");
  EXPECT_EQ(a->closed + b->closed, 2);
  EXPECT_EQ(c->closed, 0);
  // A new web view under the same label starts with an empty table.
  EXPECT_EQ(tables.webview("view")->find(id_a), nullptr);
  tables.release_window("win");
  EXPECT_EQ(c->closed, 1);
  tables.release_all();
  EXPECT_EQ(d->closed, 1);
  // Together with the sum of 2 above, this shows that a and b were closed once each.
  EXPECT_EQ(a->closed, 1);  // closed once only
}

class ResourcesCommandsTest : public CommandTest {
 protected:
  std::unique_ptr<bridge::Plugin> plugin = make_plugin(resources_family(), services);
};

TEST_F(ResourcesCommandsTest, CloseAnswersNullOnceThenTheInvalidIdText) {
  auto probe = std::make_shared<Probe>();
  const ResourceId id = resources.webview("main")->add(probe);
  const std::string body = R"({"rid":)" + std::to_string(id) + "}";
  EXPECT_EQ(call(*plugin, "close", base::Json::parse(body)).ok_text(), "null");
  EXPECT_EQ(probe->closed, 1);
  // The first close removed the entry, so the same body now names an unknown id.
  EXPECT_EQ(call(*plugin, "close", base::Json::parse(body)).error_text(),
            "The resource id " + std::to_string(id) + " is invalid.");
  // A negative number already fails as an argument, with a different text from that of an unknown
  // id.
  EXPECT_EQ(call(*plugin, "close", base::Json::parse(R"({"rid":-1})")).error_text(),
            "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32");
}

}  // namespace
}  // namespace commands
