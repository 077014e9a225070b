// The card sheet window driven through its buttons: which cells hold which cards, the card
// size, copy and paste, and printing to PDF files that poppler then reads.
#include "app/cards/card_sheet_window.h"
#include "app/program_state.h"
#include "app/store/settings_file.h"
#include "platform/picture_grid.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using Cells = QList<QPoint>; // (column, row) of each cell that holds a card

namespace {

// init puts these two in the class list in this order, so the window opens on kClassA.
const QString kClassA = QStringLiteral("一(1)班");
const QString kClassB = QStringLiteral("一(2)班");

QByteArray solidJpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return platform::pictureBytesOf(image);
}

// Per-channel tolerance of 30 by default, for colours read back from encoded cards.
bool near(QRgb pixel, QColor expected, int tolerance = 30) {
    const QColor c(pixel);
    return std::abs(c.red() - expected.red()) <= tolerance &&
           std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

// The photo's colour on a composed card, at the middle of the default photo frame.
QColor photoColourOf(const QByteArray& card) {
    // Bytes that do not decode give an invalid QColor instead of reading a pixel of a null image.
    const QImage image = platform::pictureFromBytes(card);
    return image.isNull() ? QColor() : QColor(image.pixel(80, 160));
}

// One opening of the window, closed at the end of the scope.
class Sheet {
  public:
    // Opens the window modeless at construction; the QPointer lets the destructor see whether the
    // window was already deleted.
    Sheet() : m_window(new app::CardSheetWindow) { platform::loadWindowModeless(m_window); }
    ~Sheet() {
        if (m_window)
            platform::closeWindow(m_window);
        // Deferred deletions are flushed so the window is gone before the next Sheet opens or the
        // next test runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Not copyable, so one opening is closed once.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    app::CardSheetWindow* window() const { return m_window; }
    platform::PictureGrid* grid() const { return m_window->cardGrid(); }
    template <typename T> T* find(const char* name) const {
        // Widgets are found by object name. A missing one stops the whole run with qFatal, so a
        // renamed widget fails loudly instead of through a null pointer.
        T* widget = m_window->findChild<T*>(QString::fromUtf8(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void click(const char* button) const {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    }
    void clickCell(int row, int column) const {
        // The cell is scrolled into view first, since visualCellRect gives viewport coordinates,
        // and the click lands on its centre.
        grid()->scrollToCell(row, column);
        const QRect area = grid()->visualCellRect(row, column);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, area.center());
    }
    // Types into a box: Latin letters key by key, Chinese as an input method commits them.
    void setText(const char* box, const QString& text) const {
        QLineEdit* edit = find<QLineEdit>(box);
        // Cleared first so the typed text replaces the box's earlier content.
        edit->clear();
        // Any character at or above 0x80 sends the whole text as one input-method commit instead
        // of key by key.
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(edit, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    }
    QString heading() const { return find<QLabel>("标签1")->text(); }
    // Every cell that holds a picture, row by row.
    Cells cardCells() const {
        // Scans rows top to bottom and columns left to right, so lists compare in that order; a
        // cell with non-empty picture bytes holds a card.
        Cells cells;
        for (int r = 0; r < grid()->rowCount(); ++r)
            for (int c = 0; c < grid()->columnCount(); ++c)
                if (!grid()->cellPicture(r, c).isEmpty())
                    cells << QPoint(c, r);
        return cells;
    }

  private:
    QPointer<app::CardSheetWindow> m_window;
};

// Notices a progress dialog being shown anywhere in the program.
class ProgressWatcher : public QObject {
  public:
    // Filtering on the application sees the Show event of every object; returning false lets each
    // event go on as usual.
    ProgressWatcher() { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(object))
            ++shown;
        return false;
    }
};

// The PDF tests skip unless both pdfinfo and pdftoppm are found on the search path.
bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// One field of what pdfinfo says of the file ("Pages", "Title"); null when it says nothing.
QString pdfInfo(const QString& pdf, const QString& field) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // A run that takes over 30 seconds, or one that exits non-zero, gives a null string.
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return {};
    // The colon is part of the prefix, so a field does not match a longer field name that starts
    // with the same word.
    const QString prefix = field + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

int pdfPages(const QString& pdf) {
    const QString pages = pdfInfo(pdf, QStringLiteral("Pages"));
    // Gives -1 when pdfinfo said nothing, so a missing or unreadable PDF never equals an expected
    // page count.
    return pages.isNull() ? -1 : pages.toInt();
}

// Renders every page at the given resolution; the images in page order.
QList<QImage> renderPages(const QString& pdf, const QString& folder, int dpi) {
    QProcess render;
    const QString prefix = folder + QStringLiteral("/page");
    // pdftoppm writes one PNG per page into the folder, each name starting with the given prefix.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    // A failed or timed-out run gives no images, which then fails the tests' page-count
    // comparisons.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages;
    QDir dir(folder);
    // Files are taken in name order; with the page counts used here that is page order.
    for (const QString& name :
         dir.entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages << QImage(dir.filePath(name));
    return pages;
}

} // namespace

class CardSheetWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void opensWithTheCardsOfTheFirstClass();
    void layOutPlacesTwoCardsARow_data();
    void layOutPlacesTwoCardsARow();
    void cardsComeInQueryOrderWithTheirPhotos();
    void aSmallerLayoutShowsNoCardOfTheEarlierOne();
    void searchesTakeTextsWithQuotes();
    void emptyClassListLooksForTheEmptyClass();
    void cardSizeIsLimitedFromAbove_data();
    void cardSizeIsLimitedFromAbove();
    void cardSizeThatCannotBeSavedIsReported();
    void savedSizeShowsAndSizesTheCellsAtTheNextOpening();
    void copyAndPasteAlsoIntoGapsAndAcrossOpenings();
    void copyFromACellWithoutCardKeepsTheEarlierCopy();
    void manyCardsShowProgressAndComeOutTheSame();
    void printGivesWholeCardsPageByPage_data();
    void printGivesWholeCardsPageByPage();
    void landscapePagesStartWithACardRow();
    void printJobsAreNamedAfterWhatIsListed_data();
    void printJobsAreNamedAfterWhatIsListed();
    void previewShowsWhatPrintPrints();
    void cancelledPrintWritesNothing();
    void missingDatabaseIsSaidOnceAndGivesAnEmptySheet();
};

// Runs before each test and sets both classes in that order. It also clears the copied card, since
// the copy lives in program state and outlasts a window.
void CardSheetWindowTest::init() {
    app::programState().classList = {kClassA, kClassB};
    app::programState().copiedCard.clear();
}

void CardSheetWindowTest::opensWithTheCardsOfTheFirstClass() {
    testing::ProgramFolder folder;
    folder.addStudent(QStringLiteral("张三"), kClassA, QStringLiteral("001"));
    folder.addStudent(QStringLiteral("李四"), kClassB, QStringLiteral("002"));
    Sheet sheet;
    // Opening shows the first class, with the default card size 350 x 230 in the size boxes.
    QCOMPARE(sheet.window()->windowTitle(), QStringLiteral("证件预览"));
    QCOMPARE(sheet.window()->size(), QSize(969, 702));
    auto* classBox = sheet.find<QComboBox>("组合框1");
    QCOMPARE(classBox->count(), 2);
    QCOMPARE(classBox->currentText(), kClassA);
    QCOMPARE(sheet.heading(), kClassA + QStringLiteral("的证件"));
    QCOMPARE(sheet.find<QLineEdit>("编辑框2")->text(), QStringLiteral("350"));
    QCOMPARE(sheet.find<QLineEdit>("编辑框3")->text(), QStringLiteral("230"));
    // The one card of the first class sits at column 1 of row 0; column 0 is a gap column.
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}}));
}

