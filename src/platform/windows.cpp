/*
 * Keeps a process-wide list of loaded windows as guarded pointers. loadWindowModal and
 * loadWindowModeless mark a window loaded, append it and run its creation handler; closeEvent or
 * the destructor take it out again. Closing raises windowClosed and queues a check that quits
 * runMessageLoop's loop once no window is left, after which the exit routines run at most once.
 * makeChineseApplication names the Chinese locale only while QApplication is built, then installs
 * Qt's Chinese catalogues and a translator that redirects file-type names.
 */
#include "platform/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <vector>

namespace platform {

namespace {

// Made on first use. Entries turn null once their window is deleted, and registerLoaded prunes
// those before each append.
QList<QPointer<Window>>& registry() {
    static QList<QPointer<Window>> windows;
    return windows;
}

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

// Calls the routines in registration order. ran turns a second run into a no-op, whether it comes
// from runExitRoutines or from the destructor at static teardown, so routines registered after the
// first run are never called.
struct ExitRoutines {
    std::vector<std::function<void()>> routines;
    bool ran = false;
    ~ExitRoutines() { run(); }
    void run() {
        if (ran)
            return;
        ran = true;
        for (auto& r : routines)
            r();
    }
};

ExitRoutines& exitRoutines() {
    static ExitRoutines instance;
    return instance;
}

// Points at the loop runMessageLoop is executing and is null at any other time, so the quit check
// queued by closeEvent does nothing outside that loop.
QEventLoop*& programLoop() {
    static QEventLoop* loop = nullptr;
    return loop;
}

void registerLoaded(Window* window) {
    registry().removeAll(QPointer<Window>());
    registry().append(window);
}

} // namespace

Window::Window(QWidget* parent) : QMainWindow(parent) {
    // Qt deletes the window after it closes, and the destructor then takes it off the list; this
    // is how the model owns a loaded window.
    setAttribute(Qt::WA_DeleteOnClose);
}

Window::~Window() {
    registry().removeAll(QPointer<Window>(this));
}

void Window::closeEvent(QCloseEvent* event) {
    // The event is always accepted, so the closing handler cannot cancel the close, and m_closing
    // keeps it to one run.
    if (!m_closing) {
        m_closing = true;
        windowClosing();
    }
    event->accept();
    // Only a loaded window leaves the list and raises windowClosed; a window that was made but
    // never loaded closes without either.
    if (m_loaded) {
        m_loaded = false;
        registry().removeAll(QPointer<Window>(this));
        emit windowClosed();
        // Checked after this event: a mode switch loads the next window before it closes.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (loadedWindows().isEmpty() && programLoop())
                    programLoop()->quit();
            },
            Qt::QueuedConnection);
    }
}

void loadWindowModal(Window* window) {
    // Set before the creation handler runs, so the handler sees the window as loaded; closing it
    // from inside the handler clears the flag again.
    window->m_loaded = true;
    registerLoaded(window);
    window->windowCreated();
    if (!window->m_loaded)
        return; // the creation handler closed it
    // This nested loop quits on windowClosed, so the call returns only after the close;
    // ApplicationModal blocks input to the other windows meanwhile.
    QEventLoop loop;
    QObject::connect(window, &Window::windowClosed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec(QEventLoop::DialogExec);
}

void loadWindowModeless(Window* window) {
    window->m_loaded = true;
    registerLoaded(window);
    window->windowCreated();
    if (window->m_loaded)
        window->show();
}

void closeWindow(Window* window) {
    if (window)
        window->close();
}

QList<Window*> loadedWindows() {
    QList<Window*> windows;
    // Registry order is load order, so the result is oldest first.
    for (const QPointer<Window>& w : registry())
        if (w && w->isLoaded())
            windows << w.data();
    return windows;
}

QString getProgramFolder() {
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) {
    QString f = folder;
    // Trailing slashes are removed but a lone one stays: "/opt/app//" becomes "/opt/app", and "/"
    // stays "/". An empty folder clears the override.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    programFolderOverride() = f;
}

void registerExitRoutine(std::function<void()> routine) {
    exitRoutines().routines.push_back(std::move(routine));
}

void runExitRoutines() {
    exitRoutines().run();
}

int runMessageLoop() {
    // Qt must not quit on its own when its last window closes; only an empty window list ends this
    // loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    programLoop() = &loop;
    // With no window loaded, the loop is skipped and the exit routines run at once.
    if (!loadedWindows().isEmpty())
        loop.exec();
    programLoop() = nullptr;
    runExitRoutines();
    return 0;
}

namespace {

// Qt's Chinese catalogue has the file dialog's type names ("Folder", "Drive") only under the
// file dialog, where Qt asked for them before; Qt now asks under the file icon provider.
class FileTypeNames final : public QTranslator {
  public:
    FileTypeNames(const QTranslator* catalogue, QObject* parent)
        : QTranslator(parent), m_catalogue(catalogue) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        // Other contexts get an empty answer, so Qt goes on to the translators installed before
        // this one.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return m_catalogue->translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

  private:
    const QTranslator* m_catalogue;
};

void installChineseTranslations(QApplication& app) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        // A catalogue missing from Qt's translations folder is deleted and skipped, and those
        // texts stay untranslated.
        if (!translator->load(QString::fromLatin1(name), dir)) {
            delete translator;
            continue;
        }
        app.installTranslator(translator);
        // Installed after qtbase_zh_CN, so Qt asks it first. It borrows that catalogue, which has
        // the same application parent.
        if (qstrcmp(name, "qtbase_zh_CN") == 0)
            app.installTranslator(new FileTypeNames(translator, &app));
    }
}

} // namespace

std::unique_ptr<QApplication> makeChineseApplication(int& argc, char** argv) {
    // Qt's file dialog writes dates in the system locale, which Qt takes from the environment
    // once, while the application is made. So the environment names the Chinese locale for
    // that time only: afterwards the C library, and the programs this one starts, have the
    // desktop's again.
    constexpr const char* kAllCategories = "LC_ALL";
    // Both whether the variable was set and its value are kept, so an unset variable is unset
    // again rather than left empty.
    const bool wasSet = qEnvironmentVariableIsSet(kAllCategories);
    const QByteArray was = qgetenv(kAllCategories);
    qputenv(kAllCategories, "zh_CN.UTF-8");
    auto application = std::make_unique<QApplication>(argc, argv);
    if (wasSet)
        qputenv(kAllCategories, was);
    else
        qunsetenv(kAllCategories);
    // Re-reads the restored environment, so the C library follows the desktop's locale again.
    std::setlocale(LC_ALL, "");

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installChineseTranslations(*application);
    return application;
}

} // namespace platform
