// The settings window driven as the operator drives it: clicks on its buttons, password
// entries answered by scripted prompts, a real database file in a temporary program folder.
#include "app/program_state.h"
#include "app/settings/password.h"
#include "app/settings/settings_window.h"
#include "app/start.h"
#include "app/store/student_database.h"
#include "app/windows.h"
#include "platform/database.h"
#include "settings_support.h"
#include "test_support.h"

#include <QGroupBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// The window's texts, compared exactly, so any change of wording in the window has to be made here
// too.
const QString kWrong = QStringLiteral("密码不正确，不能执行此操作！！");
const QString kDiffer = QStringLiteral("两次密码不一致，不能执行此操作！！");
const QString kChanged = QStringLiteral("密码修改成功！");
const QString kRebuilt = QStringLiteral("重建数据库成功！");
const QString kPasswordField = QStringLiteral("密码");

// One entry of the operator: a text, or a cancel (an invalid QVariant).
using Entries = QVariantList;
const QVariant kCancel;

// The entries are queued in the order the window asks for them, one per prompt; changePassword
// checks afterwards that the queue has been used up.
void answer(platform::ScriptedPrompts& prompts, const Entries& entries) {
    for (const QVariant& e : entries)
        prompts.textAnswers.push_back(e.isValid() ? std::optional<QString>(e.toString())
                                                  : std::nullopt);
}

