#pragma once
// Draws grid cells so that a row's own background stays visible when the
// row is selected (the selection is then shown by a frame), as the grids'
// colour codes must apply to every row, selected or not.

#include <QStyledItemDelegate>

class StyledRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
