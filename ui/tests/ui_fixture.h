// Shared fixture of the window-layer tests: a virtual clock installed and a
// clean event loop and desktop for every test.
#pragma once

#include <gtest/gtest.h>

#include "core/clock.h"
#include "ui/event_loop.h"
#include "ui/form.h"

namespace dp::ui::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallClock(&clock_);
    EventLoop::Get().Reset();
    Desktop::Get().ResetEnded();
    Desktop::Get().SetActive(nullptr);
  }
  void TearDown() override {
    EventLoop::Get().Reset();
    InstallClock(nullptr);
  }
  double Now() const { return clock_.Monotonic(); }
  EventLoop& loop() { return EventLoop::Get(); }

  VirtualClock clock_;
};

}  // namespace dp::ui::test