// The settings window, made by the maker that the menus use and loaded as they load it
// (modeless here, so that the test goes on); closed and gone at the end.
class OpenedWindow {
  public:
    // If the maker returns something other than a SettingsWindow, the cast yields null and qFatal
    // ends the whole run, since no later step could work.
    OpenedWindow() : m_window(qobject_cast<app::SettingsWindow*>(app::makeSettingsWindow())) {
        if (!m_window)
            qFatal("the maker made no settings window");
        platform::loadWindowModeless(m_window);
    }
    // m_window is a QPointer, so it is null once the window has deleted itself. Flushing deferred
    // deletes removes the window before the ProgramFolder declared earlier in each test is
    // destroyed.
    ~OpenedWindow() {
        if (m_window)
            platform::closeWindow(m_window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    app::SettingsWindow* window() const { return m_window; }
    // findChild searches by object name through all descendants, and a missing control is fatal.
    template <typename T> T* control(const char* name) const {
        T* c = m_window->findChild<T*>(QString::fromUtf8(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    void click(const char* button) const {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    // 按钮3 is the password button and 按钮2 the rebuild button, as the texts checked in
    // showsItsControls show.
    void clickChangePassword() const { click("按钮3"); }
    void clickRebuild() const { click("按钮2"); }

  private:
    QPointer<app::SettingsWindow> m_window;
};

// Types text into box: plain characters as keys, Chinese ones as an input method commits them.
void type(QLineEdit* box, const QString& text) {
    for (const QChar c : text) {
        // QTest::keyClick takes a single char, so each character outside ASCII is delivered as an
        // input method commit of its own.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(box, &commit);
        }
    }
}

// What the start window leaves: the settings of the row in loadedSettings.
void readSettingsAsAtStart() {
    // A separate connection, opened as the start window opens one; readStoredSettings fills
    // programState().loadedSettings. A failed QVERIFY returns only from this helper.
    platform::Database database;
    platform::Recordset settings;
    settings.bind(database);
    QVERIFY(app::store::openStudentDatabase(database));
    QVERIFY(settings.openQuery(app::store::settingsQuery()));
    QVERIFY(app::readStoredSettings(settings));
}

// The first student gets a 170 by 210 JPEG photo, the second none.
void addTwoStudents(const testing::ProgramFolder& folder) {
    folder.addStudent(QStringLiteral("张三"), QStringLiteral("七(1)班"), QStringLiteral("001"),
                      testing::makeJpeg(170, 210));
    folder.addStudent(QStringLiteral("李四"), QStringLiteral("七(2)班"), QVariant());
}

// The field order is fixed: indexes 0 to 3 are the card settings and index 4 is the password, and
// the tests compare slices by these positions.
QVariantList settingsRow(const testing::ProgramFolder& folder) {
    QVariantList row;
    for (const char* field : {"名称", "年1", "年2", "编号前缀", "密码"})
        row << testing::settingsField(folder, QString::fromUtf8(field));
    return row;
}

// The columns of the students table, which a rebuild has to recreate unchanged.
const QStringList kStudentColumns{"id", "姓名", "编号", "班级", "照片"};

} // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();

    void showsItsControls();
    void changePassword_data();
    void changePassword();
    void promptsOpenOverTheWindowThatAsked();
    void changedPasswordIsRequiredAtTheNextOpening();
    void passwordThatIsNotStoredStaysTheOld();
    void rebuild_data();
    void rebuild();
    void rebuildBesideTheCaptureWindowsConnection();
    void failedRebuildLeavesTheStudentsUntouched_data();
    void failedRebuildLeavesTheStudentsUntouched();
    void unreadablePasswordGuardsBothOperations_data();
    void unreadablePasswordGuardsBothOperations();
    void saveCardSettings_data();
    void saveCardSettings();
    void cardSettingsThatAreNotStoredStayTheOld_data();
    void cardSettingsThatAreNotStoredStayTheOld();
};

void SettingsWindowTest::init() {
    // programState is shared by every test, so it is reset before each one to keep passwords and
    // settings from leaking between tests.
    app::programState() = app::ProgramState();
}

void SettingsWindowTest::showsItsControls() {
    testing::ProgramFolder folder;
    // The boxes show what the program holds, which may differ from the row.
    app::programState().loadedSettings = {QStringLiteral("2030"), QStringLiteral("工作证"),
                                          QStringLiteral("2033"), QStringLiteral("GZ")};
    // The boxes take these values in another order than the braces give them: 编辑框1 shows the
    // second value and 编辑框2 the first.
    OpenedWindow opened;
    app::SettingsWindow* w = opened.window();

    QCOMPARE(w->windowTitle(), QStringLiteral("证件设置"));
    QCOMPARE(w->size(), QSize(380, 250));
    QCOMPARE(opened.control<QPushButton>("按钮2")->text(), QStringLiteral("重建数据库"));
    QCOMPARE(opened.control<QPushButton>("按钮3")->text(), QStringLiteral("修改密码"));
    QCOMPARE(opened.control<QLabel>("标签4")->text(), QStringLiteral("默认密码：926"));
    QCOMPARE(
        opened.control<QLabel>("标签5")->text(),
        QStringLiteral("  重建数据库，谨慎操作，原来数据不可恢复，请备份程序目录下数据库（学生信"
                       "息.mdb），以防数据丢失"));
    QVERIFY(opened.control<QPushButton>("按钮3")->isVisible());
    // The group with the card boxes is hidden at opening; the tests that save call show() on it
    // first.
    QVERIFY(!opened.control<QGroupBox>("分组框1")->isVisible());
    QCOMPARE(opened.control<QPushButton>("按钮1")->text(), QStringLiteral("确定"));
    QCOMPARE(opened.control<QLineEdit>("编辑框1")->text(), QStringLiteral("工作证"));
    QCOMPARE(opened.control<QLineEdit>("编辑框2")->text(), QStringLiteral("2030"));
    QCOMPARE(opened.control<QLineEdit>("编辑框3")->text(), QStringLiteral("2033"));
    QCOMPARE(opened.control<QLineEdit>("编辑框4")->text(), QStringLiteral("GZ"));
    // The creation read the password of the row.
    QCOMPARE(app::programState().storedPassword, QStringLiteral("926"));
    QVERIFY(folder.prompts().messages.isEmpty());
}

void SettingsWindowTest::changePassword_data() {
    QTest::addColumn<QVariant>("stored"); // the row's "密码"; invalid for NULL
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("message");      // empty: none
    QTest::addColumn<QVariant>("newPassword"); // invalid: the old one stands

    const QVariant unchanged;
    // In the rows below, an empty or NULL stored password accepts an empty old entry, and an empty
    // new password is accepted too.
    QTest::newRow("changed") << QVariant("926") << Entries{"926", "新的 Pw", "新的 Pw"} << kChanged
                             << QVariant("新的 Pw");
    QTest::newRow("wrong old") << QVariant("926") << Entries{"925"} << kWrong << unchanged;
    QTest::newRow("old with a trailing blank")
        << QVariant("926") << Entries{"926 "} << kWrong << unchanged;
    QTest::newRow("old in another case")
        << QVariant("Abc") << Entries{"abc"} << kWrong << unchanged;
    QTest::newRow("empty entry, password set")
        << QVariant("926") << Entries{""} << kWrong << unchanged;
    QTest::newRow("new entries differ")
        << QVariant("926") << Entries{"926", "abc", "abd"} << kDiffer << unchanged;
    QTest::newRow("new entries differ in case")
        << QVariant("926") << Entries{"926", "abc", "ABC"} << kDiffer << unchanged;
    QTest::newRow("new the same as old")
        << QVariant("926") << Entries{"926", "926", "926"} << kChanged << QVariant("926");
    QTest::newRow("empty stored, empty entry")
        << QVariant("") << Entries{"", "x", "x"} << kChanged << QVariant("x");
    QTest::newRow("missing stored, empty entry")
        << QVariant() << Entries{"", "x", "x"} << kChanged << QVariant("x");
    QTest::newRow("empty new password")
        << QVariant("926") << Entries{"926", "", ""} << kChanged << QVariant("");
    // A cancel at any step ends the change with no message and nothing stored.
    QTest::newRow("cancel at the old")
        << QVariant("926") << Entries{kCancel} << QString() << unchanged;
    QTest::newRow("cancel at the new")
        << QVariant("926") << Entries{"926", kCancel} << QString() << unchanged;
    QTest::newRow("cancel at the confirmation")
        << QVariant("926") << Entries{"926", "abc", kCancel} << QString() << unchanged;
}

void SettingsWindowTest::changePassword() {
    QFETCH(QVariant, stored);
    QFETCH(Entries, entries);
    QFETCH(QString, message);
    QFETCH(QVariant, newPassword);

    testing::ProgramFolder folder;
    // The password is set before the window is opened, because the window reads it when it is
    // created.
    testing::setSettingsField(folder, kPasswordField, stored);
    const QVariantList rowBefore = settingsRow(folder);
    OpenedWindow opened;
    platform::ScriptedPrompts& prompts = folder.prompts();
    answer(prompts, entries);

    opened.clickChangePassword();

    QCOMPARE(prompts.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(prompts.textAnswers.empty());
    const QStringList asked{"请输入旧密码", "请输入新密码", "请确认新密码"};
    // There are as many prompts as entries: a wrong old entry stops after the first prompt, and a
    // cancel stops at the step where it was given.
    QCOMPARE(prompts.textRequests.size(), entries.size());
    for (int i = 0; i < prompts.textRequests.size(); ++i) {
        const auto& request = prompts.textRequests[i];
        QCOMPARE(request.prompt, asked[i]);
        QVERIFY(request.masked);
        QVERIFY(request.title.isEmpty());
        QVERIFY(request.initial.isEmpty());
    }
    if (!prompts.messages.isEmpty()) {
        // A refusal carries the warning icon, the confirmation its own.
        QCOMPARE(prompts.messages[0].buttons,
                 message == kChanged ? int(platform::ButtonsOk)
                                     : int(platform::ButtonsOk | platform::IconWarning));
        QVERIFY(prompts.messages[0].title.isEmpty());
    }

    // Only "密码" may have changed, and only when the change was reported.
    const QVariantList rowAfter = settingsRow(folder);
    QCOMPARE(rowAfter.mid(0, 4), rowBefore.mid(0, 4));
    const QString storedNow = rowAfter[4].toString();
    // programState mirrors the row after the click, whatever the outcome.
    QCOMPARE(app::programState().storedPassword, storedNow);
    QString nowValid = stored.toString();
    if (newPassword.isValid()) {
        nowValid = newPassword.toString();
        // A new password is always stored hashed, even when the old one was plain; in the
        // "changed" row the plain "926" becomes an argon2id hash.
        QVERIFY(app::isPasswordHash(storedNow));
        if (nowValid.size() >= 3)
            QVERIFY(!storedNow.contains(nowValid));
    } else {
        // On a refusal or a cancel the field keeps its exact value, a NULL included.
        QCOMPARE(rowAfter[4], rowBefore[4]);
    }

    // The password that now holds is the one the window asks for next.
    prompts.messages.clear();
    // A rebuild that succeeds with nowValid proves which password now holds; in "wrong old", for
    // example, that is still "926".
    answer(prompts, {nowValid});
    opened.clickRebuild();
    QCOMPARE(prompts.messageTexts(), QStringList{kRebuilt});
}

void SettingsWindowTest::promptsOpenOverTheWindowThatAsked() {
    testing::ProgramFolder folder;
    // The real dialogs this time, answered as the operator answers them.
    std::unique_ptr<platform::Prompts> scripted = platform::installPrompts(nullptr);
    const QStringList entries{QStringLiteral("926"), QStringLiteral("新的"),
                              QStringLiteral("新的")};
    QList<QPointer<QWidget>> answered;
    QList<QWidget*> parents;
    QStringList messages;
    QTimer operatorHand;
    // The timer plays the operator every 10 ms. answered keeps it from handling the same dialog
    // twice while that dialog is still closing.
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || answered.contains(dialog))
            return;
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            answered << input;
            parents << input->parentWidget();
            // parents grows with each dialog and the message comes last, so the three input
            // dialogs take entries 0, 1 and 2.
            input->setTextValue(entries.value(parents.size() - 1));
            input->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            answered << box;
            parents << box->parentWidget();
            messages << box->text();
            box->buttons().constFirst()->click();
        }
    });
    operatorHand.start(10);

