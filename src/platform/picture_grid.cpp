/*
 * Implements a scrollable grid that keeps written cells in a hash keyed by row and column, and
 * sizes each row and column from its own value or the default. Row tops are cached and rebuilt
 * whenever the cache's length no longer matches the row count, while column positions are summed
 * on each call. Screen painting visits only the rows that cross the dirty rect and scales each
 * picture to its cell once, holding it in a cost-limited cache. Printing splits rows and columns
 * into page-sized bands in printPages and paints each band through the same paintCell, at each
 * picture's own resolution.
 */
#include "platform/picture_grid.h"

#include "platform/prompts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

namespace platform {

namespace {
// Narrow margins, so that wide rows of cells fit across A4 and Letter, while staying inside
// what printers can reach.
constexpr double kPrintMarginMillimetres = 6.35;
// The screen keeps at most this many kilobytes of decoded pictures.
constexpr int kShownPictureBudgetKb = 64 * 1024;
} // namespace

PictureGrid::PictureGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Costs are kilobytes, as paintCell counts them, so the least recently used scaled pictures
    // are evicted once their total passes the budget.
    m_shown.setMaxCost(kShownPictureBudgetKb);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

quint64 PictureGrid::key(int row, int column) {
    // The row goes in the high 32 bits and the column in the low 32; setColumnCount reads the
    // column back by masking. Example: row 2, column 5 gives 0x0000000200000005.
    return (static_cast<quint64>(static_cast<quint32>(row)) << 32) | static_cast<quint32>(column);
}

void PictureGrid::setRowCount(int rows) {
    // A new row count starts a new sheet: no cell of an earlier one shows through it.
    m_rowCount = std::max(0, rows);
    // Every row height returns to -1, the default, and clearing m_rowTops makes rowTop rebuild it
    // for the new count.
    m_rowHeights = QList<int>(m_rowCount, -1);
    m_cells.clear();
    m_rowTops.clear();
    // The current cell is dropped only when its row is gone; one in a row that remains stays
    // current.
    if (m_currentRow >= m_rowCount)
        m_currentRow = m_currentColumn = -1;
    // Scaled pictures are keyed by position, so they go along with the cells they were made from.
    forgetShownPictures();
    updateScrollBars();
    viewport()->update();
}

void PictureGrid::setColumnCount(int columns) {
    columns = std::max(0, columns);
    // Added columns get width -1, meaning the default, and type TextCell; removed columns lose
    // their widths and types.
    m_columnWidths.resize(columns, -1);
    m_columnTypes.resize(columns, TextCell);
    // Cells whose key's low half names a removed column are erased; cells in kept columns stay.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (static_cast<int>(it.key() & 0xFFFFFFFFu) >= columns)
            it = m_cells.erase(it);
        else
            ++it;
    }
    if (m_currentColumn >= columns)
        m_currentRow = m_currentColumn = -1;
    forgetShownPictures();
    updateScrollBars();
    viewport()->update();
}

void PictureGrid::setDefaultColumnWidth(int width) {
    // No cache is cleared here, because columnLeft sums the widths on every call.
    m_defaultColumnWidth = std::max(0, width);
    updateScrollBars();
    viewport()->update();
}

void PictureGrid::setDefaultRowHeight(int height) {
    m_defaultRowHeight = std::max(0, height);
    // Rows without their own height move when the default changes, so the tops must be rebuilt on
    // next use.
    m_rowTops.clear();
    updateScrollBars();
    viewport()->update();
}

void PictureGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount() || width < 0)
        return;
    m_columnWidths[column] = width;
    updateScrollBars();
    viewport()->update();
}

int PictureGrid::columnWidth(int column) const {
    if (column < 0 || column >= columnCount())
        return 0;
    // A stored -1 follows the default, so a later setDefaultColumnWidth changes this column too;
    // an explicit 0 gives the column no width at all.
    return m_columnWidths[column] < 0 ? m_defaultColumnWidth : m_columnWidths[column];
}

void PictureGrid::setRowHeight(int row, int height) {
    if (row < 0 || row >= m_rowCount || height < 0)
        return;
    m_rowHeights[row] = height;
    m_rowTops.clear();
    updateScrollBars();
    viewport()->update();
}

int PictureGrid::rowHeight(int row) const {
    if (row < 0 || row >= m_rowCount)
        return 0;
    return m_rowHeights[row] < 0 ? m_defaultRowHeight : m_rowHeights[row];
}

void PictureGrid::setColumnCellType(int column, CellType type) {
    if (column >= 0 && column < columnCount())
        m_columnTypes[column] = type;
}

