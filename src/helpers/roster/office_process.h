#pragma once
// One headless office process for the run of this helper: started with a private profile in
// its own folder, its own process group and a pipe name of its own, connected to over UNO,
// and ended with the helper. The office dies with the helper even when the helper is killed
// (it gets SIGKILL when its parent goes).
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <sys/types.h>

namespace roster {

class OfficeProcess {
  public:
    OfficeProcess() = default;
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Starts the office and connects to it. false with a reason when it cannot be started
    // (not installed, or it does not answer).
    bool start(QString* error);
    // Ends the office: asks it to terminate, waits a little, then kills its process group.
    void stop();
    // True while the office process runs.
    bool isRunning();

    pid_t pid() const { return m_pid; }
    // Milliseconds the last start took until the office answered.
    qint64 startMilliseconds() const { return m_startMs; }
    // The folder of this run (the profile and the office's log lie in it).
    QString runFolder() const { return m_runFolder; }

    css::uno::Reference<css::frame::XDesktop2> desktop() const { return m_desktop; }
    css::uno::Reference<css::uno::XComponentContext> context() const { return m_remote; }

  private:
    void seedProfile(const QString& profileFolder);
    void rememberSetupVersion();
    QString logTail() const;

    pid_t m_pid = -1;
    qint64 m_startMs = 0;
    QString m_runFolder;
    QString m_logFile;
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
};

// The office program this helper runs.
QString officeProgramPath();

} // namespace roster