    // Loaded as the menus load it: modally, so the window that asks is the modal one.
    app::SettingsWindow* const window =
        qobject_cast<app::SettingsWindow*>(app::makeSettingsWindow());
    // The zero timer fires once loadWindowModal's modal loop is running. The click blocks inside
    // the nested dialogs until the timer has answered them, and closing the window then ends the
    // loop.
    QTimer::singleShot(0, window, [window] {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("按钮3")), Qt::LeftButton);
        platform::closeWindow(window);
    });
    platform::loadWindowModal(window);
    operatorHand.stop();
    platform::installPrompts(std::move(scripted));

    QCOMPARE(messages, QStringList{kChanged});
    // Three entries and the message, each over the settings window.
    QCOMPARE(parents.size(), 4);
    for (QWidget* parent : parents)
        QCOMPARE(parent, static_cast<QWidget*>(window));
}

void SettingsWindowTest::changedPasswordIsRequiredAtTheNextOpening() {
    testing::ProgramFolder folder;
    addTwoStudents(folder);
    platform::ScriptedPrompts& prompts = folder.prompts();
    {
        OpenedWindow first;
        answer(prompts, {"926", "Neu 1", "Neu 1"});
        first.clickChangePassword();
        QCOMPARE(prompts.messageTexts(), QStringList{kChanged});
    }
    // Nothing but the database carries the password to the next opening.
    app::programState().storedPassword = QStringLiteral("926");
    prompts.messages.clear();

    OpenedWindow second;
    QVERIFY(app::isPasswordHash(app::programState().storedPassword));
    // The old password, and the new one in another case, are refused for every operation, and the
    // students stay.
    answer(prompts, {"926"});
    second.clickChangePassword();
    answer(prompts, {"926"});
    second.clickRebuild();
    answer(prompts, {"neu 1"});
    second.clickRebuild();
    QCOMPARE(prompts.messageTexts(), (QStringList{kWrong, kWrong, kWrong}));
    QCOMPARE(folder.studentCount(), 2);

    prompts.messages.clear();
    answer(prompts, {"Neu 1"});
    second.clickRebuild();
    QCOMPARE(prompts.messageTexts(), QStringList{kRebuilt});
    QCOMPARE(folder.studentCount(), 0);
}

