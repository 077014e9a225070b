// The printable grid of the platform layer: cells, sizes, the current cell, what it shows,
// and how it breaks its pages.
#include "platform/picture_grid.h"

#include <QtTest>

using platform::PictureGrid;
using Page = PictureGrid::PrintPage;
// Page has to be a registered metatype before QList<Page> can serve as a column of the data-driven
// pagination test.
Q_DECLARE_METATYPE(Page)

namespace {

// Builds a picture of one solid colour and turns it into the stored byte form with pictureBytesOf.
// A picture cell takes exactly these bytes.
QByteArray solidJpeg(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return platform::pictureBytesOf(image);
}

// Checks each channel against a tolerance, 24 by default, so a colour the picture encoding shifts
// a little still matches. Against red (255, 0, 0), a pixel of (240, 10, 5) passes and a grey of
// (128, 128, 128) fails.
bool near(QRgb pixel, QColor expected, int tolerance = 24) {
    const QColor c(pixel);
    return std::abs(c.red() - expected.red()) <= tolerance &&
           std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

// Rows and columns of the given sizes.
void shape(PictureGrid& grid, const QList<int>& rowHeights, const QList<int>& columnWidths) {
    // Counts are set before sizes, so every index that gets written to already exists.
    grid.setColumnCount(columnWidths.size());
    for (int c = 0; c < columnWidths.size(); ++c)
        grid.setColumnWidth(c, columnWidths[c]);
    grid.setRowCount(rowHeights.size());
    for (int r = 0; r < rowHeights.size(); ++r)
        grid.setRowHeight(r, rowHeights[r]);
}

} // namespace

class PictureGridTest : public QObject {
    Q_OBJECT
  private slots:
    void cellsOutsideTheGridAreIgnored();
    void newRowCountStartsAFreshSheet();
    void pagesNeverCutARowOrColumn_data();
    void pagesNeverCutARowOrColumn();
    void picturesAreStretchedIntoTheirCells();
    void clicksAndArrowKeysChooseTheCurrentCell();
};

// With 2 rows and 2 columns the valid indices are 0 and 1. Row 2, column 2 and row -1 are refused
// and change nothing.
void PictureGridTest::cellsOutsideTheGridAreIgnored() {
    PictureGrid grid;
    shape(grid, {50, 20}, {20, 100});
    QVERIFY(grid.setCell(1, 1, PictureGrid::TextCell, QStringLiteral("a")));
    QVERIFY(!grid.setCell(2, 0, PictureGrid::TextCell, QStringLiteral("b")));
    QVERIFY(!grid.setCell(0, 2, PictureGrid::TextCell, QStringLiteral("c")));
    QVERIFY(!grid.setCell(-1, 0, PictureGrid::TextCell, QStringLiteral("d")));
    QCOMPARE(grid.cell(1, 1).data.toString(), QStringLiteral("a"));
    // A cell outside the grid reads back with an invalid QVariant as its data.
    QCOMPARE(grid.cell(2, 0).data, QVariant());
    // A text cell holds no picture; a picture cell gives its bytes back unchanged.
    QVERIFY(grid.cellPicture(1, 1).isEmpty());
    const QByteArray bytes = solidJpeg(8, 8, Qt::red);
    grid.setCell(0, 0, PictureGrid::PictureCell, bytes);
    QCOMPARE(grid.cellPicture(0, 0), bytes);
    QCOMPARE(grid.cell(0, 0).type, PictureGrid::PictureCell);
    // Sizes of rows and columns that do not exist are 0; negative sizes are refused.
    grid.setRowHeight(0, -4);
    // Row 0 keeps the 50 it was given by shape.
    QCOMPARE(grid.rowHeight(0), 50);
    QCOMPARE(grid.rowHeight(5), 0);
    QCOMPARE(grid.columnWidth(7), 0);
}

// setRowCount(-1) acts as a count of 0. Every row goes, and the current cell goes with them,
// becoming -1, -1.
void PictureGridTest::newRowCountStartsAFreshSheet() {
    PictureGrid grid;
    grid.setDefaultRowHeight(20);
    shape(grid, {100, 20, 100}, {20, 100});
    grid.setCell(2, 1, PictureGrid::PictureCell, solidJpeg(8, 8, Qt::red));
    grid.setCurrentCell(2, 1);
    grid.setRowCount(-1);
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(grid.currentColumn(), -1);
    grid.setRowCount(3);
    QVERIFY(grid.cellPicture(2, 1).isEmpty());
    // New rows take the default height of 20, not the 100 that the old row 2 had, and they hold no
    // picture.
    QCOMPARE(grid.rowHeight(2), 20);
    // Column widths belong to the columns and stay.
    QCOMPARE(grid.columnWidth(1), 100);
}

// Each expected page lists its first row, last row, first column and last column, as the data
// bears out. In "rows over two pages", rows 0 to 3 sum to 240, which fits in 250; adding row 4
// would make 340.
void PictureGridTest::pagesNeverCutARowOrColumn_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("emptyRows"); // rows that hold nothing; every other holds a text
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QList<Page>>("pages");
    QTest::newRow("empty") << QList<int>{} << QList<int>{20, 100} << QList<int>{}
                           << QSizeF(500, 500) << QList<Page>{};
    // The rows sum to exactly 220 and the columns to exactly 240, so everything fits on one page.
    // Empty row 1 stays because it lies inside the page.
    QTest::newRow("one page") << QList<int>{100, 20, 100} << QList<int>{20, 100, 20, 100}
                              << QList<int>{1} << QSizeF(240, 220) << QList<Page>{{0, 2, 0, 3}};
    QTest::newRow("rows over two pages")
        << QList<int>{100, 20, 100, 20, 100} << QList<int>{20, 100} << QList<int>{}
        << QSizeF(500, 250) << QList<Page>{{0, 3, 0, 1}, {4, 4, 0, 1}};
    // Across the 400 wide page, columns 20 + 300 + 20 = 340 fit and the last 300 does not. Pages
    // run through every column band of one row band before the next rows start.
    QTest::newRow("rows and columns")
        << QList<int>{100, 20, 100, 20, 100} << QList<int>{20, 300, 20, 300} << QList<int>{}
        << QSizeF(400, 250) << QList<Page>{{0, 3, 0, 2}, {0, 3, 3, 3}, {4, 4, 0, 2}, {4, 4, 3, 3}};
    // Rows 50 and 400 would need 450 of the 300 available, so the tall row breaks off onto a page
    // of its own, even though it does not fit there either.
    QTest::newRow("a row taller than a page")
        << QList<int>{50, 400, 50} << QList<int>{100} << QList<int>{} << QSizeF(200, 300)
        << QList<Page>{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}};
    // A gap that does not fit on a page starts no page: the next page holds as many rows.
    QTest::newRow("a gap at a break is left out")
        << QList<int>{100, 20, 100, 20, 100, 20, 100} << QList<int>{20, 100} << QList<int>{1, 3, 5}
        << QSizeF(300, 230) << QList<Page>{{0, 2, 0, 1}, {4, 6, 0, 1}};
    // Row 0 fills 100 of the 110. Rows 1 and 2 are empty, so they start no second page.
    QTest::newRow("gaps where the sheet ends make no page")
        << QList<int>{100, 20, 20} << QList<int>{100} << QList<int>{1, 2} << QSizeF(100, 110)
        << QList<Page>{{0, 0, 0, 0}};
}

