#pragma once

#include <QLabel>
#include <QStaticText>

namespace zelvori {

// A label of the strip or the mini window whose figures change every
// second. Plain one-line text is laid out once per text and font and then
// only drawn, where QLabel lays it out again at every paint (and a session
// paints these labels, or a sliver of them where they touch, every second).
// Anything beyond plain text in a plain label is left to QLabel.
class FigureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawnHere() const;

    QStaticText laidOut_;
    QFont laidOutFont_;
};

}  // namespace zelvori