void CardSheetWindowTest::layOutPlacesTwoCardsARow_data() {
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Cells>("cards");
    // Card rows alternate with gap rows and cards fill columns 1 and 3. Three cards take card rows
    // 0 and 2 with gap row 1 between, three rows in all; no cards give no rows.
    QTest::newRow("0: empty sheet") << 0 << 0 << Cells{};
    QTest::newRow("1") << 1 << 1 << Cells{{1, 0}};
    QTest::newRow("2") << 2 << 1 << Cells{{1, 0}, {3, 0}};
    QTest::newRow("3") << 3 << 3 << Cells{{1, 0}, {3, 0}, {1, 2}};
}

void CardSheetWindowTest::layOutPlacesTwoCardsARow() {
    QFETCH(int, students);
    QFETCH(int, rows);
    QFETCH(Cells, cards);
    testing::ProgramFolder folder;
    // Card size 300 x 180 comes from the settings file, so column widths and row heights can be
    // checked against it.
    folder.writeSettingsFile(QStringLiteral("[sys]\n证件宽度=300\n证件高度=180\n"));
    for (int i = 0; i < students; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassB, QString::number(i));
    Sheet sheet;
    // The second class is chosen and listed with 按钮7; the heading confirms which class is shown.
    sheet.find<QComboBox>("组合框1")->setCurrentIndex(1);
    sheet.click("按钮7");
    QCOMPARE(sheet.heading(), kClassB + QStringLiteral("的证件"));
    platform::PictureGrid* grid = sheet.grid();
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(sheet.cardCells(), cards);
    // The card columns get their width and picture type even on an empty sheet.
    QCOMPARE(grid->columnWidth(1), 300);
    QCOMPARE(grid->columnWidth(3), 300);
    QCOMPARE(grid->columnCellType(1), platform::PictureGrid::PictureCell);
    QCOMPARE(grid->columnCellType(3), platform::PictureGrid::PictureCell);
    QCOMPARE(grid->columnWidth(0), grid->defaultColumnWidth());
    QCOMPARE(grid->columnWidth(2), grid->defaultColumnWidth());
    // Even rows are card rows at the card height; odd rows are gaps at the grid's default height.
    for (int r = 0; r < rows; ++r)
        QCOMPARE(grid->rowHeight(r), r % 2 == 0 ? 180 : grid->defaultRowHeight());
}