void PictureGridTest::pagesNeverCutARowOrColumn() {
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, emptyRows);
    QFETCH(QSizeF, page);
    QFETCH(QList<Page>, pages);
    PictureGrid grid;
    shape(grid, rows, columns);
    // Every row not listed as empty gets a text in its last column, so the empty rows are exactly
    // the listed ones.
    for (int r = 0; r < rows.size(); ++r)
        if (!emptyRows.contains(r))
            grid.setCell(r, columns.size() - 1, PictureGrid::TextCell, QStringLiteral("x"));
    QCOMPARE(grid.printPages(page), pages);
}

// The 400 by 260 picture goes into a 100 by 50 cell, and the 40 by 400 picture into a 60 by 90
// cell. Probing 3 pixels inside both corners shows each picture fills its whole cell rather than
// keeping its own proportions.
void PictureGridTest::picturesAreStretchedIntoTheirCells() {
    PictureGrid grid;
    grid.resize(400, 300);
    shape(grid, {50, 20, 90}, {30, 100, 30, 60});
    grid.setCell(0, 1, PictureGrid::PictureCell, solidJpeg(400, 260, Qt::red));
    grid.setCell(2, 3, PictureGrid::PictureCell, solidJpeg(40, 400, Qt::blue));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage shown = grid.viewport()->grab().toImage();
    const QRect red = grid.visualCellRect(0, 1);
    // The cell starts after column 0's width of 30 and takes column 1's width of 100 and row 0's
    // height of 50.
    QCOMPARE(red, QRect(30, 0, 100, 50));
    for (const QPoint p : {red.topLeft() + QPoint(3, 3), red.bottomRight() - QPoint(3, 3)})
        QVERIFY(near(shown.pixel(p), Qt::red));
    const QRect blue = grid.visualCellRect(2, 3);
    for (const QPoint p : {blue.topLeft() + QPoint(3, 3), blue.bottomRight() - QPoint(3, 3)})
        QVERIFY(near(shown.pixel(p), Qt::blue));
    // Point (15, 25) lies in the empty cell (0, 0), left of the red cell, which shows a picture
    // does not spill outside its own cell.
    QVERIFY(!near(shown.pixel(15, 25), Qt::red));
}

// The rows sum to 380, more than the widget's 200, so the lower rows start out of view.
void PictureGridTest::clicksAndArrowKeysChooseTheCurrentCell() {
    PictureGrid grid;
    grid.resize(300, 200);
    shape(grid, {80, 20, 80, 20, 80, 20, 80}, {20, 120, 20, 120});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.currentRow(), -1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualCellRect(0, 3).center());
    // The QPoint holds the column first and the row second.
    QCOMPARE(QPoint(grid.currentColumn(), grid.currentRow()), QPoint(3, 0));
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(QPoint(grid.currentColumn(), grid.currentRow()), QPoint(2, 1));
    // A cell further down is scrolled into view before it is clicked.
    grid.scrollToCell(6, 1);
    const QRect far = grid.visualCellRect(6, 1);
    QVERIFY(grid.viewport()->rect().contains(far.center()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, far.center());
    QCOMPARE(QPoint(grid.currentColumn(), grid.currentRow()), QPoint(1, 6));
    // A click beside the sheet keeps the current cell.
    grid.resize(600, 800);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(590, 790));
    QCOMPARE(QPoint(grid.currentColumn(), grid.currentRow()), QPoint(1, 6));
}

QTEST_MAIN(PictureGridTest)
#include "tst_picture_grid.moc"
