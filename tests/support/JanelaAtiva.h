#pragma once
// Brings a window in front and waits until the platform says so and keeps saying it. The
// offscreen platform never takes the activation back from a window that hides, so a window shown
// again is not told it is active again: the application is told directly then.
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline bool AtivaJanela(QWidget& janela, int ms = 3000)
{
    const QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired()) {
        janela.activateWindow();
        QTest::qWait(30);
        if (!janela.isActiveWindow() && QGuiApplication::focusWindow() == janela.windowHandle())
            QApplication::setActiveWindow(&janela);
        if (janela.isActiveWindow()) {
            QTest::qWait(30);
            if (janela.isActiveWindow())
                return true;
        }
    }
    return false;
}
