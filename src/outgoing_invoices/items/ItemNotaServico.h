#pragma once
// The item record of a manual note as the header's items query reads and writes it: the
// statement with its descriptions and position, the update statements, the display formats,
// the values of a new item and the export links an item takes with it.
#include <QString>
#include <QVariant>

#include <initializer_list>

class QWidget;

namespace ui {
class DBCheckBox;
class DBEdit;
class SpeedButton;
} // namespace ui

namespace db {
class Field;
class Query;
class UpdateSql;
} // namespace db

namespace item_nota_servico {

// The items query of a note (parameter SEQUENCIAL_NOTA_SAIDA) with its update object; the
// rows stay in the cache until the header applies them.
void ConfiguraConsulta(db::Query& itens, db::UpdateSql& atualizacao);
// The display formats of the amounts, rates and quantities (run after each opening).
void FormataCampos(db::Query& itens);
// The ranges of the discounts and tax rates, named by the labels the item window shows (run
// after each opening, with the formats).
void DeclaraFaixas(db::Query& itens);
// A new item of the note: its key from the sequence, the zeros, a product, the next position,
// ICMS on the value and no ad rem reduction.
void ValoresIniciais(db::Query& itens, const QVariant& nota);
// The export links of an item, removed before the item is.
void ExcluiLigacoesExportacao(const QVariant& item);
// Why a nature of operation of that type (TIPO_NATUREZA "DE", "FE", "EI") does not fit a note
// from the company's state to the note's; empty when it fits.
QString RecusaNatureza(const QString& tipo, const QString& ufEmpresa, const QString& ufNota);

// The natures the CFOP search lists (TIPO_NATUREZA; empty: all) and its name column's title.
struct FiltroNatureza
{
    QString tipo;
    QString tituloNome;
};
FiltroNatureza FiltraNaturezas(int validaCfop, const QString& ufEmpresa, const QString& ufNota);

// An ICMS situation as its catalogue holds it; an unknown code is not taxed, without reduction,
// deferral or ST.
struct SituacaoIcms
{
    QString descricao;
    int diferimento = 0, tipoTributacao = 0, tipoReducao = 0, substituicao = 0;
};
SituacaoIcms LeSituacaoIcms(const QString& codigo);

// Writes a computed value only when it changes the field (a null number reads 0), so that a row
// merely recalculated is not marked changed.
void Escreve(db::Field* campo, double valor);
void Escreve(db::Field* campo, const QVariant& valor);

// Opened: enabled and typed in the window colour; locked: disabled and greyed.
void Abre(QWidget* controle, bool aberto);
void Abre(std::initializer_list<QWidget*> controles, bool aberto);

// The kind of taxation and the zero-rate flag of an IPI or PIS/COFINS code of the catalogue
// table (its key column); an unknown or empty code reads type 0, flag 0.
struct SituacaoAliquota
{
    int tipo = 0, aliquotaZero = 0;
    bool tributada() const { return tipo == 1 && aliquotaZero != 1; }
};
SituacaoAliquota LeSituacaoAliquota(const QString& tabela, const QString& chave, const QString& codigo);

// A search button ("...", F3) beside a code edit; the fields after it in its row move right.
ui::SpeedButton* BotaoPesquisa(ui::DBEdit* edit, const QString& nome);
// A base-release box ("1" checked, "0" not) with its hint, at the right of its page's row.
ui::DBCheckBox* CaixaLiberaBase(QWidget* pagina, const QString& nome, const QString& titulo, int x, int y);

} // namespace item_nota_servico
