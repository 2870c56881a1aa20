#pragma once
// The six cheque position dialogs, one per printed item, each with its caption and the bank's
// line and column of that item.
#include "bank_slips/TCF_BancoDetalheChequeValores.h"

#include <QPointer>

// The amount in figures.
class TF_BancoDetalheChequeValores : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeValores(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeValores> F_BancoDetalheChequeValores;

// The amount in words, first line.
class TF_BancoDetalheChequeExtenso1 : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeExtenso1(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeExtenso1> F_BancoDetalheChequeExtenso1;

// The amount in words, second line.
class TF_BancoDetalheChequeExtenso2 : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeExtenso2(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeExtenso2> F_BancoDetalheChequeExtenso2;

// The payee.
class TF_BancoDetalheChequeNominal : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeNominal(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeNominal> F_BancoDetalheChequeNominal;

// The place, day and month.
class TF_BancoDetalheChequeData : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeData(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeData> F_BancoDetalheChequeData;

// The year.
class TF_BancoDetalheChequeAno : public TCF_BancoDetalheChequeValores
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheChequeAno(QWidget* owner = nullptr);
};
extern QPointer<TF_BancoDetalheChequeAno> F_BancoDetalheChequeAno;
