/*
 * Defines six dialogs that each ask for the line and column of one cheque item. They share their
 * behaviour through TCF_BancoDetalheChequeValores and differ in what their constructors pass to
 * it: a caption and two field names, line first and column second. Each class has a global
 * QPointer, which starts null and turns null again when its dialog is destroyed.
 */
#include "bank_slips/TF_BancoDetalheChequeValores.h"

QPointer<TF_BancoDetalheChequeValores> F_BancoDetalheChequeValores;

// The field names are plain strings, so neither a misspelled name nor a swapped pair is caught
// when compiling.
TF_BancoDetalheChequeValores::TF_BancoDetalheChequeValores(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe os valores..."),
                                    QStringLiteral("LINHA_VALOR"), QStringLiteral("COLUNA_VALOR"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeValores"));
}

QPointer<TF_BancoDetalheChequeExtenso1> F_BancoDetalheChequeExtenso1;

TF_BancoDetalheChequeExtenso1::TF_BancoDetalheChequeExtenso1(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe os Valores..."),
                                    QStringLiteral("LINHA_EXTENSO1"), QStringLiteral("COLUNA_EXTENSO1"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeExtenso1"));
}

QPointer<TF_BancoDetalheChequeExtenso2> F_BancoDetalheChequeExtenso2;

// Has its own pair of fields, so the second line of words is placed independently of the first.
TF_BancoDetalheChequeExtenso2::TF_BancoDetalheChequeExtenso2(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe os Valores..."),
                                    QStringLiteral("LINHA_EXTENSO2"), QStringLiteral("COLUNA_EXTENSO2"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeExtenso2"));
}

QPointer<TF_BancoDetalheChequeNominal> F_BancoDetalheChequeNominal;

// Passes a line and a column like the others, although its caption is in the singular.
TF_BancoDetalheChequeNominal::TF_BancoDetalheChequeNominal(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe o Valor..."),
                                    QStringLiteral("LINHA_NOMINAL"), QStringLiteral("COLUNA_NOMINAL"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeNominal"));
}

QPointer<TF_BancoDetalheChequeData> F_BancoDetalheChequeData;

TF_BancoDetalheChequeData::TF_BancoDetalheChequeData(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe os Valores..."),
                                    QStringLiteral("LINHA_DATA"), QStringLiteral("COLUNA_DATA"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeData"));
}

QPointer<TF_BancoDetalheChequeAno> F_BancoDetalheChequeAno;

TF_BancoDetalheChequeAno::TF_BancoDetalheChequeAno(QWidget* owner)
    : TCF_BancoDetalheChequeValores(owner, QStringLiteral("Informe os Valores..."),
                                    QStringLiteral("LINHA_ANO"), QStringLiteral("COLUNA_ANO"))
{
    setObjectName(QStringLiteral("F_BancoDetalheChequeAno"));
}
