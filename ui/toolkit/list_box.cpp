/*
 * Implements the list box that window.cpp creates for a ListBox record. ListRowModel keeps the
 * rows as plain strings and turns a cell into a QString only when a view asks for it. ListBox is a
 * flat, single-selection tree view over that model. ListBox::setRows moves a new row vector into
 * the model inside a model reset and then makes row 0 current; setCurrentRow clears the selection
 * for an index outside the rows. The model reads the definition's column span for the header
 * titles, and the view reads it for the column widths.
 */
#include "ui/toolkit/list_box.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include "ui/toolkit/controls.h"
#include "ui/toolkit/text.h"

namespace varnick::ui {

// The span only views the definition's columns, so the ControlDef must outlive the model.
ListRowModel::ListRowModel(std::span<const ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns) {}

void ListRowModel::setRows(std::vector<ListRow> rows) {
    // Wrapping the move in a model reset makes attached views drop every index and selection they
    // hold; without it the view could read rows through indexes that no longer exist.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ListRowModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a row's child, and rows have none, so only the invisible root
    // reports rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListRowModel::data(const QModelIndex& index, int role) const {
    // A row with fewer cells than columns shows empty cells: column 2 of a row with two cells
    // gives an empty QString.
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
    const ListRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: {
            const auto column = static_cast<std::size_t>(index.column());
            return column < row.cells.size() ? toQString(row.cells[column]) : QString();
        }
        case Qt::ToolTipRole:
            return row.toolTip.empty() ? QVariant() : QVariant(richToolTip(row.toolTip));
        case Qt::ForegroundRole:
            // A greyed row takes the palette's disabled text colour; other rows return no value,
            // so the style's own colour applies.
            return row.greyed ? QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text))
                              : QVariant();
        default:
            return {};
    }
}

QVariant ListRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(m_columns.size())) {
        return {};
    }
    return toQString(m_columns[static_cast<std::size_t>(section)].title);
}

ListBox::ListBox(const ControlDef& definition, QWidget* parent)
    : QTreeView(parent), m_model(new ListRowModel(definition.columns, this)) {
    // The platform may give item views a font of their own (Windows its dialog font); a list shows the program's.
    setFont(QApplication::font());
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    QHeaderView* head = header();
    head->setSectionsMovable(false);
    head->setSectionsClickable(false);
    head->setStretchLastSection(true);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every column but the last takes its stored width, and the last stretches to the header's
    // end: with three columns only sections 0 and 1 are sized. Testing column + 1 keeps an empty
    // column list from wrapping the unsigned bound.
    for (std::size_t column = 0; column + 1 < definition.columns.size(); ++column) {
        head->resizeSection(static_cast<int>(column), definition.columns[column].width);
    }
}

void ListBox::setRows(std::vector<ListRow> rows) {
    m_model->setRows(std::move(rows));
    // On an empty list row 0 is out of range, so setCurrentRow clears the selection instead.
    setCurrentRow(0);
}

int ListBox::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListBox::setCurrentRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

}  // namespace varnick::ui
