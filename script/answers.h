// The scenario's answers to the program's message boxes. `answer` queues
// answers; each box takes the next one in order (or the standing answer of
// `answer ... always` once the queue is empty). A box that finds no answer
// for it, or an answer that does not fit its buttons, is a fault of the
// scenario: it is reported, and the box is closed the safe way (No / OK) so
// the program can go on.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/msgbox.h"

namespace dp::script {

class AnswerQueue final : public ui::MsgBoxProvider {
 public:
  struct Pending {
    ui::MsgResult answer;
    int remaining;     // boxes still to answer
    int line;          // where it was queued
    std::string file;  // the included file it was queued in; empty: the scenario's own
  };

  // Called for every problem (no answer, answer that does not fit) with a
  // description naming the box's text.
  std::function<void(const std::string& problem)> onProblem;
  // Called for every box answered, for the verbose trace.
  std::function<void(const ui::MsgBoxRequest&, ui::MsgResult)> onAnswered;

  void Queue(ui::MsgResult answer, int count, int line, const std::string& file = {});
  void Always(ui::MsgResult answer, int line, const std::string& file = {});
  const std::deque<Pending>& Queued() const { return queue_; }

  ui::MsgResult Ask(const ui::MsgBoxRequest& r) override;

 private:
  std::deque<Pending> queue_;
  std::optional<Pending> standing_;
};

const char* AnswerName(ui::MsgResult r);

}  // namespace dp::script