void SettingsWindowTest::passwordThatIsNotStoredStaysTheOld() {
    testing::ProgramFolder folder;
    OpenedWindow opened;
    platform::ScriptedPrompts& prompts = folder.prompts();
    // The trigger aborts every update of the settings row, so the window accepts all three entries
    // and then fails while writing.
    testing::runSql(folder, QStringLiteral("CREATE TRIGGER 只读 BEFORE UPDATE ON \"设置\" BEGIN "
                                           "SELECT RAISE(ABORT, '设置不可修改'); END"));

    answer(prompts, {"926", "abc", "abc"});
    opened.clickChangePassword();
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages[0].text.startsWith(QStringLiteral("新密码没有存入数据库")));
    // The reason in the operator's words, not the database's.
    QVERIFY(prompts.messages[0].text.contains(QStringLiteral("数据不符合数据表的约束")));
    // After the failed write, both memory and the row keep "926".
    QCOMPARE(app::programState().storedPassword, QStringLiteral("926"));
    QCOMPARE(testing::settingsField(folder, kPasswordField), QVariant("926"));

    // The refused password is not stored by the next write of the row either.
    testing::runSql(folder, QStringLiteral("DROP TRIGGER 只读"));
    // Saving the card settings writes the whole row, so the password it writes must still be
    // "926", not the refused "abc".
    opened.control<QGroupBox>("分组框1")->show();
    opened.click("按钮1");
    QCOMPARE(testing::settingsField(folder, kPasswordField), QVariant("926"));
}

