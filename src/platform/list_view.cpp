/*
 * A read-only, single-selection list of rows built on a tree widget, with one hidden value per row
 * in column 0 under Qt::UserRole. It raises rowChosen only when the selection moves to a different
 * row. m_chosen, a persistent index, remembers that row and follows it as rows before it are
 * deleted. m_quiet is set while this class itself adds, clears or deletes items, so those changes
 * are never reported as choices. selectRow is the one programmatic change left unquieted.
 */
#include "platform/list_view.h"

#include <QHeaderView>

namespace platform {

ListView::ListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ListView::onSelectionChanged);
}

void ListView::setHeadings(const QStringList& headings) {
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

void ListView::onSelectionChanged() {
    // Selection changes that this class makes itself are ignored here, so m_chosen is kept as its
    // callers set it.
    if (m_quiet)
        return;
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty()) {
        // An emptied selection forgets the choice but raises no signal.
        m_chosen = QPersistentModelIndex();
        return;
    }
    const QModelIndex index = indexFromItem(items.first());
    // Selecting the row that is already chosen again raises no second rowChosen.
    if (m_chosen.isValid() && m_chosen.row() == index.row())
        return;
    m_chosen = QPersistentModelIndex(index);
    emit rowChosen();
}

void ListView::clearRows() {
    m_quiet = true;
    clear();
    m_chosen = QPersistentModelIndex();
    m_quiet = false;
}

int ListView::appendRow(const QString& text, const QVariant& itemValue) {
    m_quiet = true;
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, itemValue);
    m_quiet = false;
    return indexOfTopLevelItem(item);
}

void ListView::setCellText(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount())
        item->setText(column, text);
}

QString ListView::cellText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

QVariant ListView::rowItemValue(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

int ListView::rowCount() const {
    return topLevelItemCount();
}

void ListView::selectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // Setting the current item selects it in single selection; itemSelectionChanged then
    // raises rowChosen before this returns.
    setCurrentItem(item);
    item->setSelected(true);
}

void ListView::scrollToRow(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        scrollToItem(item);
}

void ListView::deleteRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // Whether the row is chosen must be found before the delete, since the persistent index
    // becomes invalid once its row is gone.
    const bool wasChosen = m_chosen.isValid() && m_chosen.row() == row;
    m_quiet = true;
    delete takeTopLevelItem(row);
    // Qt moves the current item to a neighbour; that must not become a choice.
    if (wasChosen)
        m_chosen = QPersistentModelIndex();
    // A chosen row below the deleted one has moved up with it: with row 5 chosen, deleting row 2
    // leaves m_chosen at row 4, which is made current and selected again while still quiet.
    if (QTreeWidgetItem* still = m_chosen.isValid() ? itemFromIndex(m_chosen) : nullptr) {
        selectionModel()->setCurrentIndex(m_chosen, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        still->setSelected(true);
    } else {
        // With no choice left, both the selection and the current index are cleared, so no
        // neighbouring row looks chosen.
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_quiet = false;
}

int ListView::selectedRow() const {
    return m_chosen.isValid() ? m_chosen.row() : -1;
}

} // namespace platform