// Each student gets a photo of its own colour, so each cell can be matched to the student added in
// that position.
void CardSheetWindowTest::cardsComeInQueryOrderWithTheirPhotos() {
    testing::ProgramFolder folder;
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colours.size(); ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, QString::number(i),
                          solidJpeg(170, 210, colours[i]));
    Sheet sheet;
    const Cells cells = sheet.cardCells();
    QCOMPARE(cells.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(near(photoColourOf(sheet.grid()->cellPicture(cells[i].y(), cells[i].x())).rgb(),
                     colours[i]));
}

// Three students are in the first class and one in the second. Listing everyone with 按钮1 fills
// four cells; listing the second class alone must then leave one row and no card from the larger
// layout.
void CardSheetWindowTest::aSmallerLayoutShowsNoCardOfTheEarlierOne() {
    testing::ProgramFolder folder;
    for (int i = 0; i < 3; ++i)
        folder.addStudent(QStringLiteral("甲%1").arg(i), kClassA, {});
    folder.addStudent(QStringLiteral("乙"), kClassB, {});
    Sheet sheet;
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}, {3, 0}, {1, 2}}));
    sheet.click("按钮1");
    QCOMPARE(sheet.heading(), QStringLiteral("全部证件"));
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}, {3, 0}, {1, 2}, {3, 2}}));
    sheet.find<QComboBox>("组合框1")->setCurrentIndex(1);
    sheet.click("按钮7");
    QCOMPARE(sheet.grid()->rowCount(), 1);
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}}));
}

void CardSheetWindowTest::searchesTakeTextsWithQuotes() {
    testing::ProgramFolder folder;
    // Apostrophes in class, name and number must reach the search as plain text; with only the
    // quoted class listed, the window opens on it.
    const QString quotedClass = QStringLiteral("三(1)'班");
    app::programState().classList = {quotedClass};
    folder.addStudent(QStringLiteral("O'Brien"), quotedClass, QStringLiteral("x'1"),
                      solidJpeg(170, 210, Qt::red));
    folder.addStudent(QStringLiteral("张三"), kClassA, QStringLiteral("20140701001"),
                      solidJpeg(170, 210, Qt::green));
    folder.addStudent(QStringLiteral("李四"), kClassA, {}, solidJpeg(170, 210, Qt::blue));
    Sheet sheet;
    QCOMPARE(sheet.heading(), quotedClass + QStringLiteral("的证件"));
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}}));

    struct Search {
        QString text;
        QList<QColor> photos;
    };
    // Searches by name or by number with 按钮4 find students of any class, not only the listed one;
    // an unknown name lists nothing.
    const QList<Search> searches = {
        {QStringLiteral("O'Brien"), {Qt::red}},
        {QStringLiteral("x'1"), {Qt::red}},
        {QStringLiteral("20140701001"), {Qt::green}},
        {QStringLiteral("李四"), {Qt::blue}},
        {QStringLiteral("王五"), {}},
    };
    for (const Search& search : searches) {
        // Latin searches are typed key by key, Chinese ones committed as an input method would.
        sheet.setText("编辑框1", search.text);
        sheet.click("按钮4");
        QCOMPARE(sheet.heading(), QStringLiteral("个人证件"));
        const Cells cells = sheet.cardCells();
        QCOMPARE(cells.size(), search.photos.size());
        for (int i = 0; i < cells.size(); ++i)
            QVERIFY2(
                near(photoColourOf(sheet.grid()->cellPicture(cells[i].y(), cells[i].x())).rgb(),
                     search.photos[i]),
                qPrintable(search.text));
    }
}