void SettingsWindowTest::rebuild_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hashed");    // stored as a hash of password instead of plain
    QTest::addColumn<QVariant>("entry"); // invalid: cancelled
    QTest::addColumn<QString>("message");

    QTest::newRow("starter password") << "926" << false << QVariant("926") << kRebuilt;
    QTest::newRow("wrong") << "926" << false << QVariant("925") << kWrong;
    QTest::newRow("trailing blank") << "926" << false << QVariant("926 ") << kWrong;
    QTest::newRow("another case") << "Abc" << false << QVariant("ABC") << kWrong;
    QTest::newRow("empty password, empty entry") << "" << false << QVariant("") << kRebuilt;
    QTest::newRow("empty entry, password set") << "926" << false << QVariant("") << kWrong;
    QTest::newRow("cancelled") << "926" << false << kCancel << QString();
    // Hashed passwords follow the same exact-match rules as plain ones.
    QTest::newRow("hashed") << "Secret" << true << QVariant("Secret") << kRebuilt;
    QTest::newRow("hashed, trailing blank") << "Secret" << true << QVariant("Secret ") << kWrong;
    QTest::newRow("hashed, another case") << "Secret" << true << QVariant("secret") << kWrong;
}

void SettingsWindowTest::rebuild() {
    QFETCH(QString, password);
    QFETCH(bool, hashed);
    QFETCH(QVariant, entry);
    QFETCH(QString, message);

    testing::ProgramFolder folder;
    addTwoStudents(folder);
    // The hashed rows assume that hashing succeeds, since the optional is dereferenced unchecked.
    testing::setSettingsField(folder, kPasswordField,
                              hashed ? *app::hashPassword(password) : password);
    const QVariantList settingsBefore = settingsRow(folder);
    OpenedWindow opened;
    platform::ScriptedPrompts& prompts = folder.prompts();
    answer(prompts, {entry});

    opened.clickRebuild();

    // Exactly one masked prompt is shown, whatever the outcome.
    QCOMPARE(prompts.textRequests.size(), 1);
    QVERIFY(prompts.textRequests[0].masked);
    QCOMPARE(prompts.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The columns are the same after a refusal and after a rebuild.
    QCOMPARE(testing::studentColumns(folder), kStudentColumns);
    if (message == kRebuilt) {
        QCOMPARE(folder.studentCount(), 0);
        // The new table takes students again, numbered from the start.
        QCOMPARE(folder.addStudent(QStringLiteral("王五"), QStringLiteral("七(1)班"), QVariant()),
                 qint64(1));
    } else {
        QCOMPARE(testing::studentNames(folder), (QStringList{"张三", "李四"}));
    }
    // The password and the card settings are never touched.
    QCOMPARE(settingsRow(folder), settingsBefore);
}

void SettingsWindowTest::rebuildBesideTheCaptureWindowsConnection() {
    testing::ProgramFolder folder;
    addTwoStudents(folder);
    // The capture window that opened the settings window keeps its own connection and its
    // recordset on the students open meanwhile, and adds to the new table afterwards.
    platform::Database captureDatabase;
    platform::Recordset captureStudents;
    captureStudents.bind(captureDatabase);
    QVERIFY(app::store::openStudentDatabase(captureDatabase));
    QVERIFY(captureStudents.openQuery(app::store::allStudentsQuery()));
    QCOMPARE(captureStudents.recordCount(), 2);

    OpenedWindow opened;
    answer(folder.prompts(), {"926"});
    opened.clickRebuild();
    QCOMPARE(folder.prompts().messageTexts(), QStringList{kRebuilt});
    QCOMPARE(folder.studentCount(), 0);

    // The added row, written through the recordset opened before the rebuild, lands in the rebuilt
    // table.
    QVERIFY(captureStudents.addRecord());
    QVERIFY(captureStudents.writeTextField(app::store::kNameField, QStringLiteral("赵六")));
    QVERIFY(captureStudents.updateRecord());
    QCOMPARE(testing::studentNames(folder), QStringList{"赵六"});
}

void SettingsWindowTest::failedRebuildLeavesTheStudentsUntouched_data() {
    QTest::addColumn<QString>("setUp");
    // otherReader tells whether a second connection is reading while the click runs.
    QTest::addColumn<bool>("otherReader");
    QTest::addColumn<QString>("reason");
    // Nothing to drop: nothing may be created in its place as if all went well.
    QTest::newRow("no student table") << QStringLiteral("DROP TABLE \"学生\"") << false
                                      << QStringLiteral("数据库里没有数据表“学生”");
    // Both statements run, but another program's reading keeps the change from being
    // committed (after the busy wait of a few seconds): the drop must be undone.
    QTest::newRow("another program reading")
        << QString() << true << QStringLiteral("数据库文件正被其他程序使用");
}

void SettingsWindowTest::failedRebuildLeavesTheStudentsUntouched() {
    QFETCH(QString, setUp);
    QFETCH(bool, otherReader);
    QFETCH(QString, reason);

    testing::ProgramFolder folder;
    addTwoStudents(folder);
    const QStringList studentsBefore = testing::studentNames(folder);
    if (!setUp.isEmpty())
        testing::runSql(folder, setUp);
    // The columns are taken after setUp, so in "no student table" they are empty and the names are
    // not compared.
    const QStringList columnsBefore = testing::studentColumns(folder);
    OpenedWindow opened;
    platform::ScriptedPrompts& prompts = folder.prompts();
    answer(prompts, {"926"});

    {
        // The reader lives only through the click and is closed when the block ends, before the
        // checks.
        std::optional<testing::DatabaseReader> reader;
        if (otherReader)
            reader.emplace(folder);
        opened.clickRebuild();
    }

    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.messages[0].text.startsWith(QStringLiteral("重建数据库失败")),
             qPrintable(prompts.messages[0].text));
    QVERIFY2(prompts.messages[0].text.contains(reason), qPrintable(prompts.messages[0].text));
    // A failure leaves the table as it was: none is created where there was none, and a dropped
    // one is restored with its rows.
    QCOMPARE(testing::studentColumns(folder), columnsBefore);
    if (!columnsBefore.isEmpty())
        QCOMPARE(testing::studentNames(folder), studentsBefore);

    // The connection is not left inside the failed transaction: a password change is stored.
    prompts.messages.clear();
    answer(prompts, {"926", "abc", "abc"});
    opened.clickChangePassword();
    QCOMPARE(prompts.messageTexts(), QStringList{kChanged});
    // The stored value is a hash, so it is checked with passwordMatches, not compared.
    QVERIFY(app::passwordMatches(QStringLiteral("abc"),
                                 testing::settingsField(folder, kPasswordField).toString()));
}

