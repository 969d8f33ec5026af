// A callable held in place: empty when made from nothing callable, and its captures copied, moved
// and released exactly as a std::function's would be.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/inline_function.h"

using engine::InlineFunction;

namespace {

using Callback = InlineFunction<void(), 40>;

TEST(InlineFunctionTest, IsEmptyWhenMadeFromNothingCallable) {
  EXPECT_FALSE(Callback());
  EXPECT_FALSE(Callback(nullptr));
  EXPECT_FALSE(Callback(std::function<void()>()));
  void (*none)() = nullptr;
  EXPECT_FALSE(Callback(none));
  // A smaller empty callback carried into a larger one stays empty rather than calling nothing.
  EXPECT_FALSE((InlineFunction<void(), 64>(Callback())));
  int calls = 0;
  EXPECT_TRUE(Callback([&calls] { ++calls; }));
  EXPECT_TRUE(Callback(std::function<void()>([&calls] { ++calls; })));
  EXPECT_EQ(calls, 0);
}

TEST(InlineFunctionTest, CopiesMovesAndReleasesItsCaptures) {
  auto held = std::make_shared<int>(5);
  {
    InlineFunction<int(int), 40> add = [held](int x) { return *held + x; };
    EXPECT_EQ(held.use_count(), 2);
    InlineFunction<int(int), 40> copy = add;
    EXPECT_EQ(held.use_count(), 3);
    EXPECT_EQ(copy(2), 7);
    InlineFunction<int(int), 40> moved = std::move(copy);
    EXPECT_EQ(held.use_count(), 3) << "a move takes the capture over";
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved(3), 8);
    moved = nullptr;
    EXPECT_EQ(held.use_count(), 2);
    add = [](int x) { return x; };
    EXPECT_EQ(held.use_count(), 1) << "assigning another callable releases the old captures";
    EXPECT_EQ(add(4), 4);
    add = InlineFunction<int(int), 40>([held](int x) { return *held * x; });
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1) << "destroyed with the function";
}

TEST(InlineFunctionTest, CarriesASmallerCallbackInsideALargerOne) {
  int calls = 0;
  Callback inner = [&calls] { ++calls; };
  InlineFunction<void(), 64> outer = [inner, &calls] {
    inner();
    calls += 10;
  };
  InlineFunction<void(), 64> again = outer;
  outer();
  again();
  EXPECT_EQ(calls, 22);
}

}  // namespace
