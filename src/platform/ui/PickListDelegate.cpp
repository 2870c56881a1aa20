#include "platform/ui/PickListDelegate.h"

#include "platform/ui/DbGrid.h"

#include <QComboBox>

namespace ui {

PickListDelegate::PickListDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("PickList"));
    combo->setEditable(false);
    if (Column* c = m_grid->Columns(index.column()))
        combo->addItems(c->PickList());
    // A choice is the cell's value at once, as typing a cell is at its end.
    QObject::connect(combo, &QComboBox::activated, this,
                     [this, combo] { Q_EMIT const_cast<PickListDelegate*>(this)->commitData(combo); });
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Nothing chosen leaves the field as it was.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

} // namespace ui
