// The roster capture window driven as an operator drives it, on real roster workbooks made
// through the spreadsheet engine: the lists, the save along the roster with its refusals, the
// failures of the roster, "打开excel", and the switch between the two capture windows in the
// running program.
#include "app/capture/direct_capture_window.h"
#include "app/capture/roster_capture_window.h"
#include "app/program_state.h"
#include "app/start.h"
#include "app/store/roster_workbook.h"
#include "app/store/student_database.h"
#include "app/windows.h"
#include "platform/canvas.h"
#include "platform/list_view.h"
#include "platform/picture_box.h"
#include "roster_support.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using app::RosterCaptureWindow;
using app::store::RosterWorkbook;

namespace {

const QString kClasses = QStringLiteral("七(1)班，七(2)班，八(1)班");
const QStringList kClassList = {"七(1)班", "七(2)班", "八(1)班"};
const QString kEmptyRefusal = QStringLiteral("对不起，姓名或班级为空，不能保存");
const QString kNoPhotoRefusal = QStringLiteral("对不起，你还没有录入头像！");

struct StoredStudent {
    QString name;
    QString className;
    QString number;
    QByteArray photo;
};

QList<StoredStudent> storedStudents(const testing::ProgramFolder& folder) {
    return testing::withStudentDatabase(folder, [](QSqlDatabase& db) {
        QList<StoredStudent> students;
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "SELECT \"姓名\", \"班级\", \"编号\", \"照片\" FROM \"学生\" ORDER BY id"));
        while (q.next())
            students.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toByteArray()});
        return students;
    });
}

// Looks a control up by its object name, as the window's own Chinese names stand. A missing
// control calls qFatal, which ends the whole test executable rather than failing one test, so a
// renamed control stops every later test too.
template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Chinese arrives as an input method's commit, as it does from a Chinese keyboard.
void typeText(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// Sends press, a move to the halfway point, a move to the end and a release, so the widget sees at
// least one move between press and release. The left button is used on the canvas before a save
// that needs a photo, and the right button is used for panning.
void drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(w, button, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, {}, to);
}

// Reads the roster straight from the workbook through readRoster, without going through the
// window, so a test can check what a save wrote or blanked. The result of readRoster is not looked
// at, so a failed read gives an empty list. The empty default class name is passed through
// unchanged.
QList<app::RosterRow> readBack(app::store::RosterQuery query, const QString& className = {}) {
    QList<app::RosterRow> rows;
    app::store::readRoster(query, className, &rows);
    return rows;
}

using testing::namesOf;

} // namespace