void SettingsWindowTest::unreadablePasswordGuardsBothOperations_data() {
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QString>("setUp");
    // This is how many messages the window shows while opening: one without a database, none
    // without a settings row, one without the settings table.
    QTest::addColumn<int>("messagesAtOpening");
    QTest::newRow("no database") << false << QString() << 1;
    QTest::newRow("no settings row") << true << QStringLiteral("DELETE FROM \"设置\"") << 0;
    // A file without "设置" is no database of this program: said once at opening.
    QTest::newRow("no settings table") << true << QStringLiteral("DROP TABLE \"设置\"") << 1;
}

void SettingsWindowTest::unreadablePasswordGuardsBothOperations() {
    QFETCH(bool, withDatabase);
    QFETCH(QString, setUp);
    QFETCH(int, messagesAtOpening);

    // withDatabase decides whether the folder gets a database file.
    testing::ProgramFolder folder(withDatabase);
    if (withDatabase) {
        addTwoStudents(folder);
        testing::runSql(folder, setUp);
    }
    // The non-empty value shows that opening replaced it when the password could not be read.
    app::programState().storedPassword = QStringLiteral("old");
    OpenedWindow opened;
    platform::ScriptedPrompts& prompts = folder.prompts();
    QCOMPARE(prompts.messages.size(), messagesAtOpening);
    QVERIFY(app::programState().storedPassword.isEmpty());
    prompts.messages.clear();
    // An empty entry would match the empty password read from nowhere; it is never asked.
    answer(prompts, {"", "", ""});

    // Each operation refuses before prompting and shows its own message, two in all.
    opened.clickRebuild();
    opened.clickChangePassword();

    QCOMPARE(prompts.textRequests.size(), 0);
    QCOMPARE(prompts.messages.size(), 2);
    for (const auto& m : prompts.messages)
        QVERIFY2(m.text.startsWith(QStringLiteral("无法从数据库读取密码")), qPrintable(m.text));
    if (withDatabase)
        QCOMPARE(folder.studentCount(), 2);
}

