// Queued answers to message boxes.
#include "script/answers.h"
#include "script/tokens.h"

namespace dp::script {

namespace {

// A Yes/No box takes yes or no; a box with other buttons takes ok alone.
bool Fits(ui::MsgButtons b, ui::MsgResult r) {
  return b == ui::MsgButtons::YesNo ? r != ui::MsgResult::Ok : r == ui::MsgResult::Ok;
}

ui::MsgResult SafeAnswer(ui::MsgButtons b) {
  return b == ui::MsgButtons::YesNo ? ui::MsgResult::No : ui::MsgResult::Ok;
}

const char* ButtonsName(ui::MsgButtons b) { return b == ui::MsgButtons::YesNo ? "Yes/No" : "OK"; }

}  // namespace

const char* AnswerName(ui::MsgResult r) {
  switch (r) {
    case ui::MsgResult::Ok: return "ok";
    case ui::MsgResult::Yes: return "yes";
    case ui::MsgResult::No: return "no";
  }
  return "?";
}

// The count must be at least 1: Ask drops an entry when its remainder reaches exactly 0, and a
// start at 0 would step past that.
void AnswerQueue::Queue(ui::MsgResult answer, int count, int line, const std::string& file) {
  queue_.push_back(Pending{answer, count, line, file});
}

// A later call replaces the earlier standing answer. The -1 is not counted down, as Ask reads just
// the answer.
void AnswerQueue::Always(ui::MsgResult answer, int line, const std::string& file) {
  standing_ = Pending{answer, -1, line, file};
}

ui::MsgResult AnswerQueue::Ask(const ui::MsgBoxRequest& r) {
  ui::MsgResult result = SafeAnswer(r.buttons);
  if (!queue_.empty()) {
    Pending& p = queue_.front();
    ui::MsgResult a = p.answer;
    // Built before the entry may be popped, because p refers into the queue.
    const std::string where =
        "line " + std::to_string(p.line) + (p.file.empty() ? "" : " of " + p.file);
    // A box uses up its answer even when the answer does not fit, so later answers keep their
    // places.
    if (--p.remaining == 0) queue_.pop_front();
    if (Fits(r.buttons, a)) {
      result = a;
    } else if (onProblem) {
      onProblem("message box " + Quote(r.text) + " has " + ButtonsName(r.buttons) +
                " buttons, but got the answer " + AnswerName(a) + " queued at " + where +
                "; answered " + AnswerName(result));
    }
  } else if (standing_ && Fits(r.buttons, standing_->answer)) {
    // A standing answer that does not fit falls through to the report below, worded as no answer
    // queued.
    result = standing_->answer;
  } else if (onProblem) {
    onProblem("message box with no answer queued: " + Quote(r.text) + " (" +
              ButtonsName(r.buttons) + "; answered " + AnswerName(result) + ")");
  }
  if (onAnswered) onAnswered(r, result);
  return result;
}

}  // namespace dp::script