void CardSheetWindowTest::emptyClassListLooksForTheEmptyClass() {
    testing::ProgramFolder folder;
    // With no classes the combo box is empty, the heading is only its suffix and nothing is listed
    // at opening, though 按钮1 still lists the one student.
    app::programState().classList.clear();
    folder.addStudent(QStringLiteral("张三"), kClassA, {});
    Sheet sheet;
    QCOMPARE(sheet.find<QComboBox>("组合框1")->count(), 0);
    QCOMPARE(sheet.heading(), QStringLiteral("的证件"));
    QCOMPARE(sheet.grid()->rowCount(), 0);
    sheet.click("按钮1");
    QCOMPARE(sheet.cardCells(), Cells({{1, 0}}));
}

// The limits are 400 wide and 300 high. A value over its limit becomes the limit in both the box
// and the settings; a value within it stays in the box as typed and is saved cut to a whole
// number, 399.9 to 399. 400.00000001 is over by 1e-8, inside the 1e-7 allowance, so its box text
// stays and 400 is saved. Zero and negative values are kept as they are, and abc or an empty box
// saves 0.
void CardSheetWindowTest::cardSizeIsLimitedFromAbove_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("savedWidth");
    QTest::addColumn<int>("savedHeight");
    QTest::addColumn<QString>("widthBox");
    QTest::addColumn<QString>("heightBox");
    QTest::newRow("over both") << "500"
                               << "301" << 400 << 300 << "400"
                               << "300";
    QTest::newRow("at the limits") << "400"
                                   << "300" << 400 << 300 << "400"
                                   << "300";
    QTest::newRow("fractions") << "399.9"
                               << "250.7" << 399 << 250 << "399.9"
                               << "250.7";
    QTest::newRow("just over, within 1e-7") << "400.00000001"
                                            << "20" << 400 << 20 << "400.00000001"
                                            << "20";
    QTest::newRow("zero and negative kept") << "0"
                                            << "-5" << 0 << -5 << "0"
                                            << "-5";
    QTest::newRow("width over alone") << "401"
                                      << "100" << 400 << 100 << "400"
                                      << "100";
    QTest::newRow("not a number") << "abc"
                                  << "" << 0 << 0 << "abc"
                                  << "";
}

void CardSheetWindowTest::cardSizeIsLimitedFromAbove() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, savedWidth);
    QFETCH(int, savedHeight);
    QFETCH(QString, widthBox);
    QFETCH(QString, heightBox);
    testing::ProgramFolder folder;
    Sheet sheet;
    sheet.setText("编辑框2", width);
    sheet.setText("编辑框3", height);
    // 按钮8 saves the size into program state and the settings file; a successful save shows no
    // message.
    sheet.click("按钮8");
    QCOMPARE(sheet.find<QLineEdit>("编辑框2")->text(), widthBox);
    QCOMPARE(sheet.find<QLineEdit>("编辑框3")->text(), heightBox);
    QCOMPARE(app::programState().cardSize.width, savedWidth);
    QCOMPARE(app::programState().cardSize.height, savedHeight);
    using namespace app::store;
    QCOMPARE(readSetting(kSysSection, kCardWidthKey), QString::number(savedWidth));
    QCOMPARE(readSetting(kSysSection, kCardHeightKey), QString::number(savedHeight));
    QVERIFY(folder.prompts().messages.isEmpty());
}

