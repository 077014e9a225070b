#include "platform/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QTranslator>

#include <vector>

namespace platform {

namespace {

QList<QPointer<Window>>& registry() {
    static QList<QPointer<Window>> windows;
    return windows;
}

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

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
    setAttribute(Qt::WA_DeleteOnClose);
}

Window::~Window() {
    registry().removeAll(QPointer<Window>(this));
}

void Window::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        m_closing = true;
        windowClosing();
    }
    event->accept();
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
    window->m_loaded = true;
    registerLoaded(window);
    window->windowCreated();
    if (!window->m_loaded)
        return; // the creation handler closed it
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
    QApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    programLoop() = &loop;
    if (!loadedWindows().isEmpty())
        loop.exec();
    programLoop() = nullptr;
    runExitRoutines();
    return 0;
}

void installChineseTranslations(QApplication& app) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir))
            app.installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace platform
