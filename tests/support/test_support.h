#pragma once
// Shared test fixtures: a program folder in a temporary directory with a real SQLite
// database, scripted prompts installed for the test, and small picture helpers.
#include "platform/pictures.h"
#include "platform/scripted_prompts.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QAction;
namespace platform {
class Window;
}

namespace testing {

// A fresh program folder: the starter database and settings file made by the real tool,
// programFolder pointed at it, scripted prompts installed. Restores the real prompts at the end.
class ProgramFolder {
  public:
    // withStarterFiles false gives an empty folder.
    explicit ProgramFolder(bool withStarterFiles = true);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    platform::ScriptedPrompts& prompts() { return *m_prompts; }

    // Writes the settings file as Windows would: GB18030 bytes.
    void writeSettingsFile(const QString& text) const;
    // Adds a student row directly (by SQL, not through the program); returns its id.
    qint64 addStudent(const QString& name, const QString& className, const QVariant& number,
                      const QByteArray& photo = {}) const;
    int studentCount() const;

  private:
    QTemporaryDir m_dir;
    platform::ScriptedPrompts* m_prompts = nullptr;
};

// A connection of its own to an SQLite file, for looking at or changing the file directly (not
// through the program); closed and removed again when it goes. database() is closed when the
// file did not open.
class DirectConnection {
  public:
    explicit DirectConnection(const QString& path);
    ~DirectConnection();
    DirectConnection(const DirectConnection&) = delete;
    DirectConnection& operator=(const DirectConnection&) = delete;
    QSqlDatabase& database() { return m_database; }

  private:
    QString m_name;
    QSqlDatabase m_database;
};

// Runs f(QSqlDatabase&) on a direct connection to the file at path; returns what f returns.
template <typename F> auto withDatabaseFile(const QString& path, F f) {
    DirectConnection connection(path);
    return f(connection.database());
}

// The same on the folder's student database; stops the test when it does not open.
QString studentDatabasePath(const ProgramFolder& folder);
template <typename F> auto withStudentDatabase(const ProgramFolder& folder, F f) {
    DirectConnection connection(studentDatabasePath(folder));
    if (!connection.database().isOpen())
        qFatal("cannot open the test database");
    return f(connection.database());
}

// Runs one SQL statement on the folder's database directly (not through the program);
// stops the test when it fails.
void runSql(const ProgramFolder& folder, const QString& statement);

// The class name of the window that maker makes; empty when it makes none (a window not yet
// part of the build).
QString windowClassMadeBy(platform::Window* (*maker)());

// Triggers item, a menu item of owner that loads a tool window modally; closes that window
// from inside its own event loop, as the operator would, and gives its class name (empty when
// no window opened). Returns when the item's handler has returned.
QString openAndCloseToolWindow(platform::Window* owner, QAction* item);

// A real JPEG of the given size, filled with colour, with a small mark so that two pictures of
// one colour can still differ by seed.
platform::PictureBytes makeJpeg(int width, int height, QColor colour = Qt::darkCyan, int seed = 0);

// While it lives, a file or folder without write permission cannot be written by this thread,
// as for an office user, even when the tests run as root: root's right to write past the
// permission bits (the capability CAP_DAC_OVERRIDE) is left out of the thread's effective
// capabilities, and given back at the end. The database is opened and written on the thread
// that makes the guard.
class FileModesHold {
  public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

  private:
    bool m_dropped = false;
};

// The control of window with that object name; stops the test program when there is none.
template <typename T> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Replaces the text of an edit box (or of an editable combo box) the way the operator does:
// select all, delete, then type (Chinese comes through the input method).
void replaceText(QWidget* box, const QString& text);

} // namespace testing