void CardSheetWindowTest::cardSizeThatCannotBeSavedIsReported() {
    testing::ProgramFolder folder;
    // A folder in the settings file's place cannot be written.
    const QString settingsFile = folder.file(QStringLiteral("sys.ini"));
    QVERIFY(QFile::remove(settingsFile));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sys.ini")));
    Sheet sheet;
    // Messages from opening are cleared, so the one message counted comes from the failed save.
    folder.prompts().messages.clear();
    sheet.setText("编辑框2", QStringLiteral("324"));
    sheet.setText("编辑框3", QStringLiteral("204"));
    sheet.click("按钮8");
    QCOMPARE(folder.prompts().messages.size(), 1);
    const QString message = folder.prompts().messages[0].text;
    QVERIFY2(message.startsWith(QStringLiteral("证件大小没有保存")), qPrintable(message));
    // The message names the settings file's full path.
    QVERIFY2(message.contains(settingsFile), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("原因")));
    // The sheet goes on with the size for this session.
    QCOMPARE(app::programState().cardSize.width, 324);
    QCOMPARE(app::programState().cardSize.height, 204);
}

void CardSheetWindowTest::savedSizeShowsAndSizesTheCellsAtTheNextOpening() {
    testing::ProgramFolder folder;
    for (int i = 0; i < 3; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, {});
    {
        // A first opening shows the default width 350; saving a new size leaves the shown cells
        // alone until 按钮1 lists again.
        Sheet sheet;
        QCOMPARE(sheet.grid()->columnWidth(1), 350);
        sheet.setText("编辑框2", QStringLiteral("324"));
        sheet.setText("编辑框3", QStringLiteral("204"));
        sheet.click("按钮8");
        // The sheet on show keeps its cells until the next layout.
        QCOMPARE(sheet.grid()->columnWidth(1), 350);
        sheet.click("按钮1");
        QCOMPARE(sheet.grid()->columnWidth(1), 324);
    }
    // The session's size is reset before reopening, so the boxes and cells can only get 324 x 204
    // from the settings file.
    app::programState().cardSize = {};
    Sheet reopened;
    QCOMPARE(reopened.find<QLineEdit>("编辑框2")->text(), QStringLiteral("324"));
    QCOMPARE(reopened.find<QLineEdit>("编辑框3")->text(), QStringLiteral("204"));
    QCOMPARE(reopened.grid()->columnWidth(1), 324);
    QCOMPARE(reopened.grid()->columnWidth(3), 324);
    QCOMPARE(reopened.grid()->rowHeight(0), 204);
    QCOMPARE(reopened.grid()->rowHeight(2), 204);
}

void CardSheetWindowTest::copyAndPasteAlsoIntoGapsAndAcrossOpenings() {
    testing::ProgramFolder folder;
    // Red, green and blue cards land at (1, 0), (3, 0) and (1, 2); green is read from row 0,
    // column 3 before it is copied.
    folder.addStudent(QStringLiteral("红"), kClassA, {}, solidJpeg(170, 210, Qt::red));
    folder.addStudent(QStringLiteral("绿"), kClassA, {}, solidJpeg(170, 210, Qt::green));
    folder.addStudent(QStringLiteral("蓝"), kClassA, {}, solidJpeg(170, 210, Qt::blue));
    QByteArray green;
    {
        Sheet sheet;
        platform::PictureGrid* grid = sheet.grid();
        green = grid->cellPicture(0, 3);
        sheet.clickCell(0, 3);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(3, 0));
        sheet.click("按钮5");
        // The copy holds the exact bytes of the green cell.
        QCOMPARE(app::programState().copiedCard, green);

        // Into a card cell, a gap row and a gap column.
        for (const QPoint cell : {QPoint(1, 2), QPoint(1, 1), QPoint(0, 0)}) {
            sheet.clickCell(cell.y(), cell.x());
            sheet.click("按钮6");
            QCOMPARE(grid->cellPicture(cell.y(), cell.x()), green);
        }
        // Pasting changes no layout: the grid keeps its three rows.
        QCOMPARE(grid->rowCount(), 3);
        // Pasted cards last until the next layout.
        sheet.click("按钮7");
        // After relisting with 按钮7 the gap is empty again and (1, 2) has its own blue card back.
        QVERIFY(grid->cellPicture(1, 1).isEmpty());
        QVERIFY(near(photoColourOf(grid->cellPicture(2, 1)).rgb(), Qt::blue));
    }
    // The copy lives in program state, so a new opening can paste it; the student count shows
    // pasting added no record.
    Sheet reopened;
    reopened.clickCell(0, 1);
    reopened.click("按钮6");
    QCOMPARE(reopened.grid()->cellPicture(0, 1), green);
    QCOMPARE(folder.studentCount(), 3);
}

