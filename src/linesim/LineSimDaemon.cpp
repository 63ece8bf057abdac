#include "linesim/LineSimDaemon.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "linesim/LineSimServer.h"
#include "linesim/LineSimulator.h"
#include "linesim/ModemLog.h"
#include "linesim/Phonebook.h"
#include "platform/PollTimerService.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "platform/ras/LineSimSocket.h"

namespace zelvori::linesim {
namespace fs = std::filesystem;

namespace {

int listenOn(const fs::path& path, std::ostream& err) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string p = path.string();
    // The path must leave room for the closing NUL that the copy below includes: a field of 108
    // bytes takes at most 107 characters.
    if (p.size() >= sizeof addr.sun_path) {
        err << "linesim: socket path too long: " << p << "\n";
        return -1;
    }
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    ::unlink(p.c_str());  // a socket left by a daemon that died; we hold the lock
    // bind creates the socket file under the umask: 0777 without 0177 leaves 0600, so it is
    // owner-only from its first moment. The mask belongs to the whole process and is put back at
    // once.
    const mode_t old = umask(0177);
    const int rc = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    umask(old);
    if (rc != 0 || chmod(p.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        err << "linesim: cannot listen on " << p << ": " << std::strerror(errno) << "\n";
        ::close(fd);
        return -1;
    }
    return fd;
}

// A phonebook that cannot be read is kept aside, never overwritten.
void loadPhonebook(Phonebook& book, std::ostream& err) {
    std::string error;
    if (book.load(error)) return;
    fs::path aside = book.file().string() + ".damaged";
    // Takes the first name not in use, .damaged, then .damaged.1, .damaged.2 and so on, so earlier
    // damaged copies stay.
    for (int i = 1; fs::exists(aside); ++i)
        aside = book.file().string() + ".damaged." + std::to_string(i);
    std::error_code ec;
    fs::rename(book.file(), aside, ec);
    err << "linesim: " << error << "; kept as " << aside.string() << ", starting empty\n";
    std::string ignored;
    book.load(ignored);
}

}  // namespace

int runDaemon(const DaemonOptions& options, std::ostream& err) {
    const fs::path dir = ras::lineSimSocketDir();
    std::string error;
    if (!ras::prepareSocketDir(dir, error)) {
        err << "linesim: " << error << "\n";
        return 1;
    }
    const fs::path sock = dir / "linesim.sock";
    if (const int probe = ras::connectUnixSocket(sock); probe >= 0) {
        ::close(probe);
        return 0;  // one is already serving
    }
    const fs::path lockPath = dir / "linesim.lock";
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        err << "linesim: cannot open " << lockPath.string() << "\n";
        return 1;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Another daemon is starting up: wait for it rather than race it.
        flock(lockFd, LOCK_EX);
        if (const int probe = ras::connectUnixSocket(sock); probe >= 0) {
            ::close(probe);
            return 0;
        }
    }
    // The phonebook (with its passwords), the modem's log and the settings
    // live in one folder; one that another user could have made is not used.
    const fs::path book = Phonebook::defaultPath();
    std::error_code ec;
    fs::create_directories(book.parent_path().parent_path(), ec);
    if (!preparePrivateFolder(book.parent_path(), error, true)) {
        err << "linesim: " << error << "\n";
        return 1;
    }
    Phonebook phonebook(book);
    loadPhonebook(phonebook, err);

    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const int listenFd = listenOn(sock, err);
    if (listenFd < 0) return 1;

    if (options.detach) {
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child > 0) _exit(0);  // tells the starter the socket listens
        setsid();
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            ::close(devnull);
        }
        if (chdir("/") != 0) {
        }
    }
    const int sigFd = signalfd(-1, &mask, SFD_CLOEXEC);
    if (sigFd < 0) return 1;

    SystemClock clock;
    PollTimerService timers(clock);
    auto opened = Registry::openDefault();
    ModemLog modem(opened.registry.get(), clock, ModemLog::defaultPath());
    modem.registerModem();
    LineSimulator::Options lo;
    lo.stepMs = options.stepMs;
    LineSimulator line(clock, timers, phonebook, &modem, lo);
    {
        LineSimServer::Limits limits;
        limits.idleEndMs = options.idleEndMs;
        LineSimServer server(listenFd, sigFd, line, phonebook, timers, clock, limits);
        server.run();
    }
    // Unlinked before the listening socket closes: a client that comes now
    // finds no socket and starts the next daemon, which waits for our lock.
    ::unlink(sock.c_str());
    ::close(listenFd);
    ::close(sigFd);
    ::close(lockFd);
    return 0;
}

}  // namespace zelvori::linesim