// Each test builds its own program folder with prepareFolder, opens one window with openWindow,
// and leaves the teardown to cleanup. The spreadsheet office is started once in initTestCase and
// shared by all tests; only the last two tests stop it.
class TestRosterCaptureWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::ProgramFolder> m_folder;
    // A QPointer becomes null once the window is deleted, which lets cleanup check that closing
    // really destroyed the window.
    QPointer<RosterCaptureWindow> m_window;

    // Messages the program would show are recorded here instead of shown, and answers queued in
    // messageAnswers are handed out in turn. This is only valid after prepareFolder has made
    // m_folder.
    platform::ScriptedPrompts& prompts() { return m_folder->prompts(); }

    // A fresh program folder with the class list and, unless sheets is empty, a roster.
    void prepareFolder(const QList<app::store::RosterSheetContent>& sheets) {
        // The settings file gets the class list under [sys], with CRLF line endings. Program state
        // is global and outlives each test, so classList is also set directly, which keeps the
        // file and the in-memory state the same.
        m_folder = std::make_unique<testing::ProgramFolder>();
        m_folder->writeSettingsFile(QStringLiteral("[sys]\r\n班级=%1\r\n").arg(kClasses));
        app::programState().classList = kClassList;
        if (!sheets.isEmpty()) {
            QString reason;
            // A failing QVERIFY2 in this void helper only returns from the helper; the calling
            // test goes on and fails at its next check.
            QVERIFY2(testing::makeRosterWorkbook(sheets, &reason), qPrintable(reason));
        }
    }

    // The window is loaded modeless, so control returns to the test at once and the window stays
    // open until cleanup.
    RosterCaptureWindow* openWindow() {
        auto* window = new RosterCaptureWindow;
        platform::loadWindowModeless(window);
        m_window = window;
        return window;
    }

    // The list's columns are class, name and number, as listedRow reads them.
    platform::ListView* list() { return child<platform::ListView>(m_window, "数据列表框"); }
    QLineEdit* nameBox() { return child<QLineEdit>(m_window, "编辑框1"); }
    QLineEdit* classBox() { return child<QLineEdit>(m_window, "编辑框2"); }
    platform::PictureBox* photoBox() { return child<platform::PictureBox>(m_window, "图片框1"); }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(m_window, button), Qt::LeftButton);
    }
    // A click on a row of the list, as the operator chooses a student.
    void clickRow(int row) {
        platform::ListView* l = list();
        QTreeWidgetItem* item = l->topLevelItem(row);
        QVERIFY(item);
        // The list is 320 pixels high, so a later row may lie below the visible area. Scrolling
        // first keeps the click inside the viewport.
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
        // Confirms that the click landed on the intended row and not on a neighbour.
        QCOMPARE(l->selectedRow(), row);
    }
    QStringList listedNames() {
        QStringList names;
        // Column 1 holds the name.
        for (int r = 0; r < list()->rowCount(); ++r)
            names << list()->cellText(r, 1);
        return names;
    }
    QStringList listedRow(int row) {
        return {list()->cellText(row, 0), list()->cellText(row, 1), list()->cellText(row, 2)};
    }

  private slots:
    // Without the helper build or an installed office, every test is skipped at once, because
    // nothing in the window can read a roster.
    void initTestCase() {
#ifndef VELTRINO_ROSTER_HELPER
        QSKIP("veltrino-roster was not built (no LibreOffice SDK)");
#else
        RosterWorkbook::setHelperPath(QStringLiteral(VELTRINO_ROSTER_HELPER));
        if (!QFileInfo::exists(QStringLiteral(VELTRINO_OFFICE_PROGRAM)))
            QSKIP("LibreOffice is not installed");
        // No camera: the tests never take a still.
        qputenv("VELTRINO_VIDEO_SOURCE", "v4l2src device=/dev/veltrino-none");
        // One office for the whole executable.
        const app::store::RosterResult started = RosterWorkbook::shared().start();
        // If the office fails to start, the failure here in initTestCase stops the whole run.
        QVERIFY2(started.ok(), qPrintable(started.reason));
#endif
    }

    // The window is closed, then the deferred deletes are flushed so that it is really destroyed.
    // A null m_window proves this. The folder goes last, after nothing uses it any more.
    void cleanup() {
        if (m_window)
            platform::closeWindow(m_window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
        m_folder.reset();
    }

    void cleanupTestCase() {
        // Stops the shared office that initTestCase started.
        RosterWorkbook::shared().shutDown();
    }

    void layoutOfTheWindow() {
        // A readable roster is present, so opening the window must produce no prompt, as the final
        // check confirms.
        prepareFolder(testing::standardRoster());
        openWindow();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Orvandel"));
        QCOMPARE(m_window->size(), QSize(956, 709));
        QCOMPARE(child<QLabel>(m_window, "透明标签8")->text(), QStringLiteral("先录后采模式"));
        QCOMPARE(child<QLabel>(m_window, "透明标签7")->text(), QStringLiteral("未录入头像的名单"));
        const QList<std::pair<const char*, QString>> buttons = {
            {"按钮1", "拍 照"},        {"按钮4", "载入"},       {"按钮2", "保存"},
            {"按钮8", "切换输入模式"}, {"按钮5", "按班级显示"}, {"按钮6", "全部显示"},
            {"按钮7", "打开excel"},    {"按钮3", "重加载excel"}};
        for (const auto& [name, text] : buttons)
            QCOMPARE(child<QPushButton>(m_window, name)->text(), text);
        QCOMPARE(list()->geometry(), QRect(56, 312, 304, 320));
        QCOMPARE(child<platform::Canvas>(m_window, "画板1")->geometry(), QRect(30, 45, 360, 250));
        // 画板3 exists in the window but starts hidden.
        QVERIFY(!child<platform::Canvas>(m_window, "画板3")->isVisibleTo(m_window));
        // The photo box sits inside 图片框4, not directly on the window.
        QCOMPARE(photoBox()->parentWidget()->objectName(), QStringLiteral("图片框4"));
        QCOMPARE(list()->headerItem()->text(2), QStringLiteral("编号"));
        QStringList items;
        for (const char* name : {"证件设计", "修改数据", "证件设置", "打印查看"})
            items << child<QAction>(m_window, name)->text();
        QCOMPARE(items, QStringList({"证件设计", "修改数据", "证件设置", "打印查看"}));
        QVERIFY(prompts().messages.isEmpty());
    }

    // The faces and character heights (pixels) of the window's layout table.
    void fontsOfTheLayoutTable_data() {
        // Each row is named after its control, so a failing case names the control.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        const struct {
            const char* control;
            const char* face;
            int pixels;
            bool bold;
        } table[] = {
            {"透明标签8", "宋体", 19, false}, {"透明标签4", "黑体", 24, false},
            {"透明标签2", "黑体", 29, false}, {"按钮1", "华文琥珀", 20, false},
            {"按钮4", "华文琥珀", 20, false}, {"透明标签1", "宋体", 12, false},
            {"透明标签3", "宋体", 12, false}, {"按钮2", "华文琥珀", 20, false},
            {"按钮8", "华文琥珀", 16, true},  {"数据列表框", "宋体", 14, false},
            {"透明标签7", "宋体", 19, true},  {"组合框1", "宋体", 12, false},
        };
        for (const auto& row : table)
            QTest::newRow(row.control) << QString::fromUtf8(row.control)
                                       << QString::fromUtf8(row.face) << row.pixels << row.bold;
    }

    void fontsOfTheLayoutTable() {
        QFETCH(QString, control);
        QFETCH(QString, face);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        prepareFolder(testing::standardRoster());
        openWindow();
        auto* widget = m_window->findChild<QWidget*>(control);
        QVERIFY(widget);
        // Fonts set through a style are applied only on polishing. Without ensurePolished, font()
        // could return the default font.
        widget->ensurePolished();
        const QFont font = widget->font();
        QCOMPARE(font.family(), face);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
    }

    void menuItemsOpenTheirToolWindowsModally() {
        prepareFolder(testing::standardRoster());
        openWindow();
        // Row 2 is 李四 after the class sort. Choosing it first shows that opening a tool window
        // leaves the choice alone.
        clickRow(2);
        const struct {
            const char* item;
            platform::Window* (*maker)();
        } items[] = {{"证件设计", app::makeCardDesignerWindow},
                     {"修改数据", app::makeRecordsWindow},
                     {"证件设置", app::makeSettingsWindow},
                     {"打印查看", app::makeCardSheetWindow}};
        for (const auto& entry : items) {
            // The helper opens the item's window, closes it, and reports the window's class. This
            // must match the class that the named maker builds.
            QCOMPARE(
                testing::openAndCloseToolWindow(m_window, child<QAction>(m_window, entry.item)),
                testing::windowClassMadeBy(entry.maker));
            // Nothing of the roster window is refreshed.
            QVERIFY(m_window && m_window->isLoaded());
            QCOMPARE(list()->rowCount(), 7);
            QCOMPARE(list()->selectedRow(), 2);
            QCOMPARE(nameBox()->text(), QStringLiteral("李四"));
        }
    }

    void creationListsTheRosterByClassAndChoosesTheFirstRow() {
        prepareFolder(testing::standardRoster());
        // Preset to a nonzero value to show that opening resets the index to the first row.
        app::programState().rosterListIndex = 5;
        openWindow();
        // Rows without a class first, then the classes in GBK order (八 before 七); the row
        // without a name is not listed; rows of one class keep their sheet order.
        QCOMPARE(listedNames(),
                 QStringList({"王五", "钱七", "李四", "赵六", "赵六", "张三", "孙八"}));
        // The number keeps every digit as text, and row 6 shows 孙八's number as 3.5.
        QCOMPARE(listedRow(1), QStringList({"八(1)班", "钱七", "20140801001"}));
        QCOMPARE(listedRow(6), QStringList({"七(2)班", "孙八", "3.5"}));
        QCOMPARE(list()->selectedRow(), 0);
        QCOMPARE(nameBox()->text(), QStringLiteral("王五"));
        QCOMPARE(classBox()->text(), QString());
        // The chosen student's number is held in program state, not only in the list; here it is
        // 王五's number, 0701004.
        QCOMPARE(app::programState().rosterStudent.number, QStringLiteral("0701004"));
        QCOMPARE(app::programState().rosterListIndex, 0);
        // The class filter starts on the first class of the list.
        QCOMPARE(child<QComboBox>(m_window, "组合框1")->currentText(), QStringLiteral("七(1)班"));
        // The framed part of the default picture is ready to be saved.
        QVERIFY(!photoBox()->shownPicture().isEmpty());
        QVERIFY(prompts().messages.isEmpty());
    }

    void aRowWithoutAClassIsListedByTheWholeReadsOnly() {
        prepareFolder(testing::standardRoster());
        openWindow();
        auto* filter = child<QComboBox>(m_window, "组合框1");
        // Both the reload button and the show-all button rebuild the list in sheet order, return
        // the choice to row 0 and reset rosterListIndex. In each case the classless 王五 is listed
        // again.
        for (const char* button : {"按钮3", "按钮6"}) {
            clickRow(3);
            click(button);
            QVERIFY2(listedNames().contains(QStringLiteral("王五")), button);
            QCOMPARE(list()->selectedRow(), 0);
            QCOMPARE(app::programState().rosterListIndex, 0);
        }
        // Sheet order without the order by class.
        QCOMPARE(listedNames(),
                 QStringList({"张三", "李四", "王五", "赵六", "赵六", "钱七", "孙八"}));
        QCOMPARE(nameBox()->text(), QStringLiteral("张三"));
        QCOMPARE(app::programState().rosterStudent.number, QStringLiteral("20140701001"));

        // The combo indices follow kClassList. 王五 has no class, so no filter lists him.
        const QList<std::pair<int, QStringList>> byClass = {
            {0, {"李四", "赵六", "赵六"}}, {1, {"张三", "孙八"}}, {2, {"钱七"}}};
        for (const auto& [index, names] : byClass) {
            filter->setCurrentIndex(index);
            click("按钮5");
            QCOMPARE(listedNames(), names);
            // Filtering also writes the filter's class into the class box.
            QCOMPARE(classBox()->text(), filter->currentText());
        }
        QVERIFY(prompts().messages.isEmpty());
    }

    void savingStoresTheStudentBlanksTheRowAndChoosesTheNext() {
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(2); // 李四
        // The shown picture is taken before the save, so the stored bytes can be compared with
        // what the operator saw.
        const QByteArray photo = photoBox()->shownPicture();
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({"保存成功"}));
        // A successful save is titled 文件信息; a refusal is titled 错误信息.
        QCOMPARE(prompts().messages[0].title, QStringLiteral("文件信息"));
        const QList<StoredStudent> students = storedStudents(*m_folder);
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].name, QStringLiteral("李四"));
        QCOMPARE(students[0].className, QStringLiteral("七(1)班"));
        QCOMPARE(students[0].number, QStringLiteral("0701002"));
        QCOMPARE(students[0].photo, photo);
        // The row that followed is chosen in its place.
        QCOMPARE(listedNames(), QStringList({"王五", "钱七", "赵六", "赵六", "张三", "孙八"}));
        QCOMPARE(list()->selectedRow(), 2);
        QCOMPARE(nameBox()->text(), QStringLiteral("赵六"));
        QCOMPARE(classBox()->text(), QStringLiteral("七(1)班"));
        QCOMPARE(app::programState().rosterStudent.number, QStringLiteral("0701005"));
        QCOMPARE(app::programState().rosterListIndex, 2);
        // The photo box is emptied after a save, so the next save needs a new picture.
        QVERIFY(photoBox()->shownPicture().isEmpty());
        // The save also blanked 李四's row in the workbook, so a fresh read no longer lists him.
        QVERIFY(!namesOf(readBack(app::store::RosterQuery::NamedRows))
                     .contains(QStringLiteral("李四")));
        // A number cell saves as its digits.
        clickRow(1);
        // A left drag over 画板1 gives the photo box a picture again; without it, the save would be
        // refused for having no photo.
        drag(child<platform::Canvas>(m_window, "画板1"), Qt::LeftButton, {150, 120}, {160, 125});
        click("按钮2");
        QCOMPARE(storedStudents(*m_folder).value(1).number, QStringLiteral("20140801001"));
        // The workbook now lacks both saved students, and the rest keep their sheet order.
        QCOMPARE(namesOf(readBack(app::store::RosterQuery::NamedRows)),
                 QStringList({"张三", "王五", "赵六", "赵六", "孙八"}));
    }

    void aClickBesideTheRowsKeepsTheChosenStudent() {
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(5); // 张三
        // The click lands just above the bottom of the viewport, below the last row, which clears
        // the list's selection.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(20, list()->viewport()->height() - 10));
        QCOMPARE(list()->selectedRow(), -1);
        QCOMPARE(nameBox()->text(), QStringLiteral("张三"));
        // The chosen student survives in the boxes and in rosterListIndex, and the save below uses
        // them: 张三 is stored, and 孙八, who followed him, is chosen next.
        QCOMPARE(app::programState().rosterListIndex, 5);
        click("按钮2");
        QCOMPARE(storedStudents(*m_folder).value(0).number, QStringLiteral("20140701001"));
        QCOMPARE(listedNames(), QStringList({"王五", "钱七", "李四", "赵六", "赵六", "孙八"}));
        QCOMPARE(nameBox()->text(), QStringLiteral("孙八"));
    }

    void ofTwoIdenticalRowsOnlyTheFirstIsBlanked() {
        prepareFolder(testing::standardRoster());
        openWindow();
        // Rows 3 and 4 are both 赵六.
        clickRow(3); // the first 赵六
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({"保存成功"}));
        QCOMPARE(listedNames().count(QStringLiteral("赵六")), 1);
        click("按钮3");
        // After the reload in sheet order only one 赵六 remains, so the blanking hit one row of the
        // pair.
        QCOMPARE(listedNames(), QStringList({"张三", "李四", "王五", "赵六", "钱七", "孙八"}));
        QCOMPARE(storedStudents(*m_folder).size(), 1);
    }

    void aNameEditedAfterChoosingIsStoredAsTypedAndBlanksNothing() {
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(2); // 李四
        // The workbook's bytes are read after choosing but before saving, so any write by the save
        // would show up as a difference.
        const QByteArray before = [] {
            QFile f(app::store::rosterWorkbookPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        typeText(nameBox(), QStringLiteral("李思"));
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({"保存成功"}));
        const QList<StoredStudent> students = storedStudents(*m_folder);
        QCOMPARE(students.size(), 1);
        QCOMPARE(students[0].name, QStringLiteral("李思"));
        // The typed name is stored together with the number of the row that was chosen.
        QCOMPARE(students[0].number, QStringLiteral("0701002"));
        QVERIFY(!listedNames().contains(QStringLiteral("李四")));
        QFile after(app::store::rosterWorkbookPath());
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The workbook file is byte-for-byte the same, so no row was blanked. Yet 李四 has left the
        // list, and only a show-all read brings him back.
        QCOMPARE(after.readAll(), before);
        click("按钮6");
        QVERIFY(listedNames().contains(QStringLiteral("李四")));
    }

    void savingTheLastRowChoosesTheFirst() {
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(6); // 孙八
        click("按钮2");
        QCOMPARE(list()->rowCount(), 6);
        // Saving the last row wraps the choice around to row 0.
        QCOMPARE(list()->selectedRow(), 0);
        QCOMPARE(nameBox()->text(), QStringLiteral("王五"));
        QCOMPARE(app::programState().rosterStudent.number, QStringLiteral("0701004"));
        QCOMPARE(app::programState().rosterListIndex, 0);
        // 孙八's number cell is stored as the text 3.5.
        QCOMPARE(storedStudents(*m_folder).value(0).number, QStringLiteral("3.5"));
    }

    void savingTheOnlyRowEmptiesTheListAndTheBoxes() {
        // A roster with a single student, which the window chooses on opening.
        prepareFolder(testing::rosterOf({{"七(1)班", "周九", "0701009"}}));
        openWindow();
        QCOMPARE(listedNames(), QStringList({"周九"}));
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({"保存成功"}));
        QCOMPARE(list()->rowCount(), 0);
        QCOMPARE(list()->selectedRow(), -1);
        QCOMPARE(nameBox()->text(), QString());
        QCOMPARE(classBox()->text(), QString());
        QCOMPARE(app::programState().rosterStudent.number, QString());
        // With nothing listed, rosterListIndex becomes -1 and the chosen number is emptied.
        QCOMPARE(app::programState().rosterListIndex, -1);
        QCOMPARE(storedStudents(*m_folder).value(0).number, QStringLiteral("0701009"));
        QVERIFY(readBack(app::store::RosterQuery::NamedRows).isEmpty());
        // With the list empty, a typed student is stored without a number.
        typeText(nameBox(), QStringLiteral("吴十"));
        typeText(classBox(), QStringLiteral("七(2)班"));
        drag(child<platform::Canvas>(m_window, "画板1"), Qt::LeftButton, {150, 120}, {160, 125});
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({"保存成功", "保存成功"}));
        QCOMPARE(storedStudents(*m_folder).value(1).name, QStringLiteral("吴十"));
        QCOMPARE(storedStudents(*m_folder).value(1).number, QString());
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("message");
        // A missing name or class is refused with the empty-field text even when the photo is also
        // missing, so the empty check comes before the photo check.
        QTest::newRow("no name") << ""
                                 << "七(1)班" << true << kEmptyRefusal;
        QTest::newRow("no class") << "李四"
                                  << "" << true << kEmptyRefusal;
        QTest::newRow("nothing, no photo") << ""
                                           << "" << false << kEmptyRefusal;
        QTest::newRow("no class, no photo") << "李四"
                                            << "" << false << kEmptyRefusal;
        QTest::newRow("no photo") << "李四"
                                  << "七(1)班" << false << kNoPhotoRefusal;
        // Blank strings count as a name and a class, so this case gets past the empty check and is
        // refused only for the missing photo.
        QTest::newRow("blanks are a name") << " "
                                           << " " << false << kNoPhotoRefusal;
    }

    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(bool, photo);
        QFETCH(QString, message);
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(2);
        // setText is used rather than typeText, to put exact values, including empty strings, into
        // the boxes.
        nameBox()->setText(name);
        classBox()->setText(className);
        // An empty shown picture is what triggers the no-photo refusal.
        if (!photo)
            photoBox()->setShownPicture({});
        const QByteArray shown = photoBox()->shownPicture();
        click("按钮2");
        QCOMPARE(prompts().messageTexts(), QStringList({message}));
        QCOMPARE(prompts().messages[0].title, QStringLiteral("错误信息"));
        // After a refusal nothing changes: nothing is stored, the boxes and picture keep what was
        // entered, the list and choice stay, and the workbook still has 7 named rows.
        QCOMPARE(storedStudents(*m_folder).size(), 0);
        QCOMPARE(nameBox()->text(), name);
        QCOMPARE(classBox()->text(), className);
        QCOMPARE(photoBox()->shownPicture(), shown);
        QCOMPARE(list()->rowCount(), 7);
        QCOMPARE(list()->selectedRow(), 2);
        QCOMPARE(readBack(app::store::RosterQuery::NamedRows).size(), 7);
    }

    void aFailedStoreBlanksNothingAndKeepsEverything() {
        prepareFolder(testing::standardRoster());
        openWindow();
        clickRow(2); // 李四
        // The table goes away under the open window.
        testing::runSql(*m_folder, app::store::dropStudentTable());
        const QByteArray photo = photoBox()->shownPicture();
        click("按钮2");
        // Exactly one message is shown, and it contains 保存失败. Every check that follows shows that
        // nothing was blanked or cleared.
        QCOMPARE(prompts().messages.size(), 1);
        QVERIFY2(prompts().messages[0].text.contains(QStringLiteral("保存失败")),
                 qPrintable(prompts().messages[0].text));
        QCOMPARE(nameBox()->text(), QStringLiteral("李四"));
        QCOMPARE(classBox()->text(), QStringLiteral("七(1)班"));
        QCOMPARE(photoBox()->shownPicture(), photo);
        QCOMPARE(list()->rowCount(), 7);
        QCOMPARE(list()->selectedRow(), 2);
        QCOMPARE(readBack(app::store::RosterQuery::NamedRows).size(), 7);

        // Once the table is back, the same click stores the student once and blanks the row.
        testing::runSql(*m_folder, app::store::createStudentTable());
        click("按钮2");
        QCOMPARE(prompts().messageTexts().last(), QStringLiteral("保存成功"));
        QCOMPARE(storedStudents(*m_folder).size(), 1);
        QCOMPARE(storedStudents(*m_folder)[0].number, QStringLiteral("0701002"));
        QCOMPARE(readBack(app::store::RosterQuery::NamedRows).size(), 6);
    }

    void unreadableRostersAreSaidAndListNothing_data() {
        // kind selects how the roster is broken: 0 leaves no workbook; 1 writes a sheet whose
        // header row reads 班级, 名字, 学号; 2 writes 3000 bytes of 0x07; 3 writes a zero-length file.
        // Cases 2 and 3 share one reason.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("missing") << 0 << QStringLiteral("不存在");
        QTest::newRow("no columns") << 1 << QStringLiteral("缺少列名");
        QTest::newRow("not a spreadsheet") << 2 << QStringLiteral("不是电子表格");
        QTest::newRow("empty file") << 3 << QStringLiteral("不是电子表格");
    }

    void unreadableRostersAreSaidAndListNothing() {
        QFETCH(int, kind);
        QFETCH(QString, reasonPart);
        // An empty sheet list writes no workbook, which is case 0 as it stands.
        prepareFolder({});
        if (kind == 1) {
            QString reason;
            QVERIFY(testing::makeRosterWorkbook(
                {{QStringLiteral("Sheet1"), {{"班级", "名字", "学号"}, {"七(1)班", "李四", "1"}}}},
                &reason));
        } else if (kind == 2 || kind == 3) {
            QFile junk(app::store::rosterWorkbookPath());
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(kind == 2 ? 3000 : 0, '\x07'));
        }
        openWindow();
        // The window still loads, with one warning message, an empty list and empty boxes.
        QVERIFY(m_window->isLoaded());
        QCOMPARE(prompts().messages.size(), 1);
        QVERIFY2(prompts().messages[0].text.contains(reasonPart),
                 qPrintable(prompts().messages[0].text));
        // buttons is a flag set, so the warning icon is tested as one bit of it.
        QVERIFY(prompts().messages[0].buttons & platform::IconWarning);
        QCOMPARE(list()->rowCount(), 0);
        QCOMPARE(nameBox()->text(), QString());
        // The window works on: a typed student is stored, and the roster's state is said.
        typeText(nameBox(), QStringLiteral("吴十"));
        typeText(classBox(), QStringLiteral("七(2)班"));
        click("按钮2");
        // With no usable roster the student is still stored, and the second message contains 已经保存.
        QCOMPARE(storedStudents(*m_folder).size(), 1);
        QCOMPARE(prompts().messages.size(), 2);
        QVERIFY(prompts().messages[1].text.contains(QStringLiteral("已经保存")));
    }

    void aLockedRosterStillSavesTheStudentAndSaysTheRowStayed() {
        prepareFolder(testing::standardRoster());
        // The lock is written before the window opens, yet reading the roster is unaffected.
        const QString lock = testing::writeRosterLock(*m_folder);
        openWindow();
        QVERIFY(prompts().messages.isEmpty()); // reading needs no lock
        clickRow(2);
        const QByteArray photo = photoBox()->shownPicture();
        click("按钮2");
        QCOMPARE(prompts().messages.size(), 1);
        const QString text = prompts().messages[0].text;
        QVERIFY2(text.contains(QStringLiteral("李四")) &&
                     text.contains(QStringLiteral("已经保存")) &&
                     text.contains(QStringLiteral("另一个程序")),
                 qPrintable(text));
        // The message names the student, says they were stored and mentions 另一个程序; it is a
        // warning, not the 保存成功 text.
        QVERIFY(!text.contains(QStringLiteral("保存成功")));
        QVERIFY(prompts().messages[0].buttons & platform::IconWarning);
        QCOMPARE(storedStudents(*m_folder).size(), 1);
        QCOMPARE(storedStudents(*m_folder)[0].photo, photo);
        // Saved students leave the list, so that they are not saved twice.
        QVERIFY(!listedNames().contains(QStringLiteral("李四")));
        // Once the lock is gone, a reload lists 李四 again, which shows that his workbook row was
        // never blanked.
        QVERIFY(QFile::remove(lock));
        click("按钮3");
        QVERIFY(listedNames().contains(QStringLiteral("李四")));
    }

    void openExcelWithoutARosterMakesAndOpensOne() {
        prepareFolder({});
        openWindow();
        // Opening without a workbook has already shown a warning (see the unreadable-roster test),
        // so the messages are cleared to check 按钮7 alone.
        prompts().messages.clear();
        click("按钮7");
        QVERIFY(prompts().messages.isEmpty());
        QVERIFY(app::store::rosterWorkbookExists());
        // The made workbook is handed to the desktop to open, once.
        QCOMPARE(prompts().desktopOpened, QStringList({app::store::rosterWorkbookPath()}));
        click("按钮3");
        QCOMPARE(list()->rowCount(), 0);
        QVERIFY(prompts().messages.isEmpty()); // a new workbook is an empty roster
    }

    void openExcelReplacesARosterOnlyWhenAsked_data() {
        QTest::addColumn<int>("answer");
        // answer -1 queues nothing, so the prompt takes its default button. The expected flags
        // make the second button, No, the default, which keeps the roster.
        QTest::addColumn<int>("rowsAfter");
        // No answer given: the default button, what Enter takes.
        QTest::newRow("enter keeps it") << -1 << 7;
        QTest::newRow("no keeps it") << int(platform::AnswerNo) << 7;
        QTest::newRow("yes replaces it") << int(platform::AnswerYes) << 0;
    }

    void openExcelReplacesARosterOnlyWhenAsked() {
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        prepareFolder(testing::standardRoster());
        openWindow();
        if (answer >= 0)
            prompts().messageAnswers.push_back(answer);
        click("按钮7");
        QCOMPARE(prompts().messages.size(), 1);
        // The question offers Yes and No, with the second button as the default.
        QCOMPARE(prompts().messages[0].buttons,
                 int(platform::ButtonsYesNo | int(platform::DefaultSecondButton)));
        // The workbook is opened on the desktop whichever answer was given.
        QCOMPARE(prompts().desktopOpened, QStringList({app::store::rosterWorkbookPath()}));
        click("按钮6");
        // A show-all read gives 7 rows when the roster was kept and 0 when it was replaced by a
        // new workbook.
        QCOMPARE(list()->rowCount(), rowsAfter);
    }

    // The two capture windows replace each other in the running program; closing either ends
    // it with exit code 0.
    void switchingNeverEndsTheProgramAndKeepsThePanOffsets_data() {
        QTest::addColumn<bool>("closeRoster");
        QTest::newRow("closed in direct mode") << false;
        QTest::newRow("closed in roster mode") << true;
    }

    void switchingNeverEndsTheProgramAndKeepsThePanOffsets() {
        QFETCH(bool, closeRoster);
        prepareFolder(testing::standardRoster());
        app::ProgramState& state = app::programState();
        // Each step logs its number, D and/or R for which capture windows are loaded, and the
        // count of loaded windows. Roster steps also log the list's row count.
        QStringList log;
        QPoint directPan, rosterPan;
        // panKept stays true only if, on each return to a window, its pan offset equals the offset
        // recorded before leaving it.
        bool panKept = true;

        auto panOf = [](const app::CaptureCanvasState& s) {
            return QPoint(s.panOffsetX, s.panOffsetY);
        };
        auto switchFrom = [&](platform::Window* w) {
            QTest::mouseClick(child<QPushButton>(w, "按钮8"), Qt::LeftButton);
        };
        // Each step runs in the program's own loop, after the previous window has gone.
        std::function<void(int)> step = [&](int n) {
            auto* direct = platform::loadedWindow<app::DirectCaptureWindow>();
            auto* roster = platform::loadedWindow<RosterCaptureWindow>();
            log << QStringLiteral("%1:%2%3:%4")
                       .arg(n)
                       .arg(direct ? "D" : "")
                       .arg(roster ? "R" : "")
                       .arg(platform::loadedWindows().size());
            if (n == 0 && direct) {
                drag(child<platform::Canvas>(direct, "画板1"), Qt::RightButton, {100, 100},
                     {113, 94});
                directPan = panOf(state.directCaptureState);
                switchFrom(direct);
            } else if (n == 1 && roster) {
                log << QString::number(child<platform::ListView>(roster, "数据列表框")->rowCount());
                drag(child<platform::Canvas>(roster, "画板1"), Qt::RightButton, {100, 100},
                     {91, 107});
                rosterPan = panOf(state.rosterCaptureState);
                switchFrom(roster);
            } else if (n == 2 && direct) {
                panKept = panKept && panOf(state.directCaptureState) == directPan;
                switchFrom(direct);
            } else if (n == 3 && roster) {
                panKept = panKept && panOf(state.rosterCaptureState) == rosterPan;
                log << QString::number(child<platform::ListView>(roster, "数据列表框")->rowCount());
                if (closeRoster)
                    roster->close();
                else
                    switchFrom(roster);
            } else if (n == 4 && direct && !closeRoster) {
                direct->close();
            } else {
                // Something went wrong: end the program rather than hang.
                for (platform::Window* w : platform::loadedWindows())
                    w->close();
            }
            // Step 4 schedules nothing, so the program can end only through the closes.
            if (n < 4)
                QTimer::singleShot(0, [&step, n] { step(n + 1); });
        };
        QTimer::singleShot(0, [&step] { step(0); });
        // startProgram starts with the direct window, runs the program's loop, and returns the
        // exit code once the last window has closed. The scheduled steps fire inside that loop.
        const int code = app::startProgram(app::makeDirectCaptureWindow);
        QCOMPARE(code, 0);
        QVERIFY(platform::loadedWindows().isEmpty());
        // The count of 1 at every step shows that a switch replaces one window with the other and
        // never shows both. When the roster window was closed at step 3, step 4 finds no window at
        // all.
        const QStringList expected =
            closeRoster ? QStringList({"0:D:1", "1:R:1", "7", "2:D:1", "3:R:1", "7", "4::0"})
                        : QStringList({"0:D:1", "1:R:1", "7", "2:D:1", "3:R:1", "7", "4:D:1"});
        QCOMPARE(log, expected);
        // Both drags really moved the pan, so the equality checks in steps 2 and 3 mean something.
        QVERIFY(directPan != QPoint());
        QVERIFY(rosterPan != QPoint());
        QVERIFY(panKept);
    }

    // While the engine starts, a note says so over the windows, and they keep painting: the
    // event loop runs under it.
    void aNoteSaysTheRosterIsOpeningWhileTheEngineStarts() {
        prepareFolder(testing::standardRoster());
        // With the office stopped, opening the window has to start it again, which brings up the
        // note.
        RosterWorkbook::shared().shutDown();
        const QString noteText = QStringLiteral("正在打开学生名单……");
        auto noteUp = [&]() -> QWidget* {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (QLabel* label : top->findChildren<QLabel*>())
                    if (label->text() == noteText)
                        return top;
            }
            return nullptr;
        };
        int ticks = 0;
        bool noteSeen = false;
        bool noteModal = false;
        bool windowShownUnderNote = false;
        // A zero-interval timer fires each time the event loop runs. Ticks during openWindow show
        // that the loop keeps running while the engine starts.
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            if (QWidget* note = noteUp()) {
                noteSeen = true;
                // The note must be the active modal widget, and the capture window must not be
                // visible while the note is up.
                noteModal = QApplication::activeModalWidget() == note;
                windowShownUnderNote = windowShownUnderNote || (m_window && m_window->isVisible());
            }
        });
        tick.start();
        openWindow();
        tick.stop();
        QVERIFY(ticks > 0);
        QVERIFY(noteSeen);
        QVERIFY(noteModal);
        QVERIFY(!windowShownUnderNote);
        // After openWindow returns, the note is gone and the roster was read: 7 rows, and no
        // message.
        QVERIFY(!noteUp());
        QCOMPARE(list()->rowCount(), 7);
        QVERIFY(prompts().messages.isEmpty());
    }

    // Last: it takes the engine away from the shared client.
    void withoutTheEngineTheRosterActionsSaySoAndTheWindowWorks() {
        prepareFolder({});
        {
            // A roster is there; only the engine to read it is missing.
            QString reason;
            QVERIFY2(testing::makeRosterWorkbook(testing::standardRoster(), &reason),
                     qPrintable(reason));
        }
        // The real helper path is kept, to be put back at the end.
        const QString helper = RosterWorkbook::helperPath();
        RosterWorkbook::shared().shutDown();
        // With the office stopped and the helper path pointing at a file that does not exist, the
        // engine cannot start.
        RosterWorkbook::setHelperPath(m_folder->file(QStringLiteral("no-such-helper")));

        openWindow();
        QVERIFY(m_window->isLoaded());
        // One message names LibreOffice, and the window still loads with an empty list.
        QCOMPARE(prompts().messages.size(), 1);
        QVERIFY2(prompts().messages[0].text.contains(QStringLiteral("LibreOffice")),
                 qPrintable(prompts().messages[0].text));
        QCOMPARE(list()->rowCount(), 0);

        typeText(nameBox(), QStringLiteral("吴十"));
        typeText(classBox(), QStringLiteral("七(2)班"));
        click("按钮2");
        QCOMPARE(storedStudents(*m_folder).size(), 1);
        QCOMPARE(prompts().messages.size(), 2);
        // The student is stored anyway, and the second message reports both the save and the
        // missing engine.
        QVERIFY(prompts().messages[1].text.contains(QStringLiteral("已经保存")));
        QVERIFY(prompts().messages[1].text.contains(QStringLiteral("LibreOffice")));

        // With the workbook removed, 按钮7 has to make a new one; that fails without the engine,
        // shows the fixed message and opens nothing on the desktop.
        QFile::remove(app::store::rosterWorkbookPath());
        click("按钮7");
        QCOMPARE(prompts().messages.size(), 3);
        QCOMPARE(prompts().messages[2].text,
                 QStringLiteral("Excel 程序创建失败！可能没有安装Excel"));
        QVERIFY(prompts().desktopOpened.isEmpty());
        RosterWorkbook::setHelperPath(helper);
    }
};

// QTEST_MAIN supplies main() and a QApplication. The .moc include is needed because this class
// declares Q_OBJECT inside a .cpp file.
QTEST_MAIN(TestRosterCaptureWindow)
#include "tst_roster_capture_window.moc"
