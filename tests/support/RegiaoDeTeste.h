#pragma once
// The default locale for one test, put back afterwards: the module sets it at start-up from
// TARVO_LOCALE, and numbers typed and shown follow it.
#include <QLocale>

class RegiaoDeTeste
{
public:
    explicit RegiaoDeTeste(const QLocale& regiao = QLocale(QLocale::Portuguese, QLocale::Brazil))
        : m_anterior(QLocale())
    {
        QLocale::setDefault(regiao);
    }
    ~RegiaoDeTeste() { QLocale::setDefault(m_anterior); }
    RegiaoDeTeste(const RegiaoDeTeste&) = delete;
    RegiaoDeTeste& operator=(const RegiaoDeTeste&) = delete;

private:
    QLocale m_anterior;
};
