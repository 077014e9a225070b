#pragma once
// A list with columns. Rows are numbered from 0; at most one row is the chosen one.
// rowChosen is raised whenever another row becomes the chosen one, by the user or by
// selectRow, synchronously inside selectRow. Appending, setting cells and deleting rows never
// choose a row; deleting the chosen row leaves none chosen.
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

namespace platform {

class ListView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr);

    void setHeadings(const QStringList& headings);

    void clearRows();
    // Appends a row with text in column 0 and the item value; returns its index.
    int appendRow(const QString& text, const QVariant& itemValue = {});
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    QVariant rowItemValue(int row) const;
    int rowCount() const;
    // That row becomes the chosen one; an index with no row keeps the choice as it is.
    void selectRow(int row);
    void scrollToRow(int row);
    void deleteRow(int row);
    int selectedRow() const;

  signals:
    void rowChosen();

  private:
    void onSelectionChanged();
    QPersistentModelIndex m_chosen;
    bool m_quiet = false;
};

} // namespace platform
