/*
 * Checks when owning pointers to GObjects take and drop references, by reading the object's count
 * and noting its finalization. The first test runs a table of small functions, each given a fresh
 * object, and compares the count inside the function with the count after its pointers are gone.
 * The other two tests cover the loop-bound pointer: they give up the test's own reference first,
 * so that the pointer's is the last one and its release shows as finalization. They run the
 * default main context on the test's thread, which makes that thread the loop thread.
 */
#include "platform/gtk/gobject_ptr.h"

#include <glib-object.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

namespace platform::gtk {
namespace {

using Ptr = GObjectPtr<GObject>;

guint count(GObject* object) {
  return object->ref_count;  // read where no other thread holds the object
}

// A plain object the test holds one reference to, which notes when and on which thread it is
// finalized. An object released once too often is finalized while the test still holds it; one
// leaked never is.
class Watched {
 public:
  explicit Watched(GType type = G_TYPE_OBJECT) : object_(G_OBJECT(g_object_new(type, nullptr))) {
    // A floating object stays floating: the test's reference is an added one.
    if (g_object_is_floating(object_)) g_object_ref(object_);
    g_object_weak_ref(object_, &Watched::on_finalized, this);
  }
  // The weak reference was registered with this object's address, so a copy or a move would leave
  // the notification writing to the wrong place.
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  // Once the object is finalized, object_ dangles and must not be unreferenced. Otherwise the
  // notification may run inside this call, while the members it writes still exist.
  ~Watched() {
    if (!finalized_) drop();
  }

  GObject* get() const { return object_; }
  bool finalized() const { return finalized_; }
  std::thread::id finalized_on() const { return finalized_on_; }
  // Drops the test's own reference.
  void drop() { g_object_unref(object_); }

 private:
  // GLib calls this on the thread whose unref disposes of the object, so the current thread's id
  // tells where the last reference was dropped.
  static void on_finalized(gpointer data, GObject*) {
    auto* self = static_cast<Watched*>(data);
    self->finalized_ = true;
    self->finalized_on_ = std::this_thread::get_id();
  }

