#pragma once
// Short-lived queries and row readings the order detail window's sources share.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace db {
class Field;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class Form;
class SpeedButton;
} // namespace ui

namespace ordem_compra_detalhe {

// A query component of the window, by name.
db::Query* novaConsulta(ui::Form* dono, const char* nome, const QString& sql);
// A query on the shared connection, opened with the named parameters.
std::unique_ptr<db::Query> abre(const QString& sql, const QVariantMap& params = {});
// The first column of the first row; null without a row.
QVariant primeiroValor(const QString& sql, const QVariantMap& params = {});
void executa(const QString& sql, const QVariantMap& params = {});
// Runs escreve in one unit of work on the shared connection: its own transaction, committed
// at the end, or the caller's one when it is already open.
void numaUnidade(const std::function<void()>& escreve);
// Closes q, sets one parameter and opens it again.
void reabre(db::Query* q, const QString& param, const QVariant& valor);
bool editandoOuInserindo(const db::Query* q);
// Writes the cached changes of a list whose rows are written at once; a failure undoes them
// in the list too and is raised.
void gravaJa(db::Query& q);
// A column of the current row by the first of its names ('|'-separated) the dataset has.
QVariant valorDe(const db::Query* q, const QString& nomes);
// The order number under either of its names in the order row.
QString ordemSql();

// Message boxes of the header rules.
void aviso(const QString& texto);
void erro(const QString& texto);
void informacao(const QString& texto);
// A warning box titled "Atenção".
void atencao(const QString& texto);
// Ends a field's exit after its message: the window keeps the focus on the field left.
[[noreturn]] void recusaCampo();
// The look of an edit field the rules switch: the window colour when editable, the menu
// colour when not.
void corEdicao(QWidget* campo, bool editavel);
// The producer's rural properties whose latest blocking entry is not a block.
QString sqlPropriedadesLivres(const QVariant& idEntidade);
// The entities with the role of that entity type id (producers must also have a producer row).
QString sqlEntidadesDoTipo(bool pecuarista, const QVariant& idTipo);

bool vazioOuZero(const QVariant& v);
// Writes an order field only when its value changes: leaving a field untouched leaves the
// order unmodified, with no save question at closing.
void atribui(db::Field* campo, const QVariant& valor);
void limpa(db::Field* campo);
// The id of the entity Q_Entidade found; 0 when the code does not exist.
QVariant idDaEntidade(db::Query* entidade);
// A search result goes into the field as if typed, so a text still being typed there does
// not overwrite it when the field is left.
void gravaEscolha(ui::DBEdit* campo, db::Field* destino, const QVariant& valor);
// F3 in a coded field runs its search, as the button beside it does (soHabilitado: only
// while the button is enabled).
void f3Pesquisa(ui::DBEdit* campo, ui::SpeedButton* botao, bool soHabilitado);

} // namespace ordem_compra_detalhe
