#pragma once
// The bank account chosen for a change of a title's collection species: its key and what the
// instruction window shows of it.
#include <QString>

class TContaCorrente
{
public:
    // Loads the account of that key with its agency and bank; an unknown key clears everything.
    void carregaDados(double sequencialContaCorrente);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }

    double numeroConta() const { return m_numeroConta; }
    double codigoBanco() const { return m_codigoBanco; }
    QString descricaoConta() const { return m_descricaoConta; }
    QString nomeBanco() const { return m_nomeBanco; }
    QString codigoAgencia() const { return m_codigoAgencia; }
    QString nomeAgencia() const { return m_nomeAgencia; }

private:
    double sequencialContaCorrente = 0;
    double m_numeroConta = 0;
    double m_codigoBanco = 0;
    QString m_descricaoConta;
    QString m_nomeBanco;
    QString m_codigoAgencia;
    QString m_nomeAgencia;
};