void CardSheetWindowTest::copyFromACellWithoutCardKeepsTheEarlierCopy() {
    testing::ProgramFolder folder;
    for (int i = 0; i < 3; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, {});
    Sheet sheet;
    platform::PictureGrid* grid = sheet.grid();
    // Nothing copied yet: paste puts an empty picture, which is no card to copy.
    sheet.clickCell(0, 3);
    sheet.click("按钮6");
    // The pasted cell stays a picture cell holding empty bytes.
    QCOMPARE(grid->cell(0, 3).type, platform::PictureGrid::PictureCell);
    QVERIFY(grid->cellPicture(0, 3).isEmpty());

    const QByteArray first = grid->cellPicture(0, 1);
    sheet.clickCell(0, 1);
    sheet.click("按钮5");
    // A gap cell, the pasted empty cell and the empty end of the last card row.
    for (const QPoint cell : {QPoint(0, 1), QPoint(3, 0), QPoint(3, 2), QPoint(2, 2)}) {
        sheet.clickCell(cell.y(), cell.x());
        sheet.click("按钮5");
        QCOMPARE(app::programState().copiedCard, first);
    }
    // The kept copy pastes into row 2, column 3, the empty end of the last card row.
    sheet.clickCell(2, 3);
    sheet.click("按钮6");
    QCOMPARE(grid->cellPicture(2, 3), first);
}

// Three cards past the progress threshold, each photo in its own hue: i x 7 taken mod 360.
void CardSheetWindowTest::manyCardsShowProgressAndComeOutTheSame() {
    testing::ProgramFolder folder;
    const int count = app::CardSheetWindow::kProgressFromCards + 3;
    for (int i = 0; i < count; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, QString::number(i),
                          testing::makeJpeg(170, 210, QColor::fromHsv(i * 7 % 360, 200, 200), i));
    ProgressWatcher watcher;
    Sheet sheet;
    // The progress dialog is shown exactly once while the sheet fills at opening.
    QCOMPARE(watcher.shown, 1);
    const Cells cells = sheet.cardCells();
    QCOMPARE(cells.size(), count);
    // Each pair of cards takes a card row, with a gap row between card rows and none after the
    // last. For example, 13 cards take 7 card rows and 13 rows.
    QCOMPARE(sheet.grid()->rowCount(), 2 * ((count + 1) / 2) - 1);
    // Each card is the one its record composes on its own, in query order.
    app::CardCanvases canvases;
    // The window's own template is used, so the sheet's cards and the ones composed here can match
    // byte for byte.
    const app::CardTemplate& cardTemplate = sheet.window()->cardTemplate();
    for (int i = 0; i < count; ++i) {
        app::programState().cardStudent = {
            testing::makeJpeg(170, 210, QColor::fromHsv(i * 7 % 360, 200, 200), i),
            QStringLiteral("学生%1").arg(i), QString::number(i), kClassA, 0};
        app::composeCard(cardTemplate, canvases);
        // Composing each record alone must give the same bytes the sheet holds, so filling under
        // the progress dialog changes no card.
        QCOMPARE(sheet.grid()->cellPicture(cells[i].y(), cells[i].x()), app::cardPicture(canvases));
    }
}

void CardSheetWindowTest::printGivesWholeCardsPageByPage_data() {
    // Cards of 300 x 300 units with 20-unit gaps: three card rows fit on an A4 or Letter page.
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("pages");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("6") << 6 << 1;
    QTest::newRow("7") << 7 << 2;
    QTest::newRow("13") << 13 << 3;
}