void SettingsWindowTest::saveCardSettings_data() {
    QTest::addColumn<QStringList>("typed"); // 名称, 年1, 年2, 编号前缀
    QTest::newRow("empty boxes") << QStringList{"", "", "", ""};
    QTest::newRow("texts") << QStringList{"学生证", "2031", "2034", "XS-"};
    // Year boxes take any text, quotes and SQL-like words included, and it has to come back
    // verbatim.
    QTest::newRow("any text as a year") << QStringList{"卡", "二〇三一 ", "'; DROP", "it's"};
}

void SettingsWindowTest::saveCardSettings() {
    QFETCH(QStringList, typed);

    testing::ProgramFolder folder;
    // The settings are loaded from the row, as at program start, before the window opens.
    readSettingsAsAtStart();
    const QVariant password = testing::settingsField(folder, kPasswordField);
    OpenedWindow opened;
    // No handler shows the group; shown here, its boxes and button are what an operator uses.
    opened.control<QGroupBox>("分组框1")->show();
    const char* boxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4"};
    for (int i = 0; i < 4; ++i) {
        auto* box = opened.control<QLineEdit>(boxes[i]);
        // The box is emptied and filled through key and input method events, so the window sees
        // the edits an operator makes.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        type(box, typed[i]);
        QCOMPARE(box->text(), typed[i]);
    }

    opened.click("按钮1");

    // After a save succeeds the window closes: it is either deleted or no longer loaded.
    QVERIFY(!opened.window() || !opened.window()->isLoaded());
    QVERIFY(folder.prompts().messages.isEmpty());
    const app::LoadedSettings& loaded = app::programState().loadedSettings;
    QCOMPARE((QStringList{loaded.cardName, loaded.startYear, loaded.endYear, loaded.numberPrefix}),
             typed);
    // Empty boxes store empty texts, not missing ones.
    QCOMPARE(settingsRow(folder), (QVariantList{typed[0], typed[1], typed[2], typed[3], password}));
    // None of the four stored values is NULL.
    for (const QVariant& v : settingsRow(folder).mid(0, 4))
        QVERIFY(v.isValid());

    // A window created afterwards reads the same settings from the row.
    app::programState().loadedSettings = {};
    readSettingsAsAtStart();
    QCOMPARE(app::programState().loadedSettings.startYear, typed[1]);
    QCOMPARE(app::programState().loadedSettings.cardName, typed[0]);
}

