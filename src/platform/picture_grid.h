#pragma once
// A grid whose cells hold texts or pictures, sized in grid units, that prints itself.
//
// Rows and columns are numbered from 0. A column or row keeps the grid's default width or
// height until it is given its own. A picture cell shows its picture stretched over the whole
// cell. One grid unit is one pixel on screen and 1/96 inch on paper, so a cell of 96 x 96
// units prints as a square inch. Printing breaks pages between rows and between columns only,
// so no cell is ever cut across two pages, and no page starts with a row that holds nothing;
// print and print preview paint the same pages.
#include "platform/pictures.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QList>
#include <QVariant>

class QPainter;
class QPrinter;

namespace platform {

class PictureGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount)
    Q_PROPERTY(int defaultColumnWidth READ defaultColumnWidth WRITE setDefaultColumnWidth)
    Q_PROPERTY(int defaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
  public:
    enum CellType { TextCell = 0, PictureCell = 6 };

    struct Cell {
        CellType type = TextCell;
        QVariant data; // a QString for a text cell, PictureBytes for a picture cell
    };

    // One printed page: the rows and columns it shows, first and last included.
    struct PrintPage {
        int firstRow = 0;
        int lastRow = -1;
        int firstColumn = 0;
        int lastColumn = -1;
        friend bool operator==(const PrintPage&, const PrintPage&) = default;
    };

    explicit PictureGrid(QWidget* parent = nullptr);

    // A negative count leaves the grid without rows. Cells of rows that go away are dropped.
    void setRowCount(int rows);
    int rowCount() const { return m_rowCount; }
    void setColumnCount(int columns);
    int columnCount() const { return m_columnWidths.size(); }

    void setDefaultColumnWidth(int width);
    int defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultRowHeight(int height);
    int defaultRowHeight() const { return m_defaultRowHeight; }

    // Sizes in grid units; a column outside the grid is ignored, and so is a negative size.
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    void setRowHeight(int row, int height);
    int rowHeight(int row) const;

    // The type a column's cells take when they are written without one.
    void setColumnCellType(int column, CellType type);
    CellType columnCellType(int column) const;

    // Writes one cell; a cell outside the grid is ignored (false).
    bool setCell(int row, int column, CellType type, const QVariant& data);
    // The cell's type and data; an unwritten cell is a text cell with no data.
    Cell cell(int row, int column) const;
    // The picture bytes of a picture cell; empty for any other cell.
    PictureBytes cellPicture(int row, int column) const;

    // The current cell; -1, -1 when there is none. A click or the arrow keys choose it.
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int row, int column);

    // Where a cell lies in the viewport now, and bringing a cell into view.
    QRect visualCellRect(int row, int column) const;
    void scrollToCell(int row, int column);

    // The print dialog, then the pages on the printer it chose, as a job of that name.
    void print(const QString& documentName);
    // A print preview of exactly what print prints; printed from there as a job of that name.
    void preview(const QString& documentName);
    // The pages for a printable area of that size in grid units.
    QList<PrintPage> printPages(const QSizeF& pageSizeInUnits) const;
    // Paints every page on the printer; what print and preview both run.
    void paintPages(QPrinter* printer) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    static quint64 key(int row, int column);
    int rowTop(int row) const;
    int columnLeft(int column) const;
    int totalWidth() const;
    int totalHeight() const;
    int rowAt(int y) const;
    int columnAt(int x) const;
    // True when no cell of the row holds a picture or a text.
    bool rowIsEmpty(int row) const;
    void updateScrollBars();
    void forgetShownPictures();
    void paintCell(QPainter& painter, const QRect& area, int row, int column, bool onScreen) const;

    int m_rowCount = 0;
    int m_defaultColumnWidth = 64;
    int m_defaultRowHeight = 20;
    QList<int> m_columnWidths; // -1: the default width
    QList<CellType> m_columnTypes;
    QList<int> m_rowHeights;      // -1: the default height
    mutable QList<int> m_rowTops; // top of each row, and the total height last
    QHash<quint64, Cell> m_cells;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    // Pictures decoded and scaled for the screen, so that scrolling does not decode again; a
    // picture whose cell changed size is scaled anew when it is next painted.
    mutable QCache<quint64, QImage> m_shown;
};

} // namespace platform
