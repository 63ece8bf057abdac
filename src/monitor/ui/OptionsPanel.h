#pragma once

#include <QFrame>
#include <array>
#include <filesystem>
#include <functional>

#include "dialup/DialUpView.h"
#include "monitor/OptionValues.h"
#include "monitor/SessionHost.h"
#include "monitor/WarningOptions.h"
#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/SoundPlayer.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace zelvori {

class FriendsFrame;
class ImageButton;
class SoundChooser;

// The options panel `optiuni` below the strip: five pages behind five tab
// labels. Every option is written to the settings the moment it changes;
// there is no OK and no Cancel.
class OptionsPanel : public QFrame {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& store;
        SessionHost& host;
        std::filesystem::path installFolder;
    };

    // scale: pixels per 96-dpi pixel of the layout.
    OptionsPanel(Services services, double scale, QWidget* parent);
    ~OptionsPanel() override;

    // What the clock button, the browser option and the links need; until
    // joined, the clock button and the links do nothing.
    void attach(ProcessLauncher& launcher, TimerService& timers, FileTypeAssociations& fileTypes);
    // What "Asculta" of the sound chooser plays through; until joined, nothing.
    void setSoundPlayer(SoundPlayer* player) { sounds_ = player; }

    // The settings loads (regini and optionini): each control takes its value
    // from the settings, and one whose value changes acts as its click would.
    void load();
    // `Check4`, `Check8` and `Check13` as the dial-up side has them now.
    void followDialOptions(const DialUpView& view);

    // The tab labels, 0 to 4: "General", "StartUP", "Conectare", "Online", "Interfata".
    void showPage(int index);
    int currentPage() const { return page_; }
    QWidget* page(int index) const;

    // The friends' frame `Frame1` of the page "Online".
    FriendsFrame* friendsFrame() const { return friends_; }

    // First run: the option "start with the desktop" is ticked.
    void tickStartWithDesktop();

    // The update check: `Image16` works (during a session) or not; `Frame2`
    // ("Verific......") shows while a check runs; a rate the check took goes
    // into `dolar`.
    void allowUpdateCheck(bool allowed);
    void showUpdateRunning(bool running);
    void takeRate(const std::string& rate);

    // What the window does for the controls that change it.
    std::function<void()> rateChanged;                // `dolar` took a new rate
    std::function<void(bool)> monthTotalShown;        // `cntdown`
    std::function<void(bool)> stayOnTopChanged;       // `ontop_check`
    std::function<void(bool)> clockShown;             // `total_check`
    std::function<void(int opacity)> opacityChanged;  // `Slider1`: 0-255
    std::function<void()> programListRequested;       // `on1`
    std::function<void()> updateRequested;            // `Image16`
    // Runs the sound chooser `alege` (opened by `Image4`, `sndcon` and
    // `snddiscon`) and returns its result, QDialog::Accepted or not; by
    // default modal. Replaceable so that tests work the dialog without a
    // modal loop.
    std::function<int(SoundChooser&)> runSoundChooser;

    static const char* const kTabNames[5];
    static const char* const kPageNames[5];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QRect scaled(QRect r) const;
    QCheckBox* check(QWidget* page, const char* name, const QString& text, QRect g);
    QLabel* caption(QWidget* page, const char* name, const QString& text, QRect g);
    ImageButton* image(QWidget* parent, const char* name, const char* tag, int kind, QRect g,
                       const QString& tip);
    void build();
    void buildGeneral(QWidget* page);
    void buildStartup(QWidget* page);
    void buildConnect(QWidget* page);
    void buildOnline(QWidget* page);
    void buildInterface(QWidget* page);
    // Sets a check box from the settings; a change acts as its click.
    void loadCheck(QCheckBox* box, bool ticked);
    void checkClicked(QCheckBox* box, bool ticked);

    // The handlers of the controls.
    bool markRate(const QString& text);
    void takeTypedRate();
    void billingDayEdited(const QString& text);
    void startWithDesktop(bool ticked);
    void transparencyClicked(bool ticked);
    void sliderMoved(int position);
    void syncClock();
    // The money warnings and the session's sounds.
    void followNotificationCheck(bool ticked);
    void followWarningKind(bool step);
    double pulseInForceLei() const;
    // The amount boxes changed: the key written, what the box is to show returned.
    QString enterStepBox(const QString& text);
    QString enterLimitBox(const QString& text);
    void chooseSoundFor(SoundChoice choice);
    void openSite();
    void openMail();

    SettingsStore& store_;
    SessionHost& host_;
    std::filesystem::path folder_;
    double scale_;
    // Check4, Check8 and Check13, set from the dialer every second.
    std::array<QCheckBox*, 3> dialChecks_{};
    ProcessLauncher* launcher_ = nullptr;
    TimerService* timers_ = nullptr;
    FileTypeAssociations* fileTypes_ = nullptr;
    TimerService::TimerId timerwait_ = 0;
    int page_ = 0;

    QLineEdit* dolar_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QRadioButton* option6_ = nullptr;
    QRadioButton* option7_ = nullptr;
    QSlider* slider1_ = nullptr;
    ImageButton* synk_ = nullptr;
    QFrame* notification_ = nullptr;
    QRadioButton* audio_ = nullptr;
    QRadioButton* vizuala_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLineEdit* lafiecare_ = nullptr;
    QLineEdit* text4_ = nullptr;
    ImageButton* sndcon_ = nullptr;
    ImageButton* snddiscon_ = nullptr;
    ImageButton* image16_ = nullptr;
    QFrame* frame2_ = nullptr;
    SoundPlayer* sounds_ = nullptr;
    FriendsFrame* friends_ = nullptr;
};

}  // namespace zelvori
