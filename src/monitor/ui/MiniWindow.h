#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <optional>

#include "monitor/MiniWindowModel.h"
#include "values/DisplayFigures.h"

class QLabel;
class QFrame;

namespace zelvori {

// The mini window `small`: a small always-on-top strip with the time and
// cost of the session or of the day, shown in place of the strip while a
// session is timed.
class MiniWindow : public QWidget {
    Q_OBJECT
public:
    MiniWindow(SettingsStore& store, DisplayPresenter& presenter, int twipsPerPixel,
               QWidget* parent = nullptr);
    ~MiniWindow() override;

    // Where the window was left last time, when the settings know it.
    void placeFromSettings();
    // displaylabel / displaylabel2, and the status picture.
    void refresh(const DisplayFigures& f);
    // The periodic look: back on top while the strip is hidden, and on screen.
    void tick(bool stripHidden);
    // The session end: no red mark, the cost "0".
    void sessionEnded();
    void setDisconnectArmed(bool armed);
    // Whether the Internet answers (pictures 23/24); none outside a session.
    void setReachable(std::optional<bool> reachable);
    std::optional<bool> reachable() const { return reachable_; }

    MiniWindowModel& model() { return model_; }
    QLabel* timeLabel(int i) const { return time_[static_cast<std::size_t>(i)]; }
    QLabel* costLabel() const { return cost_; }
    QLabel* redMark() const { return red_; }
    QLabel* statusPicture() const { return image7_; }
    bool showsRunningSession() const { return running_; }

signals:
    // A double click: the strip comes back in place of this window.
    void restoreRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect scaled(QRect r) const;
    QLabel* addLabel(const char* name, const QString& text, QRect g, int pointSize,
                     QWidget* parent = nullptr);
    void fill(const MiniFigures& m);
    void setStatusPicture(bool running);
    void press(QMouseEvent* e, QPoint inWindow);
    void drag(QMouseEvent* e);
    // True when a press and release made a click rather than a drag.
    bool release(QMouseEvent* e);

    MiniWindowModel model_;
    int tpp_;
    double scale_;
    std::array<QLabel*, 3> time_{};
    QLabel* cost_ = nullptr;
    QLabel* image7_ = nullptr;
    QLabel* red_ = nullptr;
    QFrame* dsum_ = nullptr;
    DisplayFigures lastFigures_;
    bool running_ = false;
    bool pictureSet_ = false;
    std::optional<bool> reachable_;

    struct Drag {
        bool active = false;
        bool moved = false;
        QPoint grab;  // in window coordinates
        QPoint pressGlobal;
    } drag_;
};

}  // namespace zelvori
