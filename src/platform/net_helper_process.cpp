#include "platform/net_helper_process.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include "platform/ports/wait_abandoned.hpp"

namespace vellicord {

namespace {

// How long a killed helper may take to be reaped. SIGKILL cannot be caught,
// so this is only a bound against a process stuck in the kernel.
constexpr int kReapLimitMs = 5000;
// How much of the helper's standard error is kept: its first line explains
// a refusal of the request.
constexpr std::size_t kErrorTextLimit = 200;

// Runs in the child between fork and exec, so only async-signal-safe calls.
// A process group of its own lets a kill reach whatever the helper started;
// it can never gain privileges; and it keeps no descriptor of ours but its
// three pipes. Those above 2 are marked close-on-exec rather than closed, so
// QProcess's own pipe that reports a failed exec still works up to the exec.
// QProcess rather than posix_spawn: it feeds a request larger than the pipe
// as the helper reads it and reports output, exit and a failed start through
// the event loop, which the wait runs anyway; and posix_spawn has no way to
// set no_new_privs.
void PrepareChild() {
    ::setpgid(0, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
}

// The helper and anything it started, killed and the helper reaped. Only
// while QProcess has not reaped it: until then its number cannot be reused.
void Kill(QProcess& helper) {
    if (helper.state() == QProcess::NotRunning)
        return;
    const auto pid = static_cast<pid_t>(helper.processId());
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);  // in case it had not made its group yet
    }
    helper.waitForFinished(kReapLimitMs);
}

// One line of readable text out of whatever the helper wrote.
std::string FirstLine(const QByteArray& text) {
    std::string line = text.left(text.indexOf('\n')).trimmed().toStdString();
    std::replace_if(
        line.begin(), line.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return line;
}

std::string ExitFailure(const QProcess& helper, const QByteArray& errors) {
    if (helper.exitStatus() == QProcess::CrashExit)
        return "crashed (signal " + std::to_string(helper.exitCode()) + ")";
    std::string failure = "exited with status " + std::to_string(helper.exitCode());
    if (const std::string why = FirstLine(errors); !why.empty())
        failure += " (" + why + ")";
    return failure;
}

// One run of the helper, followed from a local event loop until it ends,
// replies too much, outlasts its limit or the program stops.
class HelperSession {
  public:
    HelperSession(const std::string& program, const StopRequest& stop,
                  std::chrono::milliseconds limit)
        : limit_(limit), stopped_(stop.Descriptor(), QSocketNotifier::Read) {
        helper_.setProgram(QString::fromStdString(program));
        helper_.setChildProcessModifier(PrepareChild);
        QObject::connect(&helper_, &QProcess::readyReadStandardOutput, [this] { TakeOutput(); });
        QObject::connect(&helper_, &QProcess::readyReadStandardError, [this] { TakeErrors(); });
        QObject::connect(&helper_, &QProcess::finished, [this] { End(); });
        QObject::connect(&helper_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                End();
        });
        QObject::connect(&stopped_, &QSocketNotifier::activated, &loop_, &QEventLoop::quit);
    }

    // Returns once the helper has ended, replied too much or outlasted its
    // limit, or once `stop` is raised.
    void Run(const std::string& request, const StopRequest& stop) {
        QTimer::singleShot(limit_, Qt::PreciseTimer, &loop_, &QEventLoop::quit);
        helper_.start(QIODevice::ReadWrite);
        // Written as the helper reads it; one that ends without reading it
        // all is no concern here, its exit says what happened.
        helper_.write(request.data(), static_cast<qint64>(request.size()));
        helper_.closeWriteChannel();
        if (!ended_ && !stop.Raised())
            loop_.exec();
        if (ended_)
            TakeOutput();
    }

    HelperRun Outcome() {
        HelperRun run;
        if (TooMuch()) {
            Kill(helper_);
            run.failure = "replied with more than " + std::to_string(kReplyLimit) + " bytes";
        } else if (!ended_) {
            Kill(helper_);
            run.timedOut = true;
            run.failure =
                "gave no reply within " + std::to_string(limit_.count()) + " milliseconds";
        } else if (helper_.error() == QProcess::FailedToStart) {
            run.failure = "could not be started: " + helper_.program().toStdString() + " (" +
                          helper_.errorString().toStdString() + ")";
        } else if (helper_.exitStatus() != QProcess::NormalExit || helper_.exitCode() != 0) {
            run.failure = ExitFailure(helper_, errors_);
        } else if (output_.empty()) {
            run.failure = "gave no reply";
        } else {
            run.output = std::move(output_);
        }
        return run;
    }

    void Abandon() { Kill(helper_); }

  private:
    static constexpr std::size_t kReplyLimit = NetHelperProcess::kReplyLimit;

    bool TooMuch() const { return output_.size() > kReplyLimit; }

    void TakeOutput() {
        const QByteArray chunk = helper_.readAllStandardOutput();
        output_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        if (TooMuch())
            loop_.quit();
    }
    void TakeErrors() {
        const QByteArray chunk = helper_.readAllStandardError();
        errors_ += chunk.left(static_cast<qsizetype>(kErrorTextLimit) - errors_.size());
    }
    void End() {
        ended_ = true;
        loop_.quit();
    }

    std::chrono::milliseconds limit_;
    QProcess helper_;
    QEventLoop loop_;
    QSocketNotifier stopped_;
    std::string output_;
    QByteArray errors_;
    bool ended_ = false;
};

}  // namespace

NetHelperProcess::NetHelperProcess(std::string program, StopRequest& stop)
    : program_(std::move(program)), stop_(stop) {}

HelperRun NetHelperProcess::Exchange(const std::string& request, std::chrono::milliseconds limit) {
    const WaitScope scope(stop_);
    HelperSession session(program_, stop_, limit);
    session.Run(request, stop_);
    if (stop_.Raised()) {
        session.Abandon();
        throw WaitAbandoned{};
    }
    return session.Outcome();
}

}  // namespace vellicord
