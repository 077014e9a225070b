/*
 * Sets up and tears down a test program folder, gives direct access to its SQLite database, and
 * drives windows and widgets as an operator would. ProgramFolder copies starter files made once
 * per process by the real tool into its temporary directory. It then points the platform layer and
 * the program state at that directory and installs scripted prompts, keeping a pointer to them.
 * Database helpers each open a short-lived DirectConnection under a unique name. The rest make
 * JPEG bytes, type into boxes, and let FileModesHold drop root's permission override from the
 * calling thread.
 */
#include "test_support.h"

#include "app/program_state.h"
#include "platform/windows.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing {

namespace {
// The starter files, made once per test process by the real tool and copied into each
// program folder: running the tool for every test costs more than the tests themselves.
const QTemporaryDir& starterFolder() {
    // Function-local statics: the directory is made and the tool run on the first call only, and
    // the directory is removed when the process exits.
    static const QTemporaryDir folder;
    static const bool made = [] {
        return folder.isValid() &&
               QProcess::execute(QStringLiteral(VELTRINO_TOOLS_DIR "/veltrino_make_program_folder"),
                                 {folder.path()}) == 0;
    }();
    // made keeps its first result, so when the tool failed once, every later test that needs
    // starter files stops here too.
    if (!made)
        qFatal("the starter program folder could not be made");
    return folder;
}
} // namespace

ProgramFolder::ProgramFolder(bool withStarterFiles) {
    if (withStarterFiles) {
        // The files are copied fresh for each folder, so a change made in one test never reaches
        // the next.
        for (const QString& name : {QStringLiteral("学生信息.mdb"), QStringLiteral("sys.ini")}) {
            if (!QFile::copy(starterFolder().filePath(name), file(name)))
                qFatal("the starter program folder could not be copied");
        }
    }
    // The platform layer and the program state are both pointed at the folder, so code reading
    // either one sees the same place.
    platform::setProgramFolder(m_dir.path());
    app::programState().programFolder = m_dir.path();
    auto scripted = std::make_unique<platform::ScriptedPrompts>();
    // The raw pointer is taken before the unique_ptr is moved into installPrompts, which then
    // holds the object; prompts() relies on this pointer.
    m_prompts = scripted.get();
    platform::installPrompts(std::move(scripted));
}

ProgramFolder::~ProgramFolder() {
    // The prompts are cleared before the folder is reset; programState().programFolder is left as
    // it was.
    platform::installPrompts(nullptr);
    platform::setProgramFolder(QString());
}

void ProgramFolder::writeSettingsFile(const QString& text) const {
    // The text is turned into GB18030 bytes before writing, so non-ASCII characters reach the file
    // in that encoding rather than as UTF-8.
    QStringEncoder encoder("GB18030");
    QFile out(file(QStringLiteral("sys.ini")));
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write sys.ini");
    out.write(encoder.encode(text));
}

DirectConnection::DirectConnection(const QString& path)
    : m_name(QUuid::createUuid().toString()),
      m_database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name)) {
    m_database.setDatabaseName(path);
    // A failed open is not reported here; callers check database().isOpen(), as
    // withStudentDatabase does.
    m_database.open();
}

DirectConnection::~DirectConnection() {
    m_database.close();
    // The member handle is dropped before removeDatabase so that Qt no longer sees the connection
    // in use when it is removed.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString studentDatabasePath(const ProgramFolder& folder) {
    return folder.file(QStringLiteral("学生信息.mdb"));
}

qint64 ProgramFolder::addStudent(const QString& name, const QString& className,
                                 const QVariant& number, const QByteArray& photo) const {
    return withStudentDatabase(*this, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO \"学生\" (\"姓名\", \"班级\", \"编号\", \"照片\") VALUES (?, ?, ?, ?)"));
        q.addBindValue(name);
        q.addBindValue(className);
        q.addBindValue(number);
        q.addBindValue(photo);
        if (!q.exec())
            qFatal("cannot add a student");
        // lastInsertId is the SQLite rowid of the new row, which is returned as the student's id.
        return q.lastInsertId().toLongLong();
    });
}

