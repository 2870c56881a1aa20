#pragma once
// The rules a slaughter lot's price lines answer to, without a window: the quota and
// price-release check made before the lot is released for billing, and which price columns
// the price-edit mode opens for a line.
#include <QList>
#include <QString>

// The purchase quota read for a line's species on the quota date.
struct TCotaLinha
{
    bool existe = false;
    double precoAVista = 0;
    double precoAPrazo = 0;
};

// A price release: a quota release of the order or a release of the line itself.
struct TLiberacaoPrecoLinha
{
    double chave = 0;
    double valor = 0;
};

struct TLinhaLiberacao
{
    double valorUnitario = 0;     // price in force
    double unitarioCalculado = 0; // negotiated price less discount plus bonus
    double valorOriginal = 0;     // negotiated price
    TCotaLinha cota;              // read only when the quota is validated
    QList<TLiberacaoPrecoLinha> liberacoes;
};

struct TParametrosLiberacao
{
    int utilizaLiberacaoPreco = 0;
    int validarCotaOc = 0;
    QString validarCotaMetodo;
    bool formaAVista = false; // the order has a "VI" payment form
    bool formaAPrazo = false; // the order has a "PR" payment form
};

struct TResultadoLiberacao
{
    QString recusa;   // not empty: the release stops with this text
    QString situacao; // the order items' new situation, empty to leave them
};

// Whether the check applies to the company's settings at all.
bool VerificaCotaLiberacao(const TParametrosLiberacao& p);

// The verdict over the lot's lines in their order; the first refusal wins.
TResultadoLiberacao DecideCotaLiberacaoPreco(const TParametrosLiberacao& p,
                                             const QList<TLinhaLiberacao>& linhas);

// What the price-edit mode reads for the line in hand.
struct TCondicoesEdicaoPreco
{
    bool pesoMorto = true;     // the order is bought by carcass weight
    QString tipoPeso;          // the line's "M" or "V"
    bool condenacao = false;   // a condemnation line
    bool loteLiberado = false; // the lot is released for billing
    bool entrandoModo = false; // the line in hand when the mode is entered
    int controleDesconto = 0;  // CONTROLE_DESCONTO
    int validarCotaOc = 0;     // VALIDAR_COTA_OC
    int utilizaLiberacaoPreco = 0;
    int pesagemItemRecebimento = 0;
    int segmentarAcertoVivoDestino = 0;
    bool permiteAlterarPrecosLote = false; // employee flag with no discount control
};

// The columns open for editing; the others are read-only.
struct TColunasEdicaoPreco
{
    bool valorFunrural = false;
    bool quantidadeAcerto = false;
    bool descontoEfetuado = false;
    bool especieNota = false;
    bool especiePauta = false;
    bool classificacao = false; // "Clas.", "Qualid"
    bool tipificacao = false;
    bool quantidade = false; // weighed head count
    bool pesoBruto = false;
    bool valorUnitario = false;
};

TColunasEdicaoPreco ColunasEdicaoPreco(const TCondicoesEdicaoPreco& c);
