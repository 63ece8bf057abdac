#include "dialup/DialController.h"

#include "common/Text.h"
#include "dialup/LastAccount.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {
using namespace ras;

namespace {
constexpr const char* kSeConecteaza = "Se conecteaza";
constexpr const char* kNeconectat = "NECONECTAT";
constexpr const char* kDeconecteaza = "Deconecteaza";

// Tells the host when a step changed what the dial status or `display` reads,
// and only then: the 100 ms poll mostly rewrites the same text.
class ViewChangeNotice {
public:
    // Copies both texts, while view_ stays a reference, so the destructor can compare old with new
    // on whichever return the step takes.
    ViewChangeNotice(const DialUpView& view, DialHost& host)
        : view_(view), host_(host), label26_(view.label26), display_(view.display) {}
    ~ViewChangeNotice() {
        if (view_.label26 != label26_ || view_.display != display_) host_.dialViewChanged();
    }
    // A copy would report the same change to the host a second time.
    ViewChangeNotice(const ViewChangeNotice&) = delete;
    ViewChangeNotice& operator=(const ViewChangeNotice&) = delete;

private:
    const DialUpView& view_;
    DialHost& host_;
    std::string label26_;
    std::string display_;
};
}  // namespace

DialController::DialController(RasService& ras, const Clock& clock, TimerService& timers,
                               SettingsStore& settings, SessionFlags& flags, DialUpView& view,
                               AccountManager& accounts, DialHost& host)
    : ras_(ras),
      clock_(clock),
      timers_(timers),
      settings_(settings),
      flags_(flags),
      view_(view),
      accounts_(accounts),
      host_(host) {
    // The boxes only mirror the stored options; the dialing code reads the settings again when it
    // needs them.
    view_.check4 = settings_.flag(SettingsStore::kStartup, "direct");
    view_.check8 = settings_.flag(SettingsStore::kStartup, "autodial");
    view_.check13 = settings_.boolean(SettingsStore::kStartup, "cc");
}

DialController::~DialController() {
    // The timer callbacks capture `this`, so none may outlive the controller.
    timers_.stop(statusPoll_);
    timers_.stop(redial_);
    timers_.stop(failureText_);
}

std::string DialController::lastAccountName() const {
    return lastAccountIn(flags_.lastAccount, view_.combo);
}

PhoneEntry* DialController::lastAccountEntry(std::string& whyNot) {
    std::vector<std::string> names;
    for (int i = 0; PhoneEntry* e = engine_->phoneEntry(i); ++i) names.push_back(e->EntryName());
    const std::string name = settleLastAccount(flags_.lastAccount, settings_, names);
    for (int i = 0; PhoneEntry* e = engine_->phoneEntry(i); ++i) {
        if (!name.empty() && e->EntryName() == name) return e;
    }
    const std::string& stored = flags_.lastAccount;
    if (names.empty()) {
        whyNot = "Nu exista niciun cont!";
    } else if (stored == "-1") {
        whyNot = "Nu a fost ales niciun cont!";
    } else if (isListPlace(stored)) {
        whyNot = "Ultimul cont folosit nu mai exista!";
    } else {
        whyNot = "Contul " + stored + " nu mai exista!";
    }
    return nullptr;
}

void DialController::cannotDial(const std::string& why) {
    flags_.dialPending = false;
    flags_.accountKnown = false;
    stopStatusPoll();
    idleTooltip();
    showFailure(why);
}

void DialController::DialLastAccount() {
    flags_.dialPending = true;
    flags_.accountKnown = true;
    dialFromEngineStep();
}

// Steps 2 to 6 of the dial sequence.
void DialController::dialFromEngineStep() {
    engine_.reset();  // hangs up every active connection
    try {
        engine_ = std::make_unique<RASEngine>(ras_, clock_);
    } catch (const RasRaisedError&) {
        engine_.reset();
    }
    view_.conectTooltip = kDeconecteaza;
    flags_.sessionStarted = false;
    ras::RasHandle started = 0;
    std::string whyNot;
    if (engine_) {
        PhoneEntry* e = lastAccountEntry(whyNot);
        try {
            if (e != nullptr) {
                e->DialEntry(true);
                flags_.dialStartTick = engine_->dialStartTick();
            }
        } catch (const RasRaisedError& raised) {
            flags_.dialStartTick = engine_->dialStartTick();
            flags_.rasErrorNumber = raised.code();
        }
        started = engine_->dialTag();
    }
    // A dial that did not start leaves no handle behind, never the previous one.
    flags_.dialHandle = started;
    if (started == 0) {
        // Nothing dials: a pending dial would stay so for good, with F11
        // refused and no redial to come.
        cannotDial(!whyNot.empty() ? whyNot
                                   : "Contul " + flags_.lastAccount + " nu a putut fi format!");
        return;
    }
    if (!timers_.isActive(statusPoll_)) {
        statusPoll_ = timers_.start(kStatusPollMs, [this] { statusPollTick(); });
    }
}

