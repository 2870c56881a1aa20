#pragma once
// Band captions over groups of a grid's columns, drawn in a strip above its header and kept
// in step with the columns' widths and scrolling.
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

namespace ui {
class DbGrid;
}

class BandasGrade : public QWidget
{
public:
    BandasGrade(QWidget* parent, ui::DbGrid* grade);
    // A band over the visible columns of those fields.
    void Banda(const QString& titulo, const QStringList& campos);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ui::DbGrid* m_grade;
    QList<QPair<QString, QStringList>> m_bandas;
};