PictureGrid::CellType PictureGrid::columnCellType(int column) const {
    return column >= 0 && column < columnCount() ? m_columnTypes[column] : TextCell;
}

bool PictureGrid::setCell(int row, int column, CellType type, const QVariant& data) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return false;
    // insert replaces any earlier cell here. The scaled copy is removed because paintCell checks
    // only its size and would otherwise keep showing the old picture.
    m_cells.insert(key(row, column), Cell{type, data});
    m_shown.remove(key(row, column));
    viewport()->update(visualCellRect(row, column));
    return true;
}

PictureGrid::Cell PictureGrid::cell(int row, int column) const {
    // An unwritten position yields a default Cell: TextCell with a null QVariant.
    return m_cells.value(key(row, column));
}

PictureBytes PictureGrid::cellPicture(int row, int column) const {
    const auto it = m_cells.constFind(key(row, column));
    if (it == m_cells.cend() || it->type != PictureCell)
        return {};
    return it->data.toByteArray();
}

void PictureGrid::setCurrentCell(int row, int column) {
    // A position outside the grid clears the current cell to -1, -1 instead of being ignored.
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        row = column = -1;
    if (row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    // The whole viewport repaints, since both the old and the new highlight have to be redrawn.
    viewport()->update();
}

int PictureGrid::rowTop(int row) const {
    // The cache is stale whenever its length is not rowCount + 1. Example: heights 20, 30, 20 give
    // tops 0, 20, 50 and the total 70 at the end.
    if (m_rowTops.size() != m_rowCount + 1) {
        // m_rowTops is mutable, so this const method may fill it.
        QList<int>& tops = m_rowTops;
        tops.resize(m_rowCount + 1);
        int y = 0;
        for (int r = 0; r < m_rowCount; ++r) {
            tops[r] = y;
            y += rowHeight(r);
        }
        tops[m_rowCount] = y;
    }
    // Clamping maps any row below 0 to the first top and any row past the end to the total height.
    return m_rowTops[std::clamp(row, 0, m_rowCount)];
}

int PictureGrid::columnLeft(int column) const {
    int x = 0;
    // Columns past the count add nothing, so columnLeft(columnCount()) is the total width.
    for (int c = 0; c < column && c < columnCount(); ++c)
        x += columnWidth(c);
    return x;
}

int PictureGrid::totalWidth() const {
    return columnLeft(columnCount());
}

int PictureGrid::totalHeight() const {
    return rowTop(m_rowCount);
}

int PictureGrid::rowAt(int y) const {
    if (y < 0 || y >= totalHeight())
        return -1;
    // upper_bound reads m_rowTops directly, so the cache must be built before it.
    rowTop(0); // makes sure the tops are known
    // The first top greater than y belongs to the row after the one holding y. Example: tops 0,
    // 20, 50, 70 and y = 20 find 50 at index 2, so row 1. Zero-height rows share the next top and
    // are never found.
    const auto it = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), y);
    return static_cast<int>(it - m_rowTops.cbegin()) - 1;
}

int PictureGrid::columnAt(int x) const {
    int left = 0;
    for (int c = 0; c < columnCount(); ++c) {
        const int right = left + columnWidth(c);
        // Each column spans the half-open range from its left edge to its right, so a zero-width
        // column never matches.
        if (x >= left && x < right)
            return c;
        left = right;
    }
    return -1;
}

QRect PictureGrid::visualCellRect(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return {};
    // Content coordinates minus the scroll offsets give viewport coordinates.
    return QRect(columnLeft(column) - horizontalScrollBar()->value(),
                 rowTop(row) - verticalScrollBar()->value(), columnWidth(column), rowHeight(row));
}

void PictureGrid::scrollToCell(int row, int column) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return;
    const QRect area = viewport()->rect();
    const int top = rowTop(row), bottom = top + rowHeight(row);
    const int left = columnLeft(column), right = left + columnWidth(column);
    QScrollBar* v = verticalScrollBar();
    // The view scrolls only as far as needed. When the cell lies below, its bottom is brought to
    // the viewport's bottom, but never past its top, so a cell taller than the viewport shows its
    // top. Example: viewport 100 high, row from 250 to 300, value 0 becomes min(250, 200) = 200.
    if (top < v->value())
        v->setValue(top);
    else if (bottom > v->value() + area.height())
        v->setValue(std::min(top, bottom - area.height()));
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value())
        h->setValue(left);
    else if (right > h->value() + area.width())
        h->setValue(std::min(left, right - area.width()));
}

