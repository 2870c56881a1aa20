#pragma once
// Counts the paints of a window and of what it holds while it lives.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class ContaPinturas : public QObject
{
public:
    explicit ContaPinturas(QWidget& janela) : m_janela(janela) { qApp->installEventFilter(this); }
    ~ContaPinturas() override { qApp->removeEventFilter(this); }
    int vezes = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && objeto->isWidgetType() &&
            static_cast<QWidget*>(objeto)->window() == m_janela.window())
            ++vezes;
        return false;
    }

private:
    QWidget& m_janela;
};