void SettingsWindowTest::cardSettingsThatAreNotStoredStayTheOld_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused by the database") << false << QStringLiteral("数据不符合数据表的约束");
    // As "BEGIN EXCLUSIVE;" in the sqlite3 shell: the save waits its few seconds once, and the
    // window can still store the row afterwards.
    QTest::newRow("another program holds the database")
        << true << QStringLiteral("数据库文件正被其他程序使用");
}

void SettingsWindowTest::cardSettingsThatAreNotStoredStayTheOld() {
    QFETCH(bool, held);
    QFETCH(QString, reason);
    testing::ProgramFolder folder;
    readSettingsAsAtStart();
    const app::LoadedSettings before = app::programState().loadedSettings;
    const QVariantList rowBefore = settingsRow(folder);
    OpenedWindow opened;
    opened.control<QGroupBox>("分组框1")->show();
    opened.control<QLineEdit>("编辑框2")->setText(QStringLiteral("2040"));

    if (held) {
        // The exclusive hold lasts only through the click and is released when this block ends.
        testing::DatabaseReader other(folder, testing::DatabaseReader::Exclusive);
        opened.click("按钮1");
    } else {
        testing::runSql(folder, QStringLiteral("CREATE TRIGGER 只读 BEFORE UPDATE ON \"设置\" "
                                               "BEGIN SELECT RAISE(ABORT, '设置不可修改'); END"));
        opened.click("按钮1");
        testing::runSql(folder, QStringLiteral("DROP TRIGGER 只读"));
    }

    QCOMPARE(folder.prompts().messages.size(), 1);
    const QString message = folder.prompts().messages[0].text;
    QVERIFY(message.startsWith(QStringLiteral("证件设置没有存入数据库")));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The window stays open after the failure, so the operator can try again.
    QVERIFY(opened.window() && opened.window()->isLoaded());
    QCOMPARE(app::programState().loadedSettings.startYear, before.startYear);
    QCOMPARE(settingsRow(folder), rowBefore);

    // The refused settings are not stored by the next write of the row either.
    folder.prompts().messages.clear();
    answer(folder.prompts(), {"926", "abc", "abc"});
    opened.clickChangePassword();
    QCOMPARE(folder.prompts().messageTexts(), QStringList{kChanged});
    // When the password change writes the row later, 年1 still holds its old value, so "2040" was
    // not kept for that later write.
    QCOMPARE(testing::settingsField(folder, QStringLiteral("年1")), rowBefore[1]);
}

// QTEST_MAIN creates a full application, as the widgets need.
QTEST_MAIN(SettingsWindowTest)
#include "tst_settings_window.moc"