void CardSheetWindowTest::printGivesWholeCardsPageByPage() {
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
    QFETCH(int, students);
    QFETCH(int, pages);
    testing::ProgramFolder folder;
    // Square 300 x 300 cards, read from the settings file.
    folder.writeSettingsFile(QStringLiteral("[sys]\n证件宽度=300\n证件高度=300\n"));
    for (int i = 0; i < students; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, QString::number(i),
                          solidJpeg(170, 210, Qt::red));
    const QString pdf = folder.file(QStringLiteral("sheet.pdf"));
    // The printer prompt is answered with this path, so printing writes the PDF there;
    // printerRequests counts the prompts shown.
    folder.prompts().printerAnswers.push_back(pdf);
    Sheet sheet;
    sheet.click("按钮3");
    QCOMPARE(folder.prompts().printerRequests, 1);
    QCOMPARE(pdfPages(pdf), pages);

    QTemporaryDir images;
    // 48 dpi is half of the grid's 96 units an inch, so every unit count below halves into pixels.
    const QList<QImage> rendered = renderPages(pdf, images.path(), 48);
    QCOMPARE(rendered.size(), pages);
    // A grid unit is 1/96 inch: at 48 dpi the first card starts 22 pixels in (margin 24 units,
    // gap column 20), and its photo's middle lies at (52, 104).
    const QImage& first = rendered.first();
    // Worked: the card's left is 24 + 20 = 44 units, 22 pixels, and the photo's middle at 80 of
    // the card's 400 becomes 60 of 300 units, 30 pixels, so x is 52. The card's top is the 24-unit
    // margin, 12 pixels, and 160 of 260 becomes about 185 of 300 units, 92 pixels, so y is 104.
    QVERIFY(near(first.pixel(52, 104), Qt::red, 60));
    // Every page has some non-white pixel, sampled every 4 pixels, so no blank page is printed.
    for (const QImage& page : rendered) {
        bool inked = false;
        for (int y = 0; y < page.height() && !inked; y += 4)
            for (int x = 0; x < page.width() && !inked; x += 4)
                inked = !near(page.pixel(x, y), Qt::white, 10);
        QVERIFY(inked);
    }
}

void CardSheetWindowTest::landscapePagesStartWithACardRow() {
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
    testing::ProgramFolder folder;
    for (int i = 0; i < 12; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, QString::number(i),
                          solidJpeg(170, 210, Qt::red));
    const QString pdf = folder.file(QStringLiteral("landscape.pdf"));
    folder.prompts().printerAnswers.push_back(pdf);
    // The fake prompt answers with landscape paper for this print.
    folder.prompts().landscapePaper = true;
    Sheet sheet;
    sheet.click("按钮3");

    // Cards of the default 350 x 230 units: three card rows and the two gaps between them fill
    // landscape A4, and the gap after them does not fit. Twelve cards take two pages of six.
    QCOMPARE(pdfPages(pdf), 2);
    QTemporaryDir images;
    const QList<QImage> rendered = renderPages(pdf, images.path(), 48);
    QCOMPARE(rendered.size(), 2);
    // On both pages the first card row starts at the margin (24 units): its photo's top edge
    // lies 24 + 80 x 230 / 260 units down, 47 pixels at 48 dpi; a gap row above it would
    // push it 10 pixels further down.
    for (const QImage& page : rendered) {
        // The page is wider than tall, so the landscape answer was used.
        QVERIFY(page.width() > page.height());
        // Worked: the photo's middle column lies 24 + 20 + 80 x 350 / 400 = 114 units in, 57
        // pixels, and its top at about 94.8 units, 47 pixels; row 50 is inside the photo and row
        // 44 above it.
        QVERIFY(near(page.pixel(57, 50), Qt::red, 60));
        QVERIFY(!near(page.pixel(57, 44), Qt::red, 60));
    }
}

void CardSheetWindowTest::printJobsAreNamedAfterWhatIsListed_data() {
    QTest::addColumn<QString>("button"); // the listing before printing; empty: as opened
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("name");
    QTest::newRow("class at opening")
        << QString() << QString() << QStringLiteral("证件预览 一(1)班");
    QTest::newRow("class chosen") << QStringLiteral("按钮7") << QString()
                                  << QStringLiteral("证件预览 一(2)班");
    QTest::newRow("everyone") << QStringLiteral("按钮1") << QString()
                              << QStringLiteral("证件预览 全部证件");
    QTest::newRow("search") << QStringLiteral("按钮4") << QStringLiteral("李四")
                            << QStringLiteral("证件预览 李四");
}

