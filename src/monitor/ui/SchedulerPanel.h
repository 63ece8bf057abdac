#pragma once

#include <QFrame>
#include <functional>
#include <string>

#include "monitor/SessionHost.h"
#include "monitor/SessionScheduler.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace zelvori {

class ImageButton;

// The scheduler panel `temporizareform` below the strip: the scheduled
// disconnect (at an hour, an amount, a duration; the unreachability limit;
// switching the computer off) and, in its frame `conectare`, the scheduled
// connect. The boxes keep their settings; the scheduler keeps the armed state.
class SchedulerPanel : public QFrame {
    Q_OBJECT
public:
    // The picture `dekon` shows: which side of the panel is open.
    enum class Side { Disconnect, Connect };

    static constexpr std::int64_t kReformatMs = 1500;

    SchedulerPanel(SessionScheduler& scheduler, SettingsStore& store, SessionHost& host,
                   const Clock& clock, TimerService& timers, double scale, QWidget* parent);
    ~SchedulerPanel() override;

    // The left button on `auto`: opens the disconnect side, or closes the
    // panel when that side is showing. True when the panel is now open.
    bool leftButton();
    // The right button on `auto`: the same for the scheduled connect.
    bool rightButton();
    void closePanel();
    bool connectShowing() const;

    // The boxes show the settings again (a "remember" reload).
    void loadBoxes();
    // The armed state, the check mark, the tooltips and the connect mark.
    void showState();

    // Where the panel's boxes put the spin buttons.
    const std::string& focusedBox() const { return focusedBox_; }

    // Asks the strip to hide its other panels and open to the panel's height.
    std::function<void()> opening;
    std::function<void()> closing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect scaled(QRect r) const;
    QLabel* addLabel(const char* name, const QString& text, QRect g, QWidget* parent = nullptr);
    QLineEdit* addBox(const char* name, QRect g, bool point, QWidget* parent = nullptr);
    QRadioButton* addOption(const char* name, const QString& text, QRect g);
    ImageButton* addArmButton(const char* name, QRect g, QWidget* parent = nullptr);
    QScrollBar* addSpin(const char* name, QRect g, QWidget* parent = nullptr);
    void openSide(Side side);
    void clearOptions();
    void armButton(SessionScheduler::Mode mode, QRadioButton* option);

    // Box rules.
    void stopHourChanged();
    void stopMinuteChanged();
    void storeStopHour();
    void durationChanged(QLineEdit* box);
    void storeDuration();
    void amountChanged();
    void idleMinutesChanged();
    void connectHourChanged();
    void connectMinuteChanged();
    void reformatSoon();
    void reformat();
    void focusBox(const std::string& name);
    void followBox(QLineEdit* box);
    void spinMoved(QScrollBar* spin, int value);
    void predict(int which);

    std::string sessionTime(int part) const;
    std::string nowPart(bool hour) const;

    SessionScheduler& scheduler_;
    SettingsStore& store_;
    SessionHost& host_;
    const Clock& clock_;
    TimerService& timers_;
    double scale_;
    std::string focusedBox_;
    bool applying_ = false;         // a box is being set by its own rule
    bool firstConnectHour_ = true;  // the first change after start-up keeps connectTime

    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QRadioButton* option5_ = nullptr;
    QLineEdit* hstop_ = nullptr;
    QLineEdit* minstop_ = nullptr;
    QLineEdit* stopsuma_ = nullptr;
    QLineEdit* hhh_ = nullptr;
    QLineEdit* mmm_ = nullptr;
    QLineEdit* sss_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QScrollBar* vscroll2_ = nullptr;
    ImageButton* image2_ = nullptr;
    ImageButton* image1_ = nullptr;
    ImageButton* image3_ = nullptr;
    QLabel* cec_ = nullptr;
    QLabel* at_ = nullptr;
    QLabel* ar_ = nullptr;
    QCheckBox* check9_ = nullptr;
    QCheckBox* autoclose_ = nullptr;
    QLabel* label15_ = nullptr;
    QLabel* starttiming_ = nullptr;
    QLabel* dekon_ = nullptr;
    QFrame* conectare_ = nullptr;
    QLineEdit* text5_ = nullptr;
    QLineEdit* text6_ = nullptr;
    QScrollBar* hh_ = nullptr;
    QScrollBar* hm_ = nullptr;
    ImageButton* image22_ = nullptr;
    QLabel* image20_ = nullptr;
    TimerService::TimerId reformat_ = 0;
};

}  // namespace zelvori
