/*
 * Finds the run folders that killed helpers left under runRoot, ends their offices and removes the
 * folders, and judges whether an office lock file came from such a run. A helper counts as running
 * only while /proc/<pid>/comm reads kHelperName. An office counts as live only while its /proc
 * command line contains its run folder's profile URL, so a process id reused by another program is
 * never killed. Run folder names carry the helper's process id after kRunPrefix, and
 * helperPidOfRunName reads it back.
 */
#include "stale_offices.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace roster {

namespace {

const QString kRunPrefix = QStringLiteral("run-");
const QString kHelperName = QStringLiteral("veltrino-roster");

// Gives the whole /proc entry of the process, or an empty array when it cannot be opened, as after
// the process has ended.
QByteArray procFile(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A helper runs under that id (the id was not taken over by another program).
bool isHelperAlive(pid_t pid) {
    if (pid <= 0)
        return false;
    // comm ends in a newline, hence the trim before comparing.
    return QString::fromLocal8Bit(procFile(pid, "comm")).trimmed() == kHelperName;
}

QString profileUrl(const QString& runFolder) {
    // liveOfficeOf looks for this encoded form of the profile URL in the office's command line.
    return QUrl::fromLocalFile(runFolder + QStringLiteral("/profile")).toString(QUrl::FullyEncoded);
}

// The office recorded for the run folder, when that process is still an office of it.
pid_t liveOfficeOf(const QString& runFolder) {
    QFile file(officePidFile(runFolder));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // toInt gives 0 for text that is not a number, and the next check rejects that.
    const pid_t pid = file.readAll().trimmed().toInt();
    if (pid <= 0)
        return -1;
    // cmdline holds the arguments separated by NUL bytes, and contains() finds the URL in any of
    // them.
    const QByteArray cmdline = procFile(pid, "cmdline");
    if (!cmdline.contains(profileUrl(runFolder).toUtf8()))
        return -1;
    return pid;
}

// "run-123" gives 123; a name without the prefix or with a non-numeric rest gives -1.
pid_t helperPidOfRunName(const QString& name) {
    if (!name.startsWith(kRunPrefix))
        return -1;
    bool ok = false;
    const int pid = name.mid(kRunPrefix.size()).toInt(&ok);
    return ok ? pid : -1;
}

} // namespace

QString runRoot() {
    return QDir::tempPath() + QStringLiteral("/veltrino-roster-%1").arg(getuid());
}

QString runFolderFor(pid_t helperPid) {
    return runRoot() + QLatin1Char('/') + kRunPrefix + QString::number(helperPid);
}

QString officePidFile(const QString& runFolder) {
    return runFolder + QStringLiteral("/office.pid");
}

int clearStaleRuns() {
    QDir root(runRoot());
    if (!root.exists())
        return 0;
    int cleared = 0;
    // Only directories whose names begin with kRunPrefix are considered.
    const QStringList names = root.entryList({kRunPrefix + QLatin1Char('*')}, QDir::Dirs);
    for (const QString& name : names) {
        const pid_t helperPid = helperPidOfRunName(name);
        if (helperPid <= 0)
            continue;
        // Our own id on an old folder: a helper that had this id before us was killed.
        if (helperPid != getpid() && isHelperAlive(helperPid))
            continue;
        const QString folder = root.filePath(name);
        const pid_t office = liveOfficeOf(folder);
        if (office > 0) {
            // The office was started in a process group of its own.
            ::kill(-office, SIGKILL);
            ::kill(office, SIGKILL);
            // Probes with signal 0 every 20 ms, up to 100 times (about 2 s), until the office is
            // gone.
            for (int i = 0; i < 100 && ::kill(office, 0) == 0; ++i)
                ::usleep(20 * 1000);
        }
        // The folder is removed even when no live office was found or the wait ran out.
        QDir(folder).removeRecursively();
        ++cleared;
    }
    return cleared;
}

bool isStaleLockOfOurs(const QString& lockFileText) {
    // ",user,host,time,file:///tmp/veltrino-roster-0/run-123/profile;"
    const QStringList fields = lockFileText.trimmed().split(QLatin1Char(','));
    // The sample splits into five fields ("", user, host, time, URL), so fields.at(2) is the host.
    if (fields.size() < 5)
        return false;
    // Zero-filled, with one byte held back, so the name stays NUL-terminated even if gethostname
    // truncates it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (fields.at(2) != QString::fromLocal8Bit(host))
        return false;
    QString url = fields.last().trimmed();
    if (url.endsWith(QLatin1Char(';')))
        url.chop(1);
    // The trailing slash keeps a sibling folder, whose name merely begins with the root's name,
    // from matching.
    const QString rootUrl =
        QUrl::fromLocalFile(runRoot()).toString(QUrl::FullyEncoded) + QLatin1Char('/');
    if (!url.startsWith(rootUrl))
        return false;
    // Takes the first path segment below the root: ".../run-123/profile" gives "run-123", and so
    // helper id 123.
    const QString runName = url.mid(rootUrl.size()).section(QLatin1Char('/'), 0, 0);
    const pid_t helperPid = helperPidOfRunName(runName);
    if (helperPid <= 0)
        return false;
    if (helperPid == getpid())
        return false; // a document this helper itself holds open
    // The lock is stale only when no helper runs under that id.
    return !isHelperAlive(helperPid);
}

} // namespace roster
