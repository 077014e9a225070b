/*
 * Starts one headless office as a child process and connects to it over a UNO pipe, then shuts it
 * down again. start() stops any earlier office, makes a fresh run folder, fills its profile from a
 * kept template when one exists, and seeds the last-version setting. It then forks the office into
 * its own process group with a filtered environment and polls the pipe until the office answers,
 * exits, or a minute passes. An exit with code 81 on the first try counts as the office's wish to
 * restart after building its profile, and that profile is kept as the template. stop() asks the
 * desktop to terminate, waits, kills the group, reaps it and deletes the run folder.
 */
#include "office_process.h"

#include "stale_offices.h"
#include "uno_text.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace css;

namespace roster {

namespace {

// Deadline for the whole connect loop in start(), counted from the start of start() and so
// including any restart.
constexpr int kConnectTimeoutMs = 60000;
// How long stop() lets the office exit by itself before its group is killed.
constexpr int kStopWaitMs = 5000;
// The exit code by which the office asks to be started again (after making a new profile).
constexpr int kRestartRequested = 81;

// The client side of UNO: made once per helper run.
uno::Reference<uno::XComponentContext> localContext() {
    // A function-local static, so the client context is bootstrapped on the first call only and
    // every later start() reuses it.
    static uno::Reference<uno::XComponentContext> context =
        cppu::defaultBootstrap_InitialComponentContext();
    return context;
}

QString setupVersionFile() {
    return runRoot() + QStringLiteral("/setup-version");
}

// The office's version as its profile records it ("7.4"): remembered from an earlier run, else
// read from the office's own configuration data.
QByteArray setupVersion() {
    // The remembered file wins, so main.xcd is only parsed until rememberSetupVersion() has
    // written that file once.
    QFile remembered(setupVersionFile());
    if (remembered.open(QIODevice::ReadOnly))
        return remembered.readAll().trimmed();
    // A missing or unreadable file gives an empty version, and seedProfile() then seeds nothing.
    QFile data(QStringLiteral(VELTRINO_LO_PROGRAM "/../share/registry/main.xcd"));
    if (!data.open(QIODevice::ReadOnly))
        return {};
    // Takes the text between <value> and </value> after the ooSetupVersion property, so
    // `oor:name="ooSetupVersion"> <value>7.4</value>` gives "7.4".
    static const QRegularExpression value(
        QStringLiteral("oor:name=\"ooSetupVersion\">\\s*<value>([^<]+)</value>"));
    const QRegularExpressionMatch match = value.match(QString::fromUtf8(data.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed().toUtf8() : QByteArray();
}

// A profile as the office leaves it after making it: later runs start from a copy of it and
// skip the restart that a brand-new profile costs.
QString profileTemplate() {
    return runRoot() + QStringLiteral("/profile-template");
}

// Copies recursively, hidden entries included, and returns false at the first failure, leaving the
// partial copy for the caller to remove. QFile::copy does not overwrite, so the target must be new
// or empty; both callers remove it first.
bool copyFolder(const QString& from, const QString& to) {
    QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    const auto entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Copies into a staging folder named after this pid and renames it into place in one step, so a
// template is never seen half-copied. If a template already exists the copy is skipped; if the
// copy or rename fails, the staging folder is removed and nothing is kept.
void keepAsTemplate(const QString& profile) {
    if (QFileInfo::exists(profileTemplate()))
        return;
    const QString staging = profileTemplate() + QStringLiteral(".new-%1").arg(::getpid());
    QDir(staging).removeRecursively();
    if (copyFolder(profile, staging) &&
        ::rename(QFile::encodeName(staging).constData(),
                 QFile::encodeName(profileTemplate()).constData()) == 0)
        return;
    QDir(staging).removeRecursively();
}

// True once the process has ended; it is left unreaped, so that its process group id stays
// ours until the group has been killed.
bool hasExited(pid_t pid) {
    // WNOWAIT leaves the ended child unreaped, so its pid, and the group id equal to it, cannot be
    // reused before endGroup() kills the group.
    siginfo_t info{};
    // ECHILD means no such child is left to wait for, which counts as ended; other errors count as
    // still running.
    if (::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    // With WNOHANG and a child still running, waitid leaves si_pid at zero, so the zeroed info
    // gives false.
    return info.si_pid == pid;
}

// Kills whatever is left of the office's process group and reaps the office; gives its exit
// code (-1 when it was killed).
int endGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    // Blocks until the office is reaped; an office ended by a signal has no exit status and gives
    // -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// The office binary itself, inside the program folder configured at build time.
QString officeProgramPath() {
    return QStringLiteral(VELTRINO_LO_PROGRAM "/soffice.bin");
}

OfficeProcess::~OfficeProcess() {
    // Ends the office and removes the run folder, so neither outlives this object.
    stop();
}

void OfficeProcess::seedProfile(const QString& profileFolder) {
    // A new profile repeats the office's first-start checks (a second or more) unless it
    // says that this version has run before.
    const QByteArray version = setupVersion();
    // Skips an unknown version and one holding '<' or '&', because the value is put into the XML
    // unescaped.
    if (version.isEmpty() || version.contains('<') || version.contains('&'))
        return;
    const QByteArray item = "<item oor:path=\"/org.openoffice.Setup/Product\">"
                            "<prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" +
                            version + "</value></prop></item>\n";
    QDir().mkpath(profileFolder + QStringLiteral("/user"));
    QFile xcu(profileFolder + QStringLiteral("/user/registrymodifications.xcu"));
    QByteArray text;
    // A missing file reads as empty text and gets a complete new file below.
    if (xcu.open(QIODevice::ReadOnly))
        text = xcu.readAll();
    xcu.close();
    const QByteArray end = "</oor:items>";
    // A setting already there, for example in a profile copied from the template, is left as it
    // is.
    if (text.contains("ooSetupLastVersion"))
        return;
    // The item goes before the last closing tag so that it stays inside the items element.
    if (text.contains(end))
        text.insert(text.lastIndexOf(end), item);
    else
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n" +
               item + end + "\n";
    if (xcu.open(QIODevice::WriteOnly | QIODevice::Truncate))
        xcu.write(text);
}

// Called once the office answers: reads ooSetupVersion from the running office's configuration and
// writes it to the setup-version file, once only, so later runs skip parsing main.xcd.
void OfficeProcess::rememberSetupVersion() {
    if (QFile::exists(setupVersionFile()))
        return;
    try {
        uno::Reference<lang::XMultiServiceFactory> provider =
            configuration::theDefaultProvider::get(m_remote);
        beans::PropertyValue path;
        path.Name = OUString("nodepath");
        path.Value <<= OUString("/org.openoffice.Setup/Product");
        uno::Reference<container::XNameAccess> product(
            provider->createInstanceWithArguments(
                OUString("com.sun.star.configuration.ConfigurationAccess"),
                sequenceOf({uno::Any(path)})),
            uno::UNO_QUERY_THROW);
        OUString version;
        product->getByName(OUString("ooSetupVersion")) >>= version;
        if (version.isEmpty())
            return;
        QFile file(setupVersionFile());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(toQString(version).toUtf8());
    } catch (const uno::Exception&) {
        // Only a speed-up for later runs.
    }
}

bool OfficeProcess::start(QString* error) {
    stop();
    const QString program = officeProgramPath();
    // Checked before any folder is made, so a missing office leaves nothing behind.
    if (::access(QFile::encodeName(program).constData(), X_OK) != 0) {
        *error = QStringLiteral("engine: %1 not found").arg(program);
        return false;
    }
    QElapsedTimer timer;
    timer.start();

    // The run folder is keyed by this helper's pid; anything left in it from an earlier start is
    // removed first.
    m_runFolder = runFolderFor(::getpid());
    QDir(m_runFolder).removeRecursively();
    QDir().mkpath(m_runFolder);
    const QString profile = m_runFolder + QStringLiteral("/profile");
    // A failed template copy leaves no partial profile, so the office builds a new one and the
    // restart path below then keeps it.
    if (QFileInfo::exists(profileTemplate()) && !copyFolder(profileTemplate(), profile))
        QDir(profile).removeRecursively();
    seedProfile(profile);
    m_logFile = m_runFolder + QStringLiteral("/office.log");

    // The pid and the millisecond clock make the pipe name differ between helpers and between
    // starts of one helper.
    const QString pipeName = QStringLiteral("veltrino-roster-%1-%2")
                                 .arg(::getpid())
                                 .arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray programBytes = QFile::encodeName(program);
    const QByteArray profileArg =
        "-env:UserInstallation=" +
        QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray acceptArg =
        "--accept=pipe,name=" + pipeName.toUtf8() + ";urp;StarOffice.ComponentContext";
    const QByteArray logPath = QFile::encodeName(m_logFile);
    // argv and envp point into the byte arrays above; launch() captures them by reference and runs
    // again on a restart, so they must live until the loop ends.
    std::vector<const char*> argv = {programBytes.constData(),
                                     "--headless",
                                     "--invisible",
                                     "--nologo",
                                     "--norestore",
                                     "--nodefault",
                                     "--nofirststartwizard",
                                     "--nolockcheck",
                                     profileArg.constData(),
                                     acceptArg.constData(),
                                     nullptr};

    // The office's environment, made before the fork (only async-signal-safe calls may follow
    // it): the client's bootstrap setting would make the office fail, and Chinese file names
    // need a UTF-8 locale.
    QList<QByteArray> environment;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("URE_BOOTSTRAP=") && !entry.startsWith("LC_ALL=") &&
            !entry.startsWith("SAL_ENABLE_FILE_LOCKING="))
            environment.append(entry);
    }
    environment << "LC_ALL=C.UTF-8"
                << "SAL_ENABLE_FILE_LOCKING=1";
    std::vector<const char*> envp;
    for (const QByteArray& entry : environment)
        envp.push_back(entry.constData());
    envp.push_back(nullptr);

    // Gives the child's pid in the parent, or -1 when fork fails; the child never returns.
    const auto launch = [&]() -> pid_t {
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        // The office goes when this helper goes, whatever ends the helper.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before the death signal was armed, no signal would ever come, so the
        // child ends at once.
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // stdin reads /dev/null and stdout and stderr append to office.log, which logTail() reads;
        // if an open fails, the inherited descriptor stays.
        const int in = ::open("/dev/null", O_RDONLY);
        const int log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in >= 0)
            ::dup2(in, 0);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // The program's pipes must not stay open in the office.
        ::close_range(3, ~0U, 0);
        ::execve(argv[0], const_cast<char* const*>(argv.data()),
                 const_cast<char* const*>(envp.data()));
        ::_exit(127);
    };
    // Records the pid and writes it to the pid file in the run folder.
    const auto recordPid = [&](pid_t pid) {
        ::setpgid(pid, pid); // also from here, so that a kill never misses the group
        m_pid = pid;
        QFile pidFile(officePidFile(m_runFolder));
        if (pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pidFile.write(QByteArray::number(pid));
    };
    const pid_t child = launch();
    if (child < 0) {
        *error = QStringLiteral("engine: fork failed");
        return false;
    }
    recordPid(child);
    // Allows one restart only: restarts++ == 0 is true on the first exit only, so a second exit
    // with 81 fails the start.
    int restarts = 0;

    const OUString url = toOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName));
    try {
        uno::Reference<uno::XComponentContext> local = localContext();
        uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        // Retries every 50 ms; NoConnectException only means the pipe is not there yet, and any
        // other UNO exception goes to the outer catch.
        while (true) {
            try {
                m_remote.set(resolver->resolve(url), uno::UNO_QUERY_THROW);
                break;
            } catch (const connection::NoConnectException&) {
            }
            if (hasExited(m_pid)) {
                const int status = endGroup(m_pid);
                m_pid = -1;
                // A new profile makes the office ask for one restart of itself.
                if (status == kRestartRequested && restarts++ == 0) {
                    // At this point the profile folder holds what the office built before asking
                    // to restart.
                    keepAsTemplate(profile);
                    const pid_t again = launch();
                    if (again > 0) {
                        recordPid(again);
                        continue;
                    }
                }
                *error = QStringLiteral("engine: the office ended at start\n") + logTail();
                return false;
            }
            // Waits until the office has exited, then kills its group.
            if (timer.elapsed() > kConnectTimeoutMs) {
                stop();
                *error = QStringLiteral("engine: the office did not answer\n") + logTail();
                return false;
            }
            ::usleep(50 * 1000);
        }
        // The desktop comes from the office's own context, not the local one.
        m_desktop = frame::Desktop::create(m_remote);
    } catch (const uno::Exception& e) {
        stop();
        *error = QStringLiteral("engine: ") + toQString(e.Message);
        return false;
    }
    // Includes folder preparation and any restart, not just the time the office took to answer.
    m_startMs = timer.elapsed();
    rememberSetupVersion();
    return true;
}

// An ended office is reaped and its group killed here, and m_pid is reset, so later calls return
// false without a system call.
bool OfficeProcess::isRunning() {
    if (m_pid <= 0)
        return false;
    if (hasExited(m_pid)) {
        endGroup(m_pid);
        m_pid = -1;
        return false;
    }
    return true;
}

void OfficeProcess::stop() {
    // Terminate is only asked of a live office with a desktop; the references are dropped before
    // waiting.
    if (m_desktop.is() && isRunning()) {
        try {
            m_desktop->terminate();
        } catch (const uno::Exception&) {
            // The office drops the connection while it terminates (DisposedException).
        }
    }
    m_desktop.clear();
    m_remote.clear();
    if (m_pid > 0) {
        QElapsedTimer timer;
        timer.start();
        // Polls every 20 ms for up to five seconds, then kills the group whether or not the office
        // has ended.
        while (!hasExited(m_pid) && timer.elapsed() < kStopWaitMs)
            ::usleep(20 * 1000);
        endGroup(m_pid);
        m_pid = -1;
    }
    // Removes the profile, the log and the pid file with the folder. A second stop() does nothing
    // more, because m_pid is -1 and the folder name is empty.
    if (!m_runFolder.isEmpty()) {
        QDir(m_runFolder).removeRecursively();
        m_runFolder.clear();
    }
}

// The last 2000 bytes of the office's log, appended to start errors; empty when the log cannot be
// opened.
QString OfficeProcess::logTail() const {
    QFile file(m_logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return QString::fromUtf8(all.right(2000));
}

} // namespace roster
