#pragma once
// The tagged text that the text-file NF-e emitter reads: one block of lines per invoice,
// each line "group|field|...|field|" ended by a carriage return alone.
#include "platform/Errors.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// One row of a source query: values by column name, the name compared without case (the
// database gives upper-case names unless a query quotes them).
class LinhaNFe
{
public:
    LinhaNFe() = default;
    LinhaNFe(std::initializer_list<std::pair<QString, QVariant>> valores);

    void Define(const QString& coluna, const QVariant& valor);
    bool Contem(const QString& coluna) const;
    QVariant Valor(const QString& coluna) const; // a missing column raises platform::Exception
    // The value as the text file carries it: text as delivered, a number in its shortest
    // decimal form, null as nothing.
    QString Texto(const QString& coluna) const;

private:
    QHash<QString, QVariant> m_valores;
};

// What one invoice block is made of: the header row, its item rows in order, and, for the
// kinds that have them, its referenced documents and duplicates.
struct DadosNFe
{
    LinhaNFe cabecalho;
    QVector<LinhaNFe> itens;
    QVector<LinhaNFe> referenciadas; // kinds "A", "DE" and "DS"
    QVector<LinhaNFe> duplicatas;    // kinds "F" and "A"
    QString observacoes;             // the remarks collected for the invoice, after infCpl
};

// An item whose ICMS, PIS or COFINS situation the layout has no fields for. The invoice gets
// no text: a line without its fields would run into the next group.
class ErroCstNFe : public platform::Exception
{
public:
    ErroCstNFe(const QString& coluna, const QString& valor, const QString& item);
    const QString& Coluna() const { return m_coluna; } // "CST", "CST_PIS" or "CST_CONFINS"
    const QString& Valor() const { return m_valor; }
    const QString& Item() const { return m_item; }

private:
    QString m_coluna;
    QString m_valor;
    QString m_item;
};

// Longest complementary remark the emitter takes after infCpl.
constexpr int TamanhoObservacoesNFe = 4344;

// The block of one invoice of kind `tipo` ("F", "A", "DE", "DS", "FE", "ES", "EC") with
// `numero` as its number, accent-stripped. Raises ErroCstNFe for a situation outside the
// layout's tables.
QString MontaBlocoNFe(const QString& tipo, qint64 numero, const DadosNFe& dados);

// The first line of the copy stored per invoice, and of a file of `quantidade` blocks.
QString CabecalhoCopiaNFe();
QString CabecalhoArquivoNFe(int quantidade);