  GObject* object_;
  bool finalized_ = false;
  std::thread::id finalized_on_;
};

// Runs the default main context on this thread until `done` holds.
void iterate_until(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

TEST(GObjectPtr, EachOwnerHoldsOneReferenceAndDropsItOnce) {
  struct Case {
    const char* what;
    GType type;
    // Uses the object through pointers and gives the reference count while they hold it.
    std::function<guint(GObject*)> hold;
    // Counts the test's own reference too: 1 means no pointer holds the object, 2 one pointer, 3
    // two.
    guint held;
  };
  const Case cases[] = {
      {"adopt takes over the reference it is given", G_TYPE_OBJECT,
       [](GObject* object) {
         const Ptr owner = Ptr::adopt(G_OBJECT(g_object_ref(object)));
         return count(object);
       },
       2},
      {"add_ref takes a reference of its own", G_TYPE_OBJECT,
       [](GObject* object) {
         const Ptr owner = Ptr::add_ref(object);
         return count(object);
       },
       2},
      {"ref_sink takes a floating reference without adding one", G_TYPE_INITIALLY_UNOWNED,
       [](GObject* object) {
         // The object arrives with a count of 2, the floating reference and the test's. Sinking
         // only clears the floating mark, so the count stays 2; an added reference would make it
         // 3.
         const Ptr owner = Ptr::ref_sink(object);
         EXPECT_FALSE(g_object_is_floating(object));
         return count(object);
       },
       2},
      {"ref_sink adds a reference to an object that has no floating one", G_TYPE_OBJECT,
       [](GObject* object) {
         const Ptr owner = Ptr::ref_sink(object);
         return count(object);
       },
       2},
      {"a copy takes a reference of its own", G_TYPE_OBJECT,
       [](GObject* object) {
         const Ptr owner = Ptr::add_ref(object);
         // The copy is what the row counts.
         const Ptr copy = owner;  // NOLINT(performance-unnecessary-copy-initialization)
         return count(object);
       },
       3},
      {"copying over an owner drops the reference it held", G_TYPE_OBJECT,
       [](GObject* object) {
         Ptr owner = Ptr::add_ref(object);
         const Ptr other = Ptr::add_ref(object);
         // The count is 3 before and after: one reference is taken for the new value and one
         // dropped for the old. A leak of the old one would give 4.
         owner = other;
         return count(object);
       },
       3},
      {"a move hands the reference over", G_TYPE_OBJECT,
       [](GObject* object) {
         Ptr owner = Ptr::add_ref(object);
         const Ptr moved = std::move(owner);
         EXPECT_FALSE(owner);  // NOLINT(bugprone-use-after-move): a moved-from owner is empty
         return count(object);
       },
       2},
      {"moving over an owner drops the reference it held", G_TYPE_OBJECT,
       [](GObject* object) {
         Ptr owner = Ptr::add_ref(object);
         // The temporary raises the count to 3, and the assignment brings it back to 2 by dropping
         // the owner's earlier reference.
         owner = Ptr::add_ref(object);
         return count(object);
       },
       2},
      {"reset drops the reference at once", G_TYPE_OBJECT,
       [](GObject* object) {
         Ptr owner = Ptr::add_ref(object);
         owner.reset();
         // The second reset finds the owner empty and must do nothing, or it would take the test's
         // own reference.
         owner.reset();
         return count(object);
       },
       1},
      {"release gives the reference back", G_TYPE_OBJECT,
       [](GObject* object) {
         Ptr owner = Ptr::add_ref(object);
         GObject* released = owner.release();
         // Read before the unref below, to show that release itself drops nothing: the reference
         // now belongs to the caller, who has to drop it.
         const guint held = count(object);
         g_object_unref(released);
         return held;
       },
       2},
      {"a loop owner handed to a plain one keeps the one reference", G_TYPE_OBJECT,
       [](GObject* object) {
         auto loop_owner = LoopGObjectPtr<GObject>::add_ref(object);
         const Ptr owner(std::move(loop_owner));
         return count(object);
       },
       2},
  };
  for (const auto& c : cases) {
    Watched watched(c.type);
    EXPECT_EQ(c.hold(watched.get()), c.held) << c.what;
    // Has to stop the test here, because the next line reads the count from the object's memory.
    ASSERT_FALSE(watched.finalized()) << c.what << ": released once too often";
    EXPECT_EQ(count(watched.get()), 1u) << c.what << ": the owners' references outlived them";
    watched.drop();
    EXPECT_TRUE(watched.finalized()) << c.what;
  }
}

TEST(GObjectPtr, ALoopOwnerLetGoOnAWorkerIsReleasedOnTheLoopThread) {
  Watched watched;
  auto owner = LoopGObjectPtr<GObject>::add_ref(watched.get());
  watched.drop();
  std::thread worker([owner = std::move(owner)]() mutable { owner.reset(); });
  worker.join();
  // The loop has not run since the worker let go, so the release must still be pending. The join
  // above also makes it sound to read the flag from this thread.
  EXPECT_FALSE(watched.finalized()) << "released on the worker";
  iterate_until([&] { return watched.finalized(); });
  EXPECT_EQ(watched.finalized_on(), std::this_thread::get_id());
}

TEST(GObjectPtr, ALoopOwnerLetGoOnTheLoopThreadIsReleasedAtOnce) {
  Watched watched;
  auto owner = LoopGObjectPtr<GObject>::add_ref(watched.get());
  watched.drop();
  bool ran = false;
  // The closure refers to this test's locals, so the test must not return before it has run;
  // waiting for `ran` ensures that.
  post_to_main_loop([&] {
    owner.reset();
    EXPECT_TRUE(watched.finalized()) << "the release waited for another turn of the loop";
    ran = true;
  });
  iterate_until([&] { return ran; });
}

}  // namespace
}  // namespace platform::gtk
