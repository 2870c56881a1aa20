#pragma once
// The editor of a grid column with a pick list: a combo box of the column's items, no free text,
// the item chosen written to the field as its text.
#include <QStyledItemDelegate>

namespace ui {

class DbGrid;

class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PickListDelegate(DbGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    DbGrid* m_grid;
};

} // namespace ui