void CardSheetWindowTest::printJobsAreNamedAfterWhatIsListed() {
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
    QFETCH(QString, button);
    QFETCH(QString, searched);
    QFETCH(QString, name);
    testing::ProgramFolder folder;
    folder.addStudent(QStringLiteral("张三"), kClassA, QStringLiteral("001"));
    folder.addStudent(QStringLiteral("李四"), kClassB, QStringLiteral("002"));
    const QString printed = folder.file(QStringLiteral("printed.pdf"));
    const QString previewed = folder.file(QStringLiteral("previewed.pdf"));
    folder.prompts().printerAnswers.push_back(printed);
    folder.prompts().previewAnswers.push_back(previewed);
    Sheet sheet;
    // For every listing row the second class is chosen and the search text entered, so only the
    // pressed button decides what is listed.
    if (!button.isEmpty()) {
        sheet.find<QComboBox>("组合框1")->setCurrentIndex(1);
        sheet.setText("编辑框1", searched);
        sheet.click(button.toUtf8().constData());
    }
    // 按钮3 prints and 按钮2 previews, each to its own queued file.
    sheet.click("按钮3");
    sheet.click("按钮2");
    // The title a PDF carries is what a printer queue names the job by.
    QCOMPARE(pdfInfo(printed, QStringLiteral("Title")), name);
    QCOMPARE(pdfInfo(previewed, QStringLiteral("Title")), name);
}

void CardSheetWindowTest::previewShowsWhatPrintPrints() {
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are not installed");
    testing::ProgramFolder folder;
    // Nine cards at the default size, which the counts below put on two pages in both files.
    for (int i = 0; i < 9; ++i)
        folder.addStudent(QStringLiteral("学生%1").arg(i), kClassA, QString::number(i),
                          testing::makeJpeg(170, 210, Qt::darkCyan, i));
    const QString printed = folder.file(QStringLiteral("printed.pdf"));
    const QString previewed = folder.file(QStringLiteral("previewed.pdf"));
    folder.prompts().printerAnswers.push_back(printed);
    folder.prompts().previewAnswers.push_back(previewed);
    Sheet sheet;
    sheet.click("按钮3");
    sheet.click("按钮2");
    QCOMPARE(folder.prompts().previewRequests, 1);
    QCOMPARE(pdfPages(printed), 2);
    QCOMPARE(pdfPages(previewed), 2);
    QTemporaryDir a, b;
    const QList<QImage> previewPages = renderPages(previewed, a.path(), 30);
    QCOMPARE(previewPages.size(), 2);
    // Pages rendered at 30 dpi must be identical, image for image.
    QCOMPARE(previewPages, renderPages(printed, b.path(), 30));
}

void CardSheetWindowTest::cancelledPrintWritesNothing() {
    testing::ProgramFolder folder;
    folder.addStudent(QStringLiteral("张三"), kClassA, {});
    // A nullopt answer is a cancelled printer prompt.
    folder.prompts().printerAnswers.push_back(std::nullopt);
    Sheet sheet;
    sheet.click("按钮3");
    QCOMPARE(folder.prompts().printerRequests, 1);
    // The prompt was shown once and no PDF appeared in the folder.
    QVERIFY(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

void CardSheetWindowTest::missingDatabaseIsSaidOnceAndGivesAnEmptySheet() {
    // With the folder made with false, the window shows one message at opening and an empty grid,
    // and the heading of the first class is still set.
    testing::ProgramFolder folder(false);
    Sheet sheet;
    QCOMPARE(folder.prompts().messages.size(), 1);
    QCOMPARE(sheet.grid()->rowCount(), 0);
    QCOMPARE(sheet.heading(), kClassA + QStringLiteral("的证件"));
    sheet.click("按钮1");
    sheet.click("按钮4");
    // Later listings by 按钮1 and 按钮4 stay empty and add no second message.
    QCOMPARE(sheet.grid()->rowCount(), 0);
    QCOMPARE(folder.prompts().messages.size(), 1);
    // The card size still has its defaults to show.
    QCOMPARE(sheet.find<QLineEdit>("编辑框2")->text(), QStringLiteral("350"));
}

QTEST_MAIN(CardSheetWindowTest)
#include "tst_card_sheet_window.moc"
