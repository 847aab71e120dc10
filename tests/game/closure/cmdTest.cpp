/*
 * Checks the helpers that bind arguments to functions, the list iterators and the two-step way of
 * creating objects. Bound commands are called more than once to show what they keep and what they
 * share. The iterators are tested against lists that grow or shrink after the iterator was made.
 * The last part builds a small class pair and records the order of its build steps.
 */
#include <gtest/gtest.h>

#include <optional>

#include "closure/cmd.h"
#include "closure/iter.h"
#include "startup/classSystem.h"

namespace {

using game::Command;

TEST(Commands, GenerateCommandBindsExactlyItsValuesAbsentOnesIncluded) {
  std::vector<std::string> seen;
  auto f = [&](int a, std::optional<int> b, int c) {
    // An absent b is written as a dash, so 1, nothing, 3 becomes 1-3. If the empty value were
    // dropped when binding, the 3 would slide into b's place.
    seen.push_back(std::to_string(a) + (b ? std::to_string(*b) : "-") + std::to_string(c));
    return a + c;
  };
  auto cmd = game::generateCommand(f, 1, std::optional<int>{}, 3);
  EXPECT_EQ(cmd(), 4);  // gives back what the function gives back
  // Command takes a callable that returns an int and ignores the result. Both calls write to the
  // same list, since f captures it by reference.
  Command asCommand = cmd;
  asCommand();
  EXPECT_EQ(seen, (std::vector<std::string>{"1-3", "1-3"}));
}

TEST(Commands, WrapParamBindsTheFirstArgument) {
  auto f = [](const std::string& p, const std::string& a, int b) { return p + a + std::to_string(b); };
  auto w = game::wrapParam(f, std::string("p"));
  EXPECT_EQ(w("a", 2), "pa2");

  struct Counter {
    int n = 0;
    int add(int k) { return n += k; }
  } counter;
  // A member function takes the object pointer as its first argument, so binding the pointer gives
  // a call on that object. The counter goes to 2, then 5, then 15, which shows that no copy of it
  // is made.
  auto m = game::wrapParam(&Counter::add, &counter);
  m(2);
  EXPECT_EQ(m(3), 5);
  Command c = game::wrapParam([](Counter* o) { o->add(10); }, &counter);
  c();
  EXPECT_EQ(counter.n, 15);
}

TEST(Commands, ASharedRecordIsBoundByReference) {
  auto rec = std::make_shared<std::vector<int>>();
  // The command holds its own shared_ptr to the same vector, so both calls add to the one list
  // seen by the test.
  Command c = game::generateCommand([](const std::shared_ptr<std::vector<int>>& r) { r->push_back(1); }, rec);
  c();
  c();
  EXPECT_EQ(rec->size(), 2u);
}

TEST(ListIterators, TakeTheCountWhenMade) {
  std::vector<int> list{1, 2, 3};
  auto fwd = game::forwardListIter(list);
  // Growing the vector may move its elements, so the iterator must reach them through the list and
  // not through a pointer saved earlier.
  list.push_back(4);  // not seen: the count was taken when the iterator was made
  std::vector<int> got;
  while (int* v = fwd()) got.push_back(*v);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  // Calling again after the end keeps giving nullptr.
  EXPECT_EQ(fwd(), nullptr);

  auto rev = game::reverseListIter(list);
  got.clear();
  while (int* v = rev()) got.push_back(*v);
  EXPECT_EQ(got, (std::vector<int>{4, 3, 2, 1}));

  std::vector<int> shrinking{1, 2, 3};
  auto it = game::forwardListIter(shrinking);
  it();
  shrinking.pop_back();
  shrinking.pop_back();
  // The count taken was 3 and one element was given out, but only one is left in the list, so the
  // second position no longer exists.
  EXPECT_EQ(it(), nullptr);  // removed elements are passed over, never read
}

// The class convention: create() makes the derived object whole, then the base's build
// runs before the derived one's, and virtual calls inside build reach the derived class.
class Base {
 public:
  virtual ~Base() = default;
  std::vector<std::string> steps;
  int a = 1, b = 2;
  virtual std::string kind() const { return "base"; }
  std::string onlyOnBase() const { return "base method"; }

 protected:
  // build() is protected; this lets game::instantiate reach it through ClassAccess while other
  // callers cannot run it by hand.
  friend struct game::ClassAccess;
  void build(const std::string& p) { steps.push_back("base " + p + " " + kind()); }
};

class Derived : public Base {
 public:
  static std::shared_ptr<Derived> create(const std::string& p) { return game::instantiate<Derived>(p); }
  std::string kind() const override { return "derived"; }
  // Runs before any build(), so b is already 3 when the build steps start, in place of the base's
  // default of 2.
  Derived() { b = 3; }

 protected:
  friend struct game::ClassAccess;
  void build(const std::string& p) {
    // The base part runs first only because of this call; a derived class that leaves it out skips
    // the base's build step.
    Base::build(p);
    steps.push_back("derived " + p);
  }
};

TEST(ClassSystem, CreateBuildsTheBaseFirstOnTheWholeObject) {
  auto d = Derived::create("x");
  // The word derived in the first entry shows that kind() reached the override from within the
  // base's build(). Called from the base's constructor it would have answered base.
  EXPECT_EQ(d->steps, (std::vector<std::string>{"base x derived", "derived x"}));
  EXPECT_EQ(d->a, 1);
  EXPECT_EQ(d->b, 3);
  EXPECT_EQ(d->onlyOnBase(), "base method");
}

}  // namespace