void DialController::HangUpAll() {
    std::vector<ConnectionInfo> list;
    // When the connections cannot be listed nothing is hung up here; otherwise at most 20 are.
    if (ras_.enumConnections(list) != 0) return;
    if (list.size() > 20) list.resize(20);
    for (const auto& c : list) ras_.hangUp(c.handle);
}

void DialController::hangUp() {
    // Hanging up the dial's own handle separately ends it even when HangUpAll cannot list the
    // connections.
    if (flags_.dialHandle != 0) ras_.hangUp(flags_.dialHandle);
    HangUpAll();
}

void DialController::ShowConnecting() {
    // This text also serves as state: statusPollTick compares it to decide whether to switch to
    // the connecting or the idle display.
    view_.display = kSeConecteaza;
    view_.displayTop = 14;
    view_.displayLeft = 134;
    view_.displayFontPt = 12;
    flags_.dialPending = true;
    view_.conectTooltip = kDeconecteaza;
}

void DialController::idleTooltip() {
    if (settings_.flag(SettingsStore::kStartup, "direct")) {
        view_.conectTooltip = "Conecteaza la " + lastAccountName();
    } else {
        view_.conectTooltip = "Alege contul";
    }
}

void DialController::ShowIdle() {
    flags_.dialPending = false;
    flags_.ownDial = false;
    idleTooltip();
    view_.display = kNeconectat;
    view_.displayLeft = 136;
    view_.displayTop = 10;
    view_.displayFontPt = 16;
    if (settings_.flag(SettingsStore::kStartup, "autodial") && !flags_.sessionStarted &&
        !timers_.isActive(redial_)) {
        armRedial();
    }
}

void DialController::armRedial() {
    redial_ = timers_.singleShot(kRedialMs, [this] {
        redial_ = 0;
        redial();
    });
}

bool DialController::lineHeldByAnotherCall() {
    std::vector<ConnectionInfo> list;
    if (ras_.enumConnections(list) != 0) return false;
    for (const auto& c : list) {
        if (c.handle != flags_.dialHandle) return true;
    }
    return false;
}

void DialController::redial() {
    // A new dial replaces the engine, and that hangs up every connection: a
    // call another program dialled meanwhile would be cut, its modem taken,
    // and, come up between two tries, billed to the account redialled here.
    // The redial leaves the line to it, and looks again later; a session of
    // that call ends the redialling as any session does.
    if (flags_.lineConnected || lineHeldByAnotherCall()) {
        if (settings_.flag(SettingsStore::kStartup, "autodial") && !flags_.sessionStarted) {
            armRedial();
        }
        return;
    }
    DialLastAccount();
}

void DialController::hangUpOwnDial() {
    if (flags_.dialHandle != 0) ras_.hangUp(flags_.dialHandle);
}

bool DialController::ownDialUp() {
    if (flags_.dialHandle == 0) return false;
    std::vector<ConnectionInfo> list;
    if (ras_.enumConnections(list) != 0) return false;
    for (const auto& c : list) {
        if (c.handle == flags_.dialHandle) return true;
    }
    return false;
}

std::string DialController::GetConnectedName() {
    return ras_.connectedName();
}

