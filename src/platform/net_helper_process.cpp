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

}  // namespace

NetHelperProcess::NetHelperProcess(std::string program, StopRequest& stop)
    : program_(std::move(program)), stop_(stop) {}

HelperRun NetHelperProcess::Exchange(const std::string& request, std::chrono::milliseconds limit) {
    const WaitScope scope(stop_);
    HelperRun run;
    QByteArray errors;
    bool ended = false;
    bool tooMuch = false;

    QProcess helper;
    helper.setProgram(QString::fromStdString(program_));
    helper.setChildProcessModifier(PrepareChild);
    QEventLoop loop;
    QObject::connect(&helper, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = helper.readAllStandardOutput();
        run.output.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        if (run.output.size() > kReplyLimit) {
            tooMuch = true;
            loop.quit();
        }
    });
    QObject::connect(&helper, &QProcess::readyReadStandardError, [&] {
        const QByteArray chunk = helper.readAllStandardError();
        errors += chunk.left(static_cast<qsizetype>(kErrorTextLimit) - errors.size());
    });
    QObject::connect(&helper, &QProcess::finished, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&helper, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(limit, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QSocketNotifier stopped(stop_.Descriptor(), QSocketNotifier::Read);
    QObject::connect(&stopped, &QSocketNotifier::activated, &loop, &QEventLoop::quit);

    helper.start(QIODevice::ReadWrite);
    // Written as the helper reads it; a helper that ends without reading
    // it all is no concern here, its exit says what happened.
    helper.write(request.data(), static_cast<qint64>(request.size()));
    helper.closeWriteChannel();
    if (!ended && !stop_.Raised())
        loop.exec();
    if (ended) {
        const QByteArray rest = helper.readAllStandardOutput();
        run.output.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        tooMuch = run.output.size() > kReplyLimit;
    }

    if (stop_.Raised()) {
        Kill(helper);
        throw WaitAbandoned{};
    }
    if (tooMuch) {
        Kill(helper);
        run.output.clear();
        run.failure = "replied with more than " + std::to_string(kReplyLimit) + " bytes";
    } else if (!ended) {
        Kill(helper);
        run.output.clear();
        run.timedOut = true;
        run.failure = "gave no reply within " + std::to_string(limit.count()) + " milliseconds";
    } else if (helper.error() == QProcess::FailedToStart) {
        run.failure =
            "could not be started: " + program_ + " (" + helper.errorString().toStdString() + ")";
    } else if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        run.output.clear();
        run.failure = ExitFailure(helper, errors);
    } else if (run.output.empty()) {
        run.failure = "gave no reply";
    }
    return run;
}

}  // namespace vellicord
