#pragma once
// Fiscal checks: the electronic-invoice access key against the typed invoice, and the tax
// facts of products, tax situations and natures of operation.
#include <QDate>
#include <QString>
#include <QVariant>

// Empties `mensagens` and leaves there the problems of the 44-digit key against the typed
// data (empty when none). Without `documento` only length and check digit are checked.
// Non-digits where a number is compared raise ErroConversao.
void ValidaChaveAcesso(const QString& chave, int codigoUf, const QString& documento, const QDate& emissao,
                       int modelo, int serie, int numero, const QString& documento2, QString& mensagens);

bool SituacaoTributariaMonofasica(const QString& codigoSituacaoTributaria);
int ProdutoTributacaoMonofasica(const QString& tipo, double sequencialProduto);
QString RetornaUnidadeTributavel(double sequencialProduto);
int SomaIpiBaseCalculoIcms(const QString& codigoProduto, double sequencialCategoriaPedido,
                           double codigoCliente);
// tiposNatureza: the caller's list of quoted types ("'E','S'"); each is bound, never pasted.
QVariant BuscaOperacaoStDief(const QString& tiposNatureza, double codigoNatureza, double valorImposto);