void DialController::statusPollTick() {
    const ViewChangeNotice notice(view_, host_);
    ConnectionStatus st;
    const int rc = ras_.connectionStatus(flags_.dialHandle, st);
    if (rc != 0) {
        flags_.rasErrorNumber = rc;
        view_.label26.clear();
        hangUpOwnDial();
        stopStatusPoll();
        return;
    }
    if (st.error == 0 || st.error == err::kPending) {
        switch (st.state) {
            case ConnState::OpenPort:
                view_.label26 = "Portul de comunicare se deschide...";
                break;
            case ConnState::PortOpened:
                view_.label26 = "Portul a fost deschis";
                break;
            case ConnState::ConnectDevice:
                view_.label26.clear();
                if (view_.display != kSeConecteaza) ShowConnecting();
                break;
            case ConnState::DeviceConnected:
                view_.label26 = "Dispozitiv Deschis";
                break;
            case ConnState::AllDevicesConnected:
                break;
            case ConnState::Authenticate:
                view_.label26 = "Validare user / parola...";
                break;
            case ConnState::AuthNotify:
                view_.label26 = "Autentificare...";
                break;
            case ConnState::AuthRetry:
                view_.label26 = "ReAutentificare...";
                break;
            case ConnState::AuthCallback:
                view_.label26 = "Authentificare Callback";
                break;
            case ConnState::AuthChangePassword:
                view_.label26 = "Change Password";
                break;
            case ConnState::Authenticated:
                view_.label26 = "Autentificat!";
                break;
            case ConnState::StartAuthentication:
                view_.label26 = "Autentificare";
                break;
            case ConnState::LogonNetwork:
                view_.label26 = "Conectare la Retea ";
                break;
            case ConnState::Interactive:
                view_.label26 = "Interactive";
                break;
            case ConnState::RetryAuthentication:
                view_.label26 = "Reincearca Autentificare";
                break;
            case ConnState::PasswordExpired:
                view_.label26 = "Parola expirata";
                break;
            case ConnState::Connected:
                view_.label26 = "Conectat !";
                flags_.currentConnectionName = GetConnectedName();
                break;
            case ConnState::Disconnected:
                view_.label26 = "Conectare anulata!";
                if (view_.display == kSeConecteaza) ShowIdle();
                break;
            default:
                view_.label26.clear();
                break;
        }
        return;
    }
    flags_.rasErrorNumber = st.error;
    // A call that came up before it failed (a wrong password fails after the
    // modems connected) has the session side waiting to start a session: it
    // is ended first, so that what its end clears does not take the reason
    // with it, and it does not wait for the line to report the call gone.
    if (flags_.lineConnected) host_.endSession();
    const char* text = nullptr;
    switch (st.error) {
        case err::kPortAlreadyOpen:
            text = "Portul este deja deschis!";
            break;
        case err::kLineBusy:
            text = "Linia telefonica este ocupata!";
            break;
        case err::kAuthenticationFailure:
            text = "User sau parola incorecta!";
            break;
        case err::kPppTimeout:
            text = "Timeout !";
            break;
        default:
            break;
    }
    if (text != nullptr) showFailure(text);
    // Only the failed dial is ours to hang up: a call another program dialled
    // as this one failed keeps the line.
    hangUpOwnDial();
    stopStatusPoll();
}

void DialController::showFailure(const std::string& text) {
    view_.label26 = text;
    // The reason stays long enough to be read, not on the idle strip for good.
    timers_.stop(failureText_);
    // The text is captured by value, because the reference may no longer be valid when the timer
    // fires.
    failureText_ = timers_.singleShot(kFailureTextMs, [this, text] {
        failureText_ = 0;
        const ViewChangeNotice notice(view_, host_);
        // A redial can begin 2.5 s after a failure, well within these 10 s, so a newer status text
        // must be left alone.
        if (view_.label26 == text) view_.label26.clear();
    });
}

void DialController::stopStatusPoll() {
    timers_.stop(statusPoll_);
    statusPoll_ = 0;
}

bool DialController::statusPollActive() const {
    return timers_.isActive(statusPoll_);
}
bool DialController::redialArmed() const {
    return timers_.isActive(redial_);
}

void DialController::LineCallback(std::uint32_t device, std::uint32_t message, std::uintptr_t,
                                  std::uint32_t param1, std::uint32_t, std::uint32_t) {
    if (message != kLineCallState) return;
    switch (param1) {
        case callstate::kIdle:
            // The line's calls belong to linesim: there is nothing of ours to release.
            if (device == 0) return;
            if (flags_.lineConnected) {
                host_.endSession();
            } else {
                ShowIdle();
            }
            break;
        case callstate::kDialing:
        case callstate::kProceeding:
        case callstate::kBusy:
            ShowConnecting();
            break;
        case callstate::kConnected:
            if (device == 0) return;
            // A call that connects within a second of the last one's end would
            // find that call's prober still held (the main tick lets go of it)
            // and start none of its own, and its session would never be probed.
            if (!flags_.lineConnected) host_.endProberOfEndedCall();
            flags_.lineConnected = true;
            if (flags_.proberPid == -1) flags_.proberPid = host_.startProber();
            host_.armSessionStart();
            break;
        case callstate::kDisconnected:
            if (flags_.lineConnected) {
                host_.endSession();
            } else {
                ShowIdle();
            }
            break;
        default:
            break;
    }
}

void DialController::onCallState(CallHandle call, std::uint32_t state) {
    const ViewChangeNotice notice(view_, host_);
    // The call handle travels as `device` and the state as `param1`, so the zero tests in
    // LineCallback are on the call handle.
    LineCallback(call, kLineCallState, 0, state, 0, 0);
}

