#pragma once

#include <QAbstractTableModel>
#include <QTreeView>
#include <span>
#include <vector>

#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// The rows of a list box as Qt's views read them; a text becomes a QString only when its row is drawn, so that a
// list of thousands of rows is filled at the cost of moving a vector.
class ListRowModel : public QAbstractTableModel {
public:
    // Creates an empty model with the columns of a definition, which must outlive it.
    ListRowModel(std::span<const ListColumn> columns, QObject* parent);

    // Replaces every row.
    void setRows(std::vector<ListRow> rows);

    // Returns the rows, in order.
    const std::vector<ListRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::span<const ListColumn> m_columns;
    std::vector<ListRow> m_rows;
};

// Rows of a few columns under a header, one of them current: no sorting, no editing, every row one line high. A
// double click or Enter chooses the current row (QAbstractItemView::activated).
class ListBox : public QTreeView {
public:
    // Creates the list box with the definition's columns and no rows.
    ListBox(const ControlDef& definition, QWidget* parent);

    // Replaces every row and makes the first one current, or none when there is none.
    void setRows(std::vector<ListRow> rows);

    // Returns the rows, in order.
    const std::vector<ListRow>& rows() const { return m_model->rows(); }

    // Returns the index of the current row from 0, or -1 when none is current.
    int currentRow() const;

    // Makes a row current and scrolls it into view, or none for -1 or an index beyond the rows.
    void setCurrentRow(int row);

private:
    ListRowModel* m_model;
};

}  // namespace varnick::ui
