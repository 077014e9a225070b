#pragma once
// The window model: windows loaded modally or not, asked whether they are loaded, closed;
// the program's folder; the exit routine; the event loop.
//
// A window's creation handler (windowCreated) runs inside the call that loads it.
// loadWindowModal returns only when the window has been closed, and the windows behind it get
// no input meanwhile. The event loop returns when the last window closes.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QApplication;

namespace platform {

class Window : public QMainWindow {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The creation handler; runs inside loadWindowModal / loadWindowModeless.
    virtual void windowCreated() {}
    // True from the window's load until it is closed.
    bool isLoaded() const { return m_loaded; }

  signals:
    // Raised once, when the window has been closed (by the user or by closeWindow).
    void windowClosed();

  protected:
    // The closing handler; runs once when the window closes, whoever closes it.
    virtual void windowClosing() {}
    void closeEvent(QCloseEvent* event) override;

  private:
    friend void loadWindowModal(Window*);
    friend void loadWindowModeless(Window*);
    bool m_loaded = false;
    bool m_closing = false;
};

// The window is owned by the model from here on and deleted after it closes.
void loadWindowModal(Window* window);
void loadWindowModeless(Window* window);
void closeWindow(Window* window);

// Every window loaded now, oldest first.
QList<Window*> loadedWindows();

template <typename T> T* loadedWindow() {
    for (Window* w : loadedWindows())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}
template <typename T> bool isWindowLoaded() {
    return loadedWindow<T>() != nullptr;
}

// The folder of the program file, without a trailing separator. Tests may set another one.
QString getProgramFolder();
void setProgramFolder(const QString& folder);

// The routine runs once when the program ends (runExitRoutines, or at process exit).
void registerExitRoutine(std::function<void()> routine);
void runExitRoutines();

// Runs the event loop until no window of the program is loaded, then runs the exit routines
// and gives the exit code 0.
int runMessageLoop();

// Makes the program's application in the Chinese locale, whatever the desktop's: dates and
// numbers, and Qt's own dialogs and buttons, read Chinese.
std::unique_ptr<QApplication> makeChineseApplication(int& argc, char** argv);

} // namespace platform