void PictureGrid::updateScrollBars() {
    const QSize area = viewport()->size();
    // The range is how far the sheet exceeds the viewport; a sheet smaller than the viewport gets
    // range 0 and cannot scroll.
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, totalHeight() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(20);
}

void PictureGrid::forgetShownPictures() {
    m_shown.clear();
}

void PictureGrid::paintCell(QPainter& painter, const QRect& area, int row, int column,
                            bool onScreen) const {
    const auto it = m_cells.constFind(key(row, column));
    if (it == m_cells.cend())
        return;
    if (it->type == PictureCell) {
        if (area.isEmpty())
            return;
        if (!onScreen) {
            // On paper the picture goes at its own resolution; the page scales it.
            const QImage picture = pictureFromBytes(it->data.toByteArray());
            if (!picture.isNull())
                painter.drawImage(area, picture);
            return;
        }
        const quint64 k = key(row, column);
        const QImage* shown = m_shown.object(k);
        // A cached copy is reused only at the exact cell size; otherwise the picture is decoded
        // and scaled again, ignoring its aspect ratio so that it fills the cell.
        if (!shown || shown->size() != area.size()) {
            const QImage picture = pictureFromBytes(it->data.toByteArray());
            if (picture.isNull())
                return;
            auto* scaled = new QImage(
                picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // Cost in kilobytes, at least 1. Example: a scaled image of 40,000 bytes costs 39.
            const int cost = std::max<qsizetype>(1, scaled->sizeInBytes() / 1024);
            // QCache deletes an object it refuses, such as one costing more than the whole budget,
            // so that picture goes unpainted and the pointer is not touched again.
            if (!m_shown.insert(k, scaled, cost))
                return;
            // The cache now owns the image, so the pointer is read back from it.
            shown = m_shown.object(k);
        }
        painter.drawImage(area.topLeft(), *shown);
        return;
    }
    const QString text = it->data.toString();
    if (!text.isEmpty())
        painter.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void PictureGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const QRect sheet(-dx, -dy, totalWidth(), totalHeight());
    // Only the sheet's part of the dirty rect gets the base colour; the rest keeps the viewport's
    // dark background.
    painter.fillRect(sheet.intersected(dirty), palette().base());
    if (m_rowCount == 0 || columnCount() == 0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dirty rows in content coordinates. A bottom beyond the sheet gives -1, which then stands for
    // the last row.
    const int firstRow = rowAt(std::max(0, dirty.top() + dy));
    int lastRow = rowAt(dirty.bottom() + dy);
    if (firstRow < 0)
        return; // only the space below the sheet needs painting
    if (lastRow < 0)
        lastRow = m_rowCount - 1;
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            const QRect area = visualCellRect(r, c);
            // Cells outside the dirty rect are skipped, and so are zero-size cells, which
            // therefore get no grid line.
            if (!area.intersects(dirty) || area.isEmpty())
                continue;
            paintCell(painter, area, r, c, true);
            // The grid line runs just inside the cell's right and bottom edges.
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
    }
    if (m_currentRow >= 0) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-unit pen inset by 1 keeps the highlight inside the current cell.
        painter.drawRect(visualCellRect(m_currentRow, m_currentColumn).adjusted(1, 1, -1, -1));
    }
}

void PictureGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PictureGrid::scrollContentsBy(int, int) {
    // Nothing is blitted: paintEvent derives every position from the scroll values, so the whole
    // viewport is repainted.
    viewport()->update();
}

void PictureGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const int row = rowAt(p.y() + verticalScrollBar()->value());
    const int column = columnAt(p.x() + horizontalScrollBar()->value());
    // A click outside every cell leaves the current cell as it is.
    if (row >= 0 && column >= 0)
        setCurrentCell(row, column);
    // The press is accepted, so it does not propagate to the parent.
    event->accept();
}

void PictureGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void PictureGrid::keyPressEvent(QKeyEvent* event) {
    int row = m_currentRow, column = m_currentColumn;
    // With no current cell, any key, not only an arrow, picks the top-left cell and is consumed.
    if (row < 0 && m_rowCount > 0 && columnCount() > 0)
        row = column = 0;
    else if (event->key() == Qt::Key_Up)
        row = std::max(0, row - 1);
    else if (event->key() == Qt::Key_Down)
        row = std::min(m_rowCount - 1, row + 1);
    else if (event->key() == Qt::Key_Left)
        column = std::max(0, column - 1);
    else if (event->key() == Qt::Key_Right)
        column = std::min(columnCount() - 1, column + 1);
    else {
        // Other keys go to the base class, where keys such as Page Up and Page Down scroll.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCurrentCell(row, column);
    scrollToCell(row, column);
}

bool PictureGrid::rowIsEmpty(int row) const {
    for (int c = 0; c < columnCount(); ++c) {
        const auto it = m_cells.constFind(key(row, c));
        // A text cell's QString converts to bytes too, so any cell whose data gives non-empty
        // bytes counts as holding something, whatever its type.
        if (it != m_cells.cend() && !it->data.toByteArray().isEmpty())
            return false;
    }
    return true;
}

QList<PictureGrid::PrintPage> PictureGrid::printPages(const QSizeF& pageSizeInUnits) const {
    // Bands of whole rows (and of whole columns) that fit on a page; a row or column larger
    // than a page gets a page of its own and is cut only at the paper's edge. Rows that hold
    // nothing are left out where a page breaks: a page starting with a gap would hold less.
    auto bands = [](int count, double limit, auto sizeOf, auto leftOutAtBreak) {
        QList<std::pair<int, int>> result;
        int first = 0;
        double used = 0;
        for (int i = 0; i < count; ++i) {
            // The first item of a band is always taken, which gives an oversized row or column a
            // band of its own; the 1e-6 absorbs rounding in the page size.
            if (i > first && used + sizeOf(i) > limit + 1e-6) {
                result.append({first, i - 1});
                // Items skipped here belong to no band and are not printed. Example: limit 50 with
                // rows of 20 and row 2 empty gives bands 0–1 and 3 onward.
                while (i < count && leftOutAtBreak(i))
                    ++i;
                first = i;
                used = 0;
                // When everything after the break was skipped, no band is left open.
                if (i == count)
                    break;
            }
            used += sizeOf(i);
        }
        if (first < count)
            result.append({first, count - 1});
        return result;
    };
    const auto rowBands = bands(
        m_rowCount, pageSizeInUnits.height(), [this](int r) { return rowHeight(r); },
        [this](int r) { return rowIsEmpty(r); });
    const auto columnBands = bands(
        columnCount(), pageSizeInUnits.width(), [this](int c) { return columnWidth(c); },
        [](int) { return false; });
    QList<PrintPage> pages;
    // Every row band is paired with every column band, with rows in the outer loop, so pages run
    // across first and then down.
    for (const auto& rows : rowBands)
        for (const auto& columns : columnBands)
            pages.append({rows.first, rows.second, columns.first, columns.second});
    return pages;
}

void PictureGrid::paintPages(QPrinter* printer) const {
    // Example: at 600 dpi one grid unit is 6.25 device pixels.
    const double unit = printer->resolution() / 96.0; // device pixels per grid unit
    // The page rect lies inside the margins; divided by unit, it becomes the page size in grid
    // units.
    const QRectF printable = printer->pageRect(QPrinter::DevicePixel);
    const QList<PrintPage> pages =
        printPages(QSizeF(printable.width() / unit, printable.height() / unit));
    if (pages.isEmpty())
        return;
    QPainter painter;
    // If the painter cannot begin on the printer, nothing is printed.
    if (!painter.begin(printer))
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < pages.size(); ++i) {
        const PrintPage& page = pages[i];
        // A new page is started before every page except the first, so no blank page is added.
        if (i > 0)
            printer->newPage();
        painter.save();
        painter.scale(unit, unit);
        // This translation comes after the scale, so it is in grid units and puts the page's first
        // row and column at the printable area's top-left.
        painter.translate(-columnLeft(page.firstColumn), -rowTop(page.firstRow));
        for (int r = page.firstRow; r <= page.lastRow; ++r)
            for (int c = page.firstColumn; c <= page.lastColumn; ++c)
                paintCell(painter, QRect(columnLeft(c), rowTop(r), columnWidth(c), rowHeight(r)), r,
                          c, false);
        painter.restore();
    }
    painter.end();
}

namespace {
void preparePrinter(QPrinter& printer, const QString& documentName) {
    const double m = kPrintMarginMillimetres;
    printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    // The printer queue shows the job under this name, and a PDF takes it as its title.
    printer.setDocName(documentName);
}
} // namespace

void PictureGrid::print(const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, documentName);
    if (prompts().choosePrinter(printer))
        paintPages(&printer);
}

void PictureGrid::preview(const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, documentName);
    prompts().showPrintPreview(printer, [this](QPrinter* target) { paintPages(target); });
}

} // namespace platform
