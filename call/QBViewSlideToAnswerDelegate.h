#pragma once
// What the slide-to-answer panel tells the call screen, in the order it happens.

class QBViewSlideToAnswerDelegate {
 public:
  virtual ~QBViewSlideToAnswerDelegate() = default;
  /// The thumb was slid to the end: the call is answered.
  virtual void slideToAnswerDidAnswer() = 0;
  /// The red thumb shown after answering was tapped: the call is hung up.
  virtual void slideToAnswerDidCancel() = 0;
};
