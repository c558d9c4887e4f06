#pragma once

#include <gmock/gmock.h>

#include <string_view>

#include "failures/failing_new.h"
#include "support/application.h"
#include "support/memory_source.h"

enum class Fault { kMallocEx, kOperatorNew, kOpen, kSeek, kRead };

inline void PrintTo(Fault fault, std::ostream* out) {
  constexpr const char* kNames[] = {"MallocEx", "OperatorNew", "Open", "Seek", "Read"};
  *out << kNames[static_cast<int>(fault)];
}

// One run of an application, in which the n-th call of one kind fails, once.
class Trial {
 public:
  Trial(const Bytes& file, Fault fault, std::optional<size_t> n) : source(file), n_(n) {
    library_allocations = {};
    const std::pair<size_t*, std::optional<size_t>*> kCalls[] = {
        {&application.allocation_count, &application.failing_allocation},
        {&library_allocations.count, &library_allocations.failing},
        {&source.opens.count, &source.opens.failing},
        {&source.seeks.count, &source.seeks.failing},
        {&source.reads.count, &source.reads.failing}};
    const auto [count, failing] = kCalls[static_cast<int>(fault)];
    count_ = count;
    *failing = n;
  }

  // What operator new has handed out is left to the leak check at the end of the program.
  ~Trial() {
    EXPECT_THAT(application.blocks, testing::IsEmpty());
    EXPECT_EQ(source.GetOpenCount(), 0u);
  }

  size_t GetCallCount() const { return *count_; }
  bool HasStruck() const { return n_ && *count_ > *n_; }

  // `call` does nothing but call the library.
  template <class Function>
  static auto Call(Function call) {
    library_allocations.is_library_running = true;
    const auto result = call();
    library_allocations.is_library_running = false;
    return result;
  }

  // Whether `call` succeeds, which it must unless the fault strikes, and then must not.
  template <class Function>
  bool Attempt(std::string_view what, Function call) {
    const bool had_struck = HasStruck();
    const bool succeeded = Call(call);
    EXPECT_EQ(succeeded, HasStruck() == had_struck) << what;
    return succeeded;
  }

  // A call that has failed can be made again.
  template <class Function>
  void Insist(std::string_view what, Function call) {
    if (!Attempt(what, call)) Attempt(what, call);
  }

  Application application;
  MemorySource source;

 private:
  std::optional<size_t> n_;
  const size_t* count_ = nullptr;
};

// Has `run(trial)` go undisturbed, and then once for each call of `fault`'s kind that this took.
// `check(result, undisturbed result)` judges each.
template <class Run, class Check>
void FailEachCall(const Bytes& file, Fault fault, Run run, Check check) {
  size_t call_count = 0;
  const auto expected = [&] {
    Trial trial(file, fault, std::nullopt);
    auto result = run(trial);
    call_count = trial.GetCallCount();
    return result;
  }();
  for (size_t n = 0; n < call_count && !testing::Test::HasFailure(); ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(call_count));
    Trial trial(file, fault, n);
    check(run(trial), expected);
    EXPECT_TRUE(trial.HasStruck());
  }
}
