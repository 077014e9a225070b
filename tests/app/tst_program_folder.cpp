// Where the program keeps its data: beside the program file where the user may write there,
// else, as for an installed program, in the user's own data folder, which the first start
// makes from the starter files beside the program file.
#include "app/capture/direct_capture_window.h"
#include "app/program_folder.h"
#include "app/program_state.h"
#include "app/store/settings_file.h"
#include "app/store/student_database.h"
#include "platform/files.h"
#include "platform/picture_box.h"
#include "platform/windows.h"
#include "test_support.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Read and search rights for everyone and write rights for no one. cleanup adds WriteOwner back so
// the temporary folder's files can be removed.
const QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther;

const char* const kWritesEverywhere =
    "this user writes into read-only folders, and its right to do so cannot be lowered";

// Counts the rows of the 学生 table in the given database file; gives -1 when the query yields no
// row.
int studentsIn(const QString& database) {
    return testing::withDatabaseFile(database, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(*) FROM \"学生\""));
        return q.next() ? q.value(0).toInt() : -1;
    });
}

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dataHome;
    std::unique_ptr<testing::ProgramFolder> m_installed; // the folder of the program file
    // Made only after the folder has turned read-only, and reset first in cleanup, before write
    // permission is restored.
    std::unique_ptr<testing::FileModesHold> m_bitsBind;

    QString dataFolder() const { return m_dataHome->filePath(QStringLiteral("veltrino")); }
    QString installedFile(const QString& name) const { return m_installed->file(name); }

    // The folder of the program file made read-only, as "cmake --install" leaves it for a
    // user who is not root. False when this user writes there all the same.
    bool makeInstalledFolderReadOnly() {
        // A failure to change the permissions also gives false, so the test is skipped.
        if (!QFile::setPermissions(m_installed->path(), kReadOnlyFolder))
            return false;
        m_bitsBind = std::make_unique<testing::FileModesHold>();
        return !platform::isWritableFolder(m_installed->path());
    }

  private slots:
    // Every test gets a new, empty XDG_DATA_HOME, so the user data folder "veltrino" starts out
    // missing. The video source is set to GStreamer's test source, so capture works without a
    // camera.
    void init() {
        m_dataHome = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dataHome->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
        qputenv("VELTRINO_VIDEO_SOURCE", "videotestsrc is-live=true");
        m_installed = std::make_unique<testing::ProgramFolder>();
    }

    void cleanup() {
        m_bitsBind.reset();
        // Write permission must return before the ProgramFolder is destroyed, since removing
        // entries from a folder needs it.
        QFile::setPermissions(m_installed->path(), kReadOnlyFolder | QFileDevice::WriteOwner);
        m_installed.reset();
        m_dataHome.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    void writableFolderOfTheProgramFileIsTheProgramFolder() {
        QCOMPARE(app::chooseProgramFolder(), m_installed->path());
        // A writable program folder leaves the data home untouched.
        QVERIFY(!QFileInfo::exists(dataFolder()));
    }

    void readOnlyFolderGivesTheUserDataFolderWithTheStarterFiles() {
        if (!makeInstalledFolderReadOnly())
            QSKIP(kWritesEverywhere);
        QCOMPARE(app::chooseProgramFolder(), dataFolder());
        for (const QString& name : {app::store::kDatabaseFileName, app::store::kSettingsFileName}) {
            const QString copy = dataFolder() + QLatin1Char('/') + name;
            // Each starter file is copied byte for byte, and the copy stays writable even though
            // its source sits in a read-only folder.
            QCOMPARE(platform::readFileBytes(copy), platform::readFileBytes(installedFile(name)));
            QVERIFY2(QFileInfo(copy).isWritable(), qPrintable(copy));
        }
        // The starter database holds no students.
        QCOMPARE(studentsIn(dataFolder() + QStringLiteral("/学生信息.mdb")), 0);
    }

    void whatTheUserDataFolderHoldsIsNeverReplaced() {
        if (!makeInstalledFolderReadOnly())
            QSKIP(kWritesEverywhere);
        QVERIFY(QDir().mkpath(dataFolder()));
        const QString settings = dataFolder() + QStringLiteral("/sys.ini");
        QVERIFY(platform::writeFileBytes(settings, "[sys]\r\n; mine\r\n"));
        QCOMPARE(app::chooseProgramFolder(), dataFolder());
        QCOMPARE(platform::readFileBytes(settings), QByteArray("[sys]\r\n; mine\r\n"));
        // The missing database was given all the same; a later start copies nothing again.
        const QString database = dataFolder() + QStringLiteral("/学生信息.mdb");
        QVERIFY(QFileInfo::exists(database));
        QVERIFY(platform::writeFileBytes(database, "kept"));
        QCOMPARE(app::chooseProgramFolder(), dataFolder());
        // The second choice keeps the database that was written in between, so existing files are
        // never copied over.
        QCOMPARE(platform::readFileBytes(database), QByteArray("kept"));
    }

    void installedProgramSavesAPhoto() {
        if (!makeInstalledFolderReadOnly())
            QSKIP(kWritesEverywhere);
        auto* window = new app::DirectCaptureWindow;
        platform::loadWindowModeless(window);
        // Loading the window chose the program folder, and the settings path follows it.
        QCOMPARE(app::programState().programFolder, dataFolder());
        QCOMPARE(app::store::settingsFilePath(), dataFolder() + QStringLiteral("/sys.ini"));

        auto* nameBox = testing::control<QLineEdit>(window, "编辑框1");
        // The name is committed as input-method text, the way a Chinese input method delivers it.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("王小红"));
        QApplication::sendEvent(nameBox, &typed);
        QVERIFY(
            !testing::control<platform::PictureBox>(window, "图片框1")->shownPicture().isEmpty());
        // 按钮2 saves the shown picture and the name, and the success message is the only prompt.
        QTest::mouseClick(testing::control<QPushButton>(window, "按钮2"), Qt::LeftButton);

        QCOMPARE(m_installed->prompts().messageTexts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(studentsIn(dataFolder() + QStringLiteral("/学生信息.mdb")), 1);
        // The new row goes only into the user's copy; the installed database is left with no
        // students.
        QCOMPARE(studentsIn(installedFile(QStringLiteral("学生信息.mdb"))), 0);
        platform::closeWindow(window);
        // Deferred deletion is flushed so the window closed above is destroyed before cleanup
        // removes its folders.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