void DialController::onConnectionEnded(RasHandle) {
    const ViewChangeNotice notice(view_, host_);
    if (flags_.lineConnected) {
        // Without a connected line, only a pending dial less than 10 s old goes idle. Started at
        // tick 50000, an end at 58000 counts (8000) and one at 60000 does not.
        host_.endSession();
    } else if (clock_.tickMs() - flags_.dialStartTick < kWatcherWindowMs && flags_.dialPending) {
        ShowIdle();
    }
}

void DialController::conectLeftDown() {
    const bool direct = settings_.flag(SettingsStore::kStartup, "direct");
    if (flags_.lineConnected || flags_.dialPending) hangUp();
    // The line is up but the session has not started yet: the press only hangs up and must not go
    // on to open the panel or dial.
    if (!flags_.sessionRunning && flags_.lineConnected) {
        hangUp();
        return;
    }
    // Opening the panel sets dialPending, so the next press comes here, closes the panel and
    // clears the flag again.
    if (view_.panelVisible) {
        accounts_.hidePanel();
        flags_.dialPending = false;
        return;
    }
    if (!direct && !flags_.sessionRunning) {
        flags_.dialPending = true;
        view_.combo.clear();
        accounts_.dunshow();
        return;
    }
    if (direct && !flags_.sessionRunning && !flags_.dialPending) {
        flags_.ownDial = true;
        host_.resetSessionCost(false);
        DialLastAccount();
        return;
    }
    // Only a running session, or a direct dial still pending, gets this far: the press ends it.
    hangUp();
    flags_.dialPending = false;
    accounts_.hidePanel();
}

void DialController::conectRightDown() {
    if (!flags_.dialPending && !flags_.lineConnected) {
        setAutodial(true);
        conectLeftDown();
        return;
    }
    // Autodial is switched off before the hang-up, whose events can lead to ShowIdle; with the
    // option still on, that would arm a redial.
    setAutodial(false);
    hangUp();
    flags_.dialPending = false;
}

void DialController::conectHover() {
    // From the call's connection on, a press hangs up; the session confirmed
    // only seconds later must not get an idle tooltip meanwhile.
    if (flags_.sessionRunning || flags_.lineConnected || flags_.dialPending) return;
    idleTooltip();
}

void DialController::dialButton() {
    if (flags_.lineConnected || flags_.dialPending) hangUp();
    flags_.accountKnown = true;
    flags_.ownDial = true;
    const int selected = view_.selected;
    // By name: an account deleted before it in the list must not make the
    // next dial another's. Nothing selected: none, as "-1" always said.
    flags_.lastAccount = selected < 0 ? "-1" : accounts_.accountName(selected);
    settings_.setStartup("last", flags_.lastAccount);
    accounts_.hidePanel();
    host_.resetSessionCost(true);
    if (selected < 0) {
        // The panel closed on the click: without a word nothing seemed to happen.
        cannotDial("Nu a fost ales niciun cont!");
        return;
    }
    flags_.dialPending = true;
    dialFromEngineStep();
}

void DialController::hotKeys(const std::string& pressed) {
    const ViewChangeNotice notice(view_, host_);
    // F11 is ignored during a call or dial, so it cannot cut one off. F12 needs no such test, as
    // with no connections and no handle it hangs up nothing.
    if (pressed == "F11" && !flags_.lineConnected && !flags_.dialPending) {
        host_.resetSessionCost(false);
        DialLastAccount();
    } else if (pressed == "F12") {
        HangUpAll();
        if (flags_.dialHandle != 0) ras_.hangUp(flags_.dialHandle);
    }
}

void DialController::dialAtStart() {
    if (!settings_.boolean(SettingsStore::kStartup, "cc")) return;
    setConnectAtStart(true);
    // The last account is dialed even when the direct option is off; the panel is not opened.
    DialLastAccount();
}

void DialController::setDirect(bool on) {
    view_.check4 = on;
    settings_.setStartup("direct", on ? "true" : "false");
    // During a call the button hangs up, whatever the option: so its tooltip says.
    if (flags_.lineConnected || flags_.dialPending) return;
    view_.conectTooltip = on ? "Conecteaza la " + lastAccountName() : "Alege Contul";
}

void DialController::setAutodial(bool on) {
    // ShowIdle reads the stored option, not the box, so both are changed together.
    view_.check8 = on;
    settings_.setStartup("autodial", on ? "true" : "false");
}

void DialController::setConnectAtStart(bool on) {
    view_.check13 = on;
    settings_.setStartup("cc", on ? "true" : "false");
}

}  // namespace zelvori
