#include "framework/BandasGrade.h"

#include "platform/ui/DbGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <climits>

BandasGrade::BandasGrade(QWidget* parent, ui::DbGrid* grade) : QWidget(parent), m_grade(grade)
{
    setFixedHeight(20);
    connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(grade->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(grade->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void BandasGrade::Banda(const QString& titulo, const QStringList& campos)
{
    m_bandas.push_back({titulo, campos});
    update();
}

void BandasGrade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QHeaderView* h = m_grade->horizontalHeader();
    const int base = m_grade->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (const auto& [titulo, campos] : m_bandas) {
        int esquerda = INT_MAX, direita = INT_MIN;
        for (const QString& campo : campos) {
            ui::Column* c = m_grade->ColumnByField(campo);
            if (!c || h->isSectionHidden(c->Index()))
                continue;
            const int x = base + h->sectionViewportPosition(c->Index());
            esquerda = qMin(esquerda, x);
            direita = qMax(direita, x + h->sectionSize(c->Index()));
        }
        if (esquerda >= direita)
            continue;
        const QRect r(esquerda, 0, direita - esquerda, height());
        p.setPen(palette().mid().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().buttonText().color());
        p.drawText(r, Qt::AlignCenter, titulo);
    }
}