int ProgramFolder::studentCount() const {
    return withStudentDatabase(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(*) FROM \"学生\""));
        // -1 stands for a query that gave no row, as when table "学生" is missing and the statement
        // fails.
        return q.next() ? q.value(0).toInt() : -1;
    });
}

void runSql(const ProgramFolder& folder, const QString& statement) {
    withStudentDatabase(folder, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        return 0;
    });
}

QString windowClassMadeBy(platform::Window* (*maker)()) {
    const std::unique_ptr<platform::Window> window(maker());
    // A null window gives an empty name; otherwise the name comes from the window's meta-object.
    return window ? QString::fromLatin1(window->metaObject()->className()) : QString();
}

QString openAndCloseToolWindow(platform::Window* owner, QAction* item) {
    QString opened;
    // A zero-delay timer fires only once an event loop runs; the modal loop that the item's
    // handler starts is such a loop, so the check happens while the tool window is open.
    QTimer::singleShot(0, owner, [&] {
        const QList<platform::Window*> loaded = platform::loadedWindows();
        // The newest loaded window other than owner is taken as the one the item opened; with only
        // owner loaded, nothing is closed and the name stays empty.
        if (loaded.size() > 1 && loaded.last() != owner) {
            opened = QString::fromLatin1(loaded.last()->metaObject()->className());
            platform::closeWindow(loaded.last());
        }
    });
    item->trigger();
    // If the handler started no modal loop, the timer fires here instead.
    QCoreApplication::processEvents();
    // Flushes pending deleteLater calls, so the closed window is really gone before the test goes
    // on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened;
}

platform::PictureBytes makeJpeg(int width, int height, QColor colour, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    // The 4 x 4 white mark sits at x = seed modulo (width - 4). For width 100, seed 7 and seed 103
    // both put it at x 7. The max keeps the divisor at 1 or more when width is 5 or less.
    painter.fillRect(QRect(seed % std::max(1, width - 4), 0, 4, 4), Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void replaceText(QWidget* box, const QString& text) {
    // An editable combo box is typed into through its line edit; a non-editable one has none,
    // which stops the test just below.
    if (auto* comboBox = qobject_cast<QComboBox*>(box))
        box = comboBox->lineEdit();
    if (!box)
        qFatal("no box to type into");
    box->setFocus();
    // Ctrl+A then Delete empties the box through key events, so the box's own key handling runs as
    // it would for a person.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // The text arrives as an input method commit rather than as key presses, which is the way
    // Chinese characters reach a box.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

namespace {

// The calling thread's capabilities (glibc has no wrapper for these calls).
bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // A pid of 0 in the header means the calling thread; version 3 uses two data words for each
    // capability set.
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// CAP_DAC_OVERRIDE is numbered below 32, so its bit lies in the first data word, data[0].
constexpr unsigned kOverrideBit = 1u << CAP_DAC_OVERRIDE;

} // namespace

FileModesHold::FileModesHold() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // Without the capability in the effective set, the permission bits already apply and nothing
    // needs dropping.
    if (!capabilities(data, false) || !(data[0].effective & kOverrideBit))
        return; // not root: the modes hold already
    // Only the effective set changes; the permitted set keeps the capability, which is what lets
    // the destructor raise it again.
    data[0].effective &= ~kOverrideBit;
    if (!capabilities(data, true))
        qFatal("cannot make file modes hold for the test");
    // Remembered so that the destructor gives back only what this guard took.
    m_dropped = true;
}

FileModesHold::~FileModesHold() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (m_dropped && capabilities(data, false)) {
        data[0].effective |= kOverrideBit;
        capabilities(data, true);
    }
}

} // namespace testing
